/*
 * Runs a line editor on a text console and keeps it intact while log lines arrive. An output
 * listener passes each line to the single console object, which prints it over the prompt and then
 * redraws the prompt and the unfinished input. Once per pass, process() turns key records into
 * edits of that same input buffer, collects the screen echo, and posts each finished line as an
 * event to the game. The object must be created and then enabled before any of this happens;
 * disabling stops input and output but leaves the console open until destruction.
 */
#include "platformWin32/winConsole.h"

#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "platformWin32/winapi/console.h"

WinConsole* WindowsConsole = nullptr;

namespace
{
void outputListener(Con::ConsoleLogLevel, const char* line)
{
   // The constructor registers this listener before create() has stored the pointer, so a line can
   // arrive while it is still null.
   if (WindowsConsole)
      WindowsConsole->onOutputLine(line);
}

/// Erases count typed characters on screen.
void eraseTyped(std::string& echo, S32 count)
{
   // Steps back, overwrites with a blank and steps back again, because a backspace alone only
   // moves the cursor.
   for (S32 i = 0; i < count; i++)
      echo += "\b \b";
}

void writeText(const std::string& text)
{
   if (!text.empty())
      winapi::writeConsole(text.data(), U32(text.size()));
}
} // namespace

void WinConsole::create()
{
   if (!WindowsConsole)
      WindowsConsole = new WinConsole();
}

void WinConsole::destroy()
{
   delete WindowsConsole;
   WindowsConsole = nullptr;
}

WinConsole::WinConsole()
    : winConsoleEnabled(false), stdOut(-1), stdIn(-1), stdErr(-1), inpos(0), iCmdIndex(0), lastWasReturn(false)
{
   inbuf[0] = 0;
   for (S32 i = 0; i < HistorySize; i++)
      rgCmds[i][0] = 0;
   Con::addOutputListener(outputListener);
}

WinConsole::~WinConsole()
{
   // Comes first, so that a line logged during the rest of the teardown no longer reaches this
   // object.
   Con::removeOutputListener(outputListener);
   Con::setStandardOutput(true);
   // The terminal gets its own line mode back.
   if (winapi::isConsoleOpen())
      winapi::closeConsole();
}

void WinConsole::enable(bool enabled)
{
   winConsoleEnabled = enabled;
   if (!enabled)
   {
      Con::setStandardOutput(true);
      return;
   }
   winapi::openConsole();
   // The console shows every line itself (tabs as '^'): on the same terminal
   // the plain copy would show each line twice.
   Con::setStandardOutput(!winapi::consoleWritesToStandardOutput());
   const char* title = Con::getVariable("$Con::WindowTitle");
   if (title[0])
      winapi::setConsoleTitle(title);
   stdIn = 0;
   stdOut = 1;
   stdErr = 2;
   printf("%s", Con::getVariable("$Con::Prompt"));
}

void WinConsole::printf(const char* format, ...)
{
   char buffer[PrintBufferSize];
   va_list args;
   va_start(args, format);
   platformVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);

   // Tabs show as '^' and the colour bytes are dropped, as in the log.
   U32 out = 0;
   // Rewrites the buffer in place, which works because out never gets ahead of in. Backspace, line
   // feed and carriage return pass through: "a\tb" becomes "a^b", while a byte of value 3
   // vanishes.
   for (U32 in = 0; buffer[in]; in++)
   {
      U8 c = U8(buffer[in]);
      if (c == '\t')
         buffer[out++] = '^';
      else if ((c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 17))
         continue;
      else
         buffer[out++] = char(c);
   }
   winapi::writeConsole(buffer, out);
}

void WinConsole::onOutputLine(const char* line)
{
   if (!winConsoleEnabled)
      return;
   // The line goes over the prompt; the prompt and the text typed so far
   // come back below it.
   inbuf[inpos] = 0;
   // process() stores typed characters without a terminator until its batch ends, so the one just
   // written keeps old bytes of a longer line from being printed.
   printf("%c%s\n%s%s", '\r', line, Con::getVariable("$Con::Prompt"), inbuf);
}

void WinConsole::process()
{
   PROFILE_SCOPE(WinConsoleProcess);
   // The waiting test comes before the read so that a pass without input returns at once.
   if (!winConsoleEnabled || !winapi::consoleInputWaiting())
      return;

   winapi::ConsoleKeyRecord records[MaxInputRecords];
   U32 count = winapi::readConsoleInput(records, MaxInputRecords);
   std::string echo;
   for (U32 r = 0; r < count; r++)
   {
      const winapi::ConsoleKeyRecord& key = records[r];
      // Key releases are dropped before lastWasReturn is updated; otherwise letting go of Return
      // would break up a carriage return and line feed pair.
      if (!key.keyDown)
         continue;
      // Holds the state from the previous key press, since the next line overwrites it. "\r\n"
      // thus posts one line, while a lone "\n" still posts its own.
      bool afterReturn = lastWasReturn;
      lastWasReturn = key.character == '\r';
      if (key.character == '\n' && afterReturn)
         continue;
      switch (key.character)
      {
      case 0:
         if (key.virtualKey == winapi::VK_UP)
         {
            // Steps back around the ring, from 0 to 9. If that slot is empty the step is undone
            // and the typed text stays as it was.
            iCmdIndex = iCmdIndex == 0 ? HistorySize - 1 : iCmdIndex - 1;
            if (rgCmds[iCmdIndex][0])
            {
               eraseTyped(echo, inpos);
               platformStrcpy(inbuf, rgCmds[iCmdIndex]);
               inpos = S32(platformStrlen(inbuf));
               echo += inbuf;
            }
            else
               iCmdIndex = iCmdIndex == HistorySize - 1 ? 0 : iCmdIndex + 1;
         }
         else if (key.virtualKey == winapi::VK_DOWN)
         {
            // Moves on only from a filled slot. The slot reached may be empty, which clears the
            // input line.
            if (rgCmds[iCmdIndex][0])
               iCmdIndex = iCmdIndex == HistorySize - 1 ? 0 : iCmdIndex + 1;
            eraseTyped(echo, inpos);
            platformStrcpy(inbuf, rgCmds[iCmdIndex]);
            inpos = S32(platformStrlen(inbuf));
            echo += inbuf;
         }
         break;

      case '\b':
         if (inpos > 0)
         {
            echo += "\b \b";
            inpos--;
         }
         break;

      case '\t':
         // Completion may rewrite the whole line, so all of it is erased and echoed afresh. The
         // buffer needs its terminator first, and the returned length becomes the new cursor.
         eraseTyped(echo, inpos);
         inbuf[inpos] = 0;
         inpos = S32(Con::tabCompleteInput(inbuf, U32(inpos), MaxLineLength, !key.shift));
         echo.append(inbuf, size_t(inpos));
         break;

      case '\r':
      case '\n':
      {
         echo += "\r\n";
         inbuf[inpos] = 0;
         platformStrcpy(postEvent.data, inbuf);
         postEvent.size = U16(inpos + 5);
         if (Game)
            Game->postEvent(postEvent);
         // The index always names a slot, so the down arrow never reads past
         // the last entry.
         platformStrcpy(rgCmds[iCmdIndex], inbuf);
         // The arrow keys move this same index, so running a recalled entry 3 writes back to slot
         // 3 and continues at 4; after slot 9 comes 0.
         iCmdIndex = (iCmdIndex + 1) % HistorySize;
         echo += Con::getVariable("$Con::Prompt");
         inpos = 0;
         inbuf[0] = 0;
         break;
      }

      default:
         // The line keeps room for its terminator; further characters are dropped.
         if (inpos < MaxLineLength - 1)
         {
            inbuf[inpos++] = key.character;
            echo += key.character;
         }
         break;
      }
   }
   // Restores the terminator that the edits above leave out, so that getInputLine() returns a
   // proper string between passes.
   inbuf[inpos] = 0;
   writeText(echo);
}

ConsoleFunction(enableWinConsole, void, 2, 2, "(bool enable)")
{
   if (WindowsConsole)
      WindowsConsole->enable(platformAtob(argv[1]));
}
