// A text list, a pop-up menu and a tree view on a real window, driven by
// xdotool: rows picked by mouse and arrow keys, a numeric sort by column, a
// pop-up entry picked from the open list, and a tree item expanded, selected
// and dragged into another group, whose members the script then reports.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2eSupport.h"

namespace
{
class ListsByPlayer : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = e2e::copyCase("lists");
      ASSERT_FALSE(folder.empty());
      ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
      const int started = game.waitForAnyOutput({"ready", "no canvas in this program", "no window"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas";
      ASSERT_EQ(started, 0) << game.output();
      window = e2e::findWindow("PLX lists test");
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::xdotool({"windowfocus", "--sync", std::to_string(window)}));
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
   }

   void TearDown() override
   {
      if (window)
         e2e::requestClose(window);
      game.waitForExit();
   }

   void pointAt(int x, int y)
   {
      ASSERT_TRUE(
          e2e::xdotool({"mousemove", "--sync", std::to_string(geometry.x + x), std::to_string(geometry.y + y)}));
   }
   void clickAt(int x, int y)
   {
      pointAt(x, y);
      ASSERT_TRUE(e2e::xdotool({"click", "1"}));
   }
   /// Waits for the line and gives what follows it on the same line.
   std::string waitForLine(const std::string& start, size_t count = 1)
   {
      game.waitForOutputWhere([&](const std::string& out)
                              { return e2e::linesStartingWith(out, start).size() >= count; });
      const std::vector<std::string> found = e2e::linesStartingWith(game.output(), start);
      EXPECT_GE(found.size(), count) << start << "\n" << game.output();
      return found.size() >= count ? found[count - 1].substr(start.size()) : "";
   }
   /// Presses Report and gives its state lines.
   std::vector<std::string> reportState()
   {
      const size_t done = e2e::linesStartingWith(game.output(), "got state done").size();
      clickAt(550, 445);
      waitForLine("got state done", done + 1);
      std::vector<std::string> state = e2e::linesStartingWith(game.output(), "got state ");
      return std::vector<std::string>(state.end() - 5, state.end());
   }
   static std::pair<int, int> point(const std::string& text)
   {
      std::istringstream in(text);
      int x = 0, y = 0;
      in >> x >> y;
      return {x, y};
   }

   e2e::PrivateDisplay display{"800x600x24"};
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(ListsByPlayer, PickRowsSortOpenAMenuAndDragATreeItem)
{
   const int row = std::stoi(waitForLine("got rowheight "));
   ASSERT_GT(row, 8);
   const auto [listX, listY] = point(waitForLine("got origin scores "));
   const auto [treeX, treeY] = point(waitForLine("got origin tree "));

   // Text list: a click on row 2 (id 3), then two Down keys move the row
   // without announcing it; Report shows where the selection went.
   clickAt(listX + 20, listY + 2 * row + row / 2);
   EXPECT_EQ(waitForLine("got select "), "3");
   ASSERT_TRUE(e2e::xdotool({"key", "--delay", "40", "Down", "Down"}));
   std::vector<std::string> state = reportState();
   EXPECT_EQ(state[1], "got state selected 5");

   // Sort by the score column: ids in the order of their scores.
   clickAt(70, 192);
   waitForLine("got sorted");
   state = reportState();
   EXPECT_EQ(state[0], "got state rows 2 10 4 1 5 3 7 6 9 8 ");

   // Pop-up menu: open it, pick the fourth entry.
   clickAt(300, 31);
   usleep(200000);
   clickAt(300, 42 + 3 * row + row / 2);
   EXPECT_EQ(waitForLine("got pick "), "4 choice 4");
   // Open again and dismiss it outside: the choice is announced again.
   clickAt(300, 31);
   usleep(200000);
   clickAt(600, 300);
   EXPECT_EQ(waitForLine("got pick ", 2), "4 choice 4");

   // Tree: rows World, GroupA, GroupB at 20 pixels each. Expand GroupA by
   // its glyph, select A1 by its text, drag it onto GroupB.
   clickAt(treeX + 16 + 8, treeY + 20 + 10);
   usleep(200000);
   clickAt(treeX + 32 + 20, treeY + 40 + 10);
   EXPECT_EQ(waitForLine("got tree select "), "A1");
   pointAt(treeX + 32 + 20, treeY + 40 + 10);
   ASSERT_TRUE(e2e::xdotool({"mousedown", "1"}));
   pointAt(treeX + 32 + 20, treeY + 50 + 10);
   pointAt(treeX + 16 + 25, treeY + 80 + 10);
   ASSERT_TRUE(e2e::xdotool({"mouseup", "1"}));
   state = reportState();
   EXPECT_EQ(state[2], "got state groupA A2 ");
   // GroupB was never opened, so no item showed B1 to place A1 before: A1
   // joins at the end of the group.
   EXPECT_EQ(state[3], "got state groupB B1 A1 ");
}
} // namespace
