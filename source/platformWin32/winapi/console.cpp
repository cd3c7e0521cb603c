#include "platformWin32/winapi/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"

namespace winapi
{
namespace
{
struct ConsoleState
{
   bool open = false;
   S32 overrideIn = -1;
   S32 overrideOut = -1;
   S32 in = -1;
   S32 out = -1;
   bool inputEnded = false;
   bool termSaved = false;
   termios savedTerm{};
   S32 termFd = -1;
   // Bytes of an escape sequence that has not fully arrived.
   char pending[32] = {};
   U32 pendingCount = 0;
};

ConsoleState& state()
{
   static ConsoleState s;
   return s;
}

void restoreTerminal()
{
   ConsoleState& s = state();
   if (s.termSaved)
   {
      tcsetattr(s.termFd, TCSANOW, &s.savedTerm);
      s.termSaved = false;
   }
}

// Decodes one key from the bytes; returns the bytes used, 0 when an escape
// sequence is still incomplete.
U32 decodeKey(const char* bytes, U32 count, ConsoleKeyRecord& key, bool& produced)
{
   key = ConsoleKeyRecord{true, VK_NONE, 0, false};
   produced = true;
   U8 c = U8(bytes[0]);
   if (c == 0x1b)
   {
      if (count < 2)
         return 0;
      if (bytes[1] != '[' && bytes[1] != 'O')
      {
         produced = false; // Alt+key or a lone Escape: nothing the line editor takes
         return 1;
      }
      U32 i = 2;
      while (i < count && (U8(bytes[i]) < 0x40 || U8(bytes[i]) > 0x7e))
         i++;
      if (i >= count)
         return count >= 16 ? count : 0; // no sequence is that long: drop it
      switch (bytes[i])
      {
      case 'A':
         key.virtualKey = VK_UP;
         break;
      case 'B':
         key.virtualKey = VK_DOWN;
         break;
      case 'C':
         key.virtualKey = VK_RIGHT;
         break;
      case 'D':
         key.virtualKey = VK_LEFT;
         break;
      case 'Z':
         key.character = '\t';
         key.shift = true;
         break;
      default:
         produced = false;
         break;
      }
      return i + 1;
   }
   if (c == 0x7f || c == 0x08)
      key.character = '\b';
   else if (c == '\t' || c == '\r' || c == '\n' || c >= 0x20)
      key.character = char(c);
   else
      produced = false; // other control characters
   return 1;
}
} // namespace

void useConsoleStreams(S32 inputFd, S32 outputFd)
{
   state().overrideIn = inputFd;
   state().overrideOut = outputFd;
}

void openConsole()
{
   ConsoleState& s = state();
   if (s.open)
      return;
   s.in = s.overrideIn >= 0 ? s.overrideIn : STDIN_FILENO;
   s.out = s.overrideOut >= 0 ? s.overrideOut : STDOUT_FILENO;
   s.inputEnded = false;
   s.pendingCount = 0;
   s.open = true;
   if (isatty(s.in))
   {
      termios term;
      if (tcgetattr(s.in, &term) == 0)
      {
         s.savedTerm = term;
         s.termFd = s.in;
         s.termSaved = true;
         static bool atExitSet = false;
         if (!atExitSet)
         {
            std::atexit(restoreTerminal);
            atExitSet = true;
         }
         // Key by key and without the terminal's echo: the line editor echoes.
         term.c_lflag &= ~tcflag_t(ICANON | ECHO);
         term.c_cc[VMIN] = 0;
         term.c_cc[VTIME] = 0;
         tcsetattr(s.in, TCSANOW, &term);
      }
   }
}

void closeConsole()
{
   ConsoleState& s = state();
   restoreTerminal();
   s.open = false;
   s.in = s.out = -1;
}

bool isConsoleOpen() { return state().open; }

bool consoleWritesToStandardOutput() { return state().open && state().out == STDOUT_FILENO; }

void setConsoleTitle(const char* title)
{
   ConsoleState& s = state();
   if (!s.open || !isatty(s.out))
      return;
   // Control bytes would end the title sequence early and reach the terminal.
   char buffer[600];
   U32 length = 0;
   platformStrcpy(buffer, "\x1b]0;");
   length = 4;
   U32 units = 0;
   for (const U8* p = reinterpret_cast<const U8*>(title); *p && length < sizeof(buffer) - 2; p++)
   {
      if (*p < 0x20 || *p == 0x7f)
         continue;
      bool lead = (*p & 0xC0) != 0x80;
      if (lead && ++units > 511)
         break;
      buffer[length++] = char(*p);
   }
   buffer[length++] = '\x07';
   writeConsole(buffer, length);
}

bool consoleInputWaiting()
{
   ConsoleState& s = state();
   if (!s.open || s.inputEnded)
      return false;
   pollfd pfd{s.in, POLLIN, 0};
   S32 result = poll(&pfd, 1, 0);
   if (result < 0)
      return false;
   if (result == 0)
      return false;
   if (pfd.revents & (POLLNVAL | POLLERR))
   {
      s.inputEnded = true;
      return false;
   }
   // A hang-up with nothing left to read is the end of input; the read finds it.
   return true;
}

U32 readConsoleInput(ConsoleKeyRecord* records, U32 max)
{
   ConsoleState& s = state();
   if (!s.open || s.inputEnded || max == 0)
      return 0;
   if (max > 64)
      max = 64;
   // Each record takes at least one byte, so reading at most max bytes leaves
   // nothing over but the start of an escape sequence.
   char bytes[sizeof(ConsoleState::pending) + 64];
   U32 count = s.pendingCount;
   platformMemcpy(bytes, s.pending, count);
   s.pendingCount = 0;
   pollfd pfd{s.in, POLLIN, 0};
   if (poll(&pfd, 1, 0) > 0)
   {
      ssize_t got = (pfd.revents & POLLNVAL) ? -1 : ::read(s.in, bytes + count, max);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
         s.inputEnded = true; // end of file or a broken stream: never read again
      else if (got > 0)
         count += U32(got);
   }

   U32 made = 0, used = 0;
   while (used < count && made < max)
   {
      bool produced = false;
      U32 step = decodeKey(bytes + used, count - used, records[made], produced);
      if (step == 0)
         break;
      used += step;
      if (produced)
         made++;
   }
   // An escape sequence cut off by the end of input is dropped.
   U32 rest = count - used;
   if (!s.inputEnded && rest && rest <= sizeof(ConsoleState::pending))
   {
      platformMemcpy(s.pending, bytes + used, rest);
      s.pendingCount = rest;
   }
   return made;
}

void writeConsole(const char* text, U32 length)
{
   ConsoleState& s = state();
   S32 fd = s.open ? s.out : STDOUT_FILENO;
   while (length > 0)
   {
      ssize_t written = ::write(fd, text, length);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return;
      text += written;
      length -= U32(written);
   }
}
} // namespace winapi
