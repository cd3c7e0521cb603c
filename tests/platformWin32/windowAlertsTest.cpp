// Alert boxes and the window title: texts cut to the window system's buffers,
// and boxes that never block a headless run.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(WindowAlerts, TitleIsCutTo511UnitsAndEmptyTextKeepsIt)
{
   EXPECT_STREQ(Platform::getWindowTitle(), "Trennholt Window");
   Platform::setWindowTitle("");
   EXPECT_STREQ(Platform::getWindowTitle(), "Trennholt Window");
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
