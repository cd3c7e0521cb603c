/*
 * Supports the two passes of code generation with constant tables, identifier records, a line
 * table and scratch memory. During the size pass constants enter the current string and float
 * tables, which return the offset or index the code will carry; build then lays a table out in
 * memory and write appends it to a file image in the same layout. The tables, the current-table
 * pointers and the line counters are shared globals, so one compile runs at a time and resetTables
 * clears what the last one left. Entry texts live in scratch memory, so tables must be built or
 * written before consoleAllocReset.
 */
#include "console/compiler.h"

#include <cmath>
#include <cstdlib>

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/blockAllocator.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace Compiler
{
namespace
{
CompilerStringTable gGlobalStrings;
CompilerStringTable gFunctionStrings;
CompilerFloatTable gGlobalFloats;
CompilerFloatTable gFunctionFloats;
CompilerIdentTable gIdents;
// New constants go to whichever tables these point at; switching them moves constants between
// global and function scope without the callers knowing.
CompilerStringTable* gCurrentStrings = &gGlobalStrings;
CompilerFloatTable* gCurrentFloats = &gGlobalFloats;

// Lines are counted in the size pass; the second pass fills the block's table, and gBreakLineIndex
// is the next free pair in it.
U32 gBreakLineCount = 0;
CodeBlock* gBreakCodeBlock = nullptr;
U32 gBreakLineIndex = 0;

BlockAllocator* gScratch = nullptr;

void writeU32(std::vector<U8>& out, U32 value)
{
   // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
   for (U32 i = 0; i < 4; i++)
      out.push_back(U8(value >> (8 * i)));
}
} // namespace

bool gInFunction = false;
IdentWriter STEtoCode = evalSTEtoCode;

S32 operandCount(U32 instruction)
{
   switch (instruction)
   {
   case DeclareFunction:
      return 6;
   case CreateObject:
      return 5;
   case CallResolve:
   case Call:
      return 3;
   case AddObject:
   case EndObject:
   case JumpIfFloatZero:
   case JumpIfIntZero:
   case JumpIfFloatNonZero:
   case JumpIfIntNonZero:
   case JumpIfZeroKeep:
   case JumpIfNonZeroKeep:
   case Jump:
   case SelectVariable:
   case SelectVariableCreate:
   case SelectInternalObject:
   case SelectField:
   case LoadInt:
   case LoadFloat:
   case LoadTaggedString:
   case LoadString:
   case LoadDocBlock:
   case LoadIdent:
   case StringAdvanceChar:
      return 1;
   default:
      // Valid instructions not listed above stand alone; Invalid and any larger number give -1, so
      // a reader of code can tell bad input from no operands.
      return instruction < Invalid ? 0 : -1;
   }
}

U32 conversionOp(CompileType src, CompileType dst)
{
   // Rows are the source type and columns the target: from 1 (int) to 2 (float) picks IntToFloat.
   static const U32 table[4][4] = {
       {Invalid, Invalid, Invalid, Invalid},
       {IntToNone, Invalid, IntToFloat, IntToString},
       {FloatToNone, FloatToInt, Invalid, FloatToString},
       {StringToNone, StringToInt, StringToFloat, Invalid},
   };
   // The unsigned casts make a negative type fail the same test as one above 3.
   if (U32(src) > 3 || U32(dst) > 3)
      return Invalid;
   return table[src][dst];
}

//------------------------------------------------------------------------------

U32 CompilerStringTable::add(const char* text, bool tag)
{
   // Equal text shares one entry only when the tag flag matches too, because running a tagged
   // constant overwrites its bytes.
   for (const Entry& e : mEntries)
      if (e.tag == tag && platformStrcmp(e.text, text) == 0)
         return e.start;

   Entry e;
   U32 len = platformStrlen(text);
   e.text = consoleStrndup(text, len);
   // Offsets are byte positions in the finished block. With an empty table, "ab" gets start 0 and
   // length 3, so the next entry starts at 3; a tagged "ab" would take 12 bytes instead.
   e.start = mTotal;
   e.length = len + 1;
   // A tagged constant is overwritten in place with its tag id when first run.
   if (tag && e.length < TaggedStringMinLength)
      e.length = TaggedStringMinLength;
   e.tag = tag;
   mTotal += e.length;
   mEntries.push_back(e);
   return e.start;
}

U32 CompilerStringTable::addIntString(S32 value)
{
   char buf[32];
   platformSprintf(buf, sizeof(buf), "%d", value);
   return add(buf);
}

U32 CompilerStringTable::addFloatString(F64 value)
{
   char buf[64];
   // %g keeps six significant digits, so 1234567 is entered as "1.23457e+06".
   platformSprintf(buf, sizeof(buf), "%g", value);
   return add(buf);
}

U32 CompilerStringTable::findNoCase(const char* text) const
{
   for (const Entry& e : mEntries)
      if (platformStricmp(e.text, text) == 0)
         return e.start;
   return U32_MAX;
}

void CompilerStringTable::reset()
{
   // Only the records go; their texts stay in scratch memory until that is released as a whole.
   mEntries.clear();
   mTotal = 0;
}

char* CompilerStringTable::build() const
{
   if (mTotal == 0)
      return nullptr;
   char* block = static_cast<char*>(platformMalloc(mTotal));
   // The zero fill also covers the padding behind short tagged strings, so equal tables give equal
   // bytes.
   platformMemset(block, 0, mTotal);
   for (const Entry& e : mEntries)
      platformStrcpy(block + e.start, e.text);
   return block;
}

void CompilerStringTable::write(std::vector<U8>& out) const
{
   writeU32(out, mTotal);
   size_t base = out.size();
   // The zero fill supplies terminators and padding, so the loop below copies bare text only.
   out.resize(base + mTotal, 0);
   for (const Entry& e : mEntries)
      platformMemcpy(out.data() + base + e.start, e.text, platformStrlen(e.text));
}

U32 CompilerFloatTable::add(F64 value)
{
   for (size_t i = 0; i < mValues.size(); i++)
      if (mValues[i] == value)
         return U32(i);
   mValues.push_back(value);
   return U32(mValues.size() - 1);
}

F64* CompilerFloatTable::build() const
{
   if (mValues.empty())
      return nullptr;
   F64* values = static_cast<F64*>(platformMalloc(mValues.size() * sizeof(F64)));
   platformMemcpy(values, mValues.data(), mValues.size() * sizeof(F64));
   return values;
}

void CompilerFloatTable::write(std::vector<U8>& out) const
{
   writeU32(out, count());
   for (F64 v : mValues)
   {
      U64 bits;
      static_assert(sizeof(bits) == sizeof(v));
      // Copying the bytes reads the number's bit pattern without breaking the aliasing rules; it
      // is then stored lowest byte first.
      platformMemcpy(&bits, &v, sizeof(bits));
      for (U32 i = 0; i < 8; i++)
         out.push_back(U8(bits >> (8 * i)));
   }
}

void CompilerIdentTable::add(StringTableEntry ident, U32 ip)
{
   for (Entry& e : mEntries)
      if (e.ident == ident)
      {
         e.indices.push_back(ip);
         return;
      }
   Entry e;
   e.ident = ident;
   e.indices.push_back(ip);
   mEntries.push_back(e);
}

void CompilerIdentTable::write(std::vector<U8>& out) const
{
   writeU32(out, U32(mEntries.size()));
   for (const Entry& e : mEntries)
   {
      // Each record is the text's offset, a count and that many code indices. The text must have
      // been entered by precompileIdent, or the offset comes out as U32_MAX.
      U32 offset = gGlobalStrings.findNoCase(e.ident);
      writeU32(out, offset);
      writeU32(out, U32(e.indices.size()));
      for (U32 index : e.indices)
         writeU32(out, index);
   }
}

CompilerStringTable& getGlobalStringTable() { return gGlobalStrings; }
CompilerStringTable& getFunctionStringTable() { return gFunctionStrings; }
CompilerStringTable& getCurrentStringTable() { return *gCurrentStrings; }
CompilerFloatTable& getGlobalFloatTable() { return gGlobalFloats; }
CompilerFloatTable& getFunctionFloatTable() { return gFunctionFloats; }
CompilerFloatTable& getCurrentFloatTable() { return *gCurrentFloats; }
CompilerIdentTable& getIdentTable() { return gIdents; }
void setCurrentStringTable(CompilerStringTable* table) { gCurrentStrings = table; }
void setCurrentFloatTable(CompilerFloatTable* table) { gCurrentFloats = table; }

void resetTables()
{
   gGlobalStrings.reset();
   gFunctionStrings.reset();
   gGlobalFloats.reset();
   gFunctionFloats.reset();
   gIdents.reset();
   gCurrentStrings = &gGlobalStrings;
   gCurrentFloats = &gGlobalFloats;
   gInFunction = false;
}

void compileSTEtoCode(StringTableEntry ident, U32 ip, CodeWord* code)
{
   // A null identifier gets no record, so its word simply stays 0, the value evalSTEtoCode writes
   // for null.
   if (ident)
      gIdents.add(ident, ip);
   code[ip] = 0;
}

void evalSTEtoCode(StringTableEntry ident, U32 ip, CodeWord* code)
{
   code[ip] = CodeWord(reinterpret_cast<std::uintptr_t>(ident));
}

void precompileIdent(StringTableEntry ident)
{
   if (ident)
      gGlobalStrings.add(ident);
}

F64 evaluateConstantText(const char* text, StringTableEntry fileName, S32 line)
{
   // A double is needed here; the runtime wrapper reads single precision.
   F64 value = std::strtod(text, nullptr);
   // strtod stops at the first character it can't use, so "12abc" counts as 12.
   if (value != 0)
      return value;
   if (platformStricmp(text, "true") == 0)
      return 1;
   if (fileName && platformStricmp(text, "false") != 0)
      Con::printWarning("%s (%d): string always evaluates to 0.", fileName, line);
   return 0;
}

U32 truncateToWord(F64 value)
{
   // Casting NaN or a value beyond 64 bits to an integer is undefined, so those are handled first;
   // 9.2e18 lies just under the limit. Going through S64 keeps negative numbers: -1.5 becomes -1,
   // then 0xFFFFFFFF.
   if (std::isnan(value))
      return 0;
   if (value >= 9.2e18)
      return U32(S64(9.2e18));
   if (value <= -9.2e18)
      return U32(S64(-9.2e18));
   return U32(S64(value));
}

void resetBreakLineCount()
{
   gBreakLineCount = 0;
   gBreakLineIndex = 0;
}

U32 getBreakLineCount() { return gBreakLineCount; }

void addBreakLineCount() { gBreakLineCount++; }

void setBreakCodeBlock(CodeBlock* block)
{
   gBreakCodeBlock = block;
   gBreakLineIndex = 0;
}

void addBreakLine(U32 line, U32 ip)
{
   if (!gBreakCodeBlock || !gBreakCodeBlock->lineBreakPairs)
      return;
   // Never writes past the pairs the block has room for, even if more lines arrive than were
   // counted.
   if (gBreakLineIndex >= gBreakCodeBlock->lineBreakPairCount)
      return;
   // Pair n occupies words 2n and 2n+1: the line, then its code index.
   gBreakCodeBlock->lineBreakPairs[gBreakLineIndex * 2] = line;
   gBreakCodeBlock->lineBreakPairs[gBreakLineIndex * 2 + 1] = ip;
   gBreakLineIndex++;
}

//------------------------------------------------------------------------------

void* consoleAlloc(U32 size)
{
   if (!gScratch)
      gScratch = new BlockAllocator(16384);
   return gScratch->alloc(size ? size : 1);
}

char* consoleStrndup(const char* text, U32 length)
{
   // Copies exactly length bytes and adds the terminator itself, so the source may be a slice of a
   // longer text.
   char* copy = static_cast<char*>(consoleAlloc(length + 1));
   platformMemcpy(copy, text, length);
   copy[length] = 0;
   return copy;
}

char* consoleStrdup(const char* text) { return consoleStrndup(text, platformStrlen(text)); }

void consoleAllocReset()
{
   // Every pointer handed out by consoleAlloc is dead after this; the allocator object itself is
   // kept for the next compile.
   if (gScratch)
      gScratch->freeBlocks();
}
} // namespace Compiler
