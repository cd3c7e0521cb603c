// The pane: collapsing to its header and back, the header's press, drag and
// release, and the bar behind or after the caption on a real window.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiPaneCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// The tests make a pane named Pane from script and collapse it, either by a script call or by
// clicking its header, then read its bounds and its child's. SetUp makes the profile whose image
// and font fix the header's height, and the expected numbers are built on that height.
class Pane : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      setImageVariable("header", "header");
      // 16-pixel toggles and a font lower than them: a 16-pixel header.
      eval("new GuiControlProfile(PaneProfile) { fontType = \"DejaVu Sans\"; fontSize = 10; bitmap = $header; };");
   }
   // Null if there is no such control or it is not a pane. The tests use it to read state that
   // script does not hand out here, such as mDepressed.
   GuiPaneControl* pane() { return dynamic_cast<GuiPaneControl*>(control("Pane")); }
};

TEST_F(Pane, CollapsingKeepsTheHeaderAndExpandingRestoresTheChild)
{
   eval("new GuiControl(Screen) { new GuiPaneControl(Pane) { Profile = PaneProfile; Position = \"10 10\";"
        " Extent = \"200 150\"; new GuiControl(Inside) {}; }; }; Canvas.setContent(Screen); Pane.resize(10, 10, 200, "
        "150);");
   // The heights below all assume a toggle of 16 pixels, so the test stops here if the image gives
   // another size.
   ASSERT_EQ(pane()->mThumbSize, Point2I(16, 16));
   // The child gets what the header leaves, 150 - 16 = 134.
   EXPECT_EQ(boundsOf("Inside"), "0 16 200 134");
   eval("Pane.setCollapsed(true);");
   EXPECT_EQ(boundsOf("Pane"), "10 10 200 16");
   EXPECT_FALSE(control("Inside")->isVisible());
   // The second request must not take the collapsed height as the one to go back to. If it did,
   // expanding would give 16 instead of 150.
   eval("Pane.setCollapsed(true);"); // already collapsed: nothing
   EXPECT_EQ(boundsOf("Pane"), "10 10 200 16");
   eval("Pane.setCollapsed(false);");
   EXPECT_EQ(boundsOf("Pane"), "10 10 200 150");
   EXPECT_TRUE(control("Inside")->isVisible());
   EXPECT_EQ(boundsOf("Inside"), "0 16 200 134");
}

TEST_F(Pane, WithoutChildOrCollapsableThePaneIgnoresRequests)
{
   // Pane has no child and Fixed has one but is not collapsable, so each refuses for its own
   // reason.
   eval("new GuiControl(Screen) { new GuiPaneControl(Pane) { Profile = PaneProfile; Extent = \"200 150\"; };"
        " new GuiPaneControl(Fixed) { Profile = PaneProfile; Extent = \"200 150\"; collapsable = false;"
        "   new GuiControl() {}; }; }; Canvas.setContent(Screen);");
   eval("Pane.setCollapsed(true); Fixed.setCollapsed(true);");
   EXPECT_EQ(boundsOf("Pane"), "0 0 200 150");
   EXPECT_EQ(boundsOf("Fixed"), "0 0 200 150");
}

TEST_F(Pane, OnlyAPressAndReleaseOnTheHeaderToggles)
{
   eval("new GuiControl(Screen) { new GuiPaneControl(Pane) { Profile = PaneProfile; Position = \"10 10\";"
        " Extent = \"200 150\"; new GuiControl() { Profile = TestModelessProfile; }; }; }; Canvas.setContent(Screen);");
   // The pane's top is at y 10, so 15 is 5 pixels into the header.
   moveTo(50, 15);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_TRUE(pane()->mDepressed);
   // The pane ends at y 160. The press is still held at 300, but letting go there must not count
   // as a click.
   moveTo(50, 300);
   EXPECT_FALSE(pane()->mDepressed) << "off the pane while it holds the mouse";
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_FALSE(pane()->isCollapsed());

   // This is 90 pixels below the pane's top, where press and release both miss the header.
   click(50, 100); // below the header
   EXPECT_FALSE(pane()->isCollapsed());
   click(50, 15);
   EXPECT_TRUE(pane()->isCollapsed());
   // Collapsing leaves the header where it was, so a click at the same point opens the pane again.
   click(50, 15);
   EXPECT_FALSE(pane()->isCollapsed());
}

//------------------------------------------------------------------------------

class PaneRender : public RenderFixture
{
};

TEST_F(PaneRender, TheBarRunsBehindTheCaptionOrAfterIt)
{
   // The variable must be set before the script below creates the profile that reads $header.
   setImageVariable("header", "header");
   // A caption of blanks takes up width but draws nothing, so a pixel in its place shows either
   // the bar or the black background. The two panes differ in barBehindText and lie 200 pixels
   // apart, so their test points differ just in y.
   eval(R"(
      new GuiControlProfile(PaneProfile) { fontType = "DejaVu Sans"; fontSize = 10; bitmap = $header; };
      new GuiControlProfile(BackProfile) { opaque = true; fillColor = "0 0 0"; };
      new GuiControl(Screen) { Profile = BackProfile;
         new GuiPaneControl(Behind) { Profile = PaneProfile; Position = "0 0"; Extent = "300 100";
            caption = "                    "; new GuiControl() {}; };
         new GuiPaneControl(After) { Profile = PaneProfile; Position = "0 200"; Extent = "300 100";
            caption = "                    "; barBehindText = false; new GuiControl() {}; };
      };
      Canvas.setContent(Screen);
   )");
   // The bar is 6 high, centred on the 16-pixel header: rows 5..10.
   expectPixels({
       {8, 8, 0, 150, 0, "the expanded toggle"},
       {18, 7, 0, 0, 150, "bar's left end right after the toggle"},
       {200, 7, 0, 0, 151, "bar's middle"},
       {297, 7, 0, 0, 152, "bar's right end"},
       {18, 207, 0, 0, 0, "after a caption of blanks: no bar yet"},
       {200, 207, 0, 0, 151, "the bar further on"},
   });
   // The toggle's pixel changes colour because the collapsed state uses another picture from the
   // header image.
   eval("Behind.setCollapsed(true);");
   expectPixels({{8, 8, 150, 0, 0, "the collapsed toggle"}});
}
} // namespace
