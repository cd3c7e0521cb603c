// The program as a whole: start-up from the command line, the entry script,
// quitting, and journals recorded and played back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "harness/testEnvironment.h"
#include "math/mColor.h"

namespace
{
/// Runs PLXGame headless with a time limit, its preferences in a scratch folder.
plxtest::ProgramResult runGame(const std::vector<std::string>& args, const std::string& workDir,
                               const std::string& prefs)
{
   std::vector<std::string> argv = {"/usr/bin/timeout", "60", plxtest::gamePath()};
   argv.insert(argv.end(), args.begin(), args.end());
   return plxtest::runProgram(argv, workDir, {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + prefs});
}

/// The output lines that start with the prefix.
std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix)
{
   std::vector<std::string> lines;
   std::istringstream in(output);
   std::string line;
   while (std::getline(in, line))
      if (line.rfind(prefix, 0) == 0)
         lines.push_back(line);
   return lines;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
} // namespace

TEST(ShellProgram, MissingEntryScriptFailsTheStart)
{
   const std::string dir = plxtest::makeScratchDir("noMain");
   // A first argument naming a missing file falls back to main.cs, which is missing too.
   plxtest::ProgramResult run = runGame({"nosuch.cs"}, dir, dir);
   EXPECT_NE(run.exitCode, 0) << run.output;
   EXPECT_TRUE(contains(run.output, "Failed to open \"main.cs\".")) << run.output;
   EXPECT_TRUE(contains(run.output, "Failed to initialize game, shutting down.")) << run.output;
}

TEST(ShellProgram, ProjectSwitchArgumentsAndQuitOrder)
{
   const std::string prefs = plxtest::makeScratchDir("projectPrefs");
   const std::string project = plxtest::dataPath("game/project");
   struct Case
   {
      std::vector<std::string> args;
      std::string workDir;
   };
   // The switch in any case, with the folder after it; and without the switch,
   // "-project" alone is a missing script, so main.cs in the working folder runs.
   const Case cases[] = {
       {{"-PROJECT", project}, prefs},
       {{"-project", project, "main.cs", "extra"}, prefs},
       {{"-project"}, project},
   };
   for (const Case& c : cases)
   {
      plxtest::ProgramResult run = runGame(c.args, c.workDir, prefs);
      SCOPED_TRACE(run.output);
      EXPECT_EQ(run.exitCode, 0);
      // Every argument as given, the switch included.
      EXPECT_TRUE(contains(run.output, "argc " + std::to_string(c.args.size() + 1)));
      for (size_t i = 0; i < c.args.size(); i++)
         EXPECT_TRUE(contains(run.output, "argv" + std::to_string(i + 1) + " " + c.args[i]));
      EXPECT_TRUE(contains(run.output, "version 1.23 1430 Corvid Forge 1.1.5 (RNX 1.4.2)"));
      EXPECT_TRUE(contains(run.output, "global map 1"));
      EXPECT_TRUE(contains(run.output, "tick 16 debug 0 build Release"));
      // The held-back quit request ends the game only once it is quittable
      // again; the game's own exit handler runs after it.
      const size_t quit = run.output.find("quitGame called after 1");
      const size_t exit = run.output.find("onExit called");
      ASSERT_NE(quit, std::string::npos);
      ASSERT_NE(exit, std::string::npos);
      EXPECT_LT(quit, exit);
   }
}

TEST(ShellProgram, JournalReplaysTimeAndRandomSeed)
{
   const std::string dir = plxtest::makeScratchDir("journal");
   const std::string project = plxtest::dataPath("game/journal");

   plxtest::ProgramResult recorded = runGame({"-project", project, "journal.cs", "record", "session.jrn"}, dir, dir);
   ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
   const std::vector<std::string> recordedFrames = linesStartingWith(recorded.output, "frame ");
   ASSERT_EQ(recordedFrames.size(), 8u) << recorded.output;
   // A journal is a script write: it lands below the preferences folder.
   const std::string found = plxtest::runProgram({"/usr/bin/find", dir, "-name", "session.jrn", "-size", "+0"}).output;
   EXPECT_FALSE(found.empty()) << recorded.output;

   plxtest::ProgramResult played = runGame({"-project", project, "journal.cs", "play", "session.jrn"}, dir, dir);
   ASSERT_EQ(played.exitCode, 0) << played.output;
   // Same seed, same frame times: the same random numbers at the same moments.
   EXPECT_EQ(linesStartingWith(played.output, "frame "), recordedFrames) << played.output;
}

TEST(ShellProgram, UnwritableJournalRecordsNothing)
{
   const std::string dir = plxtest::makeScratchDir("journalDenied");
   const std::string project = plxtest::dataPath("game/journal");
   // A name that climbs out of the preferences folder is refused.
   plxtest::ProgramResult run = runGame({"-project", project, "journal.cs", "record", "../session.jrn"}, dir, dir);
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_TRUE(contains(run.output, "cannot write the journal")) << run.output;
   EXPECT_EQ(linesStartingWith(run.output, "frame ").size(), 8u) << run.output;
}

TEST(ShellProgram, LinesTypedIntoTheTextConsoleRunAsScript)
{
   const std::string dir = plxtest::makeScratchDir("textConsole");
   // The lines come from a file on standard input, as if typed.
   const std::vector<std::string> argv = {"/bin/sh",
                                          "-c",
                                          "exec /usr/bin/timeout 60 \"$0\" -project \"$1\" < \"$2\"",
                                          plxtest::gamePath(),
                                          plxtest::dataPath("game/console"),
                                          plxtest::dataPath("game/console/input.txt")};
   plxtest::ProgramResult run = plxtest::runProgram(argv, dir, {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + dir});
   EXPECT_EQ(run.exitCode, 0) << run.output;
   const size_t first = run.output.find("typed first line");
   const size_t second = run.output.find("typed second line");
   ASSERT_NE(first, std::string::npos) << run.output;
   ASSERT_NE(second, std::string::npos) << run.output;
   EXPECT_LT(first, second);
   // The console shows each line once, over the prompt, with its tab as '^'.
   const size_t shown = run.output.find("\rtab^here\n");
   ASSERT_NE(shown, std::string::npos) << run.output;
   EXPECT_EQ(run.output.find("tab^here", shown + 2), std::string::npos) << run.output;
   EXPECT_EQ(run.output.find("tab\there"), std::string::npos) << run.output;
}

namespace
{
std::unique_ptr<GBitmap> readImage(const std::string& path, GBitmap* (*construct)(Stream&))
{
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Read))
      return nullptr;
   return std::unique_ptr<GBitmap>(construct(stream));
}

/// True when every channel lies within the tolerance of the expected colour.
::testing::AssertionResult pixelNear(const GBitmap& image, U32 x, U32 y, ColorI expected, int tolerance)
{
   ColorI c;
   if (!image.readPixel(x, y, c))
      return ::testing::AssertionFailure() << "no pixel at " << x << "," << y;
   if (std::abs(int(c.red) - int(expected.red)) > tolerance ||
       std::abs(int(c.green) - int(expected.green)) > tolerance ||
       std::abs(int(c.blue) - int(expected.blue)) > tolerance)
      return ::testing::AssertionFailure()
             << "pixel " << x << "," << y << " is " << int(c.red) << " " << int(c.green) << " " << int(c.blue);
   return ::testing::AssertionSuccess();
}
} // namespace

TEST(ShellProgram, ScreenshotCapturesTheFrameOnScreen)
{
   const char* display = std::getenv("DISPLAY");
   if (!display || !display[0])
      GTEST_SKIP() << "needs a display (run under Xvfb)";

   const std::string dir = plxtest::makeScratchDir("screenshot");
   plxtest::ProgramResult run = runGame(
       {"-project", plxtest::dataPath("game/screenshot"), "main.cs", "shots/frame.png", "shots/frame.jpg"}, dir, dir);
   ASSERT_EQ(run.exitCode, 0) << run.output;
   EXPECT_TRUE(contains(run.output, "frames drawn 1")) << run.output;
   // Files go below the preferences folder only.
   EXPECT_TRUE(contains(run.output, "Failed to open file '../outside.png'.")) << run.output;

   const std::string shots = dir + "/Corvid Forge/shots/";
   struct Case
   {
      const char* file;
      GBitmap* (*construct)(Stream&);
      int tolerance;
   };
   const Case cases[] = {{"frame.png", &constructBitmapPNG, 2}, {"frame.jpg", &constructBitmapJPEG, 24}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      std::unique_ptr<GBitmap> image = readImage(shots + c.file, c.construct);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->getWidth(), 800u);
      EXPECT_EQ(image->getHeight(), 600u);
      // The green square is at the top left: the rows were turned the right way up.
      EXPECT_TRUE(pixelNear(*image, 20, 20, ColorI(40, 200, 40, 255), c.tolerance));
      EXPECT_TRUE(pixelNear(*image, 20, 580, ColorI(200, 40, 40, 255), c.tolerance));
      EXPECT_TRUE(pixelNear(*image, 780, 20, ColorI(200, 40, 40, 255), c.tolerance));
   }
}
