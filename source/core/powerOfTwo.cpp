/*
 * Both helpers work by shifting one bit at a time.
 */
#include "core/powerOfTwo.h"

U32 nextPowerOfTwo(U32 n)
{
   // Above 0x80000000, p would shift to 0 and the loop never end.
   if (n == 0 || n > 0x80000000u)
      return 0x80000000u;
   U32 p = 1;
   while (p < n)
      p <<= 1;
   return p;
}

S32 floorLog2(U32 n)
{
   S32 index = -1;
   while (n)
   {
      n >>= 1;
      index++;
   }
   return index;
}
