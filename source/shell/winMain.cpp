// Process entry of PLXGame: the one game object, and the hand-over of the
// command line to the platform's run routine.
#include "shell/demoGame.h"
#include "platformWin32/winWindow.h"

namespace
{
// Built before main runs, as every subsystem expects a game object to post to.
DemoGame gDemoGame;
} // namespace

int main(int argc, char** argv)
{
   return Platform::runGame(S32(argc), const_cast<const char**>(argv));
}
