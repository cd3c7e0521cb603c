// A GUI under edit for the player to change with the mouse: the editor lies
// over it; two buttons beside it align the selection's top edges and save the
// edited GUI, delete it and run the saved file back. Whenever the edited
// controls change the script prints a line starting with "state ".

setScriptHashing(false);
$GUI::fontCacheDirectory = "fonts";
$pref::GuiEditor::snap2grid = true;
$pref::GuiEditor::snap2gridsize = 8;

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
new GuiControlProfile(BlueProfile) { opaque = true; fillColor = "40 80 200"; };
new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };
new GuiControlProfile(ButtonProfile) { opaque = true; border = true; fillColor = "180 180 180"; fontType = "DejaVu Sans"; fontSize = 12; };

function describe(%control)
{
   %text = %control.getName() SPC %control.position SPC %control.extent;
   for (%i = 0; %i < %control.getCount(); %i++)
      %text = %text @ " [" @ describe(%control.getObject(%i)) @ "]";
   return %text;
}

function selectionNames()
{
   %set = Ed.getSelected();
   for (%i = 0; %i < %set.getCount(); %i++)
      %names = %names @ %set.getObject(%i).getName();
   return %names;
}

function report()
{
   %state = "sel " @ selectionNames() @ " tree " @ describe(Root);
   if (%state !$= $lastState)
   {
      echo("state " @ %state);
      $lastState = %state;
   }
   schedule(50, 0, report);
}

function saveAndReload()
{
   %file = "edited/screen.gui";
   Root.save(%file);
   %before = describe(Root);
   Root.delete();
   exec(%file);
   Screen.add(Root);
   Screen.bringToFront(Root);
   Ed.setRoot(Root);
   echo("reloaded " @ (describe(Root) $= %before) @ " from " @ %file);
}

if (!isFunction("createCanvas") || !createCanvas("PLX GUI editor test"))
{
   echo("no canvas in this program");
   quit();
}
else
{
   Canvas.setContent(new GuiControl(Screen)
   {
      profile = BackProfile;
      position = "0 0";
      extent = "640 480";
      new GuiControl(Root)
      {
         profile = WhiteProfile;
         position = "0 0";
         extent = "500 400";
         new GuiControl(A) { profile = BlueProfile; position = "13 20"; extent = "40 30"; };
         new GuiControl(B) { profile = BlueProfile; position = "100 100"; extent = "60 40"; };
         new GuiControl(Box) { profile = BackProfile; position = "250 200"; extent = "200 150"; isContainer = true; };
      };
      new GuiEditCtrl(Ed) { profile = EditorProfile; position = "0 0"; extent = "500 400"; };
      new GuiButtonCtrl(AlignButton) { profile = ButtonProfile; position = "520 70"; extent = "100 30"; text = "Align"; command = "Ed.justify(3);"; };
      new GuiButtonCtrl(SaveButton) { profile = ButtonProfile; position = "520 20"; extent = "100 30"; text = "Save"; command = "saveAndReload();"; };
   });
   Ed.setRoot(Root);
   report();
   echo("ready " @ getRes());
}
