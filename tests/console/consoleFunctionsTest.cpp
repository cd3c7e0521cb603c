/*
 * Calls the built-in console functions by name and checks the text they return, the lines they
 * print and the variables they set. The call helper packs strings into an argument array and hands
 * back the result as a string. Functions that take and give plain text run from tables of cases,
 * while those with output, script or platform effects have tests of their own. Captured lines,
 * global variables, script functions and gEvalState are shared by the whole process, so the
 * fixture clears the lines before each test and a test that switches a state on has to switch it
 * off again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleFunctions.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/interpreterObjects.h"
#include "console/scanner.h"
#include "consoleTestEnvironment.h"
#include "platform/platform.h"

namespace
{
/// Calls a global console function with the given arguments (name first).
std::string call(const std::vector<std::string>& args)
{
   // These pointers borrow from the strings in args, so args has to stay alive and unchanged until
   // the function returns. No null entry closes the array; its length travels in the count.
   std::vector<const char*> argv;
   for (const std::string& arg : args)
      argv.push_back(arg.c_str());
   // The result becomes a std::string before another console call can run, which lets one call's
   // result serve as an argument of the next, as in getWordCount over setWord.
   return Con::executeFunction(S32(argv.size()), argv.data());
}

class ConsoleFunctionsTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      contest::clearLines();
      // Tests that evaluate script text need a parser. The lookup keeps a parser that is already
      // registered, so running the fixture many times in one process does not add another one each
      // time.
      if (!Con::getScriptParserForFile(nullptr))
      {
         const ScriptParserEntry* p = scriptParserCallbacks();
         Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer,
                              true);
      }
   }
};

// One table row: the function name and its arguments, then the expected result. The failure
// message reads args[1], so a row needs at least one argument after the name.
struct Case
{
   std::vector<std::string> args;
   std::string expected;
};

// Units: adjacent separators enclose empty units; out-of-range indices give
// empty results or the text unchanged, never a crash.
const Case kUnitCases[] = {
    {{"getWord", "a  b", "1"}, ""},
    {{"getWord", "a  b", "2"}, "b"},
    {{"getWord", "a b", "2"}, ""},
    {{"getWord", "a b", "-1"}, ""},
    {{"getWord", "", "0"}, ""},
    {{"getWord", "a\tb\nc", "2"}, "c"},
    {{"getWordCount", "a  b"}, "3"},
    {{"getWordCount", "a b "}, "2"},
    {{"getWordCount", " a"}, "2"},
    {{"getWordCount", ""}, "0"},
    {{"getWords", "a b c", "1"}, "b c"},
    {{"getWords", "a b c", "1", "1"}, "b"},
    {{"getWords", "a ", "0", "0"}, "a "},
    {{"getWords", "a b c", "2", "1"}, ""},
    {{"getWords", "a b c", "7"}, ""},
    {{"getWords", "a b c", "-3", "1"}, ""},
    {{"getWords", "a b c", "0", "2147483647"}, "a b c"},
    {{"setWord", "a", "3", "x"}, "a   x"},
    {{"setWord", "a b c", "1", "x"}, "a x c"},
    {{"setWord", "a b c", "2", "x"}, "a b x"},
    {{"setWord", "a b", "-1", "x"}, "a b"},
    {{"setWord", "a", "2000000000", "x"}, "a"},
    {{"removeWord", "a b c", "2"}, "a b"},
    {{"removeWord", "a b c", "5"}, "a b c"},
    {{"removeWord", "a b c", "0"}, "b c"},
    {{"removeWord", "a b c", "1"}, "a c"},
    {{"removeWord", "a", "0"}, ""},
    {{"removeWord", "a b", "-1"}, "a b"},
    {{"getField", "a b\tc", "0"}, "a b"},
    {{"getFieldCount", "a b\tc"}, "2"},
    {{"getFields", "a\tb\tc", "1"}, "b\tc"},
    {{"setField", "a\tb", "1", "x y"}, "a\tx y"},
    {{"removeField", "a\tb\tc", "1"}, "a\tc"},
    {{"getRecord", "a b\tc\nd", "1"}, "d"},
    {{"getRecords", "a\nb\nc", "0", "1"}, "a\nb"},
    {{"getRecordCount", "a\nb\n"}, "2"},
    {{"setRecord", "a", "1", "b"}, "a\nb"},
    {{"removeRecord", "a\nb", "1"}, "a"},
    {{"getWordIndex", "one Two three", "two"}, "1"},
    {{"getWordIndex", "one two", "tw"}, "-1"},
    {{"getWordIndex", "", "x"}, "-1"},
    {{"findWord", "one two", "TWO"}, "1"},
    {{"findWord", "one two", "three"}, "0"},
    {{"getG", "1 2 3"}, "2"},
    {{"getZ", "1 2"}, ""},
};

// In "a  b" the two spaces enclose an empty word, so the count is 3, word 1 is empty and word 2 is
// "b". A trailing separator opens no further unit: "a b " counts 2. Writing past the end pads with
// separators, so setting word 3 of "a" gives "a   x", yet index 2000000000 leaves the text as it
// was. Words also split at tabs and line feeds, while fields keep their spaces.
TEST_F(ConsoleFunctionsTest, WordFieldAndRecordUnits)
{
   for (const Case& c : kUnitCases)
      EXPECT_EQ(call(c.args), c.expected) << c.args[0] << "(\"" << c.args[1] << "\", ...)";
}

// String functions with their edge cases: empty, out-of-range and long texts.
const Case kStringCases[] = {
    {{"strcmp", "a", "a"}, "0"},
    {{"stricmp", "ABC", "abc"}, "0"},
    {{"strlen", ""}, "0"},
    {{"strlen", "h\xc3\xa9"}, "3"},
    {{"strstr", "hello", "ll"}, "2"},
    {{"strstr", "hello", "x"}, "-1"},
    {{"strpos", "abcabc", "b", "2"}, "4"},
    {{"strpos", "abc", "b", "-1"}, "-1"},
    {{"strpos", "abc", "b", "99"}, "-1"},
    {{"strpos", "abc", "", "3"}, "3"},
    {{"ltrim", " \t\nx \n"}, "x \n"},
    {{"rtrim", " x \t\n"}, " x"},
    {{"trim", " \t x y \n"}, "x y"},
    {{"trim", "   "}, ""},
    {{"stripChars", "a-b_c", "-_"}, "abc"},
    {{"stripColorCodes", "\x01red\x0b\x11 h\xc3\xa9\t\n"}, "red h\xc3\xa9\t\n"},
    {{"strlwr", "AbC"}, "abc"},
    {{"strupr", "AbC"}, "ABC"},
    {{"strchr", "a.b.c", "."}, ".b.c"},
    {{"strchr", "abc", ""}, ""},
    {{"strrchr", "a.b.c", "."}, ".c"},
    {{"strrchr", "abc", "x"}, ""},
    {{"strreplace", "aaa", "aa", "b"}, "ba"},
    {{"strreplace", "abc", "", "x"}, "abc"},
    {{"strreplace", "a.b.c", ".", "::"}, "a::b::c"},
    {{"getSubStr", "abc", "1", "10"}, "bc"},
    {{"getSubStr", "abc", "4", "1"}, ""},
    {{"getSubStr", "abc", "0", "2147483647"}, "abc"},
    {{"getSubStr", "abc", "-1", "1"}, ""},
    {{"stripTrailingSpaces", "a_ _"}, "a"},
    {{"firstWord", "one two three"}, "one"},
    {{"firstWord", "one"}, "one"},
    {{"restWords", "one two three"}, "two three"},
    {{"restWords", "one"}, ""},
    {{"detag", "\x01" "12 text"}, "text"},
    {{"detag", "plain"}, "plain"},
    {{"getTag", "\x01" "12 text"}, "12"},
    {{"getTag", "plain"}, "plain"},
    {{"expandEscape", "a\"\\\n\x01"}, "a\\\"\\\\\\n\\c0"},
    {{"expandEscape", "\x1f\x1f"}, "\\x1F\\x1F"},
    {{"collapseEscape", "a\\tb\\x41"}, "a\tbA"},
};

// Lengths are in bytes: "h" and a two-byte letter give 3. strpos starts at the given offset but
// counts its result from the start of the text, so "b" in "abcabc" from 2 is found at 4.
// Replacement goes left to right without overlap, turning "aaa" with "aa" to "b" into "ba", and an
// empty search text changes nothing.
TEST_F(ConsoleFunctionsTest, StringFunctions)
{
   for (const Case& c : kStringCases)
      EXPECT_EQ(call(c.args), c.expected) << c.args[0] << "(\"" << c.args[1] << "\", ...)";
}

TEST_F(ConsoleFunctionsTest, NegativeSubstringBoundsReportAnError)
{
   // The start is valid here, so the negative length alone has to trigger the message, which
   // repeats both numbers.
   EXPECT_EQ(call({"getSubStr", "abc", "1", "-2"}), "");
   EXPECT_TRUE(
       contest::sawLine("getSubStr(...): error, starting position and desired length must be >= 0: (1, -2)"));
}

TEST_F(ConsoleFunctionsTest, EscapeExpansionOfLongControlTextKeepsEveryByte)
{
   // Every control byte takes four characters: the result is four times as long.
   std::string text(5000, '\x1f');
   // Each 0x1F byte becomes the four characters \x1F, so 5000 bytes grow to 20000. Collapsing them
   // again must restore the same text, which shows that nothing was cut on either way.
   std::string expanded = call({"expandEscape", text});
   ASSERT_EQ(expanded.size(), text.size() * 4);
   EXPECT_EQ(call({"collapseEscape", expanded}), text);
}

TEST_F(ConsoleFunctionsTest, UnitsOfLargeTexts)
{
   std::string text;
   // A space follows the last number too. It adds no word to the count of 20000, but it stays in
   // the result when getWords runs to the end of the text.
   for (int i = 0; i < 20000; i++)
      text += std::to_string(i) + " ";
   EXPECT_EQ(call({"getWordCount", text}), "20000");
   EXPECT_EQ(call({"getWord", text, "19999"}), "19999");
   EXPECT_EQ(call({"getWords", text, "19998"}), "19998 19999 ");
   // The last existing index is 19999, so writing at 20005 fills 20000 to 20004 with empty words
   // and makes 20006 in all.
   EXPECT_EQ(call({"getWordCount", call({"setWord", text, "20005", "x"})}), "20006");
}

TEST_F(ConsoleFunctionsTest, NextTokenFillsGlobalOrLocalVariable)
{
   // Separators before the token are skipped, and so is the run after it: the variable gets "one"
   // and the returned rest starts directly at "two". Called from outside a script function, the
   // name "tok" becomes the global $tok.
   EXPECT_EQ(call({"NextToken", ",,one,,two", "tok", ","}), "two");
   EXPECT_STREQ(Con::getVariable("$tok"), "one");

   // Inside a script function the same kind of bare name fills a local, so %t holds "a" and %rest
   // holds "b c".
   const char* result = Con::evaluate("function nt() { %rest = NextToken(\"a b c\", \"t\", \" \"); "
                                      "return %t @ \"|\" @ %rest; } nt();",
                                      false, "nextToken.cs");
   EXPECT_STREQ(result, "a|b c");
}

TEST_F(ConsoleFunctionsTest, OutputFunctionsJoinArgumentsAtTheirLevel)
{
   call({"echo", "a", "b", "1"});
   call({"warn", "w", "x"});
   call({"error", "e"});
   // Entries are read from the end, so lines printed earlier do not shift them. The size check
   // must be fatal, because size() - 3 on a shorter list would wrap around to a huge index.
   std::vector<contest::Line> seen = contest::lines();
   ASSERT_GE(seen.size(), 3u);
   EXPECT_EQ(seen[seen.size() - 3].text, "ab1");
   EXPECT_EQ(seen[seen.size() - 3].level, Con::Normal);
   EXPECT_EQ(seen[seen.size() - 2].text, "wx");
   EXPECT_EQ(seen[seen.size() - 2].level, Con::Warning);
   EXPECT_EQ(seen.back().text, "e");
   EXPECT_EQ(seen.back().level, Con::Error);

   call({"trace", "true"});
   EXPECT_TRUE(contest::sawLine("Console trace is on."));
   EXPECT_TRUE(gEvalState.traceOn);
   // Besides checking the second message, this puts the shared trace flag back, so later tests do
   // not run with tracing on.
   call({"trace", "0"});
   EXPECT_TRUE(contest::sawLine("Console trace is off."));
   EXPECT_FALSE(gEvalState.traceOn);
}

TEST_F(ConsoleFunctionsTest, EvalAndCallRunScript)
{
   call({"eval", "$evalResult = 6 * 7;"});
   EXPECT_STREQ(Con::getVariable("$evalResult"), "42");
   // A return statement in evaluated text becomes the result of eval. The call function reaches
   // both built-in and script-defined functions, passing on the arguments that follow the name.
   EXPECT_EQ(call({"eval", "return strlen(\"abcd\");"}), "4");
   EXPECT_EQ(call({"call", "getWord", "x y z", "2"}), "z");
   Con::evaluate("function callMe(%a, %b) { return %a @ \"-\" @ %b; }", false, "callMe.cs");
   EXPECT_EQ(call({"call", "callMe", "1", "2"}), "1-2");
}

// Paths and platform queries.
TEST_F(ConsoleFunctionsTest, PathAndPlatformQueries)
{
   char absolute[1024];
   Platform::makeAbsolutePath("some/dir/file.cs", absolute, sizeof(absolute));
   std::string expected(absolute);
   // Cutting at the last slash leaves the absolute folder without a closing slash, which is the
   // form getDSOPath returns. The path must contain a slash, or resize would throw.
   expected.resize(expected.rfind('/'));
   EXPECT_EQ(call({"getDSOPath", "some/dir/file.cs"}), expected);

   std::string mainDir = Platform::mainScriptDirectory();
   // For a relative path the mod is the first folder; for an absolute one it is the first folder
   // below the main script directory. An absolute path elsewhere, a bare file name and an empty
   // text all give an empty name.
   EXPECT_EQ(call({"getModNameFromPath", "game/scripts/main.cs"}), "game");
   EXPECT_EQ(call({"getModNameFromPath", mainDir + "/mod/x.cs"}), "mod");
   EXPECT_EQ(call({"getModNameFromPath", "/elsewhere/mod/x.cs"}), "");
   EXPECT_EQ(call({"getModNameFromPath", "main.cs"}), "");
   EXPECT_EQ(call({"getModNameFromPath", ""}), "");

   EXPECT_EQ(call({"getOS"}), "win");
   EXPECT_EQ(call({"getPublisherName"}), "");
   EXPECT_EQ(call({"isToolBuild"}), "0");
   EXPECT_EQ(call({"isCurrentScriptToolScript"}), "0");
   EXPECT_EQ(call({"isSixensePossible"}), "0");
}

// The prefix has 23 characters, so the address is 3023 long and well past the limit.
TEST_F(ConsoleFunctionsTest, WebPagesOpenOnlyWholeAddresses)
{
   // The address is cut at 2048 bytes; a longer one is refused rather than
   // opened cut.
   EXPECT_EQ(call({"gotoWebPage", "http://example.invalid/" + std::string(3000, 'a')}), "0");
}
} // namespace
