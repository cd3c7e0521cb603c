// Image maps and animated sprites: the compile's pack and error callbacks and
// the animation callbacks, deleting the map or sprite itself, the map a LINK
// map joins, or the sprite's scene.

// The pictures come from the test data folder.
addResPath($cbData @ "/z2d");

// The compile callbacks are global: each row names the map it listens to,
// when its victim is deleted, and which callbacks that map heard.
function cbImageMapCallback(%when, %name)
{
   if (%name !$= $cb::imageMapName)
      return;
   $cb::heard = trim($cb::heard SPC %when);
   if (%when $= $cb::imageMapWhen && isObject($cb::imageMapVictim))
      $cb::imageMapVictim.delete();
}
function onImageMapPackStart(%name)
{
   cbImageMapCallback("start", %name);
   cbMapWalkStart(%name);
}
function onImageMapPackEnd(%name) { cbImageMapCallback("end", %name); }
function onImageMapError(%name, %code, %text) { cbImageMapCallback("error", %name); }

// A map of 32-pixel cells; a missing picture makes every compile fail.
function cbImageMap(%name, %picture)
{
   return new z2dImageMapDatablock(%name) { imageName = $cbData @ "/z2d/" @ %picture; imageMode = CELL;
      cellWidth = 32; cellHeight = 32; };
}

// Deletes %victim when %listened hears %when, then compiles %compiled.
function cbCompileDeleting(%listened, %when, %victim, %compiled)
{
   $cb::imageMapName = %listened;
   $cb::imageMapWhen = %when;
   $cb::imageMapVictim = %victim;
   $cb::heard = "";
   $cb::compiled = %compiled.compile();
   $cb::imageMapName = "";
}

cbRow("sprites", "an image map deleting itself in onImageMapPackStart: the compile stops and fails",
   "cbImageMap(CbMap, \"cells.png\"); cbCompileDeleting(CbMap, start, CbMap, CbMap);",
   "!$cb::compiled && !isObject(CbMap) && $cb::heard $= \"start\"");
cbRow("sprites", "an image map deleting itself in onImageMapPackEnd: the compile fails",
   "cbImageMap(CbMap, \"cells.png\"); cbCompileDeleting(CbMap, end, CbMap, CbMap);",
   "!$cb::compiled && !isObject(CbMap) && $cb::heard $= \"start end\"");
cbRow("sprites", "an image map deleting itself in onImageMapError",
   "cbImageMap(CbMap, \"noSuchPicture.png\"); cbCompileDeleting(CbMap, error, CbMap, CbMap);",
   "!$cb::compiled && !isObject(CbMap) && $cb::heard $= \"start end error\"");
// A LINK map joins its linked maps while it compiles: deleted first, it joins
// none of them (they would tell a freed map when they go).
cbRow("sprites", "a LINK map deleting itself in onImageMapPackStart",
   "cbImageMap(CbA, \"cells.png\"); cbImageMap(CbB, \"cells.png\");"
   @ "new z2dImageMapDatablock(CbLink) { imageMode = LINK; linkImageMaps = \"CbA CbB\"; };"
   @ "cbCompileDeleting(CbLink, start, CbLink, CbLink); $cb::doomed = \"CbA CbB\";",
   "!$cb::compiled && !isObject(CbLink) && CbA.getFrameCount() > 0");
cbRow("sprites", "a LINK map's compile deleting a map it joins",
   "cbImageMap(CbA, \"cells.png\"); cbImageMap(CbB, \"cells.png\");"
   @ "new z2dImageMapDatablock(CbLink) { imageMode = LINK; linkImageMaps = \"CbA CbB\"; };"
   @ "cbCompileDeleting(CbLink, start, CbA, CbLink); $cb::doomed = \"CbB CbLink\";",
   "!$cb::compiled && !isObject(CbA) && CbLink.getFrameCount() == 0");
cbRow("sprites", "recompileAllImageMaps with a map deleting another",
   "cbImageMap(CbA, \"cells.png\"); cbImageMap(CbB, \"cells.png\");"
   @ "$cb::imageMapName = CbA; $cb::imageMapWhen = start; $cb::imageMapVictim = CbB; recompileAllImageMaps();"
   @ "$cb::imageMapName = \"\"; $cb::doomed = \"CbA\";",
   "isObject(CbA) && CbA.getFrameCount() > 0 && !isObject(CbB)");

// Animated sprites: an animation of two frames that ends after 0.1 s.
function cbAnimatedSprite(%class)
{
   new z2dSceneGraph(CbW);
   cbImageMap(CbMap, "cells.png");
   new z2dAnimationDatablock(CbAnim) { imageMap = CbMap; animationFrames = "0 1"; animationTime = 0.1;
      animationCycle = false; };
   new z2dAnimatedSprite(CbS) { class = %class; scenegraph = CbW; };
   $cb::doomed = "CbS CbW CbAnim CbMap";
}
function CbAnimSelf::onAnimationStart(%this) { if ($cb::when $= start) %this.delete(); }
function CbAnimSelf::onFrameChange(%this, %frame) { if ($cb::when $= frame) %this.delete(); }
function CbAnimSelf::onAnimationEnd(%this) { if ($cb::when $= end) %this.delete(); }
function CbAnimScene::onFrameChange(%this, %frame) { if ($cb::when $= frame) %this.getSceneGraph().delete(); }
function CbAnimScene::onAnimationEnd(%this) { if ($cb::when $= end) %this.getSceneGraph().delete(); }

cbRow("sprites", "an animated sprite deleting itself in onAnimationStart",
   "cbAnimatedSprite(CbAnimSelf); $cb::when = start; $cb::played = CbS.playAnimation(CbAnim);",
   "$cb::played && !isObject(CbS)");
cbRow("sprites", "an animated sprite deleting itself in onFrameChange",
   "cbAnimatedSprite(CbAnimSelf); $cb::when = frame; CbS.setFrameChangeCallback(true); CbS.playAnimation(CbAnim);",
   "!isObject(CbS)", "!isObject(CbS)");
cbRow("sprites", "an animated sprite deleting itself in onAnimationEnd",
   "cbAnimatedSprite(CbAnimSelf); $cb::when = end; CbS.playAnimation(CbAnim);",
   "!isObject(CbS)", "!isObject(CbS)");
cbRow("sprites", "an animated sprite deleting its scene in onFrameChange",
   "cbAnimatedSprite(CbAnimScene); $cb::when = frame; CbS.setFrameChangeCallback(true); CbS.playAnimation(CbAnim);",
   "!isObject(CbW)", "!isObject(CbW)");
cbRow("sprites", "an animated sprite deleting its scene in onAnimationEnd",
   "cbAnimatedSprite(CbAnimScene); $cb::when = end; CbS.playAnimation(CbAnim);",
   "!isObject(CbW)", "!isObject(CbW)");

// Walks: recompileAllImageMaps over CbM1, CbM2 and CbM3, whose start
// callbacks log the map; CbM1's deletes CbM2 and makes CbM4, which compiles
// as it is made and not again in the walk.
function cbMapWalkStart(%name)
{
   if (!$cb::logging || strstr(" CbM1 CbM2 CbM3 CbM4 ", " " @ %name @ " ") < 0)
      return;
   $cb::log = trim($cb::log SPC %name);
   if (%name $= "CbM1")
   {
      CbM2.delete();
      cbImageMap(CbM4, "cells.png");
   }
}
cbRow("sprites", "walk: recompileAllImageMaps with a map's start deleting the next map and making one",
   "$cb::logging = false; cbImageMap(CbM1, \"cells.png\"); cbImageMap(CbM2, \"cells.png\"); cbImageMap(CbM3, \"cells.png\");"
   @ "$cb::doomed = \"CbM1 CbM2 CbM3 CbM4\"; $cb::log = \"\"; $cb::logging = true; recompileAllImageMaps();"
   @ "$cb::logging = false;",
   "$cb::log $= \"CbM1 CbM4 CbM3\" && !isObject(CbM2)");
