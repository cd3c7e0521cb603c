#pragma once
// One buffer handed out as a stack of per-frame temporaries: allocations move a
// water mark up, and restoring the mark releases everything above it. Main
// thread only.
#include "platform/types.h"

class FrameAllocator
{
   static U8* smBuffer;
   static U32 smWaterMark;
   static U32 smSize;

 public:
   /// Allocations are aligned for any fundamental type on this system.
   static constexpr U32 Alignment = 8;

   static void init(U32 size);
   static void destroy();
   /// Null, after a fatal assert naming the request, when the buffer cannot hold it.
   static void* alloc(U32 bytes);
   static U32 getWaterMark() { return smWaterMark; }
   static void setWaterMark(U32 mark);
   static U32 getSize() { return smSize; }
};

/// Scope object: allocates from the frame allocator and puts the water mark back
/// on exit. Scopes nest like a stack.
class FrameScratch
{
   U32 mWaterMark;
   void* mMemory;

 public:
   explicit FrameScratch(U32 bytes);
   FrameScratch(U32 count, U32 elementSize);
   ~FrameScratch();

   FrameScratch(const FrameScratch&) = delete;
   FrameScratch& operator=(const FrameScratch&) = delete;

   void* get() const { return mMemory; }
   template <class T> T* as() const { return static_cast<T*>(mMemory); }
};
