// The in-game console and a markup text with a link, for the player to use:
// a log view in a scroll control, the input line under it, and a link above.
// Return in the input line runs the typed line; the test types one that
// prints an error, which the log shows in the error colour. A click on the
// link prints "url " and its address. The video control plays the clip copied
// next to this file (tests/data/audio/colors_silent.ogv) and prints
// "video done" when it has ended.

setScriptHashing(false);
$GUI::fontCacheDirectory = "fonts";

new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; fontColor = "0 0 0"; modal = true; };
new GuiControlProfile(BackProfile) { opaque = true; fillColor = "255 255 255"; };
new GuiControlProfile(LogProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "0 0 0";
   fontColorHL = "0 0 255";
   fontColorNA = "255 0 0";
};
new GuiControlProfile(InputProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "0 0 0";
   opaque = true;
   fillColor = "230 230 230";
   canKeyFocus = true;
   cursorColor = "0 0 0";
};
new GuiControlProfile(LinkProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 24;
   fontColor = "0 0 0";
   fontColorLink = "0 0 255";
   fontColorLinkHL = "255 0 255";
};

function ConsoleInput::onReturn(%this)
{
   %line = %this.getValue();
   %this.setValue("");
   echo("==>" @ %line);
   eval(%line);
}

function LinkText::onURL(%this, %url) { echo("url " @ %url); }

function watchVideo()
{
   if (Video.done)
   {
      echo("video done");
      return;
   }
   schedule(50, 0, watchVideo);
}

function takeShot()
{
   screenShot("shot.png", "PNG");
   echo("shot taken");
}

function quitGame() { quit(); }

if (!isFunction("createCanvas") || !createCanvas("PLX text controls test"))
{
   echo("no canvas in this program");
   quit();
}
else
{
   Canvas.setContent(new GuiControl(Screen)
   {
      profile = BackProfile;
      new GuiMLTextCtrl(LinkText)
      {
         profile = LinkProfile;
         position = "20 20";
         extent = "400 30";
         text = "<a:gamelink_start>START</a> of the game";
      };
      new GuiScrollCtrl(LogScroll)
      {
         profile = BackProfile;
         position = "20 80";
         extent = "400 200";
         hScrollBar = "alwaysOff";
         vScrollBar = "alwaysOn";
         new GuiConsole(ConsoleLog) { profile = LogProfile; position = "0 0"; };
      };
      new GuiConsoleEditCtrl(ConsoleInput)
      {
         profile = InputProfile;
         position = "20 290";
         extent = "400 22";
      };
      new GuiTheoraCtrl(Video)
      {
         position = "450 20";
         extent = "64 48";
         theoraFile = "colors_silent.ogv";
      };
   });
   ConsoleInput.makeFirstResponder(true);
   watchVideo();
   echo("ready");
}
