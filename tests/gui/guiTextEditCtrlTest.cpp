// The text entry field driven by keys and the mouse through the canvas: a
// table of edits, the clipboard, the history, Return, Escape, focus and
// validation, UTF-8 text counted in characters, and what it draws.
#include <gtest/gtest.h>

#include <string>

#include "dgl/gFont.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "guiControlsSupport.h"
#include "harness/displayLock.h"
#include "platform/keyCodes.h"
#include "platform/platformGL.h"

using namespace canvastest;

namespace
{
// Used by both fixtures in this file. The colours are far apart so that pixels can be told from
// each other: black letters, white field, blue selection, red cursor. Edit covers x 10 to 210 and
// y 10 to 34, which the mouse and pixel positions below depend on. The two derived profiles differ
// from TestEditProfile by one flag each.
const char* const EditScreen = R"(
   new GuiControlProfile(TestEditProfile) { canKeyFocus = true; tab = true; fontColor = "0 0 0";
      opaque = true; fillColor = "255 255 255"; fillColorHL = "255 255 255"; fontColorSEL = "0 0 255";
      fontColorHL = "255 255 255"; cursorColor = "255 0 0"; };
   new GuiControlProfile(TestNumbersProfile : TestEditProfile) { numbersOnly = true; };
   new GuiControlProfile(TestReturnTabProfile : TestEditProfile) { returnTab = true; };
   $cmds = 0;
   new GuiControl(Screen) {
      new GuiTextEditCtrl(Edit) { Profile = TestEditProfile; Position = "10 10"; Extent = "200 24";
         Command = "$cmds++;"; Variable = "$editVar"; };
      new GuiTextEditCtrl(Other) { Profile = TestEditProfile; Position = "10 50"; Extent = "200 24"; };
   };
   Canvas.setContent(Screen);
)";

// Loads EditScreen before each test, so a test starts with Edit and Other on the canvas.
// PlayerInput adds the key and mouse helpers, which go through the canvas rather than straight to
// the field.
class TextEdits : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval(EditScreen);
      ASSERT_NE(edit(), nullptr);
   }
   GuiTextEditCtrl* edit(const char* name = "Edit") { return dynamic_cast<GuiTextEditCtrl*>(control(name)); }
   std::string text() { return edit()->getEditText(); }
   /// Gives the field a text, a cursor and a selection, with the keyboard focus.
   void start(const char* initial, S32 cursor, S32 selStart = 0, S32 selEnd = 0)
   {
      // The text goes in first because setCursorPos limits the cursor to the length of the text.
      // The selection is written straight into the members, so it need not touch the cursor, as no
      // real key press would leave it.
      edit()->setText(initial);
      edit()->setCursorPos(cursor);
      edit()->mBlockStart = selStart;
      edit()->mBlockEnd = selEnd;
      edit()->setFirstResponder();
      ASSERT_TRUE(edit()->isFirstResponder());
      // Cleared last, so the count holds only what the keys of the test cause.
      eval("$cmds = 0;");
   }
};

// One row of the key table. Positions count characters, not bytes: in "h\xc3\xa9llo" position 2 is
// after the accented letter, although that is byte 3. A selection of 0, 0 means none.
struct EditCase
{
   const char* what;
   const char* fields; ///< script run on Edit first
   const char* initial;
   S32 cursor, selStart, selEnd;
   const char* keys;
   const char* expected;
   S32 expectedCursor, expectedStart, expectedEnd;
   S32 commands; ///< times Command ran
};

// In the overwrite row, characters 3 to 6 of "abcdef" give way to the x, leaving "abcx" with the
// cursor at 4. The shift rows show that one end stays put: from 1, two steps right select 1 to 3,
// and one step left shrinks that to 1 to 2. The undo rows expect a single Command, for the typed
// x, since ctrl+z runs none.
const EditCase EditCases[] = {
    {"a full field refuses the character but still runs Command", "Edit.maxLength = 3;", "abc", 3, 0, 0, "d", "abc", 3,
     0, 0, 1},
    {"overwrite mode replaces the selection", "", "abcdef", 6, 3, 6, "ins x", "abcx", 4, 0, 0, 1},
    {"typing inserts at the cursor", "", "ac", 1, 0, 0, "b", "abc", 2, 0, 0, 1},
    {"numbers only: a minus inside the text is refused", "Edit.Profile = TestNumbersProfile;", "12", 2, 0, 0, "-", "12",
     2, 0, 0, 0},
    {"numbers only: a second leading minus is refused in insert mode", "Edit.Profile = TestNumbersProfile;", "-5", 0, 0,
     0, "-", "-5", 0, 0, 0, 0},
    {"numbers only: in overwrite mode the minus replaces the minus", "Edit.Profile = TestNumbersProfile;", "-5", 0, 0,
     0, "ins -", "-5", 1, 0, 0, 1},
    {"numbers only: digits are taken, letters refused", "Edit.Profile = TestNumbersProfile;", "", 0, 0, 0, "1 a 2",
     "12", 2, 0, 0, 2},
    {"shift+right twice selects two characters", "", "abcd", 1, 0, 0, "shift+right shift+right", "abcd", 3, 1, 3, 0},
    {"shift+left then gives back one", "", "abcd", 1, 0, 0, "shift+right shift+right shift+left", "abcd", 2, 1, 2, 0},
    {"shift+end selects to the end", "", "abcd", 2, 0, 0, "shift+end", "abcd", 4, 2, 4, 0},
    {"shift+home selects to the start", "", "abcd", 2, 0, 0, "shift+home", "abcd", 0, 0, 2, 0},
    {"backspace takes one whole character", "", "h\xc3\xa9llo", 2, 0, 0, "bs", "hllo", 1, 0, 0, 1},
    {"delete takes the character at the cursor", "", "h\xc3\xa9llo", 1, 0, 0, "del", "hllo", 1, 0, 0, 1},
    {"backspace deletes the selection", "", "abcdef", 4, 1, 4, "bs", "aef", 1, 0, 0, 1},
    {"backspace at the start changes nothing", "", "abc", 0, 0, 0, "bs", "abc", 0, 0, 0, 0},
    {"arrows move by characters", "", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 3, 0, 0, "left left",
     "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 1, 0, 0, 0},
    {"home, right and end", "", "abc", 2, 0, 0, "home right", "abc", 1, 0, 0, 0},
    {"a plain arrow drops the selection", "", "abcd", 3, 1, 3, "end", "abcd", 4, 0, 0, 0},
    {"ctrl+a goes to the start", "", "abc", 3, 0, 0, "ctrl+a", "abc", 0, 0, 0, 0},
    {"ctrl+d deletes forward", "", "abc", 0, 0, 0, "ctrl+d", "bc", 0, 0, 0, 1},
    {"ctrl+u clears the field", "", "abc", 2, 0, 0, "ctrl+u", "", 0, 0, 0, 1},
    {"ctrl+z undoes the last edit", "", "abc", 3, 0, 0, "x ctrl+z", "abc", 3, 0, 0, 1},
    {"a second ctrl+z redoes it", "", "abc", 3, 0, 0, "x ctrl+z ctrl+z", "abcx", 4, 0, 0, 1},
    {"ctrl+x with nothing selected does nothing", "", "abc", 3, 0, 0, "ctrl+x", "abc", 3, 0, 0, 0},
    {"typed UTF-8 lands as characters", "", "", 0, 0, 0, "\xc3\xa9 t \xc3\xa9", "\xc3\xa9t\xc3\xa9", 3, 0, 0, 3},
};

TEST_F(TextEdits, KeysEditTheTextTheCursorAndTheSelection)
{
   for (const EditCase& c : EditCases)
   {
      SCOPED_TRACE(c.what);
      // The same Edit serves all rows, so the limit and the profile of the previous row are undone
      // before this row's own fields apply.
      eval(std::string("Edit.maxLength = 1024; Edit.Profile = TestEditProfile;") + c.fields);
      // A row with "ins" leaves the field in overwrite mode; pressing the key once more switches
      // it back.
      if (!edit()->isInsertMode())
         keys("ins");
      start(c.initial, c.cursor, c.selStart, c.selEnd);
      keys(c.keys);
      EXPECT_EQ(text(), c.expected);
      EXPECT_EQ(edit()->getCursorPos(), c.expectedCursor);
      EXPECT_EQ(edit()->getSelectionStart(), c.expectedStart);
      EXPECT_EQ(edit()->getSelectionEnd(), c.expectedEnd);
      EXPECT_EQ(eval("return $cmds;"), std::to_string(c.commands));
   }
}

TEST_F(TextEdits, EveryEditWritesTheVariableButSetTextDoesNot)
{
   start("", 0);
   typeText("h\xc3\xa9");
   EXPECT_EQ(eval("return $editVar;"), "h\xc3\xa9");
   keys("bs");
   EXPECT_EQ(eval("return $editVar;"), "h");
   // $editVar keeps "h" from the last key press, which shows that the value set by script did not
   // reach it.
   eval("Edit.setValue(\"other\");");
   EXPECT_EQ(eval("return $editVar;"), "h") << "setValue is not an edit";
}

TEST_F(TextEdits, CopyCutAndPasteGoThroughTheClipboardWithinTheLengthLimit)
{
   // The clipboard belongs to the display and not to this process, so another test using it at the
   // same time could change what is read back here.
   plxtest::DisplayLock lock("clipboard");
   if (eval("return setClipboard(\"probe\");") != "1")
      GTEST_SKIP() << "no clipboard on this display";

   // Characters 1 to 3 are the accented letter and the first l: two characters in three bytes.
   start("h\xc3\xa9llo", 0, 1, 3);
   keys("ctrl+c");
   EXPECT_EQ(eval("return getClipboard();"), "\xc3\xa9l") << "copied as UTF-8 characters";
   EXPECT_EQ(text(), "h\xc3\xa9llo");

   start("h\xc3\xa9llo", 0, 1, 3);
   keys("ctrl+x");
   EXPECT_EQ(text(), "hlo");
   // The cursor was put at 0, so the 1 comes from the cut, which moves it to the start of the
   // removed selection.
   EXPECT_EQ(edit()->getCursorPos(), 1);
   EXPECT_EQ(eval("return $cmds;"), "0") << "a cut runs no change notification";

   // "abc" leaves room for two of the five characters, so "12" goes in and the rest is dropped.
   eval("setClipboard(\"12345\"); Edit.maxLength = 5;");
   start("abc", 3);
   keys("ctrl+v");
   EXPECT_EQ(text(), "abc12") << "only what fits is pasted";
   EXPECT_EQ(edit()->getCursorPos(), 5);
   EXPECT_EQ(eval("return $cmds;"), "1");

   eval("setClipboard(\"\xc3\xa9\xc3\xa9\"); Edit.maxLength = 1024;");
   start("ab", 1);
   keys("ctrl+v");
   // The literal is split because b is a hex digit: written together, \xa9b would be read as one
   // escape.
   EXPECT_EQ(text(), "a\xc3\xa9\xc3\xa9"
                     "b");
   EXPECT_EQ(edit()->getCursorPos(), 3);

   // The whole password is selected, so a copy or a cut would have had something to take. The cut
   // must leave the text in place as well.
   eval("setClipboard(\"untouched\"); Edit.password = true;");
   start("secret", 0, 0, 6);
   keys("ctrl+c ctrl+x");
   EXPECT_EQ(eval("return getClipboard();"), "untouched") << "a password is never copied";
   EXPECT_EQ(text(), "secret");
}

TEST_F(TextEdits, ReturnKeepsAHistoryThatUpAndDownBrowse)
{
   // Added to a screen that is already showing, so the field is in use without setting the content
   // again.
   eval("Screen.add(new GuiTextEditCtrl(Hist) { Profile = TestEditProfile; Position = \"10 90\"; Extent = \"200 24\";"
        "  historySize = 2; AltCommand = \"$returned = $ThisControl;\"; });");
   GuiTextEditCtrl* hist = edit("Hist");
   hist->setFirstResponder();
   for (const char* line : {"a", "b", "c"})
   {
      // ctrl+u empties the field after Return, so that the next line is typed on its own and not
      // behind the last one.
      keys(std::string(line) + " ret ctrl+u");
   }
   EXPECT_EQ(eval("return $returned;"), std::to_string(hist->getId())) << "AltCommand with $ThisControl";
   EXPECT_EQ(hist->historyEntries(), (std::vector<std::string>{"b", "c"})) << "two slots: the oldest went";

   // Up stops at the oldest entry, so the third press still shows "b". Down past the newest entry
   // ends in an empty field.
   const std::pair<const char*, const char*> steps[] = {
       {"up", "c"}, {"up", "b"}, {"up", "b"}, {"down", "c"}, {"down", ""}};
   for (const auto& [key, shown] : steps)
   {
      keys(key);
      EXPECT_EQ(std::string(hist->getEditText()), shown) << key;
   }

   // The field is empty after the last step, so "c" is typed fresh. It equals the newest entry and
   // is not stored again, which also keeps "b" from being pushed out of the two slots.
   keys("c ret ctrl+u c ret");
   EXPECT_EQ(hist->historyEntries(), (std::vector<std::string>{"b", "c"})) << "the same line twice is kept once";
}

TEST_F(TextEdits, EscapeRunsItsCommandOrGoesToTheParent)
{
   start("abc", 3);
   // key() tells whether the press was handled, so false here means it passed through the field
   // and its parents unused.
   EXPECT_FALSE(key(KEY_ESCAPE, SI_MAKE)) << "no escapeCommand: nobody takes the key";
   eval("Edit.escapeCommand = \"$escaped = 1;\";");
   EXPECT_TRUE(key(KEY_ESCAPE, SI_MAKE));
   EXPECT_EQ(eval("return $escaped;"), "1");

   // With tabComplete set the field keeps Tab for itself and the focus stays, which is why the
   // second press reaches it too. The argument is 0 for Tab and 1 for shift+Tab.
   eval("Edit.tabComplete = true; function Edit::onTabComplete(%this, %back) { $completed = %back; }");
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE));
   EXPECT_EQ(eval("return $completed;"), "0");
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE, SI_LSHIFT));
   EXPECT_EQ(eval("return $completed;"), "1");

   eval("Edit.setActive(false);");
   EXPECT_FALSE(key(KEY_A, SI_MAKE, 0, 'a')) << "an inactive field takes no key";
}

TEST_F(TextEdits, FocusChangesRunValidateAndTheCallbacks)
{
   // $focus collects the arguments in order, so "10" means one gain followed by one loss.
   eval("function Edit::onFocusChange(%this, %on) { $focus = $focus @ %on; }"
        "function Edit::onValidate(%this) { $validated++; }"
        "function Edit::onReturn(%this) { $returns++; }"
        "Edit.validate = \"$validateRan = $ThisControl;\";");
   edit()->setFirstResponder();
   EXPECT_EQ(eval("return $focus;"), "1");
   edit("Other")->setFirstResponder();
   EXPECT_EQ(eval("return $focus;"), "10");
   EXPECT_EQ(eval("return $validated;"), "1");
   // The validate command sees the field being left in $ThisControl, not the one that takes the
   // focus.
   EXPECT_EQ(eval("return $validateRan;"), std::to_string(edit()->getId()));

   // Return with returnTab: the field lets go of the focus and the next tab stop takes it.
   eval("Edit.Profile = TestReturnTabProfile;");
   edit()->setFirstResponder();
   keys("ret");
   EXPECT_EQ(eval("return $returns;"), "1");
   // Once as Return lets go of the focus, once more as the next field takes it.
   EXPECT_EQ(eval("return $validated;"), "3");
   EXPECT_TRUE(edit("Other")->isFirstResponder());
}

TEST_F(TextEdits, MouseClicksPlaceTheCursorAndDragsSelect)
{
   start("MMMMMMMM", 0);
   GFont* font = edit()->mProfile->getFont();
   ASSERT_NE(font, nullptr);
   // With a text of equal letters, character i starts at textX + i * m, so click positions can be
   // worked out from one advance.
   const S32 m = font->lookupGlyph('M').xIncrement;
   // Keeps m / 2 at one pixel or more, so that a click aimed at the middle of a letter is off its
   // left edge.
   ASSERT_GT(m, 2);
   // Draw once so the text has its place.
   edit()->drawText(RectI(edit()->localToGlobalCoord(Point2I(0, 0)), edit()->getExtent()), true);
   const S32 textX = edit()->mTextOffset.x;

   // Half an advance into the third M, which is character 2.
   press(textX + m * 2 + m / 2, 20);
   EXPECT_EQ(edit()->getCursorPos(), 2) << "the character whose advance passes the point";
   moveTo(textX + m * 5 + m / 2, 20); // dragged while the button is held
   release();
   // The drag ends in the middle of character 5. The cursor follows the mouse while the selection
   // keeps its start at the pressed character.
   EXPECT_EQ(edit()->getCursorPos(), 5);
   EXPECT_EQ(edit()->getSelectionStart(), 2);
   EXPECT_EQ(edit()->getSelectionEnd(), 5);

   // Left of the control (the field holds the mouse while pressed) and right of it.
   GuiInputEvent event;
   event.mouseClickCount = 1;
   event.mousePoint = Point2I(2, 20);
   // Sent straight to the field, because the canvas would not choose it for a point outside its
   // bounds: x 2 is left of its edge at 10, and the later 300 is right of 210.
   edit()->onMouseDown(event);
   EXPECT_EQ(edit()->getCursorPos(), 0);
   edit()->onMouseUp(event);
   event.mousePoint = Point2I(300, 20);
   edit()->onMouseDown(event);
   // Past the end of the text the cursor goes behind the last of the eight letters.
   EXPECT_EQ(edit()->getCursorPos(), 8);
   edit()->onMouseUp(event);

   // A double click selects the whole edited text, typed characters included.
   start("ab", 2);
   // Makes "ab\xc3\xa9c", four characters in five bytes, so an end of 4 also shows that the
   // selection counts characters.
   keys("\xc3\xa9 c");
   doubleClick(textX + 1, 20);
   EXPECT_EQ(edit()->getSelectionStart(), 0);
   EXPECT_EQ(edit()->getSelectionEnd(), 4);
}

TEST_F(TextEdits, ScriptValueCursorAndLongTexts)
{
   eval("Edit.setValue(\"abc\");");
   EXPECT_EQ(eval("return Edit.getValue();"), "abc");
   EXPECT_EQ(eval("return Edit.getCursorPos();"), "2") << "one before the end";
   // The value keeps its own case when the same word was met before in another.
   StringTable_insert("MixedCaseWord");
   eval("Edit.setValue(\"mixedcaseword\");");
   EXPECT_EQ(eval("return Edit.getValue();"), "mixedcaseword");
   eval("Edit.setValue(\"\");");
   EXPECT_EQ(eval("return Edit.getCursorPos();"), "0");
   // Positions out of range are limited to the text at both ends: 99 becomes 6 and -4 becomes 0.
   eval("Edit.setText(\"abcdef\"); Edit.setCursorPos(99);");
   EXPECT_EQ(eval("return Edit.getCursorPos();"), "6");
   eval("Edit.setCursorPos(-4);");
   EXPECT_EQ(eval("return Edit.getCursorPos();"), "0");
   eval("Edit.selectAllText();");
   EXPECT_EQ(edit()->getSelectionEnd(), 6);

   // 600 two-byte characters: getText gives whole characters within its 1024 bytes.
   std::string longText;
   // 1200 bytes, more than getText can return. With one byte kept for the terminator, 1023 are
   // left, and as that is odd the longest whole result is 1022 bytes or 511 characters.
   for (int i = 0; i < 600; i++)
      longText += "\xc3\xa9";
   edit()->setText(longText.c_str());
   const std::string got = eval("return Edit.getText();");
   EXPECT_LE(got.size(), 1023u);
   EXPECT_EQ(got.size() % 2, 0u) << "no character is cut in half";
   EXPECT_EQ(got, longText.substr(0, got.size()));
}
} // namespace

//------------------------------------------------------------------------------
// Drawing

namespace
{
// Uses the fixture with a window because the test reads back drawn pixels. EditScreen is not
// loaded by a SetUp here, so a test runs it itself.
class TextEditDrawing : public PlayerInput<WindowCanvasFixture>
{
};

// Allows a difference of 2 in each channel, so small rounding in drawing does not fail a colour
// check.
bool near(const ColorI& c, U8 r, U8 g, U8 b)
{
   return std::abs(S32(c.red) - r) <= 2 && std::abs(S32(c.green) - g) <= 2 && std::abs(S32(c.blue) - b) <= 2;
}

TEST_F(TextEditDrawing, TheSelectionIsHighlightedAndAPasswordShowsItsMask)
{
   eval(EditScreen);
   // The mouse cursor is hidden so that it cannot cover a pixel that is read.
   eval("Canvas.hideCursor(); Edit.setText(\"MMMM\");");
   GuiTextEditCtrl* e = dynamic_cast<GuiTextEditCtrl*>(control("Edit"));
   e->setFirstResponder();
   keys("home shift+end");
   GFont* font = e->mProfile->getFont();
   const S32 width = S32(font->measureText("MMMM"));
   // The colour is not used; the call is there so that mTextOffset is read after the field has
   // been drawn.
   pixelAt(0, 0);
   const S32 textX = e->mTextOffset.x;
   EXPECT_EQ(textX, 10 + 3) << "left justified, 3 pixels in";
   // Row 11 is one below the field's top edge at 10, above where letters are expected, so the fill
   // is seen and not the text.
   EXPECT_TRUE(near(pixelAt(textX + 1, 11), 0, 0, 255)) << "the selection's fill from the field's top";
   EXPECT_TRUE(near(pixelAt(textX + width - 1, 11), 0, 0, 255));
   EXPECT_TRUE(near(pixelAt(textX + width + 4, 11), 255, 255, 255)) << "no fill past the text";

   // Masked: the same four characters show as four asterisks, much narrower than "MMMM".
   eval("Edit.password = true;");
   // Drops the selection, whose blue fill would otherwise still be behind the text.
   keys("end");
   const S32 maskWidth = S32(font->measureText("****"));
   // Guarantees a band more than 2 pixels wide below; a zero or negative width would make the read
   // meaningless.
   ASSERT_LT(maskWidth + 4, width);
   canvas->renderFrame(false, false);
   glFinish();
   // The band where the letters would be, read bottom-up.
   const S32 bandX = textX + maskWidth + 2, bandW = width - maskWidth - 2;
   std::vector<U8> rgb(size_t(bandW) * 20 * 3);
   // Rows are packed without padding, matching the buffer of bandW * 3 bytes per row. The default
   // alignment of 4 could pad each row and write past its end.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   // OpenGL counts rows from the bottom, so in a window 600 high this reads rows 12 to 31 from the
   // top, inside the field's 10 to 34.
   glReadPixels(bandX, 600 - 32, bandW, 20, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
   // Ink means dark in all three channels, as black letters are. The white field and the red
   // cursor each have a bright channel and do not count.
   bool inkPastMask = false;
   for (size_t i = 0; i < rgb.size(); i += 3)
      inkPastMask = inkPastMask || (rgb[i] < 128 && rgb[i + 1] < 128 && rgb[i + 2] < 128);
   EXPECT_FALSE(inkPastMask) << "nothing drawn where the letters would be";
}
} // namespace
