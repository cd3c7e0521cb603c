// Clock services over POSIX.
#include "platformWin32/winapi/time.h"

#include <cerrno>
#include <ctime>

namespace winapi
{
// Answers time queries from POSIX clocks: tick counts use the monotonic clock, which setting the
// date does not disturb, and the rest use calendar time.
U32 getTickCount()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return U32(U64(ts.tv_sec) * 1000u + U64(ts.tv_nsec) / 1000000u);
}

S64 getUnixTime() { return S64(std::time(nullptr)); }

void getLocalTime(LocalTime& out)
{
   std::time_t now = std::time(nullptr);
   std::tm tm{};
   localtime_r(&now, &tm);
   out.second = tm.tm_sec;
   out.minute = tm.tm_min;
   out.hour = tm.tm_hour;
   out.monthDay = tm.tm_mday;
   out.month = tm.tm_mon;
   out.year = tm.tm_year;
   out.weekDay = tm.tm_wday;
   out.yearDay = tm.tm_yday;
   out.dst = tm.tm_isdst > 0;
}

void sleep(U32 ms)
{
   timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
   // nanosleep leaves the unslept time in ts, so a signal does not restart the full wait.
   while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
      ;
}
} // namespace winapi
