// The text label: the 1024-byte buffer, autosizing on wake and on setText,
// following a script variable, maxLength on wake, and text ids.
#include <gtest/gtest.h>

#include <string>

#include "dgl/gFont.h"
#include "gui/guiTextCtrl.h"
#include "guiCanvasSupport.h"

using namespace canvastest;

namespace
{
class Labels : public CanvasFixture
{
 protected:
   // Gives null for an unknown name and also for an object of another class, since the cast is
   // checked at run time.
   GuiTextCtrl* label(const char* name) { return dynamic_cast<GuiTextCtrl*>(control(name)); }
   // Wraps the script in a control named Screen and makes it the canvas content, which wakes the
   // label. The script must end each object with a semicolon, as it is pasted between Screen's
   // braces.
   void show(const char* guiScript)
   {
      eval(std::string("new GuiControl(Screen) {") + guiScript + "}; Canvas.setContent(Screen);");
   }
};

TEST_F(Labels, TextIsCutAt1024BytesAndTheFieldReadsTheBuffer)
{
   show("new GuiTextCtrl(Label) { text = \"start\"; };");
   ASSERT_NE(label("Label"), nullptr);
   EXPECT_STREQ(label("Label")->getText(), "start");
   const std::string longText(1500, 'x');
   // 476 of the 1500 characters are dropped; the C++ getter, the script field and getValue() must
   // all show the same cut.
   eval("Label.setText(\"" + longText + "\");");
   EXPECT_EQ(std::string(label("Label")->getText()), std::string(1024, 'x'));
   EXPECT_EQ(eval("return Label.text;"), std::string(1024, 'x'));
   EXPECT_EQ(eval("return Label.getValue();"), std::string(1024, 'x'));
}

TEST_F(Labels, WidthOnlyAutosizeUsesOneAndAFifthOnWakeAndThePlainWidthLater)
{
   eval("new GuiControlProfile(AutoWidthProfile) { autoSizeWidth = true; };");
   show("new GuiTextCtrl(Label) { Profile = AutoWidthProfile; text = \"Autosized label\"; Extent = \"10 17\"; };");
   GuiTextCtrl* l = label("Label");
   ASSERT_FALSE(l->mFont.isNull()) << "the profile's font";
   const U32 width = l->mFont->measureText("Autosized label");
   ASSERT_GT(width, 0u);
   // The product is truncated, not rounded: a text 101 pixels wide gives 121. The height keeps the
   // 17 from the script because only the width is automatic.
   EXPECT_EQ(l->getExtent(), Point2I(S32(F32(width) * 1.2f), 17));
   eval("Label.setText(\"Autosized label\");");
   EXPECT_EQ(l->getExtent(), Point2I(S32(width), 17));

   // The profile is changed while in use, and the next setText already obeys the new flag.
   eval("AutoWidthProfile.autoSizeHeight = true; Label.setText(\"Autosized label\");");
   EXPECT_EQ(l->getExtent(), Point2I(S32(width), S32(l->mFont->getHeight()) + 4));

   // With both flags the width on wake is the plain text width.
   eval("Canvas.setContent(new GuiControl()); Label.setExtent(10, 10); Canvas.setContent(Screen);");
   // The extent was set to 10 by 10 while the label was off the screen, so these numbers can only
   // come from waking again.
   EXPECT_EQ(l->getExtent(), Point2I(S32(width), S32(l->mFont->getHeight()) + 4));
}

TEST_F(Labels, ALabelFollowsItsVariableButNotAChangeOfCaseOnly)
{
   eval("$labelVar = \"abc\";");
   show("new GuiTextCtrl(Label) { Variable = \"$labelVar\"; };");
   GuiTextCtrl* l = label("Label");
   EXPECT_STREQ(l->getText(), "abc");
   l->setText("ABC");
   EXPECT_EQ(eval("return $labelVar;"), "ABC") << "setText writes the variable";
   eval("$labelVar = \"abc\";");
   // Called directly, so the label compares its text with the variable without a frame being
   // drawn.
   l->onPreRender();
   EXPECT_STREQ(l->getText(), "ABC");
   eval("$labelVar = \"abd\";");
   l->onPreRender();
   EXPECT_STREQ(l->getText(), "abd");
   eval("$labelVar = \"\";");
   l->onPreRender();
   EXPECT_STREQ(l->getText(), "abd") << "an empty variable is not shown";
}

TEST_F(Labels, WakingTakesTheVariableUpToMaxLength)
{
   struct Case
   {
      const char* fields;
      const char* expected;
   };
   // The last row shows that an unset variable wins over the text field: the label wakes empty.
   const Case cases[] = {
       {"Variable = \"$wakeVar\"; maxLength = 3;", "abc"},
       {"Variable = \"$wakeVar\";", "abcdef"},
       {"Variable = \"$unsetVar\"; text = \"kept?\";", ""},
   };
   for (const Case& c : cases)
   {
      // Set again on each pass because waking writes the shown text back; after the first row the
      // variable holds only "abc".
      eval("$wakeVar = \"abcdef\";");
      show((std::string("new GuiTextCtrl(Label) {") + c.fields + "};").c_str());
      EXPECT_STREQ(label("Label")->getText(), c.expected) << c.fields;
      if (c.expected[0])
      {
         EXPECT_EQ(eval("return $wakeVar;"), c.expected) << "the shown text goes back to the variable";
      }
      // Frees the names Screen and Label for the next pass.
      eval("Screen.delete();");
   }
}

TEST_F(Labels, SetTextIDWithAnUnsetVariableChangesNothing)
{
   show("new GuiTextCtrl(Label) { text = \"same\"; };");
   eval("Label.setTextID(\"$noSuchId\");");
   EXPECT_STREQ(label("Label")->getText(), "same");
   EXPECT_STREQ(label("Label")->mInitialTextID, "");
}

TEST_F(Labels, WithoutAProfileSetTextDoesNothing)
{
   // Made in C++ and never given a profile or registered by this test, hence the plain delete at
   // the end.
   GuiTextCtrl* l = new GuiTextCtrl;
   l->setConsoleVariable("$noProfileVar");
   l->setText("ignored");
   EXPECT_STREQ(l->getText(), "");
   EXPECT_EQ(eval("return $noProfileVar;"), "");
   delete l;
}
} // namespace
