// The path, trigger, scroller, text, chunked-sprite and path-finding classes
// seen from script: every class can be made and has every method of its
// interface, and in real time a follower runs its loop along a path and a
// moving box crosses a trigger.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dPaths: " @ %what);
}

function hasMethods(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      check(%object.isMethod(getWord(%names, %i)), %object.getClassName() @ " has " @ getWord(%names, %i));
}

new z2dSceneGraph(World);

new z2dPath(Track) { scenegraph = World; };
hasMethods(Track, "setPathType getPathType attachObject getAttachedObjectCount getAttachedObject detachObject"
   SPC "addNode getNodePosition removeNode clear setStartNode setEndNode setSpeed setMoveForward setOrient"
   SPC "setRotationOffset setLoops setFollowMode getStartNode getEndNode getSpeed getMoveForward getOrient"
   SPC "getRotationOffset getLoops getFollowMode getNodeCount getNode");
new z2dTrigger(Gate) { scenegraph = World; };
hasMethods(Gate, "setEnterCallback setStayCallback setLeaveCallback getEnterCallback getStayCallback getLeaveCallback");
new z2dScroller(Sky) { scenegraph = World; };
hasMethods(Sky, "setImageMap getImageMap setRepeatX setRepeatY getRepeatX getRepeatY setScrollX setScrollY getScrollX"
   SPC "getScrollY setScrollPositionX setScrollPositionY getScrollPositionX getScrollPositionY setRepeat setScroll"
   SPC "setScrollPolar setScrollPosition");
new z2dTextObject(Label) { scenegraph = World; };
hasMethods(Label, "addFontSize removeFontSize removeAllFontSizes addAutoFontSize");
check(Label.textAlign $= "Left" && Label.lineHeight == 12 && Label.autoSize, "text object defaults");
new z2dChunkedSprite(Backdrop) { scenegraph = World; };
hasMethods(Backdrop, "setChunkedImage setRepeat");
new pathGrid2d(Grid) { scenegraph = World; };
hasMethods(Grid, "getTileLayer setTileLayer setDebugDraw clearSymbols setDiagonalMovement createPath deletePath"
   SPC "deletePathId deleteAllPaths getPathCount getPath setWeight");
new pathAStar2d(Route);
hasMethods(Route, "calculate clear getSteps getDistance getSplineAngle getLinearAngle getSplineWorld getLinearWorld"
   SPC "getNodeWorldCoords getPathCoordsList");
check(isObject(new z2dChunkedImageDatablock()) == 0, "a chunked image without a picture is refused");

// A square of 100 units, once round at 400 units a second.
Track.addNode("0 0");
Track.addNode("100 0");
Track.addNode("100 100");
Track.addNode("0 100");
$runner = new z2dSceneObject() { scenegraph = World; Size = "4 4"; };
Track.attachObject($runner, 400, 1, 0, 0, WRAP, 2, true);
$reached = "";
function Track::onReachNode(%this, %id, %node, %end) { $reached = $reached @ %node; }
function Track::onPathFinished(%this, %id, %node)
{
   check(%id == $runner && %node == 0, "finished at node 0: " @ %node);
   $finished = true;
}

// A box crossing the trigger.
Gate.Position = "300 0";
Gate.Size = "20 20";
Gate.CollisionActiveReceive = true;
$box = new z2dSceneObject() { scenegraph = World; Position = "250 0"; Size = "4 4"; LinearVelocity = "200 0";
   CollisionActiveSend = true; };
function Gate::onEnter(%this, %id) { $events = $events @ "E"; }
function Gate::onLeave(%this, %id) { $events = $events @ "L"; }

schedule(3000, 0, finish);
function finish()
{
   check($finished, "the runner finished its loops; nodes reached: " @ $reached);
   check($reached $= "0123", "nodes in order, the last arrival finishing: " @ $reached);
   check($events $= "EL", "the box entered and left the trigger once: " @ $events);
   World.delete();
   quit();
}
