/*
 * Runs small scripts from a game folder and checks when the console compiles them, reuses the
 * compiled file, refuses it or works from the source alone. A test writes a script, executes it,
 * and then looks at three things: the globals the script set, the lines logged, and the files left
 * beside it. The choice between source and compiled file depends on their modification times,
 * which the tests shift instead of waiting. Globals and log lines persist between runs within a
 * test, so they are cleared before a second run is judged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/consoleFunctions.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "console/scriptHash.h"
#include "consoleTestEnvironment.h"
#include "gameFolderFixture.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/journal.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace
{
/// Plain scripts in a game folder, with script hashing off.
class ExecTest : public GameFolderTest
{
 protected:
   ExecTest() : GameFolderTest("exec") {}

   // The base class goes first because it prepares the game folder. The ignore switch is a global
   // that one test turns on, so it is set back here, and the log is cleared last to drop whatever
   // the set-up printed.
   void SetUp() override
   {
      GameFolderTest::SetUp();
      ScriptHash::setEnabled(false);
      Con::setVariable("$Scripts::ignoreDSOs", "0");
      contest::clearLines();
   }

   /// Moves a file's modification time by seconds.
   void age(const std::string& relative, int seconds)
   {
      fs::path p = path(relative);
      // The shift counts from the file's present time, so writing the file again discards it. A
      // negative number makes a file older; ageing a compiled file by -10 ensures that a source
      // written next is newer even where file times are coarse.
      fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(seconds));
   }

   // The last argument leaves journaling off. The journal test calls executeFile directly to turn
   // it on.
   static bool exec(const std::string& name, bool noCalls = false)
   {
      return Con::executeFile(name.c_str(), noCalls, false);
   }

};

TEST_F(ExecTest, CompilesBesideTheSourceThenReusesTheCompiledFile)
{
   // The script counts its own runs, so 1 and then 2 prove that the compiled file was really
   // executed, and executed once.
   writeScript("game/count.cs", "$execRuns = $execRuns + 1;\n");
   Con::setVariable("$execRuns", "0");

   EXPECT_TRUE(exec("game/count.cs"));
   EXPECT_TRUE(contest::sawLine("Compiling " + path("game/count.cs") + "..."));
   ASSERT_TRUE(fs::exists(path("game/count.cs.dso")));
   // A compiled file starts with its version as a 32-bit little-endian word: 0x29 is 41. The
   // length is passed to the string because the literal contains zero bytes, at which it would
   // otherwise end.
   EXPECT_EQ(plxtest::readFile(path("game/count.cs.dso")).substr(0, 4), std::string("\x29\0\0\0", 4));
   EXPECT_STREQ(Con::getVariable("$execRuns"), "1");

   // Without this the "Compiling" line of the first run would still be found, and the check that
   // nothing was compiled would fail.
   contest::clearLines();
   EXPECT_TRUE(exec("game/count.cs"));
   EXPECT_FALSE(contest::sawLine("Compiling"));
   EXPECT_TRUE(contest::sawLine("Loading compiled script " + path("game/count.cs") + "."));
   EXPECT_STREQ(Con::getVariable("$execRuns"), "2");
}

TEST_F(ExecTest, ChangedSourceRewritesTheCompiledFile)
{
   writeScript("game/value.cs", "$execValue = 1;\n");
   ASSERT_TRUE(exec("game/value.cs"));
   std::string firstCompiled = plxtest::readFile(path("game/value.cs.dso"));
   age("game/value.cs.dso", -10);

   writeScript("game/value.cs", "$execValue = \"second text\";\n");
   contest::clearLines();
   ASSERT_TRUE(exec("game/value.cs"));
   EXPECT_TRUE(contest::sawLine("Compiling"));
   EXPECT_STREQ(Con::getVariable("$execValue"), "second text");
   EXPECT_NE(plxtest::readFile(path("game/value.cs.dso")), firstCompiled);

   // The rewritten file is current again and runs without compiling.
   contest::clearLines();
   // Emptied so that "second text" can come only from this run and not from the one before.
   Con::setVariable("$execValue", "");
   ASSERT_TRUE(exec("game/value.cs"));
   EXPECT_FALSE(contest::sawLine("Compiling"));
   EXPECT_STREQ(Con::getVariable("$execValue"), "second text");
}

TEST_F(ExecTest, RelativeNamesAndNamesRelativeToTheRunningScript)
{
   // From game/main.cs, "./sub.cs" means game/sub.cs and "~/ui/menu.cs" means game/ui/menu.cs.
   // Inside that menu script "./" means game/ui, so the base folder has to follow the script that
   // is running. $execMain is set last and shows that the outer script went on after both nested
   // ones.
   writeScript("game/main.cs", "exec(\"./sub.cs\");\nexec(\"~/ui/menu.cs\");\n$execMain = 1;\n");
   writeScript("game/sub.cs", "$execSub = getModNameFromPath(\"game/sub.cs\");\n");
   writeScript("game/ui/menu.cs", "exec(\"./deeper.cs\");\n");
   writeScript("game/ui/deeper.cs", "$execDeeper = 1;\n");

   EXPECT_TRUE(exec("game/main.cs"));
   EXPECT_STREQ(Con::getVariable("$execMain"), "1");
   EXPECT_STREQ(Con::getVariable("$execSub"), "game");
   EXPECT_STREQ(Con::getVariable("$execDeeper"), "1");
   EXPECT_TRUE(fs::exists(path("game/ui/deeper.cs.dso")));

   // Editor scripts get their own compiled extension.
   writeScript("game/tool.ed.cs", "$execTool = 1;\n");
   EXPECT_TRUE(exec("game/tool.ed.cs"));
   EXPECT_TRUE(fs::exists(path("game/tool.ed.cs.edso")));
}

TEST_F(ExecTest, DamagedOrOldCompiledFilesAreRefusedAndTheSourceCompiled)
{
   writeScript("game/broken.cs", "$execBroken = \"from source\";\nfunction execBrokenFn() { return 7; }\n");
   ASSERT_TRUE(exec("game/broken.cs"));
   std::string good = plxtest::readFile(path("game/broken.cs.dso"));

   // Truncated: half the file, still newer than the source.
   ASSERT_TRUE(plxtest::writeFile(path("game/broken.cs.dso"), good.substr(0, good.size() / 2)));
   // Newer than the source, the file passes the time check, so it is its content that must lead to
   // the refusal.
   age("game/broken.cs.dso", 10);
   Con::setVariable("$execBroken", "");
   contest::clearLines();
   EXPECT_TRUE(exec("game/broken.cs"));
   EXPECT_TRUE(contest::sawLine("damaged or truncated compiled script"));
   EXPECT_TRUE(contest::sawLine("Compiling"));
   EXPECT_STREQ(Con::getVariable("$execBroken"), "from source");
   // The source is unchanged, so compiling it again has to give the same bytes as before. This
   // also shows that the damaged file was replaced and not just passed over.
   EXPECT_EQ(plxtest::readFile(path("game/broken.cs.dso")), good);

   // Another version word.
   std::string old = good;
   // This is the low byte of the version word, so the file now claims version 40 where 41 is
   // expected. The rest of it is intact.
   old[0] = 40;
   ASSERT_TRUE(plxtest::writeFile(path("game/broken.cs.dso"), old));
   age("game/broken.cs.dso", 20);
   contest::clearLines();
   EXPECT_TRUE(exec("game/broken.cs"));
   EXPECT_TRUE(contest::sawLine("exec: Found an old DSO (" + path("game/broken.cs.dso") + ", ver 40 < 41), ignoring."));
   EXPECT_EQ(plxtest::readFile(path("game/broken.cs.dso")), good);

   // Too short to hold a version word.
   ASSERT_TRUE(plxtest::writeFile(path("game/broken.cs.dso"), "ab"));
   age("game/broken.cs.dso", 30);
   EXPECT_TRUE(exec("game/broken.cs"));
   EXPECT_EQ(plxtest::readFile(path("game/broken.cs.dso")), good);
}

TEST_F(ExecTest, SyntaxErrorNeverRunsAnOlderCompiledFile)
{
   writeScript("game/edit.cs", "$execEdit = \"old\";\n");
   ASSERT_TRUE(exec("game/edit.cs"));
   // The compiled file becomes older than the source, so the source must be compiled, and it has a
   // syntax error. The old compiled file still exists and would set "old"; the empty value shows
   // that it was not used as a fallback.
   age("game/edit.cs.dso", -10);
   writeScript("game/edit.cs", "$execEdit = \"new\"\n%x = ;\n");
   Con::setVariable("$execEdit", "");
   EXPECT_FALSE(exec("game/edit.cs"));
   EXPECT_STREQ(Con::getVariable("$execEdit"), "");
}

TEST_F(ExecTest, FailuresReportAndReturnFalse)
{
   // The three failures have their own messages. The first two print the name as it was passed,
   // the one for an empty script prints the full path. None of them sets the flag that
   // hasScriptFileFailed reports.
   EXPECT_FALSE(exec("game/noextension"));
   EXPECT_TRUE(contest::sawLine("exec: (1) invalid script file name game/noextension."));

   EXPECT_FALSE(exec("game/missing.cs"));
   EXPECT_TRUE(contest::sawLine("Missing file: game/missing.cs!"));

   writeScript("game/empty.cs", "");
   EXPECT_FALSE(exec("game/empty.cs"));
   EXPECT_TRUE(contest::sawLine("exec: (2) invalid script file " + path("game/empty.cs") + "."));
   EXPECT_FALSE(Con::hasScriptFileFailed());
}

TEST_F(ExecTest, ScriptsThatAreNeverCompiled)
{
   // Missions, the ignore switch, and scripts outside the game's folders.
   writeScript("game/level.mis", "$execMission = 1;\n");
   EXPECT_TRUE(exec("game/level.mis"));
   EXPECT_STREQ(Con::getVariable("$execMission"), "1");
   EXPECT_FALSE(fs::exists(path("game/level.mis.dso")));

   // With the switch on, the source is executed directly: the log says "Executing", and no
   // compiled file appears beside the script.
   Con::setVariable("$Scripts::ignoreDSOs", "1");
   writeScript("game/plain.cs", "$execPlain = 1;\n");
   contest::clearLines();
   EXPECT_TRUE(exec("game/plain.cs"));
   EXPECT_TRUE(contest::sawLine("Executing " + path("game/plain.cs") + "."));
   EXPECT_FALSE(fs::exists(path("game/plain.cs.dso")));
   Con::setVariable("$Scripts::ignoreDSOs", "0");

   // The process id keeps test programs that run at the same time out of each other's folder.
   std::string outside = fs::temp_directory_path() / ("plxExecOutside" + std::to_string(getpid()));
   fs::create_directories(outside);
   ASSERT_TRUE(plxtest::writeFile(outside + "/far.cs", "$execFar = 1;\n"));
   // The folder is made known to the resource manager, so the script is found and runs. Still
   // nothing may be written beside it, since it lies outside the game.
   ResourceManager->addPath(outside.c_str());
   EXPECT_TRUE(exec(outside + "/far.cs"));
   EXPECT_STREQ(Con::getVariable("$execFar"), "1");
   EXPECT_FALSE(fs::exists(outside + "/far.cs.dso"));
   fs::remove_all(outside);
}

TEST_F(ExecTest, CompiledFilesAreWrittenOnlyInsideTheGame)
{
   EXPECT_TRUE(Con::isValidScriptWritePath(path("game/a.cs.dso").c_str()));
   EXPECT_TRUE(Con::isValidScriptWritePath("game/a.cs.dso"));
   EXPECT_FALSE(Con::isValidScriptWritePath(path("game/noextension").c_str()));
   // The text starts with the game folder, but the ".." parts climb out of it. Comparing the
   // beginning of the path is therefore not enough; the parts have to be resolved first.
   EXPECT_FALSE(Con::isValidScriptWritePath((path("game") + "/../../../../../etc/a.dso").c_str()));
   EXPECT_FALSE(Con::isValidScriptWritePath("/etc/a.cs.dso"));
   EXPECT_FALSE(Con::isValidScriptWritePath(""));
}

TEST_F(ExecTest, CompileWritesWithoutRunning)
{
   writeScript("game/lib.cs", "$execCompiled = 1;\n");
   // An empty value after compileFile shows that the script was translated but not run. The exec
   // further down then sets it to 1 from the compiled file.
   Con::setVariable("$execCompiled", "");
   EXPECT_TRUE(Con::compileFile("game/lib.cs"));
   EXPECT_TRUE(fs::exists(path("game/lib.cs.dso")));
   EXPECT_STREQ(Con::getVariable("$execCompiled"), "");

   EXPECT_FALSE(Con::compileFile("game/nothing.cs"));
   EXPECT_TRUE(contest::sawLine("compile: invalid script file " + path("game/nothing.cs") + "."));

   // The compiled file is used by the next exec.
   contest::clearLines();
   EXPECT_TRUE(exec("game/lib.cs"));
   EXPECT_FALSE(contest::sawLine("Compiling"));
   EXPECT_STREQ(Con::getVariable("$execCompiled"), "1");
}

TEST_F(ExecTest, NoCallsSkipsDeclarationsAndCalls)
{
   // With noCalls the plain assignment to $execTop still runs. The function is not declared and
   // the call is skipped, so $execCalled stays empty.
   writeScript("game/nocalls.cs", "$execTop = 1;\nfunction execNoCallsFn() { $execCalled = 1; }\nexecNoCallsFn();\n");
   Con::setVariable("$execCalled", "");
   EXPECT_TRUE(exec("game/nocalls.cs", true));
   EXPECT_STREQ(Con::getVariable("$execTop"), "1");
   EXPECT_STREQ(Con::getVariable("$execCalled"), "");
   EXPECT_FALSE(Con::isFunction("execNoCallsFn"));
}

TEST_F(ExecTest, ScriptFunctionsExecAndEval)
{
   writeScript("game/viaScript.cs", "$execViaScript = 5;\nreturn 1;\n");
   EXPECT_STREQ(Con::evaluate("return exec(\"game/viaScript.cs\");", false, nullptr), "1");
   EXPECT_STREQ(Con::getVariable("$execViaScript"), "5");
   EXPECT_STREQ(Con::evaluate("return exec(\"game/none.cs\");", false, nullptr), "0");
   EXPECT_STREQ(Con::evaluate("return compile(\"game/viaScript.cs\");", false, nullptr), "1");
   // The value returned inside the evaluated text becomes the result of eval, which the outer
   // return passes on: 2 + 3 arrives as "5".
   EXPECT_STREQ(Con::evaluate("return eval(\"return 2 + 3;\");", false, nullptr), "5");
}

TEST_F(ExecTest, JournaledScriptTextPlaysBackFromTheJournal)
{
   writeScript("game/journaled.cs", "$execJournal = \"recorded\";\nexec(\"./nested.cs\");\n");
   writeScript("game/nested.cs", "$execNested = \"recorded\";\n");
   std::string journal = path("run.jrn");

   // Recording must be stopped before the same file is opened for playback. The nested exec
   // happens while recording is on, so its text enters the journal as well, after that of the
   // outer script.
   ASSERT_TRUE(Journal::record(journal.c_str()));
   EXPECT_TRUE(Con::executeFile("game/journaled.cs", false, true));
   Journal::stop();
   EXPECT_STREQ(Con::getVariable("$execJournal"), "recorded");
   EXPECT_FALSE(fs::exists(path("game/journaled.cs.dso"))) << "journaled scripts are never compiled";

   // The files change, but playback runs what was recorded, nested files too.
   writeScript("game/journaled.cs", "$execJournal = \"changed\";\n");
   writeScript("game/nested.cs", "$execNested = \"changed\";\n");
   // Clears the execution state left by the recording run. Hashing is then switched off again, as
   // in SetUp, and the two globals are emptied so that "recorded" can come only from the playback.
   Con::resetScriptExecution();
   ScriptHash::setEnabled(false);
   Con::setVariable("$execJournal", "");
   Con::setVariable("$execNested", "");
   ASSERT_TRUE(Journal::play(journal.c_str(), false));
   EXPECT_TRUE(Con::executeFile("game/journaled.cs", false, true));
   EXPECT_TRUE(contest::sawLine("Executing (journal-read) " + path("game/journaled.cs") + "."));
   EXPECT_STREQ(Con::getVariable("$execJournal"), "recorded");
   EXPECT_STREQ(Con::getVariable("$execNested"), "recorded");

   // A journal that ends early is reported.
   contest::clearLines();
   // Both recorded scripts have been read by now, so a third read finds nothing and the call
   // returns false. It does not fall back to the file on disk.
   EXPECT_FALSE(Con::executeFile("game/journaled.cs", false, true));
   EXPECT_TRUE(contest::sawLine("Journal script read (failed) for " + path("game/journaled.cs")));
   // Ends the playback so that the tests after this one do not run in that mode.
   Journal::stop();
}
} // namespace
