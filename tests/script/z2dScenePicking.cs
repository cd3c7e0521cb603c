// Picking by point, line, rectangle and radius from script: every argument
// form, the group and layer masks, invisible and excluded objects, the order
// of the results and misuse.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dScenePicking: " @ %what);
}

new z2dSceneGraph(Picks);
// Three overlapping squares about the origin: A on layer 3, B and C on layer 1
// (C added later, so drawn in front of B); D invisible; E a diamond (a square
// turned 45 degrees) above them.
new z2dSceneObject(A) { scenegraph = Picks; Position = "0 0"; Size = "10 10"; Layer = 3; GraphGroup = 1; };
new z2dSceneObject(B) { scenegraph = Picks; Position = "-2 0"; Size = "10 10"; Layer = 1; GraphGroup = 0; };
new z2dSceneObject(C) { scenegraph = Picks; Position = "2 0"; Size = "10 10"; Layer = 1; GraphGroup = 1; };
new z2dSceneObject(D) { scenegraph = Picks; Position = "30 0"; Size = "4 4"; Visible = false; GraphGroup = 2; };
new z2dSceneObject(E) { scenegraph = Picks; Position = "0 30"; Size = "10 10"; Rotation = 45; Layer = 2; };

function names(%ids)
{
   %text = "";
   for (%i = 0; %i < getWordCount(%ids); %i++)
      %text = %text SPC getWord(%ids, %i).getName();
   return trim(%text);
}

function expectPick(%call, %expected)
{
   %ids = eval("return Picks." @ %call @ ";");
   %got = names(%ids);
   check(%got $= %expected, %call @ " gave '" @ %got @ "', not '" @ %expected @ "'");
}

$all = "\"0 1 2\", \"0 1 2 3\"";
// Points: front layer first, within a layer the object drawn last first.
expectPick("pickPoint(\"0 0\")", "C B A");
expectPick("pickPoint(0, 0)", "C B A");
expectPick("pickPoint(\"0 0\", 1)", "C A");
expectPick("pickPoint(\"0 0\", \"0 1\", \"0 2\")", "");
expectPick("pickPoint(\"0 0\", \"0 1\", 3)", "A");
expectPick("pickPoint(\"0 0\", 1, \"1 40\")", "C");
expectPick("pickPoint(\"30 0\")", "");
expectPick("pickPoint(\"30 0\", " @ $all @ ", true)", "D");
expectPick("pickPoint(\"0 0\", " @ $all @ ", false, C)", "B A");
expectPick("pickPoint(\"0 0\", " @ $all @ ", false, NoSuchObject)", "");
expectPick("pickPoint(\"0 0 0\")", "");
expectPick("pickPoint(\"-6.5 0\")", "B");
// The tile map covers nothing: it is never picked.
expectPick("pickPoint(\"0 30\")", "E");

// Lines: nearest the start first.
expectPick("pickLine(\"-50 0 50 0\")", "B A C");
expectPick("pickLine(\"50 0\", \"-50 0\")", "C A B");
expectPick("pickLine(-50, 0, 50, 0, 0)", "B");
expectPick("pickLine(-50, 0, 50, 0, " @ $all @ ", true)", "B A C D");
expectPick("pickLine(\"-50 0 50 0\", " @ $all @ ", false, A)", "B C");
expectPick("pickLine(1, 2, 3)", "");

// Rectangles: exact polygon tests unless the object bounds are asked for.
expectPick("pickRect(\"-20 -20 20 20\")", "C B A");
expectPick("pickRect(\"20 20\", \"-20 -20\")", "C B A");
expectPick("pickRect(-20, -20, 20, 20, 0)", "B");
expectPick("pickRect(\"-6 -6 6 6\", " @ $all @ ", false, E, true, true)", "A");
expectPick("pickRect(\"-6 -6 6 6\", " @ $all @ ", false, E, true, false)", "C B A");
// A corner of the diamond's bounding box misses the diamond itself.
expectPick("pickRect(\"5 23 8 25\")", "");
expectPick("pickRect(\"5 23 8 25\", " @ $all @ ", false, A, true)", "E");
// Touching its lower tip is enough.
expectPick("pickRect(\"-1 21 1 23.5\")", "E");
expectPick("pickRect(1, 2)", "");

// Circles.
expectPick("pickRadius(\"0 30\", 1)", "E");
expectPick("pickRadius(6, 24.5, 1)", "");
expectPick("pickRadius(6, 24.5, 4)", "E");
expectPick("pickRadius(\"0 0\", 0)", "");
expectPick("pickRadius(\"0 0\", -1)", "");
expectPick("pickRadius(\"0 0\", 1, 1, 3)", "A");

// More results than the 4096 characters of a script result hold.
for (%i = 0; %i < 1000; %i++)
   new z2dSceneObject() { scenegraph = Picks; Position = "100 100"; Size = "1 1"; };
%ids = Picks.pickPoint("100 100");
check(getWordCount(%ids) > 500 && getWordCount(%ids) < 1000 && strlen(%ids) < 4096,
      "a full result is cut: " @ getWordCount(%ids) @ " ids, " @ strlen(%ids) @ " characters");

Picks.delete();
quit();
