/*
 * Tests the keyed digests that guard compiled scripts, from the digest of one buffer up to script
 * files that are refused because their bytes changed. The fixture clears the hash settings for
 * each test, and shipScripts plays the release build: compiling with hashing on records digests in
 * game/c1.dso, and the control file game/c2.dso then holds the digest of that list. Direct calls
 * to ScriptHash pass 1 as the last argument to record and 0 to check. Tests that imitate a new run
 * drop the recorded state in between, so that the check depends on what was written to disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "console/consoleFunctions.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "console/scriptHash.h"
#include "consoleTestEnvironment.h"
#include "gameFolderFixture.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace
{
// The size is passed explicitly so that data with a zero byte inside, such as "a\0b", is hashed
// whole. Empty data passes 0, which makes computeKeyedDigest measure the text itself; the result
// is then an empty string and not 64 digits.
std::string digestOf(const std::string& data)
{
   char out[ScriptHash::DigestSize];
   ScriptHash::computeKeyedDigest(data.data(), out, S32(data.size()));
   return out;
}

// Upper case hex digits fail too, because the set holds only the lower case ones.
bool isDigest(const std::string& text)
{
   return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class ScriptHashTest : public GameFolderTest
{
 protected:
   ScriptHashTest() : GameFolderTest("scriptHash") {}

   void SetUp() override
   {
      GameFolderTest::SetUp();
      // Console variables are global and outlive a test, so hashes left by an earlier one would
      // otherwise take part in this one.
      Con::evaluate("deleteVariables(\"$filehashes::*\");");
      Con::setVariable("$Scripts::hashKeyTable", "");
      // List keys begin below this folder: game/x.cs.dso in it is recorded as _game_x_cs_dso.
      Con::setVariable("$hashingDir", mDir.c_str());
      contest::clearLines();
   }

   /// Compiles the scripts with hashing on, as a release build does, writes
   /// the control file, and starts over as a new run of the game would.
   void shipScripts(const std::vector<std::string>& scripts)
   {
      // Hashing has to be on before the first compile, or the digests would not reach the list.
      Con::evaluate("setScriptHashing(true, true);");
      // A failed ASSERT leaves only this helper; the calling test still goes on, with the failure
      // recorded.
      for (const std::string& script : scripts)
         ASSERT_TRUE(Con::compileFile(script.c_str())) << script;
      // This comes after the last compile because the control file covers the whole list; a line
      // added later would change the list's digest.
      Con::evaluate("createHashControlFile();");
      ASSERT_TRUE(fs::exists(path("game/c2.dso")));
      Con::resetScriptExecution();
      Con::evaluate("deleteVariables(\"$filehashes::*\");");
      ResourceManager->addPath(mDir.c_str());
      contest::clearLines();
   }

};

TEST_F(ScriptHashTest, DigestIsSixtyFourHexDigitsOfTheKeyedData)
{
   EXPECT_EQ(digestOf(""), "");
   std::set<std::string> seen;
   // The explicit length 3 keeps the bytes after the zero, which a plain C string would lose. The
   // bytes 0xff and 0x80 cover values that are negative where char is signed.
   for (const std::string& data : {std::string("a"), std::string("b"), std::string("ab"), std::string(100000, 'x'),
                                   std::string("\xff\x80\x01", 3), std::string("a\0b", 3)})
   {
      std::string digest = digestOf(data);
      EXPECT_TRUE(isDigest(digest)) << digest;
      EXPECT_EQ(digestOf(data), digest) << "the same data gives the same digest";
      seen.insert(digest);
   }
   // Six different inputs have to leave six entries in the set; "a" and "a\0b" would share one if
   // hashing stopped at the zero byte.
   EXPECT_EQ(seen.size(), 6u);

   // The text length is used when no length is given.
   char out[ScriptHash::DigestSize];
   ScriptHash::computeKeyedDigest("abc", out, 0);
   EXPECT_EQ(std::string(out), digestOf("abc"));

   // The key table is a setting; another key gives other digests.
   std::string before = digestOf("script");
   // The digest changes on the next call and changes back below, so the key in use follows the
   // variable and is not fixed at first use.
   Con::setVariable("$Scripts::hashKeyTable", std::string(2053, 'k').c_str());
   EXPECT_NE(digestOf("script"), before);
   Con::setVariable("$Scripts::hashKeyTable", "");
   EXPECT_EQ(digestOf("script"), before);
   EXPECT_EQ(std::string(ScriptHash::defaultKeyTable()).size(), ScriptHash::KeyTableLength);
}

TEST_F(ScriptHashTest, ScriptFunctions)
{
   EXPECT_STREQ(Con::evaluate("return getSecret(\"abc\");"), digestOf("abc").c_str());
   EXPECT_STREQ(Con::evaluate("return getSecret(\"\");"), "");

   std::string secret = Con::evaluate("return createSecret();");
   EXPECT_EQ(secret.size(), 2053u);
   // A quote or backslash would end or escape a quoted script string, so a secret without them can
   // be pasted into one unchanged.
   EXPECT_EQ(secret.find_first_of("\"$?\\"), std::string::npos);
   for (char c : secret)
      EXPECT_TRUE(c >= 32 && c <= 126);

   // The file goes into the preferences folder while the script passes the bare name, so
   // getFileSecret has to resolve names against that folder.
   ASSERT_TRUE(plxtest::writeFile(contest::prefsFolder() + "/secretFile.txt", "file contents"));
   EXPECT_STREQ(Con::evaluate("return getFileSecret(\"secretFile.txt\");"), digestOf("file contents").c_str());
   EXPECT_STREQ(Con::evaluate("return getFileSecret(\"noSuchFile.txt\");"), "");
}

// Slashes and dots both become underscores, so paths that differ only in those characters share
// one entry in the list.
TEST_F(ScriptHashTest, KeysJoinPathCharacters)
{
   char a[128], b[128];
   ScriptHash::scriptHashKey(path("game/a.b/x.cs.dso").c_str(), a, sizeof(a));
   ScriptHash::scriptHashKey(path("game/a_b/x_cs.dso").c_str(), b, sizeof(b));
   EXPECT_STREQ(a, "_game_a_b_x_cs_dso");
   EXPECT_STREQ(a, b);
}

TEST_F(ScriptHashTest, RecordingWritesOneLinePerChangeAndTheLastLineWins)
{
   std::string file = path("game/x.cs.dso");
   std::string first = digestOf("one"), second = digestOf("two");
   ScriptHash::checkScriptFileHash(file.c_str(), first.c_str(), 1);
   // The digest is the same as the one just recorded, so this call adds no line; the next one
   // differs and does.
   ScriptHash::checkScriptFileHash(file.c_str(), first.c_str(), 1);
   ScriptHash::checkScriptFileHash(file.c_str(), second.c_str(), 1);
   EXPECT_EQ(plxtest::readFile(path("game/c1.dso")),
             "_game_x_cs_dso\t" + first + "\n" + "_game_x_cs_dso\t" + second + "\n");

   // Read back in a new run: the control file vouches for the list.
   ASSERT_TRUE(ScriptHash::checkHashListDigest(1));
   EXPECT_EQ(plxtest::readFile(path("game/c2.dso")), digestOf(plxtest::readFile(path("game/c1.dso"))));
   // Both the loaded list and the console variables are dropped, so the answers below have to come
   // from c1.dso.
   ScriptHash::reset();
   Con::evaluate("deleteVariables(\"$filehashes::*\");");
   // The list holds two lines for this key. The later digest passes, the earlier one is refused,
   // and a file with no line at all is refused as well.
   EXPECT_TRUE(ScriptHash::checkScriptFileHash(file.c_str(), second.c_str(), 0));
   EXPECT_FALSE(ScriptHash::checkScriptFileHash(file.c_str(), first.c_str(), 0));
   EXPECT_FALSE(ScriptHash::checkScriptFileHash(path("game/other.cs.dso").c_str(), first.c_str(), 0));
}

TEST_F(ScriptHashTest, ControlFileMustHoldExactlyTheListDigest)
{
   ScriptHash::checkScriptFileHash(path("game/x.cs.dso").c_str(), digestOf("x").c_str(), 1);
   ASSERT_TRUE(ScriptHash::checkHashListDigest(1));
   EXPECT_TRUE(ScriptHash::checkHashListDigest(0));

   std::string control = plxtest::readFile(path("game/c2.dso"));
   // The 64 digits are still right, but the extra newline makes 65 bytes and that is enough to
   // fail. The next case cuts the digits to 63.
   ASSERT_TRUE(plxtest::writeFile(path("game/c2.dso"), control + "\n"));
   EXPECT_FALSE(ScriptHash::checkHashListDigest(0)) << "65 bytes";
   ASSERT_TRUE(plxtest::writeFile(path("game/c2.dso"), control.substr(0, 63)));
   EXPECT_FALSE(ScriptHash::checkHashListDigest(0));
   fs::remove(path("game/c2.dso"));
   EXPECT_FALSE(ScriptHash::checkHashListDigest(0));

   // A missing list is reported, not passed over.
   ScriptHash::reset();
   // Only c2.dso has been removed here; c1.dso is still in place, yet the message names the list.
   EXPECT_FALSE(ScriptHash::checkScriptFileHash(path("game/x.cs.dso").c_str(), digestOf("x").c_str(), 0));
   EXPECT_TRUE(contest::sawLine("Files Corrupt!"));
   EXPECT_TRUE(contest::sawLine("Script hash list " + path("game/c1.dso")));
}

TEST_F(ScriptHashTest, ShippedScriptsRunAndAFlippedByteStopsTheGameBeforeItRuns)
{
   writeScript("game/main.cs", "$hashMain = 1;\nexec(\"./second.cs\");\n");
   writeScript("game/second.cs", "$hashSecond = \"ran\";\n");
   shipScripts({"game/main.cs", "game/second.cs"});

   EXPECT_TRUE(Con::executeFile("game/main.cs"));
   EXPECT_STREQ(Con::getVariable("$hashMain"), "1");
   EXPECT_STREQ(Con::getVariable("$hashSecond"), "ran");
   EXPECT_FALSE(Con::hasScriptFileFailed());

   // One byte of a string constant changes: the file still loads, but its
   // digest no longer matches and none of its code runs.
   std::string compiled = plxtest::readFile(path("game/second.cs.dso"));
   size_t at = compiled.find("ran");
   ASSERT_NE(at, std::string::npos);
   // Replacing one letter keeps the length, so nothing else in the compiled file moves and only
   // the digest can give the change away.
   compiled[at] = 'R';
   ASSERT_TRUE(plxtest::writeFile(path("game/second.cs.dso"), compiled));
   Con::setVariable("$hashSecond", "");
   EXPECT_FALSE(Con::executeFile("game/second.cs"));
   EXPECT_STREQ(Con::getVariable("$hashSecond"), "");
   EXPECT_TRUE(contest::sawLine("scriptfile corrupt: " + path("game/second.cs.dso")));
   EXPECT_TRUE(Con::hasScriptFileFailed());

   // From now on no script file runs.
   Con::setVariable("$hashMain", "");
   EXPECT_FALSE(Con::executeFile("game/main.cs"));
   EXPECT_STREQ(Con::getVariable("$hashMain"), "");
}

TEST_F(ScriptHashTest, ScriptWithoutCompiledFileIsReportedMissing)
{
   writeScript("game/main.cs", "$hashMain = 1;\n");
   shipScripts({"game/main.cs"});
   writeScript("game/level.mis", "$hashMission = 1;\n");

   // Unlike a corrupt file, this one does run: the variable is set although executeFile returns
   // false. The failure still blocks main.cs afterwards.
   EXPECT_FALSE(Con::executeFile("game/level.mis"));
   EXPECT_STREQ(Con::getVariable("$hashMission"), "1");
   EXPECT_TRUE(contest::sawLine("Scriptfile Missing: game/level.mis"));
   EXPECT_FALSE(Con::executeFile("game/main.cs"));
}

TEST_F(ScriptHashTest, CompiledFileMissingFromTheListIsCorrupt)
{
   writeScript("game/main.cs", "$hashMain = 1;\n");
   shipScripts({"game/main.cs"});
   // Compiled by exec, which records nothing: the list does not know it.
   writeScript("game/late.cs", "$hashLate = 1;\n");
   EXPECT_FALSE(Con::executeFile("game/late.cs"));
   EXPECT_STREQ(Con::getVariable("$hashLate"), "");
   EXPECT_TRUE(contest::sawLine("scriptfile corrupt: " + path("game/late.cs.dso")));
}
} // namespace
