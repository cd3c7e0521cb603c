// Tile layers: onLayerSaved deleting the layer itself or its scene, and a
// collision callback clearing the layer it hit.
function z2dTileLayer::onLayerSaved(%this)
{
   if ($cb::when $= self)
      %this.delete();
   else if ($cb::when $= scene)
      %this.getSceneGraph().delete();
}
function cbTileLayer(%when)
{
   new z2dSceneGraph(CbW);
   $cb::layer = CbW.getGlobalTileMap().createTileLayer("2 2 10 10");
   $cb::doomed = "CbW";
   $cb::when = %when;
   $cb::saved = $cb::layer.saveTileLayer("callbackDeletion/cb.lyr");
   $cb::when = "";
}

cbRow("tiles", "a tile layer deleting itself in onLayerSaved",
   "cbTileLayer(self);", "$cb::saved && !isObject($cb::layer)");
cbRow("tiles", "a tile layer deleting its scene in onLayerSaved",
   "cbTileLayer(scene);", "$cb::saved && !isObject($cb::layer) && !isObject(CbW)");

// A sender whose onCollision clears the layer it hits, crossing several tiles
// in one step: the cleared tiles' bodies are neither offered again nor
// answered, with the physical response on or off.
function CbTileClearer::onCollision(%this, %other)
{
   $cb::fired = true;
   $cb::collisions++;
   if (isObject(%other) && %other.getClassName() $= "z2dTileLayer")
      %other.clearLayer();
}
// A layer of %count x %count tiles of %size units in CbW, every tile set and
// colliding, the layer receiving collisions.
function cbTileGrid(%count, %size)
{
   // The map of 32-pixel cells of sprites.cs.
   if (!isObject(CbTileMap))
      cbImageMap(CbTileMap, "cells.png");
   $cb::doomed = $cb::doomed SPC "CbTileMap";
   %layer = CbW.getGlobalTileMap().createTileLayer(%count SPC %count SPC %size SPC %size);
   for (%x = 0; %x < %count; %x++)
      for (%y = 0; %y < %count; %y++)
      {
         %layer.setStaticTile(%x SPC %y, CbTileMap, 0);
         %layer.setTileCollisionActive(%x SPC %y, true);
      }
   %layer.setCollisionActive(false, true);
   return %layer;
}
function cbTileClearCase(%physics)
{
   cbWorld();
   cbTileGrid(4, 4);
   cbSceneObject(CbS1, CbW, "Position -5.6 0.5\tSize 1 1\tLinearVelocity 1000 0\tCollisionActiveSend 1" TAB
      "CollisionPhysicsSend" SPC %physics TAB "CollisionResponseMode BOUNCE\tCollisionCallback 1" TAB
      "wantsCollisionCallback 1", CbTileClearer);
}

cbRow("tiles", "a sender clearing the tile layer it hits in onCollision, with no physical response",
   "cbTileClearCase(0);", "$cb::collisions == 1 && getWord(CbS1.getLinearVelocity(), 0) > 0", "$cb::fired");
cbRow("tiles", "a sender clearing the tile layer it hits in onCollision, with a physical response",
   "cbTileClearCase(1);", "$cb::collisions == 1 && getWord(CbS1.getLinearVelocity(), 0) > 0", "$cb::fired");

// A sender meeting two tiles of a 5 x 5 layer at the same moment, whose
// first onCollision changes the layer: it bounces off what is still there at
// the layer's edge (a tile put back included), and passes only when nothing
// is left in its way or it does not respond at all.
function CbTileHitter::onCollision(%this, %other, %senderBody, %tile)
{
   $cb::collisions++;
   $cb::heardTiles = $cb::heardTiles @ %tile @ ";";
   %act = $cb::tileAct;
   if (!$cb::tileEvery)
      $cb::tileAct = "";
   if (%act $= "hit")
      %other.clearTile(%tile);
   else if (%act $= "reset")
   {
      %other.clearTile(%tile);
      %other.setStaticTile(%tile, CbTileMap, 0);
      %other.setTileCollisionActive(%tile, true);
   }
   else if (%act $= "other")
      %other.clearTile("0 1");
   else if (%act $= "layer")
      %other.clearLayer();
   else if (%act $= "rebuild")
   {
      %other.delete();
      cbTileGrid(5, 2).setCollisionPhysics(false, true);
   }
   // New pictures for tiles that stand: the tile ahead of the one hit, the
   // one hit's neighbours (auto-tiling), every other tile or every tile.
   else if (%act $= "picture")
   {
      %other.clearTile(%tile);
      %other.setStaticTile("1 0", CbTileMap, 1);
      %other.setTileCollisionActive("1 0", true);
   }
   else if (%act $= "samePicture")
   {
      %other.clearTile(%tile);
      %other.setStaticTile("1 0", CbTileMap, 0);
   }
   else if (%act $= "animation")
   {
      %other.clearTile(%tile);
      %other.setAnimatedTile("1 0", CbTileAnim, false);
   }
   else if (%act $= "dig")
   {
      %other.clearTile(%tile);
      cbRepaint(%other, getWord(%tile, 0), getWord(%tile, 1), 1);
   }
   else if (%act $= "others")
   {
      %other.clearTile(%tile);
      cbRepaint(%other, 2, 2, 5);
   }
   else if (%act $= "all")
      cbRepaint(%other, 2, 2, 5);
   else if (%act $= "reload")
      %other.loadTileLayer("callbackDeletion/hit.lyr");
}
/// Gives every tile standing within %reach of (%x, %y) the other picture.
function cbRepaint(%layer, %x, %y, %reach)
{
   $cb::frame = !$cb::frame;
   for (%i = %x - %reach; %i <= %x + %reach; %i++)
      for (%j = %y - %reach; %j <= %y + %reach; %j++)
         if (%i >= 0 && %j >= 0 && %i < 5 && %j < 5 && %layer.getTileType(%i SPC %j) !$= "")
            %layer.setStaticTile(%i SPC %j, CbTileMap, $cb::frame);
}
function cbTileHitCase(%act, %y, %physics, %every, %response)
{
   cbWorld();
   %layer = cbTileGrid(5, 2);
   %layer.setCollisionPhysics(false, true);
   if (%act $= "reload")
      %layer.saveTileLayer("callbackDeletion/hit.lyr");
   if (!isObject(CbTileAnim))
      new z2dAnimationDatablock(CbTileAnim) { imageMap = CbTileMap; animationFrames = "2 3"; animationTime = 0.5; };
   $cb::doomed = $cb::doomed SPC "CbTileAnim";
   $cb::tileAct = %act;
   $cb::tileEvery = %every;
   $cb::heardTiles = "";
   // The layer spans -5 to 5; at y -3 the sender meets rows 0 and 1.
   cbSceneObject(CbS1, CbW, "Position -9" SPC %y TAB "Size 1 1\tLinearVelocity 600 0\tCollisionActiveSend 1" TAB
      "CollisionPhysicsSend" SPC %physics TAB "CollisionResponseMode" SPC (%response $= "" ? BOUNCE : %response) TAB
      "CollisionCallback 1\twantsCollisionCallback 1", CbTileHitter);
}
// Out of the layer after meeting it.
function cbTileOut() { return $cb::collisions > 0 && mAbs(getWord(CbS1.Position, 0)) > 6; }
function cbTileBack(%calls)
{
   return $cb::collisions == %calls && getWord(CbS1.Position, 0) < -6
      && getWord(CbS1.getLinearVelocity(), 0) == -600;
}
function cbTilePassed()
{
   return getWord(CbS1.Position, 0) > 6 && getWord(CbS1.getLinearVelocity(), 0) == 600;
}

cbRow("tiles", "a sender meeting two tiles clearing the one hit in onCollision",
   "cbTileHitCase(hit, -3, 1);", "cbTileBack(2)", "cbTileOut()");
cbRow("tiles", "a sender meeting two tiles clearing the one hit and setting it again in onCollision",
   "cbTileHitCase(reset, -3, 1);", "cbTileBack(1)", "cbTileOut()");
// The tile put back is the contact the script was told of: it is answered,
// not reported again, so a callback that replaces every tile hit ends too.
cbRow("tiles", "a sender meeting two tiles replacing the one hit in every onCollision",
   "cbTileHitCase(reset, -3, 1, true);", "cbTileBack(1)", "cbTileOut()");
// So does a layer deleted and built again at every hit, while a sender that
// clears every tile it hits clears its way through, one callback a tile.
cbRow("tiles", "a sender meeting two tiles deleting the layer and building it again in every onCollision",
   "cbTileHitCase(rebuild, -3, 1, true);", "cbTileBack(1)", "cbTileOut()");
cbRow("tiles", "a sender meeting two tiles clearing every tile it hits in onCollision",
   "cbTileHitCase(hit, -3, 1, true);", "$cb::collisions == 10 && cbTilePassed()", "cbTileOut()");
cbRow("tiles", "a sender meeting two tiles clearing the other one in onCollision",
   "cbTileHitCase(other, -3, 1);", "cbTileBack(1)", "cbTileOut()");
cbRow("tiles", "a sender meeting two tiles changing nothing in onCollision",
   "cbTileHitCase(\"\", -3, 1);", "cbTileBack(1)", "cbTileOut()");
cbRow("tiles", "a sender meeting one tile clearing it in onCollision",
   "cbTileHitCase(hit, -4, 1);", "cbTileBack(2)", "cbTileOut()");
cbRow("tiles", "a sender meeting two tiles clearing the whole layer in onCollision",
   "cbTileHitCase(layer, -3, 1);", "$cb::collisions == 1 && cbTilePassed()", "cbTileOut()");
cbRow("tiles", "a sender with no physical response meeting two tiles clearing the one hit in onCollision",
   "cbTileHitCase(hit, -3, 0);", "cbTilePassed()", "cbTileOut()");

// A tile given a new picture is the same tile to the collision step: the
// sender that meets it after another hit's callbacks hears it, once a step.
// The hit tile given a new picture in place is answered without a second
// report, so a callback that gives every tile a new picture ends too.
cbRow("tiles", "a sender clearing the tile hit and giving the next tile a new picture in onCollision",
   "cbTileHitCase(picture, -4, 1);", "cbTileBack(2) && $cb::heardTiles $= \"0 0;1 0;\"", "cbTileOut()");
cbRow("tiles", "a sender clearing the tile hit and setting the next tile's picture again in onCollision",
   "cbTileHitCase(samePicture, -4, 1);", "cbTileBack(2) && $cb::heardTiles $= \"0 0;1 0;\"", "cbTileOut()");
cbRow("tiles", "a sender clearing the tile hit and giving the next tile an animation in onCollision",
   "cbTileHitCase(animation, -4, 1);", "cbTileBack(2) && $cb::heardTiles $= \"0 0;1 0;\"", "cbTileOut()");
cbRow("tiles", "a sender clearing the tile hit and giving every other tile a new picture in onCollision",
   "cbTileHitCase(others, -4, 1);", "cbTileBack(2) && $cb::heardTiles $= \"0 0;1 0;\"", "cbTileOut()");
cbRow("tiles", "a sender digging: clearing every tile hit and giving its neighbours new pictures",
   "cbTileHitCase(dig, -4, 1, true);",
   "$cb::heardTiles $= \"0 0;1 0;2 0;3 0;4 0;\" && cbTilePassed()", "cbTileOut()");
cbRow("tiles", "a sender clearing every tile hit and giving every other tile a new picture, meeting two rows",
   "cbTileHitCase(others, -3, 1, true);", "$cb::collisions == 10 && cbTilePassed()", "cbTileOut()");
cbRow("tiles", "a sender giving every tile a new picture in every onCollision",
   "cbTileHitCase(all, -4, 1, true);", "cbTileBack(1)", "cbTileOut()");
// A layer read from its file again is made anew: met, not told again.
cbRow("tiles", "a sender reading the layer it hits from its file in every onCollision",
   "cbTileHitCase(reload, -4, 1, true);", "cbTileBack(1)", "cbTileOut()");
// Under CLAMP and STICKY the sender comes to rest against the tile ahead and
// is told of it.
function cbTileRests() { return $cb::collisions > 1 || (CbW.getSceneTime() > 0.5 && $cb::collisions > 0); }
cbRow("tiles", "a CLAMP sender clearing the tile hit and giving the next tile a new picture",
   "cbTileHitCase(picture, -4, 1, false, CLAMP);",
   "$cb::heardTiles $= \"0 0;1 0;\" && getWord(CbS1.Position, 0) < -2", "cbTileRests()");
cbRow("tiles", "a STICKY sender clearing the tile hit and giving the next tile a new picture",
   "cbTileHitCase(picture, -4, 1, false, STICKY);",
   "$cb::heardTiles $= \"0 0;1 0;\" && getWord(CbS1.Position, 0) < -2", "cbTileRests()");
