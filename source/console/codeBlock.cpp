/*
 * Turns script text into code words, saves and reloads them as compiled files, and maps code
 * positions to source lines for the debugger. Saving runs compileToBuffer, whose output is the
 * version word followed by what readCompiled parses, so the two must keep the same order and
 * encoding. Evaluated text skips the file: compileAndRun generates the code in place and executes
 * it. Both compile paths use the parser's and compiler's shared global state, so they reset it
 * before and after use. The breakpoint methods read the line table in the packed form that
 * buildLineList leaves, so it has to run before them.
 */
#include "console/codeBlock.h"

#include "console/ast.h"
#include "console/consoleInternal.h"
#include "console/console.h"
#include "console/consoleFunctions.h"
#include "console/consoleObject.h"
#include "console/internalCode.h"
#include "console/parser.h"
#include "console/scanner.h"
#include "console/scriptHash.h"
#include "console/telnetDebugger.h"
#include "core/fileStream.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"

using namespace Compiler;

// Head of the list linked through nextFile. addToCodeList keeps at most one block per name in it.
CodeBlock* CodeBlock::smCodeBlockList = nullptr;
// The block whose code is running. run sets it and puts the caller's block back when it ends, so
// nested runs restore it in turn.
CodeBlock* CodeBlock::smCurrentCodeBlock = nullptr;

namespace
{
// Low byte first, whatever the machine's own order: 300 goes out as 2C 01 00 00, which readU32
// puts together again.
void writeU32(std::vector<U8>& out, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      out.push_back(U8(value >> (8 * i)));
}

/// Reads little-endian values from a compiled file, checking every read
/// against the bytes that remain.
class CompiledReader
{
 public:
   CompiledReader(const U8* data, U32 size) : mData(data), mSize(size) {}

   bool readU8(U8& value)
   {
      if (mPos + 1 > mSize)
         return false;
      value = mData[mPos++];
      return true;
   }
   bool readU32(U32& value)
   {
      // A failed read leaves the position where it was. mPos therefore never passes mSize, and the
      // subtraction in remaining() cannot wrap.
      if (remaining() < 4)
         return false;
      value =
          U32(mData[mPos]) | (U32(mData[mPos + 1]) << 8) | (U32(mData[mPos + 2]) << 16) | (U32(mData[mPos + 3]) << 24);
      mPos += 4;
      return true;
   }
   bool readBytes(void* out, U32 count)
   {
      if (remaining() < count)
         return false;
      // With nothing to copy the data pointer may be null, as it is for an empty vector, so the
      // copy is skipped.
      if (count)
         platformMemcpy(out, mData + mPos, count);
      mPos += count;
      return true;
   }
   U32 remaining() const { return mSize - mPos; }
   U32 position() const { return mPos; }

 private:
   const U8* mData;
   U32 mSize;
   U32 mPos = 0;
};

bool readStringTable(CompiledReader& reader, char*& strings, U32& size)
{
   // The size is compared with the bytes left before anything is allocated, so a damaged size
   // cannot ask for more memory than the file itself takes.
   if (!reader.readU32(size) || size > reader.remaining())
      return false;
   // An empty table leaves the pointer null. Nothing reads through it, because verifyCode refuses
   // any string operand that is not below the size.
   if (size == 0)
      return true;
   // One extra terminator, so that no text read from the table runs past it.
   strings = static_cast<char*>(platformMalloc(size_t(size) + 1));
   reader.readBytes(strings, size);
   strings[size] = 0;
   return true;
}

bool readFloatTable(CompiledReader& reader, F64*& floats, U32& count)
{
   // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
   // pass the check.
   if (!reader.readU32(count) || U64(count) * 8 > reader.remaining())
      return false;
   if (count == 0)
      return true;
   floats = static_cast<F64*>(platformMalloc(size_t(count) * sizeof(F64)));
   for (U32 i = 0; i < count; i++)
   {
      U8 bytes[8] = {};
      reader.readBytes(bytes, 8);
      // The bits are assembled from the low byte up and then copied into the float, so the file
      // reads the same on a machine of either byte order.
      U64 bits = 0;
      for (U32 b = 0; b < 8; b++)
         bits |= U64(bytes[b]) << (8 * b);
      platformMemcpy(&floats[i], &bits, sizeof(F64));
   }
   return true;
}
} // namespace

CodeBlock::CodeBlock() { mRoot = StringTable_insert("", true); }

CodeBlock::~CodeBlock()
{
   // The debugger has to let go of its pointers to this block while the block is still whole.
   if (TelDebugger)
      TelDebugger->clearCodeBlockPointers(this);
   // Unlinking comes before freeContents because it disarms breakpoints, which writes to the code
   // array and the internal form.
   if (name)
      removeFromCodeList();
   freeContents();
}

// Empties the block but leaves its names, list link and reference count alone, so it can be filled
// again. It must not be called while the block's code is running: run keeps pointers into the
// internal form and the string tables. lineBreakPairs is the tail of the code array and is only
// cleared, never freed by itself.
void CodeBlock::freeContents()
{
   platformFree(globalStrings);
   platformFree(functionStrings);
   platformFree(globalFloats);
   platformFree(functionFloats);
   delete[] code;
   delete[] breakList;
   if (mInternal)
      gCodeEpoch++;
   delete mInternal;
   mInternal = nullptr;
   globalStrings = functionStrings = nullptr;
   globalFloats = functionFloats = nullptr;
   code = nullptr;
   lineBreakPairs = nullptr;
   breakList = nullptr;
   codeSize = lineBreakPairCount = breakListSize = 0;
   globalStringsSize = functionStringsSize = globalFloatCount = functionFloatCount = 0;
}

// A count already at 0 is left alone, so a block that was never referenced is not destroyed from
// here. After the last reference goes, the caller must not touch the block.
void CodeBlock::dropReference()
{
   if (refCount && --refCount == 0)
      delete this;
}

// Compares pointers, not text: the name has to come from the string table, in the spelling
// setNames stored.
CodeBlock* CodeBlock::findLoaded(StringTableEntry blockName)
{
   for (CodeBlock* walk = smCodeBlockList; walk; walk = walk->nextFile)
      if (walk->name == blockName)
         return walk;
   return nullptr;
}

StringTableEntry CodeBlock::currentBlockName() { return smCurrentCodeBlock ? smCurrentCodeBlock->name : nullptr; }

StringTableEntry CodeBlock::currentBlockFullPath()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->fullPath : nullptr;
}

StringTableEntry CodeBlock::currentBlockModName() { return smCurrentCodeBlock ? smCurrentCodeBlock->modPath : nullptr; }

void CodeBlock::addToCodeList()
{
   // A newer block of the same file replaces the older one in the list; the
   // older block lives on while its functions reference it.
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->nextFile)
   {
      // Names are interned, so equal pointers mean the same file. A block already listed under
      // this name finds itself here and is unlinked first, which keeps a second call from making
      // the list circular.
      if ((*walk)->name == name)
      {
         CodeBlock* older = *walk;
         *walk = older->nextFile;
         older->nextFile = nullptr;
         break;
      }
   }
   nextFile = smCodeBlockList;
   smCodeBlockList = this;
}

// Does nothing for a block that is not in the list, such as one a newer block of the same file has
// replaced; its breakpoints then stay as they are.
void CodeBlock::removeFromCodeList()
{
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->nextFile)
   {
      if (*walk == this)
      {
         *walk = nextFile;
         nextFile = nullptr;
         disarmAllLines();
         return;
      }
   }
}

void CodeBlock::setNames(const char* fileName)
{
   name = nullptr;
   fullPath = nullptr;
   modPath = nullptr;
   mRoot = StringTable_insert("", true);
   if (!fileName)
      return;

   // Names are kept relative to the main-script folder, else the working folder.
   StringTableEntry relative = Platform::stripPrefix(fileName, Platform::mainScriptDirectory());
   if (!relative)
      relative = Platform::stripPrefix(fileName, Platform::workingDirectory());
   name = relative ? relative : StringTable_insert(fileName, true);

   // The full path is made from the name as given, not from the shortened one stored in name.
   if (Platform::isAbsolutePath(fileName))
      fullPath = StringTable_insert(fileName, true);
   else
   {
      char buffer[1024];
      fullPath = StringTable_insert(Platform::makeAbsolutePath(fileName, buffer, sizeof(buffer)), true);
   }

   // The root is the first folder of the relative name: "game/scripts/a.cs" gives "game". A name
   // without a slash keeps the empty root set above.
   const char* slash = platformStrchr(name, '/');
   if (slash)
      mRoot = _StringTable->insertn(name, S32(slash - name), true);
}

//------------------------------------------------------------------------------
// Reading compiled files.

bool CodeBlock::verifyCode(std::vector<bool>& identSlots) const
{
   // Walks the instructions in order and checks every operand that indexes
   // the code or a constant table, so that the interpreter never reads
   // outside them. Jump targets must land on an instruction.
   std::vector<bool> starts(codeSize, false);
   // Targets are collected and checked after the walk, since a forward jump points at instructions
   // not yet reached.
   std::vector<U32> targets;
   identSlots.assign(codeSize, false);

   // End of the function body being walked, or 0 at top level. It decides which constant tables an
   // operand is checked against, because run switches to the function tables inside a body.
   U32 functionEnd = 0;
   U32 ip = 0;
   U32 lastInstruction = 0;
   while (ip < codeSize)
   {
      if (functionEnd && ip == functionEnd)
         functionEnd = 0;
      bool inFunction = functionEnd != 0;
      U32 stringSize = inFunction ? functionStringsSize : globalStringsSize;
      U32 floatCount = inFunction ? functionFloatCount : globalFloatCount;

      starts[ip] = true;
      lastInstruction = ip;
      CodeWord instruction = code[ip];
      // Words above the instruction set act as Return.
      S32 operands = instruction < Invalid ? operandCount(U32(instruction)) : 0;
      if (instruction == DeclareFunction)
      {
         // The argument count is checked before it is added to anything.
         if (ip + 7 > codeSize || inFunction || code[ip + 6] > codeSize || U64(ip) + 7 + code[ip + 6] > codeSize)
            return false;
         operands = 6 + S32(code[ip + 6]);
      }
      // Added in 64 bits so that a large operand count cannot wrap round and look as if it fitted.
      if (U64(ip) + 1 + U32(operands) > codeSize)
         return false;

      const CodeWord* op = &code[ip + 1];
      switch (instruction)
      {
      case DeclareFunction:
      {
         identSlots[ip + 1] = identSlots[ip + 2] = identSlots[ip + 3] = true;
         for (U32 i = 0; i < code[ip + 6]; i++)
            identSlots[ip + 7 + i] = true;
         // The end must lie past the declaration's last operand. With two parameters at ip 10 the
         // operands run to 18, so 19 is the smallest end accepted. It must also be inside the
         // code, as execution goes on there after the declaration.
         CodeWord end = op[4];
         if (end <= ip + U32(operands) || end >= codeSize)
            return false;
         targets.push_back(U32(end));
         functionEnd = U32(end);
         break;
      }
      case CreateObject:
         identSlots[ip + 1] = true;
         if (op[4] >= codeSize)
            return false;
         targets.push_back(U32(op[4]));
         break;
      case JumpIfFloatZero:
      case JumpIfIntZero:
      case JumpIfFloatNonZero:
      case JumpIfIntNonZero:
      case JumpIfZeroKeep:
      case JumpIfNonZeroKeep:
      case Jump:
         if (op[0] >= codeSize)
            return false;
         targets.push_back(U32(op[0]));
         break;
      case SelectVariable:
      case SelectVariableCreate:
      case SelectField:
      case LoadIdent:
         identSlots[ip + 1] = true;
         break;
      case CallResolve:
      case Call:
         identSlots[ip + 1] = identSlots[ip + 2] = true;
         // The interpreter knows three call types: 0 for a plain function, 1 for a method of the
         // object in the first argument, 2 for the parent namespace.
         if (op[2] > 2)
            return false;
         break;
      case LoadFloat:
         if (op[0] >= floatCount)
            return false;
         break;
      case LoadTaggedString:
      case LoadString:
      case LoadDocBlock:
         if (op[0] >= stringSize)
            return false;
         break;
      default:
         break;
      }
      ip += 1 + U32(operands);
   }
   // A functionEnd still set means that an instruction ran across the end of its function, so the
   // walk never stopped exactly there.
   if (ip != codeSize || functionEnd)
      return false;
   // Execution must not run off the end of the code.
   if (code[lastInstruction] != Return && code[lastInstruction] <= Breakpoint)
      return false;
   for (U32 target : targets)
      if (!starts[target])
         return false;
   return true;
}

// Parses in file order: string tables, float tables, the two sizes, code, line pairs, identifier
// records. The first problem found skips the remaining steps, and the cleanup at the end is
// shared. Identifiers are filled in after verifyCode, which needs no pointers and tells which
// words may receive one.
bool CodeBlock::readCompiled(StringTableEntry fileName, const U8* data, U32 size, U32* consumed)
{
   freeContents();
   setNames(fileName);
   // Listed before parsing, so an older block of this file leaves the list even when the new data
   // turns out to be damaged.
   if (name)
      addToCodeList();

   CompiledReader reader(data, size);
   const char* problem = nullptr;
   std::vector<bool> identSlots;
   U32 identCount = 0;

   if (!readStringTable(reader, globalStrings, globalStringsSize) ||
       !readStringTable(reader, functionStrings, functionStringsSize))
      problem = "string table";
   else if (!readFloatTable(reader, globalFloats, globalFloatCount) ||
            !readFloatTable(reader, functionFloats, functionFloatCount))
      problem = "float table";

   U32 lineCount = 0;
   if (!problem)
   {
      // Every code word takes at least one byte, every line pair eight.
      if (!reader.readU32(codeSize) || !reader.readU32(lineCount) || codeSize == 0 || codeSize > reader.remaining())
         problem = "code size";
   }
   if (!problem)
   {
      // The line table follows the code, which takes at least one byte a word.
      if (U64(lineCount) * 8 > reader.remaining() - codeSize)
         problem = "line table size";
      else
         code = new CodeWord[size_t(codeSize) + size_t(lineCount) * 2];
   }
   if (!problem)
   {
      // A word below 255 is stored as one byte. The byte 255 announces a full 32-bit word after
      // it.
      for (U32 i = 0; i < codeSize && !problem; i++)
      {
         U8 byte;
         U32 word = 0;
         if (!reader.readU8(byte))
            problem = "code";
         else if (byte == 255)
         {
            if (!reader.readU32(word))
               problem = "code";
         }
         else
            word = byte;
         code[i] = word;
      }
   }
   if (!problem)
   {
      if (U64(lineCount) * 8 > reader.remaining())
         problem = "line table";
      else
      {
         // The pairs share the code's allocation, starting right behind its last word.
         lineBreakPairs = code + codeSize;
         lineBreakPairCount = lineCount;
         for (U32 i = 0; i < lineCount * 2; i++)
         {
            U32 word;
            reader.readU32(word);
            lineBreakPairs[i] = word;
            // Odd entries are code indexes. buildLineList reads the code through them and armPair
            // writes through them, so one outside the code is refused here.
            if ((i & 1) && word >= codeSize)
               problem = "line table index";
         }
      }
   }
   if (!problem && !verifyCode(identSlots))
      problem = "code operands";
   if (!problem)
   {
      // Identifier operands are stored as 0 and filled in from the records.
      for (U32 i = 0; i < codeSize; i++)
         if (identSlots[i] && code[i] != 0)
            problem = "identifier operand";
   }
   if (!problem && (!reader.readU32(identCount) || U64(identCount) * 8 > reader.remaining()))
      problem = "identifier table";
   for (U32 i = 0; i < identCount && !problem; i++)
   {
      U32 offset = 0, count = 0;
      if (!reader.readU32(offset) || !reader.readU32(count) || U64(count) * 4 > reader.remaining())
      {
         problem = "identifier table";
         break;
      }
      // An offset outside the global strings gives the empty identifier. This also covers an empty
      // table, whose pointer is null.
      StringTableEntry ident = offset < globalStringsSize ? StringTable_insert(globalStrings + offset, false)
                                                          : StringTable_insert("", false);
      for (U32 j = 0; j < count; j++)
      {
         U32 index = 0;
         reader.readU32(index);
         // Only a word that verifyCode marked as an identifier may take a pointer; otherwise a
         // record could overwrite an instruction or a jump target.
         if (index >= codeSize || !identSlots[index])
         {
            problem = "identifier index";
            break;
         }
         code[index] = CodeWord(reinterpret_cast<std::uintptr_t>(ident));
      }
   }

   if (problem)
   {
      Con::printError("CodeBlock::readCompiled - %s: damaged or truncated compiled script (%s).",
                      name ? name : "<input>", problem);
      removeFromCodeList();
      freeContents();
      return false;
   }

   // Has to wait until the code words are final, because it saves the instruction at each line's
   // start.
   if (lineBreakPairCount)
      buildLineList();
   if (consumed)
      *consumed = reader.position();
   return true;
}

bool CodeBlock::readCompiled(StringTableEntry fileName, Stream& stream)
{
   U32 start = stream.getPosition();
   U32 size = stream.getStreamSize();
   std::vector<U8> bytes(size > start ? size - start : 0);
   // A failed read is passed on as an empty buffer, which the other overload refuses with its
   // usual error.
   if (!bytes.empty() && !stream.read(U32(bytes.size()), bytes.data()))
      bytes.resize(0);
   U32 consumed = 0;
   bool ok = readCompiled(fileName, bytes.data(), U32(bytes.size()), &consumed);
   // On failure consumed is still 0, so the stream returns to where it started.
   stream.setPosition(start + consumed);
   return ok;
}

//------------------------------------------------------------------------------
// Compiling.

void CodeBlock::generateCode(bool keepLines)
{
   StmtNode* list = ScriptParser::getStatementList();

   resetTables();
   resetBreakLineCount();
   setBreakCodeBlock(nullptr);

   // The sizing pass comes first because it gives both the code size and the number of breakable
   // lines, which together fix the one allocation. The extra word is for the closing Return.
   codeSize = sizeStatementList(list) + 1;
   lineBreakPairCount = getBreakLineCount();
   code = new CodeWord[size_t(codeSize) + size_t(lineBreakPairCount) * 2];
   lineBreakPairs = code + codeSize;

   setBreakCodeBlock(this);
   U32 lastIp = emitStatementList(list, code);
   setBreakCodeBlock(nullptr);
   // The two passes must agree on the size of each statement. A difference is reported, but
   // generation still finishes.
   if (lastIp != codeSize - 1)
   {
      // keepLines chooses only the wording and severity of this message; the line table is made
      // either way.
      if (keepLines)
         Con::printWarning("precompile size mismatch");
      else
         Con::printError("CodeBlock::compile - precompile size mismatch, a precompile/compile function pair "
                         "is probably mismatched.");
   }
   code[codeSize - 1] = Return;
}

bool CodeBlock::compileToBuffer(StringTableEntry scriptName, const char* text, std::vector<U8>& out)
{
   ScriptParser::clearSyntaxError();
   consoleAllocReset();
   // STEtoCode is a global that decides how identifiers become code words, so each compile path
   // sets its own. A file cannot hold pointers, so here identifiers travel in the identifier table
   // written at the end.
   STEtoCode = compileSTEtoCode;
   ScriptParser::clearStatementList();

   ScriptParserEntry* parser = Con::getScriptParserForFile(scriptName);
   if (!parser)
   {
      AssertFatal(false,
                  formatToScratch("CodeBlock::compile - no parser available for '%s'!", scriptName ? scriptName : ""));
      consoleAllocReset();
      return false;
   }
   parser->setScanBuffer(text, scriptName);
   parser->restart(nullptr);
   parser->parse();
   if (ScriptParser::hasSyntaxError())
   {
      ScriptParser::clearStatementList();
      consoleAllocReset();
      return false;
   }

   // Old contents go only once the parse has succeeded; after a syntax error the block keeps what
   // it had.
   freeContents();
   generateCode(false);

   out.clear();
   writeU32(out, Version);
   getGlobalStringTable().write(out);
   getFunctionStringTable().write(out);
   getGlobalFloatTable().write(out);
   getFunctionFloatTable().write(out);
   writeU32(out, codeSize);
   writeU32(out, lineBreakPairCount);
   for (U32 i = 0; i < codeSize; i++)
   {
      // 254 takes the single byte FE. 255 is the marker itself and needs the long form, FF FF 00
      // 00 00, and 300 becomes FF 2C 01 00 00.
      U32 word = U32(code[i]);
      if (word < 255)
         out.push_back(U8(word));
      else
      {
         out.push_back(255);
         writeU32(out, word);
      }
   }
   for (U32 i = 0; i < lineBreakPairCount * 2; i++)
      writeU32(out, U32(lineBreakPairs[i]));
   getIdentTable().write(out);

   ScriptParser::clearStatementList();
   consoleAllocReset();
   // The block keeps no code: callers load the file with readCompiled.
   freeContents();
   return true;
}

bool CodeBlock::compile(const char* compiledFileName, StringTableEntry scriptName, const char* text, bool recordHash)
{
   std::vector<U8> bytes;
   if (!compileToBuffer(scriptName, text, bytes))
      return false;
   if (!Con::writeCompiledScriptFile(compiledFileName, bytes.data(), U32(bytes.size())))
      return false;
   // The digest covers the same bytes that were written, version word included, and is made only
   // after the write succeeded.
   if (recordHash)
   {
      char digest[ScriptHash::DigestSize];
      ScriptHash::computeKeyedDigest(reinterpret_cast<const char*>(bytes.data()), digest, S32(bytes.size()));
      ScriptHash::checkScriptFileHash(compiledFileName, digest, 1);
   }
   return true;
}

// The block must come from new, and the caller must not use it afterwards. It deletes itself when
// there is nothing to run; otherwise execute takes and drops a reference, which destroys it unless
// something in the run, such as a declared function, still holds one.
const char* CodeBlock::compileAndRun(StringTableEntry fileName, const char* text, bool noCalls, S32 setFrame)
{
   STEtoCode = evalSTEtoCode;
   consoleAllocReset();

   if (fileName)
   {
      setNames(fileName);
      if (name)
         addToCodeList();
   }

   ScriptParserEntry* parser = Con::getScriptParserForFile(fileName);
   if (!parser)
   {
      AssertFatal(false,
                  formatToScratch("CodeBlock::compile - no parser available for '%s'!", fileName ? fileName : ""));
      delete this;
      return "";
   }
   ScriptParser::clearSyntaxError();
   ScriptParser::clearStatementList();
   parser->setScanBuffer(text, fileName);
   parser->restart(nullptr);
   parser->parse();

   // Statements completed before a syntax error still run.
   if (!ScriptParser::getStatementList())
   {
      delete this;
      return "";
   }

   freeContents();
   generateCode(true);

   // The constants are taken out of the shared compiler tables before the run, since running
   // script may compile other text and reset those tables.
   globalStrings = getGlobalStringTable().build();
   globalStringsSize = getGlobalStringTable().totalLength();
   functionStrings = getFunctionStringTable().build();
   functionStringsSize = getFunctionStringTable().totalLength();
   globalFloats = getGlobalFloatTable().build();
   globalFloatCount = getGlobalFloatTable().count();
   functionFloats = getFunctionFloatTable().build();
   functionFloatCount = getFunctionFloatTable().count();

   ScriptParser::clearStatementList();
   consoleAllocReset();

   // Text without a file name drops its line table, so messages about it read "<input> (0)".
   if (lineBreakPairCount && name)
      buildLineList();
   else
      lineBreakPairCount = 0;

   // The null argv marks this as top-level code starting at word 0, so the run uses the global
   // tables and frees them at its end.
   return execute(0, name, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

//------------------------------------------------------------------------------
// Lines and breakpoints.

const char* CodeBlock::describePosition(U32 ip)
{
   static char buffer[256];
   U32 line, instruction;
   lineAtIndex(ip, line, instruction);
   platformSprintf(buffer, sizeof(buffer), "%s (%d)", name ? name : "<input>", S32(line));
   return buffer;
}

// Finds the last pair whose code index is not above ip, so pairs must be in rising order of index.
// With indexes 0, 5 and 12, ip 7 first tries 5, then 12, and ends with hi on the pair of 5. Needs
// the packed form, since the line is read from the upper bits.
void CodeBlock::lineAtIndex(U32 ip, U32& line, U32& instruction) const
{
   line = 0;
   instruction = Invalid;
   if (!lineBreakPairCount)
      return;
   S32 lo = 0;
   S32 hi = S32(lineBreakPairCount) - 1;
   if (ip < lineBreakPairs[1] || ip > lineBreakPairs[hi * 2 + 1])
      return;
   while (lo <= hi)
   {
      S32 mid = (lo + hi) / 2;
      CodeWord index = lineBreakPairs[mid * 2 + 1];
      if (index == ip)
      {
         hi = mid;
         break;
      }
      if (index < ip)
         lo = mid + 1;
      else
         hi = mid - 1;
   }
   if (hi < 0)
      return;
   CodeWord packed = lineBreakPairs[hi * 2];
   line = U32(packed >> 8);
   instruction = U32(packed & 0xFF);
}

void CodeBlock::buildLineList()
{
   // Line numbers come from the file as 32-bit words; the arithmetic is done
   // wide and each entry kept as its 32-bit value.
   std::vector<S32> list;
   // Starting at -1 lets a first line of 0 count as the start of a run, with no gap entry before
   // it.
   S64 last = -1;
   S64 run = 0;
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      S64 line = S32(U32(lineBreakPairs[i * 2]));
      if (line == last + 1)
         run++;
      else
      {
         if (run)
            list.push_back(S32(U32(run)));
         list.push_back(S32(U32(line - getMax<S64>(last, 0) - 1)));
         run = 1;
      }
      last = line;
   }
   if (run)
      list.push_back(S32(U32(run)));

   delete[] breakList;
   breakListSize = U32(list.size());
   breakList = new S32[list.empty() ? 1 : list.size()];
   for (size_t i = 0; i < list.size(); i++)
      breakList[i] = list[i];

   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      CodeWord index = lineBreakPairs[i * 2 + 1];
      lineBreakPairs[i * 2] = (lineBreakPairs[i * 2] << 8) | (code[index] & 0xFF);
   }
   // Comes after packing: breakpoints armed earlier would have been saved as the original
   // instruction.
   if (TelDebugger)
      TelDebugger->addAllBreakpoints(this);
}

// Changes the code words and, if the block has already run, the internal form too. Before the
// first run there is no internal form, and the code words alone carry the breakpoint.
void CodeBlock::armPair(U32 pair)
{
   CodeWord index = lineBreakPairs[pair * 2 + 1];
   code[index] = Breakpoint;
   if (mInternal)
      mInternal->arm(U32(index));
}

// Takes the instruction back from the pair's low byte, so it gives the right one only after
// buildLineList.
void CodeBlock::disarmPair(U32 pair)
{
   CodeWord index = lineBreakPairs[pair * 2 + 1];
   code[index] = lineBreakPairs[pair * 2] & 0xFF;
   if (mInternal)
      mInternal->disarm(U32(index));
}

// Arms the first pair of the line and no later one; disarmLine picks the same pair. False means
// the line has no code to stop at.
bool CodeBlock::armLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if ((lineBreakPairs[i * 2] >> 8) == line)
      {
         armPair(i);
         return true;
      }
   return false;
}

void CodeBlock::disarmLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if ((lineBreakPairs[i * 2] >> 8) == line)
      {
         disarmPair(i);
         return;
      }
}

void CodeBlock::armAllLines()
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      armPair(i);
}

void CodeBlock::disarmAllLines()
{
   // Only the packed form records the saved instruction.
   if (!breakList)
      return;
   for (U32 i = 0; i < lineBreakPairCount; i++)
      disarmPair(i);
}

U32 CodeBlock::nextBreakableLine(U32 line) const
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32 pairLine = U32(lineBreakPairs[i * 2] >> 8);
      if (pairLine >= line)
         return pairLine;
   }
   return 0;
}
