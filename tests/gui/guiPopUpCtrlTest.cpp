// The pop-up menu: entries, colour boxes and schemes, selection and its
// callbacks, enumerations, and the open list: where it goes, how a choice, a
// dismissal and Escape close it, reversed lists and wide entries.
#include <gtest/gtest.h>

#include <string>

#include "containers/containerTestSupport.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "guiControlsSupport.h"

using namespace canvastest;

namespace
{
// Drives pop-up menus from script and through canvas input, while callbacks append to $log so that
// the kind and order of notifications can be compared. Entries are added first, then one is chosen
// by id or by opening the list, clicking or typing, and closing it. The list's controls are
// reached through the pop-up and can be used only while it is open. A second fixture draws the
// face and the list in a real window and measures where their text lies.
class PopUps : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval(R"(
         new GuiControlProfile(PopProfile : GuiDefaultProfile) { canKeyFocus = true; };
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new GuiPopUpMenuCtrl(Pop) { profile = PopProfile; position = "20 20"; extent = "100 20"; };
            new GuiPopUpMenuCtrlEx(PopEx) { position = "300 20"; extent = "100 20"; };
         };
         Canvas.setContent(Screen);
         function Pop::onSelect(%this, %id, %text) { $log = $log @ "sel " @ %id @ ":" @ %text @ ";"; }
         function Pop::onCancel(%this) { $log = $log @ "cancel;"; }
         Pop.Command = "$log = $log @ \"cmd;\";";
         $log = "";
      )");
      // Later helpers use the pointer unchecked, so a missing control stops the test here.
      ASSERT_NE(pop(), nullptr);
   }
   // Gives null for a missing control or one of another class. It serves PopEx too, since the Ex
   // class passes the same cast.
   GuiPopUpMenuCtrl* pop(const char* name = "Pop") { return dynamic_cast<GuiPopUpMenuCtrl*>(control(name)); }
   // Reads and empties $log, so that a check sees just the callbacks since the previous one.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   /// Adds entries with ids 1, 2, ... to Pop.
   void fill(S32 count, const char* prefix = "entry ")
   {
      // Id i lands at index i - 1. Id 0 stays unused because getSelected also answers 0 when
      // nothing is chosen.
      for (S32 i = 1; i <= count; i++)
         eval("Pop.add(\"" + std::string(prefix) + std::to_string(i) + "\", " + std::to_string(i) + ");");
   }
   // The height stays at 20, so a list opened below starts at y + 20.
   void placePop(S32 x, S32 y, S32 width = 100)
   {
      eval("Pop.resize(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) + ", 20);");
   }
   // With the list closed there is no scroll control, and an empty rectangle is returned.
   RectI listBounds() { return pop()->mSc ? pop()->mSc->getBounds() : RectI(); }
   // Needs an open list, as do the clicks that rely on it.
   S32 rowHeight() { return pop()->mTl->getCellSize().y; }
   /// Clicks the middle of a row of the open list.
   void clickListRow(S32 row)
   {
      // With rows 20 high, row 3 is clicked at y = 3 * 20 + 10 = 70 inside the list.
      const Point2I at = pop()->mTl->localToGlobalCoord(Point2I(10, row * rowHeight() + rowHeight() / 2));
      click(at.x, at.y);
   }
   // Joins the texts in stored order, which makes the effect of the sorts visible.
   std::string entryTexts()
   {
      std::string texts;
      for (const GuiPopUpMenuCtrl::Entry& entry : pop()->mEntries)
         texts += std::string(entry.buf) + "|";
      return texts;
   }
};

TEST_F(PopUps, EntriesKeepTheirTextIdAndColourBox)
{
   // The text ends at the first bar and three numbers after it make the colour box. "Half|1|2" has
   // two, so it loses the tail but gets no box.
   eval("Pop.add(\"Red|255|0|0\", 3); Pop.add(\"a~b\", 4); Pop.add(\"Half|1|2\", 5);");
   EXPECT_EQ(eval("return Pop.getTextById(3);"), "Red");
   ColorI box;
   ASSERT_TRUE(pop()->getColoredBox(box, 3));
   EXPECT_EQ(box, ColorI(255, 0, 0, 255));
   EXPECT_EQ(eval("return Pop.getTextById(4);"), "a~b") << "a tilde stays";
   EXPECT_EQ(eval("return Pop.getTextById(5);"), "Half") << "too few separators: no box";
   EXPECT_FALSE(pop()->getColoredBox(box, 5));
   // Adding entries selects nothing.
   EXPECT_EQ(eval("return Pop.getSelected();"), "0");
   EXPECT_EQ(eval("return Pop.findText(\"missing\");"), "-1");
   EXPECT_EQ(eval("return Pop.findText(\"red\");"), "-1") << "findText minds the case";
   EXPECT_EQ(eval("return Pop.findText(\"Red\");"), "3");
   EXPECT_EQ(eval("return Pop.size();"), "3");

   // An entry text is cut at 255 characters.
   eval("$t = \"\"; for ($i = 0; $i < 300; $i++) $t = $t @ \"x\"; Pop.add($t, 6);");
   EXPECT_EQ(eval("return strlen(Pop.getTextById(6));"), "255");

   // The ids run against the texts: by text the order is A, b, c, and by id 2, 5, 9 it is A, c, b.
   eval("Pop.clear(); Pop.add(\"b\", 9); Pop.add(\"A\", 2); Pop.add(\"c\", 5); Pop.sort();");
   EXPECT_EQ(entryTexts(), "A|b|c|");
   eval("Pop.sortID();");
   EXPECT_EQ(entryTexts(), "A|c|b|");
}

TEST_F(PopUps, SchemesColourTheirEntriesOnlyWithinSixteenBits)
{
   // The colours are for the normal, the hovered and the selected state, in that order. "70 80"
   // lacks a blue part, which reads as 0.
   eval("Pop.addScheme(1, \"10 20 30\", \"40 50 60\", \"70 80\");");
   // 65537 is 65536 + 1, so cut to 16 bits it is scheme 1, while 0 means no scheme.
   eval("Pop.add(\"one\", 1, 1); Pop.add(\"big\", 2, 65537); Pop.add(\"none\", 3, 0);");
   ColorI color;
   struct Case
   {
      S32 id;
      bool selected, over;
      ColorI expected;
   } cases[] = {
       {1, false, false, ColorI(10, 20, 30, 255)},
       {1, false, true, ColorI(40, 50, 60, 255)},
       {1, true, true, ColorI(70, 80, 0, 255)},
       // 65537 is scheme 1 in 16 bits.
       {2, false, false, ColorI(10, 20, 30, 255)},
   };
   // The case that is both selected and hovered shows that the selected colour wins.
   for (const Case& c : cases)
   {
      ASSERT_TRUE(pop()->getFontColor(color, c.id, c.selected, c.over));
      EXPECT_EQ(color, c.expected) << c.id;
   }
   ASSERT_TRUE(pop()->getFontColor(color, 3, false, false));
   EXPECT_EQ(color, pop()->mProfile->fontColorNA()) << "without a scheme the profile's colours";
   // An id without an entry gives false, so the caller must not rely on the colour then.
   EXPECT_FALSE(pop()->getFontColor(color, 99, false, false));
}

TEST_F(PopUps, SelectingByIdAndItsCallbacks)
{
   fill(8);
   // The second argument false changes the selection and the face without a callback.
   eval("Pop.setSelected(7, false);");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return Pop.getSelected() SPC Pop.getText();"), "7 entry 7");
   eval("Pop.setSelected(2);");
   EXPECT_EQ(log(), "sel 2:entry 2;") << "a found entry does not evaluate Command";
   // An unknown id clears the choice and empties the face, and unlike a found one it also
   // evaluates Command.
   eval("Pop.setSelected(99);");
   EXPECT_EQ(log(), "cancel;cmd;");
   EXPECT_EQ(eval("return Pop.getText();"), "");
   eval("Pop.setSelected(-1);");
   EXPECT_EQ(log(), "cancel;") << "-1 raises onCancel without Command";
   eval("Pop.setFirstSelected();");
   EXPECT_EQ(log(), "sel 1:entry 1;");

   // With replaceText off, a selection leaves the face text as it is: "face" stays although entry
   // 3 is chosen.
   eval("Pop.replaceText(0); Pop.setText(\"face\"); Pop.setSelected(3, false);");
   EXPECT_EQ(eval("return Pop.getText();"), "face");
   eval("Pop.replaceText(1); Pop.replaceText(\"true\"); Pop.setSelected(4, false);");
   EXPECT_EQ(eval("return Pop.getText();"), "face") << "the word true reads as 0";
   // replaceText is switched on again so that clearing the choice also clears the face. The
   // expected "0 " is the id, the space from SPC and an empty text.
   eval("Pop.replaceText(1); Pop.setNoneSelected();");
   EXPECT_EQ(eval("return Pop.getSelected() SPC Pop.getText();"), "0 ");
   EXPECT_EQ(log(), "");

   // An empty list has no first entry, which is treated like an unknown id.
   eval("Pop.clear(); Pop.setFirstSelected();");
   EXPECT_EQ(log(), "cancel;cmd;");
}

TEST_F(PopUps, EnumerationsFillTheListAndOtherFieldsAreRefused)
{
   // Class and field are found in lower case too. The values get ids from 0, so id 1 is the second
   // one, "width".
   eval("Pop.setEnumContent(\"guicontrol\", \"horizsizing\");");
   EXPECT_EQ(eval("return Pop.size();"), "5");
   EXPECT_EQ(eval("return Pop.getTextById(1);"), "width");
   struct Case
   {
      const char* className;
      const char* field;
      const char* warning;
   } cases[] = {
       {"NoSuchClass", "x", "failed to locate class rep for 'NoSuchClass'"},
       {"GuiControl", "nothing", "failed to locate field 'nothing' for class 'GuiControl'"},
       {"GuiPopUpMenuCtrl", "maxPopupHeight",
        "field 'maxPopupHeight' is not an enumeration for class 'GuiPopUpMenuCtrl'"},
   };
   for (const Case& c : cases)
   {
      lines().clear();
      eval(std::string("Pop.setEnumContent(\"") + c.className + "\", \"" + c.field + "\");");
      EXPECT_TRUE(sawLine(c.warning)) << c.warning;
   }
   // A refused call leaves the five entries from the first call in place.
   EXPECT_EQ(eval("return Pop.size();"), "5");
}

TEST_F(PopUps, TheListOpensBelowAndAChoiceClosesIt)
{
   fill(5);
   // Selected silently, so the log holds nothing but the later click.
   eval("Pop.setSelected(2, false);");
   eval("Pop.forceOnAction();");
   ASSERT_TRUE(pop()->isOpen());
   const RectI bounds = listBounds();
   EXPECT_EQ(bounds.point, Point2I(20, 40)) << "right under the face";
   EXPECT_EQ(pop()->mTl->getSelectedCell().y, 1) << "the selected entry's row";
   EXPECT_EQ(pop()->mTl->rowCount(), 5);
   // A second opening is refused: one list only.
   GuiControl* background = pop()->mBackground;
   // Comparing the background pointer shows that the open list was kept and not rebuilt.
   eval("Pop.forceOnAction();");
   EXPECT_EQ(pop()->mBackground, background);

   // Row 3 is entry 4. A choice made in the list evaluates Command after onSelect, which
   // setSelected with a found id does not.
   clickListRow(3);
   EXPECT_FALSE(pop()->isOpen());
   EXPECT_EQ(log(), "sel 4:entry 4;cmd;");
   EXPECT_EQ(eval("return Pop.getText();"), "entry 4");
   EXPECT_EQ(pop()->mSc, nullptr);
   EXPECT_EQ(canvas->size(), 1u) << "only the content is left on the canvas";
}

TEST_F(PopUps, DismissingKeepsTheChoiceBelowAndEscapeCancels)
{
   fill(5);
   // Variable receives the id of the choice once the list closes, 3 below.
   eval("Pop.Variable = \"$chosen\"; Pop.setSelected(3, false);");
   eval("Pop.forceOnAction();");
   click(600, 400);
   EXPECT_FALSE(pop()->isOpen());
   EXPECT_EQ(log(), "sel 3:entry 3;cmd;") << "the entry chosen when the list opened is announced again";
   EXPECT_EQ(eval("return $chosen;"), "3");

   eval("Pop.forceOnAction();");
   // The highlight moves to another row first, so that Escape is shown to drop both the move and
   // the earlier choice: the id becomes 0, not 3 or 4.
   keys("down");
   keys("esc");
   EXPECT_FALSE(pop()->isOpen());
   EXPECT_EQ(log(), "cancel;cmd;");
   EXPECT_EQ(eval("return Pop.getSelected();"), "0");

   eval("Pop.forceOnAction();");
   // Escape left no choice, so the list opens without a highlighted row: the first down reaches
   // row 0 and the second row 1, entry 2.
   keys("down down ret");
   EXPECT_EQ(log(), "sel 2:entry 2;cmd;");
}

TEST_F(PopUps, NearTheBottomTheListOpensUpward)
{
   fill(5);
   // The face covers y 440 to 460 and leaves 20 pixels below, too few for five rows, so the list
   // goes above it.
   placePop(20, 440);
   eval("Pop.setSelected(2, false); Pop.forceOnAction();");
   const RectI bounds = listBounds();
   EXPECT_EQ(bounds.point.y + bounds.extent.y, 440) << "its bottom meets the face's top";
   EXPECT_EQ(pop()->mTl->getSelectedCell().y, -1) << "not reversed: no row chosen";
   click(600, 100);
   EXPECT_EQ(log(), "cancel;cmd;") << "dismissing an upward list without reverse clears the choice";

   eval("Pop.reverseTextList = true; Pop.setSelected(2, false); Pop.forceOnAction();");
   EXPECT_EQ(pop()->mTl->mList[0].text, "entry 5");
   EXPECT_EQ(pop()->mTl->getSelectedCell().y, 3) << "entry 2 sits on row 5 - 1 - 1";
   // Row r of a reversed list of n entries shows index n - 1 - r: row 0 is index 5 - 1 - 0 = 4,
   // which has id 5.
   clickListRow(0);
   EXPECT_EQ(log(), "sel 5:entry 5;cmd;") << "row 0 of a reversed list is the last entry";
}

TEST_F(PopUps, ATallListIsCutToTheSpaceBelowAndScrollsToTheChoice)
{
   fill(60);
   placePop(20, 100);
   // Sixty rows do not fit in the 360 pixels under the face, so entry 50 is visible only if
   // opening the list also scrolls it.
   eval("Pop.setSelected(50, false); Pop.forceOnAction();");
   const RectI bounds = listBounds();
   EXPECT_EQ(bounds.point.y, 120);
   // From the canvas height come off the face's height and position, 480 - 20 - 100 = 360, and
   // then the border at the top and bottom.
   EXPECT_EQ(bounds.extent.y, 480 - 20 - 100 - 2 * pop()->mSc->mProfile->borderThickness);
   EXPECT_GT(pop()->mSc->getScrollPosition().y, 0) << "scrolled to show entry 50";
   // Closing by force announces the entry that was chosen when the list opened, as a click outside
   // does.
   eval("Pop.forceClose();");
   EXPECT_EQ(log(), "sel 50:entry 50;cmd;");
}

TEST_F(PopUps, AWideEntryWidensTheListAndKeepsItOnTheCanvas)
{
   eval("Pop.add(\"a very very long entry text that is wider than the control\", 1);");
   // The face ends at 560 + 60 = 620. A wider list grows to the left from there, so one 300 wide
   // would start at x = 320.
   placePop(560, 20, 60);
   eval("Pop.forceOnAction();");
   const RectI bounds = listBounds();
   EXPECT_GT(bounds.extent.x, 60);
   EXPECT_EQ(bounds.point.x + bounds.extent.x, 620) << "right edges line up";
   eval("Pop.forceClose();");
}

TEST_F(PopUps, ExCategoriesCannotBeChosen)
{
   GuiPopUpMenuCtrl* ex = pop("PopEx");
   ASSERT_NE(ex, nullptr);
   // The category takes a row of its own, so apple is row 1 and pear row 2.
   eval("PopEx.addCategory(\"Fruit\"); PopEx.add(\"apple\", 1); PopEx.add(\"pear\", 2);");
   eval("function PopEx::onSelect(%this, %id, %text) { $log = $log @ \"ex \" @ %id @ \";\"; }");
   eval("function PopEx::onHotTrackItem(%this, %id) { $log = $log @ \"hot \" @ %id @ \";\"; }");
   // addCategory must be offered by the Ex class and not by the plain pop-up.
   EXPECT_TRUE(eval("return isMethod(\"GuiPopUpMenuCtrlEx\", \"addCategory\");") == "1");
   EXPECT_FALSE(eval("return isMethod(\"GuiPopUpMenuCtrl\", \"addCategory\");") == "1");
   eval("PopEx.forceOnAction();");
   ASSERT_TRUE(ex->isOpen());
   const S32 row = ex->mTl->getCellSize().y;
   const Point2I category = ex->mTl->localToGlobalCoord(Point2I(10, row / 2));
   click(category.x, category.y);
   EXPECT_TRUE(ex->isOpen()) << "a category row keeps the list open";
   // Discards what the pointer logged on the category row, so that the next check holds the move
   // to pear alone.
   log();
   const Point2I pear = ex->mTl->localToGlobalCoord(Point2I(10, 2 * row + row / 2));
   moveTo(pear.x, pear.y);
   EXPECT_EQ(log(), "hot 2;");
   click(pear.x, pear.y);
   EXPECT_FALSE(ex->isOpen());
   // The click reports the hovered row once more before the choice. PopEx has no Command, so
   // nothing follows onSelect.
   EXPECT_EQ(log(), "hot 2;ex 2;");
}
} // namespace

namespace
{
/// The face and the open list drawn on a real window: white text on black,
/// so that the bright pixels are the text alone.
class PopUpLook : public containertest::RenderFixture
{
 protected:
   void SetUp() override
   {
      RenderFixture::SetUp();
      // The script needs the window, so a skip raised by the base SetUp ends this one as well.
      if (IsSkipped())
         return;
      // The fills and borders are black and both the normal and the selected text are white, so
      // neither a frame nor the highlight adds bright pixels. The tab inside the entry splits it
      // into a left and a right part.
      eval(R"(
         new GuiControlProfile(DarkProfile) { fontType = "DejaVu Sans"; fontSize = 14; opaque = true;
            fillColor = "0 0 0"; fillColorNA = "0 0 0"; fillColorHL = "0 0 0"; borderColorNA = "0 0 0";
            borderColor = "0 0 0"; fontColor = "0 0 0"; fontColorNA = "255 255 255"; fontColorSEL = "255 255 255";
            textOffset = "0 0"; };
         new GuiControl(Screen) { profile = DarkProfile; position = "0 0"; extent = "800 600";
            new GuiPopUpMenuCtrl(Pop) { profile = DarkProfile; position = "100 100"; extent = "200 24"; };
         };
         Canvas.setContent(Screen);
         Pop.add("Left\tRight", 1);
         Pop.setSelected(1, false);
      )");
   }
};

TEST_F(PopUpLook, ATabbedTextShowsItsSecondPartAtTheRightOfTheFaceAndTheList)
{
   GuiPopUpMenuCtrl* pop = dynamic_cast<GuiPopUpMenuCtrl*>(control("Pop"));
   ASSERT_NE(pop, nullptr);
   // The bounds span both parts of the text: the left edge belongs to "Left" and the right edge to
   // "Right".
   const RectI face = brightPixelBounds();
   // An empty rectangle would mean that no text was drawn, and the position checks after it would
   // say nothing.
   ASSERT_GT(face.extent.x, 0);
   EXPECT_LE(face.point.x, 102) << "the first part starts at the left";
   // The second part ends 12 pixels inside the right edge (the drop arrow's room).
   EXPECT_NEAR(face.point.x + face.extent.x, 100 + 200 - 12, 2);

   // In the open list the second part ends at the cell's right edge.
   eval("Pop.forceOnAction();");
   ASSERT_TRUE(pop->isOpen());
   const RectI list = brightPixelBounds();
   // The cell's corner is converted to canvas coordinates so that it can be compared with the
   // measured pixels.
   const RectI cell(pop->mTl->localToGlobalCoord(Point2I(0, 0)), pop->mTl->getCellSize());
   EXPECT_LE(list.point.x, cell.point.x + 2);
   // Unlike the face, the list keeps no room for an arrow, so the text runs to the edge of the
   // cell, within 2 pixels.
   EXPECT_NEAR(list.point.x + list.extent.x, cell.point.x + cell.extent.x, 2);
   eval("Pop.forceClose();");
}
} // namespace
