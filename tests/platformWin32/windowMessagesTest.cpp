// The window procedure and the translation of queued window messages into
// input, mouse-motion and quit events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "platform/gameHooks.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/profiler.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

namespace
{
// Stands in for the game and keeps a byte copy of every posted event, in order, because events
// differ in length and the reference passed to postEvent need not outlive the call.
class CapturingGame : public GameInterface
{
 public:
   std::vector<std::vector<U8>> records;
   void postEvent(const PlatformEventHeader& event) override
   {
      // The header is the front of a longer event, and its size field covers the whole of it.
      // Copying just the header type would lose the data behind it.
      const U8* bytes = reinterpret_cast<const U8*>(&event);
      records.emplace_back(bytes, bytes + event.size);
   }
   std::vector<InputEvent> inputs() const
   {
      std::vector<InputEvent> out;
      for (const auto& r : records)
         if (reinterpret_cast<const PlatformEventHeader*>(r.data())->type == InputEventType)
         {
            // The bytes are copied into a real InputEvent, so the result does not point into
            // records and stays valid when a test clears them.
            InputEvent e;
            std::memcpy(&e, r.data(), sizeof(e));
            out.push_back(e);
         }
      return out;
   }
   // Does no range check: i must be below records.size(), so tests assert the count first.
   U16 typeOf(std::size_t i) const { return reinterpret_cast<const PlatformEventHeader*>(records[i].data())->type; }
};

// Gives each test a capturing game and a fresh window state. Tests feed messages to the window
// procedure with send(), run the translation, and then look at what the game was handed.
class WindowMessages : public ::testing::Test
{
 protected:
   CapturingGame game;

   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      // The state is shared by the whole process. Replacing it drops queued messages, held
      // modifiers and part-summed wheel movement left by an earlier test.
      winState = WindowsPlatformState();
      // Has to follow the reset above: with the queue off, the window procedure keeps no messages
      // for translation.
      winState.messageQueueOn = true;
      windowActive = true;
      directInputOwnsMouse = false;
      directInputOwnsKeyboard = false;
      Input::buildCharacterTable();
   }

   // A message sent to the window outside the pump.
   LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
   {
      return Platform::mainWindowProc(nullptr, message, wParam, lParam);
   }
   // Packs the movement as the window system does, as a signed 16-bit value in the high word. For
   // example -240 becomes 0xFF10 and then 0xFF100000; going through U16 keeps the sign from
   // spreading into higher bits.
   static WPARAM wheel(S32 delta) { return WPARAM(U16(S16(delta))) << 16; }
};
} // namespace

TEST_F(WindowMessages, MessagesSentOutsideThePumpKeepTheirOrder)
{
   // A quick tap whose down and up both arrive before the next translation.
   send(WM_KEYDOWN, 'A', LPARAM(1u | (0x1Eu << 16)));
   // A key-up carries the same scan code, 0x1E, as its key-down, with the bits for "was down
   // before" and "is going up" added.
   send(WM_KEYUP, 'A', LPARAM(1u | (0x1Eu << 16) | KF_REPEAT_BIT | KF_UP_BIT));
   send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
   // The window procedure only stores these; the events are made by the translation below.
   EXPECT_EQ(winState.queuedMessages.size(), 3u);
   Platform::translateQueuedMessages();
   EXPECT_TRUE(winState.queuedMessages.empty());

   const auto in = game.inputs();
   ASSERT_EQ(in.size(), 3u);
   EXPECT_EQ(in[0].objInst, KEY_A);
   EXPECT_EQ(in[0].action, SI_MAKE);
   EXPECT_EQ(in[1].objInst, KEY_A);
   EXPECT_EQ(in[1].action, SI_BREAK);
   EXPECT_EQ(in[2].objInst, KEY_BUTTON0);
   EXPECT_EQ(in[2].action, SI_MAKE);
}

TEST_F(WindowMessages, MouseMoveBecomesMotionWithSignedClientCoordinates)
{
   winState.modifierState = SI_LSHIFT;
   // -5 travels as 0xFFFB in the low word, so the translation must widen it as a signed number;
   // unsigned, it would arrive as 65531.
   send(WM_MOUSEMOVE, 0, MAKELPARAM(-5, 700));
   Platform::translateQueuedMessages();
   ASSERT_EQ(game.records.size(), 1u);
   ASSERT_EQ(game.typeOf(0), MouseMotionEventType);
   MouseMotionEvent m;
   std::memcpy(&m, game.records[0].data(), sizeof(m));
   EXPECT_EQ(m.size, 16);
   EXPECT_EQ(m.xPos, -5);
   EXPECT_EQ(m.yPos, 700);
   EXPECT_EQ(m.modifier, SI_LSHIFT);

   // A locked mouse reports movement as axis moves instead.
   game.records.clear();
   winState.mouseLocked = true;
   send(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
   Platform::translateQueuedMessages();
   EXPECT_TRUE(game.records.empty());
}

TEST_F(WindowMessages, ButtonsBecomeButtonEventsFrom256)
{
   struct Case
   {
      UINT message;
      U16 code;
      U8 action;
   };
   // The codes go left 256, right 257, middle 258. The releases come in another order than the
   // presses, so a code taken from the order of arrival would be caught.
   const Case cases[] = {
       {WM_LBUTTONDOWN, 256, SI_MAKE}, {WM_RBUTTONDOWN, 257, SI_MAKE}, {WM_MBUTTONDOWN, 258, SI_MAKE},
       {WM_MBUTTONUP, 258, SI_BREAK},  {WM_RBUTTONUP, 257, SI_BREAK},  {WM_LBUTTONUP, 256, SI_BREAK},
   };
   winState.modifierState = SI_RALT;
   for (const Case& c : cases)
      send(c.message, 0, MAKELPARAM(3, 4));
   send(WM_XBUTTONDOWN, 0, 0); // not a button of the layer
   Platform::translateQueuedMessages();
   const auto in = game.inputs();
   // Seven messages were sent, and the extra button's press adds no event.
   ASSERT_EQ(in.size(), 6u);
   for (std::size_t i = 0; i < 6; ++i)
   {
      EXPECT_EQ(in[i].objInst, cases[i].code);
      EXPECT_EQ(in[i].action, cases[i].action);
      EXPECT_EQ(in[i].deviceType, MouseDeviceType);
      EXPECT_EQ(in[i].objType, SI_BUTTON);
      EXPECT_EQ(in[i].fValue, cases[i].action == SI_MAKE ? 1.0f : 0.0f);
      EXPECT_EQ(in[i].modifier, SI_RALT);
   }
}

TEST_F(WindowMessages, WheelMovementIsPostedPerNotch)
{
   // Half a notch is held back in wheelSum until the total reaches 120 either way.
   send(WM_MOUSEWHEEL, wheel(60));
   Platform::translateQueuedMessages();
   EXPECT_TRUE(game.inputs().empty());
   // 60 + 60 makes 120 and is posted. -240 is posted whole, as one event and not two. -100 stays
   // in the sum, and -30 takes it to -130, which is posted in full and leaves 0.
   send(WM_MOUSEWHEEL, wheel(60));
   send(WM_MOUSEWHEEL, wheel(-240));
   send(WM_MOUSEWHEEL, wheel(-100));
   send(WM_MOUSEWHEEL, wheel(-30));
   Platform::translateQueuedMessages();

   const auto in = game.inputs();
   ASSERT_EQ(in.size(), 3u);
   EXPECT_EQ(in[0].fValue, 120.0f);
   EXPECT_EQ(in[1].fValue, -240.0f);
   EXPECT_EQ(in[2].fValue, -130.0f);
   for (const InputEvent& e : in)
   {
      EXPECT_EQ(e.objType, SI_ZAXIS);
      EXPECT_EQ(e.action, SI_MOVE);
      EXPECT_EQ(e.deviceType, MouseDeviceType);
      EXPECT_EQ(e.objInst, 0);
   }
   EXPECT_EQ(winState.wheelSum, 0);
}

TEST_F(WindowMessages, InputMethodCharacterAndOwnershipByDirectInput)
{
   send(WM_IME_CHAR, 0x4E2D);
   Platform::translateQueuedMessages();
   auto in = game.inputs();
   // One input-method character makes two input events; the first holds the character itself and
   // no key code.
   ASSERT_EQ(in.size(), 2u);
   EXPECT_EQ(in[0].ascii, 0x4E2D);
   EXPECT_EQ(in[0].objInst, 0);

   game.records.clear();
   // While DirectInput has the keyboard, window key messages, system keys included, must give no
   // events, or each press would arrive twice. The mouse button still gets through.
   directInputOwnsKeyboard = true;
   send(WM_KEYDOWN, 'A', LPARAM(1u | (0x1Eu << 16)));
   send(WM_SYSKEYDOWN, VK_MENU, LPARAM(1u | (0x38u << 16)));
   send(WM_LBUTTONDOWN);
   Platform::translateQueuedMessages();
   in = game.inputs();
   ASSERT_EQ(in.size(), 1u);
   EXPECT_EQ(in[0].objInst, KEY_BUTTON0);

   game.records.clear();
   directInputOwnsKeyboard = false;
   // The opposite case: button and wheel messages are dropped and the key passes.
   directInputOwnsMouse = true;
   send(WM_LBUTTONUP);
   send(WM_MOUSEWHEEL, wheel(120));
   send(WM_KEYDOWN, 'A', LPARAM(1u | (0x1Eu << 16)));
   Platform::translateQueuedMessages();
   in = game.inputs();
   ASSERT_EQ(in.size(), 1u);
   EXPECT_EQ(in[0].objInst, KEY_A);
}

TEST_F(WindowMessages, DeactivationReleasesHeldButtons)
{
   // Left and middle are held and right is not, so just 256 and 258 must be released.
   send(WM_LBUTTONDOWN);
   send(WM_MBUTTONDOWN);
   Platform::translateQueuedMessages();
   game.records.clear();
   // The releases are posted from within the window procedure: game.inputs() is read with no
   // translation in between.
   send(WM_ACTIVATE, WA_INACTIVE);
   EXPECT_FALSE(windowActive);
   EXPECT_TRUE(winState.windowInactive);
   const auto in = game.inputs();
   ASSERT_EQ(in.size(), 2u);
   EXPECT_EQ(in[0].objInst, 256);
   EXPECT_EQ(in[0].action, SI_BREAK);
   EXPECT_EQ(in[1].objInst, 258);
   EXPECT_EQ(in[1].action, SI_BREAK);

   // Activation again clears the modifiers the other window saw pressed.
   winState.modifierState = SI_LSHIFT;
   send(WM_ACTIVATE, WA_ACTIVE);
   EXPECT_TRUE(windowActive);
   EXPECT_FALSE(winState.windowInactive);
   EXPECT_EQ(winState.modifierState, 0u);
}

TEST_F(WindowMessages, SizingRecordsTheExtentAndTheWindowedResolution)
{
   // The work area sets the upper limits for the sizes below.
   winState.workAreaRight = 1280;
   winState.workAreaBottom = 1024;
   // A marker value that no size here would produce, so a later read shows whether WM_SIZE wrote
   // the variable.
   Con::setVariable("$pref::Video::windowedRes", "1 1 1");

   send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
   EXPECT_EQ(Platform::windowExtent().width, 800);
   EXPECT_EQ(Platform::windowExtent().height, 600);
   EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "800 600 16");

   struct Case
   {
      S32 width, height;
   };
   // Each size touches a limit: 640x480 the smallest size, 1280 the work area's width, 1024 its
   // height, and 641x480 the smallest height alone. The limits themselves do not count as a
   // windowed size, so the preference stays, though the extent is still updated.
   for (Case c : {Case{640, 480}, Case{1280, 700}, Case{900, 1024}, Case{641, 480}})
   {
      Con::setVariable("$pref::Video::windowedRes", "1 1 1");
      send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, c.height));
      EXPECT_EQ(Platform::windowExtent().width, c.width);
      EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "1 1 1") << c.width << "x" << c.height;
   }
   // Minimising keeps the extent.
   send(WM_SIZE, SIZE_MINIMIZED, 0);
   // 641 is the width of the last size in the loop; the zero size sent with minimising must not
   // replace it.
   EXPECT_EQ(Platform::windowExtent().width, 641);
}

TEST_F(WindowMessages, AnswersOfTheWindowProcedure)
{
   // A request to suspend is refused, while another power message gets the plain answer 1.
   EXPECT_EQ(send(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND), BROADCAST_QUERY_DENY);
   EXPECT_EQ(send(WM_POWERBROADCAST, 7), 1);
   EXPECT_EQ(send(WM_ERASEBKGND), 0);

   // The procedure writes through the pointer in lParam. The structure starts zeroed, so 640 and
   // 480 can only come from the procedure.
   MINMAXINFO limits{};
   send(WM_GETMINMAXINFO, 0, LPARAM(&limits));
   EXPECT_EQ(limits.minTrackSize.x, 640);
   EXPECT_EQ(limits.minTrackSize.y, 480);

   // Losing the focus or moving through a menu sets the flag, and gaining the focus clears it. The
   // order matters, since WM_MENUSELECT has to find the flag cleared for its check to mean
   // anything.
   send(WM_KILLFOCUS);
   EXPECT_TRUE(winState.repaintFromWindowProc);
   send(WM_SETFOCUS);
   EXPECT_FALSE(winState.repaintFromWindowProc);
   send(WM_MENUSELECT);
   EXPECT_TRUE(winState.repaintFromWindowProc);

   send(WM_ACTIVATEAPP, 0, 0);
   EXPECT_TRUE(winState.keyStateResetPending);

   // Messages the procedure handles are not passed on to the translation.
   EXPECT_TRUE(winState.queuedMessages.empty());
   // With the queue off, even a key message that would otherwise be kept is dropped.
   winState.messageQueueOn = false;
   send(WM_KEYDOWN, 'A', 0);
   EXPECT_TRUE(winState.queuedMessages.empty());
}

TEST_F(WindowMessages, CloseEndsThePumpAndPostsAQuitRequest)
{
   // The close is not turned into an event here; the next process() posts the quit request, and
   // the one after it must not post it again.
   send(WM_CLOSE);
   Platform::process();
   ASSERT_EQ(game.records.size(), 1u);
   EXPECT_EQ(game.typeOf(0), QuitRequestEventType);
   EXPECT_EQ(game.records[0].size(), 4u);

   game.records.clear();
   Platform::process();
   EXPECT_TRUE(game.records.empty());
}

namespace
{
// Kept at file scope because the callbacks that fill them capture nothing and cannot reach a
// test's locals.
std::vector<std::string> gFocusCalls;
std::vector<std::string> gRenders;
} // namespace

TEST_F(WindowMessages, ActivationTellsTheScriptOnlyWhileTheGameRuns)
{
   gFocusCalls.clear();
   const StringTableEntry name = StringTable_insert("onWindowFocusChange");
   // The plus sign turns the lambda into a plain function pointer. argv[0] is the command's name,
   // so the focus state is argv[1], and both argument limits are 2 for that reason.
   Namespace::global()->addCommand(
       name, +[](SimObject*, S32, const char** argv) { gFocusCalls.push_back(argv[1]); }, "", 2, 2);
   game.setRunning(true);
   send(WM_ACTIVATE, WA_INACTIVE);
   send(WM_ACTIVATE, WA_ACTIVE);
   EXPECT_EQ(gFocusCalls, (std::vector<std::string>{"0", "1"}));
   // The third change comes with the game stopped, so the count stays at 2.
   game.setRunning(false);
   send(WM_ACTIVATE, WA_INACTIVE);
   EXPECT_EQ(gFocusCalls.size(), 2u);
   // The command stays in the global namespace after the test. Marking its entry invalid keeps
   // later activations from calling it.
   Namespace::global()->lookup(name)->mType = NamespaceEntry::InvalidFunctionType;
}

TEST_F(WindowMessages, PaintDrawsTheCanvasWhileTheLoopCannot)
{
   // The canvas hooks are shared by the process, so they are saved here and put back at the end.
   GameHooks::Canvas saved = GameHooks::canvas();
   gRenders.clear();
   GameHooks::canvas().exists = [] { return true; };
   GameHooks::canvas().renderFrame = [](bool preRenderOnly, bool bufferSwap)
   { gRenders.push_back(std::string(preRenderOnly ? "pre" : "full") + (bufferSwap ? "+swap" : "")); };

   send(WM_PAINT);
   EXPECT_TRUE(gRenders.empty()) << "with the focus, the game loop draws";
   // WM_KILLFOCUS and WM_MENUSELECT set the repaint flag and WM_SETFOCUS clears it, so the number
   // of frames depends on this order of messages.
   send(WM_KILLFOCUS);
   send(WM_PAINT);
   send(WM_SETFOCUS);
   send(WM_PAINT);
   send(WM_MENUSELECT);
   EXPECT_EQ(gRenders, (std::vector<std::string>{"full+swap", "full+swap"}));

   // The flag is still set from WM_MENUSELECT, so the absent canvas alone stops this paint.
   GameHooks::canvas().exists = [] { return false; };
   send(WM_PAINT);
   EXPECT_EQ(gRenders.size(), 2u) << "no canvas, nothing drawn";
   GameHooks::canvas() = saved;
}

TEST_F(WindowMessages, ThePlatformStepAndThePumpRunInNamedProfilerBlocks)
{
   gProfiler->reset();
   gProfiler->setEnabled(true);
   {
      // This empty block is over before WmTestFrame starts, so a switch that takes hold only when
      // a block ends is in force for the whole frame.
      PROFILE_SCOPE(WmTestSwitch);
   }
   WinConsole::create();
   {
      PROFILE_SCOPE(WmTestFrame);
      // Unlike send(), a posted message goes through the pump, which is what opens the translate
      // and dispatch blocks. The close sent afterwards makes the second process() post an event,
      // for the PostEvent block.
      PostMessage(nullptr, WM_USER, 0, 0);
      Platform::process();
      send(WM_CLOSE);
      Platform::process();
      // Called for its profiler blocks alone; the new array belongs to the caller and is freed at
      // once.
      delete[] convertUTF8toUTF16_create("ab");
   }
   WinConsole::destroy();
   gProfiler->setEnabled(false);
   {
      PROFILE_SCOPE(WmTestSwitch);
   }

   std::vector<std::string> paths;
   // Walks the tree with a stack of its own, each node beside its path. The root's path is empty,
   // so a child's starts with a slash, as in "/WmTestFrame", and its children add to that.
   std::vector<std::pair<const ProfilerNode*, std::string>> stack = {{gProfiler->getRoot(), ""}};
   while (!stack.empty())
   {
      // Takes a copy of the entry, because pop_back destroys it and the loop below pushes more.
      auto [node, path] = stack.back();
      stack.pop_back();
      for (const ProfilerNode* child = node->firstChild; child; child = child->nextSibling)
      {
         std::string childPath = path + "/" + child->marker->name;
         paths.push_back(childPath);
         stack.push_back({child, childPath});
      }
   }
   // Paths are compared whole, so a block under the wrong parent fails too. Other paths may exist
   // besides these.
   for (const char* expected :
        {"/WmTestFrame/GetInputManager", "/WmTestFrame/InputManagerCheckCursor", "/WmTestFrame/WinConsoleProcess",
         "/WmTestFrame/ProcessMessages/ProcessMessages_MAIN/TranslateMessage",
         "/WmTestFrame/ProcessMessages/ProcessMessages_MAIN/DispatchMessage",
         "/WmTestFrame/ProcessMessages/ProcessMessages_MAIN/OurDispatchMessages",
         "/WmTestFrame/ProcessMessages/PostEvent", "/WmTestFrame/GetForegroundWindow", "/WmTestFrame/InputProcess",
         "/WmTestFrame/convertUTF8toUTF16_create/convertUTF8toUTF16/oneUTF8toUTF32"})
      EXPECT_NE(std::find(paths.begin(), paths.end(), expected), paths.end()) << expected;
   gProfiler->reset();
}
