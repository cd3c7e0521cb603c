// One screen of input controls for a player to drive: a text field, a list
// box, a slider, a numeric field, a colour bar and a file list. Every
// callback prints a line starting with "got "; the Report button prints the
// state of all of them and takes a screenshot, so the test can compare the
// picked colour with the pixel under the selector.

function report(%what) { echo("got " @ %what); }

function quitGame() { quit(); }

if (!isFunction("createCanvas"))
{
   echo("no canvas in this program");
   quit();
   return;
}
if (!createCanvas("PLX controls test"))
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
   fontColorSEL = "0 0 160";
   fillColor = "180 180 220";
   fillColorHL = "255 255 255";
   borderColor = "0 0 0";
   cursorColor = "0 0 0";
   modal = true;
};
new GuiControlProfile(ScreenProfile) { opaque = true; fillColor = "200 200 200"; };
new GuiControlProfile(FieldProfile) { opaque = true; border = 1; canKeyFocus = true; tab = true; };

function Field::onReturn(%this) { report("return " @ $typed @ " cursor " @ %this.getCursorPos()); }
function List::onSelect(%this, %index, %text) { report("select " @ %index); }
function List::onUnSelect(%this, %index, %text) { report("unselect " @ %index); }
function Files::onDoubleClick(%this) { report("open " @ %this.getSelectedFile()); }

function reportState()
{
   report("state list " @ List.getSelectedItems());
   report("state slider " @ Slide.getValue() @ " var " @ $slid);
   report("state number " @ Num.getText());
   report("state pick " @ Pick.getValue() @ " at " @ Pick.getSelectorPos());
   report("state files " @ Files.getItemCount() @ " " @ Files.getSelectedFiles());
   screenShot("shot.png", "PNG");
   report("state shot");
}

Canvas.setContent(new GuiControl(Screen)
{
   profile = ScreenProfile;
   position = "0 0";
   extent = "640 480";

   new GuiTextEditCtrl(Field) { profile = FieldProfile; position = "20 20"; extent = "200 24"; Variable = "$typed"; historySize = 4; };
   new GuiListBoxCtrl(List) { position = "20 60"; extent = "200 160"; };
   new GuiSliderCtrl(Slide) { position = "260 20"; extent = "200 30"; range = "0 1"; ticks = 0; value = 0; Variable = "$slid"; Command = "report(\"slider \" @ Slide.getValue());"; };
   new GuiTextEditSliderCtrl(Num) { profile = FieldProfile; position = "260 70"; extent = "100 24"; range = "0 10"; increment = 1; text = "9.5"; };
   new GuiColorPickerCtrl(Pick) { position = "260 120"; extent = "200 30"; DisplayMode = "HorizColor"; };
   new GuiDirectoryFileListCtrl(Files) { position = "20 260"; extent = "200 120"; };
   new GuiButtonCtrl(Report) { position = "500 420"; extent = "100 30"; text = "Report"; Command = "reportState();"; };
});
Canvas.cursorOn();

for (%i = 0; %i < 8; %i++)
   List.addItem("row " @ %i);
// Waking listed the working folder; now the pictures folder, pictures only.
Files.setPath("pics", "*.png\t*.jpg");
report("rows " @ getWord(List.getExtent(), 1) / 8);
echo("ready");
