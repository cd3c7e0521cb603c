// Fills a 641x481 window with two known colours (a 100x400 block at the top
// left), takes a PNG and a JPEG screenshot a few frames later, and quits.

new GuiControlProfile(ShotRightProfile)
{
   opaque = true;
   fillColor = "26 102 230 255";
};

new GuiControlProfile(ShotLeftProfile)
{
   opaque = true;
   fillColor = "204 51 26 255";
};

function shoot()
{
   screenShot("shot.png", "PNG");
   screenShot("shot.jpg", "JPEG");
   echo("shots taken at " @ getRes());
   quit();
}

if (!isFunction("createCanvas"))
{
   echo("no canvas in this program");
   quit();
}
else if (!createCanvas("PLX screenshot test"))
{
   echo("no window");
   quit();
}
else
{
   setScreenMode(641, 481, 32, false);
   Canvas.cursorOff();
   Canvas.setContent(new GuiControl(ShotContent)
   {
      profile = ShotRightProfile;
      position = "0 0";
      extent = "641 481";

      new GuiControl(ShotStripe)
      {
         profile = ShotLeftProfile;
         position = "0 0";
         extent = "100 400";
      };
   });
   schedule(500, 0, shoot);
}
