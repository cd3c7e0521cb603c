#pragma once
// The console interface that every subsystem calls: output at three levels,
// global variables, evaluation of script text and calls into script by name.
#include <cstdarg>

#include "platform/types.h"

class Point2F;

class SimObject;
class Namespace;
struct EnumTable;

/// Native callbacks receive the current object (null for global functions),
/// the argument count and the argument texts (argv[0] is the function name; for
/// methods argv[1] is the object's id). The texts are only valid until the
/// callback runs script: copy them first (ConsoleArgs) when it does.
typedef const char* (*StringCallback)(SimObject* object, S32 argc, const char** argv);
typedef S32 (*IntCallback)(SimObject* object, S32 argc, const char** argv);
typedef F32 (*FloatCallback)(SimObject* object, S32 argc, const char** argv);
typedef void (*VoidCallback)(SimObject* object, S32 argc, const char** argv);
typedef bool (*BoolCallback)(SimObject* object, S32 argc, const char** argv);

namespace Con
{
enum ConsoleLogLevel
{
   Normal = 0,
   Warning = 1,
   Error = 2
};

enum ConsoleMessageType
{
   General = 0,
   Assert = 1,
   Script = 2
};

/// Hard limit of the variadic call forms.
enum
{
   MaxVariadicArgs = 128,
   MaxPackages = 512
};

struct ConsoleLogEntry
{
   ConsoleLogLevel mLevel;
   ConsoleMessageType mType;
   const char* mString;
};

typedef void (*ConsumerCallback)(ConsoleLogLevel level, const char* text);

//------------------------------------------------------------------------------
// Start-up and state

void init();
void shutdown();
bool isActive();
bool isMainThread();

//------------------------------------------------------------------------------
// Output

void printMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printTypedWarning(ConsoleMessageType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void printTypedError(ConsoleMessageType type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void emitFormatted(const char* format, ConsoleLogLevel level, ConsoleMessageType type, va_list args);

void addOutputListener(ConsumerCallback callback);
void removeOutputListener(ConsumerCallback callback);
/// Every line goes to standard output unless a listener that shows the lines
/// on that same terminal (the text console) switches it off.
void setStandardOutput(bool enabled);

void lockLogBuffer(ConsoleLogEntry*& entries, U32& count);
void unlockLogBuffer();
/// Empties the in-memory log buffer unless it is locked (the `cls` function).
void clearLogBuffer();

void setLogMode(S32 mode);
S32 getLogMode();
void writeLogLine(const char* text);

//------------------------------------------------------------------------------
// Evaluation and calls. Results are owned by the console and valid until the
// next console call.

const char* evaluate(const char* text, bool echo = false, const char* fileName = nullptr);
const char* evaluateFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* executeFunction(S32 argc, const char** argv);
const char* execute(SimObject* object, S32 argc, const char** argv, bool thisOnly = false);
/// argc counts the function name and its arguments (at most 128).
const char* executeFunctionArgs(S32 argc, const char* name, ...);
/// argc counts the method name and its arguments (at most 127).
const char* executeMethodArgs(SimObject* object, S32 argc, const char* method, ...);
bool isFunction(const char* name);

//------------------------------------------------------------------------------
// Native frames. A native function or method that script calls, and each
// pass of the engine's loop, may call script and go on using objects after
// that script returns. While more than one such frame runs, a deleted object
// leaves the object manager at once and its memory is freed only when the
// count falls back to zero (the object manager keeps that list).

extern U32 gNativeFrames;
/// Set while freed-later objects wait; the object manager keeps it.
extern bool gFreesWaiting;
/// Frees the waiting objects (the object manager's, set at its start-up).
extern void (*gReleaseWaitingFrees)();

inline void enterNativeFrame() { gNativeFrames++; }
inline void leaveNativeFrame()
{
   if (--gNativeFrames == 0 && gFreesWaiting && gReleaseWaitingFrees)
      gReleaseWaitingFrees();
}

/// Opened by a native function whose only work is to run script and give
/// back its result (eval, exec, call): it is no frame of its own, so the
/// script it runs is as deep as the script that called it.
class ScriptRunScope
{
   bool mTook;

 public:
   ScriptRunScope() : mTook(gNativeFrames > 0)
   {
      if (mTook)
         gNativeFrames--;
   }
   ~ScriptRunScope()
   {
      if (mTook)
         gNativeFrames++;
   }
   ScriptRunScope(const ScriptRunScope&) = delete;
   ScriptRunScope& operator=(const ScriptRunScope&) = delete;
};

class NativeFrameScope
{
 public:
   NativeFrameScope() { enterNativeFrame(); }
   ~NativeFrameScope() { leaveNativeFrame(); }
   NativeFrameScope(const NativeFrameScope&) = delete;
   NativeFrameScope& operator=(const NativeFrameScope&) = delete;
};

//------------------------------------------------------------------------------
// Return and argument buffers of native callbacks (the interpreter's string
// stack once it runs; a console-owned buffer before that).

char* allocReturnBuffer(U32 size);
char* copyToReturnBuffer(const char* text);
/// Formats into a return buffer of exactly the size the text needs.
char* formatToReturnBuffer(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* allocArgBuffer(U32 size);
const char* formatFloatArg(F32 value);
const char* formatIntArg(S32 value);
/// "%g %g" of the point, in a 65-byte argument buffer.
const char* formatVector2Arg(const Point2F& value);

//------------------------------------------------------------------------------
// Global variables

void setVariable(const char* name, const char* value);
void setBoolVariable(const char* name, bool value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
const char* getVariable(const char* name);
bool getBoolVariable(const char* name, bool defaultValue = false);
S32 getIntVariable(const char* name, S32 defaultValue = 0);
F32 getFloatVariable(const char* name, F32 defaultValue = 0.0f);
/// Binds native storage of a console type to a global variable.
bool addVariable(const char* name, S32 typeId, void* storage);
/// Removes a global variable (bound or not); false when it did not exist.
bool removeVariable(const char* name);
void setLocalVariable(const char* name, const char* value);

void setTypedData(S32 typeId, void* storage, U32 index, S32 argc, const char** argv,
                  const EnumTable* enumTable = nullptr, U32 flags = 0);
const char* getTypedData(S32 typeId, void* storage, U32 index, const EnumTable* enumTable = nullptr, U32 flags = 0);

//------------------------------------------------------------------------------
// Namespaces

Namespace* lookupNamespace(const char* name);
bool linkNamespacesByName(const char* parent, const char* child);
bool unlinkNamespacesByName(const char* parent, const char* child);
bool linkNamespaceToParent(Namespace* parent, Namespace* child);

//------------------------------------------------------------------------------
// Native commands added at run time

void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                bool toolsOnly = false);
void markCommandGroup(const char* nsName, const char* group, const char* usage = nullptr);
void addOverload(const char* nsName, const char* name, const char* usage);

/// Tools-only entries are refused: no script of this program is a tools script.
bool isCurrentScriptToolScript();

/// Completes the word before the cursor; returns the new cursor position.
U32 tabCompleteInput(char* inputText, U32 cursorPos, U32 maxResultLength, bool forward);

/// Expands a script-relative file name into buffer; false when the name is illegal.
bool expandFilename(char* buffer, U32 size, const char* name);
} // namespace Con

/// A private copy of a callback's arguments, for callbacks that run script
/// (which reuses the storage the original pointers point into).
class ConsoleArgs
{
 public:
   ConsoleArgs(S32 argc, const char** argv);
   ~ConsoleArgs();
   ConsoleArgs(const ConsoleArgs&) = delete;
   ConsoleArgs& operator=(const ConsoleArgs&) = delete;

   S32 count() const { return mArgc; }
   const char* operator[](S32 index) const { return index < mArgc ? mArgv[index] : ""; }
   const char** argv() { return mArgv; }

 private:
   S32 mArgc;
   const char** mArgv;
   char* mText;
};
