// The display mode read from the video preferences.
#include <gtest/gtest.h>

#include "console/console.h"
#include "platformWin32/winWindow.h"

// Writes each text to the windowed preference, reads it through readVideoModePref(false) and
// compares the parsed numbers. Spaces or an x separate them, extra spaces are skipped, and a
// missing width, height or depth becomes 800, 600 or 16.
TEST(WindowVideoPrefs, ModeFromTheResolutionTextWithDefaults)
{
   struct Case
   {
      const char* text;
      S32 width, height, depth;
   };
   const Case cases[] = {
      {"1024 768 32", 1024, 768, 32}, {"1024x768x32", 1024, 768, 32}, {"1024", 1024, 600, 16},
      {"640 480", 640, 480, 16},      {"", 800, 600, 16},             {"  1280  1024  24 ", 1280, 1024, 24},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$pref::Video::windowedRes", c.text);
      const VideoModePref mode = Platform::readVideoModePref(false);
      EXPECT_EQ(mode.width, c.width) << '"' << c.text << '"';
      EXPECT_EQ(mode.height, c.height) << '"' << c.text << '"';
      EXPECT_EQ(mode.bitDepth, c.depth) << '"' << c.text << '"';
   }
   // Full screen reads its own preference.
   Con::setVariable("$pref::Video::resolution", "1600 1200 32");
   EXPECT_EQ(Platform::readVideoModePref(true).width, 1600);
   // The windowed text left by the last case still applies, so the two preferences do not mix.
   EXPECT_EQ(Platform::readVideoModePref(false).width, 1280);
}
