// Prints every input the action map receives, one line each, until the window
// is closed. Lines start with "got " so the test can pick them out.
// "-record" keeps the run in a journal, "-play" runs that journal again.

function report(%what, %value)
{
   echo("got " @ %what @ " " @ %value);
}

function onKeyA(%v) { report("a", %v ? "make" : "break"); }
function onShiftB(%v) { report("shift-b", %v ? "make" : "break"); }
function onCtrlC(%v) { report("ctrl-c", %v ? "make" : "break"); }
function onLeft(%v) { report("button0", %v ? "make" : "break"); }
function onRight(%v) { report("button1", %v ? "make" : "break"); }
function onWheel(%v) { report("wheel", %v); }
function onMoveX(%v) { report("xaxis", %v); }
function onMoveY(%v) { report("yaxis", %v); }

function quitGame()
{
   echo("quitGame called");
   quit();
}

function onExit()
{
   echo("onExit called");
}

function start()
{
   for (%i = 1; %i < $Game::argc; %i++)
   {
      if ($Game::argv[%i] $= "-record")
         saveJournal("input.jrn");
      else if ($Game::argv[%i] $= "-play")
         playJournal("input.jrn");
   }

   if (!createCanvas("PLX input test"))
   {
      echo("no window");
      quit();
      return;
   }
   // Mouse events skip the canvas and go to the action maps.
   Canvas.cursorOff();

   new ActionMap(TestMap);
   TestMap.bind(keyboard, "a", onKeyA);
   TestMap.bind(keyboard, "shift b", onShiftB);
   TestMap.bind(keyboard, "ctrl c", onCtrlC);
   TestMap.bindCmd(keyboard, "space", "report(\"space\", \"make\");", "report(\"space\", \"break\");");
   TestMap.bind(mouse, button0, onLeft);
   TestMap.bind(mouse, button1, onRight);
   TestMap.bind(mouse, zaxis, onWheel);
   TestMap.bind(mouse, xaxis, onMoveX);
   TestMap.bind(mouse, yaxis, onMoveY);
   // A locked mouse reports its moves from the window's centre.
   TestMap.bindCmd(keyboard, "l", "lockMouse(true); echo(\"mouse locked\");", "");
   TestMap.push();
   echo("ready " @ getRes());
}

if (isFunction("createCanvas"))
   start();
else
{
   echo("no canvas in this program");
   quit();
}
