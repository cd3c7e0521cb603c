// The colour picker (selector clamping, the colour read back from the frame,
// the swatch value, the dropper, actions on move) on a real window, and the
// directory file list over a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "guiControlsSupport.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"
#include "platform/platformFile.h"

using namespace canvastest;

namespace
{
//------------------------------------------------------------------------------
// Colour picker

/// The channel (0 red, 1 green, 2 blue) that clearly leads in an "r g b" text; -1 when none does.
int strongest(const std::string& rgb)
{
   // The channels start at 0, and text without three whole numbers gives -1 before they are
   // compared.
   int c[3] = {};
   if (std::sscanf(rgb.c_str(), "%d %d %d", &c[0], &c[1], &c[2]) != 3)
      return -1;
   // The two other channels are found by wrapping round: for i = 2 they are 0 and 1. "0 0 255"
   // gives 2, while magenta "255 0 255" gives -1 because neither of its strong channels stands
   // alone.
   for (int i = 0; i < 3; i++)
      if (c[i] > 200 && c[(i + 1) % 3] < 40 && c[(i + 2) % 3] < 40)
         return i;
   return -1;
}

// Puts one picker at 10 100 in a real window, so a pointer position less 10 and 100 gives the
// selector position. The picked colour comes from a drawn frame, which is why the tests go through
// picked() and do not ask for the value right after moving the selector.
class ColorPickers : public PlayerInput<WindowCanvasFixture>
{
 protected:
   void SetUp() override
   {
      WindowCanvasFixture::SetUp();
      // A skip raised in the base SetUp returns from that function alone, so it is tested here
      // before the script needs a window.
      if (IsSkipped())
         return;
      // The cursor is hidden because the colour is read back from the frame, where a drawn pointer
      // could cover the field.
      eval(R"(new GuiControl(Screen) {
                 new GuiColorPickerCtrl(Pick) { Position = "10 100"; DisplayMode = "HorizColor"; };
              };
              Canvas.setContent(Screen);
              Canvas.hideCursor();)");
   }
   /// The picked colour as three bytes, after the frame that reads it.
   std::string picked()
   {
      // The pixel is not used. The call is made for the frame it draws, in which the picker reads
      // the colour under its selector.
      pixelAt(0, 0);
      float r = 0, g = 0, b = 0, a = 0;
      std::sscanf(eval("return Pick.getValue();").c_str(), "%f %f %f %f", &r, &g, &b, &a);
      char text[32];
      // Adding 0.5 before the cut to int rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 =
      // 128.
      std::snprintf(text, sizeof(text), "%d %d %d", int(r * 255 + 0.5f), int(g * 255 + 0.5f), int(b * 255 + 0.5f));
      return text;
   }
};

TEST_F(ColorPickers, TheSelectorIsClampedInsideTheField)
{
   struct Case
   {
      const char* mode;
      const char* asked;
      const char* kept;
   };
   // 140 x 30: from 1 to width - 3 and height - 2; the dropper uses the whole extent.
   const Case cases[] = {
       {"HorizColor", "1000 1000", "137 28"}, {"HorizColor", "-5 -5", "1 1"},  {"HorizColor", "50 10", "50 10"},
       {"HorizColor", "138 29", "137 28"},    {"HorizColor", "x", "1 1"},      {"Dropper", "1000 1000", "139 29"},
       {"Dropper", "-5 -5", "0 0"},           {"Dropper", "139 29", "139 29"},
   };
   for (const Case& c : cases)
   {
      // The mode is set first because the limits depend on it. In HorizColor 1000 is held at 140 -
      // 3 = 137 and 30 - 2 = 28, in Dropper at 139 and 29. The text "x" holds no number and ends
      // at the lower limit, 1 1.
      eval(std::string("Pick.DisplayMode = ") + c.mode + "; Pick.setSelectorPos(\"" + c.asked + "\");");
      EXPECT_EQ(eval("return Pick.getSelectorPos();"), c.kept) << c.mode << " " << c.asked;
   }
}

TEST_F(ColorPickers, TheColourIsReadFromTheDrawnFrame)
{
   // x = 1 is the leftmost place the selector can take in this mode, and 137 further down is the
   // rightmost.
   eval("Pick.setSelectorPos(\"1 15\");");
   const std::string left = picked();
   int r = 0, g = 0, b = 0;
   ASSERT_EQ(std::sscanf(left.c_str(), "%d %d %d", &r, &g, &b), 3);
   EXPECT_GT(r, 230) << left << ": close to magenta";
   EXPECT_LT(g, 25);
   EXPECT_GT(b, 230);
   eval("Pick.setSelectorPos(\"137 15\");");
   const std::string right = picked();
   ASSERT_EQ(std::sscanf(right.c_str(), "%d %d %d", &r, &g, &b), 3);
   EXPECT_LT(r + g + b, 40) << right << ": close to black";

   // Another control changes the base colour: the pick follows only after updateColor.
   eval("Pick.DisplayMode = BlendColor; Pick.BaseColor = \"0 0 1 1\"; Pick.setSelectorPos(\"137 1\");");
   EXPECT_EQ(strongest(picked()), 2) << "the top-right corner is the base colour";
   // picked() draws a frame after this change, and the answer is still blue: a new base colour
   // alone does not make the picker read again.
   eval("Pick.BaseColor = \"0 1 0 1\";");
   EXPECT_EQ(strongest(picked()), 2);
   eval("Pick.updateColor();");
   EXPECT_EQ(strongest(picked()), 1);
}

TEST_F(ColorPickers, ASwatchGivesAndTakesItsBaseColour)
{
   // In this mode the value is the base colour itself, so no frame is needed before getValue. The
   // first check shows the default base colour, magenta.
   eval("Pick.DisplayMode = Pallet;");
   EXPECT_EQ(eval("return Pick.getValue();"), "1.000000 0.000000 1.000000 1.000000");
   eval("Pick.setValue(\"0.5 0.25 0 1\");");
   EXPECT_EQ(eval("return Pick.BaseColor;"), "0.5 0.25 0 1");
   // getValue writes six decimals, while the field gives back the short form of the same numbers.
   EXPECT_EQ(eval("return Pick.getValue();"), "0.500000 0.250000 0.000000 1.000000");
}

TEST_F(ColorPickers, TheDropperFollowsThePointerAndReleaseRunsAltCommand)
{
   eval("$alt = 0; Pick.DisplayMode = Dropper; Pick.AltCommand = \"$alt++;\";");
   // The picker sits at 10 100, so the pointer at 60 110 gives 50 10.
   moveTo(60, 110);
   EXPECT_EQ(eval("return Pick.getSelectorPos();"), "50 10") << "the dropper follows the pointer";
   // Moves the selector away from the pointer, so that a press which picked up the pointer's place
   // would show as 50 10.
   eval("Pick.setSelectorPos(\"5 5\");");
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_EQ(eval("return Pick.getSelectorPos();"), "5 5") << "a press does nothing";
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_EQ(eval("return $alt;"), "1");
   // The dropper goes on following after the release: 80 - 10 = 70 and 120 - 100 = 20.
   moveTo(80, 120);
   EXPECT_EQ(eval("return Pick.getSelectorPos();"), "70 20");
}

TEST_F(ColorPickers, WithActionOnMoveEachFrameWithANewColourRunsTheAction)
{
   // Command and AltCommand count separately, which shows which of the two a release or a frame
   // has run.
   eval("$acts = 0; $alts = 0; Pick.ActionOnMove = true; Pick.Command = \"$acts++;\"; Pick.AltCommand = \"$alts++;\";");
   press(40, 115);
   // The action runs with the frame that reads the new colour, so a frame is drawn before the
   // count is checked.
   pixelAt(0, 0);
   EXPECT_EQ(eval("return $acts;"), "1");
   moveTo(50, 115);
   moveTo(60, 115);
   pixelAt(0, 0);
   EXPECT_EQ(eval("return $acts;"), "2") << "two moves, one frame";
   pixelAt(0, 0);
   EXPECT_EQ(eval("return $acts;"), "2") << "no move, no action";
   release();
   EXPECT_EQ(eval("return $alts;"), "0") << "AltCommand never runs with ActionOnMove";
}

//------------------------------------------------------------------------------
// Directory file list

class FileLists : public PlayerInput<CanvasFixture>
{
 protected:
   // The working directory belongs to the whole process, so it is kept here and put back in
   // TearDown for the tests that follow.
   std::string oldWorking;
   void SetUp() override
   {
      CanvasFixture::SetUp();
      const std::string folder = plxtest::makeScratchDir("fileList");
      // The folder must exist before the files are written, since opening a stream does not create
      // folders.
      std::filesystem::create_directories(folder + "/sub");
      for (const char* name : {"a.png", "B.JPG", "c.txt", "noext", "sub/d.png"})
         std::ofstream(folder + "/" + name) << "x";
      oldWorking = Platform::workingDirectory();
      // Set before the script builds and wakes the list, because a wake fills it from the working
      // folder.
      Platform::setWorkingDirectory(folder.c_str());
      eval(R"(new GuiControl(Screen) { new GuiDirectoryFileListCtrl(Files) { Position = "0 0"; }; };
              new GuiControl(Elsewhere) {};
              function Files::onDoubleClick(%this) { $opened++; }
              $opened = 0;
              Canvas.setContent(Screen);)");
   }
   void TearDown() override
   {
      Platform::setWorkingDirectory(oldWorking.c_str());
      CanvasFixture::TearDown();
   }
   // A set is compared because the order in which a folder lists its files is not fixed.
   std::set<std::string> names()
   {
      std::set<std::string> found;
      const int count = std::stoi(eval("return Files.getItemCount();"));
      for (int i = 0; i < count; i++)
         found.insert(eval("return Files.getItemText(" + std::to_string(i) + ");"));
      return found;
   }
};

TEST_F(FileLists, FiltersPathsAndTheWakeThatResetsThem)
{
   using Names = std::set<std::string>;
   EXPECT_EQ(names(), (Names{"a.png", "B.JPG", "c.txt"})) << "*.* leaves out the name without a dot and the folder";
   // The script receives a tab between the two patterns.
   eval("Files.setFilter(\"*.png\\t*.jpg\");");
   EXPECT_EQ(names(), (Names{"a.png", "B.JPG"})) << "two patterns, either case";
   EXPECT_EQ(eval("return Files.setPath(\"nothere\");"), "0");
   EXPECT_EQ(names(), (Names{"a.png", "B.JPG"})) << "a missing folder keeps the list";
   // The path is taken relative to the working folder, and d.png still passes the patterns set
   // above.
   EXPECT_EQ(eval("return Files.setPath(\"sub\");"), "1");
   EXPECT_EQ(names(), (Names{"d.png"})) << "the filter is kept";
   // "/" leads back to the working folder, where c.txt lies, and the second argument replaces the
   // filter.
   EXPECT_EQ(eval("return Files.setPath(\"/\", \"*.txt\");"), "1");
   EXPECT_EQ(names(), (Names{"c.txt"}));
   // Swapping the content puts the list to sleep and wakes it again, which discards both "sub" and
   // "*.txt".
   eval("Files.setPath(\"sub\"); Canvas.setContent(Elsewhere); Canvas.setContent(Screen);");
   EXPECT_EQ(names(), (Names{"a.png", "B.JPG", "c.txt"})) << "a wake goes back to the working folder and *.*";
}

TEST_F(FileLists, SelectedFilesComeInListOrderAndADoubleClickOpens)
{
   EXPECT_EQ(eval("return Files.getSelectedFiles();"), "");
   EXPECT_EQ(eval("return Files.getSelectedFile();"), "");
   // The rows are selected out of order on purpose: the answer must follow the list, not the order
   // of selection. The expected text is built from the list because the folder's order can vary.
   eval("Files.setSelected(2); Files.setSelected(0); Files.setSelected(1);");
   const std::string inOrder = eval("return Files.getItemText(0) SPC Files.getItemText(1) SPC Files.getItemText(2);");
   EXPECT_EQ(eval("return Files.getSelectedFiles();"), inOrder);
   EXPECT_EQ(eval("return Files.getSelectedFile();"), eval("return Files.getItemText(0);"));

   // The list box raises it for the item clicked twice, the file list for any double click.
   eval("Files.clearSelection();");
   // The list sits at 0 0, so this point is on its first row. One double click raises the callback
   // twice, hence the count of 2.
   doubleClick(5, 5);
   EXPECT_EQ(eval("return $opened;"), "2");
   EXPECT_EQ(eval("return Files.getSelectedFile();"), eval("return Files.getItemText(0);"));
}
} // namespace
