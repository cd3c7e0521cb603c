#pragma once
// A CodeBlock is the compiled form of one script file or evaluated string: its
// code words, constant tables and table of breakable lines. Blocks with a file
// name are kept in one list, newest first, which the debugger searches.
#include <vector>

#include "console/compiler.h"
#include "platform/types.h"

class Namespace;
class Stream;
namespace Interp
{
struct InternalCode;
}

class CodeBlock
{
 public:
   /// Version word at the start of every compiled script file.
   static constexpr U32 Version = 41;

   StringTableEntry name = nullptr;
   StringTableEntry fullPath = nullptr;
   StringTableEntry modPath = nullptr;

   char* globalStrings = nullptr;
   char* functionStrings = nullptr;

   F64* globalFloats = nullptr;
   F64* functionFloats = nullptr;

   U32 codeSize = 0;
   CodeWord* code = nullptr;

   U32 refCount = 0;
   U32 lineBreakPairCount = 0;
   /// (line, code index) pairs in the tail of the code array; after
   /// buildLineList the first word is line * 256 + the instruction's low byte.
   CodeWord* lineBreakPairs = nullptr;

   U32 breakListSize = 0;
   S32* breakList = nullptr;
   CodeBlock* nextFile = nullptr;
   StringTableEntry mRoot = nullptr;

   /// The form the interpreter runs, built when the block first runs.
   Interp::InternalCode* mInternal = nullptr;

   /// Sizes of the constant tables, so that operands can be checked.
   U32 globalStringsSize = 0;
   U32 functionStringsSize = 0;
   U32 globalFloatCount = 0;
   U32 functionFloatCount = 0;

   CodeBlock();
   ~CodeBlock();

   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   static CodeBlock* getCodeBlockList() { return smCodeBlockList; }
   static CodeBlock* getCurrentBlock() { return smCurrentCodeBlock; }
   static void setCurrentBlock(CodeBlock* block) { smCurrentCodeBlock = block; }

   /// The loaded block whose file name is this interned pointer, or null.
   static CodeBlock* findLoaded(StringTableEntry name);
   /// Names of the executing block (null when no block is executing).
   static StringTableEntry currentBlockName();
   static StringTableEntry currentBlockFullPath();
   static StringTableEntry currentBlockModName();

   void addReference() { refCount++; }
   /// Destroys the block when the count reaches 0.
   void dropReference();

   void addToCodeList();
   void removeFromCodeList();

   /// Loads a compiled file whose version word the caller has already read.
   /// data/size hold the rest of the file; consumed receives the bytes read.
   /// A truncated or damaged file is refused with a console error; the block
   /// then holds no code and is not in the loaded list.
   bool readCompiled(StringTableEntry fileName, const U8* data, U32 size, U32* consumed = nullptr);
   /// The same from a stream positioned after the version word; the position
   /// is left after the identifier records.
   bool readCompiled(StringTableEntry fileName, Stream& stream);

   /// Compiles script text into the bytes of a compiled file (version word
   /// included). False after a syntax error.
   bool compileToBuffer(StringTableEntry scriptName, const char* text, std::vector<U8>& out);
   /// Compiles script text into a compiled file.
   bool compile(const char* compiledFileName, StringTableEntry scriptName, const char* text, bool recordHash);
   /// Compiles script text into this block and runs it at once.
   const char* compileAndRun(StringTableEntry fileName, const char* text, bool noCalls, S32 setFrame = -1);

   /// Runs code words from ip (the bytecode interpreter).
   const char* execute(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                       bool noCalls, StringTableEntry packageName, S32 setFrame = -1);
   /// The interpreter itself: leaves the result as the string stack's current
   /// value, where a number is not yet text. With argsOnStack a function's
   /// arguments are the values pushed in the string stack's innermost frame
   /// (argv is then not read).
   void run(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc, const char** argv,
            bool argsOnStack, bool noCalls, StringTableEntry packageName, S32 setFrame);

   /// "file (line)" of a code index, in a 256-byte buffer valid until the next call.
   const char* describePosition(U32 ip);
   /// Line and saved instruction at a code index; line 0 and Invalid outside the table.
   void lineAtIndex(U32 ip, U32& line, U32& instruction) const;
   U32 nextBreakableLine(U32 line) const;
   bool armLine(U32 line);
   void disarmLine(U32 line);
   void armAllLines();
   void disarmAllLines();
   void buildLineList();

   /// Sets name, full path, mod name and root name from a script file name.
   void setNames(const char* fileName);

 private:
   static CodeBlock* smCodeBlockList;
   static CodeBlock* smCurrentCodeBlock;

   void freeContents();
   /// Arms or disarms the line of one (line, code index) pair, in the code
   /// words and the internal form alike.
   void armPair(U32 pair);
   void disarmPair(U32 pair);
   bool verifyCode(std::vector<bool>& identSlots) const;
   /// Generates the code of the parsed statements into this block's arrays.
   void generateCode(bool keepLines);
};
