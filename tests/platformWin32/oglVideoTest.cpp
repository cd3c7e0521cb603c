// The OpenGL display device: mode list and choice, gamma ramps, card profiles,
// and a real window and GL context on the X server.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winOGLVideo.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

namespace
{
// Console output since the last clear, shared by the tests in this file. The lines are stored as
// copies, so they do not depend on the console's own buffer.
std::vector<std::string> gLines;
void recordLine(Con::ConsoleLogLevel, const char* text) { gLines.push_back(text); }

// Matches part of a line, so a test can leave out text that varies from machine to machine, such
// as the number after "Max Texture Size reported as: ".
bool sawLine(const std::string& text)
{
   for (const std::string& line : gLines)
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

// Can be called before each test: the string table and the console are created just once per
// process, and the recorded lines start empty.
void startConsole()
{
   if (!_StringTable)
      StringTable::create();
   if (!Con::isActive())
      Con::init();
   // Removing the listener before adding it keeps one registration however often this runs; a
   // second one would record lines twice.
   Con::removeOutputListener(&recordLine);
   Con::addOutputListener(&recordLine);
   gLines.clear();
}
} // namespace

// Of eight modes found, three remain, in the order found. Two are duplicates, 512x384 is below
// 640x480, and the 800x600 modes have 24 and 8 bits where 16 or 32 are accepted.
TEST(OpenGLDeviceModes, EachModeIsListedOnceAndSmallOrOddDepthsAreDropped)
{
   const Resolution found[] = {{640, 480, 16}, {640, 480, 32}, {640, 480, 16}, {640, 480, 32},
                               {512, 384, 32}, {800, 600, 24}, {800, 600, 8},  {1024, 768, 32}};
   Vector<Resolution> list;
   WinVideo::addModes(list, found, sizeof(found) / sizeof(found[0]));
   ASSERT_EQ(list.size(), 3u);
   EXPECT_EQ(list[0], Resolution(640, 480, 16));
   EXPECT_EQ(list[1], Resolution(640, 480, 32));
   EXPECT_EQ(list[2], Resolution(1024, 768, 32));
}

// The distance is the width difference plus the height difference: from 1000x700 to 1024x768 it is
// 24 + 68 = 92. The last argument decides whether a differing depth adds one. With it off,
// 1020x760 is 4 + 8 = 12 from both 1024x768 modes, and the 32-bit one wins by coming first
// although 16 bits were asked for.
TEST(OpenGLDeviceModes, FullScreenTakesTheNearestListedMode)
{
   Vector<Resolution> list;
   // An empty list gives null, so a caller has to check the result before using it.
   EXPECT_EQ(WinVideo::closestMode(list, Resolution(800, 600, 32), true), nullptr);
   list.push_back(Resolution(800, 600, 32));
   list.push_back(Resolution(1024, 768, 32));
   list.push_back(Resolution(1024, 768, 16));
   // 1000x700: 1024x768 is 92 away, 800x600 is 300.
   EXPECT_EQ(*WinVideo::closestMode(list, Resolution(1000, 700, 32), true), Resolution(1024, 768, 32));
   // Another depth costs one: the 32-bit mode wins over the 16-bit one.
   EXPECT_EQ(*WinVideo::closestMode(list, Resolution(1024, 768, 24), true), Resolution(1024, 768, 32));
   EXPECT_EQ(*WinVideo::closestMode(list, Resolution(1024, 768, 16), true), Resolution(1024, 768, 16));
   // Without the depth term the earliest of two equally near modes wins.
   EXPECT_EQ(*WinVideo::closestMode(list, Resolution(1020, 760, 16), false), Resolution(1024, 768, 32));
}

TEST(OpenGLDeviceGamma, RampsAndTheGammaReadBackFromThem)
{
   // Three channels of 256 entries, one after the other, which is the layout Windows uses for
   // gamma ramps.
   U16 ramp[3 * 256];
   WinVideo::buildGammaRamp(1.0f, ramp);
   for (U32 i = 0; i < 256; ++i)
   {
      // At gamma 1 the ramp is a straight line, rounded down: entry 128 is 32767 and entry 255 is
      // 65279, so the top entry stays below 65535.
      ASSERT_EQ(ramp[i], U16(65535u * i / 256u)) << i;
      ASSERT_EQ(ramp[256 + i], ramp[i]);
      ASSERT_EQ(ramp[512 + i], ramp[i]);
   }
   // The entries are whole numbers, so the gamma worked out from them is close to the one put in
   // but not exact.
   EXPECT_NEAR(WinVideo::gammaFromRamp(ramp), 1.0f, 0.01f);
   WinVideo::buildGammaRamp(1.7f, ramp);
   EXPECT_NEAR(WinVideo::gammaFromRamp(ramp), 1.7f, 0.01f);

   // A ramp with nothing between the extremes names no gamma: a defined value, not 0/0.
   for (U16 fill : {U16(0), U16(65535)})
   {
      for (U16& v : ramp)
         v = fill;
      const F32 g = WinVideo::gammaFromRamp(ramp);
      EXPECT_FALSE(std::isnan(g));
      EXPECT_FLOAT_EQ(g, 1.0f);
   }
}

// Score and processor speed decide together. A score of 28 gives the low script at 599 MHz and the
// medium one at 600; 56 stays medium at 400 MHz, while 55 is enough for high at 1000 MHz. A score
// of 100 gives high even at speed 0.
TEST(OpenGLDeviceProfiles, ScoreThresholdsPickTheDefaultsScript)
{
   struct Case
   {
      S32 score;
      U32 mhz;
      const char* script;
   };
   const Case cases[] = {{25, 300, "LowProfile.cs"},    {25, 500, "LowProfile.cs"},    {30, 400, "MediumProfile.cs"},
                         {56, 400, "MediumProfile.cs"}, {55, 1000, "HighProfile.cs"},  {100, 0, "HighProfile.cs"},
                         {28, 599, "LowProfile.cs"},    {28, 600, "MediumProfile.cs"}, {60, 600, "HighProfile.cs"}};
   for (const Case& c : cases)
      EXPECT_STREQ(WinVideo::defaultsScript(c.score, c.mhz), c.script) << c.score << " " << c.mhz;

   gGLState = {};
   // A card with none of these features still scores 25; the eight flags set below add 75 between
   // them.
   EXPECT_EQ(WinVideo::cardScore(), 25);
   gGLState.hasMultitexture = gGLState.hasVertexArrayRange = gGLState.hasCompiledVertexArray = gGLState.hasFXT1 =
       gGLState.hasS3TC = gGLState.hasARBTextureCompression = gGLState.hasPackedPixels = gGLState.hasTextureEnvCombine =
           true;
   EXPECT_EQ(WinVideo::cardScore(), 100);
   // gGLState is global, so the invented features are cleared before another test can read them.
   gGLState = {};
}

// Runs the card profile code on made-up vendor and renderer strings, without a window or a GL
// context. Console variables outlive a test, so the ones that steer the choice are blanked first.
class CardProfiles : public testing::Test
{
 protected:
   void SetUp() override
   {
      startConsole();
      for (const char* name : {"$pref::Video::defaultsVendor", "$pref::Video::defaultsRenderer",
                               "$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                               "$DisableSystemProfiling", "$pref::Video::safeModeOn"})
         Con::setVariable(name, "");
   }
   // Spreads the flags string into one script argument per character. It needs exactly twelve
   // flags: with the vendor, the renderer and proFile they fill args[0] to args[14], and a shorter
   // string would make the last index run past the end.
   static void addProfile(const char* vendor, const char* renderer, const char* flags, const char* proFile)
   {
      std::vector<std::string> args = {vendor, renderer};
      for (const char* f = flags; *f; ++f)
         args.push_back(std::string(1, *f));
      args.push_back(proFile);
      // The count of 16 includes the function name: 1 + 15 arguments.
      Con::executeFunctionArgs(16, "addCardProfile", args[0].c_str(), args[1].c_str(), args[2].c_str(), args[3].c_str(),
                               args[4].c_str(), args[5].c_str(), args[6].c_str(), args[7].c_str(), args[8].c_str(),
                               args[9].c_str(), args[10].c_str(), args[11].c_str(), args[12].c_str(), args[13].c_str(),
                               args[14].c_str());
   }
};

TEST_F(CardProfiles, AMatchedProfileSetsItsPreferencesAndTheOSProfileTheAllowFlags)
{
   // A profile for another vendor comes first with its flags all on, so taking the first entry
   // without comparing vendors would give the wrong preferences.
   addProfile("Other", "*", "111111111111", "");
   // safeMode off, lockArray on, subImage off, ... only16 on.
   addProfile("Mesa", "llvmpipe", "010000000010", "HighProfile");
   Con::executeFunctionArgs(6, "addOSCardProfile", "Mesa", "*", "1", "0", "1");
   // The reported strings are longer than those in the profile: "Mesa" has to match "Mesa/X.org",
   // and "llvmpipe" the text with the version after it.
   WinVideo::runCardProfiles("Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)");

   EXPECT_FALSE(Con::getBoolVariable("$pref::Video::safeModeOn", true));
   // The flags say what the card may use, while some preferences say what is disabled, so those
   // come out inverted: lockArray 1 gives false here, and subImage 0 gives true below. The default
   // of true makes an unset variable fail.
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", true));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::disableSubImage"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::only16"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::deleteContext")) << "always outside Windows 2000";
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowOpenGL"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::Video::allowD3D", true));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::preferOpenGL"));
   // The strings as reported are stored, not the shorter patterns of the matched profile.
   EXPECT_STREQ(Con::getVariable("$pref::Video::profiledVendor"), "Mesa/X.org");
   EXPECT_STREQ(Con::getVariable("$pref::Video::defaultsRenderer"), "llvmpipe (LLVM 15.0.6, 256 bits)");
}

// The profile asks for safe mode off and 16-bit on, and the results are the reverse, 1 and 0,
// because an empty proFile lets the defaults overrule the flags.
TEST_F(CardProfiles, WithoutAProFileTheDefaultsWinAndAKnownDefaultsPairKeepsTheAllowFlags)
{
   addProfile("Mesa", "*", "000000000010", "");
   Con::setVariable("$pref::Video::defaultsVendor", "Mesa");
   Con::setVariable("$pref::Video::defaultsRenderer", "llvmpipe");
   // Set to 0 beforehand to show that a run with an already known vendor and renderer pair leaves
   // the allow flags untouched.
   Con::setVariable("$pref::Video::allowD3D", "0");
   WinVideo::runCardProfiles("Mesa", "llvmpipe");
   EXPECT_EQ(Con::getIntVariable("$pref::Video::safeModeOn"), 1);
   EXPECT_EQ(Con::getIntVariable("$pref::Video::only16"), 0);
   EXPECT_EQ(Con::getIntVariable("$pref::Interior::lockArrays"), 1);
   EXPECT_STREQ(Con::getVariable("$pref::Video::allowD3D"), "0") << "no defaults run for the known pair";

   // The lists were emptied: the same card now gets no profile and no OS profile.
   Con::setVariable("$pref::Video::defaultsVendor", "");
   // With the defaults vendor blanked the pair is no longer known, so the allow flags are decided
   // afresh and the 0 set earlier is replaced.
   WinVideo::runCardProfiles("Mesa", "llvmpipe");
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::allowD3D")) << "no OS profile: all allowed";
}

//------------------------------------------------------------------------------
// On the X server

class OpenGLDisplay : public testing::Test
{
 protected:
   // The preferences have to be in place before a test calls initVideo, which picks the device,
   // the window mode and the size from them.
   void SetUp() override
   {
      if (!haveDisplay())
         GTEST_SKIP() << "SDL cannot open a display";
      startConsole();
      Platform::registerWindowClasses();
      Platform::readDesktopInfo();
      Con::setVariable("$pref::Video::displayDevice", "OpenGL");
      Con::setVariable("$pref::Video::fullScreen", "0");
      Con::setVariable("$pref::Video::windowedRes", "800 600 32");
      Con::setVariable("$DisableSystemProfiling", "1");
   }
   // Also runs after a skipped SetUp, so it must cope with nothing having been opened. The device
   // goes first, while the window its context belongs to still exists, and the GL binding goes
   // last.
   void TearDown() override
   {
      Video::destroy();
      if (winState.appWindow)
      {
         DestroyWindow(winState.appWindow);
         // Cleared so that the next test's teardown does not destroy the same window again.
         winState.appWindow = nullptr;
      }
      GL_Shutdown();
   }

   // Clears the colour buffer and reads one pixel back, which works only if a real context is
   // current. Callers pass 0 or 1 for each channel; these convert exactly to 0 and 255, while
   // values in between could be rounded differently by the driver.
   static void expectClearColourReadsBack(F32 r, F32 g, F32 b)
   {
      glClearColor(r, g, b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      // Waits until the clear has been carried out before the pixel is read.
      glFinish();
      U8 pixel[4] = {};
      glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
      EXPECT_EQ(pixel[0], U8(r * 255));
      EXPECT_EQ(pixel[1], U8(g * 255));
      EXPECT_EQ(pixel[2], U8(b * 255));
   }
};

TEST_F(OpenGLDisplay, OpensFromThePreferencesAndRendersIntoARealContext)
{
   Platform::initVideo(800, 600, "Video test");
   EXPECT_TRUE(sawLine("   Accelerated OpenGL display device detected."));
   EXPECT_TRUE(sawLine("   Accelerated D3D device not detected."));
   EXPECT_TRUE(sawLine("   Voodoo 2 display device not detected."));
   ASSERT_NE(Video::currentDevice(), nullptr);
   EXPECT_STREQ(Video::getDeviceList(), "OpenGL");
   EXPECT_TRUE(sawLine("Activating the OpenGL display device..."));
   EXPECT_TRUE(sawLine("Max Texture Size reported as: "));
   EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "OpenGL");

   const Resolution res = Video::getResolution();
   EXPECT_EQ(res.w, 800u);
   EXPECT_EQ(res.h, 600u);
   EXPECT_FALSE(Video::isFullScreen());
   EXPECT_EQ(Platform::windowExtent().width, 800);

   // Red is drawn before the swap and green after it, so a pixel left from the first picture
   // cannot pass the second check.
   expectClearColourReadsBack(1.0f, 0.0f, 0.0f);
   EXPECT_TRUE(Video::swapBuffers());
   expectClearColourReadsBack(0.0f, 1.0f, 0.0f);

   const char* info = Video::getDriverInfo();
   ASSERT_NE(info, nullptr);
   EXPECT_NE(std::string(info).find('\t'), std::string::npos);

   // Whatever the server does with gamma ramps, a reading is a number.
   F32 gamma = -1.0f;
   // A server may refuse to report gamma, and that is accepted; a reported value just must not be
   // NaN.
   if (Video::getGammaCorrection(gamma))
   {
      EXPECT_FALSE(std::isnan(gamma));
   }
}

// Goes from window to full screen and back, and checks the console lines, the preferences and real
// drawing along the way. What is expected depends on the desktop's colour depth.
TEST_F(OpenGLDisplay, FullScreenGoesToTheServersOnlyModeAndBack)
{
   Platform::initVideo(800, 600, "Video test");
   ASSERT_NE(Video::currentDevice(), nullptr);

   // The server offers exactly its own screen size.
   DEVMODE desktop{};
   ASSERT_TRUE(EnumDisplaySettings(0, &desktop));
   DEVMODE other{};
   EXPECT_FALSE(EnumDisplaySettings(1, &other)) << "Xvfb has a single mode";
   // The mode list keeps depths of 16 and 32 alone, so a desktop with 24 bits, for instance,
   // leaves it empty and there is no mode to switch to.
   if (desktop.dmBitsPerPel != 16 && desktop.dmBitsPerPel != 32)
   {
      // A display with no mode the device can use (SDL's off-screen driver):
      // full screen is refused and the window goes on.
      EXPECT_EQ(Video::getResolutionList(), nullptr);
      EXPECT_FALSE(Video::toggleFullScreen());
      EXPECT_FALSE(Video::isFullScreen());
      EXPECT_TRUE(sawLine("OpenGLDevice::setScreenMode - no full-screen mode is available."));
      expectClearColourReadsBack(0.0f, 0.0f, 1.0f);
      return;
   }
   char expected[32];
   // Width, height and depth separated by spaces, the form shared by the mode list and the
   // resolution preference. A 1280x1024 desktop with 32 bits gives "1280 1024 32".
   snprintf(expected, sizeof(expected), "%u %u %u", desktop.dmPelsWidth, desktop.dmPelsHeight, desktop.dmBitsPerPel);
   EXPECT_STREQ(Video::getResolutionList(), expected);

   // Drops the lines written while opening the window, so the check below sees just those of the
   // switch.
   gLines.clear();
   ASSERT_TRUE(Video::toggleFullScreen());
   EXPECT_TRUE(Video::isFullScreen());
   EXPECT_EQ(Video::getResolution(), Resolution(desktop.dmPelsWidth, desktop.dmPelsHeight, desktop.dmBitsPerPel));
   EXPECT_TRUE(sawLine("Changing the display settings to"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::fullScreen"));
   EXPECT_STREQ(Con::getVariable("$pref::Video::resolution"), expected);
   expectClearColourReadsBack(0.0f, 0.0f, 1.0f);

   // Any other full-screen size is the same single mode: nothing to change.
   gLines.clear();
   // The request succeeds although 640x480 is not listed: the nearest listed mode is the one
   // already showing, so no change is made and no line is written.
   EXPECT_TRUE(Video::setScreenMode(640, 480, 32, true));
   EXPECT_FALSE(sawLine("Setting screen mode"));

   ASSERT_TRUE(Video::toggleFullScreen());
   EXPECT_FALSE(Video::isFullScreen());
   EXPECT_TRUE(sawLine("Changing to the desktop display settings"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::Video::fullScreen", true));
   ASSERT_TRUE(Video::setResolution(800, 600, 0));
   EXPECT_EQ(Video::getResolution().w, 800u);
   expectClearColourReadsBack(1.0f, 1.0f, 0.0f);
}

TEST_F(OpenGLDisplay, AModeTheServerCannotShowIsRefusedAndTheProgramGoesOn)
{
   // Bits, width, height, then the flags saying which of these fields count: 333x222 at 16 bits, a
   // size the server does not offer.
   DEVMODE mode{16, 333, 222, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT};
   EXPECT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
   // A null mode asks for the desktop's own settings, which must still work after the refusal.
   EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);

   Platform::initVideo(800, 600, "Video test");
   ASSERT_NE(Video::currentDevice(), nullptr);
   // The minimum of 640x480 holds for a window too, as the last argument is false. A refusal has
   // to leave the 800x600 window and its context in working order.
   EXPECT_FALSE(Video::setScreenMode(320, 200, 32, false));
   EXPECT_TRUE(sawLine("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!"));
   EXPECT_EQ(Video::getResolution().w, 800u);
   expectClearColourReadsBack(1.0f, 0.0f, 1.0f);
}

// The three numbers are the colour, depth and stencil bits, passed on unchanged. The descriptor is
// deliberately not initialised here, so the zero alpha bits have to come from initPixelFormat.
TEST(PixelFormat, TheDescriptorAsksForAWindowWithGLAndTwoBuffers)
{
   PIXELFORMATDESCRIPTOR pfd;
   Platform::initPixelFormat(&pfd, 16, 24, 8);
   EXPECT_EQ(pfd.nSize, sizeof(PIXELFORMATDESCRIPTOR));
   EXPECT_EQ(pfd.nVersion, 1);
   // Tested for equality, so an additional flag would fail as much as a missing one.
   EXPECT_EQ(pfd.dwFlags, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER);
   EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
   EXPECT_EQ(pfd.cColorBits, 16);
   EXPECT_EQ(pfd.cDepthBits, 24);
   EXPECT_EQ(pfd.cStencilBits, 8);
   EXPECT_EQ(pfd.cAlphaBits, 0);
}
