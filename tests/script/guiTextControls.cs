// The markup text, message, console, progress, image, video and vector field
// controls seen from script: every class can be made, every script method is
// there, the fields read back with their defaults, and a message vector keeps,
// finds and writes its tagged lines.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("guiTextControls: " @ %what);
}

%classes = "GuiMLTextCtrl GuiMLTextEditCtrl MessageVector GuiMessageVectorCtrl GuiConsole GuiConsoleEditCtrl"
   SPC "GuiConsoleTextCtrl GuiProgressCtrl GuiFadeinBitmapCtrl GuiChunkedBitmapCtrl GuiAviBitmapCtrl GuiTheoraCtrl"
   SPC "GuiVectorFieldCtrl";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   %object = eval("return new " @ %class @ "();");
   check(isObject(%object) && %object.getClassName() $= %class, "make " @ %class);
   %made[%class] = %object;
}

%methods = "GuiMLTextCtrl setText getText addText setCursorPosition scrollToTag scrollToTop scrollToBottom"
      SPC "forceReflow setAlpha"
   NL "GuiMLTextEditCtrl setText forceReflow"
   NL "MessageVector clear pushBackLine pushFrontLine popBackLine popFrontLine insertLine deleteLine dump"
      SPC "getNumLines getLineTextByTag getLineIndexByTag getLineText getLineTag"
   NL "GuiMessageVectorCtrl attach detach"
   NL "GuiFadeinBitmapCtrl fadeOut"
   NL "GuiChunkedBitmapCtrl setBitmap"
   NL "GuiTheoraCtrl setFile stop getCurrentTime"
   NL "GuiTickCtrl setProcessTicks";
for (%i = 0; %i < getRecordCount(%methods); %i++)
{
   %line = getRecord(%methods, %i);
   %object = %made[getWord(%line, 0)];
   if (!isObject(%object))
      %object = %made["GuiVectorFieldCtrl"];
   for (%j = 1; %j < getWordCount(%line); %j++)
      check(%object.isMethod(getWord(%line, %j)), getWord(%line, 0) @ "." @ getWord(%line, %j));
}
check(isFunction("StripMLControlChars"), "StripMLControlChars");

// Defaults a script sees.
%ml = %made["GuiMLTextCtrl"];
check(%ml.lineSpacing == 2 && %ml.allowColorChars == 0 && %ml.maxChars == -1 && %ml.text $= "", "markup defaults");
check(%made["GuiMLTextEditCtrl"].escapeCommand $= "", "editor default");
%mv = %made["GuiMessageVectorCtrl"];
check(%mv.lineSpacing == 0 && %mv.lineContinuedIndex == 10 && %mv.matchColor $= "0 0 255 255"
   && %mv.maxColorIndex == 9 && %mv.allowedMatches[15] $= "", "message view defaults");
check(%made["GuiConsole"].getExtent() $= "64 64", "console extent");
check(%made["GuiConsoleEditCtrl"].useSiblingScroller == 1 && %made["GuiConsoleEditCtrl"].sinkAllKeyEvents == 1,
   "input line defaults");
check(%made["GuiConsoleTextCtrl"].expression $= "", "readout default");
check(%made["GuiProgressCtrl"].getValue() $= "0", "progress default");
%made["GuiProgressCtrl"].setValue(0.25);
check(%made["GuiProgressCtrl"].getValue() $= "0.25", "progress 0.25");
%made["GuiProgressCtrl"].setValue("soon");
check(%made["GuiProgressCtrl"].getValue() $= "0", "progress of a word");
%fade = %made["GuiFadeinBitmapCtrl"];
check(%fade.fadeinTime == 1000 && %fade.waitTime == 2000 && %fade.fadeoutTime == 1000 && %fade.done == 0,
   "fade defaults");
check(%made["GuiChunkedBitmapCtrl"].bitmap $= "" && %made["GuiChunkedBitmapCtrl"].useVariable == 0
   && %made["GuiChunkedBitmapCtrl"].tile == 0, "chunked defaults");
check(%made["GuiAviBitmapCtrl"].done == 1, "placeholder done");
%video = %made["GuiTheoraCtrl"];
check(%video.theoraFile $= "" && %video.done == 0 && %video.stopOnSleep == 0
   && %video.backgroundColor $= "0 0 0 255", "video defaults");
%video.stop();
check(%video.done == 1, "stop sets done");
%video.setFile("");
check(%video.done == 0, "setFile clears done");

// The message vector.
%v = %made["MessageVector"];
check(!%v.popFrontLine() && !%v.popBackLine(), "underflow");
%v.pushBackLine("one", 1);
%v.pushBackLine("two\twith a tab", 7);
%v.pushFrontLine("zero");
check(%v.insertLine(3, "three", 7), "insert at the count appends");
check(!%v.insertLine(5, "five"), "insert past the count");
check(%v.getNumLines() == 4 && %v.getLineText(0) $= "zero" && %v.getLineTag(0) == 0, "front line");
check(%v.getLineIndexByTag(7) == 2 && %v.getLineTextByTag(7) $= "two\twith a tab", "first of two tags");
check(%v.getLineIndexByTag(9) == -1 && %v.getLineTextByTag(9) $= "", "missing tag");
check(%v.getLineText(9) $= "" && %v.getLineTag(-1) == 0, "out of bounds");
check(%v.deleteLine(0) && !%v.deleteLine(3), "delete");
%v.popBackLine();
%v.dump("vectorDump.txt", "header line");
%file = new FileObject();
check(%file.openForRead("vectorDump.txt"), "dump written");
check(%file.readLine() $= "header line" && %file.readLine() $= "2" && %file.readLine() $= "1 one"
   && %file.readLine() $= "7 two\\twith a tab", "dump contents");
%file.close();
%v.clear();
check(%v.getNumLines() == 0, "clear");

quit();
