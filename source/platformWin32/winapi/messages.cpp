// The quit message seam between process control and the message pump.
#include "platformWin32/winapi/messages.h"

#include <atomic>

namespace winapi
{
namespace
{
std::atomic<bool> gQuitRequested{false};
std::atomic<S32> gQuitExitCode{0};
} // namespace

void postQuitMessage(S32 exitCode)
{
   gQuitExitCode.store(exitCode);
   gQuitRequested.store(true);
}

bool takeQuitMessage(S32* exitCode)
{
   if (!gQuitRequested.exchange(false))
      return false;
   if (exitCode)
      *exitCode = gQuitExitCode.load();
   return true;
}
} // namespace winapi
