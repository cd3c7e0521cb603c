// The platform's random fraction, drawn from its own generator.
#include "math/mRandom.h"
#include "platform/platform.h"

F32 Platform::randomFraction() { return gPlatformRandom.randomFloat(); }
