/*
 * Starts the game as a child process with its output in a file, then drives its window from
 * outside with xdotool, libX11 and ImageMagick. A test calls start, polls the output file for
 * expected text, finds the window by title and reads its geometry to turn window points into
 * screen points. It usually ends with requestClose followed by waitForExit. The xdotool and X11
 * helpers name no display themselves and rely on the DISPLAY environment variable.
 */
#include "e2eSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// Types only: the library itself is opened at run time, so the test programs
// need no link-time dependency on the X client library.
#include <X11/Xlib.h>

#include "harness/testEnvironment.h"

namespace e2e
{
namespace
{
const char* const XdotoolPath = "/usr/bin/xdotool";

using Clock = std::chrono::steady_clock;
} // namespace

//------------------------------------------------------------------------------

PrivateDisplay& processDisplay()
{
   // Built on the first call and kept until the process exits, so later calls get the same server.
   static PrivateDisplay display;
   // Tests in between may have pointed DISPLAY elsewhere for good.
   if (display.ok())
      setenv("DISPLAY", display.name().c_str(), 1);
   return display;
}

//------------------------------------------------------------------------------

GameRun::~GameRun()
{
   // A zero wait reaps a child that has already ended and otherwise soon kills it, so the game
   // does not outlive its object.
   if (mPid > 0)
      waitForExit(0);
}

bool GameRun::start(const std::vector<std::string>& args, const std::string& workDir,
                    const std::vector<std::string>& extraEnv)
{
   mOutputPath = plxtest::makeScratchDir("gameRunOutput") + "/output.txt";
   int outFd = open(mOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
   if (outFd < 0)
      return false;
   const std::string game = plxtest::gamePath();
   mPid = fork();
   if (mPid < 0)
   {
      close(outFd);
      return false;
   }
   if (mPid == 0)
   {
      // The kernel kills the game if the test dies first, so a crashed test leaves no game
      // running.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // Both descriptors share one file offset, so stdout and stderr append after each other
      // instead of overwriting.
      dup2(outFd, 1);
      dup2(outFd, 2);
      close(outFd);
      int devNull = open("/dev/null", O_RDONLY);
      if (devNull >= 0)
         dup2(devNull, 0);
      // start() has already returned true in the parent by now, so a bad folder shows up only as
      // exit code 126 from waitForExit. _exit skips the exit handlers and buffered output copied
      // from the test process.
      if (!workDir.empty() && chdir(workDir.c_str()) != 0)
         _exit(126);
      std::vector<std::string> argv{game};
      argv.insert(argv.end(), args.begin(), args.end());
      plxtest::execProgram(argv, extraEnv);
   }
   close(outFd);
   return true;
}

std::string GameRun::output() const { return plxtest::readFile(mOutputPath); }

bool GameRun::waitForOutput(const std::string& text, int seconds) const
{
   return waitForAnyOutput({text}, seconds) == 0;
}

int GameRun::waitForAnyOutput(const std::vector<std::string>& texts, int seconds) const
{
   int found = -1;
   waitForOutputWhere(
       [&](const std::string& now)
       {
          // The lowest index wins when several texts are present: with "ready" first, the result
          // is 0 even if the second text was printed too.
          for (size_t i = 0; i < texts.size() && found < 0; i++)
             if (now.find(texts[i]) != std::string::npos)
                found = int(i);
          return found >= 0;
       },
       seconds);
   return found;
}

bool GameRun::waitForOutputWhere(const std::function<bool(const std::string&)>& done, int seconds) const
{
   const auto deadline = Clock::now() + std::chrono::seconds(seconds);
   for (;;)
   {
      // The whole file is read again on each pass, so text printed before the call counts as well.
      // To wait for a repeat of a line, count its occurrences in `done`. Testing before the
      // deadline check gives even a zero wait one look.
      if (done(output()))
         return true;
      if (Clock::now() > deadline)
         return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }
}

int GameRun::waitForExit(int seconds)
{
   if (mPid <= 0)
      return -1;
   const auto deadline = Clock::now() + std::chrono::seconds(seconds);
   int status = 0;
   for (;;)
   {
      pid_t done = waitpid(mPid, &status, WNOHANG);
      if (done == mPid)
         break;
      // waitpid itself failed, for instance because the child was already reaped, so no exit code
      // can be had.
      if (done < 0)
      {
         mPid = -1;
         return -1;
      }
      if (Clock::now() > deadline)
      {
         // SIGKILL cannot be caught, so the blocking waitpid returns soon and leaves no zombie.
         // Clearing mPid keeps a later call from signalling a process that has been given the same
         // id.
         kill(mPid, SIGKILL);
         waitpid(mPid, nullptr, 0);
         mPid = -1;
         return -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }
   mPid = -1;
   return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

//------------------------------------------------------------------------------

bool haveXdotool() { return access(XdotoolPath, X_OK) == 0; }

bool xdotool(const std::vector<std::string>& args, std::string* out)
{
   std::vector<std::string> argv{XdotoolPath};
   argv.insert(argv.end(), args.begin(), args.end());
   plxtest::ProgramResult result = plxtest::runProgram(argv);
   // Filled on failure too, so the caller can see what was printed.
   if (out)
      *out = result.output;
   return result.exitCode == 0;
}

unsigned long findWindow(const std::string& title, int seconds)
{
   const auto deadline = Clock::now() + std::chrono::seconds(seconds);
   for (;;)
   {
      std::string out;
      // xdotool treats the title as a regular expression, so special characters in it need
      // escaping.
      if (xdotool({"search", "--onlyvisible", "--name", title}, &out))
      {
         // xdotool prints one decimal id per line; strtoul stops at the first line break, which
         // picks the first match. Empty output gives 0 and the polling goes on.
         unsigned long id = std::strtoul(out.c_str(), nullptr, 10);
         if (id)
            return id;
      }
      if (Clock::now() > deadline)
         return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
}

bool windowGeometry(unsigned long window, WindowGeometry& geometry)
{
   std::string out;
   if (!xdotool({"getwindowgeometry", "--shell", std::to_string(window)}, &out))
      return false;
   std::istringstream lines(out);
   std::string line;
   int found = 0;
   while (std::getline(lines, line))
   {
      const auto eq = line.find('=');
      // Lines have the form NAME=value, so "X=200" sets x to 200; names other than the four below
      // are ignored.
      if (eq == std::string::npos)
         continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X")
         geometry.x = value, found++;
      else if (key == "Y")
         geometry.y = value, found++;
      else if (key == "WIDTH")
         geometry.width = value, found++;
      else if (key == "HEIGHT")
         geometry.height = value, found++;
   }
   // On false, some fields may already have been overwritten.
   return found == 4;
}

bool requestClose(unsigned long window)
{
   void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
   if (!library)
      return false;
   auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
   // dlsym returns untyped pointers, so these signatures must match Xlib.h by hand; the compiler
   // cannot check them.
   auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library, "XInternAtom"));
   auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(library, "XSendEvent"));
   auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XFlush"));
   auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XCloseDisplay"));
   bool sent = false;
   if (openDisplay && internAtom && sendEvent && flush && closeDisplay)
   {
      // A null name makes Xlib use DISPLAY, which must still point at the server that holds the
      // window.
      if (Display* display = openDisplay(nullptr))
      {
         XEvent event{};
         event.xclient.type = ClientMessage;
         event.xclient.window = Window(window);
         event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
         // Format 32 means the data is read as longs: the protocol atom first, then the timestamp.
         event.xclient.format = 32;
         event.xclient.data.l[0] = long(internAtom(display, "WM_DELETE_WINDOW", False));
         event.xclient.data.l[1] = CurrentTime;
         // With an empty event mask the server delivers the event to the client that created the
         // window. XSendEvent only queues the request, hence the flush.
         sent = sendEvent(display, Window(window), False, NoEventMask, &event) != 0;
         flush(display);
         closeDisplay(display);
      }
   }
   dlclose(library);
   return sent;
}

//------------------------------------------------------------------------------

std::vector<std::string> pixelsOf(const std::string& file, const std::vector<std::pair<int, int>>& points)
{
   // All points go into one format string, so a single convert run reads them all.
   std::string format;
   for (const auto& [x, y] : points)
   {
      // Channels run from 0 to 1; scaling and adding 0.5 rounds to the nearest integer, so 0.5
      // becomes int(128.0) = 128.
      const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
      format += "%[fx:int(255*" + at + ".r+0.5)] %[fx:int(255*" + at + ".g+0.5)] %[fx:int(255*" + at + ".b+0.5)]\n";
   }
   plxtest::ProgramResult result = plxtest::runProgram({"/usr/bin/convert", file, "-format", format, "info:"});
   if (result.exitCode != 0)
      return {};
   std::vector<std::string> colours;
   std::istringstream in(result.output);
   std::string line;
   while (std::getline(in, line))
      colours.push_back(line);
   return colours;
}

std::string sizeOf(const std::string& file)
{
   plxtest::ProgramResult result = plxtest::runProgram({"/usr/bin/identify", "-format", "%w %h", file});
   return result.exitCode == 0 ? result.output : "";
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
   std::vector<std::string> lines;
   std::istringstream in(text);
   std::string line;
   // Searching backwards from position 0 can match only at the line's start. A last line without a
   // line break counts too, even if the game is still writing it.
   while (std::getline(in, line))
      if (line.rfind(prefix, 0) == 0)
         lines.push_back(line);
   return lines;
}
std::string copyCase(const std::string& name)
{
   const std::string folder = plxtest::makeScratchDir("e2e-" + name);
   // The trailing "/." copies the folder's contents, hidden files included, rather than the folder
   // itself.
   if (plxtest::runProgram({"/bin/cp", "-r", plxtest::dataPath("e2e/" + name) + "/.", folder}).exitCode != 0)
      return "";
   return folder;
}
} // namespace e2e
