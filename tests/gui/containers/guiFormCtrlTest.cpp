// The form: one content child, the shortened caption, dragging by the header
// and passing presses to the content.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "dgl/gFont.h"
#include "gui/containers/guiFormCtrl.h"
#include "gui/guiButtonBaseCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// The tests build a form named Form from script, then check its caption, its children and its
// handling of the mouse, partly through the C++ object and partly through script. The profile made
// in SetUp gives it a small font and the header image, which the caption's room depends on.
class Form : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // This sets $header, which the profile on the next line reads.
      setImageVariable("header", "header");
      eval("new GuiControlProfile(FormProfile) { fontType = \"DejaVu Sans\"; fontSize = 10; bitmap = $header; };");
   }
   // Null if there is no such control or it is of another class. The name is looked up anew on
   // each call.
   GuiFormCtrl* form() { return dynamic_cast<GuiFormCtrl*>(control("Form")); }
};

TEST_F(Form, ALongCaptionIsShortenedToTheLongestPrefixThatFits)
{
   // The explicit resize makes the form work out its short caption for a width of 120.
   eval("new GuiControl(Screen) { new GuiFormCtrl(Form) { Profile = FormProfile; Extent = \"120 100\";"
        " Caption = \"A caption far too long for this form\"; }; }; Canvas.setContent(Screen);"
        " Form.resize(0, 0, 120, 100);");
   GuiFormCtrl* f = form();
   GFont* font = f->getControlProfile()->getFont();
   ASSERT_NE(font, nullptr);
   // That is 100 pixels. The next check makes sure the full caption really is too wide, as
   // otherwise there would be nothing to shorten.
   const S32 room = 120 - 4 - 16; // less the bar's right end and the header image
   ASSERT_GT(S32(font->measureText(f->mCaption)), room);
   ASSERT_TRUE(f->mUseSmallCaption);
   const std::string shown = f->shownCaption();
   // Without this check, size() - 3 below would wrap around for a shorter string, and substr()
   // would throw.
   ASSERT_GE(shown.size(), 3u);
   EXPECT_EQ(shown.substr(shown.size() - 3), "...");
   const std::string prefix = shown.substr(0, shown.size() - 3);
   // rfind() from position 0 can match just at the start, so this asks whether the caption begins
   // with the prefix.
   EXPECT_EQ(std::string(f->mCaption).rfind(prefix, 0), 0u) << shown;
   EXPECT_LT(S32(font->measureText(shown.c_str())), room);
   // The same caption with one more letter before the dots must fail to fit, which rules out a
   // prefix cut too early.
   const std::string oneMore = std::string(f->mCaption).substr(0, prefix.size() + 1) + "...";
   EXPECT_GE(S32(font->measureText(oneMore.c_str())), room) << "the longest prefix";

   eval("Form.resize(0, 0, 600, 100);");
   EXPECT_FALSE(f->mUseSmallCaption);
   EXPECT_STREQ(f->shownCaption(), f->mCaption);
   // A width of 22 leaves 22 - 4 - 16 = 2 pixels, too few for even one letter.
   eval("Form.setCaption(\"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\");"
        " Form.resize(0, 0, 22, 100);");
   EXPECT_STREQ(f->shownCaption(), "...") << "no room at all: the dots alone";
}

TEST_F(Form, ASecondContentChildGoesToTheFormsParent)
{
   // The second child is itself a form, so being a form does not exempt it from the limit of one.
   eval("new GuiControl(Screen) { new GuiFormCtrl(Form) { Profile = FormProfile;"
        " new GuiControl(First) {}; new GuiFormCtrl(Second) {}; }; }; Canvas.setContent(Screen);");
   EXPECT_TRUE(sawLine("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!"));
   EXPECT_EQ(control("First")->getParentControl(), form());
   EXPECT_EQ(control("Second")->getParentControl(), control("Screen"));
   EXPECT_EQ(eval("return First.canSave;"), "0") << "only nested forms are saved with a form";
   // Adding it again by an explicit call ends the same way, with the child on the form's parent.
   eval("Form.addGuiControl(Second);");
   EXPECT_EQ(control("Second")->getParentControl(), control("Screen"));
}

TEST_F(Form, TheHeaderDragsOnlyAMovableFormAndPressesBelowReachTheContent)
{
   eval("new GuiControl(Screen) { new GuiFormCtrl(Form) { Profile = FormProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; new GuiButtonCtrl(Button) { Profile = TestButtonProfile; Position = \"10 30\";"
        " Extent = \"50 20\"; }; }; }; Canvas.setContent(Screen);");
   // One press, one move and one release, in canvas coordinates.
   auto drag = [&](Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      mouseButton(KEY_BUTTON0, SI_MAKE);
      moveTo(to.x, to.y);
      mouseButton(KEY_BUTTON0, SI_BREAK);
   };
   // The press is 5 pixels below the form's top edge, which is on the header.
   drag(Point2I(150, 105), Point2I(250, 205));
   EXPECT_EQ(boundsOf("Form"), "100 100 200 150") << "Movable is off";
   eval("Form.Movable = true;");
   drag(Point2I(150, 105), Point2I(250, 205));
   EXPECT_EQ(boundsOf("Form"), "200 200 200 150");
   // The pointer goes far past the right edge, but the form stops where 440 + 200 reaches the
   // screen's width of 640.
   drag(Point2I(250, 205), Point2I(2000, 205));
   EXPECT_EQ(boundsOf("Form"), "440 200 200 150") << "kept inside the parent";

   // A press on the content area the form gets goes on to the control under it.
   GuiInputEvent press;
   press.mousePoint = Point2I(460, 235);
   // Calling the handler directly gives the press to the form itself, without the canvas choosing
   // the control under the pointer.
   form()->onMouseDown(press);
   EXPECT_TRUE(dynamic_cast<GuiButtonBaseCtrl*>(control("Button"))->isDepressed());
   EXPECT_FALSE(form()->mMouseMovingWin);
   EXPECT_EQ(canvas->getMouseLockedControl(), control("Button")) << "the button holds the mouse, not the form";
   GuiInputEvent moved;
   moved.mousePoint = Point2I(100, 100);
   // The drag is also sent straight to the form. It has no move in progress, so the event must
   // leave its position alone.
   form()->onMouseDragged(moved);
   EXPECT_EQ(boundsOf("Form"), "440 200 200 150") << "a press below the header does not move the form";
}

TEST_F(Form, AMenuGetsAMenuBar)
{
   eval("new GuiControl(Screen) { new GuiFormCtrl(Form) { HasMenu = true; }; }; Canvas.setContent(Screen);");
   EXPECT_EQ(eval("return Form.getMenuID().getClassName();"), "GuiMenuBar");
   // The menu bar is a child of the form, made by the form because HasMenu was set.
   EXPECT_EQ(eval("return Form.getMenuID().getGroup() == Form.getId();"), "1");
   EXPECT_FALSE(sawLine("GuiFormCtrl::onAdd - no GuiMenuBar class"));
}
} // namespace
