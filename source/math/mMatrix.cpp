/*
 * Compares matrices element by element with exact float equality, so the slightest rounding
 * difference makes them unequal.
 */
#include "math/mMatrix.h"

bool MatrixF::isIdentity() const
{
   for (U32 i = 0; i < 16; ++i)
      if (m[i] != ((i % 5) == 0 ? 1.0f : 0.0f))
         return false;
   return true;
}

bool MatrixF::operator==(const MatrixF& o) const
{
   for (U32 i = 0; i < 16; ++i)
      if (m[i] != o.m[i])
         return false;
   return true;
}
