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

namespace
{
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
      Con::removeOutputListener(&recordLine);
      Con::addOutputListener(&recordLine);
      gLines.clear();
   }
   void TearDown() override
   {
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
   for (const Case& c : {Case{false, 2, 0}, Case{false, 4, 1}, Case{true, 2, 1}, Case{true, 4, 3}})
      EXPECT_EQ(Voodoo2Device::flagsFor(c.sli, c.memory), c.flags) << c.sli << " " << c.memory;
}

TEST_F(OptionalDevices, Voodoo2ModesFollowTheBoardFlags)
{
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
