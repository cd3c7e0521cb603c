// Runs from game.zip mounted as the folder "game": prints what it finds and
// takes a screenshot of a bitmap control showing a member image.
setScriptHashing(false);
setLogMode(0);
exec("game/scripts/member.cs");
echo("greeting: " @ memberGreeting());

%file = new FileObject();
%file.openForRead("game/secret.txt");
echo("secret: " @ %file.readLine());
%file.close();
%file.openForRead("game/shadow.txt");
echo("shadow: " @ %file.readLine());
%file.close();
%file.delete();

// Textures are made in the window's GL context: the canvas comes first.
if (!createCanvas("zip game"))
   quitWithErrorMessage("zip game: no canvas");
new GuiControlProfile(GuiDefaultProfile) { opaque = false; };
new GuiControlProfile(BlackProfile) { opaque = true; fillColor = "0 0 0"; };
new GuiControl(PicScreen)
{
   profile = BlackProfile;
   position = "0 0";
   extent = "800 600";
   new GuiBitmapCtrl(Pic) { position = "0 0"; extent = "100 100"; bitmap = "game/images/pic.png"; };
};
Canvas.setContent(PicScreen);
function shoot()
{
   screenShot("zipgame.png", "PNG");
   quit();
}
schedule(300, 0, shoot);
