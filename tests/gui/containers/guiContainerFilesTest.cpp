// A GUI holding every container control, saved by the engine and executed
// again: the same tree of controls with the same fields and bounds, and a
// second save writes the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "containerTestSupport.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// Each test builds controls from script, saves them through the engine's own save() and reads the
// file back from the preferences directory. SetUp points that directory at scratch space and makes
// the window's profile. One test runs the saved text again and compares trees, fields and a second
// save, while the other checks what is missing from the text.
class ContainerFiles : public CanvasFixture
{
 protected:
   // The preferences directory as getPrefsPath() gives it in SetUp. Scripts save to relative names
   // such as gui/plain.gui, and the tests read the same files back below this path.
   std::string prefs;
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The environment and the product name are both set before getPrefsPath() is asked. The 1
      // replaces a value that is already there, so the files land in the scratch directory and not
      // in the user's own data.
      setenv("XDG_DATA_HOME", plxtest::makeScratchDir("containerPrefs").c_str(), 1);
      Con::setVariable("$Game::ProductName", "ContainerTests");
      prefs = getPrefsPath();
      // The saves go into the gui subdirectory, so it is made beforehand. An existing directory is
      // no error here.
      std::filesystem::create_directories(prefs + "/gui");
      // The variable has to be set before the next line runs, because the profile takes its bitmap
      // from $frame.
      setImageVariable("frame", "window");
      eval("new GuiControlProfile(WindowProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; bitmap = $frame; };");
   }
   void TearDown() override
   {
      // The name set in SetUp is cleared while the canvas fixture is still up, so it does not
      // carry over to later tests.
      Con::setVariable("$Game::ProductName", "");
      CanvasFixture::TearDown();
   }

   /// One line per control below `root`: depth, class, name, bounds and visibility.
   static std::string tree(GuiControl* root)
   {
      // Children are visited in their stored order and indented two spaces per level, so a changed
      // order or parent shows up in the text as well as a changed size.
      std::string out;
      // The lambda calls itself, so it needs a std::function it can capture by reference. An auto
      // variable could not be used in its own initializer.
      std::function<void(GuiControl*, int)> walk = [&](GuiControl* control, int depth)
      {
         // SavedInRollout lies four levels below SavedScreen, so its line starts with eight
         // spaces, then the class, the name and the bounds. An unnamed control shows as "-", which
         // keeps the null name out of the string.
         out += std::string(size_t(depth) * 2, ' ') + control->getClassName() + " " +
                (control->getName() ? control->getName() : "-") + " " + boundsOf(control) +
                (control->isVisible() ? "" : " hidden") + "\n";
         // Iterating a control yields SimObjects. The cast is unchecked and relies on the tree
         // holding nothing but GUI controls.
         for (SimObject* child : *control)
            walk(static_cast<GuiControl*>(child), depth + 1);
      };
      walk(root, 0);
      return out;
   }
};

// The names are how the test finds the controls again after the reload, so they must stay in step
// with the field table below. SavedRollout sets canSave because a rollout is otherwise left out of
// the file, and SavedForm holds another form because plain content would be left out too. The raw
// string passes the backslashes in closeCommand on to the script parser.
const char* const EveryContainer = R"(
   new GuiControl(SavedScreen) {
      new GuiScrollCtrl(SavedScroll) { Extent = "200 200"; hScrollBar = "dynamic"; vScrollBar = "alwaysOn";
         childMargin = "2 3"; constantThumbHeight = "1"; willFirstRespond = "0";
         new GuiStackControl(SavedStack) { Position = "3 4"; Extent = "150 100"; Padding = "4";
            new GuiRolloutCtrl(SavedRollout) { canSave = "1"; Caption = "More"; Margin = "3 3"; DefaultHeight = "50";
               ClickCollapse = "0"; Collapsed = "1";
               new GuiControl(SavedInRollout) { Extent = "50 30"; };
            };
            new GuiPaneControl(SavedPane) { caption = "Pane"; collapsable = "0"; barBehindText = "0";
               new GuiControl(SavedInPane) {};
            };
         };
      };
      new GuiTabBookCtrl(SavedBook) { Position = "210 0"; Extent = "300 200"; TabPosition = "Left"; TabHeight = "20";
         TabMargin = "5"; MinTabWidth = "40";
         new GuiTabPageCtrl(SavedPage1) { text = "One"; new GuiControl(SavedOnPage) {}; };
         new GuiTabPageCtrl(SavedPage2) { text = "Two"; };
      };
      new GuiWindowCtrl(SavedWindow) { Profile = WindowProfile; Position = "10 220"; Extent = "200 150"; text = "Title";
         resizeWidth = "0"; canClose = "0"; minSize = "70 60"; closeCommand = "echo(\"bye\");";
         new GuiControl(SavedInWindow) { Position = "10 30"; };
      };
      new GuiFrameSetCtrl(SavedFrames) { Position = "220 220"; Extent = "200 100"; columns = "0 60"; rows = "0";
         borderWidth = "3"; borderColor = "10 20 30 255"; borderEnable = "alwaysOn"; borderMovable = "alwaysOff";
         autoBalance = "1"; fudgeFactor = "2";
         new GuiControl(SavedFrame0) {}; new GuiControl(SavedFrame1) {};
      };
      new GuiFormCtrl(SavedForm) { Position = "430 220"; Extent = "150 120"; Caption = "Form";
         ContentLibrary = "Lib"; Content = "Thing"; Movable = "1";
         new GuiFormCtrl(SavedInnerForm) { Caption = "Inner"; };
      };
      new GuiAutoScrollCtrl(SavedCredits) { Position = "0 400"; Extent = "100 60"; startDelay = "1.5";
         resetDelay = "2"; childBorder = "4"; scrollSpeed = "20"; tickCallback = "1";
         new GuiControl(SavedRoll) { Extent = "10 200"; };
      };
      new GuiControlArrayControl(SavedArray) { Position = "110 400"; Extent = "100 60"; colCount = "2";
         colSizes = "40 -1"; rowSize = "20"; rowSpacing = "1"; colSpacing = "3";
         new GuiControl(SavedCell0) {}; new GuiControl(SavedCell1) {};
      };
      new GuiDynamicCtrlArrayControl(SavedDynArray) { Position = "220 400"; Extent = "100 60"; colSize = "32";
         rowSize = "32"; rowSpacing = "2"; colSpacing = "2";
         new GuiControl(SavedDynCell) {};
      };
      new GuiDragAndDropControl(SavedDrag) { Position = "330 400"; Extent = "20 20"; deleteOnMouseUp = "1";
         new GuiControl(SavedPayload) { Extent = "20 20"; };
      };
   };
   Canvas.setContent(SavedScreen);
)";

// The tree is recorded, saved, deleted, rebuilt from the file's text and compared. Single fields
// are then read back, since the tree text covers just class, name, bounds and visibility.
TEST_F(ContainerFiles, EveryContainerSavesAndRunsBackIntoTheSameTree)
{
   eval(EveryContainer);
   GuiControl* screen = control("SavedScreen");
   ASSERT_NE(screen, nullptr);
   ASSERT_NE(control("SavedWindow"), nullptr) << "the window woke with its images";
   // Taken after setContent, so it holds the bounds the containers gave their children and not
   // merely those written in the script.
   const std::string before = tree(screen);

   ASSERT_EQ(eval("return SavedScreen.save(\"gui/containers.gui\");"), "1");
   const std::string first = plxtest::readFile(prefs + "/gui/containers.gui");
   ASSERT_FALSE(first.empty());
   EXPECT_NE(first.find("Collapsed = \"1\";"), std::string::npos) << first;

   // The old tree has to go before the text runs. Otherwise the names would exist twice, and a
   // lookup could find an original control instead of a reloaded one.
   eval("SavedScreen.delete();");
   ASSERT_EQ(control("SavedScreen"), nullptr);
   eval(first);
   ASSERT_NE(control("SavedScreen"), nullptr);
   // The original script ended by putting the screen on the canvas. Doing the same here means both
   // trees are recorded after the same steps.
   eval("Canvas.setContent(SavedScreen);");
   EXPECT_EQ(tree(control("SavedScreen")), before);

   // Values are kept as strings because script hands fields back as text, which also checks their
   // spelling, such as "2 3" for a pair.
   struct Field
   {
      const char* object;
      const char* field;
      const char* value;
   };
   // The values repeat those in EveryContainer, so a change there needs the same change here. The
   // closeCommand entry checks that quotes inside a value survive being written and parsed again.
   const Field fields[] = {
       {"SavedScroll", "hScrollBar", "dynamic"},
       {"SavedScroll", "childMargin", "2 3"},
       {"SavedScroll", "constantThumbHeight", "1"},
       {"SavedScroll", "willFirstRespond", "0"},
       {"SavedStack", "Padding", "4"},
       {"SavedRollout", "Collapsed", "1"},
       {"SavedRollout", "Caption", "More"},
       {"SavedRollout", "Margin", "3 3"},
       {"SavedRollout", "ClickCollapse", "0"},
       {"SavedPane", "caption", "Pane"},
       {"SavedPane", "barBehindText", "0"},
       {"SavedBook", "TabPosition", "Left"},
       {"SavedBook", "MinTabWidth", "40"},
       {"SavedPage2", "text", "Two"},
       {"SavedWindow", "text", "Title"},
       {"SavedWindow", "minSize", "70 60"},
       {"SavedWindow", "closeCommand", "echo(\"bye\");"},
       {"SavedWindow", "canClose", "0"},
       {"SavedFrames", "columns", "0 60"},
       {"SavedFrames", "borderColor", "10 20 30 255"},
       {"SavedFrames", "borderMovable", "alwaysOff"},
       {"SavedForm", "ContentLibrary", "Lib"},
       {"SavedForm", "Content", "Thing"},
       {"SavedCredits", "scrollSpeed", "20"},
       {"SavedArray", "colSizes", "40 -1"},
       {"SavedDynArray", "colSize", "32"},
       {"SavedDrag", "deleteOnMouseUp", "1"},
   };
   // The first row becomes "return SavedScroll.hScrollBar;". EXPECT lets the loop go on after a
   // mismatch, and the message names the object and field.
   for (const Field& f : fields)
      EXPECT_EQ(eval(std::string("return ") + f.object + "." + f.field + ";"), f.value) << f.object << "." << f.field;

   // The second save goes to another file, made from the reloaded controls. Equal text means that
   // nothing was lost, added or reordered on the way through.
   ASSERT_EQ(eval("return SavedScreen.save(\"gui/again.gui\");"), "1");
   EXPECT_EQ(plxtest::readFile(prefs + "/gui/again.gui"), first) << "saving the loaded GUI writes the same text";
}

TEST_F(ContainerFiles, RolloutsAndFormContentAreLeftOutUnlessMarkedSavable)
{
   // Neither container sets canSave, unlike SavedRollout in the test above.
   eval("new GuiControl(SavedScreen) {"
        " new GuiRolloutCtrl(PlainRollout) { new GuiControl(InPlainRollout) {}; };"
        " new GuiFormCtrl(PlainForm) { new GuiControl(FormContent) {}; }; };");
   ASSERT_EQ(eval("return SavedScreen.save(\"gui/plain.gui\");"), "1");
   const std::string text = plxtest::readFile(prefs + "/gui/plain.gui");
   // This search covers the rollout's child as well, because InPlainRollout contains the same
   // letters.
   EXPECT_EQ(text.find("PlainRollout"), std::string::npos) << "rollouts are not saved by default";
   EXPECT_EQ(text.find("FormContent"), std::string::npos) << "a form's content is made from its own fields";
   // The form itself must be present, which shows that the two missing names were left out of a
   // file that was really written.
   EXPECT_NE(text.find("PlainForm"), std::string::npos);
}
} // namespace
