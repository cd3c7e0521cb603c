// Tile maps from script: every class can be made and answers to every
// method name, a layer is built, filled, queried and picked, and a tile
// floor stops a falling block.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dTiles: " @ %what);
}

$classes = "z2dTileMap z2dTileLayer z2dActiveTile z2dGunTurret z2dTestTile";
for (%i = 0; %i < getWordCount($classes); %i++)
{
   %class = getWord($classes, %i);
   eval("$made = new " @ %class @ "();");
   check(isObject($made), "a " @ %class @ " can be made");
   $made[%class] = $made;
}
check(isObject(new z2dActiveTileDatablock(ActiveBlock)), "an active-tile datablock");
check(isObject(new z2dTestTileDatablock(TestBlock)), "a test-tile datablock");

$mapMethods = "createTileLayer addTileLayer removeTileLayer deleteAllLayers deleteTileLayer deleteTileLayerId " @
   "getTileLayerCount getTileLayer setAllLayersToParent loadTileMapDataBlock loadTileMap saveTileMap";
$layerMethods = "createLayer clearLayer setTileCountX setTileCountY getTileCountX getTileCountY resizeLayer " @
   "clearTile setStaticTile setAnimatedTile setActiveTile resetLayer loadTileLayer saveTileLayer setTileScript " @
   "setTileCustomData setTileCollisionActive setTileCollisionPolyPrimitive setTileCollisionPolyCustom " @
   "setTileCollisionScale setTileFlip getTileType getTileFlip getTileScript getTileScriptActioned " @
   "getTileCustomData getTileCollision pickTile setWrapX setWrapY setWrap getWrapX getWrapY setPanPositionX " @
   "setPanPositionY getPanPositionX getPanPositionY setPanPosition setAutoPanX setAutoPanY getAutoPanX " @
   "getAutoPanY setAutoPan setAutoPanPolar setTileSizeX setTileSizeY getTileSizeX getTileSizeY setTileSize " @
   "getTileSize getTileCount setGridActive setCustomIconActive setScriptIconActive setCursorIconActive " @
   "setCursorPosition setTileIcons";
check(getWordCount($mapMethods) == 12 && getWordCount($layerMethods) == 57, "the lists are whole");
for (%i = 0; %i < 12; %i++)
   check($made["z2dTileMap"].isMethod(getWord($mapMethods, %i)), "z2dTileMap." @ getWord($mapMethods, %i));
for (%i = 0; %i < 57; %i++)
   check($made["z2dTileLayer"].isMethod(getWord($layerMethods, %i)), "z2dTileLayer." @ getWord($layerMethods, %i));
for (%i = 0; %i < 3; %i++)
   check($made["z2dGunTurret"].isMethod(getWord("setImageMap setFrame setTrackObject", %i)), "turret method " @ %i);

// A scene's own map builds a floor of ten tiles, collision on.
new z2dSceneGraph(World);
World.setConstantForce("0 50", true);
$map = World.getGlobalTileMap();
$floor = $map.createTileLayer("10 1 10 10");
check(isObject($floor) && $map.getTileLayerCount() == 1, "a layer joins the map");
$floor.Position = "50 105";
$floor.Size = "100 10";
$floor.CollisionActiveReceive = true;
$floor.setTileIcons("NoSuchMap");
for (%x = 0; %x < 10; %x++)
{
   check($floor.setActiveTile(%x, 0, "z2dTestTile") > 0, "an active tile at " @ %x);
   check($floor.setTileCollisionActive(%x SPC 0, true), "collision at " @ %x);
}
check($floor.getTileType(3, 0) $= "active z2dTestTile", "the type: " @ $floor.getTileType(3, 0));
check($floor.pickTile("35 105") $= "3 0", "picked: " @ $floor.pickTile("35 105"));
check($floor.pickTile(35, 99) $= "", "above the layer nothing");
check($floor.setActiveTile(0, 0, "z2dSceneGraph") == 0, "a scene graph is no active tile");

$block = new z2dSceneObject() { scenegraph = World; Position = "50 50"; Size = "10 10";
   CollisionActiveSend = true; CollisionDetectionMode = POLYGON; CollisionResponseMode = CLAMP; };
schedule(2500, 0, landed);

function landed()
{
   %y = getWord($block.Position, 1);
   check(mAbs(%y - 95) < 0.6, "the block rests on the floor: " @ %y);

   // Layer and map files go where script writes go, and read back from there.
   check($floor.saveTileLayer("tiles/floor.lyr"), "the layer is saved");
   %copy = $map.createTileLayer("1 1 1 1");
   check(%copy.loadTileLayer("tiles/floor.lyr"), "the layer file loads");
   check(%copy.getTileCountX() == 10 && %copy.getTileType(3, 0) $= "active z2dTestTile",
      "the loaded layer: " @ %copy.getTileCountX() SPC %copy.getTileType(3, 0));
   check(!$floor.saveTileLayer("../outside.lyr"), "a name leaving the preferences folder is refused");
   check($map.saveTileMap("tiles/world.map"), "the map is saved");
   check($map.loadTileMap("tiles/world.map") && $map.getTileLayerCount() == 2,
      "the map file loads its layers: " @ $map.getTileLayerCount());
   $map.deleteAllLayers();
   check($map.getTileLayerCount() == 0 && !isObject($floor), "the layers are gone");
   World.delete();
   quit();
}
