// The window's menu bar (a script pop-up menu attached to it), a menu bar
// control and a pop-up menu opened by a right click, for a player to drive.
// Every choice prints a line starting with "got "; F5 takes a screenshot.

function report(%what) { echo("got " @ %what); }

if (!isFunction("createCanvas"))
{
   echo("no canvas in this program");
   quit();
   return;
}
if (!createCanvas("PLX menus test"))
{
   echo("no window");
   quit();
   return;
}
setScreenMode(640, 480, 32, false);
$GUI::fontCacheDirectory = "fonts";

new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "0 0 0";
   fontColorHL = "255 255 255";
   fontColorNA = "128 128 128";
   fillColor = "220 220 220";
   fillColorHL = "60 60 200";
   borderColor = "0 0 0";
   opaque = true;
   border = 1;
   modal = true;
   canKeyFocus = true;
};
new GuiControlProfile(ScreenProfile) { opaque = true; fillColor = "90 120 90"; };

new GuiControl(Screen)
{
   profile = ScreenProfile;
   position = "0 0";
   extent = "640 480";
   new GuiMenuBar(ToolBar) { position = "0 60"; extent = "640 22"; };
   new GuiMouseEventCtrl(PopupArea) { position = "0 200"; extent = "640 280"; };
};

ToolBar.addMenu("Edit", 1);
ToolBar.addMenuItem("Edit", "Copy", 11);
ToolBar.addMenuItem("Edit", "Paste", 12);
function ToolBar::onMenuItemSelect(%this, %menuId, %menu, %itemId, %item)
{
   report("bar " @ %menu @ " " @ %itemId @ " " @ %item);
}
Canvas.setContent(Screen);

// The window's menu bar.
new PopupMenu(FileMenu);
FileMenu.insertItem(0, "Open", "Ctrl O");
FileMenu.insertItem(1, "Save");
FileMenu.enableItem(0, false);
FileMenu.attachToMenuBar(0, "File");
function FileMenu::onSelectItem(%this, %pos, %text)
{
   report("menubar " @ %pos @ " " @ getField(%text, 0));
   return true;
}

// The pop-up menu, at the cursor on a right click.
new PopupMenu(Context) { isPopup = true; };
Context.insertItem(0, "Cut");
Context.insertItem(1);
Context.insertItem(2, "Delete");
Context.checkItem(2, true);
function Context::onSelectItem(%this, %pos, %text)
{
   report("popup " @ %pos @ " " @ getField(%text, 0));
   return true;
}
function PopupArea::onRightMouseDown(%this, %modifier, %point, %clicks)
{
   Context.showPopup();
}
function PopupArea::onMouseDown(%this, %modifier, %point, %clicks)
{
   report("click through " @ %point);
}

// F5 takes a picture of the window.
new ActionMap(ShotMap);
ShotMap.bindCmd(keyboard, "f5", "screenShot(\"shot.png\", \"PNG\"); report(\"shot\");", "");
ShotMap.push();

echo("ready");
