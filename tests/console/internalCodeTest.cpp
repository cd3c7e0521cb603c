#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleRegistration.h"
#include "console/internalCode.h"
#include "consoleTestEnvironment.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
std::vector<std::string> gPrinted;
} // namespace

ConsoleFunction(icOut, void, 2, 2, "(text)") { gPrinted.push_back(argv[1]); }

ConsoleFunction(icLength, S32, 2, 2, "(text)") { return S32(platformStrlen(argv[1])); }

namespace
{
struct Outcome
{
   std::string printed;
   std::vector<std::string> warnings;
};

/// Runs script as a file and returns what it printed ("|" between calls)
/// and the warnings and errors it caused.
Outcome runScript(const char* script, const char* fileName = "internalCodeTest.cs")
{
   gPrinted.clear();
   contest::clearLines();
   Con::evaluate(script, false, fileName);
   Outcome outcome;
   for (size_t i = 0; i < gPrinted.size(); i++)
      outcome.printed += (i ? "|" : "") + gPrinted[i];
   for (const contest::Line& line : contest::lines())
      if (line.level != Con::Normal)
         outcome.warnings.push_back(line.text);
   return outcome;
}

/// Runs script with joined sequences and again with every instruction on its
/// own; both must print the expected text and warn alike.
void expectBothForms(const char* script, const char* printed, const char* fileName = "internalCodeTest.cs")
{
   Interp::setJoiningSequences(true);
   Outcome joined = runScript(script, fileName);
   Interp::setJoiningSequences(false);
   Outcome single = runScript(script, fileName);
   Interp::setJoiningSequences(true);
   EXPECT_EQ(joined.printed, printed) << script;
   EXPECT_EQ(single.printed, printed) << script << " (instructions on their own)";
   EXPECT_EQ(joined.warnings, single.warnings) << script;
}

struct Case
{
   const char* script;
   const char* printed;
};

const Case kCases[] = {
    // Loop steps and tests, also with a continue that jumps to the step.
    {"for (%i = 0; %i < 5; %i++) { if (%i == 2) continue; icOut(%i); }", "0|1|3|4"},
    {"for (%i = 3; %i > 0; %i--) icOut(%i);", "3|2|1"},
    {"%t = \"\"; for (%i = 0; %i != 3; %i++) %t = %t @ %i; for (%i = 3; %i >= 1; %i--) %t = %t @ %i;"
     "for (%i = 0; %i <= 1; %i++) %t = %t @ %i; icOut(%t);",
     "01232101"},
    {"%i = 0; do { %i += 2; } while (%i <= 6) icOut(%i);", "8"},
    {"%j = 0; %k = 10; while (%k > 5) { %k = %k - 1; %j = %j + 1; } icOut(%j SPC %k);", "5 5"},
    // A NaN fails every test but "!=".
    {"%n = 0 / 0; %k = 0; while (%n < 1) { %k++; break; } icOut(%k @ (%n != %n));", "01"},
    {"%a = 2; %b = %a * 3; %c = %b / 4; %d = %c - 1; icOut(%b SPC %c SPC %d);", "6 1.5 0.5"},
    {"%i = 999999; %i = %i + 1; icOut(%i);", "1e+06"},
    // Appending to a local, with every join character and piece.
    {"%s = \"a\"; %s = %s @ \"b\"; %s = %s SPC \"c\"; %s = %s TAB \"d\"; %s = %s NL \"e\"; icOut(%s);", "ab c\td\ne"},
    {"%n = 5; %n = %n @ \"x\"; %f = 0.5; %f = %f @ 1; icOut(%n); icOut(%f);", "5x|0.51"},
    {"%u = %u @ \"z\"; icOut(%u);", "z"},
    {"%s = \"ab\"; %s = %s @ %s; %s = %s @ %s; icOut(%s);", "abababab"},
    {"%p = 7; %s = \"\"; for (%i = 0; %i < 3; %i++) %s = %s @ %p; icOut(%s);", "777"},
    {"%s = \"1\"; %s = %s @ \"2\"; icOut(%s + 1);", "13"},
    {"%s = \"\"; for (%i = 0; %i < 300; %i++) %s = %s @ \"1\"; icOut(icLength(%s) SPC (%s + 0));", "300 0"},
    // The value an append leaves is what a function without return gives,
    // also after a failed call.
    {"function icApp(%x) { %x = %x @ \"!\"; } icOut(icApp(\"hi\"));", "hi!"},
    {"function icApp2() { %s = \"q\"; %s = %s @ \"r\"; icNoSuchFn(); } icOut(icApp2());", "qr"},
    // Locals by name: evaluated text in the caller's frame, array names.
    {"function icEv() { %x = 3; eval(\"%x = %x + 1;\"); return %x; } icOut(icEv());", "4"},
    {"%a1 = 5; icOut(%a[1]); %a[2] = 6; icOut(%a2);", "5|6"},
    // Numbers passed to a function are its texts.
    {"function icP(%a) { return %a @ \"/\" @ (%a + 1); } icOut(icP(41));", "41/42"},
    {"function icR(%a) { return %a | 0; } icOut(icR(1234567 + 0.5));", "1"},
    {"function icQ(%a) { return %a; } icOut(icQ(-0)); icOut(icQ(0.25)); icOut(icQ(1e10));", "-0|0.25|1e+10"},
    {"%v = \"1 2 3\"; icOut(%v.y); %v.z = 9; icOut(%v);", "2|1 2 9"},
    // Fields of what a local names: a vector's words, numbers and texts naming no object.
    {"%v = \"1 2 3\"; %v.x = \"a\" @ %v.z; %w = %v.x + 1; icOut(%v SPC %w); %o = 7; %o.f = 3; %n = \"n\";"
     "%n.g = %o.f + 1; icOut(%o.f @ \"|\" @ %n.g @ \"|\" @ %u.f @ \"!\");",
     "a3 2 3 1|||!"},
    // Undefined variables warn as before.
    {"$Con::warnUndefinedVariables = 1; %b = %icZz + 1; %c = %c @ \"y\"; $Con::warnUndefinedVariables = 0;"
     "icOut(%b @ %c);",
     "1y"},
};

TEST(InternalCodeTest, JoinedSequencesActAsTheirInstructions)
{
   for (const Case& c : kCases)
      expectBothForms(c.script, c.printed);
}

TEST(InternalCodeTest, LocalsWithoutAFrameGoByName)
{
   for (bool join : {true, false})
   {
      Interp::setJoiningSequences(join);
      contest::clearLines();
      Con::evaluate("%icLoose = %icLoose + 1; %icLoose2 = %icLoose2 @ \"x\";");
      EXPECT_TRUE(contest::sawLine("Accessing local variable in global scope... failed: %icLoose"));
      EXPECT_TRUE(contest::sawLine("Accessing local variable in global scope... failed: %icLoose2"));
   }
   Interp::setJoiningSequences(true);
}

TEST(InternalCodeTest, BreakpointsInsideJoinedSequencesRunTheReplacedInstruction)
{
   const char* script = "function icBreak(%n)\n"
                        "{\n"
                        "   %s = \"\";\n"
                        "   for (%i = 0; %i < %n; %i++)\n"
                        "      %s = %s @ %i;\n"
                        "   %k = 10;\n"
                        "   while (%k > 7)\n"
                        "      %k = %k - 1;\n"
                        "   return %s SPC %k;\n"
                        "}\n";
   Con::evaluate(script, false, "icBreak.cs");
   CodeBlock* block = CodeBlock::findLoaded(StringTable_insert("icBreak.cs", true));
   ASSERT_NE(block, nullptr);
   EXPECT_STREQ(Con::evaluate("return icBreak(4);"), "0123 7");
   // The function runs as joined sequences, which the breakpoints fall inside.
   ASSERT_NE(block->mInternal, nullptr);
   const std::vector<CodeWord>& ops = block->mInternal->ops;
   EXPECT_NE(std::find(ops.begin(), ops.end(), CodeWord(Interp::OpAppendLocal)), ops.end());
   EXPECT_NE(std::find(ops.begin(), ops.end(), CodeWord(Interp::OpLocalStepJump + 6 + 1)), ops.end())
       << "a subtracting step before a greater-than test";
   block->armAllLines();
   EXPECT_STREQ(Con::evaluate("return icBreak(4);"), "0123 7");
   block->disarmAllLines();
   EXPECT_TRUE(block->armLine(5));
   EXPECT_STREQ(Con::evaluate("return icBreak(3);"), "012 7");
   block->disarmLine(5);
   EXPECT_STREQ(Con::evaluate("return icBreak(2);"), "01 7");
}
} // namespace
