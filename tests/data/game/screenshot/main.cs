// A red screen with a green square in its top left corner, captured as PNG and
// as JPEG (arguments after the script: the two file names), and once to a
// name the engine may not write.
new GuiControlProfile(GuiDefaultProfile)
{
   opaque = false;
};
new GuiControlProfile(RedProfile)
{
   opaque = true;
   fillColor = "200 40 40";
};
new GuiControlProfile(GreenProfile)
{
   opaque = true;
   fillColor = "40 200 40";
};
new GuiControl(ShotScreen)
{
   profile = RedProfile;
   position = "0 0";
   extent = "800 600";

   new GuiControl()
   {
      profile = GreenProfile;
      position = "0 0";
      extent = "100 100";
   };
};

if (!createCanvas("Screenshot test"))
   quitWithErrorMessage("screenshot test: no canvas");
Canvas.setContent(ShotScreen);

function shoot()
{
   screenShot($Game::argv4, "PNG");
   screenShot($Game::argv5, "JPEG");
   screenShot("../outside.png", "PNG");
   echo("frames drawn " @ (getFrameCount() > 0));
   quit();
}
schedule(300, 0, shoot);
