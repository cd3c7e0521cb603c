#pragma once
// Running PLXGame on a private X server and driving its window from outside:
// the program runs in the background with its output in a file, xdotool plays
// the user, and a close request is sent the way a window manager sends it.
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "harness/privateDisplay.h"

namespace e2e
{
/// The default bound of every wait below. It is only reached when something
/// went wrong: a sanitizer build on a busy machine takes well over 20 seconds
/// to open its window, and each wait returns as soon as its condition holds.
constexpr int WaitSeconds = 90;

/// A private Xvfb of its own for one test.
using PrivateDisplay = plxtest::PrivateDisplay;

/// The private display of the windows this test program opens itself: the
/// window system keeps the connection it made first for the whole process, so
/// every such test shares the one server, whatever order the tests run in.
/// DISPLAY points at it again on each call.
PrivateDisplay& processDisplay();

/// PLXGame started in the background; output (stdout and stderr) goes to a file.
class GameRun
{
 public:
   GameRun() = default;
   ~GameRun();
   GameRun(const GameRun&) = delete;
   GameRun& operator=(const GameRun&) = delete;

   /// Starts the program with these arguments (argv[0] is added) in workDir;
   /// the environment entries are taken as plxtest::execProgram takes them.
   bool start(const std::vector<std::string>& args, const std::string& workDir,
              const std::vector<std::string>& extraEnv = {});
   pid_t pid() const { return mPid; }

   /// The output so far.
   std::string output() const;
   /// Waits until the output holds `text`; false after `seconds`.
   bool waitForOutput(const std::string& text, int seconds = WaitSeconds) const;
   /// Waits until the output holds one of the texts: its index, or -1 after `seconds`.
   int waitForAnyOutput(const std::vector<std::string>& texts, int seconds = WaitSeconds) const;
   /// Waits until the whole output so far satisfies `done`; false after `seconds`.
   bool waitForOutputWhere(const std::function<bool(const std::string&)>& done, int seconds = WaitSeconds) const;
   /// Waits for the program to end: its exit code, -1 after a signal, -2 when
   /// it was still running after `seconds` (it is then killed).
   int waitForExit(int seconds = WaitSeconds);

 private:
   pid_t mPid = -1;
   std::string mOutputPath;
};

/// Runs xdotool with these arguments; true on exit code 0. `out` gets its output.
bool xdotool(const std::vector<std::string>& args, std::string* out = nullptr);
bool haveXdotool();

/// The first visible window whose title matches, waiting up to `seconds`; 0 when none.
unsigned long findWindow(const std::string& title, int seconds = WaitSeconds);

struct WindowGeometry
{
   int x = 0, y = 0, width = 0, height = 0;
};
bool windowGeometry(unsigned long window, WindowGeometry& out);

/// Asks the window to close as a window manager's close box does: a
/// WM_DELETE_WINDOW client message. False when it could not be sent.
bool requestClose(unsigned long window);

/// The colours of pixels of a picture file as ImageMagick reads them, one
/// "r g b" (0-255) per point, in order; empty when the file cannot be read.
std::vector<std::string> pixelsOf(const std::string& file, const std::vector<std::pair<int, int>>& points);
/// Width and height of a picture file as ImageMagick reads it, "w h".
std::string sizeOf(const std::string& file);

/// A copy of the test folder tests/data/e2e/<name> in a scratch folder, so that
/// whatever the program writes stays out of the sources; its path.
std::string copyCase(const std::string& name);

/// The lines of `text` that start with `prefix`, in order.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix);
} // namespace e2e
