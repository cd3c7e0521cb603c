// A real window on an X server, driven by xdotool: key presses, mouse buttons
// and the wheel reach the window procedure as window messages, and the main
// window turns them into input events.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/privateDisplay.h"
#include "harness/testEnvironment.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

namespace
{
const char* const Xdotool = "/usr/bin/xdotool";

bool xdotool(const std::vector<std::string>& args)
{
   std::vector<std::string> argv{Xdotool};
   argv.insert(argv.end(), args.begin(), args.end());
   return plxtest::runProgram(argv).exitCode == 0;
}

// Runs the step until the condition holds, for at most a minute (it returns
// as soon as it holds: the bound is only reached when something went wrong).
bool pumpUntil(const std::function<void()>& step, const std::function<bool()>& done)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (!done())
   {
      if (std::chrono::steady_clock::now() > deadline)
         return false;
      waitForMessages(20);
      step();
   }
   return true;
}

std::vector<MSG> gSeen;

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   gSeen.push_back(MSG{window, message, wParam, lParam, 0});
   return DefWindowProc(window, message, wParam, lParam);
}

void pumpStandIn()
{
   MSG msg;
   while (PeekMessage(&msg, nullptr, PM_REMOVE))
   {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
   }
}

const MSG* findMessage(UINT message, const std::function<bool(const MSG&)>& match = nullptr)
{
   for (const MSG& m : gSeen)
      if (m.message == message && (!match || match(m)))
         return &m;
   return nullptr;
}

const char* const OwnProcessVariable = "PLX_XVFB_INPUT_OWN_PROCESS";

// The window layer keeps the display it opened first for the life of the
// process, and earlier tests of this program may have opened the shared one.
// So each test runs again in a fresh process of this program, on a private
// display; the test here passes on what that run reports.
class XvfbWindow : public ::testing::Test
{
 protected:
   std::unique_ptr<plxtest::PrivateDisplay> display;
   HWND window = nullptr;
   RECT rect{};
   /// Set when the test was run (and judged) in its own process.
   bool ranElsewhere = false;

   void SetUp() override
   {
      if (access(Xdotool, X_OK) != 0)
         GTEST_SKIP() << "xdotool is not installed";
      if (!getenv(OwnProcessVariable))
      {
         const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
         const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
         const plxtest::ProgramResult run =
             plxtest::runProgram({"/proc/self/exe", filter}, "", {std::string(OwnProcessVariable) + "=1"});
         if (run.output.find("SDL cannot open a display") != std::string::npos)
            GTEST_SKIP() << "SDL cannot open a display";
         ranElsewhere = true;
         ASSERT_EQ(run.exitCode, 0) << run.output;
         ASSERT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
         return;
      }
      display = std::make_unique<plxtest::PrivateDisplay>();
      if (!haveDisplay())
         GTEST_SKIP() << "SDL cannot open a display";
   }

   void TearDown() override
   {
      if (window)
         DestroyWindow(window);
      display.reset();
   }

   // Puts the pointer inside the window, so that the window has the keyboard too.
   void pointAt(S32 x, S32 y)
   {
      ASSERT_TRUE(GetWindowRect(window, &rect));
      ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(rect.left + x), std::to_string(rect.top + y)}));
   }
};
} // namespace

TEST_F(XvfbWindow, InputReachesTheWindowProcedureAsWindowMessages)
{
   if (ranElsewhere)
      return;
   WNDCLASS cls{};
   cls.lpfnWndProc = &recordingProc;
   cls.className = "PlxRecordingWindow";
   ASSERT_TRUE(RegisterClass(cls));
   UTF16 title[32];
   textToWide("recording", title, 32);
   window = CreateWindow("PlxRecordingWindow", title, WS_CAPTION, 50, 60, 320, 240);
   ASSERT_NE(window, nullptr);
   SetForegroundWindow(window);
   ASSERT_TRUE(pumpUntil(pumpStandIn, [] { return findMessage(WM_PAINT) != nullptr; }));

   pointAt(100, 80);
   ASSERT_TRUE(xdotool({"click", "1", "click", "3", "click", "2", "click", "4", "click", "5", "click", "5"}));
   ASSERT_TRUE(xdotool({"key", "a", "key", "shift+b"}));

   auto all = []
   {
      return findMessage(WM_MBUTTONUP) && findMessage(WM_KEYUP, [](const MSG& m) { return m.wParam == 'B'; }) &&
             findMessage(WM_KEYUP, [](const MSG& m) { return m.wParam == VK_SHIFT; });
   };
   ASSERT_TRUE(pumpUntil(pumpStandIn, all)) << gSeen.size() << " messages seen";

   // Buttons with client coordinates, in the order pressed.
   const MSG* left = findMessage(WM_LBUTTONDOWN);
   ASSERT_NE(left, nullptr);
   EXPECT_EQ(GET_X_LPARAM(left->lParam), 100);
   EXPECT_EQ(GET_Y_LPARAM(left->lParam), 80);
   EXPECT_NE(findMessage(WM_LBUTTONUP), nullptr);
   EXPECT_NE(findMessage(WM_RBUTTONDOWN), nullptr);
   EXPECT_NE(findMessage(WM_RBUTTONUP), nullptr);
   EXPECT_NE(findMessage(WM_MBUTTONDOWN), nullptr);
   EXPECT_LT(left, findMessage(WM_RBUTTONDOWN));
   EXPECT_LT(findMessage(WM_RBUTTONDOWN), findMessage(WM_MBUTTONDOWN));

   // One notch up, two notches down: steps of 120.
   std::vector<S32> wheel;
   for (const MSG& m : gSeen)
      if (m.message == WM_MOUSEWHEEL)
         wheel.push_back(GET_WHEEL_DELTA_WPARAM(m.wParam));
   EXPECT_EQ(wheel, (std::vector<S32>{120, -120, -120}));

   // Keys: virtual key, scan code in bits 16-23, release with bits 30 and 31.
   const MSG* aDown = findMessage(WM_KEYDOWN, [](const MSG& m) { return m.wParam == 'A'; });
   ASSERT_NE(aDown, nullptr);
   EXPECT_EQ((U32(aDown->lParam) >> 16) & 0xFF, 0x1Eu);
   EXPECT_EQ(U32(aDown->lParam) & KF_UP_BIT, 0u);
   const MSG* aUp = findMessage(WM_KEYUP, [](const MSG& m) { return m.wParam == 'A'; });
   ASSERT_NE(aUp, nullptr);
   EXPECT_EQ(U32(aUp->lParam) & (KF_UP_BIT | KF_REPEAT_BIT), KF_UP_BIT | KF_REPEAT_BIT);
   const MSG* shift = findMessage(WM_KEYDOWN, [](const MSG& m) { return m.wParam == VK_SHIFT; });
   ASSERT_NE(shift, nullptr);
   EXPECT_EQ((U32(shift->lParam) >> 16) & 0xFF, 0x2Au);

   // The pump's translation adds the characters.
   EXPECT_NE(findMessage(WM_CHAR, [](const MSG& m) { return m.wParam == 'a'; }), nullptr);
   EXPECT_NE(findMessage(WM_CHAR, [](const MSG& m) { return m.wParam == 'B'; }), nullptr);
   UnregisterClass("PlxRecordingWindow");
}

namespace
{
class CapturingGame : public GameInterface
{
 public:
   std::vector<InputEvent> inputs;
   std::vector<MouseMotionEvent> motions;
   int quits = 0;
   void postEvent(const PlatformEventHeader& event) override
   {
      if (event.type == QuitRequestEventType)
         ++quits;
      if (event.type == InputEventType)
         inputs.push_back(static_cast<const InputEvent&>(event));
      else if (event.type == MouseMotionEventType)
         motions.push_back(static_cast<const MouseMotionEvent&>(event));
   }
   const InputEvent* find(U16 objType, U16 objInst, U8 action) const
   {
      for (const InputEvent& e : inputs)
         if (e.objType == objType && e.objInst == objInst && e.action == action)
            return &e;
      return nullptr;
   }
};
} // namespace

TEST_F(XvfbWindow, MainWindowTurnsRealInputIntoEvents)
{
   if (ranElsewhere)
      return;
   CapturingGame game;
   Platform::startUp();
   window = Platform::createMainWindow(800, 600, false);
   ASSERT_NE(window, nullptr);
   EXPECT_EQ(winState.appWindow, window);
   EXPECT_EQ(Platform::windowExtent().width, 800);
   EXPECT_EQ(Platform::windowExtent().height, 600);
   SetForegroundWindow(window);
   Platform::process();

   pointAt(30, 40);
   ASSERT_TRUE(xdotool({"click", "1", "click", "4", "keydown", "shift", "key", "q", "keyup", "shift"}));
   auto done = [&]
   {
      return game.find(SI_BUTTON, KEY_BUTTON0, SI_BREAK) && game.find(SI_ZAXIS, 0, SI_MOVE) &&
             game.find(SI_KEY, KEY_LSHIFT, SI_BREAK);
   };
   ASSERT_TRUE(pumpUntil(&Platform::process, done)) << game.inputs.size() << " events";

   const InputEvent* press = game.find(SI_BUTTON, KEY_BUTTON0, SI_MAKE);
   ASSERT_NE(press, nullptr);
   EXPECT_EQ(press->deviceType, MouseDeviceType);
   EXPECT_EQ(game.find(SI_ZAXIS, 0, SI_MOVE)->fValue, 120.0f);
   const InputEvent* q = game.find(SI_KEY, KEY_Q, SI_MAKE);
   ASSERT_NE(q, nullptr);
   EXPECT_EQ(q->ascii, 'Q');
   EXPECT_EQ(q->modifier, SI_LSHIFT);
   EXPECT_NE(game.find(SI_KEY, KEY_Q, SI_BREAK), nullptr);
   ASSERT_FALSE(game.motions.empty());
   EXPECT_EQ(game.motions.back().xPos, 30);
   EXPECT_EQ(game.motions.back().yPos, 40);

   // The close box ends the pump with a quit request.
   PostMessage(window, WM_CLOSE, 0, 0);
   Platform::process();
   EXPECT_EQ(game.quits, 1);
   Platform::tearDown();
   DestroyWindow(window);
   window = nullptr;
   winState.appWindow = nullptr;
}
