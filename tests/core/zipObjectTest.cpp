// ZipObject driven by a script in PLXGame; the archive it leaves is checked with unzip.
#include <gtest/gtest.h>

#include "harness/testEnvironment.h"

// The script does the work in a separate process, and the test judges only its exit code, its
// output and the archive it leaves.
TEST(ZipObjectScript, AddReplaceDeleteAcrossReopening)
{
   const std::string dir = plxtest::makeScratchDir("zipObjectScript");
   // timeout ends a hanging run after 60 seconds with a non-zero exit code. XDG_DATA_HOME sends
   // the script's files to the scratch folder.
   plxtest::ProgramResult run = plxtest::runProgram(
       {"/usr/bin/timeout", "60", plxtest::gamePath(), "-project", plxtest::dataPath("zip/script"), "zipObject.cs"},
       dir, {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + dir});
   ASSERT_EQ(run.exitCode, 0) << run.output;
   EXPECT_NE(run.output.find("ZipObject::closeFile - Invalid stream specified"), std::string::npos) << run.output;
   // Printed by the script, so its absence shows a run that stopped early.
   EXPECT_NE(run.output.find("zipObject script done"), std::string::npos) << run.output;

   const std::string archive = dir + "/Corvid Forge/zipScript/script.zip";
   plxtest::ProgramResult test = plxtest::runProgram({"/usr/bin/unzip", "-t", archive}, dir);
   EXPECT_EQ(test.exitCode, 0) << test.output;
   EXPECT_EQ(plxtest::runProgram({"/usr/bin/unzip", "-p", archive, "notes/first.txt"}, dir).output,
             "second version\r\n");
   EXPECT_EQ(plxtest::runProgram({"/usr/bin/unzip", "-p", archive, "added.txt"}, dir).output, "added from a file\r\n");
   // The summary line of the listing gives the total, so nothing else may be left in the archive.
   EXPECT_NE(plxtest::runProgram({"/usr/bin/unzip", "-l", archive}, dir).output.find("2 files"), std::string::npos);
}
