// A text list, a pop-up menu and a tree view of groups for a player to drive.
// Every callback prints a line starting with "got "; the Report button prints
// the list's rows and the groups' members. treeGlyphs.png is a copy of
// tests/data/gui/tree/treeGlyphs.png (made by make.sh there).

function report(%what) { echo("got " @ %what); }

if (!isFunction("createCanvas"))
{
   echo("no canvas in this program");
   quit();
   return;
}
if (!createCanvas("PLX lists test"))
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
   fontColorNA = "0 0 0";
   fontColorSEL = "0 0 160";
   fillColor = "180 180 220";
   fillColorHL = "60 60 200";
   fillColorNA = "220 220 220";
   borderColor = "0 0 0";
   modal = true;
   canKeyFocus = true;
};
new GuiControlProfile(ScreenProfile) { opaque = true; fillColor = "200 200 200"; };
new GuiControlProfile(TreeProfile : GuiDefaultProfile) { bitmap = "treeGlyphs.png"; };

new SimGroup(World)
{
   new SimGroup(GroupA) { new ScriptObject(A1); new ScriptObject(A2); };
   new SimGroup(GroupB) { new ScriptObject(B1); };
};

function members(%group)
{
   %t = "";
   for (%i = 0; %i < %group.getCount(); %i++)
      %t = %t @ %group.getObject(%i).getName() @ " ";
   return %t;
}

function reportState()
{
   %t = "";
   for (%i = 0; %i < Scores.rowCount(); %i++)
      %t = %t @ Scores.getRowId(%i) @ " ";
   report("state rows " @ %t);
   report("state selected " @ Scores.getSelectedId());
   report("state groupA " @ members(GroupA));
   report("state groupB " @ members(GroupB));
   report("state done");
}

function Scores::onSelect(%this, %id, %text) { report("select " @ %id); }
function Menu::onSelect(%this, %id, %text) { report("pick " @ %id @ " " @ %text); }
function Menu::onCancel(%this) { report("pick cancel"); }
function Tree::onSelect(%this, %id) { report("tree select " @ %id.getName()); }
function Tree::onDefineIcons(%this) { return true; }

Canvas.setContent(new GuiControl(Screen)
{
   profile = ScreenProfile;
   position = "0 0";
   extent = "640 480";

   new GuiScrollCtrl(ScoresView) { position = "20 20"; extent = "200 150"; hScrollBar = "alwaysOff";
      new GuiTextListCtrl(Scores) { position = "0 0"; extent = "180 10"; columns = "0 100"; };
   };
   new GuiButtonCtrl(SortButton) { position = "20 180"; extent = "100 24"; text = "Sort";
      Command = "Scores.sortNumerical(1); report(\"sorted\");"; };
   new GuiPopUpMenuCtrl(Menu) { position = "260 20"; extent = "120 22"; };
   new GuiScrollCtrl(TreeView) { position = "260 200"; extent = "300 200";
      new GuiTreeViewCtrl(Tree) { profile = TreeProfile; position = "0 0"; extent = "280 10"; };
   };
   new GuiButtonCtrl(Report) { position = "500 430"; extent = "100 30"; text = "Report"; Command = "reportState();"; };
});
Canvas.cursorOn();

%scores = "30 10 50 20 40 70 60 90 80 15";
for (%i = 0; %i < 10; %i++)
   Scores.addRow(%i + 1, "player " @ (%i + 1) @ "\t" @ getWord(%scores, %i));
for (%i = 1; %i <= 6; %i++)
   Menu.add("choice " @ %i, %i);
Menu.setSelected(1, false);
Tree.open(World, true);
Tree.expandItem(Tree.findItemByObjectId(World.getId()));
Tree.buildVisibleTree(false);
report("rowheight " @ getWord(Scores.getExtent(), 1) / 10);
report("origin scores " @ Scores.getGlobalPosition());
report("origin tree " @ Tree.getGlobalPosition());
echo("ready");
