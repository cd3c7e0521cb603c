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
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "sim/simBase.h"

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
    // Computed numbers passed as arguments, to script and native callees.
    {"function icN(%a, %b) { return %a @ \",\" @ %b; } icOut(icN(3 | 0, 0.1 + 0.2)); icOut(icN(-0 * 1, 1e6 + 0));"
     "icOut(icLength(2000000 * 1) SPC icLength(7 | 8));",
     "3,0.3|-0,1e+06|5 2"},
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

// Fields of objects that locals hold.
const Case kFieldCases[] = {
    // A field read as a number with a constant or a local on the right, made
    // whole for an integer operation and stored back as a number or text.
    {"%o = new ScriptObject(); %o.x = 0; for (%i = 0; %i < 5; %i++) %o.x = (%o.x + 1) | 0; %v = 4; %o.f = 10;"
     "icOut(%o.x SPC (%o.f + %v) SPC (%o.f - %v) SPC (%o.f * %v) SPC (%o.f / %v) SPC (%o.f - 3) SPC (%o.f / 4));"
     "%o.delete();",
     "5 14 6 40 2.5 7 2.5"},
    {"%o = new ScriptObject(); %o.f = 7.5; %n = 0 / 0; icOut(((%o.f * 3) ^ 1) SPC ((%o.f + 0.9) % 3) SPC"
     "((%o.f - 20) & 255) SPC ((%o.f * 1e30) | 0) SPC ((%o.f * %n) | 0) SPC ((%o.f + 1) % 0));"
     "%o.g = %o.f + 0.25; %o.h = %o.f | 8; icOut(%o.g SPC %o.h SPC (%o.k = %o.f * 2 | 1)); %o.delete();",
     "23 2 244 -1 0 0|7.75 15 15"},
    {"%o = new ScriptObject(); %o.f = \"0x10\"; %o.g = \"2.5e1x\"; icOut((%o.f + 1) SPC (%o.g + 1) SPC"
     "(%o.none + 1) SPC (%o.g = 1e20 + 0) SPC (%o.h = 0.1 + 0.2) SPC (%o.m = -0 * 1) SPC (%o.n = 0 - 0.0));"
     "icOut(%o.g SPC %o.h SPC %o.m SPC %o.n); %o.delete();",
     "17 26 1 1e+20 0.3 -0 0|1e+20 0.3 -0 0"},
    // Large integers: a float's "%g" text, and 32 bits kept of a whole number.
    {"%o = new ScriptObject(); %o.a = 2000000 | 0; %o.b = %o.a * 1000 + 0; %o.c = (%o.a * 2000) | 0;"
     "%o.a = (%o.a * 2000) | 0; icOut(%o.a SPC %o.b SPC %o.c); %o.delete();",
     "-294967296 2e+09 -294967296"},
    {"%id = 999999; %q = %id.f + 1; %id.f = 5 | 0; %v = \"1 2 3\"; %v.y = %v.z + 0.5; icOut(%q SPC %v);",
     "1 1 3.5 3"},
    {"function IcCounter::add(%this, %v) { %this.total = (%this.total + %v) | 0; }"
     "%o = new ScriptObject() { class = \"IcCounter\"; total = 0; }; for (%i = 0; %i < 10; %i++) %o.add(%i % 4);"
     "icOut(%o.total); %o.delete();",
     "13"},
    // The same update when its quick way does not hold: a name instead of an
    // id, a deleted object, a text value, a missing right-hand local; and the
    // value it leaves is what a function without return gives.
    {"%o = new ScriptObject(IcUpd); %n = \"IcUpd\"; %n.x = \"2.5\"; for (%i = 0; %i < 3; %i++)"
     "%n.x = (%n.x * 2) | 1; icOut(%o.x); $Con::warnUndefinedVariables = 1; %o.y = (%o.y - %icNone) ^ 3;"
     "$Con::warnUndefinedVariables = 0; function icUpd(%p) { %p.z = (%p.z + 2) % 5; } icUpd(%o); icOut(icUpd(%o));"
     "icOut(%o.y SPC %o.z); %o.delete(); %o.x = (%o.x + 1) | 0; icOut(%o.x - %o);",
     "23|4|3 4|0"},
};

TEST(InternalCodeTest, JoinedFieldSequencesActAsTheirInstructions)
{
   // The object manager takes its temporaries from the frame allocator.
   if (!FrameAllocator::getSize())
      FrameAllocator::init(3 << 20);
   Sim::startUp();
   for (const Case& c : kFieldCases)
      expectBothForms(c.script, c.printed);

   // The joins the cases are there for are made.
   Con::evaluate("function icFields(%o, %v) { %o.a = (%o.a + %v) | 0; %o.b = %o.b * 2; %o.c = (%o.c - 1) % 3; }",
                 false, "icFields.cs");
   CodeBlock* block = CodeBlock::findLoaded(StringTable_insert("icFields.cs", true));
   ASSERT_NE(block, nullptr);
   EXPECT_STREQ(Con::evaluate("%o = new ScriptObject(); icFields(%o, 2); icFields(%o, 3); %r = %o.a SPC %o.b SPC %o.c;"
                              "%o.delete(); return %r;",
                              false, "icFieldsRun.cs"),
                "5 0 -2");
   ASSERT_NE(block->mInternal, nullptr);
   const std::vector<CodeWord>& ops = block->mInternal->ops;
   for (U32 op : {U32(Interp::OpFieldUpdate), U32(Interp::OpObjectFieldArith) + 2, U32(Interp::OpFloatToIntBinary) + 1,
                  U32(Interp::OpStoreLocalObjectFieldInt), U32(Interp::OpStoreLocalObjectFieldFloat)})
      EXPECT_NE(std::find(ops.begin(), ops.end(), CodeWord(op)), ops.end()) << op;
   Sim::shutDown();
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
