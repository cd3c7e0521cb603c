// A screen of containers for the player to drag: a scroll control, a window,
// a frame set and a rollout. Whenever one of them changes the script prints a
// line starting with "state " so the test can follow; the bitmap arrays are
// copied next to this file by the test (tests/data/gui/containers); a script
// at the top of the game folder names them without "./".

setScriptHashing(false);
$GUI::fontCacheDirectory = "fonts";

new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 12;
   fontColor = "0 0 0";
   fillColor = "200 200 200";
   modal = true;
};
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "40 40 60"; };
new GuiControlProfile(WhiteProfile) { opaque = true; fillColor = "250 250 250"; };
new GuiControlProfile(BarProfile) { bitmap = "scrollBars"; opaque = true; fillColor = "255 255 255"; };
new GuiControlProfile(WindowProfile) { bitmap = "window"; fillColor = "230 230 230"; };
new GuiControlProfile(RollProfile) { bitmap = "rollout"; };
new GuiControlProfile(FrameProfile) { opaque = true; fillColor = "0 0 0"; };

function report()
{
   %state = "scroll " @ DragScroll.getScrollPositionY()
      @ " window " @ DragWindow.getPosition() SPC DragWindow.getExtent()
      @ " frames " @ DragFrames.getColumnOffset(1)
      @ " rollout " @ getWord(DragRollout.getExtent(), 1) SPC DragRollout.isExpanded();
   if (%state !$= $lastState)
   {
      echo("state " @ %state);
      $lastState = %state;
   }
   schedule(50, 0, report);
}

function DragRollout::onCollapsed(%this) { echo("rollout collapsed"); }
function DragRollout::onExpanded(%this) { echo("rollout expanded"); }

function quitGame() { quit(); }

if (!isFunction("createCanvas") || !createCanvas("PLX containers test"))
{
   echo("no canvas in this program");
   quit();
}
else
{
   Canvas.setContent(new GuiControl(Screen)
   {
      profile = BackProfile;
      new GuiScrollCtrl(DragScroll)
      {
         profile = BarProfile;
         position = "20 20";
         extent = "200 200";
         new GuiControl() { profile = WhiteProfile; position = "1 1"; extent = "100 800"; };
      };
      new GuiWindowCtrl(DragWindow)
      {
         profile = WindowProfile;
         position = "300 20";
         extent = "200 150";
         text = "";
      };
      new GuiFrameSetCtrl(DragFrames)
      {
         profile = FrameProfile;
         position = "20 300";
         extent = "300 200";
         columns = "0 150";
         new GuiControl() { profile = WhiteProfile; };
         new GuiControl() { profile = WhiteProfile; };
      };
      new GuiRolloutCtrl(DragRollout)
      {
         profile = RollProfile;
         position = "400 300";
         extent = "200 20";
         new GuiControl() { profile = WhiteProfile; extent = "100 100"; };
      };
   });
   report();
   echo("ready " @ getRes());
}
