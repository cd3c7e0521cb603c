#pragma once
// An X server of the test's own (Xvfb), made the DISPLAY of this process and
// of the programs it starts, until it is stopped or goes out of scope.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class PrivateDisplay
{
 public:
   PrivateDisplay()
   {
      if (access("/usr/bin/Xvfb", X_OK) != 0)
         return;
      int fds[2];
      if (pipe(fds) != 0)
         return;
      mPid = fork();
      if (mPid == 0)
      {
         close(fds[0]);
         const std::string fd = std::to_string(fds[1]);
         // No reset when the last client goes: a reset drops the clients that connect meanwhile.
         execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
         _exit(127);
      }
      close(fds[1]);
      if (const char* display = getenv("DISPLAY"))
         mOldDisplay = display;
      std::string number;
      pollfd p{fds[0], POLLIN, 0};
      char c;
      // The server writes its display number once it accepts connections: on a
      // busy machine its start can take a while.
      while (mPid > 0 && poll(&p, 1, 90000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
         number += c;
      close(fds[0]);
      if (!number.empty())
      {
         mReady = true;
         setenv("DISPLAY", (":" + number).c_str(), 1);
      }
   }
   ~PrivateDisplay()
   {
      stop(SIGTERM);
      if (!mOldDisplay.empty())
         setenv("DISPLAY", mOldDisplay.c_str(), 1);
   }
   PrivateDisplay(const PrivateDisplay&) = delete;
   PrivateDisplay& operator=(const PrivateDisplay&) = delete;

   /// True once the server accepts connections.
   bool ready() const { return mReady; }

   /// Ends the server with the signal and waits for it.
   void stop(int signal)
   {
      if (mPid <= 0)
         return;
      kill(mPid, signal);
      waitpid(mPid, nullptr, 0);
      mPid = -1;
   }

 private:
   pid_t mPid = -1;
   bool mReady = false;
   std::string mOldDisplay;
};
