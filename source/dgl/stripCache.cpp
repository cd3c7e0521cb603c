/*
 * Index runs are gathered by add and drawn by flush, with one draw call per strip. The cache holds
 * indices only, so the caller's vertex arrays must stay set until the flush, and the last strips
 * need a flush from the caller. Between calls the held indices run upwards without a gap.
 */
#include "dgl/stripCache.h"

#include "dgl/dgl.h"
#include "platform/platformGL.h"

void StripCache::add(U32 first, U32 count, const ColorI& colour)
{
   if (count < 3)
      return;
   if (count > MaxIndices)
   {
      // Pieces of an even length keep the strip's alternating winding; each
      // repeats the last two vertices of the one before.
      U32 start = first;
      U32 left = count;
      while (left > 2)
      {
         // With 2000 vertices from 0 the pieces are 0 to 1023 and 1022 to 1999.
         const U32 piece = left < MaxIndices ? left : MaxIndices;
         add(start, piece, colour);
         if (piece == left)
            break;
         start += piece - 2;
         left -= piece - 2;
      }
      return;
   }
   // A gap or a repeat forces a flush, because the lock in flush covers one range from the first
   // to the last index.
   const bool continues = mIndexCount > 0 && first == mIndices[mIndexCount - 1] + 1;
   if (mIndexCount + count > MaxIndices || mStripCount == MaxStrips || (mIndexCount > 0 && !continues))
      flush();
   mStripStarts[mStripCount] = mIndexCount;
   mStripColours[mStripCount] = colour;
   mStripCount++;
   for (U32 i = 0; i < count; i++)
      mIndices[mIndexCount++] = first + i;
}

void StripCache::flush()
{
   if (mStripCount == 0)
      return;
   const bool lock = dgl::hasCompiledVertexArrays();
   if (lock)
      glLockArraysEXT(GLint(mIndices[0]), GLsizei(mIndices[mIndexCount - 1] - mIndices[0] + 1));
   for (U32 s = 0; s < mStripCount; s++)
   {
      const U32 start = mStripStarts[s];
      const U32 end = s + 1 < mStripCount ? mStripStarts[s + 1] : mIndexCount;
      const ColorI& c = mStripColours[s];
      const U8 rgba[4] = {c.red, c.green, c.blue, c.alpha};
      glColor4ubv(rgba);
      glDrawElements(GL_TRIANGLE_STRIP, GLsizei(end - start), GL_UNSIGNED_INT, &mIndices[start]);
   }
   if (lock)
      glUnlockArraysEXT();
   mIndexCount = 0;
   mStripCount = 0;
}
