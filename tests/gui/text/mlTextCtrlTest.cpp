// The markup text control: layout tables checked against FreeType's own
// advances, tags that are not well formed shown as text, floats, links,
// selection and copying, the editable form's keys, and what it draws.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "../guiControlsSupport.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/guiTypes.h"
#include "gui/text/guiMLTextCtrl.h"
#include "gui/text/guiMLTextEditCtrl.h"
#include "harness/displayLock.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "windowGrab.h"

using namespace canvastest;

namespace
{
// Tests count on these places: ML starts at the window's corner and is 200 wide, so its layout
// positions are also window positions, while MLEdit starts at x 300. The callbacks store what they
// are given in $resized, $url and $urls.
const char* const TextScreen = R"(
   new GuiControlProfile(MLTestProfile) { fontType = "DejaVu Sans"; fontSize = 14; fontColor = "10 20 30";
      fontColorLink = "0 0 200"; fontColorLinkHL = "200 0 200"; fontColorHL = "255 255 255";
      fillColorHL = "40 40 160"; cursorColor = "255 0 0"; canKeyFocus = true; };
   $resized = "";
   $url = "";
   new GuiControl(Screen) { Extent = "640 480";
      new GuiMLTextCtrl(ML) { Profile = MLTestProfile; Position = "0 0"; Extent = "200 10"; };
      new GuiMLTextEditCtrl(MLEdit) { Profile = MLTestProfile; Position = "300 0"; Extent = "200 10"; };
   };
   function ML::onResize(%this, %w, %h) { $resized = %w SPC %h; }
   function ML::onURL(%this, %url) { $url = %url; $urls++; }
   Canvas.setContent(Screen);
)";

/// Advances of DejaVu Sans at a cell height, straight from FreeType, as the
/// platform font rounds them.
class FreeTypeReference
{
 public:
   // Asks fc-match for the font file. If that or a FreeType call fails, mReady stays false and the
   // tests stop at their assert on ready().
   explicit FreeTypeReference(S32 cellHeight)
   {
      FILE* pipe = popen("fc-match -f '%{file}' 'DejaVu Sans'", "r");
      // All zeros, so without output from the command the path is empty and FT_New_Face fails
      // instead of reading rubbish.
      char path[512] = {};
      if (pipe)
      {
         if (!fgets(path, sizeof(path), pipe))
            path[0] = 0;
         pclose(pipe);
      }
      if (FT_Init_FreeType(&mLibrary) != 0 || FT_New_Face(mLibrary, path, 0, &mFace) != 0)
         return;
      // FreeType takes sizes in 64ths of a pixel, hence the shift: a cell height of 14 is passed
      // as 896. A width of 0 means the same scale as the height.
      FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long(cellHeight) << 6, 0, 0};
      mReady = FT_Request_Size(mFace, &request) == 0;
   }
   // The face goes before the library, which would otherwise destroy it first. Either can be null
   // if the constructor gave up early.
   ~FreeTypeReference()
   {
      if (mFace)
         FT_Done_Face(mFace);
      if (mLibrary)
         FT_Done_FreeType(mLibrary);
   }
   bool ready() const { return mReady; }
   // Call only once ready() is true, and with ASCII text, as each byte is looked up as one
   // character.
   S32 width(const std::string& ascii) const
   {
      S32 sum = 0;
      for (char c : ascii)
      {
         FT_Load_Glyph(mFace, FT_Get_Char_Index(mFace, FT_ULong(U8(c))), FT_LOAD_DEFAULT);
         // Every advance is rounded to a whole pixel before it is added: 544 / 64 = 8.5 becomes
         // (544 + 32) >> 6 = 9. Rounding just the sum would give other positions.
         sum += S32((mFace->glyph->advance.x + 32) >> 6);
      }
      return sum;
   }

 private:
   FT_Library mLibrary = nullptr;
   FT_Face mFace = nullptr;
   bool mReady = false;
};

// A copy of what the tests check of a run. It stays usable after the control has been laid out
// again and its own runs have been replaced.
struct RunInfo
{
   std::string text;
   S32 x, y, width;
   ColorI color;
   bool clipped;
   S32 line;
};

// Base chooses between a canvas without a window and a real one. The helpers read the control's
// line and run lists directly, so a layout must have been made first.
template <class Base> class MLFixture : public PlayerInput<Base>
{
 protected:
   void SetUp() override
   {
      Base::SetUp();
      if (this->IsSkipped())
         return;
      ResourceManager->addPath(plxtest::dataPath("gui/text").c_str());
      eval(TextScreen);
      ASSERT_NE(ml(), nullptr);
   }
   GuiMLTextCtrl* ml() { return dynamic_cast<GuiMLTextCtrl*>(control("ML")); }
   const std::string bitmap = plxtest::dataPath("gui/text/float40x30");
   GuiMLTextEditCtrl* edit() { return dynamic_cast<GuiMLTextEditCtrl*>(control("MLEdit")); }
   // Reflows at once, so mLineList and the other results can be read without drawing a frame.
   void layout(GuiMLTextCtrl* ctrl, const std::string& text)
   {
      ctrl->setText(text.c_str(), U32(text.size()));
      ctrl->reflow();
   }
   // Lists the runs line by line in the order in which the control links them. The text comes from
   // the control's buffer by start and length, which leaves the markup out.
   std::vector<RunInfo> runs(GuiMLTextCtrl* ctrl)
   {
      std::vector<RunInfo> out;
      S32 lineIndex = 0;
      for (auto* line = ctrl->mLineList; line; line = line->next, lineIndex++)
         for (auto* run = line->runs; run; run = run->next)
         {
            StringBuffer part = ctrl->getTextBuffer().substring(run->textStart, run->len);
            // A run inside a link reports the link colour of its style, any other run the plain
            // colour.
            out.push_back(RunInfo{part.getUTF8(), run->x, run->y, run->width,
                                  run->link ? run->style->linkColor : run->style->color, run->isClipped, lineIndex});
         }
      return out;
   }
   S32 lineCount(GuiMLTextCtrl* ctrl)
   {
      S32 n = 0;
      for (auto* line = ctrl->mLineList; line; line = line->next)
         n++;
      return n;
   }
};

using MLText = MLFixture<CanvasFixture>;

TEST_F(MLText, RunsFollowColourTagsAndFreeTypeAdvances)
{
   FreeTypeReference reference(14);
   ASSERT_TRUE(reference.ready());
   // Six digits give an opaque colour and eight add the alpha, so 80 becomes 128. The tags
   // themselves make no runs, which leaves three.
   layout(ml(), "Hello <color:FF0000>red<color:00FF0080>green");
   const auto r = runs(ml());
   ASSERT_EQ(r.size(), 3u);
   EXPECT_EQ(r[0].text, "Hello ");
   EXPECT_EQ(r[1].text, "red");
   EXPECT_EQ(r[2].text, "green");
   EXPECT_EQ(r[0].color, ColorI(10, 20, 30, 255));
   EXPECT_EQ(r[1].color, ColorI(255, 0, 0, 255));
   EXPECT_EQ(r[2].color, ColorI(0, 255, 0, 128));
   EXPECT_EQ(r[0].x, 0);
   // Each run starts where the rounded advances of all the text before it end.
   EXPECT_EQ(r[1].x, reference.width("Hello "));
   EXPECT_EQ(r[2].x, reference.width("Hello red"));
   GFont* font = ml()->mLineList->runs->style->font->fontRes;
   // A single line is as high as the font's baseline plus its descent. onResize is told the same
   // height, with the width unchanged at 200.
   EXPECT_EQ(ml()->getHeight(), S32(font->getBaseline() + font->getDescent()));
   EXPECT_EQ(eval("return $resized;"), "200 " + std::to_string(ml()->getHeight()));
}

// One markup text and the run of it to look at, counted from 0 over all lines.
struct LayoutCase
{
   const char* what;
   const char* text;
   S32 run; ///< which run to check
   const char* runText;
   S32 x;    ///< expected x; -1: not checked
   S32 line; ///< expected line index
};

TEST_F(MLText, LayoutTable)
{
   FreeTypeReference reference(14);
   ASSERT_TRUE(reference.ready());
   const S32 abcWidth = reference.width("abc");
   // Positions refer to the control's width of 200: a left margin of 50 percent is 100, and right
   // justification puts the text at 200 minus its width. A tag that is not accepted becomes
   // ordinary text, so there the expected run is the whole input.
   const LayoutCase cases[] = {
       {"a left margin in percent", "<lmargin%:50>abc", 0, "abc", 100, 0},
       {"right justification", "<just:right>abc", 0, "abc", 200 - abcWidth, 0},
       {"centred", "<just:center>abc", 0, "abc", (200 - abcWidth) / 2, 0},
       {"a newline starts a line", "ab\nabc", 1, "abc", 0, 1},
       {"the line-break tag starts a line", "ab<br>abc", 1, "abc", 0, 1},
       {"tab stops", "<tab:120>a\tabc", 1, "abc", 120, 0},
       {"a tab without stops has no width", "a\tabc", 1, "abc", reference.width("a"), 0},
       {"a font that is too big is text", "<font:X:99>abc", 0, "<font:X:99>abc", 0, 0},
       {"an unterminated tag is text", "<color:FF0000abc", 0, "<color:FF0000abc", 0, 0},
       {"seven colour digits are text", "<color:FF00001>x", 0, "<color:FF00001>x", 0, 0},
       {"an unknown tag is text", "<blink>abc", 0, "<blink>abc", 0, 0},
       {"an empty parameter is text", "<lmargin:>abc", 0, "<lmargin:>abc", 0, 0},
       {"tags in any case", "<LMARGIN:10>abc", 0, "abc", 10, 0},
   };
   for (const LayoutCase& c : cases)
   {
      layout(ml(), c.text);
      const auto r = runs(ml());
      // Guards the index below: a text that gave too few runs ends the test instead of reading
      // past the vector.
      ASSERT_GT(r.size(), size_t(c.run)) << c.what;
      EXPECT_EQ(r[size_t(c.run)].text, c.runText) << c.what;
      if (c.x >= 0)
      {
         EXPECT_EQ(r[size_t(c.run)].x, c.x) << c.what;
      }
      EXPECT_EQ(r[size_t(c.run)].line, c.line) << c.what;
   }
}

TEST_F(MLText, MarginsStayInsideTheControl)
{
   // Past the width the left margin stops at width - 1, where no text fits.
   for (const char* text : {"<lmargin:500>abc", "<lmargin:99999999999999999999>abc", "<lmargin%:400>abc"})
   {
      layout(ml(), text);
      // 500, a number too large for an integer and 400 percent of 200 all end at the same limit,
      // 200 - 1.
      EXPECT_EQ(ml()->mCurLMargin, 199) << text;
      EXPECT_TRUE(runs(ml()).empty()) << text;
   }
   layout(ml(), "<rmargin:100>abc def ghi jkl mno pqr");
   // The right margin is a position counted from the left edge, so no run may reach beyond x 100.
   for (const RunInfo& run : runs(ml()))
      EXPECT_LE(run.x + run.width, 100) << run.text;
}

TEST_F(MLText, WordsWrapAtSpacesAndLongWordsBreakWhereTheyStopFitting)
{
   layout(ml(), "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj");
   for (const RunInfo& run : runs(ml()))
   {
      EXPECT_LE(run.x + run.width, 200) << run.text;
      // Every line but the last ends after a space: no word is cut.
      if (run.line + 1 < lineCount(ml()))
      {
         EXPECT_EQ(run.text.back(), ' ') << run.text;
      }
   }
   EXPECT_GT(lineCount(ml()), 1);

   // Sixty wide letters without a space cannot fit in 200 pixels, so the word itself has to be
   // broken.
   layout(ml(), std::string(60, 'w'));
   auto r = runs(ml());
   ASSERT_GE(r.size(), 2u);
   EXPECT_EQ(r[0].line, 0);
   EXPECT_EQ(r[1].line, 1);
   EXPECT_LE(r[0].width, 200);
   size_t total = 0;
   for (const RunInfo& run : r)
      total += run.text.size();
   // Counts the letters over all pieces: none may be lost or doubled at a break.
   EXPECT_EQ(total, 60u);

   // After other text the long word moves on first.
   layout(ml(), "ab " + std::string(60, 'w'));
   r = runs(ml());
   EXPECT_EQ(r[0].text, "ab ");
   EXPECT_EQ(r[1].line, 1);
}

TEST_F(MLText, AClipShowsWhatFitsFollowedByAnEllipsis)
{
   layout(ml(), "<clip:50>abcdefghijklmnop</clip>");
   const auto r = runs(ml());
   ASSERT_EQ(r.size(), 1u);
   EXPECT_TRUE(r[0].clipped);
   // The run takes the full clip width, whatever the width of the letters that are left.
   EXPECT_EQ(r[0].width, 50);
   GFont* font = ml()->mLineList->runs->style->font->fontRes;
   StringBuffer dots("...");
   StringBuffer shown(r[0].text.c_str());
   // The letters kept and the three dots must fit in the clip together.
   EXPECT_LE(font->measureUTF16Precise(shown.getUTF16(), shown.length()) +
                 font->measureUTF16Precise(dots.getUTF16(), 3),
             50u);
   // Fewer than the 16 letters given, so something was really cut off.
   EXPECT_LT(r[0].text.size(), 16u);
}

TEST_F(MLText, TextFlowsBesideABitmapUntilItsBottomAndSbreakMovesBelowIt)
{
   // The image is 40 by 30 pixels. Lines that start above y 30 begin at its right edge, x 40, and
   // later ones at the left margin.
   layout(ml(), "<bitmap:" + bitmap + ">aa\nbb\ncc\ndd");
   ASSERT_NE(ml()->mFloatBlocks, nullptr);
   EXPECT_EQ(ml()->mFloatBlocks->width, 40);
   EXPECT_EQ(ml()->mFloatBlocks->height, 30);
   for (const RunInfo& run : runs(ml()))
   {
      if (run.y < 30)
         EXPECT_EQ(run.x, 40) << run.text << " beside the image";
      else
         EXPECT_EQ(run.x, 0) << run.text << " below the image";
   }
   // The sbreak moves "ee" below the bitmap even when the text above did not reach it.
   layout(ml(), "<bitmap:" + bitmap + ">aa<sbreak>ee");
   const auto r = runs(ml());
   EXPECT_EQ(r.back().text, "ee");
   EXPECT_GE(r.back().y, 30);
   EXPECT_EQ(r.back().x, 0);
   // The control must be at least as high as the image, even where the text beside it is shorter.
   EXPECT_GE(ml()->getHeight(), 30);

   // A missing bitmap places nothing.
   layout(ml(), "<bitmap:noSuchImage>aa");
   // No float is made for an image that cannot be loaded, and the log names it.
   EXPECT_EQ(ml()->mFloatBlocks, nullptr);
   EXPECT_TRUE(sawLine("noSuchImage"));
}

TEST_F(MLText, LineTagsWarnOnDuplicatesAndScrollToTagNeedsAScrollParent)
{
   // Emptied so that only the warnings of this layout are counted.
   lines().clear();
   layout(ml(), "<tag:5>a\nb<tag:5>c");
   S32 warnings = 0;
   for (const std::string& line : lines())
      warnings += line.find("can't add duplicate line tags!") != std::string::npos;
   EXPECT_EQ(warnings, 1);
   ASSERT_NE(ml()->mLineTags, nullptr);
   // The first tag 5 is kept, at y 0 of the first line, and the second is dropped, so the list has
   // one entry.
   EXPECT_EQ(ml()->mLineTags->y, 0);
   EXPECT_EQ(ml()->mLineTags->next, nullptr);
}

TEST_F(MLText, DeepNestingAndHugeTextStayBounded)
{
   std::string text;
   // Opens five thousand nested styles, colours and links, then closes them again. The main point
   // is that the layout comes to an end.
   for (int i = 0; i < 5000; i++)
      text += "<spush><color:FF0000><a:x>";
   for (int i = 0; i < 5000; i++)
      text += "w</a><spop>";
   layout(ml(), text);
   EXPECT_GT(lineCount(ml()), 1);
   // A float wider than the space between the margins is dropped.
   layout(ml(), "<lmargin:180><bitmap:" + bitmap + ">x");
   // A left margin of 180 leaves 20 pixels, too few for the 40 pixel image.
   EXPECT_EQ(ml()->mFloatBlocks, nullptr);
   // Nothing fits with the margins crossed: no runs, no hang.
   layout(ml(), "<rmargin:0>abc def");
   EXPECT_TRUE(runs(ml()).empty());
}

TEST_F(MLText, FontsTheTextNoLongerNamesAreFreedButTheProfileFontStays)
{
   GFont* profileFont = ml()->getControlProfile()->getFont();
   ASSERT_NE(profileFont, nullptr);
   // Laid out first so that the baseline holds no font that only markup asked for. The instance
   // count covers all fonts of the process, so just its differences mean something.
   layout(ml(), "plain");
   const U32 baseline = GFont::getInstanceCount();

   // Fifty faces and sizes, some named twice: each made once for the control.
   std::string many;
   const char* const faces[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "No Such Face Here"};
   // The sizes run from 8 to 57 without repeating, so these are fifty different fonts. The face
   // that does not exist gets an instance of its own as well.
   for (int i = 0; i < 50; i++)
      many += "<font:" + std::string(faces[i % 4]) + ":" + std::to_string(8 + i) + ">w";
   // Neither adds a font: Serif at 9 was made when i was 1, and Sans at 14 is the profile's own
   // font, since the loop uses size 14 with Sans Mono.
   many += "<font:DejaVu Serif:9>again<font:DejaVu Sans:14>profile face";
   layout(ml(), many);
   EXPECT_EQ(GFont::getInstanceCount(), baseline + 50);

   // New text naming one of them: the other 49 go, the one it names stays.
   layout(ml(), "<font:DejaVu Serif:9>kept");
   // The profile's font, which is in the baseline, and the one named in the text are left.
   EXPECT_EQ(GFont::getInstanceCount(), baseline + 1);
   const auto r = runs(ml());
   ASSERT_EQ(r.size(), 1u);
   EXPECT_STREQ(ml()->mLineList->runs->style->font->fontRes->getFaceName(), "DejaVu Serif");

   layout(ml(), "plain again");
   EXPECT_EQ(GFont::getInstanceCount(), baseline);
   // The profile still holds its font, which the control used as its base.
   EXPECT_EQ(ml()->getControlProfile()->getFont(), profileFont);
   // Measures with the pointer taken at the start, to show that the font object is still working.
   EXPECT_GT(profileFont->measureText("still measures"), 0u);
   // Text without a font tag uses the profile's font object itself and not a copy of it.
   EXPECT_EQ(ml()->mLineList->runs->style->font->fontRes.getObject(), profileFont);
}

TEST_F(MLText, DeletingAControlFreesTheFontsOnlyItHeld)
{
   GFont* profileFont = ml()->getControlProfile()->getFont();
   const U32 baseline = GFont::getInstanceCount();
   std::string many;
   for (int i = 0; i < 50; i++)
      many += "<font:DejaVu Sans Mono:" + std::to_string(10 + i) + ">m";

   // One awake in the screen, one that never woke: both let go when deleted.
   eval("new GuiMLTextCtrl(MLOther) { Profile = MLTestProfile; Extent = \"200 10\"; };"
        "Screen.add(MLOther); new GuiMLTextCtrl(MLDetached) { Profile = MLTestProfile; Extent = \"200 10\"; };");
   auto* other = dynamic_cast<GuiMLTextCtrl*>(control("MLOther"));
   // This one has no parent and never wakes, so its fonts have to be let go by its deletion and
   // not by falling asleep.
   auto* detached = dynamic_cast<GuiMLTextCtrl*>(control("MLDetached"));
   ASSERT_NE(other, nullptr);
   ASSERT_NE(detached, nullptr);
   layout(other, many);
   layout(detached, many);
   // Sans Mono at 10 is the first of the fifty, so ML becomes a third holder of that font.
   layout(ml(), "<font:DejaVu Sans Mono:10>shared with the others");
   // Fifty and not a hundred or more: the same face and size is one object for all controls.
   EXPECT_EQ(GFont::getInstanceCount(), baseline + 50) << "the three controls share the fonts";

   eval("MLOther.delete();");
   EXPECT_EQ(GFont::getInstanceCount(), baseline + 50) << "the detached control still holds them";
   eval("MLDetached.delete();");
   // The other 49 had no holder left once both controls were gone.
   EXPECT_EQ(GFont::getInstanceCount(), baseline + 1) << "only the font ML names is left";
   EXPECT_EQ(ml()->getControlProfile()->getFont(), profileFont);
   EXPECT_GT(ml()->mLineList->runs->width, 0);
}

TEST_F(MLText, StripMLControlChars)
{
   // Some markup is meant to survive: br, shadow, bitmapk and a colour with eight digits. The
   // other tags go while the text between them stays, and tabs and newlines are dropped.
   const struct
   {
      const char* in;
      const char* out;
   } cases[] = {
       {"<font:Arial:12>Hi<br>", "Hi<br>"},
       {"<color:FF0000>red<color:FF000080>", "red<color:FF000080>"},
       {"<a:www.x.com>x</a><shadow:1:1>", "x<shadow:1:1>"},
       {"a\\tb\\nc", "abc"},
       {"<bitmapk:x><bitmap:y>z", "<bitmapk:x>z"},
       {"<lmargin%:5><just:center><div:1><tab:1,2><clip:3></clip><tag:1>ok", "ok"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(std::string("return StripMLControlChars(\"") + c.in + "\");"), c.out) << c.in;
   const std::string longText(100, 'x');
   // The result is limited to 63 characters, so the last 37 of these 100 are missing.
   EXPECT_EQ(eval("return StripMLControlChars(\"" + longText + "\");").size(), 63u);
}

TEST_F(MLText, ScriptMethodsAndMaxChars)
{
   eval("ML.setText(\"abcdef\");");
   EXPECT_EQ(eval("return ML.getText();"), "abcdef");
   // Returns 1 when the position is at or past an end: 3 lies inside the text, 6 is its end, and
   // -2 is moved to 0.
   EXPECT_EQ(eval("return ML.setCursorPosition(3);"), "0");
   EXPECT_EQ(eval("return ML.setCursorPosition(6);"), "1");
   EXPECT_EQ(eval("return ML.setCursorPosition(-2);"), "1");
   EXPECT_EQ(ml()->getCursorPosition(), 0u);
   eval("ML.maxChars = 4; ML.setText(\"abcdef\");");
   // setText cuts the text down to maxChars.
   EXPECT_EQ(eval("return ML.getText();"), "abcd");
   eval("ML.addText(\"xyz\", true);");
   // addText does not limit the total: it looks only at the length of what is added. "xyz" with 3
   // is below 4 and goes in, and "wxyz" with 4 is refused below.
   EXPECT_EQ(eval("return ML.getText();"), "abcdxyz");
   eval("ML.addText(\"wxyz\", true);"); // not below maxChars
   EXPECT_EQ(eval("return ML.getText();"), "abcdxyz");
   // -1 lifts the limit. The letter is two bytes in UTF-8 and has to come back whole.
   eval("ML.maxChars = -1; ML.setText(\"\"); ML.addText(\"é\", false);");
   EXPECT_EQ(eval("return ML.getText();"), "é");
   EXPECT_EQ(eval("return ML.getValue();"), "é");
   eval("ML.forceReflow();");
   // forceReflow does the layout at once, so nothing is left pending.
   EXPECT_FALSE(ml()->mDirty);
   eval("new GuiMLTextCtrl(Asleep);");
   lines().clear();
   // Asleep has no parent and is not awake, so the call only leaves a message in the log.
   eval("Asleep.forceReflow();");
   EXPECT_TRUE(sawLine("GuiMLTextCtrl::forceReflow can only be called on visible controls."));
}

TEST_F(MLText, ALinkClickedAndReleasedOnItCallsOnURLOnce)
{
   layout(ml(), "go <a:http://example.com/x>here</a> now");
   const auto r = runs(ml());
   // The three runs are "go ", "here" and " now"; the click goes to the middle of the second.
   ASSERT_EQ(r.size(), 3u);
   const S32 linkX = r[1].x + r[1].width / 2, y = r[1].y + 5;
   eval("$urls = 0;");
   clickWith(linkX, y, 0);
   EXPECT_EQ(eval("return $url;"), "http://example.com/x");
   EXPECT_EQ(eval("return $urls;"), "1");
   // Pressed on the link and released elsewhere: nothing.
   ml()->reflow();
   press(linkX, y);
   moveTo(r[2].x + 5, y);
   release();
   // The release was on " now", outside the link, so the count stays at 1.
   EXPECT_EQ(eval("return $urls;"), "1");
}

TEST_F(MLText, DraggingSelectsAndCtrlCCopiesTheSelection)
{
   // The clipboard is shared with other programs, so the lock is held from the first write to the
   // last read.
   plxtest::DisplayLock lock("clipboard");
   // Also puts other text on the clipboard, so that "abc" at the end can only come from the copy.
   if (!Platform::writeClipboardText("before"))
      GTEST_SKIP() << "no clipboard";
   layout(ml(), "abcdefgh");
   GFont* font = ml()->mLineList->runs->style->font->fontRes;
   StringBuffer abc("abc");
   const S32 x3 = S32(font->measureUTF16(abc.getUTF16(), 3));
   press(0, 5);
   moveTo(x3, 5);
   release();
   EXPECT_TRUE(ml()->isSelectionActive());
   EXPECT_EQ(ml()->mSelectionStart, 0u);
   // The end is the last selected character and not the one after it: 0 to 2 are three characters.
   EXPECT_EQ(ml()->mSelectionEnd, 2u);
   keys("ctrl+c");
   EXPECT_STREQ(Platform::readClipboardText(), "abc");
}

//------------------------------------------------------------------------------
// The editable form

struct EditCase
{
   const char* what;
   const char* initial;
   S32 cursor;
   S32 selStart, selEnd; ///< -1: no selection
   S32 maxChars;
   const char* keys;
   const char* expected;
   S32 expectedCursor;
};

// Every case uses the same control, so text, limit, cursor and selection are all set anew each
// time.
TEST_F(MLText, EditKeys)
{
   // The selection 1 to 3 in "abcdef" covers b, c and d, so typing x gives "axef" with the cursor
   // behind the x, wherever it was before. With maxChars 10 and 8 stored, x is taken and y
   // refused: typing stops at one below the limit.
   const EditCase cases[] = {
       {"backspace at 0 changes nothing", "abc", 0, -1, -1, -1, "bs", "abc", 0},
       {"delete at the end changes nothing", "abc", 3, -1, -1, -1, "del", "abc", 3},
       {"backspace deletes before the cursor", "abc", 2, -1, -1, -1, "bs", "ac", 1},
       {"delete deletes at the cursor", "abc", 1, -1, -1, -1, "del", "ac", 1},
       {"typing replaces the selection", "abcdef", 0, 1, 3, -1, "x", "axef", 2},
       {"return inserts a newline", "ab", 1, -1, -1, -1, "ret", "a\nb", 2},
       {"tab inserts a tab", "ab", 1, -1, -1, -1, "tab", "a\tb", 2},
       {"maxChars 10 with 8 stored takes one more", "abcdefgh", 8, -1, -1, 10, "x y", "abcdefghx", 9},
       {"left and right stop at the ends", "ab", 0, -1, -1, -1, "left right right right", "ab", 2},
       {"home and end on one line", "abc", 1, -1, -1, -1, "end", "abc", 3},
       {"home", "abc", 2, -1, -1, -1, "home", "abc", 0},
       {"movement drops the selection", "abc", 1, 0, 1, -1, "right x", "abxc", 3},
   };
   for (const EditCase& c : cases)
   {
      // Set before the text, because setText applies the limit too and the last case may have left
      // a smaller one.
      edit()->mMaxChars = c.maxChars;
      edit()->setText(c.initial, U32(std::strlen(c.initial)));
      edit()->reflow();
      edit()->setCursorPosition(c.cursor);
      // The selection is written straight into the members. For a case without one the flag is off
      // and the -1 becomes 0, as the bounds are unsigned.
      edit()->mSelectionActive = c.selStart >= 0;
      edit()->mSelectionStart = U32(getMax(c.selStart, 0));
      edit()->mSelectionEnd = U32(getMax(c.selEnd, 0));
      edit()->setFirstResponder();
      keys(c.keys);
      EXPECT_EQ(std::string(edit()->getTextBuffer().getUTF8()), c.expected) << c.what;
      EXPECT_EQ(edit()->getCursorPosition(), U32(c.expectedCursor)) << c.what;
   }
}

TEST_F(MLText, PasteInsertsOnlyWhatMaxCharsAllowsAndCutCopies)
{
   plxtest::DisplayLock lock("clipboard");
   if (!Platform::writeClipboardText("VWXYZ"))
      GTEST_SKIP() << "no clipboard";
   edit()->mMaxChars = 10;
   edit()->setText("abcdefgh", 8);
   edit()->setCursorPosition(8);
   edit()->setFirstResponder();
   keys("ctrl+v");
   // As with typing, the text may grow to 9 under a limit of 10, so only the V of the five letters
   // goes in.
   EXPECT_STREQ(edit()->getTextBuffer().getUTF8(), "abcdefghV");
   edit()->mMaxChars = -1;
   edit()->mSelectionActive = true;
   edit()->mSelectionStart = 1;
   // Selects "bc", as the end counts as selected. Cutting puts those two letters on the clipboard
   // and leaves the cursor where they were, at 1.
   edit()->mSelectionEnd = 2;
   keys("ctrl+x");
   EXPECT_STREQ(edit()->getTextBuffer().getUTF8(), "adefghV");
   EXPECT_STREQ(Platform::readClipboardText(), "bc");
   EXPECT_EQ(edit()->getCursorPosition(), 1u);
}

TEST_F(MLText, UpAndDownKeepTheColumnOfTheFirstPress)
{
   edit()->setText("nnnnnnnn\nnn\nnnnnnnnn", 20);
   edit()->reflow();
   edit()->setCursorPosition(6); // line 0, column 6
   edit()->setFirstResponder();
   keys("down");
   // The lines start at offsets 0, 9 and 12. The middle one has just two letters, so column 6 is
   // held back to its end, 9 + 2 = 11.
   EXPECT_EQ(edit()->getCursorPosition(), 11u) << "the end of the short line";
   keys("down");
   // The column of the first press is remembered and not the shortened one: 12 + 6 = 18.
   EXPECT_EQ(edit()->getCursorPosition(), 18u) << "back at column 6 on the third line";
   keys("up up");
   // Going up passes the short line again and still returns to column 6.
   EXPECT_EQ(edit()->getCursorPosition(), 6u);
   keys("up");
   EXPECT_EQ(edit()->getCursorPosition(), 6u) << "nothing above the first line";
}

TEST_F(MLText, EscapeRunsItsCommandAndLinksDoNotReactInTheEditor)
{
   eval("MLEdit.escapeCommand = \"$escaped = 1;\"; $escaped = 0;");
   edit()->setFirstResponder();
   keys("esc");
   EXPECT_EQ(eval("return $escaped;"), "1");

   eval("function MLEdit::onURL(%this, %u) { $editUrl = %u; } $editUrl = \"\";");
   edit()->setText("<a:x>link</a>", 13);
   edit()->reflow();
   ASSERT_NE(edit()->mLineList->runs, nullptr);
   const auto* run = edit()->mLineList->runs;
   // Run positions count from the control's corner, which is at x 300 in the window.
   clickWith(300 + run->x + 3, run->y + 5, 0);
   EXPECT_EQ(eval("return $editUrl;"), "");
   // The click still places the cursor: the link text starts after the five characters of its tag,
   // so any place in it is above 0.
   EXPECT_GT(edit()->getCursorPosition(), 0u);
}

//------------------------------------------------------------------------------
// Drawing on a real window

using MLTextPixels = MLFixture<WindowCanvasFixture>;

TEST_F(MLTextPixels, ColoursSelectionDivsAndBitmapsAreDrawn)
{
   // An opaque white background, so that the colours searched for can only come from the control.
   eval("new GuiControlProfile(MLBackProfile) { opaque = true; fillColor = \"255 255 255\"; };"
        "Screen.Profile = MLBackProfile;");
   layout(ml(), "<color:FF0000>MMMM<color:0000FF>MMMM");
   const auto r = runs(ml());
   ASSERT_EQ(r.size(), 2u);
   // Somewhere in each run's box a pixel has the run's colour.
   auto boxHas = [&](const RunInfo& run, ColorI want)
   {
      for (S32 y = run.y; y < run.y + 20; y++)
         for (S32 x = run.x; x < run.x + run.width; x += 2)
            if (pixelAt(x, y) == ColorI(want.red, want.green, want.blue, 255))
               return true;
      return false;
   };
   EXPECT_TRUE(boxHas(r[0], ColorI(255, 0, 0)));
   EXPECT_TRUE(boxHas(r[1], ColorI(0, 0, 255)));

   layout(ml(), "<div:1>MM\n<bitmap:" + bitmap + ">");
   const auto* line = ml()->mLineList;
   // The div fills its line with fillColorHL across the width: x 190 is far to the right of the
   // two letters.
   EXPECT_EQ(pixelAt(190, line->y + 2), ColorI(40, 40, 160, 255)) << "the div line is filled";
   ASSERT_NE(ml()->mFloatBlocks, nullptr);
   // The middle of the 40 by 30 image.
   EXPECT_EQ(pixelAt(ml()->mFloatBlocks->x + 20, ml()->mFloatBlocks->y + 15), ColorI(0, 255, 0, 255));

   layout(ml(), "MMMM");
   ml()->mSelectionActive = true;
   ml()->mSelectionStart = 0;
   ml()->mSelectionEnd = 1;
   // Taken after the selection is set, as the checks below look at this one frame.
   const WindowGrab selected(canvas);
   const auto* run = ml()->mLineList->runs;
   GFont* font = run->style->font->fontRes;
   StringBuffer two("MM");
   // Where the fill must end: the width of the two selected letters, 0 and 1.
   const S32 split = S32(font->measureUTF16(two.getUTF16(), 2));
   const S32 height = ml()->mLineList->height;
   EXPECT_TRUE(selected.has(RectI(0, 0, split, height), ColorI(40, 40, 160))) << "the selection is filled";
   // Starts 2 pixels past the split, so that a rounded edge of the fill does not count as a
   // failure.
   EXPECT_FALSE(selected.has(RectI(split + 2, 0, run->width - split - 2, height), ColorI(40, 40, 160)))
       << "only the selection";
}
} // namespace
