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
function cbTileClearCase(%physics)
{
   cbWorld();
   // The map of 32-pixel cells of sprites.cs.
   cbImageMap(CbTileMap, "cells.png");
   $cb::doomed = $cb::doomed SPC "CbTileMap";
   %layer = CbW.getGlobalTileMap().createTileLayer("4 4 4 4");
   for (%x = 0; %x < 4; %x++)
      for (%y = 0; %y < 4; %y++)
      {
         %layer.setStaticTile(%x SPC %y, CbTileMap, 0);
         %layer.setTileCollisionActive(%x SPC %y, true);
      }
   %layer.setCollisionActive(false, true);
   cbSceneObject(CbS1, CbW, "Position -5.6 0.5\tSize 1 1\tLinearVelocity 1000 0\tCollisionActiveSend 1" TAB
      "CollisionPhysicsSend" SPC %physics TAB "CollisionResponseMode BOUNCE\tCollisionCallback 1" TAB
      "wantsCollisionCallback 1", CbTileClearer);
}

cbRow("tiles", "a sender clearing the tile layer it hits in onCollision, with no physical response",
   "cbTileClearCase(0);", "$cb::collisions == 1 && getWord(CbS1.getLinearVelocity(), 0) > 0", "$cb::fired");
cbRow("tiles", "a sender clearing the tile layer it hits in onCollision, with a physical response",
   "cbTileClearCase(1);", "$cb::collisions == 1 && getWord(CbS1.getLinearVelocity(), 0) > 0", "$cb::fired");
