// The message vector and its view: spectators told of every change in order,
// wrapping measured with the view's font, URLs found by scheme, clicks on
// them, attachment and the view following new lines at the bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../guiControlsSupport.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/text/guiMessageVectorCtrl.h"
#include "gui/text/messageVector.h"

using namespace canvastest;

namespace
{
// The order of allowedMatches gives the matchIndex that the tests expect: 0 for http, 1 for ftp.
// The view is 200 pixels wide, the limit for wrapping, and the callback leaves the last URL in
// $clicked and the number of calls in $clicks.
const char* const ViewScreen = R"(
   new GuiControlProfile(MVProfile) { fontType = "DejaVu Sans"; fontSize = 14; fontColor = "0 0 0"; };
   new GuiControlProfile(MVScrollProfile) { opaque = true; fillColor = "255 255 255"; };
   new MessageVector(Lines);
   $clicked = "";
   $clicks = 0;
   new GuiControl(Screen) { Extent = "640 480";
      new GuiScrollCtrl(ViewScroll) { Profile = MVScrollProfile; Position = "0 0"; Extent = "220 100";
         hScrollBar = "alwaysOff"; vScrollBar = "alwaysOn";
         new GuiMessageVectorCtrl(View) { Profile = MVProfile; Position = "0 0"; Extent = "200 16";
            allowedMatches[0] = "http"; allowedMatches[1] = "ftp"; };
      };
   };
   function View::urlClickCallback(%this, %url) { $clicked = %url; $clicks++; }
   Canvas.setContent(Screen);
)";

// The vector and the view are created unattached; each test attaches them when it needs to, some
// after filling the vector and some before.
class MessageViews : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval(ViewScreen);
      ASSERT_NE(view(), nullptr);
      // The tests measure with the view's font and click on it, which needs a view that is awake.
      ASSERT_TRUE(view()->isAwake());
   }
   GuiMessageVectorCtrl* view() { return dynamic_cast<GuiMessageVectorCtrl*>(control("View")); }
   // Looked up by name on every call instead of kept, because some tests delete the vector.
   MessageVector* vec() { return dynamic_cast<MessageVector*>(Sim::lookupObject("Lines")); }
   GFont* font() { return view()->getControlProfile()->getFont(); }
   // The width in pixels of UTF-8 text in the view's own font. Wrap limits and click positions are
   // derived from it, so they hold whatever the font's real metrics are.
   S32 width(const std::string& text)
   {
      return S32(font()->measureUTF8Precise(reinterpret_cast<const UTF8*>(text.c_str()), U32(text.size())));
   }
};

/// Records what a vector tells it.
struct Recorder
{
   // One string for each message, the name and the argument, such as "added 0".
   std::vector<std::string> heard;
   // Static, as a vector calls a plain function with the pointer given at registration; self leads
   // back to the recorder.
   static void callback(void* self, MessageVector::MessageCode message, U32 argument)
   {
      // Indexed by the message code, so the order must match MessageCode: 0 added, 1 removed, 2
      // closing.
      static const char* const names[] = {"added", "removed", "closing"};
      static_cast<Recorder*>(self)->heard.push_back(std::string(names[message]) + " " + std::to_string(argument));
   }
};

TEST_F(MessageViews, SpectatorsHearEveryLineInOrderAndTheClosing)
{
   eval("Lines.pushBackLine(\"a\", 1); Lines.pushBackLine(\"b\", 2); Lines.pushBackLine(\"c\", 3);");
   Recorder recorder;
   // A spectator that registers late is told of the lines already there, as if they were being
   // added now.
   vec()->registerSpectator(&Recorder::callback, &recorder);
   vec()->registerSpectator(&Recorder::callback, &recorder); // once only
   // The second registration of the same callback and pointer is ignored; otherwise the three
   // lines would be heard again.
   EXPECT_EQ(recorder.heard, (std::vector<std::string>{"added 0", "added 1", "added 2"}));
   recorder.heard.clear();
   eval("Lines.insertLine(1, \"x\"); Lines.popFrontLine();");
   // Positions are those at the time of the change: "x" goes in at 1, then the front line leaves
   // from 0. Three lines remain.
   EXPECT_EQ(recorder.heard, (std::vector<std::string>{"added 1", "removed 0"}));
   recorder.heard.clear();
   eval("Lines.delete();");
   // The remaining lines are taken off from the back, so each index is valid when it is reported,
   // and the closing comes last.
   EXPECT_EQ(recorder.heard, (std::vector<std::string>{"removed 2", "removed 1", "removed 0", "closing 0"}));
}

TEST_F(MessageViews, AttachingBuildsOneEntryPerLineAndDeletingTheVectorLeavesOneRow)
{
   for (int i = 0; i < 5; i++)
      eval("Lines.pushBackLine(\"line " + std::to_string(i) + "\", 0);");
   EXPECT_EQ(eval("return View.attach(Lines);"), "1");
   EXPECT_EQ(view()->mLineElements.size(), 5u);
   const S32 row = S32(font()->getHeight());
   EXPECT_EQ(view()->getHeight(), 5 * row);
   EXPECT_EQ(view()->mLineElements[3].firstRow, 3);

   eval("View.detach();");
   EXPECT_TRUE(view()->mLineElements.empty());
   EXPECT_EQ(view()->getHeight(), row) << "every line removed leaves one row";
   eval("View.detach();");
   // A second detach is reported in the log and changes nothing else.
   EXPECT_TRUE(sawLine("GuiMessageVectorCtrl: double detach"));
   EXPECT_EQ(eval("return View.attach(NoSuchVector);"), "0");
   EXPECT_TRUE(sawLine("Could not find MessageVector: NoSuchVector"));

   eval("View.attach(Lines); Lines.pushBackLine(\"more\", 0);");
   // Attaching again brings back the five lines that the vector kept, and the new one makes six.
   EXPECT_EQ(view()->getHeight(), 6 * row);
   eval("Lines.delete();");
   // The vector's closing detaches the view, which must not keep a pointer to the deleted object.
   EXPECT_FALSE(view()->isAttached());
   EXPECT_EQ(view()->getHeight(), row);
}

TEST_F(MessageViews, LinesWrapAtTheLastSpaceThatFitsAndContinuationRowsAreIndented)
{
   const std::string text = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
   eval("View.attach(Lines); Lines.pushBackLine(\"" + text + "\", 0);");
   const auto& rows = view()->mLineWrappings[0].rows;
   ASSERT_GT(rows.size(), 1u);
   for (size_t r = 0; r < rows.size(); r++)
   {
      // A row holds the offsets of its first and last byte, both included, hence the + 1 in the
      // length.
      const std::string part = text.substr(size_t(rows[r].first), size_t(rows[r].second - rows[r].first + 1));
      // Rows after the first are indented by 10 pixels, which leaves them 190 of the 200.
      const S32 limit = r == 0 ? 200 : 190;
      EXPECT_LE(width(part), limit) << part;
      if (r + 1 < rows.size())
      {
         EXPECT_EQ(part.back(), ' ') << "cut after a space: " << part;
         // The next word would not have fitted.
         size_t next = text.find(' ', size_t(rows[r].second + 1));
         // next now points behind the space after the following word, or at the end of the text if
         // that word is the last. The row plus this word must be too wide, which proves that the
         // cut was not made too early.
         next = next == std::string::npos ? text.size() : next + 1;
         const std::string longer = text.substr(size_t(rows[r].first), next - size_t(rows[r].first));
         EXPECT_GT(width(longer), limit) << longer;
      }
      // No byte is lost or shown twice between rows: each starts right behind the one before.
      EXPECT_EQ(rows[r].first, r == 0 ? 0 : rows[r - 1].second + 1) << "rows follow one another";
   }
   EXPECT_EQ(rows.back().second, S32(text.size()) - 1);

   // One word wider than the view is cut after its last byte that fits.
   const std::string word(80, 'm');
   eval("Lines.clear(); Lines.pushBackLine(\"" + word + "\", 0);");
   const auto& cut = view()->mLineWrappings[0].rows;
   ASSERT_GT(cut.size(), 1u);
   // The first row with its last byte fits in 200 pixels, and the check below shows that one byte
   // more would not.
   EXPECT_LE(width(word.substr(0, size_t(cut[0].second + 1))), 200);
   EXPECT_GT(width(word.substr(0, size_t(cut[0].second + 2))), 200);

   // Newlines split rows; a final one adds none.
   eval("Lines.clear(); Lines.pushBackLine(\"a\\nb\\n\", 0); Lines.pushBackLine(\"\", 0);");
   // "a\nb\n" gives two rows and not three, and an empty line still takes one. The second line
   // therefore starts at row 2.
   EXPECT_EQ(view()->mLineWrappings[0].rows.size(), 2u);
   EXPECT_EQ(view()->mLineWrappings[1].rows.size(), 1u);
   EXPECT_EQ(view()->mLineElements[1].firstRow, 2);
}

TEST_F(MessageViews, URLsOfEverySchemeAreFoundInTextOrderInAnyCase)
{
   const std::string text = "see FTP://files.x/a then http://web.y/b.";
   eval("View.attach(Lines); Lines.pushBackLine(\"" + text + "\", 0);");
   const auto& specials = view()->mSpecialMarkers[0];
   ASSERT_EQ(specials.size(), 2u);
   // The ftp link comes first in the text although it is second in allowedMatches, so the markers
   // are ordered by position and not by scheme.
   EXPECT_EQ(specials[0].matchIndex, 1);
   EXPECT_EQ(text.substr(size_t(specials[0].start), size_t(specials[0].end - specials[0].start + 1)),
             "FTP://files.x/a");
   // The full stop that ends the sentence counts as part of the URL.
   EXPECT_EQ(specials[1].matchIndex, 0);
   EXPECT_EQ(text.substr(size_t(specials[1].start), size_t(specials[1].end - specials[1].start + 1)),
             "http://web.y/b.");
   // Elements: plain, URL, plain, URL, over the rows the line wrapped into.
   std::vector<GuiMessageVectorCtrl::MessageElement> row;
   // The rows are joined into one list, so a wrap that falls between two elements leaves the count
   // at four.
   for (const auto& part : view()->mLineElements[0].rows)
      row.insert(row.end(), part.begin(), part.end());
   ASSERT_EQ(row.size(), 4u);
   EXPECT_EQ(row[0].specialIndex, -1);
   EXPECT_EQ(row[1].specialIndex, 0);
   EXPECT_EQ(row[2].specialIndex, -1);
   EXPECT_EQ(row[3].specialIndex, 1);
}

TEST_F(MessageViews, AClickOnOneURLCallsBackOnceAndPressAndReleaseOnTwoDoNothing)
{
   eval("View.attach(Lines); Lines.pushBackLine(\"http://a.b/c http://d.e/f\", 0);");
   const S32 y = 5;
   const S32 firstX = width("http://a") / 2;
   const S32 secondX = width("http://a.b/c http://d");
   clickWith(firstX, y, 0);
   EXPECT_EQ(eval("return $clicked;"), "http://a.b/c");
   EXPECT_EQ(eval("return $clicks;"), "1");
   // Press on the first URL and release on the second: the callback needs both on the same one, so
   // $clicks stays at 1.
   press(firstX, y);
   moveTo(secondX, y);
   release();
   EXPECT_EQ(eval("return $clicks;"), "1");
   // A full click on the second URL still works, so the broken-off press left nothing behind.
   clickWith(secondX, y, 0);
   EXPECT_EQ(eval("return $clicked;"), "http://d.e/f");
}

TEST_F(MessageViews, TheViewFollowsNewLinesOnlyWhenItWasAtTheBottom)
{
   eval("View.attach(Lines);");
   // Thirty rows are far more than the 100 pixel high scroll control shows, so the view has to
   // move to keep the last one visible.
   for (int i = 0; i < 30; i++)
      eval("Lines.pushBackLine(\"line " + std::to_string(i) + "\", 0);");
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(control("ViewScroll"));
   ASSERT_NE(scroll, nullptr);
   const S32 bottom = scroll->getScrollPosition().y;
   EXPECT_GT(bottom, 0) << "it followed the lines down";
   eval("Lines.pushBackLine(\"one more\", 0);");
   EXPECT_GT(scroll->getScrollPosition().y, bottom);
   // Ten pixels from the top is not the bottom, so the next line must leave the position alone.
   scroll->scrollTo(0, 10);
   eval("Lines.pushBackLine(\"and another\", 0);");
   EXPECT_EQ(scroll->getScrollPosition().y, 10) << "scrolled up: the view stays";
}
} // namespace
