// Process services over posix_spawn.
#include "platformWin32/winapi/process.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platformWin32/winapi/files.h"
#include "platformWin32/winapi/time.h"

extern char** environ;

namespace winapi
{
struct ProcessObject
{
   // Usable only until reap collects the child. After that the system may give the number to
   // another process, so ended blocks any further wait on it.
   pid_t pid;
   bool ended;
   S32 exitCode;
};

// Quotes toggle grouping anywhere in a token and cannot be escaped: -f "a b"c gives the two
// arguments -f and a bc. An unclosed quote takes in the rest of the text, blanks included. Null
// gives an empty list.
std::vector<std::string> splitParameters(const char* parameters)
{
   std::vector<std::string> args;
   if (!parameters)
      return args;
   std::string current;
   bool inToken = false, quoted = false;
   for (const char* p = parameters; *p; ++p)
   {
      char c = *p;
      if (c == '"')
      {
         quoted = !quoted;
         // Marks a token even before it has a character, so that "" is passed on as an empty
         // argument.
         inToken = true;
      }
      else if ((c == ' ' || c == '\t') && !quoted)
      {
         if (inToken)
            args.push_back(current);
         current.clear();
         inToken = false;
      }
      else
      {
         current += c;
         inToken = true;
      }
   }
   if (inToken)
      args.push_back(current);
   return args;
}

namespace
{
const char* const kOpener = "/usr/bin/xdg-open";

ProcessObject* spawn(const std::string& program, const std::vector<std::string>& args, const char* directory)
{
   // The array only borrows the string buffers, so program and args must outlive the posix_spawn
   // call. The program comes first as argument zero, and a null must end the list.
   std::vector<char*> argv;
   argv.push_back(const_cast<char*>(program.c_str()));
   for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
   argv.push_back(nullptr);

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   std::string folder;
   if (directory && *directory)
   {
      folder = resolvePath(directory);
      posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
   }
   pid_t pid = 0;
   int r = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (r != 0)
   {
      // posix_spawn returns its error code instead of setting errno.
      errno = r;
      setLastErrorFromErrno();
      return nullptr;
   }
   return new ProcessObject{pid, false, 0};
}

// Takes the process's end when it has ended; with block, waits for it.
bool reap(ProcessObject* p, bool block)
{
   if (p->ended)
      return true;
   int status = 0;
   pid_t r;
   // With WNOHANG the result is 0 while the child still runs, which falls through to false below.
   // A wait interrupted by a signal is repeated.
   do
      r = waitpid(p->pid, &status, block ? 0 : WNOHANG);
   while (r < 0 && errno == EINTR);
   if (r == p->pid)
   {
      p->ended = true;
      // A child ended by a signal has no exit status and reports -1.
      p->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
   }
   if (r < 0)
   {
      // Not our child any more (reaped elsewhere): it is gone.
      p->ended = true;
      p->exitCode = -1;
      return true;
   }
   return false;
}
} // namespace

ProcessObject* shellExecute(const char* file, const char* parameters, const char* directory)
{
   if (!file || !*file)
   {
      setLastError(ErrorFileNotFound);
      return nullptr;
   }
   std::string path = resolvePath(file);
   struct stat st;
   if (stat(path.c_str(), &st) != 0)
   {
      setLastErrorFromErrno();
      return nullptr;
   }
   std::vector<std::string> args = splitParameters(parameters);
   // Folders usually carry the execute permission too, so the regular file test is what sends them
   // to the opener.
   if (S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
      return spawn(path, args, directory);
   // A document or folder opens in the program the desktop associates with it.
   return spawn(kOpener, {path}, directory);
}

WaitResult waitProcess(ProcessObject* p, U32 timeoutMs)
{
   if (!p)
      return WaitFailed;
   if (timeoutMs == Infinite)
      return reap(p, true) ? WaitObject0 : WaitFailed;
   U32 start = getTickCount();
   for (;;)
   {
      if (reap(p, false))
         return WaitObject0;
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFE to 3 gives 5.
      // A timeout of 0 checks the process once and returns.
      U32 elapsed = getTickCount() - start;
      if (elapsed >= timeoutMs)
         return WaitTimeout;
      // The pause is cut to the time left: with a timeout of 12 and 10 elapsed it asks for 2, not
      // 5.
      sleep(getMin<U32>(5, timeoutMs - elapsed));
   }
}

bool getExitCodeProcess(ProcessObject* p, S32* exitCode)
{
   if (!p || !reap(p, false))
      return false;
   if (exitCode)
      *exitCode = p->exitCode;
   return true;
}

void closeProcess(ProcessObject* p)
{
   if (!p)
      return;
   if (!reap(p, false))
   {
      // The program goes on running on its own; its end is collected in the
      // background so that it leaves no zombie behind.
      pid_t pid = p->pid;
      try
      {
         // The pid is captured by value because p is deleted below, perhaps before the thread
         // runs.
         std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
      }
      catch (...)
      {
      }
   }
   delete p;
}

void exitProcess(S32 exitCode)
{
   std::fflush(nullptr);
   // _exit skips exit handlers and static destructors and flushes nothing itself, hence the flush
   // before it.
   _exit(exitCode);
}
} // namespace winapi
