#include "Z2D/z2dTileMap.h"

IMPLEMENT_CONOBJECT(z2dTileMap);

z2dTileMap::z2dTileMap()
{
   // Picking looks through the map to the objects on its layers.
   setPickable(false);
}
