// The video layer over recording devices: choice of device by name and
// preferences, mode requests, resolution stepping and lists, gamma offset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformVideo.h"

namespace
{
// One log for all devices, so the order of calls across two devices can be checked.
std::vector<std::string> gLog;

// Stands in for a real display device: it reports each mode to Video as a driver would and keeps
// what it was asked for. Tests read the public fields through the pointer that install() returns.
class RecordingDevice : public DisplayDevice
{
 public:
   explicit RecordingDevice(const char* name, bool* freed = nullptr) : mFreed(freed)
   {
      deviceName = name;
      // A virtual call made in a constructor runs this class's own init(), so the mode list is
      // complete before the device is installed.
      init();
   }
   ~RecordingDevice() override
   {
      // Lets a test see that Video deleted the device, which cannot be asked through a dangling
      // pointer. The flag must outlive the device.
      if (mFreed)
         *mFreed = true;
   }

   void init() override
   {
      // The order matters to the stepping tests: 16-bit modes fill entries 0 to 2 and 32-bit modes
      // entries 3 to 5, so entry 0 does not have the depth of a 32-bit walk.
      const Resolution modes[] = {{640, 480, 16}, {800, 600, 16},  {1024, 768, 16},
                                  {640, 480, 32}, {1024, 768, 32}, {1600, 1200, 32}};
      for (const Resolution& r : modes)
         resolutionList.push_back(r);
   }
   bool activate(U32 w, U32 h, U32 bpp, bool fs) override
   {
      gLog.push_back(std::string("activate ") + deviceName);
      // The attempt is logged before its result is known, and a refused activation sets no mode
      // because && stops at activateResult.
      return activateResult && setScreenMode(w, h, bpp, fs, true, false);
   }
   void shutdown() override { gLog.push_back(std::string("shutdown ") + deviceName); }
   bool setScreenMode(U32 w, U32 h, U32 bpp, bool fs, bool, bool) override
   {
      last = Resolution(w, h, bpp);
      // The device itself tells Video the mode it reached. Without these two calls, toggling,
      // stepping and zero depths would work from an outdated resolution.
      Video::setCurrentResolution(last);
      Video::setFullScreenFlag(fs);
      return true;
   }
   bool swapBuffers() override { return true; }
   const char* getDriverInfo() override { return "driver"; }
   bool getGammaCorrection(F32& g) override
   {
      g = 1.2f;
      return gammaReadable;
   }
   bool setGammaCorrection(F32 g) override
   {
      gammaSet.push_back(g);
      return true;
   }
   bool setVerticalSync(bool) override { return false; }

   bool activateResult = true;
   bool gammaReadable = true;
   Resolution last;
   // Every gamma sent to the device, in order: the first entry comes from activation, and the size
   // serves as a call count.
   std::vector<F32> gammaSet;

 private:
   bool* mFreed;
};

class VideoLayer : public testing::Test
{
 protected:
   void SetUp() override
   {
      // Variable names need the string table; it is made once per process and left in place by
      // TearDown.
      if (!_StringTable)
         StringTable::create();
      gLog.clear();
      Video::init();
      // Video's state is static, so the mode and preferences left by an earlier test must be
      // cleared. An empty preference reads as unset, or as false for a flag.
      Video::clearResolution();
      for (const char* name : {"$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                               "$pref::Video::appliedPref", "$pref::Video::clipHigh", "$pref::Video::only16",
                               "$pref::Video::resolution", "$pref::Video::windowedRes"})
         Con::setVariable(name, "");
   }
   void TearDown() override { Video::destroy(); }

   RecordingDevice* install(const char* name, bool* freed = nullptr)
   {
      RecordingDevice* device = new RecordingDevice(name, freed);
      // Video owns the device from here on. The returned pointer is good only until Video frees
      // the device, in destroy() or when setDevice() drops a disallowed one.
      Video::installDevice(device);
      return device;
   }
   static std::string deviceList()
   {
      const char* list = Video::getDeviceList();
      // Video answers null when nothing is listed, and a std::string must not be built from null.
      return list ? list : "";
   }
};
} // namespace

TEST_F(VideoLayer, UnsetPreferencesSendOpenGLToD3DWhenBothAreListed)
{
   install("OpenGL");
   RecordingDevice* d3d = install("D3D");
   // Differs from the mode passed to setDevice(), so the result shows which of the two was used:
   // 1024x768 and not 800x600.
   Con::setVariable("$pref::Video::windowedRes", "1024 768 32");
   EXPECT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   EXPECT_EQ(Video::currentDevice(), d3d);
   // The redirect takes its mode from the windowed preference.
   EXPECT_EQ(d3d->last, Resolution(1024, 768, 32));
}

TEST_F(VideoLayer, OpenGLWithoutAD3DDeviceIsActivatedWhateverTheAllowPreference)
{
   RecordingDevice* gl = install("OpenGL");
   // A second device that is not D3D gives the redirect no target, so OpenGL stays the choice
   // although allowOpenGL is unset.
   install("Voodoo2");
   EXPECT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   EXPECT_EQ(Video::currentDevice(), gl);
   EXPECT_EQ(deviceList(), "OpenGL\tVoodoo2");
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::appliedPref"));
}

TEST_F(VideoLayer, AllowedOpenGLAndDisallowedD3DFreesTheD3DDevice)
{
   RecordingDevice* gl = install("OpenGL");
   bool d3dFreed = false;
   install("D3D", &d3dFreed);
   // allowD3D stays empty and so counts as disallowed; that is what gets the D3D device freed
   // during setDevice().
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   EXPECT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   EXPECT_EQ(Video::currentDevice(), gl);
   EXPECT_TRUE(d3dFreed);
   EXPECT_EQ(deviceList(), "OpenGL");
}

TEST_F(VideoLayer, DisallowedOpenGLIsFreedWhenD3DIsAskedForEvenWithVoodoo2Listed)
{
   bool glFreed = false;
   install("OpenGL", &glFreed);
   RecordingDevice* d3d = install("D3D");
   install("Voodoo2");
   // allowOpenGL is unset here, so choosing D3D also removes OpenGL from the list, while the
   // Voodoo2 entry is kept.
   EXPECT_TRUE(Video::setDevice("D3D", 800, 600, 32, false));
   EXPECT_TRUE(glFreed);
   EXPECT_EQ(Video::currentDevice(), d3d);
   EXPECT_EQ(deviceList(), "D3D\tVoodoo2");
}

TEST_F(VideoLayer, UnknownDeviceNameFailsAndSwitchingShutsThePreviousDeviceDown)
{
   RecordingDevice* gl = install("OpenGL");
   RecordingDevice* v2 = install("Voodoo2");
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   EXPECT_FALSE(Video::setDevice("opengl", 800, 600, 32, false)) << "names match exactly";
   EXPECT_EQ(Video::getDevice("opengl"), nullptr);
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 32, false));
   // Drops the first activation from the log, leaving just the switch. The old device must be shut
   // down before the new one is activated.
   gLog.clear();
   ASSERT_TRUE(Video::setDevice("Voodoo2", 640, 480, 16, true));
   EXPECT_EQ(gLog, (std::vector<std::string>{"shutdown OpenGL", "activate Voodoo2"}));
   EXPECT_EQ(Video::currentDevice(), v2);
   EXPECT_FALSE(Video::graphicsReleased()) << "restored after the new device came up";
   (void)gl;
}

TEST_F(VideoLayer, ModeRequestsWithoutADeviceFailAndZerosBecomeDefaults)
{
   EXPECT_FALSE(Video::setScreenMode(800, 600, 32, false));
   EXPECT_FALSE(Video::setResolution(800, 600, 32));
   EXPECT_FALSE(Video::toggleFullScreen());
   EXPECT_FALSE(Video::prevRes());
   EXPECT_EQ(Video::getDriverInfo(), nullptr);
   F32 g = 0;
   EXPECT_FALSE(Video::getGammaCorrection(g));

   RecordingDevice* gl = install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 1024, 768, 16, false));
   EXPECT_TRUE(Video::setScreenMode(0, 0, 0, false));
   // Zeros give 800x600x32, not the 1024x768x16 in use before the call.
   EXPECT_EQ(gl->last, Resolution(800, 600, 32));
   EXPECT_TRUE(Video::setResolution(640, 480, 0));
   EXPECT_EQ(gl->last, Resolution(640, 480, 32)) << "a zero depth keeps the current one";
   EXPECT_TRUE(Video::toggleFullScreen());
   EXPECT_TRUE(Video::isFullScreen());
   // Toggling changes only the full-screen flag; size and depth are carried over.
   EXPECT_EQ(gl->last, Resolution(640, 480, 32));
}

TEST_F(VideoLayer, ResolutionSteppingWalksTheListAtTheCurrentDepth)
{
   RecordingDevice* gl = install("OpenGL");
   // Starts on entry 1 of the device's list, so one step up reaches entry 2 and two steps down
   // reach entry 0.
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, true));
   EXPECT_TRUE(Video::nextRes());
   EXPECT_EQ(gl->last, Resolution(1024, 768, 16));
   EXPECT_TRUE(Video::prevRes());
   EXPECT_EQ(gl->last, Resolution(800, 600, 16));
   EXPECT_TRUE(Video::prevRes());
   EXPECT_EQ(gl->last, Resolution(640, 480, 16));
   // At the smallest mode the walk ends on entry 0, which has the current depth.
   EXPECT_TRUE(Video::prevRes());
   EXPECT_EQ(gl->last, Resolution(640, 480, 16));

   ASSERT_TRUE(Video::setResolution(1600, 1200, 32));
   // The last entry ends the upward walk untested; it has the depth, so it is asked for again.
   EXPECT_TRUE(Video::nextRes());
   EXPECT_EQ(gl->last, Resolution(1600, 1200, 32));
   ASSERT_TRUE(Video::setResolution(640, 480, 32));
   // From entry 3 the walk passes the 16-bit entries and stops at entry 0, whose depth is not 32,
   // so no mode is requested.
   EXPECT_FALSE(Video::prevRes()) << "entry 0 is 16-bit: no 32-bit mode below";
}

TEST_F(VideoLayer, ResolutionListsAreClippedForGood)
{
   RecordingDevice* gl = install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, false));
   EXPECT_STREQ(Video::getResolutionList(),
                "640 480 16\t800 600 16\t1024 768 16\t640 480 32\t1024 768 32\t1600 1200 32");
   Con::setBoolVariable("$pref::Video::clipHigh", true);
   // Clipping takes out 1600x1200 and leaves 1024x768 in both depths.
   EXPECT_STREQ(Video::getResolutionList(), "640 480 16\t800 600 16\t1024 768 16\t640 480 32\t1024 768 32");
   Con::setBoolVariable("$pref::Video::clipHigh", false);
   Con::setBoolVariable("$pref::Video::only16", true);
   EXPECT_STREQ(Video::getResolutionList(), "640 480 16\t800 600 16\t1024 768 16");
   gl->resolutionList.clear();
   // An empty list comes back as null, not as an empty string, so callers must test for it. The
   // device itself is still listed.
   EXPECT_EQ(Video::getResolutionList(), nullptr);
   EXPECT_EQ(deviceList(), "OpenGL");
   Video::destroy();
   EXPECT_EQ(Video::getDeviceList(), nullptr);
}

TEST_F(VideoLayer, GammaOffsetFollowsTheUserValueAroundTheDeviceGamma)
{
   RecordingDevice* gl = install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, false));
   ASSERT_EQ(gl->gammaSet.size(), 1u);
   EXPECT_FLOAT_EQ(gl->gammaSet[0], 1.2f) << "the base gamma with no offset";

   struct Case
   {
      F32 value;
      F32 offset;
   };
   // The offset is 0.5 minus the value, held within -0.5 to 0.5: a value of 2.0 would give -1.5
   // and ends at -0.5, and -3.0 would give 3.5 and ends at 0.5.
   for (const Case& c : {Case{0.0f, 0.5f}, Case{0.5f, 0.0f}, Case{1.0f, -0.5f}, Case{2.0f, -0.5f}, Case{-3.0f, 0.5f}})
   {
      Video::setGammaCorrectionPref(c.value);
      EXPECT_FLOAT_EQ(Video::getGammaOffset(), c.offset) << c.value;
   }
   // An unchanged offset sets nothing.
   const size_t calls = gl->gammaSet.size();
   // The last case left the offset at 0.5, and 0.0 gives 0.5 again, so the device is not called.
   // Its latest gamma remains 1.2 + 0.5 = 1.7.
   Video::setGammaCorrectionPref(0.0f);
   EXPECT_EQ(gl->gammaSet.size(), calls);
   EXPECT_FLOAT_EQ(gl->gammaSet.back(), 1.7f);
   // Brings the offset back to 0, so the change to -0.5 after destroy() is a real one.
   Video::setGammaCorrectionPref(0.5f);

   // With the devices gone the offset is still kept, and nothing is called.
   Video::destroy();
   Video::setGammaCorrectionPref(1.0f);
   EXPECT_FLOAT_EQ(Video::getGammaOffset(), -0.5f);
   EXPECT_FALSE(Video::setGammaCorrection(1.0f));
}

TEST_F(VideoLayer, FocusChangesShutDownOnlyAFullScreenDevice)
{
   RecordingDevice* gl = install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, false));
   gLog.clear();
   Video::deactivate(false);
   EXPECT_TRUE(Video::isDeactivated());
   EXPECT_TRUE(gLog.empty()) << "a window stays up";
   Video::reactivate(false);
   EXPECT_TRUE(gLog.empty());

   // Changing the mode writes nothing to gLog, so the two entries expected below come from
   // deactivate() and reactivate() alone.
   ASSERT_TRUE(Video::setScreenMode(1024, 768, 16, true));
   Video::deactivate(false);
   Video::reactivate(false);
   EXPECT_EQ(gLog, (std::vector<std::string>{"shutdown OpenGL", "activate OpenGL"}));
   EXPECT_FALSE(Video::isDeactivated());
   EXPECT_EQ(gl->last, Resolution(1024, 768, 16)) << "brought back in the stored mode";
}
