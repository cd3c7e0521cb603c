#pragma once
// The per-tick counters of one scene graph: reset at the start of every tick
// and filled by the container, the render view, the collision code and the
// particle effects; a scene window's debug banner shows them.
#include "platform/types.h"

struct z2dSceneDebugStats
{
   U32 objectsPotentialRender = 0;
   U32 objectsActualRendered = 0;
   F32 objectsHitPercRendered = 0.0f;
   U32 objectsLayerSorted = 0;
   /// Counted by nothing in the scene core.
   U32 objectsSpare = 0;
   U32 objectsPotentialCollisions = 0;
   U32 objectsActualCollisions = 0;
   F32 objectsHitPercCollisions = 0.0f;
   U32 objectsContacts = 0;
   U32 particlesFree = 0;
   U32 particlesUsed = 0;
   U32 objectsBinRelocations = 0;
   U32 objectsBinSearches = 0;
   U32 objectsBinCollisions = 0;

   void reset() { *this = z2dSceneDebugStats(); }
};
