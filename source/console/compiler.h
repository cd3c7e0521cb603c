#pragma once
// Code generation support shared by the syntax tree, the parser and the code
// blocks: the instruction set, the constant tables built while compiling, the
// identifier operand hook and the compiler's scratch memory.
#include <cstdint>
#include <vector>

#include "platform/types.h"

class CodeBlock;

/// One word of compiled code. Identifier operands hold interned string pointers
/// while a block runs, so a word is as wide as a pointer; compiled files keep
/// every word to 32 bits.
typedef std::uintptr_t CodeWord;

namespace Compiler
{
/// The instruction set, numbered as stored in compiled files.
enum CompiledInstruction : U32
{
   DeclareFunction = 0,
   CreateObject,
   AddObject,
   EndObject,
   JumpIfFloatZero,
   JumpIfIntZero,
   JumpIfFloatNonZero,
   JumpIfIntNonZero,
   JumpIfZeroKeep,
   JumpIfNonZeroKeep,
   Jump,
   Return,
   CompareEqual,
   CompareGreater,
   CompareGreaterEqual,
   CompareLess,
   CompareLessEqual,
   CompareNotEqual,
   BitXor,
   Modulo,
   BitAnd,
   BitOr,
   LogicalNot,
   LogicalNotFloat,
   BitNot,
   ShiftRight,
   ShiftLeft,
   LogicalAnd,
   LogicalOr,
   Add,
   Subtract,
   Multiply,
   Divide,
   Negate,
   SelectVariable,
   SelectVariableCreate,
   SelectArrayVariable,
   SelectArrayVariableCreate,
   LoadVariableInt,
   LoadVariableFloat,
   LoadVariableString,
   StoreVariableInt,
   StoreVariableFloat,
   StoreVariableString,
   SelectObject,
   SelectNewObject,
   SelectInternalObject,
   SelectField,
   SelectFieldArray,
   LoadFieldInt,
   LoadFieldFloat,
   LoadFieldString,
   StoreFieldInt,
   StoreFieldFloat,
   StoreFieldString,
   StringToInt,
   StringToFloat,
   StringToNone,
   FloatToInt,
   FloatToString,
   FloatToNone,
   IntToFloat,
   IntToString,
   IntToNone,
   LoadInt,
   LoadFloat,
   LoadTaggedString,
   LoadString,
   LoadDocBlock,
   LoadIdent,
   CallResolve,
   Call,
   StringAdvance,
   StringAdvanceChar,
   StringAdvanceComma,
   StringAdvanceNul,
   StringRewind,
   StringRewindTerminate,
   StringCompare,
   PushArgument,
   PushFrame,
   Breakpoint,
   Invalid
};
static_assert(Breakpoint == 81 && Invalid == 82, "instruction numbers are stored in compiled files");

/// Number of operand words following each instruction; DeclareFunction adds one
/// word per parameter after its six fixed operands. -1 for Invalid.
S32 operandCount(U32 instruction);

/// Size of a tagged string constant: byte 1, the decimal tag id (up to ten
/// digits of a 32-bit id) and a terminator always fit in place.
constexpr U32 TaggedStringMinLength = 12;

enum CompileType
{
   TypeReqNone = 0,
   TypeReqInt = 1,
   TypeReqFloat = 2,
   TypeReqString = 3
};

/// The conversion instruction from one value type to another; Invalid for a
/// pair that no node asks for.
U32 conversionOp(CompileType src, CompileType dst);

//------------------------------------------------------------------------------

class CompilerStringTable
{
 public:
   struct Entry
   {
      const char* text;
      U32 start;
      U32 length;
      bool tag;
   };

   /// Offset of the entry with this exact text and tag flag, appended when missing.
   U32 add(const char* text, bool tag = false);
   U32 addIntString(S32 value);
   U32 addFloatString(F64 value);
   /// Offset of the first entry equal to the text without regard to case, or
   /// U32_MAX when there is none.
   U32 findNoCase(const char* text) const;
   void reset();
   /// The table as one block of bytes (null when empty); platformFree releases it.
   char* build() const;
   void write(std::vector<U8>& out) const;
   U32 totalLength() const { return mTotal; }
   const std::vector<Entry>& entries() const { return mEntries; }

 private:
   std::vector<Entry> mEntries;
   U32 mTotal = 0;
};

class CompilerFloatTable
{
 public:
   U32 add(F64 value);
   void reset() { mValues.clear(); }
   /// The values as an array (null when empty); platformFree releases it.
   F64* build() const;
   void write(std::vector<U8>& out) const;
   U32 count() const { return U32(mValues.size()); }

 private:
   std::vector<F64> mValues;
};

/// The identifier operands of a compile to a file: for every distinct
/// identifier the code indices that hold it.
class CompilerIdentTable
{
 public:
   struct Entry
   {
      StringTableEntry ident;
      std::vector<U32> indices;
   };
   void add(StringTableEntry ident, U32 ip);
   void reset() { mEntries.clear(); }
   void write(std::vector<U8>& out) const;
   const std::vector<Entry>& entries() const { return mEntries; }

 private:
   std::vector<Entry> mEntries;
};

CompilerStringTable& getGlobalStringTable();
CompilerStringTable& getFunctionStringTable();
CompilerStringTable& getCurrentStringTable();
CompilerFloatTable& getGlobalFloatTable();
CompilerFloatTable& getFunctionFloatTable();
CompilerFloatTable& getCurrentFloatTable();
CompilerIdentTable& getIdentTable();
void setCurrentStringTable(CompilerStringTable* table);
void setCurrentFloatTable(CompilerFloatTable* table);

/// Empties every table and makes the global tables current.
void resetTables();

/// How identifier operands are written: compileSTEtoCode records the index for
/// the file's identifier records and writes 0; evalSTEtoCode writes the pointer.
typedef void (*IdentWriter)(StringTableEntry ident, U32 ip, CodeWord* code);
extern IdentWriter STEtoCode;
void compileSTEtoCode(StringTableEntry ident, U32 ip, CodeWord* code);
void evalSTEtoCode(StringTableEntry ident, U32 ip, CodeWord* code);

/// Adds an identifier's text to the global string table (size pass).
void precompileIdent(StringTableEntry ident);

/// Value of a constant text as a number at compile time: the text read as a
/// decimal float, else 1 for "true" and 0 otherwise (which warns unless the
/// text is "false" and a file name is known).
F64 evaluateConstantText(const char* text, StringTableEntry fileName, S32 line);

/// Truncates a float toward zero into a 32-bit operand word.
U32 truncateToWord(F64 value);

//------------------------------------------------------------------------------
// Breakable lines.

void resetBreakLineCount();
U32 getBreakLineCount();
void addBreakLineCount();
/// The block whose line table is filled during emission (null: lines not kept).
void setBreakCodeBlock(CodeBlock* block);
void addBreakLine(U32 line, U32 ip);

//------------------------------------------------------------------------------
// The code stream.

/// Where the syntax tree writes its code. Compiling runs every node twice: into
/// a counting stream (the size pass, which also fills the constant tables and
/// counts breakable lines) and then into a storing stream over the code array.
/// The same node code writes both, so the two passes agree word for word.
class CodeStream
{
 public:
   /// A counting stream: words are counted, nothing is stored.
   CodeStream() = default;
   /// A storing stream writing from the start of `code`.
   explicit CodeStream(CodeWord* code) : mCode(code) {}

   bool counting() const { return mCode == nullptr; }
   /// Index of the next word.
   U32 tell() const { return mIp; }

   void emit(U32 word)
   {
      if (mCode)
         mCode[mIp] = word;
      mIp++;
   }
   void emitIdent(StringTableEntry ident)
   {
      if (mCode)
         STEtoCode(ident, mIp, mCode);
      mIp++;
   }
   /// Converts a value on the stacks from one type to another, if they differ.
   void emitConversion(CompileType src, CompileType dst)
   {
      if (src != dst)
         emit(conversionOp(src, dst));
   }

   /// A word left for a forward jump target, filled in by patch.
   U32 reserve() { return mIp++; }
   void patch(U32 at, U32 word)
   {
      if (mCode)
         mCode[at] = word;
   }
   /// Moves past words another stream already counted.
   void skip(U32 words) { mIp += words; }

   /// A breakable line at the next word: counted, then recorded.
   void breakLine(S32 line)
   {
      if (mCode)
         addBreakLine(U32(line), mIp);
      else
         addBreakLineCount();
   }
   /// Enters an identifier's text in the global strings (counting only).
   void declareIdent(StringTableEntry ident)
   {
      if (!mCode)
         precompileIdent(ident);
   }

 private:
   CodeWord* mCode = nullptr;
   U32 mIp = 0;
};

//------------------------------------------------------------------------------
// Scratch memory for the syntax tree and its texts, released as a whole.

void* consoleAlloc(U32 size);
char* consoleStrdup(const char* text);
char* consoleStrndup(const char* text, U32 length);
void consoleAllocReset();

/// Whether code generation is inside a function declaration (the size pass).
extern bool gInFunction;
} // namespace Compiler
