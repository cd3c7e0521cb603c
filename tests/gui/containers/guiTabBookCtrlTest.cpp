// The tab book: tab layout tables for the four edges with wrapped, balanced
// rows, page selection and its callback, re-parenting of other children,
// layout changes at pre-render, and the tab strip drawn on a real window.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiTabBookCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// makeBook() builds most books, with pages named Page0, Page1 and so on and titled P0, P1 and so
// on. Names and titles differ on purpose of the checks: they show which of the two a selection
// reports.
class TabBook : public CanvasFixture
{
 protected:
   // The base is set up before any script runs. The callback is defined for the class, so it
   // records the selections of every book a test creates: the last title in $selected and the
   // number of calls in $selections.
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // Every tab 100 long: the titles are shorter than the minimum.
      eval("function GuiTabBookCtrl::onTabSelected(%this, %title) { $selected = %title; $selections++; }");
   }
   GuiTabBookCtrl* book() { return dynamic_cast<GuiTabBookCtrl*>(control("Book")); }

   GuiTabBookCtrl* makeBook(const char* position, Point2I extent, int pages)
   {
      std::string gui = "new GuiControl(Screen) { new GuiTabBookCtrl(Book) { MinTabWidth = 100; TabPosition = \"" +
                        std::string(position) + "\"; Extent = \"" + std::to_string(extent.x) + " " +
                        std::to_string(extent.y) + "\";";
      // The pages are created inside the book's block, so they become its children in index order.
      for (int i = 0; i < pages; i++)
         gui += "new GuiTabPageCtrl(Page" + std::to_string(i) + ") { text = \"P" + std::to_string(i) + "\"; };";
      gui += "}; }; Canvas.setContent(Screen);";
      eval(gui);
      return book();
   }
};

struct TabLayoutCase
{
   const char* position;
   Point2I extent;
   // One rectangle per page in page order, in the book's own coordinates like the two below.
   RectI tabs[5];
   RectI tabStrip;
   // The area left beside the strip, which is shared by all pages.
   RectI pageRect;
};

TEST_F(TabBook, LayoutTableForTheFourEdges)
{
   // Of the 320 pixels three tabs of 100 leave 20, and 20 / 3 = 6 makes them 106, with 2 pixels
   // unused. Two rows of 24 give a strip of 48 and leave 200 - 48 = 152 for the page. In each case
   // the first row lies at the book's outer edge and the second next to the page: at the bottom y
   // is 176, then 152.
   const TabLayoutCase cases[] = {
       // Three tabs fill the first row and share its 20 spare pixels (6 each);
       // the last row keeps its natural lengths.
       {"Top",
        Point2I(320, 200),
        {RectI(0, 0, 106, 24), RectI(106, 0, 106, 24), RectI(212, 0, 106, 24), RectI(0, 24, 100, 24),
         RectI(100, 24, 100, 24)},
        RectI(0, 0, 320, 48),
        RectI(0, 48, 320, 152)},
       {"Bottom",
        Point2I(320, 200),
        {RectI(0, 176, 106, 24), RectI(106, 176, 106, 24), RectI(212, 176, 106, 24), RectI(0, 152, 100, 24),
         RectI(100, 152, 100, 24)},
        RectI(0, 152, 320, 48),
        RectI(0, 0, 320, 152)},
       {"Left",
        Point2I(200, 320),
        {RectI(0, 0, 24, 106), RectI(0, 106, 24, 106), RectI(0, 212, 24, 106), RectI(24, 0, 24, 100),
         RectI(24, 100, 24, 100)},
        RectI(0, 0, 48, 320),
        RectI(48, 0, 152, 320)},
       {"Right",
        Point2I(200, 320),
        {RectI(176, 0, 24, 106), RectI(176, 106, 24, 106), RectI(176, 212, 24, 106), RectI(152, 0, 24, 100),
         RectI(152, 100, 24, 100)},
        RectI(152, 0, 48, 320),
        RectI(0, 0, 152, 320)},
   };
   for (const TabLayoutCase& c : cases)
   {
      GuiTabBookCtrl* b = makeBook(c.position, c.extent, 5);
      // An assertion, because the loops below index five pages.
      ASSERT_EQ(b->getPageCount(), 5) << c.position;
      for (int i = 0; i < 5; i++)
         EXPECT_EQ(b->mPages[size_t(i)].tabRect, c.tabs[i]) << c.position << " tab " << i;
      EXPECT_EQ(b->mTabRect, c.tabStrip) << c.position;
      EXPECT_EQ(b->mPageRect, c.pageRect) << c.position;
      // Every page gets the same rectangle, the hidden ones included, so a newly selected page
      // needs no layout of its own.
      for (int i = 0; i < 5; i++)
         EXPECT_EQ(control(("Page" + std::to_string(i)).c_str())->getBounds(), c.pageRect) << c.position;
      eval("Screen.delete();");
   }
}

TEST_F(TabBook, ATabLongerThanTheBookLeavesNoEmptyRow)
{
   GuiTabBookCtrl* b = makeBook("Top", Point2I(150, 200), 2);
   // The extent is repeated so that the tabs are laid out again with the new minimum, which is now
   // wider than the book.
   eval("Book.MinTabWidth = 200; Book.setExtent(150, 200);");
   // Balancing shares out 150 - 200 = -50, so the only tab of this row shrinks to 150. The second
   // tab is on the last row, which is not balanced, and keeps its 200.
   EXPECT_EQ(b->mPages[0].tabRect, RectI(0, 0, 150, 24))
       << "the first tab stays in the first row, balanced to the book";
   EXPECT_EQ(b->mPages[1].tabRect, RectI(0, 24, 200, 24));
   EXPECT_EQ(b->mPageRect, RectI(0, 48, 150, 152));
}

TEST_F(TabBook, TheNewestPageIsSelectedAndOnlyTheActivePageShows)
{
   GuiTabBookCtrl* b = makeBook("Top", Point2I(400, 300), 3);
   // Each added page becomes the active one, so the last of the three is left selected.
   EXPECT_EQ(b->getActivePage(), control("Page2"));
   EXPECT_EQ(eval("return $selected;"), "Page2") << "a named page reports its name";
   eval("Book.selectPage(0);");
   EXPECT_TRUE(control("Page0")->isVisible());
   EXPECT_FALSE(control("Page1")->isVisible());
   EXPECT_FALSE(control("Page2")->isVisible());

   // Taken as a starting value, since building the book and selecting a page have already raised
   // the count.
   const std::string before = eval("return $selections;");
   eval("Book.selectPage(3); Book.selectPage(-1);");
   EXPECT_EQ(eval("return $selections;"), before) << "indices outside the pages do nothing";
   EXPECT_EQ(b->getActivePage(), control("Page0"));

   // By title: the text is matched and reported, not the name.
   eval("Book.selectPageName(\"p1\");");
   // The title is P1 and the call asked for p1, so upper and lower case do not matter here.
   EXPECT_EQ(b->getActivePage(), control("Page1"));
   EXPECT_EQ(eval("return $selected;"), "P1");

   // A click on a tab selects by the page's name again.
   click(150, 10);
   // The tabs are 100 wide in a single row, so x 150 is the second tab and x 50 the first. The
   // first click hits the page that is already active and leaves it so.
   EXPECT_EQ(b->getActivePage(), control("Page1"));
   click(50, 10);
   EXPECT_EQ(b->getActivePage(), control("Page0"));
   EXPECT_EQ(eval("return $selected;"), "Page0");

   b->selectPrevPage();
   EXPECT_EQ(b->getActivePage(), control("Page2")) << "previous wraps to the last page";
   b->selectNextPage();
   EXPECT_EQ(b->getActivePage(), control("Page0"));
}

// A book holds only pages. Anything else is moved on to the active page, or to the book's parent
// while there is no page to take it.
TEST_F(TabBook, OtherControlsGoIntoTheActivePageOrTheBooksParent)
{
   eval("new GuiControl(Screen) { new GuiTabBookCtrl(Book) {}; }; Canvas.setContent(Screen);");
   // The book has no page yet, so the button goes up to Screen, and both steps are reported in the
   // console.
   eval("Book.addGuiControl(new GuiButtonCtrl(Early));");
   EXPECT_TRUE(sawLine("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page"));
   EXPECT_TRUE(sawLine("unable to find active page to reassign ownership of new child control to, placing on parent"));
   EXPECT_EQ(control("Early")->getParentControl(), control("Screen"));

   eval("Book.addPage();");
   ASSERT_EQ(book()->getPageCount(), 1);
   GuiControl* page = book()->getActivePage();
   // The generated name holds the book's id and the page's number, counted from 0.
   EXPECT_EQ(std::string(page->getName()), "TabBookPage" + std::to_string(book()->getId()) + "_0");
   eval("Book.addGuiControl(new GuiButtonCtrl(Late));");
   EXPECT_EQ(control("Late")->getParentControl(), page);
   // The page is the book's only child; the button is held by the page.
   EXPECT_EQ(book()->size(), 1u);
}

TEST_F(TabBook, PagesLeavingTheBookLeaveTheirTabs)
{
   GuiTabBookCtrl* b = makeBook("Top", Point2I(400, 300), 3);
   eval("Page2.delete();");
   EXPECT_EQ(b->getPageCount(), 2);
   // The deleted page was the active one, so another has to take its place.
   EXPECT_EQ(b->getActivePage(), control("Page0")) << "the first tab's page becomes active";
   eval("Screen.addGuiControl(Page0);"); // moved elsewhere, not deleted
   EXPECT_EQ(b->getPageCount(), 1);
   EXPECT_EQ(b->getActivePage(), control("Page1"));
   // The page now belongs to Screen. Deleting it there must not touch the tabs of the book it
   // left.
   eval("Page0.delete();");
   EXPECT_EQ(b->getPageCount(), 1);
}

TEST_F(TabBook, APositionChangeTakesEffectAtThePreRenderPass)
{
   GuiTabBookCtrl* b = makeBook("Top", Point2I(400, 300), 2);
   eval("Book.TabPosition = \"Left\";");
   // Still the layout for the top edge: a strip of 24 above a page of 300 - 24 = 276.
   EXPECT_EQ(b->mPageRect, RectI(0, 24, 400, 276)) << "nothing moves before the pass";
   b->onPreRender();
   // With the tabs on the left the 24 pixels are taken from the width: 400 - 24 = 376.
   EXPECT_EQ(b->mPageRect, RectI(24, 0, 376, 300));
   EXPECT_EQ(control("Page0")->getBounds(), RectI(24, 0, 376, 300));
   eval("Book.TabHeight = 30;");
   b->onPreRender();
   // On a side edge the tab height is the width of the strip, so 30 leaves 370.
   EXPECT_EQ(b->mPageRect, RectI(30, 0, 370, 300));
}

TEST_F(TabBook, PageTextChangesLayTheTabsOutAgain)
{
   GuiTabBookCtrl* b = makeBook("Top", Point2I(600, 300), 2);
   // The small minimum lets the text decide the length of a tab. With the usual 100 of makeBook()
   // a short title would be padded and hide the difference.
   eval("Book.MinTabWidth = 10; Book.setExtent(600, 300);");
   const S32 shortTab = b->mPages[0].tabRect.extent.x;
   eval("Page0.setText(\"A much longer title for this page\");");
   // No resize or pre-render call comes between, so setText() itself must have laid the tabs out.
   EXPECT_GT(b->mPages[0].tabRect.extent.x, shortTab + 100);
   // The second tab starts where the longer first one ends.
   EXPECT_EQ(b->mPages[1].tabRect.point.x, b->mPages[0].tabRect.extent.x);
}

TEST_F(TabBook, KeyboardTabbingStaysInsideThePage)
{
   eval(R"(
      new GuiControl(Screen) { new GuiTabBookCtrl(Book) { Extent = "400 300";
         new GuiTabPageCtrl(Page) {
            new GuiButtonCtrl(First) { Profile = TestButtonProfile; Position = "0 0"; };
            new GuiButtonCtrl(Second) { Profile = TestButtonProfile; Position = "0 40"; };
         };
      }; new GuiButtonCtrl(Outside) { Profile = TestButtonProfile; Position = "500 0"; }; };
      Canvas.setContent(Screen);
   )");
   GuiControl* page = control("Page");
   // Without the limit to the page the search could leave it and reach Outside, which also uses
   // the button profile.
   EXPECT_EQ(page->findNextTabable(control("First")), control("Second"));
   EXPECT_EQ(page->findNextTabable(control("Second")), control("First")) << "wraps within the page";
   EXPECT_EQ(page->findPrevTabable(control("First")), control("Second"));
   // A control that is not inside the page has no neighbour there, so the result is null and not
   // the page's first button.
   EXPECT_EQ(page->findNextTabable(control("Outside")), nullptr);
}

//------------------------------------------------------------------------------

class TabBookRender : public RenderFixture
{
};

TEST_F(TabBookRender, TabsShowActiveHoveredAndOtherLooks)
{
   // The titles are empty, so the sampled points show plain tab colours and no glyphs. The four
   // fill colours differ, so each look can be told apart. The last page added would be active,
   // hence the explicit selectPage(0).
   eval(R"(
      new GuiControlProfile(BookProfile) { fontType = "DejaVu Sans"; fontSize = 14; fillColor = "20 20 20";
         fillColorSEL = "0 0 200"; fillColorHL = "0 200 0"; fillColorNA = "120 120 120"; fontColor = "255 255 255"; };
      new GuiControlProfile(PageProfile) { opaque = true; fillColor = "240 240 0"; };
      new GuiControl(Screen) {
         new GuiTabBookCtrl(Book) { Profile = BookProfile; Position = "0 0"; Extent = "400 200"; MinTabWidth = 100;
            new GuiTabPageCtrl(A) { Profile = PageProfile; text = ""; };
            new GuiTabPageCtrl(B) { Profile = PageProfile; text = ""; };
            new GuiTabPageCtrl(C) { Profile = PageProfile; text = ""; };
         };
      };
      Canvas.setContent(Screen);
      Book.selectPage(0);
   )");
   // The tabs cover x 0 to 99, 100 to 199 and 200 to 299, and from 300 on the strip shows only the
   // book.
   expectPixels({
       {50, 12, 0, 0, 200, "active tab"},
       {150, 12, 120, 120, 120, "other tab"},
       {350, 12, 20, 20, 20, "book background beside the tabs"},
       {200, 100, 240, 240, 0, "the active page"},
   });
   canvas->processMouseMotion(
       []
       {
          MouseMotionEvent m;
          m.xPos = 250;
          m.yPos = 12;
          return m;
       }());
   // Takes the pointer image away from the sampled tab. No motion event follows, so the book still
   // counts the third tab as hovered.
   canvas->setCursorPos(Point2I(790, 590));
   expectPixels({{250, 20, 0, 200, 0, "hovered tab"}, {150, 12, 120, 120, 120, "other tab"}});
}

TEST_F(TabBookRender, ALeftTabsTitleRunsDownInsideItsTab)
{
   // Every fill colour is black, so the white title is the only bright thing on the screen and its
   // pixel bounds are those of the text.
   eval(R"(
      new GuiControlProfile(DarkBook) { fontType = "DejaVu Sans"; fontSize = 14; fillColor = "0 0 0";
         fillColorSEL = "0 0 0"; fontColor = "255 255 255"; };
      new GuiControl(Screen) {
         new GuiTabBookCtrl(Book) { Profile = DarkBook; Position = "100 100"; Extent = "300 300";
            TabPosition = "Left"; MinTabWidth = 100; new GuiTabPageCtrl() { text = "WWWWW"; }; };
      };
      Canvas.setContent(Screen);
   )");
   // The tab is x 100..123, y 100..199; the title reads downwards from its top.
   const RectI title = brightPixelBounds();
   EXPECT_GE(title.point.x, 100);
   // The bounds' far edge is exclusive: the tab's last column is 123, so 124 is still inside. The
   // same holds for 200 below.
   EXPECT_LE(title.point.x + title.extent.x, 124);
   EXPECT_GE(title.point.y, 100);
   EXPECT_LE(title.point.y + title.extent.y, 200);
   // Written across, five wide letters would be much wider than high. The factor of 3 also rules
   // out a title that was cut short to fit the 24 pixels.
   EXPECT_GT(title.extent.y, 3 * title.extent.x) << "taller than wide: turned";
}
} // namespace
