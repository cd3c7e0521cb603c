#pragma once
// Temporary memory for one text conversion, released at the end of the scope.
// It comes from the frame allocator; a request the frame buffer cannot hold
// (or any request before the allocator exists) goes to the heap instead.
#include <cstddef>

#include "platform/types.h"

class UnicodeScratch
{
 public:
   explicit UnicodeScratch(std::size_t bytes);
   ~UnicodeScratch();

   UnicodeScratch(const UnicodeScratch&) = delete;
   UnicodeScratch& operator=(const UnicodeScratch&) = delete;

   void* get() const { return mMemory; }

 private:
   void* mMemory = nullptr;
   U32 mWaterMark = 0;
   bool mFromFrame = false;
};
