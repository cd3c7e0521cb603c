// A screen of input controls with fields away from their defaults, saved by
// the engine and run again, gives the same controls with the same fields, and
// saving it again writes the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "guiCanvasSupport.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "sim/simBase.h"

using namespace canvastest;

namespace
{
// Gives each test a fresh data folder for the files that the script's save() writes. The data home
// and the product name are both set before getPrefsPath() is asked, and the base SetUp runs first
// because the later steps need the script console.
class SavedControls : public CanvasFixture
{
 protected:
   // The tests join this with "/gui/..." to read a file that the script saved under the relative
   // name "gui/...", so both must lead to the same place.
   std::string prefs;
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The last argument makes setenv replace a value already in the environment; with 0 a
      // developer's own data home would be kept.
      setenv("XDG_DATA_HOME", plxtest::makeScratchDir("savedControlsPrefs").c_str(), 1);
      Con::setVariable("$Game::ProductName", "SavedControlsTests");
      prefs = getPrefsPath();
      std::filesystem::create_directories(prefs + "/gui");
   }
   void TearDown() override
   {
      // The name is a global script variable, so it is emptied here, before the base TearDown, in
      // the reverse order of SetUp.
      Con::setVariable("$Game::ProductName", "");
      CanvasFixture::TearDown();
   }
};

// Object, field: each is read before the save and after the file ran again.
const std::vector<std::pair<const char*, const char*>> SavedFields = {
    {"SNotify", "onChildAdded"},
    {"SNotify", "onResize"},
    {"SNotify", "onGainFirstResponder"},
    {"SEdit", "text"},
    {"SEdit", "historySize"},
    {"SEdit", "password"},
    {"SEdit", "passwordMask"},
    {"SEdit", "validate"},
    {"SEdit", "escapeCommand"},
    {"SEdit", "tabComplete"},
    {"SEdit", "sinkAllKeyEvents"},
    {"SEdit", "maxLength"},
    {"SList", "AllowMultipleSelections"},
    {"SList", "FitParentWidth"},
    {"SBitmapButton", "bitmap"},
    {"SBitmapText", "bitmap"},
    {"SBitmapText", "text"},
    {"SIcon", "iconBitmap"},
    {"SIcon", "iconLocation"},
    {"SIcon", "textLocation"},
    {"SIcon", "textMargin"},
    {"SIcon", "buttonMargin"},
    {"SIcon", "sizeIconToButton"},
    {"STool", "normalBitmap"},
    {"STool", "loweredBitmap"},
    {"STool", "hoverBitmap"},
    {"STool", "buttonType"},
    {"SSlider", "range"},
    {"SSlider", "ticks"},
    {"SSlider", "value"},
    {"SNumber", "format"},
    {"SNumber", "range"},
    {"SNumber", "increment"},
    {"SPicker", "BaseColor"},
    {"SPicker", "PickColor"},
    {"SPicker", "DisplayMode"},
    {"SPicker", "SelectorGap"},
    {"SPicker", "ActionOnMove"},
    {"SMouse", "lockMouse"},
    {"SArray", "Extent"},
};

// Fields are compared as the text that script returns for them, once from the objects made by hand
// and once from those made by the saved file. A field is covered by adding a row to SavedFields
// and a value away from its default in the script below.
TEST_F(SavedControls, ASavedScreenRunsBackIntoTheSameControls)
{
   // validate and escapeCommand hold script of their own, so the file must carry semicolons and
   // dollar signs inside quoted strings. The controls from STick to STree have no row in
   // SavedFields and are checked by name further down.
   eval(R"(
      new GuiControl(SavedInputs) {
         Profile = TestModalProfile;
         new GuiScriptNotifyCtrl(SNotify) { onChildAdded = true; onResize = true; onGainFirstResponder = true; };
         new GuiTextEditCtrl(SEdit) { text = "abc"; historySize = 3; password = true; passwordMask = "#";
            validate = "$v = 1;"; escapeCommand = "$e = 1;"; tabComplete = true; sinkAllKeyEvents = true; maxLength = 12; };
         new GuiListBoxCtrl(SList) { AllowMultipleSelections = false; FitParentWidth = false; };
         new GuiBitmapButtonCtrl(SBitmapButton) { bitmap = "buttons/b"; };
         new GuiBitmapButtonTextCtrl(SBitmapText) { bitmap = "buttons/t"; text = "Go"; };
         new GuiIconButtonCtrl(SIcon) { iconBitmap = "icons/i"; iconLocation = "Right"; textLocation = "Center";
            textMargin = 7; buttonMargin = "2 3"; sizeIconToButton = true; };
         new GuiToolboxButtonCtrl(STool) { normalBitmap = "tools/n"; loweredBitmap = "tools/l"; hoverBitmap = "tools/h";
            buttonType = "ToggleButton"; };
         new GuiSliderCtrl(SSlider) { range = "2 8"; ticks = 3; value = 5; };
         new GuiTextEditSliderCtrl(SNumber) { format = "%1.1f"; range = "0 50"; increment = 2.5; };
         new GuiColorPickerCtrl(SPicker) { BaseColor = "0.5 0.25 1 1"; PickColor = "0 1 0 1"; DisplayMode = "BlendColor";
            SelectorGap = 3; ActionOnMove = true; };
         new GuiMouseEventCtrl(SMouse) { lockMouse = true; };
         new GuiArrayCtrl(SArray) { Extent = "120 60"; };
         new GuiTickCtrl(STick) {};
         new GuiBackgroundCtrl(SBack) {};
         new GuiBitmapBorderCtrl(SBorder) {};
         new GuiBubbleTextCtrl(SBubble) { text = "Hello"; };
         new GuiInputCtrl(SInput) {};
         new GuiDirectoryFileListCtrl(SFiles) {};
         new GuiDirectoryTreeCtrl(STree) {};
      };
   )");
   // Filled in table order, so before[i] belongs to SavedFields[i]; the loop after the reload
   // relies on that.
   std::vector<std::string> before;
   for (const auto& [object, field] : SavedFields)
      before.push_back(eval(std::string("return ") + object + "." + field + ";"));
   const std::string countScript = "return SavedInputs.getCount();";
   const std::string count = eval(countScript);

   ASSERT_EQ(eval("return SavedInputs.save(\"gui/inputs.gui\");"), "1");
   const std::string first = plxtest::readFile(prefs + "/gui/inputs.gui");
   ASSERT_FALSE(first.empty());
   // The old objects must be gone before the file runs. Otherwise control() could find them by
   // name and the checks would pass without anything having been loaded.
   eval("SavedInputs.delete();");
   ASSERT_EQ(control("SavedInputs"), nullptr);
   eval(first);
   ASSERT_NE(control("SavedInputs"), nullptr) << first;
   // Catches a child that was lost or written twice, including those without a row in SavedFields.
   EXPECT_EQ(eval(countScript), count);

   for (size_t i = 0; i < SavedFields.size(); i++)
      EXPECT_EQ(eval(std::string("return ") + SavedFields[i].first + "." + SavedFields[i].second + ";"), before[i])
          << SavedFields[i].first << "." << SavedFields[i].second;
   for (const char* name : {"STick", "SBack", "SBorder", "SBubble", "SInput", "SFiles", "STree"})
      EXPECT_NE(control(name), nullptr) << name;
   // A name alone would also match an object of the wrong class, so two of the controls are asked
   // for theirs.
   EXPECT_EQ(eval("return SBubble.getClassName() SPC STree.getClassName();"), "GuiBubbleTextCtrl GuiDirectoryTreeCtrl");

   // The second save covers fields outside the table too: a value that changes on loading shows up
   // as a difference in the text.
   ASSERT_EQ(eval("return SavedInputs.save(\"gui/again.gui\");"), "1");
   EXPECT_EQ(plxtest::readFile(prefs + "/gui/again.gui"), first) << "saving the loaded screen writes the same text";
}
} // namespace
