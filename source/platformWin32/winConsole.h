#pragma once
// The text console beside the game window: it echoes every console line and
// turns lines typed into it into console-line events for the game to run.
#include "platform/event.h"
#include "platform/types.h"

class WinConsole
{
 public:
   enum
   {
      MaxLineLength = 512, ///< bytes of the input line and of each history entry, terminator included
      HistorySize = 10,
      MaxInputRecords = 20,
      PrintBufferSize = 4096
   };

   static void create();
   static void destroy();

   bool isEnabled() const { return winConsoleEnabled; }
   void enable(bool enabled);
   /// The console's output listener: shows the typed text again below the line.
   void onOutputLine(const char* line);
   /// Reads what was typed (never waits) and acts on it; once per loop pass.
   void process();
   void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

   // Read access for the platform's own checks.
   const char* getInputLine() const { return inbuf; }
   S32 getCursor() const { return inpos; }
   const char* getHistoryEntry(S32 index) const { return rgCmds[index]; }
   S32 getHistoryIndex() const { return iCmdIndex; }

 private:
   WinConsole();
   ~WinConsole();

   bool winConsoleEnabled;
   S32 stdOut, stdIn, stdErr;
   ConsoleLineEvent postEvent;
   char inbuf[MaxLineLength];
   S32 inpos;
   char rgCmds[HistorySize][MaxLineLength];
   S32 iCmdIndex;
   bool lastWasReturn; ///< a line feed right after a carriage return ends no second line
};

/// The text console, between platform start-up and tear-down.
extern WinConsole* WindowsConsole;
