// SDL's off-screen video driver: windows and GL contexts are made there only
// when the user asks for it, and then no dialog waits for a user either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness/glTestContext.h"
#include "platformWin32/winapi/messageBox.h"
#include "platformWin32/winapi/window.h"

namespace
{
/// Sets (or, for a null value, removes) a variable for the test's length.
class ScopedVariable
{
 public:
   ScopedVariable(const char* name, const char* value) : mName(name)
   {
      if (const char* old = std::getenv(name))
         mOld = old, mHad = true;
      if (value)
         setenv(name, value, 1);
      else
         unsetenv(name);
   }
   ~ScopedVariable()
   {
      if (mHad)
         setenv(mName.c_str(), mOld.c_str(), 1);
      else
         unsetenv(mName.c_str());
   }

 private:
   std::string mName, mOld;
   bool mHad = false;
};

/// In a process of its own (video starts once a process) with no display:
/// 1 when no GL context could be made, 2 for a current one off screen.
[[noreturn]] void exitWithGLContext(const char* offscreen)
{
   unsetenv("DISPLAY");
   unsetenv("WAYLAND_DISPLAY");
   unsetenv("SDL_VIDEODRIVER");
   if (offscreen)
      setenv("PLX_OFFSCREEN", offscreen, 1);
   else
      unsetenv("PLX_OFFSCREEN");
   plxtest::GLTestContext context;
   const std::string error = context.open(64, 64);
   const bool made = error.empty() && winapi::drawsOffscreen() && winapi::haveDisplay();
   context.close();
   std::exit(error == "no display" && !winapi::haveDisplay() ? 1 : made ? 2 : 3);
}
} // namespace

TEST(WindowOffscreen, AskedForByTheVariableOrInSdlsDriverList)
{
   struct Case
   {
      const char* offscreen;
      const char* sdlDrivers;
      bool asked;
   };
   const Case cases[] = {{nullptr, nullptr, false},
                         {"1", nullptr, true},
                         {"0", nullptr, false},
                         {nullptr, "offscreen", true},
                         {nullptr, "x11,OffScreen", true},
                         {nullptr, "offscreen,x11", true},
                         {nullptr, "offscreenx", false},
                         {nullptr, "x11", false},
                         {nullptr, "x11,", false}};
   // A display that a user would see: only the request makes the run headless.
   ScopedVariable display("DISPLAY", ":0");
   ScopedVariable headless("PLX_HEADLESS", "0");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.offscreen ? c.offscreen : "-") + " " + (c.sdlDrivers ? c.sdlDrivers : "-"));
      ScopedVariable offscreen("PLX_OFFSCREEN", c.offscreen);
      ScopedVariable drivers("SDL_VIDEODRIVER", c.sdlDrivers);
      EXPECT_EQ(winapi::offscreenAsked(), c.asked);
      EXPECT_EQ(winapi::isHeadless(), c.asked);
   }
}

TEST(WindowOffscreen, GLContextsWithoutADisplayOnlyWhenAsked)
{
   const std::string style = GTEST_FLAG_GET(death_test_style);
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(exitWithGLContext(nullptr), testing::ExitedWithCode(1), "");
   EXPECT_EXIT(exitWithGLContext("1"), testing::ExitedWithCode(2), "");
   GTEST_FLAG_SET(death_test_style, style);
}
