// The sample game's first screen: a window with a dialog holding a label, a
// picture, a push button, a check box and two radio buttons. Soon after
// start-up the screen is saved to screenshots/demo.png.

//------------------------------------------------------------------------------
// The window comes first: fonts and images load into its GL context.

if (!isObject(Canvas) && !createCanvas("PLXGame sample"))
{
   echo("The sample screen needs a display.");
   return;
}

//------------------------------------------------------------------------------
// Profiles

$GUI::fontCacheDirectory = "ui/fonts";

new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "0 0 0";
   fontColorHL = "0 0 160";
   fontColorNA = "128 128 128";
   fillColor = "210 210 200";
   fillColorHL = "230 230 170";
   borderColor = "0 0 0";
   borderColorHL = "0 0 128";
   modal = true;
};

new GuiControlProfile(DemoBackgroundProfile)
{
   opaque = true;
   fillColor = "40 56 88";
};

new GuiControlProfile(DemoLayerProfile)
{
   modal = false;
};

new GuiControlProfile(DemoDialogProfile)
{
   opaque = true;
   border = 1;
   fillColor = "210 210 200";
};

new GuiControlProfile(DemoTitleProfile)
{
   fontSize = 20;
   fontColor = "20 20 80";
   justify = "center";
   modal = false;
};

new GuiControlProfile(GuiButtonProfile)
{
   opaque = true;
   border = 5;
   fillColor = "188 200 224";
   fillColorHL = "230 230 170";
   justify = "center";
   tab = true;
   canKeyFocus = true;
};

new GuiControlProfile(GuiCheckBoxProfile)
{
   bitmap = "./checkBox";
   tab = true;
   canKeyFocus = true;
};

new GuiControlProfile(GuiRadioProfile)
{
   bitmap = "./radioButton";
   tab = true;
   canKeyFocus = true;
};

//------------------------------------------------------------------------------
// Controls

new GuiControl(DemoScreen)
{
   Profile = DemoBackgroundProfile;
   HorizSizing = "width";
   VertSizing = "height";
   Position = "0 0";
   Extent = "800 600";
};

new GuiControl(DemoDialog)
{
   Profile = DemoLayerProfile;
   Position = "0 0";
   Extent = "800 600";

   new GuiControl(DemoPanel)
   {
      Profile = DemoDialogProfile;
      HorizSizing = "center";
      VertSizing = "center";
      Position = "200 120";
      Extent = "400 360";

      new GuiTextCtrl(DemoTitle)
      {
         Profile = DemoTitleProfile;
         Position = "20 16";
         Extent = "360 28";
         text = "PLXGame sample screen";
      };
      new GuiBitmapCtrl(DemoLogo)
      {
         Position = "168 56";
         Extent = "64 64";
         bitmap = "./logo";
      };
      new GuiButtonCtrl(DemoButton)
      {
         Position = "130 136";
         Extent = "140 30";
         text = "Press me";
         Command = "demoButtonPressed();";
         Accelerator = "ctrl p";
      };
      new GuiCheckBoxCtrl(DemoCheck)
      {
         Position = "40 190";
         Extent = "200 24";
         text = "Sound on";
         Variable = "$demo::soundOn";
         Command = "echo(\"Check box: \" @ $demo::soundOn);";
      };
      new GuiRadioCtrl(DemoEasy)
      {
         Position = "40 230";
         Extent = "200 24";
         text = "Easy";
         groupNum = 1;
         Command = "echo(\"Difficulty: easy\");";
      };
      new GuiRadioCtrl(DemoHard)
      {
         Position = "40 262";
         Extent = "200 24";
         text = "Hard";
         groupNum = 1;
         Command = "echo(\"Difficulty: hard\");";
      };
   };
};

function demoButtonPressed()
{
   $demo::presses++;
   echo("Demo button pressed (" @ $demo::presses @ ")");
}

function demoScreenshot()
{
   screenShot("screenshots/demo.png", "PNG");
   echo("Screenshot written to screenshots/demo.png");
}

//------------------------------------------------------------------------------
// Start-up

$demo::soundOn = 1;
Canvas.setContent(DemoScreen);
Canvas.pushDialog(DemoDialog);
DemoEasy.performClick();
schedule(100, 0, "demoScreenshot");
