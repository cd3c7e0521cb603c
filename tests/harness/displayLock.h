#pragma once
// Tests run in parallel processes on one X display, and some of its state (the
// clipboard) is shared by all of them. Holding this lock serialises the tests
// that touch such state on the same display.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace plxtest
{
class DisplayLock
{
 public:
   explicit DisplayLock(const char* what)
   {
      const char* display = std::getenv("DISPLAY");
      std::string name = std::string("/tmp/plx-") + what + "-" + std::to_string(getuid()) + "-";
      for (const char* c = display ? display : "none"; *c; ++c)
         name += (*c == '/' || *c == ':') ? '_' : *c;
      name += ".lock";
      mFd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (mFd >= 0)
         ::flock(mFd, LOCK_EX);
   }
   ~DisplayLock()
   {
      if (mFd >= 0)
         ::close(mFd);
   }
   DisplayLock(const DisplayLock&) = delete;
   DisplayLock& operator=(const DisplayLock&) = delete;

 private:
   int mFd = -1;
};
} // namespace plxtest
