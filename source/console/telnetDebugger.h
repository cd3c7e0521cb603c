#pragma once
// The remote script debugger: one TCP client at a time controls script
// execution with a line protocol (breakpoints, stepping, evaluation) and
// receives every console line. The interpreter calls in at breakpoint
// instructions and around script frames; code blocks report loads and unloads.
#include <string>

#include "console/remoteAccess.h"
#include "platform/types.h"

class CodeBlock;

class TelnetDebugger
{
 public:
   enum
   {
      MaxCommandSize = 2048
   };
   enum State
   {
      NotConnected = 0,
      PasswordTry = 1,
      Initialize = 2,
      Connected = 3
   };

   static void create();
   static void destroy();

   /// Polled once per main-loop pass; never waits.
   void process();
   void setDebugParameters(S32 port, const char* password, bool waitForClient);
   bool isConnected() const { return mState == Connected; }
   void disconnect();

   /// The breakpoint instruction ran at this line of the block.
   virtual void executionStopped(CodeBlock* code, U32 lineNumber);
   void pushStackFrame();
   void popStackFrame();
   void addAllBreakpoints(CodeBlock* code);
   void clearCodeBlockPointers(CodeBlock* code);
   void processConsoleLine(const char* text);

   virtual ~TelnetDebugger();

 private:
   struct Breakpoint
   {
      StringTableEntry fileName;
      CodeBlock* code;
      U32 lineNumber;
      S32 passCount;
      S32 curCount;
      std::string testExpression;
      bool clearOnHit;
      Breakpoint* next;
   };

   S32 mAcceptPort = -1;
   S32 mAcceptSocket = -1;
   S32 mDebugSocket = -1;
   // Kept whole: a login must match every character typed.
   std::string mDebuggerPassword;
   S32 mState = NotConnected;
   char mLineBuffer[MaxCommandSize];
   S32 mCurPos = 0;
   bool mWaitForClient = false;
   Breakpoint* mBreakpoints = nullptr;
   bool mProgramPaused = false;
   bool mBreakOnNextStatement = false;
   S32 mStackPopBreakIndex = -1;
   NetworkAddress mPeer{};
   LoginLockout mLockout;

   TelnetDebugger();
   void send(const char* text);
   void sendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
   /// False when the client was lost.
   bool checkDebugRecv();
   void processLineBuffer(const char* line);
   void setBreakOnNextStatement(bool enabled);
   void addBreakpoint(const char* fileName, S32 line, bool clear, S32 passCount, const char* condition);
   void removeBreakpoint(const char* fileName, S32 line);
   void removeAllBreakpoints();
   Breakpoint** findBreakpoint(StringTableEntry fileName, U32 line);
   void breakProcess();
   void sendBreak();
   void evaluateExpression(const char* tag, S32 frame, const char* expression);
   void dumpFileList();
   void dumpBreakableList(const char* fileName);
   void continueExecution();
   void debugStepIn();
   void debugStepOver();
   void debugStepOut();
   /// True when a client has connected and the password was accepted or is awaited.
   bool hasClient() const { return mState != NotConnected; }
};

/// The one instance, between create and destroy.
extern TelnetDebugger* TelDebugger;
