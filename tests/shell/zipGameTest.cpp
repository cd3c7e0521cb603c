// A game folder whose scripts and images live in a zip archive that the
// resource manager mounts as a folder (tests/data/game/zipGame, made by its make.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "harness/testEnvironment.h"
#include "math/mColor.h"

namespace fs = std::filesystem;

TEST(ZipGame, RunsFromAMountedArchive)
{
   const char* display = std::getenv("DISPLAY");
   if (!display || !display[0])
      GTEST_SKIP() << "needs a display (run under Xvfb)";

   // A copy, so that compiled scripts are not written into the source tree.
   const std::string dir = plxtest::makeScratchDir("zipGame");
   const std::string project = dir + "/project";
   fs::copy(plxtest::dataPath("game/zipGame"), project, fs::copy_options::recursive);
   plxtest::ProgramResult run =
       plxtest::runProgram({"/usr/bin/timeout", "60", plxtest::gamePath(), "-project", project, "main.cs"}, dir,
                           {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + dir});
   ASSERT_EQ(run.exitCode, 0) << run.output;
   EXPECT_NE(run.output.find("member script ran"), std::string::npos) << run.output;
   EXPECT_NE(run.output.find("greeting: hello from the archive"), std::string::npos) << run.output;
   // Encrypted with the default archive password.
   EXPECT_NE(run.output.find("secret: secret text"), std::string::npos) << run.output;
   // The disk file game/shadow.txt wins over the member of the same path.
   EXPECT_NE(run.output.find("shadow: disk file wins"), std::string::npos) << run.output;

   FileStream file;
   ASSERT_TRUE(file.open((dir + "/Corvid Forge/zipgame.png").c_str(), FileStream::Read)) << run.output;
   std::unique_ptr<GBitmap> shot(constructBitmapPNG(file));
   ASSERT_TRUE(shot);
   // The member image (rgb 30 160 220) fills the control; the screen beside it is black.
   ColorI inside, outside;
   ASSERT_TRUE(shot->readPixel(50, 50, inside));
   ASSERT_TRUE(shot->readPixel(300, 300, outside));
   EXPECT_NEAR(inside.red, 30, 3);
   EXPECT_NEAR(inside.green, 160, 3);
   EXPECT_NEAR(inside.blue, 220, 3);
   EXPECT_LE(outside.red + outside.green + outside.blue, 6);
}
