#pragma once
// An X server of the test's own (Xvfb): DISPLAY points at it, for this process
// and the programs it starts, while it lives, so that pointer and keyboard
// focus belong to that test alone.
#include <sys/types.h>

#include <string>

namespace plxtest
{
class PrivateDisplay
{
 public:
   explicit PrivateDisplay(const char* screen = "1024x768x24");
   ~PrivateDisplay();
   PrivateDisplay(const PrivateDisplay&) = delete;
   PrivateDisplay& operator=(const PrivateDisplay&) = delete;

   /// True once the server accepts connections.
   bool ok() const { return !mDisplay.empty(); }
   const std::string& name() const { return mDisplay; }
   /// Ends the server with the signal and waits for it.
   void stop(int signal);

 private:
   pid_t mPid = -1;
   std::string mDisplay;
   std::string mOldDisplay;
   bool mHadDisplay = false;
};
} // namespace plxtest
