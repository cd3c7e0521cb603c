#include "harness/privateDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace plxtest
{
namespace
{
const char* const XvfbPath = "/usr/bin/Xvfb";
/// On a busy machine a server's start can take a while.
constexpr int StartSeconds = 90;
} // namespace

PrivateDisplay::PrivateDisplay(const char* screen)
{
   if (access(XvfbPath, X_OK) != 0)
      return;
   int fds[2];
   if (pipe(fds) != 0)
      return;
   mPid = fork();
   if (mPid == 0)
   {
      // The server goes when the test program goes, even when the test crashed.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // No reset when the last client goes: a reset drops the clients that
      // connect meanwhile (the game starting while xdotool leaves).
      execl(XvfbPath, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
      _exit(127);
   }
   close(fds[1]);
   std::string number;
   pollfd p{fds[0], POLLIN, 0};
   char c;
   // The server writes its display number once it accepts connections.
   while (mPid > 0 && poll(&p, 1, StartSeconds * 1000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
   close(fds[0]);
   if (number.empty())
      return;
   if (const char* old = getenv("DISPLAY"))
   {
      mHadDisplay = true;
      mOldDisplay = old;
   }
   mDisplay = ":" + number;
   setenv("DISPLAY", mDisplay.c_str(), 1);
}

void PrivateDisplay::stop(int signal)
{
   if (mPid <= 0)
      return;
   kill(mPid, signal);
   waitpid(mPid, nullptr, 0);
   mPid = -1;
}

PrivateDisplay::~PrivateDisplay()
{
   stop(SIGTERM);
   if (mHadDisplay)
      setenv("DISPLAY", mOldDisplay.c_str(), 1);
   else if (!mDisplay.empty())
      unsetenv("DISPLAY");
}
} // namespace plxtest
