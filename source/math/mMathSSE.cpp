// SSE matrix product: each element of a row of a is broadcast, multiplied with
// the matching row of b and the four products summed. Unaligned loads, so the
// matrices need no particular alignment.
#include "math/mMathFn.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace MathRoutines
{
void matrixMultiplySSE(const F32* a, const F32* b, F32* out)
{
#if defined(__SSE__)
   const __m128 b0 = _mm_loadu_ps(b);
   const __m128 b1 = _mm_loadu_ps(b + 4);
   const __m128 b2 = _mm_loadu_ps(b + 8);
   const __m128 b3 = _mm_loadu_ps(b + 12);
   for (U32 r = 0; r < 4; ++r)
   {
      const __m128 row = _mm_loadu_ps(a + r * 4);
      __m128 sum = _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(0, 0, 0, 0)), b0);
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(1, 1, 1, 1)), b1));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(2, 2, 2, 2)), b2));
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_shuffle_ps(row, row, _MM_SHUFFLE(3, 3, 3, 3)), b3));
      _mm_storeu_ps(out + r * 4, sum);
   }
#else
   matrixMultiplyC(a, b, out);
#endif
}
} // namespace MathRoutines
