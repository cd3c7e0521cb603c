#pragma once
// Temporary memory for one text conversion, released at the end of the scope.
#include <cstddef>

class UnicodeScratch
{
 public:
   explicit UnicodeScratch(std::size_t bytes);
   ~UnicodeScratch();

   UnicodeScratch(const UnicodeScratch&) = delete;
   UnicodeScratch& operator=(const UnicodeScratch&) = delete;

   void* get() const { return mMemory; }

 private:
   void* mMemory;
};
