#pragma once
// Fills triangles into a one-bit-per-pixel mask, for shadow masks of projected
// meshes: coverage only, no depth, colour or clipping.
#include "math/mPoint.h"
#include "platform/types.h"

class MaskRasterizer
{
 public:
   /// Each primitive record starts with start and count (S16 each); stride is
   /// the record size in bytes. The mask has rows of dim pixels (a multiple of
   /// 32), pixel (x, y) being bit x mod 32 of word y * dim / 32 + x / 32. Every
   /// point used must lie inside the mask. Rendering only sets bits.
   static void fillStrips(const void* primitives, S32 primitiveCount, S32 stride, const U16* indices,
                          const Point2I* points, S32 dim, U32* mask);
   static void fillTriangles(const void* primitives, S32 primitiveCount, S32 stride, const U16* indices,
                             const Point2I* points, S32 dim, U32* mask);
   /// One triangle; skipped when it faces away.
   static void fillTriangle(const Point2I& p, const Point2I& q, const Point2I& r, S32 dim, U32* mask);
   /// Sets pixels xs..xe of one row.
   static void fillSpan(S32 y, S32 xs, S32 xe, S32 dim, U32* mask);
};
