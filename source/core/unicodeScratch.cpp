#include "core/unicodeScratch.h"

#include "platform/platform.h"

UnicodeScratch::UnicodeScratch(std::size_t bytes)
{
   mMemory = platformMalloc(bytes, __FILE__, __LINE__);
}

UnicodeScratch::~UnicodeScratch()
{
   platformFree(mMemory);
}
