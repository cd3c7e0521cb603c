#pragma once
// The reader of a shape's three data streams (32-, 16- and 8-bit units) into
// the shape's one data block. Every record is assembled twice: a sizing pass
// without a block that only adds up the bytes, then a copying pass into the
// block allocated in between, which lands everything at the same offsets.
//
// Reads are checked against the ends of the streams: a read past an end
// returns zeros (or null), moves nothing and marks the assembly failed, so a
// damaged file is refused instead of read outside its buffers.
#include "platform/types.h"

class ShapeAssemblyBuffers
{
 public:
   /// Sets the three stream positions with their ends. With clearDestination
   /// the destination becomes none and the size 0 (the sizing pass).
   void setRead(S32* buf32, S16* buf16, S8* buf8, bool clearDestination, S32* end32 = nullptr, S16* end16 = nullptr,
                S8* end8 = nullptr);

   S32 get32();
   S16 get16();
   S8 get8();
   U32 getU32() { return U32(get32()); }
   U16 getU16() { return U16(get16()); }
   U8 getU8() { return U8(get8()); }
   F32 getF32();

   void get32(S32* out, U32 n);
   void get16(S16* out, U32 n);
   void get8(S8* out, U32 n);

   /// The stream position, advanced by n units; null when fewer are left.
   S32* getPointer32(U32 n);
   S16* getPointer16(U32 n);
   S8* getPointer8(U32 n);

   /// Copies n units into the block (n times the multiplier) and returns where
   /// they landed; without a block, the stream position when returnStream is
   /// set, else null. While a skipped record is read (multiplier 0) the stream
   /// position is returned with returnStream set, so that data shared with a
   /// later record stays readable.
   S32* copyToShape32(U32 n, bool returnStream = false);
   S16* copyToShape16(U32 n, bool returnStream = false);
   S8* copyToShape8(U32 n, bool returnStream = false);

   /// Reserves n units (times the multiplier) in the block; null without one.
   S32* allocShape32(U32 n);
   S16* allocShape16(U32 n);
   S8* allocShape8(U32 n);

   /// Pads the block to a whole word.
   void align32();
   /// Pads the block to a multiple of bytes (objects built in the block).
   void alignTo(U32 bytes);

   /// Reads one guard from each stream; true when all three match their counters.
   bool checkGuard();

   /// Allocates the block of the measured size; the destination becomes its start.
   void doAlloc();
   /// Hands the block to the caller (the shape) and forgets it.
   S8* takeBlock();
   void freeBlock();

   S8* getBlock() const { return mBlock; }
   S32 getSize() const { return mSize; }
   S32 getMultiplier() const { return mMultiplier; }
   void setSkip(bool skip) { mMultiplier = skip ? 0 : 1; }
   bool inSizingPass() const { return mDest == nullptr; }

   /// Units left in each stream.
   U32 left32() const { return U32(mEnd32 - mMemBuffer32); }
   U32 left16() const { return U32(mEnd16 - mMemBuffer16); }
   U32 left8() const { return U32(mEnd8 - mMemBuffer8); }
   /// True when n units remain; else marks the assembly failed.
   bool fits32(U64 n);
   bool fits16(U64 n);
   bool fits8(U64 n);

   /// Marks the assembly failed with a reason kept for the error message.
   void fail(const char* reason);
   bool failed() const { return mFailure != nullptr; }
   const char* getFailure() const { return mFailure; }
   void clearFailure() { mFailure = nullptr; }

   S32 getGuard32() const { return mSaveGuard32; }
   S16 getGuard16() const { return mSaveGuard16; }
   S8 getGuard8() const { return mSaveGuard8; }

   ~ShapeAssemblyBuffers() { freeBlock(); }

 private:
   void* reserve(U64 bytes);

   S32* mMemBuffer32 = nullptr;
   S16* mMemBuffer16 = nullptr;
   S8* mMemBuffer8 = nullptr;
   S32 mMemGuard32 = 0;
   S16 mMemGuard16 = 0;
   S8 mMemGuard8 = 0;
   S32 mSaveGuard32 = 0;
   S16 mSaveGuard16 = 0;
   S8 mSaveGuard8 = 0;
   S8* mDest = nullptr;
   S32 mSize = 0;
   S32 mMultiplier = 1;

   S32* mEnd32 = nullptr;
   S16* mEnd16 = nullptr;
   S8* mEnd8 = nullptr;
   S8* mBlock = nullptr;
   S32 mBlockSize = 0;
   const char* mFailure = nullptr;
};

/// a + b as stored words add: wrapping, so that damaged values cannot
/// overflow; the checks after reading refuse what they point at.
inline S32 wrapAdd(S32 a, S64 b) { return S32(U32(U64(S64(a) + b))); }

/// The one instance; shapes are read one at a time on the main thread.
extern ShapeAssemblyBuffers gShapeAlloc;
