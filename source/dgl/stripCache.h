#pragma once
// Triangle strips of one vertex array gathered into few draws: the indices of
// consecutive strips are kept in fixed arrays and drawn together, each strip
// in its own colour.
#include "math/mColor.h"
#include "platform/types.h"

class StripCache
{
 public:
   static constexpr U32 MaxIndices = 1024;
   static constexpr U32 MaxStrips = 512;

   /// Caches the strip of `count` vertices from `first`; strips of fewer than 3
   /// vertices are ignored. What is cached is drawn first when the strip would
   /// not fit or does not continue it; a strip longer than the index array is
   /// cached in pieces that share their two boundary vertices.
   void add(U32 first, U32 count, const ColorI& colour);
   /// Draws every cached strip with the vertex arrays the caller has set.
   void flush();

   U32 getIndexCount() const { return mIndexCount; }
   U32 getStripCount() const { return mStripCount; }

 private:
   U32 mIndices[MaxIndices];
   U32 mStripStarts[MaxStrips];
   ColorI mStripColours[MaxStrips];
   U32 mIndexCount = 0;
   U32 mStripCount = 0;
};
