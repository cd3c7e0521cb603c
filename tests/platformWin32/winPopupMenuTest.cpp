// Script menus reach whoever draws them only through the platform's drawing
// table: the menu bar as titles holding their items (accelerators, greyed
// items, marks, separators, sub-menus), a pop-up menu at its client point,
// and the drawing side's reports of a choice and of the menu closing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformPopupMenu.h"
#include "platformWin32/winPopupMenu.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

namespace
{
// What the drawing side was handed.
PlatformMenus::Menu gBar;
int gBarShown = 0;
PlatformMenus::Menu gPopup;
S32 gPopupX = 0, gPopupY = 0;
bool gOpen = false;
int gCancels = 0;

std::string eval(const std::string& script) { return Con::evaluate(script.c_str(), false); }

class MenuDrawingTable : public testing::Test
{
 protected:
   PlatformMenus::Drawing saved;
   std::string oldHeadless;
   bool hadHeadless = false;

   void SetUp() override
   {
      // A user must be there to be shown a pop-up: not the headless setting.
      if (!std::getenv("DISPLAY"))
         GTEST_SKIP() << "no display: menus take their answers from the queue";
      if (const char* headless = std::getenv("PLX_HEADLESS"))
      {
         hadHeadless = true;
         oldHeadless = headless;
      }
      setenv("PLX_HEADLESS", "0", 1);
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      Sim::startUp();
      // A window handle the stand-in knows no window for: menus are kept, messages go nowhere.
      winState.appWindow = reinterpret_cast<winapi::HWND>(uintptr_t(0x1000));

      saved = PlatformMenus::drawing();
      PlatformMenus::Drawing& drawing = PlatformMenus::drawing();
      drawing = PlatformMenus::Drawing();
      drawing.showMenuBar = [](const PlatformMenus::Menu& titles)
      {
         gBar = titles;
         gBarShown++;
      };
      drawing.showPopup = [](const PlatformMenus::Menu& items, S32 x, S32 y)
      {
         gPopup = items;
         gPopupX = x;
         gPopupY = y;
         gOpen = true;
         return true;
      };
      drawing.cancelPopup = []
      {
         gCancels++;
         gOpen = false;
         PlatformMenus::popupClosed();
      };
      drawing.popupOpen = [] { return gOpen; };
      gBar.clear();
      gPopup.clear();
      gBarShown = gCancels = 0;
      gOpen = false;
   }

   void TearDown() override
   {
      if (IsSkipped())
         return;
      // The menus leave the bar as they go; then the bar goes.
      Sim::shutDown();
      winapi::DestroyMenu(winapi::GetMenu(winState.appWindow));
      winapi::SetMenu(winState.appWindow, nullptr);
      winState.appWindow = nullptr;
      winState.modal = false;
      PlatformMenus::drawing() = saved;
      if (hadHeadless)
         setenv("PLX_HEADLESS", oldHeadless.c_str(), 1);
      else
         unsetenv("PLX_HEADLESS");
   }
};

TEST_F(MenuDrawingTable, TheMenuBarIsHandedOverAsTitlesHoldingTheirItems)
{
   eval(R"(
      new PopupMenu(FileMenu);
      FileMenu.insertItem(0, "Open", "Ctrl O");
      FileMenu.enableItem(0, false);
      FileMenu.insertItem(1);
      FileMenu.insertItem(2, "Save");
      FileMenu.checkItem(2, true);
      new PopupMenu(Recent);
      Recent.insertItem(0, "a.txt");
      FileMenu.insertSubMenu(3, "Recent", Recent);
      FileMenu.attachToMenuBar(0, "File");
   )");
   ASSERT_GT(gBarShown, 0);
   ASSERT_EQ(gBar.size(), 1u);
   const PlatformMenus::Item& file = gBar[0];
   EXPECT_EQ(file.text, "File");
   auto* menu = dynamic_cast<PopupMenu*>(Sim::lookupObject("FileMenu"));
   ASSERT_NE(menu, nullptr);
   EXPECT_EQ(file.id, menu->mData->menuNumber) << "the title's id is the menu's number";
   ASSERT_TRUE(file.hasSubMenu);
   ASSERT_EQ(file.subItems.size(), 4u);
   const PlatformMenus::Item& open = file.subItems[0];
   EXPECT_EQ(open.text, "Open");
   EXPECT_EQ(open.accelerator, "Ctrl O");
   EXPECT_FALSE(open.enabled);
   EXPECT_TRUE(file.subItems[1].separator);
   EXPECT_EQ(file.subItems[2].text, "Save");
   EXPECT_EQ(file.subItems[2].accelerator, "");
   EXPECT_EQ(file.subItems[2].mark, PlatformMenus::CheckMark);
   ASSERT_TRUE(file.subItems[3].hasSubMenu);
   ASSERT_EQ(file.subItems[3].subItems.size(), 1u);
   EXPECT_EQ(file.subItems[3].subItems[0].text, "a.txt");

   eval("FileMenu.removeFromMenuBar();");
   EXPECT_TRUE(gBar.empty()) << "an empty bar is handed over too, to be hidden";
}

TEST_F(MenuDrawingTable, APopupOpensAtItsPointAndTheReportedChoiceReachesScript)
{
   eval(R"(
      new PopupMenu(Context) { isPopup = true; };
      Context.insertItem(0, "Cut");
      Context.insertItem(1, "Paste");
      function Context::onSelectItem(%this, %pos, %text) { $chosen = $chosen @ %pos @ ":" @ getField(%text, 0) @ ";"; return true; }
      $chosen = "";
      Context.showPopup(30, 40);
   )");
   ASSERT_EQ(gPopup.size(), 2u);
   EXPECT_EQ(gPopup[1].text, "Paste");
   EXPECT_EQ(gPopupX, 30);
   EXPECT_EQ(gPopupY, 40);
   EXPECT_TRUE(winState.modal) << "modal while the drawn menu is open";

   PlatformMenus::popupItemChosen(gPopup[1].id);
   EXPECT_EQ(eval("return $chosen;"), "1:Paste;");
   gOpen = false;
   PlatformMenus::popupClosed();
   EXPECT_FALSE(winState.modal);
   PlatformMenus::popupItemChosen(gPopup[1].id);
   EXPECT_EQ(eval("return $chosen;"), "1:Paste;") << "a closed menu takes no more choices";

   // A menu deleted while it is shown is closed without a choice.
   eval("Context.showPopup(30, 40);");
   eval("Context.delete();");
   EXPECT_EQ(gCancels, 1);
   EXPECT_FALSE(winState.modal);
}
} // namespace
