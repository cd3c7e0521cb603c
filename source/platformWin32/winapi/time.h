#pragma once
// Stand-in for the Windows clock services.
#include "platform/types.h"

namespace winapi
{
/// Milliseconds since the system started (wraps after about 49.7 days).
U32 getTickCount();
/// Seconds since 1970.
S64 getUnixTime();

struct LocalTime
{
   S32 second, minute, hour;
   S32 monthDay;
   S32 month;   ///< 0-11
   S32 year;    ///< years since 1900
   S32 weekDay; ///< 0 = Sunday
   S32 yearDay; ///< 0-365
   bool dst;
};
void getLocalTime(LocalTime& out);

/// Suspends the calling thread.
void sleep(U32 ms);
} // namespace winapi
