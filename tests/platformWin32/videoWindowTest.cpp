// The main window hands its application activation to the video layer: losing
// it deactivates the display, regaining it asks the next platform step to
// bring the display back.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformVideo.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

TEST(VideoWindow, ApplicationActivationDeactivatesAndSchedulesReactivation)
{
   if (!_StringTable)
      StringTable::create();
   Video::init();
   Video::clearResolution();
   winState.reactivatePending = false;
   winState.keyStateResetPending = false;

   Platform::mainWindowProc(nullptr, WM_ACTIVATEAPP, 0, 0);
   EXPECT_TRUE(Video::isDeactivated());
   EXPECT_TRUE(winState.keyStateResetPending) << "no other thread named";
   EXPECT_FALSE(winState.reactivatePending);

   Platform::mainWindowProc(nullptr, WM_ACTIVATEAPP, 1, 0);
   EXPECT_TRUE(winState.reactivatePending);

   // A deactivation naming another thread keeps the key state.
   winState.keyStateResetPending = false;
   Platform::mainWindowProc(nullptr, WM_ACTIVATEAPP, 0, 42);
   EXPECT_FALSE(winState.keyStateResetPending);

   winState.reactivatePending = false;
}
