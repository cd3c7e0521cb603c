// The console core: output and its listeners, the log buffer and log file,
// evaluation entry points, global-variable helpers and tab completion.
#include "console/console.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/blockAllocator.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "math/mPoint.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platform/platformInput.h"
#include "platform/platformThread.h"

// Interpreter state shared by the calls below: global variables, the stack of script frames, the
// trace switch and the object whose method is running.
EvalState gEvalState;

namespace
{
enum
{
   OutputBufferSize = 4096,
   ScratchSize = 4096,
   TabBufferSize = 4096,
   LogPoolBlockSize = 16376
};

/// Console state shared by every entry point (main thread only).
struct ConsoleState
{
   bool active = false;
   U32 mainThread = 0;
   // The low two bits choose how the file is handled: 1 opens and closes it around each line, 2
   // keeps it open. Bit 4 asks for the buffered lines to be copied in once, after the next header.
   // 0 writes no file.
   S32 logMode = 0;
   // Set while a header line is still owed to the log file; writeLogLine clears it once written.
   bool newLogFile = false;
   FileStream logFile;
   std::vector<Con::ConsoleLogEntry> logBuffer;
   // Holds the texts that logBuffer entries point to, so the two are emptied together.
   BlockAllocator* logPool = nullptr;
   // While set, the buffer neither grows nor empties, which keeps the pointer given out by
   // lockLogBuffer valid.
   bool logBufferLocked = false;
   bool writingLogLine = false;
   std::vector<Con::ConsumerCallback> listeners;

   // The input line as the last completion left it. Finding the same text again is how a repeated
   // Tab is told from a new word.
   char tabBuffer[TabBufferSize] = {0};
   U32 completionBaseStart = 0;
   U32 completionBaseLen = 0;
   // An id rather than a pointer, as the object may be deleted between two key presses; 0 means
   // the word isn't an object's member.
   U32 tabObjectId = 0;

   // Shared by prependDollar and prependPercent, so a result lasts only until the next call of
   // either.
   char scratch[ScratchSize] = {0};
   std::vector<char> returnBuffer;
   std::vector<char> argBuffer;
   U32 argBufferUsed = 0;
};

ConsoleState& state()
{
   // Built on first use, so static constructors that print or set variables before main find it
   // ready.
   static ConsoleState s;
   return s;
}

BlockAllocator& logPool()
{
   ConsoleState& s = state();
   if (!s.logPool)
      s.logPool = new BlockAllocator(LogPoolBlockSize);
   return *s.logPool;
}

bool gLogBufferEnabled = true;
bool gStandardOutput = true;
S32 gPrintLevel = 10;
StringTableEntry gCurrentFile = "";
StringTableEntry gCurrentRoot = "";

//------------------------------------------------------------------------------
// Defaults used until the interpreter and the object manager fill their tables.

char* fallbackReturnBuffer(U32 size)
{
   std::vector<char>& buffer = state().returnBuffer;
   // One buffer serves every caller and may move when it grows, so a result holds only until the
   // next request.
   if (buffer.size() < size)
      buffer.resize(size);
   return buffer.data();
}

char* fallbackArgBuffer(U32 size)
{
   // Argument buffers of one call stay valid together: hand out slices of a
   // fixed ring and start over when it is full.
   ConsoleState& s = state();
   if (s.argBuffer.empty())
      s.argBuffer.resize(16384);
   // Requests larger than the whole ring borrow the return buffer.
   if (size > s.argBuffer.size())
      return fallbackReturnBuffer(size);
   // A slice is never split over the end: with 16380 of 16384 bytes used, a request for 32 starts
   // again at 0, over the oldest slices.
   if (s.argBufferUsed + size > s.argBuffer.size())
      s.argBufferUsed = 0;
   char* result = s.argBuffer.data() + s.argBufferUsed;
   s.argBufferUsed += size;
   return result;
}

void fallbackExpandEscape(char* out, const char* text)
{
   // The escape rules of string literals, so an exported text reads back as it was.
   static const char* const colorCodes = "\x01\x02\x03\x04\x05\x06\x07\x0b\x0c\x0e";
   // The caller provides the room. The longest form, \xHH, turns one byte into four, so 4 * length
   // + 1 bytes are enough for any text.
   for (; *text; text++)
   {
      // Unsigned, so bytes from 128 up aren't taken for control characters below and pass through
      // unchanged.
      U8 c = U8(*text);
      switch (c)
      {
      case '"':
      case '\\':
      case '\'':
         *out++ = '\\';
         *out++ = char(c);
         // Inside the switch this continues the for loop, skipping the plain copy at its end.
         continue;
      case '\r':
         *out++ = '\\';
         *out++ = 'r';
         continue;
      case '\n':
         *out++ = '\\';
         *out++ = 'n';
         continue;
      case '\t':
         *out++ = '\\';
         *out++ = 't';
         continue;
      default:
         break;
      }
      if (c != 0 && c < 32)
      {
         // The position in the list is the digit: byte 0x0b stands at index 7 and becomes \c7.
         const char* code = platformStrchr(colorCodes, c);
         *out++ = '\\';
         if (code)
         {
            *out++ = 'c';
            *out++ = char('0' + (code - colorCodes));
         }
         else if (c == 15 || c == 16 || c == 17)
         {
            *out++ = 'c';
            *out++ = c == 15 ? 'r' : (c == 16 ? 'p' : 'o');
         }
         else
         {
            // Other control bytes become two hex digits, high half first: 27 is written as \x1B.
            static const char hex[] = "0123456789ABCDEF";
            *out++ = 'x';
            *out++ = hex[c >> 4];
            *out++ = hex[c & 15];
         }
         continue;
      }
      *out++ = char(c);
   }
   *out = 0;
}

bool fallbackExpandFilename(char* buffer, U32 size, const char* name)
{
   // Without a platform hook the name is taken as it stands and reported as expanded.
   platformSprintf(buffer, size, "%s", name);
   return true;
}

ConsoleInterpreterHooks& interpreterTable()
{
   // Buffers and escaping work from the start; the null slots mean no interpreter is attached, so
   // callers test them before use.
   static ConsoleInterpreterHooks hooks = {
       nullptr, nullptr, nullptr, nullptr, fallbackReturnBuffer, fallbackArgBuffer, fallbackExpandEscape, nullptr};
   return hooks;
}

ConsoleSimHooks& simTable()
{
   // Starts with every hook null, so code here must check an entry before calling it.
   static ConsoleSimHooks hooks = {};
   return hooks;
}

ConsolePlatformHooks& platformTable()
{
   static ConsolePlatformHooks hooks = {fallbackExpandFilename};
   return hooks;
}

//------------------------------------------------------------------------------

const char* logFilePath()
{
   // The log is not written through a link that leads out of the folder.
   const char* path = getPrefsPath("console.log");
   // Null means there is no usable path, and callers then leave the file alone.
   return path && !Platform::pathHasLinkBelow(getPrefsPath(), path) ? path : nullptr;
}

void closeLogFile() { state().logFile.close(); }

// Variables are names in the string table. Code that starts before it (the
// assert object reads its setting) or runs without the engine brings it up;
// the start-up's own creation then finds it there.
void ensureStringTable()
{
   if (!_StringTable)
      StringTable::create();
}

void makeFolders(const char* path) { Platform::createPathDirectories(path); }

void writeText(Stream& stream, const char* text) { stream.write(platformStrlen(text), text); }

void appendLogEntry(Con::ConsoleLogLevel level, Con::ConsoleMessageType type, const char* text, U32 length)
{
   // The text arrives in a buffer on the caller's stack, so the entry needs its own copy; the pool
   // frees such copies together.
   char* copy = static_cast<char*>(logPool().alloc(length + 1));
   platformMemcpy(copy, text, length);
   copy[length] = 0;
   Con::ConsoleLogEntry entry = {level, type, copy};
   state().logBuffer.push_back(entry);
}
} // namespace

//------------------------------------------------------------------------------

namespace Con
{
ConsoleInterpreterHooks& interpreterHooks() { return interpreterTable(); }
ConsoleSimHooks& simHooks() { return simTable(); }
ConsolePlatformHooks& platformHooks() { return platformTable(); }

const char* prependDollar(const char* name)
{
   // A name that already has its prefix is returned itself; otherwise the result is the shared
   // scratch text, to be interned or used at once. "foo" gives "$foo".
   if (name[0] == '$')
      return name;
   platformSprintf(state().scratch, ScratchSize, "$%s", name);
   return state().scratch;
}

const char* prependPercent(const char* name)
{
   if (name[0] == '%')
      return name;
   // %% prints the literal percent sign, so "x" gives "%x".
   platformSprintf(state().scratch, ScratchSize, "%%%s", name);
   return state().scratch;
}

//------------------------------------------------------------------------------
// Start-up and state

void init()
{
   ConsoleState& s = state();
   s.active = true;
   s.newLogFile = true;
   gWarnUndefinedScriptVariables = false;
   // The calling thread becomes the main thread: executeFunction runs commands directly only
   // there.
   s.mainThread = ThreadManager::getCurrentThreadId();

   Namespace::init();
   bindRegistrations();

   const ScriptParserEntry* parser = interpreterTable().scriptParser;
   // A parser already registered for the extension is kept; the interpreter's own is added only
   // when none answers for it.
   if (parser && !getScriptParserForFile("x.cs"))
      addScriptParser("cs", parser->getCurrentFile, parser->getCurrentLine, parser->parse, parser->restart,
                      parser->setScanBuffer, true);

   setVariable("Con::prompt", "% ");
   // These script variables are tied to the globals at the top, which are static and so outlive
   // the console.
   addVariable("Con::logBufferEnabled", TypeBool, &gLogBufferEnabled);
   addVariable("Con::printLevel", TypeS32, &gPrintLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedScriptVariables);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);

   ConsoleBaseType::buildTypeTable();
   AbstractClassRep::initialize();
}

void shutdown()
{
   state().active = false;
   closeLogFile();
   Namespace::shutdown();
}

bool isActive() { return state().active; }

bool isMainThread() { return threadIdsEqual(ThreadManager::getCurrentThreadId(), state().mainThread); }

//------------------------------------------------------------------------------
// Output

void emitFormatted(const char* format, ConsoleLogLevel level, ConsoleMessageType type, va_list args)
{
   // All print functions end here. The line is formatted once, then goes to standard output, the
   // listeners, and last the log, which alone may alter the buffer.
   ConsoleState& s = state();
   // Inactive while the line goes out, so an assert raised by a listener does
   // not route back here; afterwards as it was (a shut-down console stays so).
   const bool wasActive = s.active;
   s.active = false;

   char buffer[OutputBufferSize];
   U32 offset = 0;
   if (gEvalState.traceOn && !gEvalState.stack.empty())
   {
      // Three spaces per script frame, so four frames indent by 12. The cap keeps at least half
      // the buffer for the message: 700 frames would need 2100 spaces and get 2048.
      U32 indent = U32(gEvalState.stack.size()) * 3;
      if (indent > OutputBufferSize / 2)
         indent = OutputBufferSize / 2;
      platformMemset(buffer, ' ', indent);
      offset = indent;
   }
   platformVsprintf(buffer + offset, OutputBufferSize - offset, format, args);

   // Standard output is the one place the console prints to, so a user running
   // the program sees every message.
   if (gStandardOutput)
   {
      platformPrintf("%s\n", buffer);
      std::fflush(stdout);
   }

   // The size is read anew each turn and elements are reached by index, so a listener may register
   // another one although that can move the vector's storage.
   for (U32 i = 0; i < s.listeners.size(); i++)
      s.listeners[i](level, buffer);

   if (gLogBufferEnabled || s.logMode != 0)
   {
      // Done after printing and the listeners, so those still see real tabs.
      for (char* walk = buffer; *walk; walk++)
         if (*walk == '\t')
            *walk = '^';
      // Cuts the message in place into one log entry per line: "a\nb" gives "a" and "b". A message
      // ending in a newline adds an empty last entry, and an empty message still makes one.
      char* piece = buffer;
      for (;;)
      {
         char* newline = platformStrchr(piece, '\n');
         if (newline)
            *newline = 0;
         // The file comes before the buffer. When this call first copies the buffered lines to the
         // file, the current line isn't among them yet and so is written once.
         writeLogLine(piece);
         if (gLogBufferEnabled && !s.logBufferLocked)
            appendLogEntry(level, type, piece, platformStrlen(piece));
         if (!newline)
            break;
         piece = newline + 1;
      }
   }

   s.active = wasActive;
}

// va_start must run in the variadic function itself, hence a macro rather than a helper; it relies
// on the parameter being called format.
#define PLX_EMIT(level, type)                                                                                          \
   va_list args;                                                                                                       \
   va_start(args, format);                                                                                             \
   emitFormatted(format, level, type, args);                                                                           \
   va_end(args)

void setStandardOutput(bool enabled) { gStandardOutput = enabled; }

void printMessage(const char* format, ...) { PLX_EMIT(Normal, General); }
void printWarning(const char* format, ...) { PLX_EMIT(Warning, General); }
void printError(const char* format, ...) { PLX_EMIT(Error, General); }
void printTypedWarning(ConsoleMessageType type, const char* format, ...) { PLX_EMIT(Warning, type); }
void printTypedError(ConsoleMessageType type, const char* format, ...) { PLX_EMIT(Error, type); }
#undef PLX_EMIT

void addOutputListener(ConsumerCallback callback) { state().listeners.push_back(callback); }

void removeOutputListener(ConsumerCallback callback)
{
   std::vector<ConsumerCallback>& listeners = state().listeners;
   for (auto it = listeners.begin(); it != listeners.end(); ++it)
   {
      // Removes one registration only, so a callback added twice needs two calls.
      if (*it == callback)
      {
         listeners.erase(it);
         return;
      }
   }
}

void lockLogBuffer(ConsoleLogEntry*& entries, U32& count)
{
   ConsoleState& s = state();
   // Until unlockLogBuffer, the returned array stays put. Messages printed in the meantime still
   // reach the output and the log file but aren't added to the buffer.
   s.logBufferLocked = true;
   entries = s.logBuffer.data();
   count = U32(s.logBuffer.size());
}

void unlockLogBuffer() { state().logBufferLocked = false; }

void clearLogBuffer()
{
   ConsoleState& s = state();
   // A reader holds pointers into the entries while the buffer is locked, so the request is
   // dropped, not postponed.
   if (s.logBufferLocked)
      return;
   s.logBuffer.clear();
   // The entries point into the pool, so its blocks may go only along with the list.
   logPool().freeBlocks();
}

S32 getLogMode() { return state().logMode; }

void setLogMode(S32 newMode)
{
   ConsoleState& s = state();
   // Working out the path can print, and the flag stops that message from entering writeLogLine
   // while the mode is changing.
   s.writingLogLine = true;
   const char* path = logFilePath();
   if (path)
      makeFolders(path);
   s.writingLogLine = false;
   if ((newMode & 3) == (s.logMode & 3))
      return;
   // Logging that starts from off owes the file a fresh header.
   if (newMode && !s.logMode)
      s.newLogFile = true;
   // Leaving mode 2 closes the stream it kept open, while entering it opens one. Mode 1 needs
   // neither, as writeLogLine opens the file itself.
   if ((s.logMode & 3) == 2)
      closeLogFile();
   else if ((newMode & 3) == 2 && path)
      s.logFile.open(path, FileStream::Write);
   s.logMode = newMode;
}

void writeLogLine(const char* text)
{
   ConsoleState& s = state();
   // Building the path may itself print (an undefined-variable warning): such
   // a nested line is not written to the file, rather than recursing forever.
   if (!s.logMode || s.writingLogLine)
      return;
   s.writingLogLine = true;
   const char* path = logFilePath();
   if (path)
      makeFolders(path);
   s.writingLogLine = false;
   if (!path)
      return;

   FileStream& file = s.logFile;
   // Mode 1 opens the file here and closes it at the end of this call; mode 2 relies on the stream
   // opened by setLogMode.
   if ((s.logMode & 3) == 1)
      file.open(path, FileStream::ReadWrite);
   // A stream standing at its end is still usable, so that status counts as success.
   if (file.getStatus() == Stream::StreamOk || file.getStatus() == Stream::StreamEOS)
   {
      // Lines are appended: every write starts from the current end of the file.
      file.setPosition(file.getStreamSize());
      if (s.newLogFile)
      {
         CalendarTime now;
         Platform::readLocalTime(now);
         char header[128];
         // Months count from 0 and years from 1900, so month 0 prints as 1 and year 100 as 2000.
         platformSprintf(header, sizeof(header), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                         now.month + 1, now.monthday, now.year + 1900, now.hour, now.minute, now.second);
         writeText(file, header);
         s.newLogFile = false;
         if (s.logMode & 4)
         {
            // Cleared before copying, so the buffered lines go into the file once and not under
            // every later header.
            s.logMode &= ~4;
            ConsoleLogEntry* entries;
            U32 count;
            // The lock may already be held by a caller; restoring its earlier state keeps that
            // caller's entries valid.
            bool wasLocked = s.logBufferLocked;
            lockLogBuffer(entries, count);
            for (U32 i = 0; i < count; i++)
            {
               writeText(file, entries[i].mString);
               writeText(file, "\r\n");
            }
            s.logBufferLocked = wasLocked;
         }
      }
      writeText(file, text);
      writeText(file, "\r\n");
   }
   if ((s.logMode & 3) == 1)
      closeLogFile();
}

bool writeTextFile(const char* path, const char* text, U32 length, bool append)
{
   // Through the resource manager, so that exec, isFile and file objects see
   // the file at once; a console without one writes directly.
   FileStream file;
   const FileStream::AccessMode mode = append ? FileStream::ReadWrite : FileStream::Write;
   // Returns false if the file can't be opened, or if the write at the end fails. The direct route
   // has to create the folders itself first.
   if (ResourceManager)
   {
      if (!ResourceManager->openFileForWrite(file, path, mode))
         return false;
   }
   else
   {
      makeFolders(path);
      if (!file.open(path, mode))
         return false;
   }
   // Opening for append alone doesn't place the stream, so it is moved to the end before writing.
   if (append)
      file.setPosition(file.getStreamSize());
   bool ok = file.write(length, text);
   file.close();
   return ok;
}

//------------------------------------------------------------------------------
// Evaluation and calls

U32 gNativeFrames = 0;
bool gFreesWaiting = false;
void (*gReleaseWaitingFrees)() = nullptr;

const char* evaluate(const char* text, bool echo, const char* fileName)
{
   if (echo)
      printMessage("%s%s", getVariable("$Con::Prompt"), text);
   // A file name is interned so it can be handed on as a table entry; code without one passes
   // null, which also changes the last argument below from -1 to 0.
   StringTableEntry name = fileName ? StringTable_insert(fileName) : nullptr;
   ConsoleInterpreterHooks& hooks = interpreterTable();
   if (!hooks.compileAndRun)
      return "";
   return hooks.compileAndRun(name, text, false, name ? -1 : 0);
}

const char* evaluateFormatted(const char* format, ...)
{
   char buffer[4096];
   va_list args;
   va_start(args, format);
   platformVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return evaluate(buffer, false, nullptr);
}

const char* executeFunction(S32 argc, const char** argv)
{
   if (argc < 1)
      return "";
   // Console state belongs to the main thread, so calls from others go through the simulation's
   // hook. With no hook the command isn't run and the result is empty.
   if (!isMainThread())
   {
      ConsoleSimHooks& sim = simTable();
      if (sim.executeOnMainThread)
         return sim.executeOnMainThread(argc, argv);
      return "";
   }
   ensureStringTable();
   NamespaceEntry* entry = Namespace::global()->lookup(StringTable_insert(argv[0]));
   if (!entry)
   {
      printTypedWarning(Script, "%s: Unknown command.", argv[0]);
      return "";
   }
   return entry->execute(argc, argv, &gEvalState);
}

const char* execute(SimObject* object, S32 argc, const char** argv, bool thisOnly)
{
   // argv[0] is the method, argv[1] a slot for the object's id and the real arguments start at
   // argv[2], so two entries are the minimum.
   if (argc < 2)
      return "";
   ConsoleSimHooks& sim = simTable();
   // Components get the call first, unless thisOnly is set; if their hook returns false, the
   // object's own method doesn't run.
   if (!thisOnly && sim.callOnComponents && !sim.callOnComponents(object, argc, argv))
      return "";

   Namespace* ns = sim.getNamespace ? sim.getNamespace(object) : nullptr;
   U32 id = sim.getId ? sim.getId(object) : 0;
   if (!ns)
   {
      printTypedWarning(Script, "Con::execute - %d has no namespace: %s", S32(id), argv[0]);
      return "";
   }
   // A method the object lacks gives an empty result without a warning, unlike a missing
   // namespace.
   NamespaceEntry* entry = ns->lookup(StringTable_insert(argv[0]));
   if (!entry)
      return "";

   // Sixteen bytes hold the ten digits of the largest 32-bit id and the terminator.
   char idBuffer[16];
   platformSprintf(idBuffer, sizeof(idBuffer), "%u", id);
   // The array belongs to the caller, so the borrowed slot is put back after the call.
   const char* oldArg1 = argv[1];
   argv[1] = idBuffer;
   // Methods can call methods of other objects; saving the old value gives the outer call its own
   // object back.
   SimObject* save = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const char* ret = entry->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = save;
   argv[1] = oldArg1;
   return ret;
}

const char* executeFunctionArgs(S32 argc, const char* name, ...)
{
   const char* argv[MaxVariadicArgs];
   // argc counts the name as well: 3 with "f", "a", "b" fills argv with those three. Larger counts
   // are cut to the array's size.
   if (argc > MaxVariadicArgs)
      argc = MaxVariadicArgs;
   if (argc < 1)
      return "";
   argv[0] = name;
   va_list args;
   va_start(args, name);
   for (S32 i = 1; i < argc; i++)
      argv[i] = va_arg(args, const char*);
   va_end(args);
   return executeFunction(argc, argv);
}

const char* executeMethodArgs(SimObject* object, S32 argc, const char* method, ...)
{
   const char* argv[MaxVariadicArgs];
   // argc counts the method and its arguments but not the object. The id slot takes one more
   // entry, hence the limit one below the array's size.
   if (argc > MaxVariadicArgs - 1)
      argc = MaxVariadicArgs - 1;
   if (argc < 1)
      return "";
   argv[0] = method;
   // Only fills the slot that execute overwrites with the id: argc 2 with "m", "a" becomes {m, m,
   // a} and a count of 3.
   argv[1] = method;
   va_list args;
   va_start(args, method);
   for (S32 i = 1; i < argc; i++)
      argv[i + 1] = va_arg(args, const char*);
   va_end(args);
   return execute(object, argc + 1, argv, false);
}

bool isFunction(const char* name)
{
   // Looks the name up without inserting it: a name that was never interned can't belong to a
   // function, and asking doesn't grow the table.
   StringTableEntry interned = _StringTable ? _StringTable->lookup(name) : nullptr;
   if (!interned)
      return false;
   return Namespace::global()->lookup(interned) != nullptr;
}

//------------------------------------------------------------------------------
// Return and argument buffers

char* allocReturnBuffer(U32 size) { return interpreterTable().allocReturnBuffer(size); }

char* formatToReturnBuffer(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   va_list copy;
   // Measuring uses up an argument list, so it works on a copy and the original is left for the
   // real formatting.
   va_copy(copy, args);
   S32 length = std::vsnprintf(nullptr, 0, format, copy);
   va_end(copy);
   // A formatting error counts as length 0, which still asks for one byte for the terminator.
   // Normally "%d" with 42 measures 2 and asks for 3.
   if (length < 0)
      length = 0;
   char* buffer = allocReturnBuffer(U32(length) + 1);
   platformVsprintf(buffer, U32(length) + 1, format, args);
   va_end(args);
   return buffer;
}

char* copyToReturnBuffer(const char* text)
{
   U32 length = platformStrlen(text);
   char* buffer = allocReturnBuffer(length + 1);
   platformMemcpy(buffer, text, length + 1);
   return buffer;
}

char* allocArgBuffer(U32 size) { return interpreterTable().allocArgBuffer(size); }

const char* formatFloatArg(F32 value)
{
   // Argument buffers, unlike the return buffer, stay valid side by side, so several formatted
   // values can go into one call. This holds for the formatters below as well.
   char* buffer = allocArgBuffer(32);
   platformSprintf(buffer, 32, "%g", double(value));
   return buffer;
}

const char* formatIntArg(S32 value)
{
   char* buffer = allocArgBuffer(32);
   platformSprintf(buffer, 32, "%d", value);
   return buffer;
}

const char* formatVector2Arg(const Point2F& value)
{
   char* buffer = allocArgBuffer(65);
   // Components are separated by one space, such as "1.5 -2".
   platformSprintf(buffer, 65, "%g %g", double(value.x), double(value.y));
   return buffer;
}

//------------------------------------------------------------------------------
// Global variables

void setVariable(const char* name, const char* value)
{
   ensureStringTable();
   // The name is interned straight away, which frees the scratch text prependDollar may have
   // returned.
   gEvalState.globalVars.setVariable(StringTable_insert(prependDollar(name)), value);
}

void setBoolVariable(const char* name, bool value) { setVariable(name, value ? "1" : "0"); }

void setIntVariable(const char* name, S32 value)
{
   char buffer[32];
   platformSprintf(buffer, sizeof(buffer), "%d", value);
   setVariable(name, buffer);
}

void setFloatVariable(const char* name, F32 value)
{
   char buffer[32];
   platformSprintf(buffer, sizeof(buffer), "%g", double(value));
   setVariable(name, buffer);
}

void setLocalVariable(const char* name, const char* value)
{
   ensureStringTable();
   // With no script function running there is no local scope, so the call does nothing; otherwise
   // the innermost frame gets the value.
   if (gEvalState.stack.empty())
      return;
   gEvalState.stack.back()->setVariable(StringTable_insert(prependPercent(name)), value);
}

namespace
{
const char* readObjectPath(const char* path)
{
   ConsoleSimHooks& sim = simTable();
   if (!sim.findObject || !sim.getDataField)
      return "";
   // object.field, and for a longer path the value of each field names the next object.
   std::string rest = path;
   std::string::size_type dot = rest.find('.');
   SimObject* object = sim.findObject(rest.substr(0, dot).c_str());
   const char* value = "";
   // For "a.b.c" the first turn reads field b of object a and finds the object that value names;
   // the second turn reads c there and returns it.
   while (object && dot != std::string::npos)
   {
      rest = rest.substr(dot + 1);
      dot = rest.find('.');
      std::string field = rest.substr(0, dot);
      // A doubled or trailing dot leaves an empty field name, which yields an empty result.
      if (field.empty())
         return "";
      value = sim.getDataField(object, StringTable_insert(field.c_str()), nullptr);
      if (!value)
         return "";
      if (dot == std::string::npos)
         return value;
      object = sim.findObject(value);
   }
   // Reached when an object on the way wasn't found or the path holds no dot; both give an empty
   // text.
   return object ? value : "";
}
} // namespace

const char* getVariable(const char* name)
{
   ensureStringTable();
   // A dot marks an object path only if the name has no $ and isn't a function: "$a.b" is one
   // global variable, "obj.field" reads a field, and "foo" reads $foo.
   if (name[0] == '$' || !platformStrchr(name, '.') || isFunction(name))
      return gEvalState.globalVars.getVariable(StringTable_insert(prependDollar(name)));
   return readObjectPath(name);
}

bool getBoolVariable(const char* name, bool defaultValue)
{
   const char* value = getVariable(name);
   // Only an empty text falls back to the default; "0" is a value and gives false. The int and
   // float versions below follow the same rule.
   return *value ? platformAtob(value) : defaultValue;
}

S32 getIntVariable(const char* name, S32 defaultValue)
{
   const char* value = getVariable(name);
   return *value ? platformAtoi(value) : defaultValue;
}

F32 getFloatVariable(const char* name, F32 defaultValue)
{
   const char* value = getVariable(name);
   return *value ? platformAtof(value) : defaultValue;
}

bool addVariable(const char* name, S32 typeId, void* storage)
{
   ensureStringTable();
   gEvalState.globalVars.addVariable(name, typeId, storage);
   return true;
}

bool removeVariable(const char* name)
{
   ensureStringTable();
   // Looked up rather than inserted, so removing an unknown name leaves no trace in the string
   // table.
   StringTableEntry interned = _StringTable->lookup(prependDollar(name));
   if (!interned)
      return false;
   VariableEntry* entry = gEvalState.globalVars.lookup(interned);
   if (!entry)
      return false;
   gEvalState.globalVars.remove(entry);
   return true;
}

void setTypedData(S32 typeId, void* storage, U32 index, S32 argc, const char** argv, const EnumTable* enumTable,
                  U32 flags)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   if (!type)
      return;
   // storage is the first element of an array: with a type size of 4, index 3 addresses the bytes
   // 12 past it. An unknown type id changes nothing.
   type->setData(static_cast<char*>(storage) + std::size_t(index) * type->getTypeSize(), argc, argv, enumTable, flags);
}

const char* getTypedData(S32 typeId, void* storage, U32 index, const EnumTable* enumTable, U32 flags)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   if (!type)
      return "";
   return type->getData(static_cast<char*>(storage) + std::size_t(index) * type->getTypeSize(), enumTable, flags);
}

//------------------------------------------------------------------------------
// Namespaces and commands

Namespace* lookupNamespace(const char* name)
{
   // A null name stands for the global namespace, which is how plain functions are registered
   // through the same calls as methods.
   if (!name)
      return Namespace::global();
   return Namespace::find(StringTable_insert(name));
}

bool linkNamespacesByName(const char* parent, const char* child)
{
   Namespace* pns = lookupNamespace(parent);
   Namespace* cns = lookupNamespace(child);
   // The link is made from the child's side; false comes back if either namespace is missing or
   // the link is refused.
   return pns && cns ? cns->linkTo(pns) : false;
}

bool unlinkNamespacesByName(const char* parent, const char* child)
{
   Namespace* pns = lookupNamespace(parent);
   Namespace* cns = lookupNamespace(child);
   return pns && cns ? cns->unlinkClass(pns) : false;
}

bool linkNamespaceToParent(Namespace* parent, Namespace* child)
{
   if (!parent || !child)
      return false;
   return child->linkTo(parent);
}

// The callback type alone differs between these overloads, so the compiler picks the right one
// from the function passed in.
#define PLX_ADD_COMMAND(CallbackType)                                                                                  \
   void addCommand(const char* nsName, const char* name, CallbackType cb, const char* usage, S32 minArgs, S32 maxArgs, \
                   bool toolsOnly)                                                                                     \
   {                                                                                                                   \
      lookupNamespace(nsName)->addCommand(StringTable_insert(name), cb, usage, minArgs, maxArgs, toolsOnly);           \
   }
PLX_ADD_COMMAND(StringCallback)
PLX_ADD_COMMAND(IntCallback)
PLX_ADD_COMMAND(FloatCallback)
PLX_ADD_COMMAND(VoidCallback)
PLX_ADD_COMMAND(BoolCallback)
#undef PLX_ADD_COMMAND

void markCommandGroup(const char* nsName, const char* group, const char* usage)
{
   lookupNamespace(nsName)->markGroup(group, usage);
}

void addOverload(const char* nsName, const char* name, const char* usage)
{
   lookupNamespace(nsName)->addOverload(name, usage);
}

bool isCurrentScriptToolScript() { return false; }

bool expandFilename(char* buffer, U32 size, const char* name)
{
   return platformTable().expandFilename(buffer, size, name);
}

//------------------------------------------------------------------------------
// Tab completion

U32 tabCompleteInput(char* inputText, U32 cursorPos, U32 maxResultLength, bool forward)
{
   // Completes the word before the cursor in place and returns the new cursor. Calling again with
   // the text it left behind moves on from the same word.
   ConsoleState& s = state();
   if (!inputText[0])
      return cursorPos;
   // The result must also fit tabBuffer, or the next call couldn't recognise it.
   if (maxResultLength > TabBufferSize)
      maxResultLength = TabBufferSize;
   U32 textLength = platformStrlen(inputText);
   if (cursorPos > textLength)
      cursorPos = textLength;

   ConsoleSimHooks& sim = simTable();
   // Different text means the user typed something, so the word to complete is worked out anew;
   // otherwise the stored start and length still hold, although the line now shows a full match.
   if (platformStrcmp(s.tabBuffer, inputText) != 0)
   {
      platformSprintf(s.tabBuffer, TabBufferSize, "%s", inputText);
      // Walks back to the character after a space, bracket or dot. "echo(fo" with the cursor at 7
      // gives start 5 and length 2.
      U32 p = cursorPos;
      while (p > 0 && inputText[p - 1] != ' ' && inputText[p - 1] != '(' && inputText[p - 1] != '.')
         p--;
      s.completionBaseStart = p;
      s.completionBaseLen = cursorPos - p;
      s.tabObjectId = 0;
      // A word after a dot is completed among the members of the object named before it: in
      // "foo(bar.na" the name found is "bar".
      if (p > 0 && inputText[p - 1] == '.')
      {
         U32 objLast = p - 1;
         if (objLast == 0)
            return cursorPos;
         U32 objStart = objLast;
         while (objStart > 0 && inputText[objStart - 1] != ' ' && inputText[objStart - 1] != '(')
            objStart--;
         // Nothing stands before the dot, so there is no object to ask and the input stays as it
         // is.
         if (objStart == objLast)
            return cursorPos;
         std::string objectName(inputText + objStart, objLast - objStart);
         SimObject* object = sim.findObject ? sim.findObject(objectName.c_str()) : nullptr;
         if (!object)
            return cursorPos;
         s.tabObjectId = sim.getId ? sim.getId(object) : 0;
      }
   }

   // Ends the text at the cursor, so the completers see only the part before it; anything after
   // the cursor is dropped.
   inputText[cursorPos] = 0;
   const char* prevText = inputText + s.completionBaseStart;
   const char* newText = nullptr;
   if (s.tabObjectId)
   {
      // The object is found again by id, so a deleted object completes nothing.
      char idText[16];
      platformSprintf(idText, sizeof(idText), "%u", s.tabObjectId);
      SimObject* object = sim.findObject ? sim.findObject(idText) : nullptr;
      if (object && sim.tabComplete)
         newText = sim.tabComplete(object, prevText, S32(s.completionBaseLen), forward);
   }
   else if (prevText[0] == '$')
      newText = gEvalState.globalVars.tabComplete(prevText, S32(s.completionBaseLen), forward);
   else
      newText = Namespace::global()->tabComplete(prevText, S32(s.completionBaseLen), forward);

   if (newText)
   {
      U32 length = platformStrlen(newText);
      // Shortens a match that wouldn't fit. With start 5, length 10 and a limit of 12, six
      // characters are kept and the terminator takes index 11, the last one allowed.
      if (s.completionBaseStart + length >= maxResultLength)
         length = maxResultLength - s.completionBaseStart - 1;
      // A move rather than a copy, since it also works if the match overlaps the input text.
      platformMemmove(inputText + s.completionBaseStart, newText, length);
      inputText[s.completionBaseStart + length] = 0;
      cursorPos = s.completionBaseStart + length;
   }
   // Stored even without a match, so the next call compares against the line exactly as it was
   // left.
   platformSprintf(s.tabBuffer, TabBufferSize, "%s", inputText);
   return cursorPos;
}
} // namespace Con

//------------------------------------------------------------------------------

ConsoleArgs::ConsoleArgs(S32 argc, const char** argv) : mArgc(argc < 0 ? 0 : argc), mArgv(nullptr), mText(nullptr)
{
   // Copies all arguments into one block, so they outlive the caller's array. "ab" and "c" need 3
   // + 2 = 5 bytes and start at offsets 0 and 3. A negative count is treated as none.
   std::size_t total = 0;
   for (S32 i = 0; i < mArgc; i++)
      total += platformStrlen(argv[i]) + 1;
   mArgv = new const char*[std::size_t(mArgc) + 1];
   mText = new char[total ? total : 1];
   char* walk = mText;
   for (S32 i = 0; i < mArgc; i++)
   {
      U32 length = platformStrlen(argv[i]);
      platformMemcpy(walk, argv[i], length + 1);
      mArgv[i] = walk;
      walk += length + 1;
   }
   // The extra slot ends the list with null, as in the argv of main.
   mArgv[mArgc] = nullptr;
}

ConsoleArgs::~ConsoleArgs()
{
   // The pointers in mArgv all lead into mText, so the two blocks are everything there is to free.
   delete[] mArgv;
   delete[] mText;
}

//------------------------------------------------------------------------------
// Console functions of the core

ConsoleFunction(cls, void, 1, 1, "") { Con::clearLogBuffer(); }

ConsoleFunction(getClipboard, const char*, 1, 1, "") { return Platform::readClipboardText(); }

// The argument counts include the function's own name: 2 and 2 mean exactly one argument, found in
// argv[1].
ConsoleFunction(setClipboard, bool, 2, 2, "") { return Platform::writeClipboardText(argv[1]); }
