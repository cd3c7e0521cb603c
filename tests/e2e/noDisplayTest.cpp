// The sample game with no display at all (no X server, no Wayland): SDL's
// off-screen driver, which SDL falls back to then, counts as no window, so the
// game runs its few window-less frames and quits by itself. Asked for through
// the environment, the off-screen driver is used and the level is drawn there.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
/// A copy of the sample game in a scratch folder, its preferences below it.
std::string copyDemo()
{
   const std::string folder = plxtest::makeScratchDir("e2e-noDisplay");
   const int copied =
       plxtest::runProgram({"/bin/cp", "-r", std::string(PLX_TEST_DATA_DIR) + "/../../demo/.", folder}).exitCode;
   return copied == 0 ? folder : "";
}

/// Environment entries that remove every display the game could reach.
std::vector<std::string> withoutDisplay()
{
   return {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PLX_OFFSCREEN", "PLX_HEADLESS=1"};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void expectNoSanitizerReport(const std::string& output)
{
   for (const char* report : {"Sanitizer", "runtime error"})
      EXPECT_FALSE(contains(output, report)) << report << "\n" << output;
}
} // namespace

TEST(NoDisplay, TheSampleRunsAFewFramesAndQuits)
{
   const std::string folder = copyDemo();
   ASSERT_FALSE(folder.empty());
   std::vector<std::string> environment = withoutDisplay();
   environment.push_back("XDG_DATA_HOME=" + folder + "/home");

   e2e::GameRun game;
   ASSERT_TRUE(game.start({"-project", folder, "main.cs"}, folder, environment));
   // It ends by itself: the deadline is only reached when it plays on unseen.
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
   const std::string output = game.output();
   EXPECT_TRUE(contains(output, "Accelerated OpenGL display device not detected.")) << output;
   EXPECT_TRUE(contains(output, "The sample screen needs a display.")) << output;
   EXPECT_EQ(e2e::linesStartingWith(output, "frame ").size(), 5u) << output;
   EXPECT_TRUE(contains(output, "Sample game: goodbye after 5 frames.")) << output;
   EXPECT_FALSE(contains(output, "level ready")) << output;
   expectNoSanitizerReport(output);
}

// Asked for, the window is drawn off screen: by the project's variable, even
// with a display at hand, or by naming SDL's driver.
struct OffscreenAsk
{
   const char* name;
   const char* variable;
   bool keepDisplay; ///< the test run's display, when it has one, is left alone

   friend void PrintTo(const OffscreenAsk& ask, std::ostream* out)
   {
      *out << ask.variable << (ask.keepDisplay ? " with the display" : "");
   }
};

class NoDisplayOffscreen : public testing::TestWithParam<OffscreenAsk>
{
};

TEST_P(NoDisplayOffscreen, TheLevelIsDrawnOffScreen)
{
   const std::string folder = copyDemo();
   ASSERT_FALSE(folder.empty());
   std::vector<std::string> environment =
       GetParam().keepDisplay ? std::vector<std::string>{"SDL_VIDEODRIVER", "PLX_HEADLESS=1"} : withoutDisplay();
   environment.push_back(GetParam().variable);
   environment.push_back("XDG_DATA_HOME=" + folder + "/home");

   e2e::GameRun game;
   ASSERT_TRUE(game.start({"-project", folder, "main.cs", "-frames", "50"}, folder, environment));
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
   const std::string output = game.output();
   EXPECT_TRUE(contains(output, "Drawing off screen: the window is not shown.")) << output;
   EXPECT_TRUE(contains(output, "level ready")) << output;
   ASSERT_TRUE(contains(output, "level screenshot written")) << output;
   EXPECT_TRUE(contains(output, "after 50 game ticks")) << output;
   expectNoSanitizerReport(output);

   // The picture is the level's, not an empty buffer: the player's shirt is
   // among the colours round the middle of the view, where the camera keeps him.
   std::string shot = plxtest::runProgram({"/usr/bin/find", folder + "/home", "-name", "level.png"}).output;
   shot = shot.substr(0, shot.find('\n'));
   ASSERT_FALSE(shot.empty()) << output;
   std::vector<std::pair<int, int>> points;
   for (int y = 272; y <= 328; y += 4)
      for (int x = 380; x <= 420; x += 4)
         points.emplace_back(x, y);
   const std::vector<std::string> pixels = e2e::pixelsOf(shot, points);
   const std::set<std::string> colours(pixels.begin(), pixels.end());
   EXPECT_EQ(colours.count("216 58 42"), 1u) << testing::PrintToString(colours);
}

INSTANTIATE_TEST_SUITE_P(Asked, NoDisplayOffscreen,
                         testing::Values(OffscreenAsk{"Variable", "PLX_OFFSCREEN=1", false},
                                         OffscreenAsk{"SdlDriver", "SDL_VIDEODRIVER=offscreen", false},
                                         OffscreenAsk{"VariableWithDisplay", "PLX_OFFSCREEN=1", true}),
                         [](const testing::TestParamInfo<OffscreenAsk>& info) { return info.param.name; });
