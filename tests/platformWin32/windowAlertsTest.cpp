// Alert boxes and the window title: texts cut to the window system's buffers,
// and boxes that never block a headless run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platformWin32/winWindow.h"

TEST(WindowAlerts, HeadlessBoxesPrintTheirTextAndAnswerAtOnce)
{
   setenv("PLX_HEADLESS", "1", 1);
   const std::string longMessage(2000, 'm');
   ::testing::internal::CaptureStderr();
   Platform::AlertOK("Title One", "first message");
   EXPECT_TRUE(Platform::AlertOKCancel("Title Two", longMessage.c_str()));
   const std::string out = ::testing::internal::GetCapturedStderr();
   EXPECT_NE(out.find("Title One"), std::string::npos);
   EXPECT_NE(out.find("first message"), std::string::npos);
   // The message is cut to 1023 units.
   EXPECT_NE(out.find(std::string(1023, 'm')), std::string::npos);
   EXPECT_EQ(out.find(std::string(1024, 'm')), std::string::npos);
}

// Whether the title still holds its default, and still does after empty text.
bool defaultTitleStaysForEmptyText()
{
   if (std::strcmp(Platform::getWindowTitle(), "Trennholt Window") != 0)
      return false;
   Platform::setWindowTitle("");
   return std::strcmp(Platform::getWindowTitle(), "Trennholt Window") == 0;
}

TEST(WindowAlerts, TitleIsCutTo511UnitsAndEmptyTextKeepsIt)
{
   // The default is only seen before anything in the process sets a title
   // (earlier tests do): look at it in a fresh process.
   const std::string style = GTEST_FLAG_GET(death_test_style);
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(std::exit(defaultTitleStaysForEmptyText() ? 0 : 1), ::testing::ExitedWithCode(0), "");
   GTEST_FLAG_SET(death_test_style, style);

   Platform::setWindowTitle("Alert test");
   Platform::setWindowTitle("");
   EXPECT_STREQ(Platform::getWindowTitle(), "Alert test");
   Platform::setWindowTitle(std::string(600, 't').c_str());
   EXPECT_EQ(std::string(Platform::getWindowTitle()), std::string(511, 't'));
   // A character outside the Basic Multilingual Plane takes two units, and is never split.
   std::string title(509, 'a');
   title += "\xF0\x9F\x98\x80z";
   Platform::setWindowTitle(title.c_str());
   EXPECT_EQ(std::string(Platform::getWindowTitle()), std::string(509, 'a') + "\xF0\x9F\x98\x80");
   title = std::string(510, 'a') + "\xF0\x9F\x98\x80";
   Platform::setWindowTitle(title.c_str());
   EXPECT_EQ(std::string(Platform::getWindowTitle()), std::string(510, 'a'));
}
