// Paths and path-finding grids: the node, finish and custom-update callbacks
// deleting the path itself, its follower or its scene, and a grid's layer
// answering through script that deletes the grid, the layer or the path.

// A square path of 10 units in the scene CbW with one fast follower.
function cbPath(%class, %type, %loops)
{
   new z2dSceneGraph(CbW);
   new z2dPath(CbPath) { class = %class; scenegraph = CbW; };
   CbPath.setPathType(%type);
   CbPath.addNode("0 0");
   CbPath.addNode("10 0");
   CbPath.addNode("10 10");
   CbPath.addNode("0 10");
   new z2dSceneObject(CbRunner) { scenegraph = CbW; Size = "1 1"; };
   CbPath.attachObject(CbRunner, 400, 1, 0, 0, WRAP, %loops, true);
   $cb::doomed = "CbRunner CbPath CbW";
}
function CbPathSelf::onReachNode(%this, %id, %node, %end) { %this.delete(); }
function CbPathRunner::onReachNode(%this, %id, %node, %end) { %id.delete(); }
function CbPathScene::onReachNode(%this, %id, %node, %end) { %this.getSceneGraph().delete(); }
function CbPathFinished::onPathFinished(%this, %id, %node) { %this.delete(); }
function CbPathCustom::onUpdatePath(%this, %id, %from, %to)
{
   if ($cb::when $= self)
      %this.delete();
   else
      %id.delete();
}

cbRow("paths", "a path deleting itself in onReachNode",
   "cbPath(CbPathSelf, LINEAR, 0);", "isObject(CbRunner)", "!isObject(CbPath)");
cbRow("paths", "a path deleting its follower in onReachNode",
   "cbPath(CbPathRunner, LINEAR, 0);", "isObject(CbPath) && CbPath.getAttachedObjectCount() == 0",
   "!isObject(CbRunner)");
cbRow("paths", "a path deleting its scene in onReachNode",
   "cbPath(CbPathScene, BEZIER, 0);", "!isObject(CbPath) && !isObject(CbRunner)", "!isObject(CbW)");
cbRow("paths", "a path deleting itself in onPathFinished",
   "cbPath(CbPathFinished, CATMULL, 1);", "isObject(CbRunner)", "!isObject(CbPath)");
cbRow("paths", "a custom path deleting itself in onUpdatePath",
   "$cb::when = self; cbPath(CbPathCustom, CUSTOM, 0);", "isObject(CbRunner)", "!isObject(CbPath)");
cbRow("paths", "a custom path deleting its follower in onUpdatePath",
   "$cb::when = runner; cbPath(CbPathCustom, CUSTOM, 0);",
   "isObject(CbPath) && CbPath.getAttachedObjectCount() == 0", "!isObject(CbRunner)");

// A 4 x 4 layer answering the grid through script; $cb::when names the
// method whose call deletes $cb::victim.
function CbGridLayer::cbMaybeDelete(%this, %method)
{
   if (%method $= $cb::when && isObject($cb::victim))
      $cb::victim.delete();
}
function CbGridLayer::getTileCountX(%this) { %this.cbMaybeDelete(getTileCountX); return 4; }
function CbGridLayer::getTileCountY(%this) { return 4; }
function CbGridLayer::getTileCustomData(%this, %x, %y) { %this.cbMaybeDelete(getTileCustomData); return 0; }
function CbGridLayer::getTileSizeX(%this) { %this.cbMaybeDelete(getTileSize); return 10; }
function CbGridLayer::getTileSizeY(%this) { return 10; }
function CbGridLayer::pickTile(%this, %x, %y)
{
   %this.cbMaybeDelete(pickTile);
   return mFloor(%x / 10) SPC mFloor(%y / 10);
}
function cbGrid(%when, %victim)
{
   new z2dSceneGraph(CbW);
   new z2dSceneObject(CbLayer) { class = CbGridLayer; scenegraph = CbW; Position = "20 20"; Size = "40 40"; };
   new pathGrid2d(CbGrid) { scenegraph = CbW; };
   $cb::doomed = "CbGrid CbLayer CbW";
   $cb::when = %when;
   $cb::victim = %victim;
}

cbRow("paths", "a grid's layer deleting the grid while the grid reads its size",
   "cbGrid(getTileCountX, CbGrid); $cb::set = CbGrid.setTileLayer(CbLayer);",
   "!$cb::set && !isObject(CbGrid) && isObject(CbLayer)");
cbRow("paths", "a grid's layer deleting itself while the grid reads its cells",
   "cbGrid(getTileCustomData, CbLayer); $cb::set = CbGrid.setTileLayer(CbLayer);",
   "!$cb::set && isObject(CbGrid) && !isObject(CbLayer)");
cbRow("paths", "a grid's layer deleting the grid while a path is found",
   "cbGrid(\"\", \"\"); CbGrid.setTileLayer(CbLayer); $cb::when = pickTile; $cb::victim = CbGrid;"
   @ "$cb::path = CbGrid.createPath(\"1 1\", \"35 35\", true, false);",
   "$cb::path == 0 && !isObject(CbGrid)");
cbRow("paths", "a grid's layer deleting the grid while path markers are drawn",
   "cbGrid(\"\", \"\"); CbGrid.setTileLayer(CbLayer); CbGrid.setDebugDraw(true); $cb::when = getTileSize;"
   @ "$cb::victim = CbGrid; $cb::path = CbGrid.createPath(\"1 1\", \"35 35\", true, false);",
   "$cb::path == 0 && !isObject(CbGrid)");

// Walks: CbRunner, CbRun2 and CbRun3 reach their first node in the same tick,
// heard in attach order; the path's first onReachNode runs its "act".
function CbPathWalk::onReachNode(%this, %id, %node, %end) { cbWalkStep(%this, %id.getName()); }
function cbPathRunner(%name)
{
   new z2dSceneObject(%name) { scenegraph = CbW; Size = "1 1"; };
   CbPath.attachObject(%name, 400, 1, 0, 0, WRAP, 0, true);
   $cb::doomed = $cb::doomed SPC %name;
}
function cbPathWalkCase(%act)
{
   cbPath(CbPathWalk, LINEAR, 0);
   cbPathRunner(CbRun2);
   cbPathRunner(CbRun3);
   CbPath.act = %act;
   cbWalkLog(true);
}

// The new follower's record may take the freed one's place: it still waits.
cbRow("paths", "walk: onReachNode detaching the next follower and attaching another",
   "cbPathWalkCase(\"CbPath.detachObject(CbRun2); cbPathRunner(CbRun4);\");",
   "$cb::log $= \"CbRunner CbRun3\" && CbPath.getAttachedObjectCount() == 3", "!$cb::logging");
cbRow("paths", "walk: onReachNode deleting the path",
   "cbPathWalkCase(\"CbPath.delete();\");", "$cb::log $= \"CbRunner\" && !isObject(CbPath)", "!isObject(CbPath)");
