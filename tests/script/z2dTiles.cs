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
   shapesComeBack();
   quit();
}

// A layer whose cells have shapes of their own (a triangle, a hexagon, a
// scaled square) gets them back from its layer file, its map's file and its
// scene's file.
function tileShapes(%layer)
{
   %text = "";
   for (%x = 0; %x < 3; %x++)
      for (%y = 0; %y < 2; %y++)
         %text = %text NL %x SPC %y @ ":" SPC %layer.getTileCollision(%x SPC %y);
   return %text;
}

function shapedLayer()
{
   %scene = new z2dSceneGraph(Shapes);
   %layer = %scene.getGlobalTileMap().createTileLayer("3 2 10 10");
   for (%x = 0; %x < 3; %x++)
      for (%y = 0; %y < 2; %y++)
      {
         %layer.setActiveTile(%x, %y, "z2dTestTile");
         %layer.setTileCollisionActive(%x SPC %y, true);
      }
   check(%layer.setTileCollisionPolyCustom("0 0", 3, "-1 -1 1 -1 0 1"), "a triangle on (0, 0)");
   check(%layer.setTileCollisionPolyPrimitive("2 1", 6), "a hexagon on (2, 1)");
   check(%layer.setTileCollisionScale("1 0", "0.5 0.75"), "a scale on (1, 0)");
   return %layer;
}

function shapesComeBack()
{
   %shapes = tileShapes(shapedLayer());
   check(getWord(getRecord(%shapes, 1), 5) == 3 && getWord(getRecord(%shapes, 6), 5) == 6,
      "the shapes are set:" @ %shapes);
   for (%path = 0; %path < 3; %path++)
   {
      %layer = Shapes.getGlobalTileMap().getTileLayer(0);
      if (%path == 0)
      {
         check(%layer.saveTileLayer("tiles/shapes.lyr"), "the shaped layer is saved");
         %loaded = Shapes.getGlobalTileMap().createTileLayer("1 1 1 1");
         check(%loaded.loadTileLayer("tiles/shapes.lyr"), "the shaped layer loads");
      }
      else if (%path == 1)
      {
         check(Shapes.getGlobalTileMap().saveTileMap("tiles/shapes.map"), "the shaped map is saved");
         Shapes.getGlobalTileMap().deleteAllLayers();
         check(Shapes.getGlobalTileMap().loadTileMap("tiles/shapes.map"), "the shaped map loads");
         %loaded = Shapes.getGlobalTileMap().getTileLayer(0);
      }
      else
      {
         check(Shapes.saveScene("tiles/shapes.scene"), "the shaped scene is saved");
         Shapes.delete();
         new z2dSceneGraph(Shapes);
         check(Shapes.loadScene("tiles/shapes.scene"), "the shaped scene loads");
         %loaded = Shapes.getGlobalTileMap().getTileLayer(0);
      }
      %diff = differences(%shapes, tileShapes(%loaded));
      check(%diff $= "", "path " @ %path @ " keeps the cells' shapes: " @ %diff);
      Shapes.delete();
      shapedLayer();
   }
   Shapes.delete();
}

function differences(%before, %after)
{
   for (%i = 0; %i < getRecordCount(%before); %i++)
      if (getRecord(%before, %i) !$= getRecord(%after, %i))
         return "'" @ getRecord(%before, %i) @ "' became '" @ getRecord(%after, %i) @ "'";
   return getRecordCount(%after) == getRecordCount(%before) ? "" : "a different number of lines";
}
