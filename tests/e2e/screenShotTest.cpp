// screenShot of a real window with a GL context on an X server: the picture
// ImageMagick reads back from the PNG (exactly) and the JPEG (within the
// codec's tolerance) is what was drawn, at an odd width whose rows are not
// four-byte aligned.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "e2eSupport.h"
#include "platform/gameHooks.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"

namespace
{
// The device refuses windows below 640x480: an odd width just above that.
constexpr S32 Width = 641;
constexpr S32 Height = 481;
// The left stripe and the rest: a row misread by even one byte moves the edge
// or mixes the channels.
constexpr int Stripe = 100;
constexpr U8 Left[3] = {204, 51, 26};
constexpr U8 Right[3] = {26, 102, 230};

struct Rgb
{
   int r = -1, g = -1, b = -1;
};

Rgb parseRgb(const std::string& text)
{
   Rgb c;
   std::istringstream in(text);
   in >> c.r >> c.g >> c.b;
   return c;
}

class ScreenShot : public testing::Test
{
 protected:
   void SetUp() override
   {
      e2e::PrivateDisplay& display = e2e::processDisplay();
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      home = plxtest::makeScratchDir("screenshot");
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "ShotTest");
      ResManager::create();
      // The PNG writer takes its row pointers from the frame allocator.
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);

      Platform::registerWindowClasses();
      Platform::readDesktopInfo();
      Con::setVariable("$pref::Video::displayDevice", "OpenGL");
      Con::setVariable("$pref::Video::fullScreen", "0");
      Con::setVariable("$pref::Video::windowedRes", "641 481 32");
      Con::setVariable("$DisableSystemProfiling", "1");
      Platform::initVideo(Width, Height, "Screenshot test");
      ASSERT_NE(Video::currentDevice(), nullptr);

      // The canvas stands in for itself: the screenshot only asks for the size.
      GameHooks::canvas().exists = [] { return true; };
      GameHooks::canvas().extent = [](S32& w, S32& h)
      {
         w = Platform::windowExtent().width;
         h = Platform::windowExtent().height;
      };
   }

   void TearDown() override
   {
      GameHooks::canvas() = GameHooks::Canvas();
      Video::destroy();
      if (winState.appWindow)
      {
         DestroyWindow(winState.appWindow);
         winState.appWindow = nullptr;
      }
      GL_Shutdown();
      if (ResourceManager)
         ResManager::destroy();
   }

   static void drawStripes()
   {
      glDisable(GL_SCISSOR_TEST);
      glClearColor(Right[0] / 255.0f, Right[1] / 255.0f, Right[2] / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, Stripe, Height);
      glClearColor(Left[0] / 255.0f, Left[1] / 255.0f, Left[2] / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
      glFinish();
   }

   std::string shoot(const std::string& name, const char* format)
   {
      Con::evaluate(("screenShot(\"" + name + "\", \"" + format + "\");").c_str());
      return std::string(getPrefsPath(name.c_str()));
   }

   // Corners and points near the stripe's edge, top and bottom rows included.
   void expectStripes(const std::string& file, int tolerance)
   {
      ASSERT_EQ(e2e::sizeOf(file), "641 481") << file;
      struct Probe
      {
         int x, y;
         const U8* colour;
      };
      const Probe probes[] = {
          {0, 0, Left},
          {Stripe - 3, 0, Left},
          {Stripe + 2, 0, Right},
          {Width - 1, 0, Right},
          {10, 240, Left},
          {320, 240, Right},
          {0, Height - 1, Left},
          {Stripe - 3, Height - 1, Left},
          {Stripe + 2, Height - 1, Right},
          {Width - 1, Height - 1, Right},
      };
      std::vector<std::pair<int, int>> points;
      for (const Probe& p : probes)
         points.emplace_back(p.x, p.y);
      const std::vector<std::string> colours = e2e::pixelsOf(file, points);
      ASSERT_EQ(colours.size(), points.size()) << file;
      for (size_t i = 0; i < points.size(); i++)
      {
         const Probe& p = probes[i];
         const Rgb got = parseRgb(colours[i]);
         EXPECT_NEAR(got.r, p.colour[0], tolerance) << file << " at " << p.x << "," << p.y;
         EXPECT_NEAR(got.g, p.colour[1], tolerance) << file << " at " << p.x << "," << p.y;
         EXPECT_NEAR(got.b, p.colour[2], tolerance) << file << " at " << p.x << "," << p.y;
      }
   }

   std::string home;
};
} // namespace

TEST_F(ScreenShot, PngAndJpegOfAnOddWidthWindowHoldWhatWasDrawn)
{
   EXPECT_EQ(Platform::windowExtent().width, Width);
   EXPECT_EQ(Platform::windowExtent().height, Height);

   drawStripes();
   const std::string png = shoot("drawn.png", "PNG");
   expectStripes(png, 0);
   const std::string jpeg = shoot("drawn.jpg", "JPEG");
   expectStripes(jpeg, 12);
   EXPECT_NE(plxtest::readFile(jpeg).rfind("\xFF\xD8", 0), std::string::npos) << "not a JPEG file";

   // Between frames, after the swap, the shot still shows the presented frame, not black.
   EXPECT_TRUE(Video::swapBuffers());
   const std::string presented = shoot("presented.png", "PNG");
   expectStripes(presented, 0);
}

TEST_F(ScreenShot, UnwritablePlaceIsReportedAndNothingIsWritten)
{
   drawStripes();
   std::vector<std::string> lines;
   static std::vector<std::string>* seen = nullptr;
   seen = &lines;
   const auto listener = [](Con::ConsoleLogLevel, const char* text) { seen->push_back(text); };
   Con::addOutputListener(listener);
   Con::evaluate("screenShot(\"../outside.png\", \"PNG\");");
   Con::removeOutputListener(listener);
   bool reported = false;
   for (const std::string& line : lines)
      reported = reported || line.find("Failed to open file '../outside.png'.") != std::string::npos;
   EXPECT_TRUE(reported);
   EXPECT_TRUE(plxtest::readFile(home + "/outside.png").empty());
}

//------------------------------------------------------------------------------
// The same through PLXGame: a GUI fills the window, the script takes the shots.

TEST(ProgramScreenShot, ShotsOfAGuiFilledOddWidthWindowHoldItsColours)
{
   static e2e::PrivateDisplay display;
   if (!display.ok())
      GTEST_SKIP() << "Xvfb cannot start";
   const std::string folder = plxtest::makeScratchDir("e2e-screenshot");
   ASSERT_EQ(plxtest::runProgram({"/bin/cp", "-r", plxtest::dataPath("e2e/screenshot") + "/.", folder}).exitCode, 0);
   e2e::GameRun game;
   ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
   const int code = game.waitForExit(60);
   if (game.output().find("no canvas in this program") != std::string::npos)
      GTEST_SKIP() << "this program has no canvas to open a window with";
   ASSERT_EQ(code, 0) << game.output();
   ASSERT_NE(game.output().find("shots taken at 641 481"), std::string::npos) << game.output();

   const std::string png = plxtest::runProgram({"/usr/bin/find", folder + "/home", "-name", "shot.png"}).output;
   const std::string jpeg = plxtest::runProgram({"/usr/bin/find", folder + "/home", "-name", "shot.jpg"}).output;
   ASSERT_FALSE(png.empty());
   ASSERT_FALSE(jpeg.empty());
   // The block at the top left is 100x400; the rest of the window has the other
   // colour. The PNG is checked at the block's edges, the JPEG (whose colours
   // bleed across edges) inside each area.
   struct Probe
   {
      int x, y;
      const U8* colour;
   };
   const std::vector<Probe> edges = {{0, 0, Left},      {99, 0, Left},   {100, 0, Right},   {640, 0, Right},
                                     {0, 399, Left},    {99, 399, Left}, {100, 399, Right}, {0, 400, Right},
                                     {640, 480, Right}, {0, 480, Right}};
   const std::vector<Probe> insides = {
       {20, 20, Left}, {50, 380, Left}, {320, 240, Right}, {600, 40, Right}, {40, 460, Right}};
   const struct
   {
      std::string file;
      const std::vector<Probe>& probes;
      int tolerance;
   } shots[] = {{png, edges, 0}, {jpeg, insides, 12}};
   for (const auto& shot : shots)
   {
      const std::string path = shot.file.substr(0, shot.file.find('\n'));
      EXPECT_EQ(e2e::sizeOf(path), "641 481") << path;
      std::vector<std::pair<int, int>> points;
      for (const Probe& p : shot.probes)
         points.emplace_back(p.x, p.y);
      const std::vector<std::string> colours = e2e::pixelsOf(path, points);
      ASSERT_EQ(colours.size(), points.size()) << path;
      for (size_t i = 0; i < points.size(); i++)
      {
         const Probe& p = shot.probes[i];
         const Rgb got = parseRgb(colours[i]);
         EXPECT_NEAR(got.r, p.colour[0], shot.tolerance) << path << " at " << p.x << "," << p.y;
         EXPECT_NEAR(got.g, p.colour[1], shot.tolerance) << path << " at " << p.x << "," << p.y;
         EXPECT_NEAR(got.b, p.colour[2], shot.tolerance) << path << " at " << p.x << "," << p.y;
      }
   }
}
