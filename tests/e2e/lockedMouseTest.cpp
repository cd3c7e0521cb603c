// The locked mouse on a real window: every move of the pointer becomes X and Y
// axis events measured from the window's centre, and the pointer goes back there.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2eSupport.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cursor.h"

using namespace winapi;

namespace
{
// Keeps mouse axis events in arrival order, so the test can check an X entry and the Y entry after
// it by index.
class AxisRecorder : public GameInterface
{
 public:
   std::vector<std::pair<U16, F32>> moves;
   void postEvent(const PlatformEventHeader& event) override
   {
      // Only an event of this type may be cast to InputEvent below.
      if (event.type != InputEventType)
         return;
      const InputEvent& input = static_cast<const InputEvent&>(event);
      if (input.deviceType == MouseDeviceType && (input.objType == SI_XAXIS || input.objType == SI_YAXIS))
         moves.emplace_back(input.objType, input.fValue);
   }
};

// Tests the condition before each round, so one already met returns at once; gives false once
// e2e::WaitSeconds have passed.
bool pumpUntil(const std::function<bool()>& done)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::WaitSeconds);
   while (!done())
   {
      if (std::chrono::steady_clock::now() > deadline)
         return false;
      waitForMessages(20);
      Platform::process();
   }
   return true;
}
} // namespace

TEST(LockedMouse, MovesAreMeasuredFromTheCentreAndThePointerReturns)
{
   e2e::PrivateDisplay& display = e2e::processDisplay();
   if (!e2e::haveXdotool())
      GTEST_SKIP() << "xdotool is not installed";
   if (!display.ok() || !haveDisplay())
      GTEST_SKIP() << "no X server";

   AxisRecorder game;
   Platform::startUp();
   HWND window = Platform::createMainWindow(800, 600, false);
   ASSERT_NE(window, nullptr);
   SetForegroundWindow(window);
   Platform::process();
   RECT rect{};
   ASSERT_TRUE(GetWindowRect(window, &rect));
   // The shift halves the sum of the edges: left 100 and right 900 give 500.
   const int centreX = (rect.left + rect.right) >> 1, centreY = (rect.top + rect.bottom) >> 1;
   ASSERT_TRUE(e2e::xdotool({"mousemove", "--sync", std::to_string(centreX), std::to_string(centreY)}));
   Platform::process();

   Input::lockMouse(true);
   Platform::process();
   // Drops whatever the locking itself produced, so that the entries counted below come from the
   // steps.
   game.moves.clear();

   // Two moves, each answered before the next: both are seen, and the pointer is back each time.
   const std::pair<int, int> steps[] = {{37, -23}, {-5, 11}};
   for (const auto& [dx, dy] : steps)
   {
      ASSERT_TRUE(e2e::xdotool({"mousemove", std::to_string(centreX + dx), std::to_string(centreY + dy)}));
      const size_t before = game.moves.size();
      // The first step adds X 37, then Y -23. The second must read X -5: measured from where the
      // first move ended, it would be -42.
      ASSERT_TRUE(pumpUntil([&] { return game.moves.size() >= before + 2; })) << "no axis events for " << dx;
      EXPECT_EQ(game.moves[before], (std::pair<U16, F32>{SI_XAXIS, F32(dx)}));
      EXPECT_EQ(game.moves[before + 1], (std::pair<U16, F32>{SI_YAXIS, F32(dy)}));
      // Declared outside the lambda so that the failure message can print the last position read.
      // The next step starts only once the pointer is back.
      POINT at{};
      ASSERT_TRUE(pumpUntil([&] { return GetCursorPos(&at) && at.x == centreX && at.y == centreY; }))
          << "pointer at " << at.x << "," << at.y;
   }

   Input::lockMouse(false);
   Platform::tearDown();
   DestroyWindow(window);
   // winState outlives this test, so it must not keep the handle of the destroyed window.
   winState.appWindow = nullptr;
}
