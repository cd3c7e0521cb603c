// Loops over float locals run their joined operations in a loop of their own;
// whatever runs between them, a local's value and kind must be what the
// instructions on their own would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "console/internalCode.h"
#include "consoleTestEnvironment.h"
#include "core/stringTable.h"

namespace
{
std::vector<std::string> gPrinted;
} // namespace

ConsoleFunction(nlOut, void, 2, 2, "(text)") { gPrinted.push_back(argv[1]); }

namespace
{
/// What script printed ("|" between calls), with the warnings it caused.
std::string runScript(const char* script, const char* fileName)
{
   gPrinted.clear();
   contest::clearLines();
   Con::evaluate(script, false, fileName);
   std::string printed;
   for (size_t i = 0; i < gPrinted.size(); i++)
      printed += (i ? "|" : "") + gPrinted[i];
   for (const contest::Line& line : contest::lines())
      if (line.level != Con::Normal)
         printed += "\nwarning: " + line.text;
   return printed;
}

struct Case
{
   const char* script;
   const char* printed;
};

// Each script runs inside a function (locals in their frame's slots) and at
// the top level of a file.
const Case kCases[] = {
    // The benchmark's shape, the sum read as text, as an integer and compared.
    {"%s = 0.0; %i = 0; while (%i < 1000) { %s = %s + 0.5; %i = %i + 1; }"
     "nlOut(%s SPC (%s | 0) SPC %i SPC (%s == 500));",
     "500 500 1000 1"},
    // Precision: ten tenths are not one, but print as one; six digits.
    {"%s = 0; for (%i = 0; %i < 10; %i++) %s = %s + 0.1; nlOut(%s SPC (%s == 1) SPC (%s < 1));"
     "%t = 1; for (%i = 0; %i < 3; %i++) %t = %t / 3; nlOut(%t SPC (%t * 27));",
     "1 0 1|0.037037 1"},
    // NaN and infinity through the loop's arithmetic and tests.
    {"%s = 1e300; for (%i = 0; %i < 3; %i++) %s = %s * 1e10; %n = %s - %s; %k = 0;"
     "while (%n < 1) { %n = %n + 1; %k = %k + 1; if (%k > 3) break; }"
     "nlOut(%s SPC (%s | 0) SPC %k SPC (%n == %n) SPC (-%s)); %m = 0; %p = 0;"
     "for (%i = 0; %i < 2; %i++) { %m = %m - %s; %n = %n + 1; %p = %p + 1e9; } nlOut((%s % 5) SPC (%m % 5) SPC"
     "(%n % 5) SPC (%p % 3) SPC %p);",
     "inf 2147483647 0 0 -inf|2 -3 0 2 2e+09"},
    // Into another local, the test on a third, and every arithmetic.
    {"%a = 1; %j = 0; for (%i = 0; %j < 4; %i++) { %b = %a * 3; %c = %b - 1; %d = %c / 2; %a = %d + 0; %j = %i + 1; }"
     "nlOut(%a SPC %b SPC %c SPC %d SPC %i SPC %j);",
     "1 3 2 1 4 4"},
    // Counting down, with every comparison.
    {"%t = \"\"; for (%i = 5; %i > 0; %i--) %t = %t @ %i; for (%i = 0; %i >= -2; %i = %i - 1) %t = %t @ %i;"
     "for (%i = 0; %i != 3; %i = %i + 1.5) %t = %t @ %i; for (%i = 0; %i <= 1; %i++) %t = %t @ %i;"
     "%k = 0; while (%k == 0) %k = %k + 2; nlOut(%t SPC %k);",
     "543210-1-201.501 2"},
    // A local that changes kind within the loop: text, a whole number, text
    // that starts with digits, and eval'd text that sets it between steps.
    {"%s = 1; for (%i = 0; %i < 4; %i++) { %s = %s + 1; if (%i == 1) %s = \"7x\"; if (%i == 2) %s = %s @ \"5\"; }"
     "nlOut(%s SPC (%s + 0));",
     "86 86"},
    {"%s = 0; for (%i = 0; %i < 3; %i++) { %s = %s + 0.25; eval(\"%s = %s @ \\\"1\\\";\"); } nlOut(%s);",
     "0.75111"},
    // A callee's global read between the steps; the counter read as text.
    {"$nlStep = 1; for (%i = 0; %i < 4; %i++) { %s = %s + $nlStep; nlBump(); %t = %t @ %i; } nlOut(%s SPC %t);",
     "10 0123"},
    // A local never set reads as zero, and is made by the store.
    {"for (%i = 0; %i < 3; %i++) %u = %u + 2; nlOut(%u);", "6"},
    // Expressions of several locals through the float stack, in the loop's
    // test and body: operand order, negation, a test against a local.
    {"%n = 4; %s = 1; %t = 0.25; %i = 0; while (%i < %n) { %s = %s * 1.5 - %t / %s; %d = -%s - (%t - %i);"
     " %i = %i + 1; } nlOut(%s SPC %d SPC (%i - %n));",
     "3.43908 -0.689083 0"},
    {"%a = 10; %b = 3; %k = 0; while (%a - %b > %k * 2) { %k = %k + 1; %q = (%a - %k) / (%b + %k) * (%k - %a); }"
     "nlOut(%k SPC %q);",
     "4 -5.14286"},
    // A deep expression, and one whose value a call takes.
    {"%x = 1; for (%i = 0; %i < 3; %i++) %x = %x + (%x * (%x + (%x * (%x + (%x * (%x + 1))))));"
     "nlOut(%x SPC nlTwice(%x + %i * 2));",
     "6.72285e+11 1.34457e+12"},
    // Whole numbers keep 32 bits when read as integers.
    {"%s = 2147483000; for (%i = 0; %i < 4; %i++) %s = %s + 1000; nlOut(%s SPC (%s | 0) SPC (%s % 7));",
     "2.14749e+09 2147483647 1"},
};

TEST(LocalNumberLoopTest, LoopsOverFloatLocalsActAsTheirInstructions)
{
   Con::evaluate("function nlBump() { $nlStep = $nlStep + 1; } function nlTwice(%v) { return %v * 2; }", false,
                 "nlBump.cs");
   for (const Case& c : kCases)
   {
      std::string inFunction = std::string("function nlRun() {") + c.script + "} nlRun();";
      for (bool join : {true, false})
      {
         Interp::setJoiningSequences(join);
         EXPECT_EQ(runScript(inFunction.c_str(), "nlFunction.cs"), c.printed) << c.script << (join ? "" : " (single)");
         EXPECT_EQ(runScript(c.script, "nlTop.cs"), c.printed) << c.script << (join ? " (top)" : " (top, single)");
      }
   }
   Interp::setJoiningSequences(true);
}

TEST(LocalNumberLoopTest, BreakpointsInAFloatLoopRunTheirLines)
{
   const char* script = "function nlBreak(%n)\n"
                        "{\n"
                        "   %s = 0.0;\n"
                        "   %i = 0;\n"
                        "   while (%i < %n)\n"
                        "   {\n"
                        "      %s = %s + 0.5;\n"
                        "      %i = %i + 1;\n"
                        "   }\n"
                        "   %k = 0; while (%k < 3) { %k = %k + 1; %s = %s + 1; }\n"
                        "   return %s SPC %i SPC %k;\n"
                        "}\n";
   Con::evaluate(script, false, "nlBreak.cs");
   CodeBlock* block = CodeBlock::findLoaded(StringTable_insert("nlBreak.cs", true));
   ASSERT_NE(block, nullptr);
   EXPECT_STREQ(Con::evaluate("return nlBreak(6);"), "6 6 3");
   ASSERT_NE(block->mInternal, nullptr);
   const std::vector<CodeWord>& ops = block->mInternal->ops;
   EXPECT_NE(std::find(ops.begin(), ops.end(), CodeWord(Interp::OpLocalArithConstStore)), ops.end());
   block->armAllLines();
   EXPECT_STREQ(Con::evaluate("return nlBreak(4);"), "5 4 3");
   block->disarmAllLines();
   EXPECT_TRUE(block->armLine(8));
   EXPECT_STREQ(Con::evaluate("return nlBreak(2);"), "4 2 3");
   block->disarmLine(8);
   EXPECT_STREQ(Con::evaluate("return nlBreak(0);"), "3 0 3");
}
} // namespace
