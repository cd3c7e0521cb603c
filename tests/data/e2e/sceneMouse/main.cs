// A scene window over a camera that shows world x 100..420 and y 0..240 (two
// window pixels per world unit) on a 640x480 window, with two square objects
// that ask for mouse events. Every object callback prints a line starting with
// "obj " with the object's name, the callback and the world point it got.

setScriptHashing(false);
$GUI::fontCacheDirectory = "fonts";
new GuiControlProfile(GuiDefaultProfile) { modal = true; };

function report(%object, %what, %world)
{
   echo("obj " @ %object.getName() SPC %what SPC mFloor(getWord(%world, 0)) SPC mFloor(getWord(%world, 1)));
}

function MouseBox::onMouseEnter(%this, %modifier, %world, %clicks) { report(%this, "enter", %world); }
function MouseBox::onMouseLeave(%this, %modifier, %world, %clicks) { report(%this, "leave", %world); }
function MouseBox::onMouseMove(%this, %modifier, %world, %clicks) { report(%this, "move", %world); }
function MouseBox::onMouseDown(%this, %modifier, %world, %clicks) { report(%this, "down", %world); }
function MouseBox::onMouseUp(%this, %modifier, %world, %clicks) { report(%this, "up", %world); }
function MouseBox::onMouseDragged(%this, %modifier, %world, %clicks) { report(%this, "dragged", %world); }

function quitGame() { quit(); }

if (!isFunction("createCanvas") || !createCanvas("PLX scene mouse test"))
{
   echo("no canvas in this program");
   quit();
}
else
{
   new z2dSceneGraph(World);
   new z2dSceneObject(BoxA) { scenegraph = World; class = MouseBox; Position = "150 60"; Size = "40 40"; UseMouseEvents = true; };
   new z2dSceneObject(BoxB) { scenegraph = World; class = MouseBox; Position = "300 150"; Size = "40 40"; UseMouseEvents = true; };
   Canvas.setContent(new z2dSceneWindow(View)
   {
      profile = GuiDefaultProfile;
      position = "0 0";
      extent = "640 480";
      useObjectMouseEvents = true;
      useWindowMouseEvents = false;
   });
   View.setSceneGraph(World);
   View.setCurrentCameraArea("100 0 420 240");
   echo("ready " @ View.getExtent());
}
