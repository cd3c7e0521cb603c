// The console views, the progress bar, the fade-in, chunked and video
// controls and the vector field test control: sizes and timing on a fixed
// clock without a window, and what they draw on a real one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "../guiControlsSupport.h"
#include "core/resManager.h"
#include "dgl/gFont.h"
#include "dgl/gWarpMeshGrid.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/game/guiConsole.h"
#include "gui/game/guiFadeinBitmapCtrl.h"
#include "gui/game/guiProgressCtrl.h"
#include "gui/game/guiTheoraCtrl.h"
#include "gui/game/guiVectorFieldCtrl.h"
#include "harness/testEnvironment.h"
#include "harness/videoClock.h"
#include "platform/keyCodes.h"
#include "platform/platformTimer.h"
#include "windowGrab.h"

using namespace canvastest;

namespace
{
// A clock that stands still until a test writes ticks. Both counter functions return false, so
// tickCount is the one source of time it offers.
class FixedClock : public PlatformClock
{
 public:
   // Starts above zero, so a control that forgets to subtract its start time gives wrong results.
   // FadeTimingOnTheFixedClock expects the fade to have woken at exactly 5000.
   U32 ticks = 5000;
   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override { return ticks; }
};

// The positions here are the coordinates that the tests click and sample: the progress bar covers
// x 0 to 200 at y 170 to 190, the fade x 320 to 360 at y 0 to 30. The script reads $textData and
// $dglData while it creates the bitmaps, so both must be set before it is evaluated.
const char* const GameScreen = R"(
   new GuiControlProfile(GCProfile) { fontType = "DejaVu Sans"; fontSize = 14; fontColor = "0 0 0";
      fontColorHL = "0 0 255"; fontColorNA = "255 0 0"; fillColor = "255 0 0"; border = 0;
      canKeyFocus = true; };
   new GuiControlProfile(GCAutoProfile : GCProfile) { autoSizeWidth = true; autoSizeHeight = true; };
   new GuiControlProfile(GCBackProfile) { opaque = true; fillColor = "255 255 255"; };
   new GuiControl(Screen) { Profile = GCBackProfile; Extent = "640 480";
      new GuiScrollCtrl(LogScroll) { Profile = GCBackProfile; Position = "0 0"; Extent = "300 100";
         hScrollBar = "alwaysOff"; vScrollBar = "alwaysOn";
         new GuiConsole(Log) { Profile = GCProfile; Position = "0 0"; };
      };
      new GuiConsoleEditCtrl(Input) { Profile = GCProfile; Position = "0 110"; Extent = "300 20"; };
      new GuiConsoleTextCtrl(Readout) { Profile = GCAutoProfile; Position = "0 140"; Extent = "100 20";
         expression = "1+1"; };
      new GuiProgressCtrl(Progress) { Profile = GCProfile; Position = "0 170"; Extent = "200 20";
         Variable = "$loaded"; };
      new GuiFadeinBitmapCtrl(Fade) { Profile = GCProfile; Position = "320 0"; Extent = "40 30";
         bitmap = $textData @ "float40x30"; };
      new GuiChunkedBitmapCtrl(Chunked) { Profile = GCProfile; Position = "320 40"; Extent = "300 150";
         bitmap = $dglData @ "chunky"; };
      new GuiVectorFieldCtrl(Field) { Profile = GCProfile; Position = "320 200"; Extent = "100 100"; };
   };
   function Fade::click(%this) { $faded++; }
)";

// Base decides whether the same screen runs without a window (CanvasFixture) or on a real one
// (WindowCanvasFixture). The clock is a member, so it must be installed before the controls wake
// and taken out before the fixture goes.
template <class Base> class GameFixture : public PlayerInput<Base>
{
 protected:
   FixedClock clock;
   void SetUp() override
   {
      // Comes before anything is created: the fade takes its mStartTime from this clock when the
      // screen wakes.
      PlatformClock::set(&clock);
      Base::SetUp();
      // A skip inside Base::SetUp only leaves that function, so it has to be asked for here before
      // the canvas is used.
      if (this->IsSkipped())
         return;
      ResourceManager->addPath(plxtest::dataPath("gui/text").c_str());
      ResourceManager->addPath(plxtest::dataPath("dgl").c_str());
      ResourceManager->addPath(plxtest::dataPath("audio").c_str());
      // Has to precede GameScreen, whose bitmap fields are joined from these two paths as the
      // objects are made.
      eval("$loaded = 0; $textData = \"" + plxtest::dataPath("gui/text/") + "\"; $dglData = \"" +
           plxtest::dataPath("dgl/") + "\";");
      eval(GameScreen);
      eval("Canvas.setContent(Screen);");
      ASSERT_NE(control("Log"), nullptr);
   }
   void TearDown() override
   {
      // The base goes first, while the clock is still installed; the pointer is cleared afterwards
      // because the clock member dies with the fixture.
      Base::TearDown();
      PlatformClock::set(nullptr);
   }
   // Gives null when the named control is of another class than T.
   template <class T> T* get(const char* name) { return dynamic_cast<T*>(control(name)); }
};

using GameControls = GameFixture<CanvasFixture>;

// The log control is sized and scrolled in onPreRender, which the test calls by hand because no
// frame is drawn here.
TEST_F(GameControls, TheLogViewGrowsWithEntriesAndFollowsThemAtTheBottom)
{
   auto* log = get<GuiConsole>("Log");
   eval("Canvas.setContent(Screen);");
   Con::clearLogBuffer();
   Con::ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   Con::unlockLogBuffer();
   // The sizes below are compared with an empty log first, so the test has no basis if entries
   // remain after the clear.
   if (count != 0)
      GTEST_SKIP() << "the log buffer cannot be emptied here";
   log->onPreRender();
   EXPECT_EQ(log->getExtent(), Point2I(64, 64)) << "an empty log keeps the extent";

   Con::printMessage("the first entry of the log");
   log->onPreRender();
   GFont* font = log->getControlProfile()->getFont();
   Con::lockLogBuffer(entries, count);
   S32 widest = 0;
   // Measures every entry in the buffer, not just the one printed, so a line logged by something
   // else does not upset the expected width. The strings are read only while the buffer is locked.
   for (U32 i = 0; i < count; i++)
      widest = getMax(widest, S32(font->measureText(reinterpret_cast<const UTF8*>(entries[i].mString))));
   Con::unlockLogBuffer();
   // The width is the widest entry plus 6 pixels; the height is one font height per entry with
   // nothing added.
   EXPECT_EQ(log->getWidth(), widest + 6);
   EXPECT_EQ(log->getHeight(), S32(count) * S32(font->getHeight()));

   auto* scroll = get<GuiScrollCtrl>("LogScroll");
   // Forty rows are far more than the 100 pixels of the scroll control. Rendering after each entry
   // lets the view follow one step at a time.
   for (int i = 0; i < 40; i++)
   {
      Con::printMessage("entry %d", i);
      log->onPreRender();
   }
   const S32 bottom = scroll->getScrollPosition().y;
   EXPECT_GT(bottom, 0) << "the view followed the entries";
   // Away from the bottom a new entry must not move the view, so the warning below leaves the
   // position at 0.
   scroll->scrollTo(0, 0);
   Con::printWarning("a warning while scrolled up");
   log->onPreRender();
   EXPECT_EQ(scroll->getScrollPosition().y, 0) << "scrolled up: the view stays";
}

// The input line and LogScroll are siblings under Screen, which is how page keys typed into the
// one can move the other.
TEST_F(GameControls, TheInputLineCompletesNamesAndPassesPagesToTheLogScroll)
{
   auto* input = get<GuiConsoleEditCtrl>("Input");
   input->setText("isFunc");
   // Completion works on the text before the cursor, so the cursor goes behind all six characters
   // of "isFunc". Afterwards it stands behind the completed name, at 10.
   input->setCursorPos(6);
   input->setFirstResponder();
   keys("tab");
   EXPECT_EQ(std::string(input->getEditText()), "isFunction");
   EXPECT_EQ(input->getCursorPos(), 10);

   // Enough entries to scroll, then Page Up and Page Down through the input line.
   for (int i = 0; i < 60; i++)
      Con::printMessage("page entry %d", i);
   // The log takes its new height here; without it the scroll control would have no range for Page
   // Down.
   get<GuiConsole>("Log")->onPreRender();
   auto* scroll = get<GuiScrollCtrl>("LogScroll");
   scroll->scrollTo(0, 0);
   keys("pgdn");
   EXPECT_GT(scroll->getScrollPosition().y, 0);
   EXPECT_TRUE(input->mUseSiblingScroller);

   // Without any scroll control under the parent the first Page Up switches the search off.
   eval("new GuiControl(Lonely) { new GuiConsoleEditCtrl(LonelyInput) { Profile = GCProfile; Extent = \"100 20\"; }; };"
        "Canvas.setContent(Lonely);");
   // This input line sits alone in its parent. It takes the focus only after Lonely has become the
   // content, so that the key press reaches it and not the earlier Input.
   auto* lonely = get<GuiConsoleEditCtrl>("LonelyInput");
   lonely->setFirstResponder();
   keys("pgup");
   // The flag is cleared by the failed search itself, whereas above, with a scroll control found,
   // it stayed set.
   EXPECT_FALSE(lonely->mUseSiblingScroller);
}

// The expression and its result are kept apart: setValue and getValue deal in the expression, and
// onPreRender evaluates it into mResult.
TEST_F(GameControls, TheReadoutShowsItsExpressionSizedToTheText)
{
   auto* readout = get<GuiConsoleTextCtrl>("Readout");
   readout->onPreRender();
   EXPECT_EQ(readout->mResult, "2");
   GFont* font = readout->getControlProfile()->getFont();
   // GCAutoProfile sizes both ways, so the control shrinks from 100 by 20 to the text plus 4
   // pixels in each direction.
   EXPECT_EQ(readout->getWidth(), S32(font->measureText(reinterpret_cast<const UTF8*>("2"))) + 4);
   EXPECT_EQ(readout->getHeight(), S32(font->getHeight()) + 4);
   eval("Readout.setValue(\"6*7\");");
   // Still the expression as written; "42" appears in mResult only after the next onPreRender.
   EXPECT_EQ(eval("return Readout.getValue();"), "6*7");
   readout->onPreRender();
   EXPECT_EQ(readout->mResult, "42");
}

// Values are held to the range 0 to 1: 1.5 is shown as 1 and -1 as 0. Text that is no number, such
// as "soon", counts as 0.
TEST_F(GameControls, ProgressIsClampedAndFollowsItsVariable)
{
   auto* progress = get<GuiProgressCtrl>("Progress");
   const struct
   {
      const char* value;
      const char* shown;
   } cases[] = {{"0.25", "0.25"}, {"1.5", "1"}, {"-1", "0"}, {"soon", "0"}, {"0.999", "0.999"}};
   for (const auto& c : cases)
   {
      eval(std::string("Progress.setValue(\"") + c.value + "\");");
      EXPECT_EQ(eval("return Progress.getValue();"), c.shown) << c.value;
   }
   // The control still holds 0.999 from the last case. onPreRender replaces it with the value of
   // $loaded, the variable named in the control's Variable field.
   eval("$loaded = 0.75;");
   progress->onPreRender();
   EXPECT_FLOAT_EQ(progress->getProgress(), 0.75f);
}

// overlayAlpha takes milliseconds since the wake and returns the opacity of the black overlay: 255
// hides the bitmap, 0 shows it fully.
TEST_F(GameControls, FadeTimingOnTheFixedClock)
{
   auto* fade = get<GuiFadeinBitmapCtrl>("Fade");
   ASSERT_TRUE(fade->isAwake());
   const U32 start = fade->mStartTime;
   EXPECT_EQ(start, 5000u);
   const struct
   {
      U32 at;
      // With the defaults the overlay clears over 1000 ms, stays away for 2000 ms and returns over
      // 1000 ms. Fractions are cut off: at 3999 it is 255 * 999 / 1000 = 254.7, giving 254, and
      // halfway it is 127.
      U32 alpha;
   } defaults[] = {{0, 255}, {500, 127}, {1000, 0}, {2999, 0}, {3000, 0}, {3500, 127}, {3999, 254}};
   for (const auto& c : defaults)
   {
      EXPECT_EQ(fade->overlayAlpha(c.at), c.alpha) << c.at;
      EXPECT_FALSE(fade->mDone) << c.at;
   }
   // The call that reaches the end of the cycle, 1000 + 2000 + 1000 = 4000 ms, also sets mDone. It
   // therefore comes after the table, which expects the flag to be clear throughout.
   EXPECT_EQ(fade->overlayAlpha(4000), 255u);
   EXPECT_TRUE(fade->mDone);

   // fadeOut at 1500 ms: fading at once, black 1000 ms later.
   clock.ticks = start + 1500;
   // fadeOut works from the clock, so the ticks are moved first. The fade-out then runs from 1500
   // to 2500 ms instead of 3000 to 4000.
   eval("Fade.fadeOut();");
   EXPECT_EQ(fade->overlayAlpha(1500), 0u);
   EXPECT_EQ(fade->overlayAlpha(2000), 127u);
   EXPECT_EQ(fade->overlayAlpha(2500), 255u);

   // No fade-out: nothing is drawn after the wait.
   eval("Fade.fadeoutTime = 0;");
   // Together with a fade-out time of 0 the cycle now ends at 1000 + 2000 = 3000 ms, so 3500 lies
   // past it.
   fade->mWaitTime = 2000;
   EXPECT_EQ(fade->overlayAlpha(3500), 0u);
   EXPECT_TRUE(fade->mDone);

   eval("$faded = 0;");
   // The point lies inside the fade control. Fade::click in the screen script counts the call.
   clickWith(330, 10, 0);
   EXPECT_EQ(eval("return $faded;"), "1");
}

// chunkRect gives the screen rectangle of one chunk for an image drawn at a point in a given size.
// Neighbours must share edges, and the outermost ones must end exactly at that size.
TEST_F(GameControls, ChunksOfAStretchedImageMeetWithoutGaps)
{
   auto* chunked = get<GuiChunkedBitmapCtrl>("Chunked");
   ASSERT_FALSE(chunked->mTexture.isNull());
   // The chunk counts are asserted because the indices below, up to column 2 and row 1, rely on
   // them.
   ASSERT_EQ(chunked->mTexture.getChunksAcross(), 3u);
   ASSERT_EQ(chunked->mTexture.getChunksDown(), 2u);
   const Point2I at(0, 0), size(300, 150);
   EXPECT_EQ(chunked->chunkRect(at, size, 0, 0), RectI(0, 0, 128, 128));
   EXPECT_EQ(chunked->chunkRect(at, size, 1, 0).point.x, 128);
   EXPECT_EQ(chunked->chunkRect(at, size, 2, 0).point.x, 256);
   const RectI last = chunked->chunkRect(at, size, 2, 1);
   // The last column starts at 256 and must be 44 wide to end at 300: its width comes from the
   // requested size, not from a full chunk of 128.
   EXPECT_EQ(last.point.x + last.extent.x, 300);
   EXPECT_EQ(last.point.y + last.extent.y, 150);

   // Asleep, a new name is only remembered.
   eval("new GuiChunkedBitmapCtrl(Sleeper) { bitmap = $dglData @ \"chunky\"; };");
   auto* sleeper = get<GuiChunkedBitmapCtrl>("Sleeper");
   eval("Sleeper.setBitmap($textData @ \"float40x30\");");
   // Sleeper was never added to a parent, so it has not woken. It keeps the name and loads no
   // texture.
   EXPECT_TRUE(sleeper->mTexture.isNull());
   EXPECT_EQ(std::string(sleeper->mBitmapName), plxtest::dataPath("gui/text/float40x30"));
   eval("Chunked.setBitmap($textData @ \"float40x30\");");
   // The awake control loads at once: its texture is now the 40 pixel wide image.
   EXPECT_EQ(chunked->mTexture.getWidth(), 40u);
}

// For each grid point, getPosition is the place at rest and getTexCoord the place after the swirl.
// Both are compared around the middle, (0.5, 0.5).
TEST_F(GameControls, TheVectorFieldSwirlsAboutTheGridCentre)
{
   auto* field = get<GuiVectorFieldCtrl>("Field");
   ASSERT_NE(field->mGrid, nullptr);
   ASSERT_EQ(field->mGrid->getColumnCount(), 16);
   ASSERT_EQ(field->mGrid->getRowCount(), 21);
   // The bounds are not square, yet radii and angles must still agree, as they are measured in the
   // grid's own coordinates.
   field->setBounds(Point2I(320, 200), Point2I(120, 80));
   // Returns the angle in radians by which point (c, r) was turned about the middle, and checks on
   // the way that its distance from the middle did not change.
   auto turn = [&](S32 c, S32 r)
   {
      const Point2F& rest = field->mGrid->getPosition(c, r);
      const Point2F& now = field->mGrid->getTexCoord(c, r);
      const F32 a0 = std::atan2(rest.y - 0.5f, rest.x - 0.5f);
      const F32 a1 = std::atan2(now.y - 0.5f, now.x - 0.5f);
      const F32 r0 = std::hypot(rest.y - 0.5f, rest.x - 0.5f);
      const F32 r1 = std::hypot(now.y - 0.5f, now.x - 0.5f);
      EXPECT_NEAR(r0, r1, 1e-4f) << c << " " << r;
      F32 d = a1 - a0;
      // atan2 jumps from pi to -pi on the left side. A point at pi turned by pi / 8 reads as -7 pi
      // / 8, a difference of -15 pi / 8; adding 2 pi gives back pi / 8.
      if (d < -F32(M_PI))
         d += 2 * F32(M_PI);
      return d;
   };
   const Point2F& centreRest = field->mGrid->getPosition(8, 10);
   const Point2F& centreNow = field->mGrid->getTexCoord(8, 10);
   EXPECT_NEAR(centreRest.x, centreNow.x, 1e-5f);
   EXPECT_NEAR(centreRest.y, centreNow.y, 1e-5f);
   // A point on the left edge and one near the top must both have turned by the same angle.
   EXPECT_NEAR(turn(0, 10), F32(M_PI) / 8, 1e-4f);
   EXPECT_NEAR(turn(8, 2), F32(M_PI) / 8, 1e-4f);
}

//------------------------------------------------------------------------------
// On a real window

using GameControlPixels = GameFixture<WindowCanvasFixture>;

// Reading a pixel draws a frame with the current state, so each value or clock change below shows
// in the next pixelAt.
TEST_F(GameControlPixels, ProgressFadeLogColoursAndTheVectorFieldTint)
{
   eval("$loaded = 0.5;");
   // Half of the 200 pixel bar is filled, so the edge is at x 100: 98 is still the red fill and
   // 101 the white background.
   EXPECT_EQ(pixelAt(98, 180), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(101, 180), ColorI(255, 255, 255, 255));

   // The fade: black at wake, the bitmap from 1000 to 3000 ms, black again at 4000.
   auto* fade = get<GuiFadeinBitmapCtrl>("Fade");
   // The clock is set relative to the control's own start, which keeps the three samples right
   // whatever the time of waking was.
   clock.ticks = fade->mStartTime;
   EXPECT_EQ(pixelAt(340, 15), ColorI(0, 0, 0, 255));
   clock.ticks = fade->mStartTime + 2000;
   EXPECT_EQ(pixelAt(340, 15), ColorI(0, 255, 0, 255));
   clock.ticks = fade->mStartTime + 4000;
   EXPECT_EQ(pixelAt(340, 15), ColorI(0, 0, 0, 255));
   EXPECT_TRUE(fade->mDone);

   // The vector field adds a faint green and nothing else.
   const ColorI tinted = pixelAt(370, 250);
   EXPECT_EQ(tinted.red, 255);
   EXPECT_EQ(tinted.blue, 255);
   EXPECT_EQ(tinted.green, 255) << "white stays white: the added green is clamped";
   eval("new GuiControlProfile(GCGreyProfile) { opaque = true; fillColor = \"100 100 100\"; };"
        "Screen.Profile = GCGreyProfile;");
   // On white the added green could not be seen, so the background is now grey: 100 + 0.1 * 128 =
   // 112.8, with a tolerance of 2 for rounding.
   const ColorI grey = pixelAt(370, 250);
   EXPECT_EQ(grey.red, 100);
   EXPECT_EQ(grey.blue, 100);
   EXPECT_NEAR(grey.green, 113, 2) << "0.1 of 128 green added";
   // The field ends at x 420, so 430 shows the bare background.
   EXPECT_EQ(pixelAt(430, 250), ColorI(100, 100, 100, 255)) << "nothing outside the rectangle";

   // Warnings in fontColorHL, errors in fontColorNA.
   Con::clearLogBuffer();
   // Five warnings followed by one error fix the places at the end of the log: the first warning
   // is entry count - 6, the error entry count - 1. Counting from the end allows for entries that
   // came earlier.
   for (int i = 0; i < 5; i++)
      Con::printWarning("WWWWWWWWWW");
   Con::printError("EEEEEEEEEE");
   auto* log = get<GuiConsole>("Log");
   log->onPreRender();
   auto* scroll = get<GuiScrollCtrl>("LogScroll");
   scroll->scrollTo(0, 0);
   const S32 row = S32(log->getControlProfile()->getFont()->getHeight());
   Con::ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   Con::unlockLogBuffer();
   ASSERT_GE(count, 6u);
   // Far beyond the content, so the view ends up at the bottom, where the last six rows are.
   scroll->scrollTo(0, 0x7FFFFFFF);
   // Read after scrolling, because scrolling moves the log within its parent and the row
   // rectangles are built from this offset.
   const S32 top = log->getTop();
   // One grabbed frame serves all three checks, so they look at the same picture.
   const WindowGrab frame(canvas);
   auto rowRect = [&](S32 index) { return RectI(3, top + index * row, 150, row); };
   EXPECT_TRUE(frame.has(rowRect(S32(count) - 6), ColorI(0, 0, 255)));
   EXPECT_FALSE(frame.has(rowRect(S32(count) - 6), ColorI(255, 0, 0)));
   EXPECT_TRUE(frame.has(rowRect(S32(count) - 1), ColorI(255, 0, 0)));
}

TEST_F(GameControlPixels, ATheoraFilePlaysInTheVideoControlAndSetsDoneAtTheEnd)
{
   // colors_silent.ogv: red, green, blue and white for half a second each, ten
   // frames a second (tests/data/audio/make.sh). The player keeps time by the
   // tick clock, which the test steps a frame at a time, waiting for each
   // frame: what the control shows does not depend on the machine's speed.
   plxtest::VideoClock videoClock;
   // Takes the place of the fixture's clock before the video control exists, so that playback is
   // timed by it from the first tick.
   PlatformClock::set(&videoClock);
   eval("new GuiTheoraCtrl(Video) { Position = \"450 300\"; Extent = \"64 48\"; backgroundColor = \"10 20 30\";"
        "   theoraFile = \"" +
        plxtest::dataPath("audio/colors_silent.ogv") + "\"; };");
   auto* video = get<GuiTheoraCtrl>("Video");
   ASSERT_NE(video, nullptr);
   TheoraTexture& player = video->mTheoraTexture;
   // Set before the control joins the awake screen, since joining is what starts the player.
   videoClock.video = &player;
   eval("Screen.add(Video);");
   ASSERT_TRUE(player.isReady());
   const U32 start = videoClock.now;
   std::string seen;
   // Twenty frames of 100 ms are five for each of the four colours. Frame 0 is awaited at start +
   // 201 ms, frame 19 at start + 2101 ms.
   for (U32 frame = 0; frame < 20; frame++)
   {
      // A frame shows once the clock has passed its end time (a frame after
      // its granule time).
      ASSERT_TRUE(videoClock.stepTo(start + (frame + 2) * 100 + 1)) << "frame " << frame;
      // Samples frames 2, 7, 12 and 17, well away from the colour changes.
      if (frame % 5 != 2)
         continue;
      // The middle frame of each colour, drawn stretched over the control.
      const ColorI c = pixelAt(480, 320);
      // The limits leave room for the losses of video colour, with a lower one for green. A colour
      // that fits none becomes '?', so a failure shows which sample was wrong.
      seen += c.red > 200 && c.green < 60 && c.blue < 60     ? 'R'
              : c.green > 100 && c.red < 60 && c.blue < 60   ? 'G'
              : c.blue > 200 && c.red < 60 && c.green < 60   ? 'B'
              : c.red > 200 && c.green > 200 && c.blue > 200 ? 'W'
                                                             : '?';
   }
   EXPECT_EQ(seen, "RGBW");
   EXPECT_FALSE(video->mDone) << "not done while playing";
   // After the last frame the thread ends; the next render sets done and shows the background.
   ASSERT_TRUE(plxtest::VideoClock::waitFor([&] { return !player.isPlaying(); }));
   EXPECT_EQ(pixelAt(480, 320), ColorI(10, 20, 30, 255)) << "the background after the end";
   EXPECT_TRUE(video->mDone);

   // stop, then setFile with the same file plays it again from the start:
   // once its thread runs, the time is back at 0.
   eval("Video.stop(); Video.setFile(Video.theoraFile);");
   EXPECT_FALSE(video->mDone);
   EXPECT_TRUE(player.isPlaying());
   // The player's thread resets the time, so it is polled. A value under one second can only come
   // from a new start, as the film had run to its end at about two.
   EXPECT_TRUE(plxtest::VideoClock::waitFor([&] { return std::stof(eval("return Video.getCurrentTime();")) < 1.0f; }));
   // An empty file name shows the background and never sets done.
   eval("new GuiTheoraCtrl(Empty) { Position = \"550 300\"; Extent = \"20 20\"; backgroundColor = \"10 20 30\"; };"
        "Screen.add(Empty);");
   EXPECT_EQ(pixelAt(555, 305), ColorI(10, 20, 30, 255));
   EXPECT_FALSE(get<GuiTheoraCtrl>("Empty")->mDone);
   // The player's thread goes before the clock it reads.
   eval("Video.stop();");
   // videoClock is a local and is destroyed on return, so the fixture's clock must be back in
   // place before then; TearDown still runs on it.
   PlatformClock::set(&clock);
}
} // namespace
