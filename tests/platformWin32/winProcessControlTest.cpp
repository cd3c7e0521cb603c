#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platformWin32/winapi/messages.h"

TEST(WinProcessControl, PostQuitLeavesTheCodeForThePump)
{
   S32 code = -1;
   EXPECT_FALSE(winapi::takeQuitMessage(&code));
   Platform::postQuit(3);
   EXPECT_TRUE(winapi::takeQuitMessage(&code));
   EXPECT_EQ(code, 3);
   // Taken once: the pump sees one quit request.
   EXPECT_FALSE(winapi::takeQuitMessage(&code));
}
