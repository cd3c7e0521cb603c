// Code generation: the words each construct compiles to, read back through a
// compiled file so that identifier operands are interned pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"

using namespace Compiler;

namespace
{
// Gives the operand word expected for a name: the address of its interned text. Equal names share
// one address, so this matches what the loaded block holds.
CodeWord ident(const char* text) { return CodeWord(reinterpret_cast<std::uintptr_t>(StringTable_insert(text))); }

// Each test compiles a snippet with compile(), then reads the loaded block through words(),
// countOf() and stringOffset(). The string table and the script parsers are process-wide, so SetUp
// adds just what is absent.
class CompilerTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::getScriptParserForFile(nullptr))
      {
         const ScriptParserEntry* p = scriptParserCallbacks();
         Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer,
                              true);
      }
   }

   /// Compiles text and loads the result; the output of the compile is kept.
   std::unique_ptr<CodeBlock> compile(const std::string& text, const char* file = nullptr)
   {
      std::vector<U8> bytes;
      CodeBlock compiler;
      // The capture is ended before the result is checked, so it is closed after a failed compile
      // too and the failure message can show the text.
      testing::internal::CaptureStdout();
      bool ok = compiler.compileToBuffer(file ? StringTable_insert(file, true) : nullptr, text.c_str(), bytes);
      mOutput = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(ok) << text << "\n" << mOutput;
      // EXPECT_TRUE records the failure but goes on, so null is returned and the
      // ASSERT_TRUE(block) in the test stops it before the block is used.
      if (!ok)
         return nullptr;
      auto block = std::make_unique<CodeBlock>();
      EXPECT_TRUE(block->readCompiled(nullptr, bytes.data() + 4, U32(bytes.size() - 4)));
      return block;
   }

   static std::vector<CodeWord> words(const CodeBlock& block)
   {
      return std::vector<CodeWord>(block.code, block.code + block.codeSize);
   }

   /// Occurrences of an instruction, walking instruction by instruction.
   static U32 countOf(const CodeBlock& block, CodeWord instruction)
   {
      U32 n = 0;
      for (U32 ip = 0; ip < block.codeSize;)
      {
         CodeWord word = block.code[ip];
         n += word == instruction;
         // Stepping over operands keeps a constant or offset that happens to equal the
         // instruction's value from being counted.
         S32 operands = word < Invalid ? operandCount(U32(word)) : 0;
         // The parameter names follow the fixed operands, so their number is added from the word
         // at ip + 6. For function f(%x) it is 1, and the walk steps over ident("%x") as well.
         if (word == DeclareFunction)
            operands += S32(block.code[ip + 6]);
         ip += 1 + U32(operands);
      }
      return n;
   }

   // The table is a run of terminated strings, so each step is the length plus one. In
   // "\0SimObject\0Foo\0" the strings start at 0, 1 and 11. A match needs the whole string;
   // U32_MAX means none matched.
   static U32 stringOffset(const CodeBlock& block, const char* text)
   {
      for (U32 i = 0; i < block.globalStringsSize; i += U32(std::strlen(block.globalStrings + i)) + 1)
         if (std::strcmp(block.globalStrings + i, text) == 0)
            return i;
      return U32_MAX;
   }

   // Replaced by each call of compile(), so a test has to look at it before compiling the next
   // snippet.
   std::string mOutput;
};

TEST_F(CompilerTest, ArithmeticAssignment)
{
   auto block = compile("%a = 1 + 2;");
   ASSERT_TRUE(block);
   // The right operand is loaded first: index 1 holds 2.0 and index 0 holds 1.0, so the table is
   // in source order while the loads are not.
   EXPECT_EQ(words(*block), (std::vector<CodeWord>{LoadFloat, 1, LoadFloat, 0, Add, SelectVariableCreate, ident("%a"),
                                                   StoreVariableFloat, FloatToNone, Return}));
   ASSERT_EQ(block->globalFloatCount, 2u);
   EXPECT_EQ(block->globalFloats[0], 1.0);
   EXPECT_EQ(block->globalFloats[1], 2.0);
}

TEST_F(CompilerTest, ObjectCreation)
{
   auto block = compile("new SimObject(Foo) { x = 1; };");
   ASSERT_TRUE(block);
   CodeWord empty = ident("");
   // The 28 after CreateObject is the index of IntToNone, the first word past EndObject and its
   // operand. The 17 is the offset of "1": the empty string takes byte 0, SimObject starts at 1,
   // Foo at 11 and x at 15.
   EXPECT_EQ(words(*block), (std::vector<CodeWord>{LoadInt,
                                                   0,
                                                   PushFrame,
                                                   LoadIdent,
                                                   ident("SimObject"),
                                                   PushArgument,
                                                   LoadIdent,
                                                   ident("Foo"),
                                                   PushArgument,
                                                   CreateObject,
                                                   empty,
                                                   0,
                                                   0,
                                                   0,
                                                   28,
                                                   LoadString,
                                                   17,
                                                   StringAdvance,
                                                   SelectNewObject,
                                                   SelectField,
                                                   ident("x"),
                                                   StringRewindTerminate,
                                                   StoreFieldString,
                                                   StringToNone,
                                                   AddObject,
                                                   1,
                                                   EndObject,
                                                   1,
                                                   IntToNone,
                                                   Return}));
   // The literal is split because "\01" would be read as a single octal escape instead of a zero
   // byte and the digit 1. sizeof counts the closing terminator too, giving 19 bytes.
   const char expected[] = "\0SimObject\0Foo\0x\0"
                           "1";
   ASSERT_EQ(block->globalStringsSize, sizeof(expected));
   EXPECT_EQ(std::memcmp(block->globalStrings, expected, sizeof(expected)), 0);

   // Sub-objects drop their id; datablocks keep it.
   block = compile("new SimGroup(G) { new SimObject(A); };");
   ASSERT_TRUE(block);
   EXPECT_EQ(countOf(*block, CreateObject), 2u);
   // The inner EndObject has operand 0 and the outer one 1, so a single IntToNone is enough to
   // drop what is left.
   std::vector<CodeWord> tail(block->code + block->codeSize - 6, block->code + block->codeSize);
   EXPECT_EQ(tail, (std::vector<CodeWord>{EndObject, 0, EndObject, 1, IntToNone, Return}));
   block = compile("datablock D(N : P) { a = 1; };");
   ASSERT_TRUE(block);
   std::vector<CodeWord> code = words(*block);
   EXPECT_EQ(code[code.size() - 4], EndObject);
   EXPECT_EQ(code[code.size() - 3], 1u);
}

TEST_F(CompilerTest, LoopsEvaluateTheirCondition)
{
   auto block = compile("while (%i < 3) %i++;");
   ASSERT_TRUE(block);
   EXPECT_EQ(countOf(*block, CompareLess), 2u);
   block = compile("do %i++; while (%i < 3)");
   ASSERT_TRUE(block);
   EXPECT_EQ(countOf(*block, CompareLess), 1u);

   // A break inside a switch inside a loop leaves the loop.
   block = compile("while (1) { switch (%a) { case 1: break; } }");
   ASSERT_TRUE(block);
   std::vector<CodeWord> code = words(*block);
   // The loop is the whole script, so the word after it is the closing Return, at index codeSize -
   // 1. A break that left just the switch would jump to an earlier index.
   U32 loopEnd = block->codeSize - 1;
   bool found = false;
   for (U32 ip = 0; ip + 1 < code.size(); ip++)
      if (code[ip] == Jump && code[ip + 1] == loopEnd)
         found = true;
   EXPECT_TRUE(found);
}

TEST_F(CompilerTest, MisplacedBreakWarnsAndIsDropped)
{
   auto block = compile("function f() { break; continue; return; }", "loops.cs");
   ASSERT_TRUE(block);
   EXPECT_NE(mOutput.find("loops.cs (1): break outside of loop... ignoring."), std::string::npos) << mOutput;
   EXPECT_NE(mOutput.find("loops.cs (1): continue outside of loop... ignoring."), std::string::npos);
   EXPECT_EQ(countOf(*block, Jump), 0u);
}

TEST_F(CompilerTest, ConstantConversions)
{
   // A quoted number used in arithmetic keeps its digits as a float constant, while a number used
   // as text is written with six significant digits, so 3.14159265 becomes "3.14159".
   auto block = compile("%a = \"3.14159265\" * 1; %b = 3.14159265 @ \"\";");
   ASSERT_TRUE(block);
   bool hasPi = false;
   for (U32 i = 0; i < block->globalFloatCount; i++)
      hasPi |= block->globalFloats[i] == 3.14159265;
   EXPECT_TRUE(hasPi);
   EXPECT_NE(stringOffset(*block, "3.14159"), U32_MAX);

   // One condition per line lets the line number in a warning tell which string caused it. "true"
   // and "false" stay silent; "yes" and "0" are reported.
   block = compile("if (\"true\") a();\nif (\"yes\") b();\nif (\"false\") c();\nif (\"0\") d();", "str.cs");
   ASSERT_TRUE(block);
   EXPECT_EQ(mOutput.find("str.cs (1)"), std::string::npos);
   EXPECT_NE(mOutput.find("str.cs (2): string always evaluates to 0."), std::string::npos) << mOutput;
   EXPECT_EQ(mOutput.find("str.cs (3)"), std::string::npos);
   EXPECT_NE(mOutput.find("str.cs (4): string always evaluates to 0."), std::string::npos);
   EXPECT_EQ(block->globalFloats[0], 1.0);

   // Integers and floats as each other's types.
   block = compile("%a = 2.7 % 5; %b = 7 * 1;");
   ASSERT_TRUE(block);
   EXPECT_EQ(block->code[0], LoadInt);
   EXPECT_EQ(block->code[1], 5u);
   EXPECT_EQ(block->code[2], LoadInt);
   EXPECT_EQ(block->code[3], 2u);
}

TEST_F(CompilerTest, ArrayNamesAndConversions)
{
   auto block = compile("%x = %a[1, 2];");
   ASSERT_TRUE(block);
   // The element name is built on the string stack: %a, then "1", then a comma and "2". Two
   // advances are undone by two rewinds, leaving the joined name for SelectArrayVariable.
   EXPECT_EQ(words(*block),
             (std::vector<CodeWord>{LoadIdent, ident("%a"), StringAdvance, LoadString, stringOffset(*block, "1"),
                                    StringAdvanceComma, LoadString, stringOffset(*block, "2"), StringRewind,
                                    StringRewind, SelectArrayVariable, LoadVariableString, SelectVariableCreate,
                                    ident("%x"), StoreVariableString, StringToNone, Return}));

   block = compile("%a[%i] = \"v\";");
   ASSERT_TRUE(block);
   // The value is loaded before the name and stays below it on the string stack. The first rewind
   // joins %a with the index; the terminating one, after the variable is selected, brings back "v"
   // to be stored.
   EXPECT_EQ(words(*block), (std::vector<CodeWord>{LoadString, stringOffset(*block, "v"), StringAdvance, LoadIdent,
                                                   ident("%a"), StringAdvance, SelectVariable, ident("%i"),
                                                   LoadVariableString, StringRewind, SelectArrayVariableCreate,
                                                   StringRewindTerminate, StoreVariableString, StringToNone, Return}));

   block = compile("f(); %i = 1000000; %j = 999999 + 1; %k++;");
   ASSERT_TRUE(block);
   std::vector<CodeWord> code = words(*block);
   // The call fills words 0 to 4 and its string result is dropped at 5. Loading the constant and
   // selecting %i take 6 to 9, which puts the integer store at 10. The sum and the increment are
   // the two float stores.
   EXPECT_EQ(code[5], StringToNone);
   EXPECT_EQ(code[10], StoreVariableInt);
   EXPECT_EQ(code[11], IntToNone);
   EXPECT_EQ(countOf(*block, StoreVariableFloat), 2u);
}

TEST_F(CompilerTest, ShortCircuitAndComparisons)
{
   auto block = compile("%a = 1 && 5;");
   ASSERT_TRUE(block);
   // The jump target 6 is SelectVariableCreate, just past the load of 5. When the left side is
   // zero, the kept value becomes the result and the right side is skipped.
   EXPECT_EQ(words(*block), (std::vector<CodeWord>{LoadInt, 1, JumpIfZeroKeep, 6, LoadInt, 5, SelectVariableCreate,
                                                   ident("%a"), StoreVariableInt, IntToNone, Return}));
   block = compile("%a = 0.5 || f();");
   ASSERT_TRUE(block);
   // The operands are converted to integers, so 0.5 becomes 0 and the jump on nonzero is not
   // taken.
   EXPECT_EQ(block->code[0], LoadInt);
   EXPECT_EQ(block->code[1], 0u);
   EXPECT_EQ(block->code[2], JumpIfNonZeroKeep);

   // Comparisons work on floats, the right operand first.
   block = compile("%a = 0.5 == 0.25;");
   ASSERT_TRUE(block);
   EXPECT_EQ(block->code[0], LoadFloat);
   EXPECT_EQ(block->globalFloats[block->code[1]], 0.25);
   EXPECT_EQ(block->code[4], CompareEqual);

   block = compile("%a = \"x\" !$= \"y\";");
   ASSERT_TRUE(block);
   EXPECT_EQ(block->code[2], StringAdvanceNul);
   EXPECT_EQ(block->code[5], StringCompare);
   EXPECT_EQ(block->code[6], LogicalNot);
}

TEST_F(CompilerTest, TaggedStringsHaveRoomForAnyTagId)
{
   auto block = compile("%a = 'x';");
   ASSERT_TRUE(block);
   EXPECT_EQ(block->code[0], LoadTaggedString);
   EXPECT_EQ(block->code[1], 0u);
   // Byte 1, ten digits of a 32-bit id and a terminator fit before "%a".
   EXPECT_EQ(stringOffset(*block, "%a"), TaggedStringMinLength);
   EXPECT_GE(TaggedStringMinLength, 12u);
}

TEST_F(CompilerTest, FunctionDeclarations)
{
   auto block = compile("function f(%x) { return 1.5; }");
   ASSERT_TRUE(block);
   // Word 5 is the index after the body: 12 is the script's own closing Return. Of the two Returns
   // before it, one is the statement's and one ends the function. Word 4 is 1 here and 0 for the
   // empty body below.
   EXPECT_EQ(words(*block), (std::vector<CodeWord>{DeclareFunction, ident("f"), 0, 0, 1, 12, 1, ident("%x"), LoadString,
                                                   0, Return, Return, Return}));
   // Constants inside a body go to the function tables.
   ASSERT_EQ(block->functionStringsSize, 4u);
   EXPECT_STREQ(block->functionStrings, "1.5");
   EXPECT_EQ(stringOffset(*block, "1.5"), U32_MAX);

   block = compile("package P { function A::g() {} };");
   ASSERT_TRUE(block);
   EXPECT_EQ(words(*block),
             (std::vector<CodeWord>{DeclareFunction, ident("g"), ident("A"), ident("P"), 0, 8, 0, Return, Return}));
}

TEST_F(CompilerTest, EveryFormSizesAsItEmits)
{
   std::string text = plxtest::readFile(plxtest::dataPath("script/allForms.cs"));
   // Checked first because an empty script could also compile with no mismatch in the output.
   ASSERT_FALSE(text.empty());
   auto block = compile(text, "allForms.cs");
   ASSERT_TRUE(block);
   EXPECT_EQ(mOutput.find("mismatch"), std::string::npos) << mOutput;
   EXPECT_GT(block->codeSize, 500u);
}
} // namespace
