// The quit message seam between process control and the message pump.
#include "platformWin32/winapi/messages.h"

#include <signal.h>

#include <atomic>

namespace winapi
{
namespace
{
std::atomic<bool> gQuitRequested{false};
std::atomic<S32> gQuitExitCode{0};

// Runs inside a signal handler: only lock-free atomic stores are safe there.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<S32>::is_always_lock_free);
void onQuitSignal(int) { postQuitMessage(0); }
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
void installQuitSignals()
{
   for (int number : {SIGTERM, SIGINT})
   {
      struct sigaction current
      {
      };
      if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
         continue;
      struct sigaction action
      {
      };
      action.sa_handler = onQuitSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(number, &action, nullptr);
   }
}
} // namespace winapi
