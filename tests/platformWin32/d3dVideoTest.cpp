// The Direct3D-wrapper and Voodoo2 devices: without their libraries neither is
// listed, and the Voodoo2 mode list follows the board flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformVideo.h"
#include "platformWin32/winD3DVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winV2Video.h"
#include "platformWin32/winWindow.h"

namespace
{
// The console takes a plain function as listener, so the lines have to go to a global.
std::vector<std::string> gLines;
void recordLine(Con::ConsoleLogLevel, const char* text) { gLines.push_back(text); }

class OptionalDevices : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      // The console may still be active from an earlier test with this listener attached. Removing
      // it first keeps it registered once; a second registration could record each line twice and
      // upset the exact comparisons.
      Con::removeOutputListener(&recordLine);
      Con::addOutputListener(&recordLine);
      gLines.clear();
   }
   void TearDown() override
   {
      // The flags are static and decide the mode list, so they return to 0 for the next test.
      Voodoo2Device::boardFlags = 0;
      GL_Shutdown();
   }
};
} // namespace

TEST_F(OptionalDevices, MissingLibrariesListNeitherDeviceAndLeaveGLUnbound)
{
   EXPECT_EQ(D3DDevice::create(), nullptr);
   EXPECT_FALSE(GL_IsLoaded()) << "the probe's binding is undone";
   EXPECT_EQ(Voodoo2Device::create(), nullptr);
   EXPECT_EQ(Voodoo2Device::boardFlags, 0u);

   Video::init();
   // create() answers null for a missing library and installDevice() refuses null, so the two can
   // be chained without a check in between.
   EXPECT_FALSE(Video::installDevice(D3DDevice::create()));
   EXPECT_FALSE(Video::installDevice(Voodoo2Device::create()));
   EXPECT_EQ(Video::getDeviceList(), nullptr);
   EXPECT_FALSE(Video::setDevice("D3D", 800, 600, 32, true));
   Video::destroy();
}

TEST_F(OptionalDevices, Voodoo2BoardFlagsFromSLIAndMemory)
{
   struct Case
   {
      bool sli;
      U32 memory;
      U32 flags;
   };
   // Bit 0 is set by SLI or by 4 of memory, and bit 1 is added when both hold: neither gives 0,
   // either one alone gives 1, both together give 3.
   for (const Case& c : {Case{false, 2, 0}, Case{false, 4, 1}, Case{true, 2, 1}, Case{true, 4, 3}})
      EXPECT_EQ(Voodoo2Device::flagsFor(c.sli, c.memory), c.flags) << c.sli << " " << c.memory;
}

TEST_F(OptionalDevices, Voodoo2ModesFollowTheBoardFlags)
{
   // The flags are set before each device is built. A value of 1 offers modes up to 800x600, while
   // 3 adds 960x720 and 1024x768; all are 16-bit.
   Voodoo2Device::boardFlags = 1;
   {
      Voodoo2Device single;
      EXPECT_STREQ(single.getDeviceName(), "Voodoo2");
      EXPECT_TRUE(single.isFullScreenOnly());
      EXPECT_STREQ(single.getResolutionList(), "640 480 16\t800 600 16");
      F32 gamma = 0;
      EXPECT_TRUE(single.getGammaCorrection(gamma));
      EXPECT_FLOAT_EQ(gamma, 0.8f);
   }
   // The SLI line must not appear for flags of 1, and the empty log makes the count of one below
   // belong to the second device.
   EXPECT_TRUE(gLines.empty());

   Voodoo2Device::boardFlags = 3;
   Voodoo2Device pair;
   EXPECT_STREQ(pair.getResolutionList(), "640 480 16\t800 600 16\t960 720 16\t1024 768 16");
   ASSERT_EQ(gLines.size(), 1u);
   EXPECT_EQ(gLines[0], "SLI detected.");
   // Without the 3dfx gamma extension bound, the ramp reaches the stub and fails.
   EXPECT_FALSE(pair.setGammaCorrection(1.0f));
   EXPECT_FALSE(pair.setVerticalSync(true));
}

//------------------------------------------------------------------------------
// Driven directly on the X server, with GL bound from the system library in
// place of the absent ones.

namespace
{
// Adds a window system and a bound GL to the base fixture, so that devices can set modes without
// their own libraries being present.
class OptionalDevicesOnDisplay : public OptionalDevices
{
 protected:
   void SetUp() override
   {
      if (!winapi::haveDisplay())
         GTEST_SKIP() << "SDL cannot open a display";
      // Comes after the display check because GTEST_SKIP returns from SetUp. GoogleTest still runs
      // TearDown after a skip, so TearDown must cope with no window having been made.
      OptionalDevices::SetUp();
      Platform::registerWindowClasses();
      // Fills winState.desktopDepth, which the windowed test needs for its expected lines.
      Platform::readDesktopInfo();
      ASSERT_TRUE(GL_Init("opengl32", "glu32"));
   }
   void TearDown() override
   {
      if (winState.appWindow)
      {
         // A window can outlast the device's shutdown(). It is destroyed before the base class
         // unbinds GL, and the handle is cleared so the next test does not take it for a live
         // window.
         winapi::DestroyWindow(winState.appWindow);
         winState.appWindow = nullptr;
      }
      OptionalDevices::TearDown();
   }

   /// The lines printed since the last call, the pixel format's bit counts
   /// (which vary with the server) left out.
   static std::vector<std::string> takeLines()
   {
      std::vector<std::string> lines;
      for (const std::string& line : gLines)
         if (line.find(" color bits, ") == std::string::npos)
            lines.push_back(line);
      // Emptied on every call, so each comparison covers only the steps since the one before.
      gLines.clear();
      return lines;
   }
};
} // namespace

TEST_F(OptionalDevicesOnDisplay, D3DWindowedModeChangesRebuildWindowAndContext)
{
   D3DDevice d3d;
   // A window takes the desktop's depth, not the 32 asked for: on a 24-bit desktop the first line
   // would end in 800x600x24 (w)...
   const U32 depth = U32(winState.desktopDepth);
   const std::string mode = std::to_string(depth) + " (w)...";
   ASSERT_TRUE(d3d.setScreenMode(800, 600, 32, false, true, false));
   // Each step needs the one before it: the device context belongs to the window, the pixel format
   // is set on that context, and the rendering context is created from it.
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"Setting screen mode to 800x600x" + mode, "Creating a new window...",
                                                    "Acquiring a new device context...", "Pixel format set:",
                                                    "Creating a new rendering context...",
                                                    "Making the new rendering context current..."}));
   EXPECT_EQ(Video::getResolution(), Resolution(800, 600, depth));
   EXPECT_FALSE(Video::isFullScreen());
   EXPECT_EQ(Platform::windowExtent().width, 800);
   EXPECT_EQ(std::string(Con::getVariable("$pref::Video::windowedRes")), "800 600 " + std::to_string(depth));

   // A second change drops the context and window first and brings the
   // textures back after.
   ASSERT_TRUE(d3d.setScreenMode(1024, 768, 32, false, true, false));
   // Tear-down runs in the opposite order of creation. The texture manager goes first, while its
   // rendering context is still current, and comes back only when the new one is.
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{"Setting screen mode to 1024x768x" + mode, "Killing the texture manager...",
                                       "Making the rendering context not current...",
                                       "Deleting the rendering context...", "Releasing the device context...",
                                       "Destroying the window...", "Creating a new window...",
                                       "Acquiring a new device context...", "Pixel format set:",
                                       "Creating a new rendering context...",
                                       "Making the new rendering context current...",
                                       "Resurrecting the texture manager..."}));
   EXPECT_EQ(Platform::windowExtent().height, 768);
   // The same mode again is nothing to do.
   EXPECT_TRUE(d3d.setScreenMode(1024, 768, 32, false, false, false));
   EXPECT_TRUE(takeLines().empty());
   EXPECT_FALSE(d3d.setScreenMode(320, 200, 32, false, true, false));
   // The refusal is the only line, so a size that is too small is rejected before the present
   // window or context is touched.
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"D3DDevice::setScreenMode -- can't go smaller than 640x480!"}));

   d3d.shutdown();
   // Shutdown must clear both handles, as a stale one would look like a context still in use.
   EXPECT_EQ(winVideo.hGLRC, nullptr);
   EXPECT_EQ(winVideo.appDC, nullptr);
}

TEST_F(OptionalDevicesOnDisplay, Voodoo2ModeTheServerRefusesRestoresTheDesktop)
{
   Voodoo2Device voodoo;
   // The alert text arrives on stderr here, so the capture has to surround the mode change.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(voodoo.setScreenMode(800, 600, 32, false, true, false));
   const std::string alert = testing::internal::GetCapturedStderr();
   // The request for a window of 800x600x32 is turned into 640x480x16 full screen, with flags of
   // 0, before the server is asked for it.
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"Sorry, the Voodoo 2 display device only supports full-screen!",
                                                    "Setting screen mode to 640x480x16 (fs)...",
                                                    "Changing the display settings to 640x480x16..."}));
   EXPECT_NE(alert.find("Display Change Failed\nThe specified mode is not supported by this device."),
             std::string::npos)
       << alert;
   // The failed change must not leave the full-screen flag set, or later code would treat the
   // desktop as taken over.
   EXPECT_FALSE(Video::isFullScreen());
   voodoo.shutdown();
   EXPECT_EQ(winVideo.hGLRC, nullptr);
}
