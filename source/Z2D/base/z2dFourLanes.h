#pragma once
// Four points at once in SSE lanes, each lane computed with the same products
// and sums, in the same order, as the one-point code.
#include <xmmintrin.h>

#include "Z2D/base/z2dVector.h"

/// The points (x, y) turned by the rotation and moved by the offset:
/// (m00 x + m01 y) + offset.x and (m10 x + m11 y) + offset.y, lane by lane.
inline void turnFourPoints(const z2dMatrix2x2& rotation, const z2dVector& offset, __m128 x, __m128 y, __m128& worldX,
                           __m128& worldY)
{
   worldX = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(rotation.m00), x), _mm_mul_ps(_mm_set1_ps(rotation.m01), y)),
                       _mm_set1_ps(offset.x));
   worldY = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(rotation.m10), x), _mm_mul_ps(_mm_set1_ps(rotation.m11), y)),
                       _mm_set1_ps(offset.y));
}
