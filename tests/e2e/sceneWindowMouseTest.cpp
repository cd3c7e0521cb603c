// PLXGame with a scene window on its own X server: xdotool moves, presses and
// drags the pointer over two scene objects seen through a zoomed, shifted
// camera, and each object reports the callbacks it gets with the world point.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
const char* const WindowTitle = "PLX scene mouse test";

// Each test copies its project into a scratch folder and starts the game there. SetUp goes on once
// the game has printed "ready" with its canvas size, and that size later turns world points into
// screen points. The display is declared before the game, so it is destroyed after it.
class SceneWindowMouse : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = plxtest::makeScratchDir("e2e-sceneMouse");
      ASSERT_EQ(plxtest::runProgram({"/bin/cp", "-r", plxtest::dataPath("e2e/sceneMouse") + "/.", folder}).exitCode, 0);
      ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
      // The result is the index of the text that was seen: 0 means the game is ready, 1 means it
      // has no canvas and the test is skipped.
      const int started = game.waitForAnyOutput({"ready ", "no canvas in this program"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas to open a window with";
      ASSERT_EQ(started, 0) << game.output();
      ASSERT_TRUE(game.waitForOutput("\n"));
      const std::vector<std::string> ready = e2e::linesStartingWith(game.output(), "ready ");
      ASSERT_FALSE(ready.empty());
      // The six characters of "ready " are cut off, which leaves the width and height to read.
      std::istringstream(ready[0].substr(6)) >> extentX >> extentY;
      ASSERT_GT(extentX, 0);
      window = e2e::findWindow(WindowTitle);
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
   }

   void TearDown() override
   {
      // TearDown also runs after a skip or a failed SetUp, when window may still be 0 and there is
      // nothing to close.
      if (window)
         e2e::requestClose(window);
      game.waitForExit(10);
   }

   // The camera shows world x 100..420 and y 0..240 over the whole window.
   std::string screenX(int worldX) const { return std::to_string(geometry.x + (worldX - 100) * extentX / 320); }
   // With a canvas 480 high, world y 60 lies 60 * 480 / 240 = 120 pixels below the window's top.
   std::string screenY(int worldY) const { return std::to_string(geometry.y + worldY * extentY / 240); }

   void moveTo(int worldX, int worldY)
   {
      ASSERT_TRUE(e2e::xdotool({"mousemove", "--sync", screenX(worldX), screenY(worldY), "sleep", "0.1"}));
   }

   // The added newline makes the match cover the line to its end, so "200 200" is not satisfied by
   // "200 2001".
   bool waitForLine(const std::string& line) { return game.waitForOutput(line + "\n"); }

   e2e::PrivateDisplay display;
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
   int extentX = 0, extentY = 0;
};

TEST_F(SceneWindowMouse, ObjectsUnderThePointerHearEnterMoveLeaveDownDraggedAndUp)
{
   // Box A covers world 130..170 x 40..80, box B 280..320 x 130..170.
   moveTo(120, 200);
   // The pointer starts outside both boxes, so this move must produce an enter.
   moveTo(150, 60);
   moveTo(156, 66);
   moveTo(300, 150);
   moveTo(200, 200);
   ASSERT_TRUE(waitForLine("obj BoxB leave 200 200")) << game.output();

   moveTo(150, 60);
   // The button is held while the pointer moves inside box A, so that step must be reported as
   // dragged, not as move.
   ASSERT_TRUE(e2e::xdotool({"mousedown", "1", "sleep", "0.1", "mousemove", "--sync", screenX(160), screenY(70),
                             "sleep", "0.1", "mouseup", "1"}));
   ASSERT_TRUE(waitForLine("obj BoxA up 160 70")) << game.output();

   // An enter is followed by a move at the same point. A leave carries the point the pointer went
   // to, so box A leaves at 300 150, which is inside box B.
   const std::vector<std::string> expected = {
       "obj BoxA enter 150 60",  "obj BoxA move 150 60",  "obj BoxA move 156 66",    "obj BoxA leave 300 150",
       "obj BoxB enter 300 150", "obj BoxB move 300 150", "obj BoxB leave 200 200",  "obj BoxA enter 150 60",
       "obj BoxA move 150 60",   "obj BoxA down 150 60",  "obj BoxA dragged 160 70", "obj BoxA up 160 70",
   };
   EXPECT_EQ(e2e::linesStartingWith(game.output(), "obj "), expected) << game.output();
}
} // namespace
