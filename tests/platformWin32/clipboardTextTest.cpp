// Clipboard text through the X server's clipboard: UTF-8 in and out.
#include <gtest/gtest.h>

#include "harness/displayLock.h"
#include "platform/platformInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/clipboard.h"

namespace
{
// The clipboard belongs to the display, which parallel test processes share.
class ClipboardText : public testing::Test
{
 protected:
   plxtest::DisplayLock lock{"clipboard"};
};
} // namespace

TEST_F(ClipboardText, CarriesUnicodeTextBothWays)
{
   if (!winapi::haveDisplay())
      GTEST_SKIP() << "no display for a clipboard";
   // Latin-1, other scripts and a character outside the Basic Multilingual Plane.
   const char* text = "caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 end";
   ASSERT_TRUE(Platform::writeClipboardText(text));
   EXPECT_STREQ(Platform::readClipboardText(), text);

   // The window system holds it as Unicode, not as a code page's bytes.
   ASSERT_TRUE(winapi::OpenClipboard(nullptr));
   const UTF16* wide = winapi::GetClipboardData(winapi::CF_UNICODETEXT);
   ASSERT_NE(wide, nullptr);
   EXPECT_EQ(wide[3], 0x00E9);
   EXPECT_EQ(wide[5], 0x2713);
   EXPECT_EQ(wide[7], 0x65E5);
   EXPECT_EQ(wide[10], 0xD83D);
   EXPECT_EQ(wide[11], 0xDE00);
   winapi::CloseClipboard();

   ASSERT_TRUE(Platform::writeClipboardText(""));
   EXPECT_STREQ(Platform::readClipboardText(), "");
}

TEST_F(ClipboardText, RefusesNullTextAndABusyClipboard)
{
   if (!winapi::haveDisplay())
      GTEST_SKIP() << "no display for a clipboard";
   EXPECT_FALSE(Platform::writeClipboardText(nullptr));
   ASSERT_TRUE(Platform::writeClipboardText("kept"));
   ASSERT_TRUE(winapi::OpenClipboard(nullptr));
   EXPECT_FALSE(Platform::writeClipboardText("lost"));
   EXPECT_STREQ(Platform::readClipboardText(), "");
   winapi::CloseClipboard();
   EXPECT_STREQ(Platform::readClipboardText(), "kept");
}
