#pragma once
// The tile map every scene graph creates by name as its global tile map. This
// is the scene object the graph needs; tile layers, nodes, streams and
// drawing come with the tile map work, which fills in this class.
#include "Z2D/z2dSceneObject.h"

class z2dTileMap : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   z2dTileMap();

   DECLARE_CONOBJECT(z2dTileMap);
};
