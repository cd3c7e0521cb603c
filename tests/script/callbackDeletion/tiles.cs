// Tile layers: onLayerSaved deleting the layer itself or its scene.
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
