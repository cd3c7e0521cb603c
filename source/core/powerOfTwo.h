#pragma once
// Power-of-two helpers for texture and table sizes.
#include "platform/types.h"

/// n when n is a power of two, else the next larger one; 0 gives 0x80000000,
/// as does anything above 0x80000000.
U32 nextPowerOfTwo(U32 n);
/// Index of the highest set bit; -1 for 0.
S32 floorLog2(U32 n);
