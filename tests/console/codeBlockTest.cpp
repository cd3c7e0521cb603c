/*
 * Checks the script compiler's binary output and the loader that turns it back into runnable
 * blocks. The tests compile short scripts to bytes, compare them with expected layouts or patch
 * single fields at computed offsets, then load the result and inspect code words, line tables and
 * the list of loaded blocks. Compiled data starts with a four-byte version word, which the caller
 * consumes: readCompiled expects the bytes after it. The string table, the script parser and the
 * list of loaded blocks outlive a single block, so tests look blocks up by name and use different
 * names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/consoleObject.h"
#include "console/scanner.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "platform/platformFile.h"

using namespace Compiler;

namespace
{
// Lowest byte first, the order of the compiled format: 1000 (0x3E8) becomes E8 03 00 00.
std::vector<U8> u32(U32 v) { return {U8(v), U8(v >> 8), U8(v >> 16), U8(v >> 24)}; }

// Copies the double's bit pattern into an integer and emits it lowest byte first, so the expected
// bytes do not depend on the byte order of the machine running the test.
std::vector<U8> f64(F64 v)
{
   U64 bits;
   std::memcpy(&bits, &v, 8);
   std::vector<U8> out;
   for (int i = 0; i < 8; i++)
      out.push_back(U8(bits >> (8 * i)));
   return out;
}

// Joins the parts in order without padding, so an expected file can be written one field at a
// time.
std::vector<U8> cat(std::initializer_list<std::vector<U8>> parts)
{
   std::vector<U8> out;
   for (const auto& p : parts)
      out.insert(out.end(), p.begin(), p.end());
   return out;
}

// Compiles text to bytes and loads bytes into blocks for the tests. The two steps are separate so
// that a test can alter the bytes in between.
class CodeBlockTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      // Both services are process-wide and there is no TearDown that removes them, while SetUp
      // runs before each test. The guards keep a later test from creating the table or registering
      // the parser a second time.
      if (!_StringTable)
         StringTable::create();
      if (!Con::getScriptParserForFile(nullptr))
      {
         const ScriptParserEntry* p = scriptParserCallbacks();
         Con::addScriptParser(p->ext, p->getCurrentFile, p->getCurrentLine, p->parse, p->restart, p->setScanBuffer,
                              true);
      }
   }

   // Compiles the text and returns the whole file image, version word included. Compiler messages
   // go to mOutput, replaced on each call. GoogleTest allows one stdout capture at a time, so a
   // test must end its own capture before calling this.
   std::vector<U8> compileBytes(const std::string& text, const char* name = nullptr)
   {
      std::vector<U8> bytes;
      CodeBlock compiler;
      testing::internal::CaptureStdout();
      bool ok = compiler.compileToBuffer(name ? StringTable_insert(name, true) : nullptr, text.c_str(), bytes);
      mOutput = testing::internal::GetCapturedStdout();
      EXPECT_TRUE(ok) << text;
      return bytes;
   }

   /// Loads compiled bytes (version word included) into a new block.
   std::unique_ptr<CodeBlock> load(const std::vector<U8>& bytes, const char* name = nullptr)
   {
      // The version check looks at the word's low byte only. Four bytes are then skipped, because
      // readCompiled starts at the global string table. A refused load fails the test and returns
      // null, so callers assert the pointer before using it.
      auto block = std::make_unique<CodeBlock>();
      EXPECT_EQ(bytes.size() >= 4 ? bytes[0] : 0, CodeBlock::Version);
      bool ok =
          block->readCompiled(name ? StringTable_insert(name, true) : nullptr, bytes.data() + 4, U32(bytes.size() - 4));
      EXPECT_TRUE(ok);
      return ok ? std::move(block) : nullptr;
   }

   // What the latest compileBytes call printed, warnings included.
   std::string mOutput;
};

TEST_F(CodeBlockTest, CompiledFileGolden)
{
   std::vector<U8> expected = cat({u32(41),
                                   u32(3),
                                   {'%', 'a', 0},
                                   u32(0),
                                   u32(2),
                                   f64(1),
                                   f64(2),
                                   u32(0),
                                   u32(10),
                                   u32(1),
                                   {65, 1, 65, 0, 29, 35, 0, 42, 60, 11},
                                   u32(1),
                                   u32(0),
                                   u32(1),
                                   u32(0),
                                   u32(1),
                                   u32(6)});
   EXPECT_EQ(compileBytes("%a = 1 + 2;"), expected);

   // A script without statements still compiles to one code word, the closing 11, with empty
   // tables, no line pair and no identifier record.
   std::vector<U8> commentsOnly = cat({u32(41), u32(0), u32(0), u32(0), u32(0), u32(1), u32(0), {11}, u32(0)});
   EXPECT_EQ(compileBytes("// nothing here\n/* or here */\n"), commentsOnly);
}

TEST_F(CodeBlockTest, BroadScriptsCompileToTheStoredBytes)
{
   // The stored files are this compiler's output for the scripts beside them:
   // any difference changes the compiled form or the order of its tables. A
   // differing compile is left in a scratch folder for comparison.
   struct Case
   {
      const char* script;
      const char* golden;
      std::string warnings;
   };
   const Case cases[] = {
       {"allForms.cs", "allForms.golden",
        "allForms.cs (13): string always evaluates to 0.\n"
        "allForms.cs (38): break outside of loop... ignoring.\n"},
       {"constantOrder.cs", "constantOrder.golden",
        "constantOrder.cs (15): string always evaluates to 0.\n"
        "constantOrder.cs (16): string always evaluates to 0.\n"
        "constantOrder.cs (21): break outside of loop... ignoring.\n"
        "constantOrder.cs (21): continue outside of loop... ignoring.\n"
        "constantOrder.cs (22): break outside of loop... ignoring.\n"
        "constantOrder.cs (33): string always evaluates to 0.\n"
        "constantOrder.cs (33): string always evaluates to 0.\n"
        "constantOrder.cs (36): string always evaluates to 0.\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      const std::vector<U8> bytes =
          compileBytes(plxtest::readFile(plxtest::dataPath(std::string("script/") + c.script)), c.script);
      // compileBytes has just replaced mOutput with this script's messages.
      EXPECT_EQ(mOutput, c.warnings);
      const std::string golden = plxtest::readFile(plxtest::dataPath(std::string("script/") + c.golden));
      // An empty golden stops the test here, instead of being reported as a difference at byte 0.
      ASSERT_FALSE(golden.empty());
      const std::string compiled(bytes.begin(), bytes.end());
      if (compiled != golden)
      {
         // Finds the first differing byte. When one output is merely a prefix of the other, this
         // ends at the length of the shorter one.
         size_t at = 0;
         while (at < compiled.size() && at < golden.size() && compiled[at] == golden[at])
            at++;
         const std::string out = plxtest::makeScratchDir("golden") + "/" + c.golden;
         plxtest::writeFile(out, compiled);
         ADD_FAILURE() << "first difference at byte " << at << " of " << golden.size() << "; compiled: " << out;
      }
   }
}

TEST_F(CodeBlockTest, LargeCodeWordsTakeFiveBytes)
{
   // A code word below 255 is stored as one byte. The byte 255 is a marker saying that the full
   // word follows in four bytes, so 255 itself already needs the long form: 255, 255, 0, 0, 0.
   std::vector<U8> big = compileBytes("%a = 255;");
   std::vector<U8> small = compileBytes("%a = 254;");
   // Header: version, global strings (4 + 3), function strings, two float counts, N, L.
   const size_t codeStart = 4 + 7 + 4 + 4 + 4 + 8;
   EXPECT_EQ(std::vector<U8>(big.begin() + codeStart, big.begin() + codeStart + 6),
             (std::vector<U8>{64, 255, 255, 0, 0, 0}));
   EXPECT_EQ(std::vector<U8>(small.begin() + codeStart, small.begin() + codeStart + 2), (std::vector<U8>{64, 254}));
   // Only the one operand grows, from one byte to five. The code count in the header counts words,
   // not bytes, and stays the same.
   EXPECT_EQ(big.size(), small.size() + 4);

   auto block = load(big);
   ASSERT_TRUE(block);
   EXPECT_EQ(block->code[1], 255u);
}

TEST_F(CodeBlockTest, IdentifiersAreFixedUpOnLoad)
{
   std::vector<U8> bytes = compileBytes("%Value = 1 + 2;");
   auto block = load(bytes);
   ASSERT_TRUE(block);
   // In the file word 6 is a placeholder; loading writes the string table entry of the name there.
   // "%Value" and "%value" must give the same entry, as identifiers ignore case.
   EXPECT_EQ(block->code[6], CodeWord(reinterpret_cast<std::uintptr_t>(StringTable_insert("%value"))));

   // An identifier offset outside the global strings names the empty identifier.
   size_t recordOffset = bytes.size() - 12;
   // The last 12 bytes are the only identifier record: string offset, number of uses, code index.
   // This overwrites the offset, and 1000 lies far beyond the few bytes of global strings.
   std::vector<U8> bad = u32(1000);
   std::copy(bad.begin(), bad.end(), bytes.begin() + recordOffset);
   block = load(bytes);
   ASSERT_TRUE(block);
   EXPECT_EQ(block->code[6], CodeWord(reinterpret_cast<std::uintptr_t>(StringTable_insert(""))));
}

TEST_F(CodeBlockTest, DamagedFilesAreRefused)
{
   std::string text = plxtest::readFile(plxtest::dataPath("script/allForms.cs"));
   std::vector<U8> bytes = compileBytes(text, "allForms.cs");
   ASSERT_GT(bytes.size(), 100u);

   // Every truncation is refused without reading past the data.
   testing::internal::CaptureStdout();
   // Starts at 4, which leaves no data at all after the version word, and stops one byte short of
   // the full file. A refused block must not stay findable by name either.
   for (size_t len = 4; len < bytes.size(); len++)
   {
      std::vector<U8> cut(bytes.begin() + 4, bytes.begin() + len);
      CodeBlock block;
      EXPECT_FALSE(block.readCompiled(StringTable_insert("cut.cs", true), cut.data(), U32(cut.size()))) << len;
      EXPECT_EQ(CodeBlock::findLoaded(StringTable_insert("cut.cs", true)), nullptr);
   }
   // Altered bytes are either refused or load into code whose operands stay
   // inside the block.
   U32 seed = 12345;
   // The fixed seed repeats the same damage on every run. Each round alters one to four bytes, and
   // the XOR value lies between 1 and 255, so no single step leaves its byte unchanged. The result
   // of readCompiled is ignored, since some altered files still load.
   for (int round = 0; round < 3000; round++)
   {
      std::vector<U8> damaged(bytes.begin() + 4, bytes.end());
      for (int flips = 0; flips < 1 + round % 4; flips++)
      {
         seed = seed * 1103515245 + 12345;
         damaged[(seed >> 8) % damaged.size()] ^= U8(1 + ((seed >> 20) % 255));
      }
      CodeBlock block;
      block.readCompiled(nullptr, damaged.data(), U32(damaged.size()));
   }
   std::string out = testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("damaged or truncated compiled script"), std::string::npos);

   // Any line number loads: the break list wraps as 32-bit words do.
   std::vector<U8> lines = compileBytes("a();\nb();");
   std::vector<U8> extreme = u32(0x80000000);
   // The second pair's line: before it the identifier records (4 + 2 x 12 bytes) and its index.
   std::copy(extreme.begin(), extreme.end(), lines.end() - 28 - 8);
   auto wide = load(lines);
   ASSERT_TRUE(wide);
   EXPECT_EQ(wide->breakListSize, 4u);

   // A count far beyond the data is refused before anything is allocated for it.
   std::vector<U8> huge = cat({u32(0xFFFFFFF0)});
   // There is no version word here: the data goes straight to readCompiled, which takes these four
   // bytes as the size of the global strings.
   CodeBlock block;
   testing::internal::CaptureStdout();
   EXPECT_FALSE(block.readCompiled(nullptr, huge.data(), U32(huge.size())));
   testing::internal::GetCapturedStdout();

   // An identifier record pointing at a jump target is refused.
   std::vector<U8> loop = compileBytes("while (%i) %i--;");
   // The file's last word is the code index of the last identifier use. Index 2 is where the
   // loop's jump target sits, and writing a name there would destroy the jump.
   std::vector<U8> target = u32(2);
   std::copy(target.begin(), target.end(), loop.end() - 4);
   testing::internal::CaptureStdout();
   EXPECT_FALSE(block.readCompiled(nullptr, loop.data() + 4, U32(loop.size() - 4)));
   testing::internal::GetCapturedStdout();
}

TEST_F(CodeBlockTest, AFunctionDeclaringMoreArgumentsThanTheCodeHoldsIsRefused)
{
   std::vector<U8> bytes = compileBytes("function f(%a) {}");
   auto block = load(bytes);
   ASSERT_TRUE(block);
   ASSERT_EQ(block->code[0], CodeWord(DeclareFunction));
   // Word 6 of the declaration is the argument count, 1 for f(%a). It is the word the loop below
   // replaces.
   ASSERT_EQ(block->code[6], 1u);

   // Header: version, two string tables and two float tables, then the code
   // and line counts; every code word of this block takes one byte.
   auto readU32 = [&bytes](size_t at)
   { return U32(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
   // Starts after the version word. A string table gives its size in bytes, a float table its
   // number of 8-byte values, hence the two kinds of step. The last 8 bytes skipped are the code
   // and line counts.
   size_t at = 4;
   at += 4 + readU32(at);
   at += 4 + readU32(at);
   at += 4 + 8 * size_t(readU32(at));
   at += 4 + 8 * size_t(readU32(at));
   const size_t codeStart = at + 8;
   ASSERT_EQ(bytes[codeStart + 6], 1u);

   // The first two counts are near the limits of signed and unsigned 32-bit numbers, where a sum
   // with the count could wrap; 1000 is an ordinary number that is still more than this block
   // holds.
   for (U32 count : {0x7fffffffu, 0xffffffffu, 1000u})
   {
      // Replaces the one-byte count with the marker 255 and a four-byte word. It remains a single
      // code word, so the header's code count still matches and the argument count is the only
      // thing wrong.
      std::vector<U8> damaged(bytes.begin(), bytes.begin() + codeStart + 6);
      damaged.push_back(255);
      const std::vector<U8> word = u32(count);
      damaged.insert(damaged.end(), word.begin(), word.end());
      damaged.insert(damaged.end(), bytes.begin() + codeStart + 7, bytes.end());
      CodeBlock refused;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(refused.readCompiled(nullptr, damaged.data() + 4, U32(damaged.size() - 4))) << count;
      EXPECT_NE(testing::internal::GetCapturedStdout().find("damaged or truncated compiled script"), std::string::npos);
   }
}

TEST_F(CodeBlockTest, LoadedListKeepsNewestBlockPerName)
{
   std::vector<U8> bytes = compileBytes("a();");
   StringTableEntry name = StringTable_insert("scripts/twice.cs", true);
   auto older = load(bytes, name);
   auto newer = load(bytes, name);
   ASSERT_TRUE(older && newer);
   EXPECT_EQ(CodeBlock::findLoaded(name), newer.get());
   U32 count = 0;
   // Walks the whole list, because findLoaded returns one block and would not reveal a second
   // entry of the same name.
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      count += walk->name == name;
   EXPECT_EQ(count, 1u);
   EXPECT_STREQ(newer->mRoot, "scripts");
   // The older block is still whole.
   EXPECT_EQ(older->codeSize, newer->codeSize);
   newer.reset();
   // Destroying the newer block does not bring the older one back into the list, although it still
   // exists at this point.
   EXPECT_EQ(CodeBlock::findLoaded(name), nullptr);
   older.reset();

   // Reference counting destroys the block at zero.
   CodeBlock* counted = new CodeBlock();
   counted->readCompiled(StringTable_insert("counted.cs", true), bytes.data() + 4, U32(bytes.size() - 4));
   counted->addReference();
   counted->addReference();
   counted->dropReference();
   EXPECT_EQ(CodeBlock::findLoaded(StringTable_insert("counted.cs", true)), counted);
   counted->dropReference();
   EXPECT_EQ(CodeBlock::findLoaded(StringTable_insert("counted.cs", true)), nullptr);
}

TEST_F(CodeBlockTest, NamesAreKeptRelativeToTheMainScriptFolder)
{
   CodeBlock block;
   std::string main = Platform::mainScriptDirectory();
   block.setNames((main + "/scripts/client/init.cs").c_str());
   EXPECT_STREQ(block.name, "scripts/client/init.cs");
   EXPECT_STREQ(block.fullPath, (main + "/scripts/client/init.cs").c_str());
   EXPECT_STREQ(block.mRoot, "scripts");

   std::string work = Platform::workingDirectory();
   block.setNames("relative.cs");
   EXPECT_STREQ(block.name, "relative.cs");
   EXPECT_STREQ(block.fullPath, (work + "/relative.cs").c_str());
   EXPECT_STREQ(block.mRoot, "");

   // A folder that merely starts like the main folder is no prefix of it.
   block.setNames((main + "data/x.cs").c_str());
   EXPECT_NE(std::string(block.name), "data/x.cs");
   EXPECT_NE(std::string(block.name), "ata/x.cs");
}

TEST_F(CodeBlockTest, ReadsFromAStream)
{
   std::vector<U8> bytes = compileBytes("%a = 1 + 2;");
   // One byte that does not belong to the script, so that reading too far shows in the final
   // stream position.
   bytes.push_back(0xAB);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   U32 version = 0;
   // The version has to be read first: readCompiled continues from the stream's current position
   // and expects the string tables there.
   ASSERT_TRUE(stream.read(&version));
   EXPECT_EQ(version, CodeBlock::Version);
   CodeBlock block;
   ASSERT_TRUE(block.readCompiled(nullptr, stream));
   EXPECT_EQ(block.codeSize, 10u);
   // The stream is left after the identifier records.
   EXPECT_EQ(stream.getPosition(), U32(bytes.size() - 1));
}

TEST_F(CodeBlockTest, LinesAndBreakpoints)
{
   auto block = load(compileBytes("a();\n\nb();\n", "lines.cs"), "lines.cs");
   ASSERT_TRUE(block);
   ASSERT_EQ(block->lineBreakPairCount, 2u);
   // The pairs lie flat as line, code index, line, code index, so element 3 is where the second
   // statement starts. The call a() takes words 0 to 5, which puts b() at 6.
   U32 bIndex = U32(block->lineBreakPairs[3]);
   EXPECT_EQ(bIndex, 6u);

   U32 line, instruction;
   block->lineAtIndex(bIndex, line, instruction);
   EXPECT_EQ(line, 3u);
   EXPECT_EQ(instruction, U32(PushFrame));
   block->lineAtIndex(bIndex - 1, line, instruction);
   EXPECT_EQ(line, 1u);
   // The block's last word lies past the last recorded statement start, so it has no line: 0 and
   // Invalid.
   block->lineAtIndex(block->codeSize - 1, line, instruction);
   EXPECT_EQ(line, 0u);
   EXPECT_EQ(instruction, U32(Invalid));
   EXPECT_STREQ(block->describePosition(bIndex), "lines.cs (3)");

   EXPECT_FALSE(block->armLine(2));
   EXPECT_EQ(block->nextBreakableLine(2), 3u);
   EXPECT_EQ(block->nextBreakableLine(4), 0u);
   EXPECT_TRUE(block->armLine(3));
   // Arming overwrites the statement's first code word with Breakpoint; disarming must put the
   // original instruction back.
   EXPECT_EQ(block->code[bIndex], Breakpoint);
   block->disarmLine(3);
   EXPECT_EQ(block->code[bIndex], PushFrame);
   block->armAllLines();
   EXPECT_EQ(block->code[0], Breakpoint);
   block->disarmAllLines();
   EXPECT_EQ(block->code[0], PushFrame);

   auto anonymous = load(compileBytes("a();"));
   ASSERT_TRUE(anonymous);
   EXPECT_STREQ(anonymous->describePosition(0), "<input> (1)");
}

TEST_F(CodeBlockTest, BreakListFollowsTableOrder)
{
   auto block = load(compileBytes("a(); b();\nc();"));
   ASSERT_TRUE(block);
   EXPECT_EQ(std::vector<S32>(block->breakList, block->breakList + block->breakListSize),
             (std::vector<S32>{0, 1, -1, 2}));

   // A do loop records the line of its "while" before the lines of its body.
   block = load(compileBytes("do\n{\na();\n}\nwhile (0)"));
   ASSERT_TRUE(block);
   EXPECT_EQ(std::vector<S32>(block->breakList, block->breakList + block->breakListSize),
             (std::vector<S32>{4, 1, -3, 1}));
}

TEST_F(CodeBlockTest, CompileWritesFileOnlyWithoutSyntaxErrors)
{
   std::string dir = plxtest::makeScratchDir("codeBlock");
   std::string good = dir + "/good.cs.dso";
   std::string bad = dir + "/bad.cs.dso";
   CodeBlock block;
   testing::internal::CaptureStdout();
   EXPECT_TRUE(block.compile(good.c_str(), StringTable_insert("good.cs", true), "%a = 1 + 2;", false));
   EXPECT_FALSE(block.compile(bad.c_str(), StringTable_insert("bad.cs", true), "%a = ;", false));
   std::string out = testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("bad.cs Line: 1 - parse error"), std::string::npos);
   EXPECT_EQ(plxtest::readFile(bad), "");
   std::string written = plxtest::readFile(good);
   // The file on disk must equal the in-memory compile, version word included. The script's name
   // is not part of it: this second compile has none.
   std::vector<U8> expected = compileBytes("%a = 1 + 2;");
   EXPECT_EQ(std::vector<U8>(written.begin(), written.end()), expected);

   // A target that cannot be created, here in a folder that does not exist, makes compile return
   // false even though the script is valid.
   EXPECT_FALSE(block.compile((dir + "/missing/dir/x.dso").c_str(), nullptr, "a();", false));
}

TEST_F(CodeBlockTest, CompileAndRunWithNothingParsed)
{
   testing::internal::CaptureStdout();
   // Allocated with new and not touched again after the call; whether it is still listed is
   // checked by name only.
   CodeBlock* block = new CodeBlock();
   EXPECT_STREQ(block->compileAndRun(StringTable_insert("nothing.cs", true), "%a = ;", false), "");
   std::string out = testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("parse error"), std::string::npos);
   EXPECT_EQ(CodeBlock::findLoaded(StringTable_insert("nothing.cs", true)), nullptr);
}
} // namespace
