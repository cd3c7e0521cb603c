// Clock and calendar services of the Windows layer.
#include "platform/platform.h"
#include "platformWin32/winapi/time.h"

// Passes clock calls to the winapi wrappers and narrows their results to the engine's field sizes.
void Platform::sleepMs(U32 ms) { winapi::sleep(ms); }

// A U32 of milliseconds wraps after about 49.7 days, so measure spans by unsigned subtraction.
U32 Platform::realTimeMs() { return winapi::getTickCount(); }

U32 Platform::unixTime() { return U32(U64(winapi::getUnixTime())); }

void Platform::readLocalTime(CalendarTime& out)
{
   winapi::LocalTime t;
   winapi::getLocalTime(t);
   out.second = U8(t.second);
   out.minute = U8(t.minute);
   out.hour = U8(t.hour);
   out.month = U8(t.month);
   out.monthday = U8(t.monthDay);
   out.weekday = U8(t.weekDay);
   out.year = U16(t.year);
   out.yearday = U16(t.yearDay);
   out.dst = t.dst;
}
