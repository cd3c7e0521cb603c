/*
 * Lets one remote client debug scripts through a line protocol over TCP. process accepts the
 * client and checkDebugRecv cuts its bytes into lines, which processLineBuffer turns into a login
 * check or a command. When the interpreter reports a stop, executionStopped decides whether it
 * counts, and breakProcess then holds the script inside that call, reading commands until one
 * clears mProgramPaused. Stepping rests on two shared values: mBreakOnNextStatement, which arms
 * all lines, and mStackPopBreakIndex, which the frame hooks compare with the stack depth.
 * Breakpoints outlive their code blocks and are bound again when a file loads.
 */
#include "console/telnetDebugger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformNet.h"

TelnetDebugger* TelDebugger = nullptr;

namespace
{
void debuggerConsumer(Con::ConsoleLogLevel, const char* line)
{
   // The constructor runs a script statement after adding the listener, while this pointer is
   // still null; any line printed then is dropped here.
   if (TelDebugger)
      TelDebugger->processConsoleLine(line);
}

/// Elapsed past a time limit in milliseconds; 0 or less means no limit.
bool timedOut(U32 start, S32 limitMs) { return limitMs > 0 && remoteClockMs() - start >= U32(limitMs); }
} // namespace

void TelnetDebugger::create()
{
   if (!TelDebugger)
      TelDebugger = new TelnetDebugger;
}

void TelnetDebugger::destroy()
{
   delete TelDebugger;
   TelDebugger = nullptr;
}

TelnetDebugger::TelnetDebugger()
{
   Con::addOutputListener(debuggerConsumer);
   Con::evaluateFormatted("$dbgVersion = %d;", 2);
}

TelnetDebugger::~TelnetDebugger()
{
   // Removed first, since TelDebugger still points here and printed lines would otherwise keep
   // arriving during the teardown.
   Con::removeOutputListener(debuggerConsumer);
   if (mDebugSocket != -1)
      Net::releaseSocket(mDebugSocket);
   if (mAcceptSocket != -1)
      Net::releaseSocket(mAcceptSocket);
   while (Breakpoint* b = mBreakpoints)
   {
      mBreakpoints = b->next;
      delete b;
   }
}

void TelnetDebugger::send(const char* text)
{
   // Without a client this does nothing, so callers need not check for one.
   if (mDebugSocket != -1)
      Net::sendToStream(mDebugSocket, reinterpret_cast<const U8*>(text), S32(platformStrlen(text)));
}

void TelnetDebugger::sendf(const char* format, ...)
{
   // The 256 spare bytes leave room for the fixed words around an echoed command, which is at most
   // 2047 characters long. vsnprintf never writes past the end.
   char buffer[MaxCommandSize + 256];
   va_list args;
   va_start(args, format);
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   send(buffer);
}

void TelnetDebugger::processConsoleLine(const char* text)
{
   // Output is held back until the password has been accepted. Both later states get it, so a
   // client sees the console before it first resumes the script.
   if (mState != Initialize && mState != Connected)
      return;
   std::string line = "COUT ";
   line += text;
   line += "\r\n";
   send(line.c_str());
}

void TelnetDebugger::setDebugParameters(S32 port, const char* password, bool waitForClient)
{
   if (mAcceptSocket != -1)
      Net::releaseSocket(mAcceptSocket);
   mAcceptPort = port;
   mAcceptSocket = openRemoteListenSocket(port);
   // A null password becomes empty, and processLineBuffer accepts no login against an empty
   // password.
   mDebuggerPassword = password ? password : "";
   mWaitForClient = waitForClient;
   // With no listening socket no client could arrive, and with no time limit the loop below would
   // never end.
   if (!mWaitForClient || mAcceptSocket == -1)
      return;

   // The script waits here for a client to log in and resume it, as long as
   // the time limit allows (none by default).
   const U32 start = remoteClockMs();
   const S32 limit = Con::getIntVariable("$Pref::Debugger::WaitTimeout", 0);
   // Login alone does not end the wait: it leads to Initialize, and CONTINUE or STEPIN then moves
   // on to Connected. A wrong password puts the state back to NotConnected and the wait goes on.
   // process must be called here, as the main loop is not running meanwhile.
   while (mState != Connected && !timedOut(start, limit))
   {
      Platform::sleepMs(10);
      process();
   }
}

void TelnetDebugger::process()
{
   if (mAcceptSocket != -1)
   {
      NetworkAddress address;
      S32 socket = Net::acceptConnection(mAcceptSocket, &address);
      if (socket != -1)
      {
         // One client at a time: a second one, or a peer still locked out, is closed without a
         // reply.
         if (mDebugSocket == -1 && !mLockout.isLockedOut(address))
         {
            const U8* a = address.netNum;
            Con::printMessage("Debugger connection from %i.%i.%i.%i", a[0], a[1], a[2], a[3]);
            mState = PasswordTry;
            mDebugSocket = socket;
            mPeer = address;
            // checkDebugRecv reads until the socket would block, so on a blocking socket it would
            // hang once the data ran out.
            Net::setBlockingMode(mDebugSocket, false);
         }
         else
            Net::releaseSocket(socket);
      }
   }
   if (mDebugSocket != -1)
      checkDebugRecv();
}

void TelnetDebugger::disconnect()
{
   if (mDebugSocket != -1)
      Net::releaseSocket(mDebugSocket);
   mDebugSocket = -1;
   // Drops a half-received line, so that the next client's password is not appended to it.
   mCurPos = 0;
   removeAllBreakpoints();
   mState = NotConnected;
   // Also ends the loop in breakProcess if the script is being held there.
   mProgramPaused = false;
}

// Handles all complete lines already buffered before it reads more, and goes on until the socket
// has nothing left. True means that the client is still there, even if no command came.
bool TelnetDebugger::checkDebugRecv()
{
   for (;;)
   {
      // Drops leftover line ends and zero bytes at the front. For "CONTINUE\r\n" the CR ends the
      // command, and the LF left behind would otherwise count as an empty, invalid one.
      S32 skip = 0;
      while (skip < mCurPos && (mLineBuffer[skip] == 0 || mLineBuffer[skip] == '\r' || mLineBuffer[skip] == '\n'))
         skip++;
      if (skip)
      {
         std::memmove(mLineBuffer, mLineBuffer + skip, size_t(mCurPos - skip));
         mCurPos -= skip;
      }

      bool handled = false;
      for (S32 i = 0; i < mCurPos; i++)
      {
         char& c = mLineBuffer[i];
         // The commands are parsed as C strings, so a zero byte inside a line would cut it short.
         if (c == 0)
            c = '_';
         else if (c == '\r' || c == '\n')
         {
            c = '\n';
            // The line is copied and taken out of the buffer before it runs. An EVAL can hit a
            // breakpoint and enter this method again through breakProcess, which then must find
            // just the unread input.
            std::string line(mLineBuffer, size_t(i + 1));
            std::memmove(mLineBuffer, mLineBuffer + i + 1, size_t(mCurPos - i - 1));
            mCurPos -= i + 1;
            processLineBuffer(line.c_str());
            handled = true;
            break;
         }
      }
      // The command may have closed the connection, for example after a wrong password.
      if (mDebugSocket == -1)
         return false;
      if (handled)
         continue;

      // The buffer is full without a line end, so the line can never be completed and there is no
      // room left to receive into.
      if (mCurPos >= MaxCommandSize)
      {
         disconnect();
         return false;
      }
      S32 received = 0;
      // Appends behind the partial line that is kept from earlier reads.
      Net::Error error = Net::receiveStream(mDebugSocket, reinterpret_cast<U8*>(mLineBuffer + mCurPos),
                                            MaxCommandSize - mCurPos, &received);
      if (error == Net::WouldBlock)
         return true;
      if (error != Net::NoError || received <= 0)
      {
         disconnect();
         return false;
      }
      mCurPos += received;
   }
}

void TelnetDebugger::processLineBuffer(const char* line)
{
   if (mState == PasswordTry)
   {
      // An empty password never lets a client in, and the whole line must match.
      const std::string answer(line, platformStrlen(line) - 1);
      if (!mDebuggerPassword.empty() && answer == mDebuggerPassword)
      {
         send("PASS Connected.\r\n");
         // Initialize means logged in while setDebugParameters still holds the script; without
         // that wait the client counts as running at once.
         mState = mWaitForClient ? Initialize : Connected;
      }
      else
      {
         send("PASS WrongPassword.\r\n");
         // A single wrong answer locks the peer out. The reply above has to go before disconnect,
         // which closes the socket.
         mLockout.lock(mPeer, Con::getIntVariable("$Pref::Debugger::RetryDelay", 5000));
         disconnect();
      }
      return;
   }

   // Each field fits: a line is never longer than the buffer.
   std::vector<char> a(MaxCommandSize + 1), b(MaxCommandSize + 1), c(MaxCommandSize + 1);
   S32 n1 = 0, n2 = 0;
   // Matches a bare command: the word must be followed by the newline and the end of the string,
   // so "STEPINTO" is not taken for STEPIN.
   const auto is = [line](const char* word)
   {
      const U32 length = platformStrlen(word);
      return platformStrncmp(line, word, length) == 0 && line[length] == '\n' && line[length + 1] == 0;
   };

   // The field counts matter for the order of these tests. "BRKCLRALL" also fits the start of
   // "BRKCLR %s %d", with "ALL" as the file, but then the number is missing; the result is 1, not
   // 2, and the line goes on to its own test.
   if (std::sscanf(line, "CEVAL %[^\n]", a.data()) == 1)
   {
      ConsoleLineEvent event;
      const U32 length = platformStrlen(a.data());
      platformStrcpy(event.data, a.data());
      event.size = U16(4 + length + 1);
      if (Game)
         Game->postEvent(event);
   }
   else if (std::sscanf(line, "BRKVARSET %s %d %[^\n]", a.data(), &n1, b.data()) == 3)
      send("addVariableBreakpoint\r\n");
   else if (std::sscanf(line, "BRKVARCLR %s", a.data()) == 1)
      send("removeVariableBreakpoint\r\n");
   else if (std::sscanf(line, "BRKSET %s %d %s %d %[^\n]", a.data(), &n1, b.data(), &n2, c.data()) == 5)
      addBreakpoint(a.data(), n1, platformAtob(b.data()), n2, c.data());
   else if (std::sscanf(line, "BRKCLR %s %d", a.data(), &n1) == 2)
      removeBreakpoint(a.data(), n1);
   else if (is("BRKCLRALL"))
      removeAllBreakpoints();
   else if (is("BRKNEXT"))
   {
      // Ignored while paused, where the step commands serve the same purpose.
      if (mState == Connected && !mProgramPaused)
         setBreakOnNextStatement(true);
   }
   else if (is("CONTINUE"))
      continueExecution();
   else if (is("STEPIN"))
      debugStepIn();
   else if (is("STEPOVER"))
      debugStepOver();
   else if (is("STEPOUT"))
      debugStepOut();
   else if (std::sscanf(line, "EVAL %s %d %[^\n]", a.data(), &n1, b.data()) == 3)
      evaluateExpression(a.data(), n1, b.data());
   else if (is("FILELIST"))
      dumpFileList();
   else if (std::sscanf(line, "BREAKLIST %s", a.data()) == 1)
      dumpBreakableList(a.data());
   else
   {
      // The newline is cut off so that the reply stays on one line.
      std::string command(line, platformStrlen(line) - 1);
      sendf("DBGERR Invalid command(%s)!\r\n", command.c_str());
   }
}

void TelnetDebugger::setBreakOnNextStatement(bool enabled)
{
   if (enabled)
   {
      // With all lines armed, whichever statement runs next reaches executionStopped, in whatever
      // file it is.
      for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
         walk->armAllLines();
   }
   else
   {
      for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
         walk->disarmAllLines();
      // Disarming the blocks also cleared the breakpoint lines, so these are armed again.
      // Breakpoints without a loaded block have nothing to arm.
      for (Breakpoint* b = mBreakpoints; b; b = b->next)
         if (b->code)
            b->code->armLine(b->lineNumber);
   }
   mBreakOnNextStatement = enabled;
}

// Returns the address of the pointer that leads to the entry, so a caller can unlink it without a
// second search. The result holds only until the list changes. File names are compared without
// regard to case.
TelnetDebugger::Breakpoint** TelnetDebugger::findBreakpoint(StringTableEntry fileName, U32 line)
{
   for (Breakpoint** link = &mBreakpoints; *link; link = &(*link)->next)
      if ((*link)->lineNumber == line && platformStricmp((*link)->fileName, fileName) == 0)
         return link;
   return nullptr;
}

void TelnetDebugger::addBreakpoint(const char* fileName, S32 line, bool clear, S32 passCount, const char* condition)
{
   StringTableEntry name = StringTable_insert(fileName);
   if (Breakpoint** found = findBreakpoint(name, U32(line)))
   {
      // Setting a breakpoint twice updates the existing entry and starts its hit count afresh, so
      // there are no duplicates for one file and line.
      Breakpoint* b = *found;
      b->testExpression = condition;
      b->passCount = passCount;
      b->clearOnHit = clear;
      b->curCount = 0;
      return;
   }
   // For a file that is not loaded the entry is kept with a null block and the line as requested;
   // addAllBreakpoints settles it later.
   CodeBlock* code = CodeBlock::findLoaded(name);
   if (code)
   {
      const U32 newLine = line > 0 ? code->nextBreakableLine(U32(line)) : 0;
      if (!newLine || (newLine != U32(line) && findBreakpoint(name, newLine)))
      {
         sendf("BRKCLR %s %d\r\n", fileName, line);
         return;
      }
      if (newLine != U32(line))
      {
         sendf("BRKMOV %s %d %d\r\n", fileName, line, S32(newLine));
         line = S32(newLine);
      }
      code->armLine(U32(line));
   }
   mBreakpoints = new Breakpoint{name, code, U32(line), passCount, 0, condition, clear, mBreakpoints};
}

void TelnetDebugger::removeBreakpoint(const char* fileName, S32 line)
{
   Breakpoint** link = findBreakpoint(StringTable_insert(fileName), U32(line));
   if (!link)
      return;
   Breakpoint* b = *link;
   *link = b->next;
   if (b->code)
      b->code->disarmLine(b->lineNumber);
   delete b;
}

void TelnetDebugger::removeAllBreakpoints()
{
   while (Breakpoint* b = mBreakpoints)
   {
      mBreakpoints = b->next;
      if (b->code)
         b->code->disarmLine(b->lineNumber);
      delete b;
   }
}

// Binds waiting breakpoints to a block that has been loaded, moving or dropping them by the same
// rules as addBreakpoint. Here the old entry already exists, so a rejected one is unlinked and
// freed.
void TelnetDebugger::addAllBreakpoints(CodeBlock* code)
{
   if (!hasClient() || !code->name)
      return;
   for (Breakpoint** link = &mBreakpoints; *link;)
   {
      Breakpoint* b = *link;
      if (platformStricmp(b->fileName, code->name) != 0)
      {
         link = &b->next;
         continue;
      }
      b->code = code;
      const U32 newLine = code->nextBreakableLine(b->lineNumber);
      if (!newLine || (newLine != b->lineNumber && findBreakpoint(b->fileName, newLine)))
      {
         sendf("BRKCLR %s %d\r\n", b->fileName, S32(b->lineNumber));
         *link = b->next;
         delete b;
         // The link now leads to the following entry, so it must not advance.
         continue;
      }
      if (newLine != b->lineNumber)
      {
         sendf("BRKMOV %s %d %d\r\n", b->fileName, S32(b->lineNumber), S32(newLine));
         b->lineNumber = newLine;
      }
      code->armLine(b->lineNumber);
      link = &b->next;
   }
   // A step in progress must also stop in code that was loaded after the step began.
   if (mBreakOnNextStatement)
      code->armAllLines();
}

void TelnetDebugger::clearCodeBlockPointers(CodeBlock* code)
{
   // The entries stay in the list without a block, so no pointer to an unloaded block is left and
   // a reload can bind them again.
   for (Breakpoint* b = mBreakpoints; b; b = b->next)
      if (b->code == code)
         b->code = nullptr;
}

void TelnetDebugger::pushStackFrame()
{
   if (!hasClient())
      return;
   // A step over at depth 2 stores index 2. When a call raises the depth to 3, 2 < 3 disarms all
   // lines, so the called function runs through without stopping.
   if (mBreakOnNextStatement && mStackPopBreakIndex >= 0 && mStackPopBreakIndex < S32(gEvalState.getStackDepth()))
      setBreakOnNextStatement(false);
}

void TelnetDebugger::popStackFrame()
{
   if (!hasClient())
      return;
   // The frame being left is still counted. With index 2, leaving at depth 3 gives 2 >= 2 and arms
   // all lines, so the caller's next statement stops; leaving a deeper call at depth 4 gives 2 >=
   // 3 and changes nothing.
   if (mStackPopBreakIndex >= 0 && mStackPopBreakIndex >= S32(gEvalState.getStackDepth()) - 1)
      setBreakOnNextStatement(true);
}

void TelnetDebugger::executionStopped(CodeBlock* code, U32 lineNumber)
{
   // Code evaluated for the client during a pause must not stop again inside that pause.
   if (mProgramPaused)
      return;
   // A step stops without looking at breakpoints, so it neither tests a condition nor raises a hit
   // count.
   if (mBreakOnNextStatement)
   {
      setBreakOnNextStatement(false);
      breakProcess();
      return;
   }
   Breakpoint** link = code->name ? findBreakpoint(code->name, lineNumber) : nullptr;
   if (!link)
      return;
   Breakpoint* b = *link;
   // Paused while the condition runs, so that it cannot stop again.
   mProgramPaused = true;
   Con::evaluateFormatted("$Debug::result = %s;", b->testExpression.c_str());
   if (Con::getBoolVariable("$Debug::result"))
   {
      // The condition may have run code that changed the list.
      link = findBreakpoint(code->name, lineNumber);
      // With a pass count of 3, the first two hits whose condition is true run on, and the third
      // stops and sets the count back to 0. A pass count of 0 or 1 stops at each such hit.
      if (link && ++(*link)->curCount >= (*link)->passCount)
      {
         (*link)->curCount = 0;
         // After this the entry is gone, so the code below uses neither the link nor the
         // breakpoint.
         if ((*link)->clearOnHit)
            removeBreakpoint(code->name, S32(lineNumber));
         mProgramPaused = false;
         breakProcess();
      }
   }
   mProgramPaused = false;
}

void TelnetDebugger::breakProcess()
{
   sendBreak();
   mProgramPaused = true;
   const U32 start = remoteClockMs();
   const S32 limit = Con::getIntVariable("$Pref::Debugger::WaitTimeout", 0);
   // The script stands still inside this call. The commands that resume it work by clearing
   // mProgramPaused while checkDebugRecv handles them.
   while (mProgramPaused)
   {
      Platform::sleepMs(10);
      if (!checkDebugRecv())
      {
         // The client is gone: run on as after a CONTINUE.
         mProgramPaused = false;
         removeAllBreakpoints();
         setBreakOnNextStatement(false);
         mStackPopBreakIndex = -1;
         return;
      }
      // The limit runs from the start of the pause, not from the last command. The flag is tested
      // again because a step may just have resumed the script, and continueExecution would cancel
      // that step.
      if (mProgramPaused && timedOut(start, limit))
         continueExecution();
   }
}

void TelnetDebugger::sendBreak()
{
   std::string report = "BREAK";
   char field[64];
   // Reports the innermost frame first. The signed index lets the loop end below zero and skip an
   // empty stack.
   for (S32 i = S32(gEvalState.stack.size()) - 1; i >= 0; i--)
   {
      const VariableTable* frame = gEvalState.stack[size_t(i)];
      CodeBlock* code = frame->code;
      // Missing names are sent as a placeholder, so that each frame still has its file, line and
      // function fields.
      const char* file = code && code->name && code->name[0] ? code->name : "<none>";
      U32 line = 0, instruction = 0;
      if (code)
         code->lineAtIndex(frame->ip, line, instruction);
      report += ' ';
      report += file;
      std::snprintf(field, sizeof(field), " %d ", S32(line));
      report += field;
      const Namespace* ns = frame->scopeNamespace;
      if (ns && ns->mParent && ns->mParent->mPackage && ns->mParent->mPackage[0])
      {
         report += ns->mParent->mPackage;
         report += "::";
      }
      if (ns && ns->mName && ns->mName[0])
      {
         report += ns->mName;
         report += "::";
      }
      report += frame->scopeName && frame->scopeName[0] ? frame->scopeName : "<none>";
   }
   report += "\r\n";
   send(report.c_str());
}

void TelnetDebugger::evaluateExpression(const char* tag, S32 frame, const char* expression)
{
   const S32 depth = S32(gEvalState.getStackDepth());
   // The frame is held within the stack: at depth 3, frame 5 becomes 2 and frame -1 becomes 0.
   // With an empty stack the first test gives -1 and the second turns it into 0, so their order
   // matters.
   if (frame > depth - 1)
      frame = depth - 1;
   if (frame < 0)
      frame = 0;
   std::string text = "return ";
   text += expression;
   text += ";";
   CodeBlock* block = new CodeBlock;
   std::string result = block->compileAndRun(nullptr, text.c_str(), false, frame);
   // An empty result is sent as a pair of quotes, so that the reply still has a value after the
   // tag.
   sendf("EVALOUT %s %s\r\n", tag, result.empty() ? "\"\"" : result.c_str());
}

void TelnetDebugger::dumpFileList()
{
   std::string list = "FILELISTOUT ";
   bool first = true;
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
   {
      if (!first)
         list += ' ';
      list += walk->name;
      first = false;
   }
   list += "\r\n";
   send(list.c_str());
}

void TelnetDebugger::dumpBreakableList(const char* fileName)
{
   CodeBlock* code = CodeBlock::findLoaded(StringTable_insert(fileName));
   if (!code)
   {
      send("DBGERR No such file!\r\n");
      return;
   }
   std::string list;
   char field[64];
   // The list is sent as pairs, so a size of 6 is announced as 3 and followed by six numbers.
   std::snprintf(field, sizeof(field), " %d", S32(code->breakListSize / 2));
   list = std::string("BREAKLISTOUT ") + fileName + field;
   // Written as i + 1 < size because size - 1 would wrap round for an empty list.
   for (U32 i = 0; i + 1 < code->breakListSize; i += 2)
   {
      std::snprintf(field, sizeof(field), " %d %d", code->breakList[i], code->breakList[i + 1]);
      list += field;
   }
   list += "\r\n";
   send(list.c_str());
}

void TelnetDebugger::continueExecution()
{
   // The script has not been stopped at a statement yet; the new state alone ends the wait in
   // setDebugParameters, and no RUNNING is sent.
   if (mState == Initialize)
   {
      mState = Connected;
      return;
   }
   setBreakOnNextStatement(false);
   mStackPopBreakIndex = -1;
   mProgramPaused = false;
   send("RUNNING\r\n");
}

void TelnetDebugger::debugStepIn()
{
   // Also works before the first resume: the lines are armed, so the first statement after the
   // wait stops.
   setBreakOnNextStatement(true);
   mStackPopBreakIndex = -1;
   mProgramPaused = false;
   if (mState == Initialize)
      mState = Connected;
   else
      send("RUNNING\r\n");
}

void TelnetDebugger::debugStepOver()
{
   if (mState != Connected)
      return;
   setBreakOnNextStatement(true);
   // Keeps the current depth, so the frame hooks disarm the lines inside deeper calls and arm them
   // again on the return.
   mStackPopBreakIndex = S32(gEvalState.getStackDepth());
   mProgramPaused = false;
   send("RUNNING\r\n");
}

void TelnetDebugger::debugStepOut()
{
   if (mState != Connected)
      return;
   setBreakOnNextStatement(false);
   const S32 depth = S32(gEvalState.getStackDepth());
   // At depth 3 this stores 2, so the stop is armed when the current frame is left. At depth 1
   // there is no calling frame to stop in, and the script just runs on.
   mStackPopBreakIndex = depth == 1 ? -1 : depth - 1;
   mProgramPaused = false;
   send("RUNNING\r\n");
}

ConsoleFunction(dbgSetParameters, void, 3, 4,
                "(int port, string password, bool waitForClient=false) Opens the remote debugger's port.")
{
   if (TelDebugger)
      TelDebugger->setDebugParameters(platformAtoi(argv[1]), argv[2], argc > 3 && platformAtob(argv[3]));
}

ConsoleFunction(dbgIsConnected, bool, 1, 1, "() True when a debugger client is logged in and running.")
{
   // False while a logged-in client has yet to resume a waiting script, because that state is
   // Initialize.
   return TelDebugger && TelDebugger->isConnected();
}

ConsoleFunction(dbgDisconnect, void, 1, 1, "() Drops the debugger client.")
{
   // Goes through disconnect, so the client's breakpoints are removed too and a held script is
   // released.
   if (TelDebugger)
      TelDebugger->disconnect();
}
