/*
 * Turns a shape's three data streams into one block, with the same sequence of calls run in both
 * passes. A reading call checks the units left, takes data at its cursor and advances it; a call
 * that places data also goes through reserve, which counts the bytes and gives their address.
 * setRead starts a pass, doAlloc turns the size measured by the first pass into the block for the
 * second, and takeBlock hands over the result. A failure stays recorded until setRead or
 * clearFailure, so a caller can test failed() after a run of reads.
 */
#include "shapes/tsShapeAlloc.h"

#include <cstdlib>
#include <cstring>

ShapeAssemblyBuffers gShapeAlloc;

namespace
{
// The block may not exceed what an S32 size can count.
constexpr U64 MaxBlockBytes = 0x7FFFFFF0u;
} // namespace

// Without end pointers each end equals its start, so the stream counts as empty. The copying pass
// must leave clearDestination false, or the block position set by doAlloc is lost.
void ShapeAssemblyBuffers::setRead(S32* buf32, S16* buf16, S8* buf8, bool clearDestination, S32* end32, S16* end16,
                                   S8* end8)
{
   mMemBuffer32 = buf32;
   mMemBuffer16 = buf16;
   mMemBuffer8 = buf8;
   mEnd32 = end32 ? end32 : buf32;
   mEnd16 = end16 ? end16 : buf16;
   mEnd8 = end8 ? end8 : buf8;
   mMemGuard32 = mSaveGuard32 = 0;
   mMemGuard16 = mSaveGuard16 = 0;
   mMemGuard8 = mSaveGuard8 = 0;
   if (clearDestination)
   {
      mDest = nullptr;
      mSize = 0;
   }
   mMultiplier = 1;
   mFailure = nullptr;
}

void ShapeAssemblyBuffers::fail(const char* reason)
{
   // Only the first reason is kept, since later failures may merely follow from the zeros it
   // returned.
   if (!mFailure)
      mFailure = reason;
}

bool ShapeAssemblyBuffers::fits32(U64 n)
{
   if (n <= left32())
      return true;
   fail("a count runs past the end of the 32-bit data");
   return false;
}

bool ShapeAssemblyBuffers::fits16(U64 n)
{
   if (n <= left16())
      return true;
   fail("a count runs past the end of the 16-bit data");
   return false;
}

bool ShapeAssemblyBuffers::fits8(U64 n)
{
   if (n <= left8())
      return true;
   fail("a count runs past the end of the 8-bit data");
   return false;
}

S32 ShapeAssemblyBuffers::get32()
{
   if (!fits32(1))
      return 0;
   S32 v;
   std::memcpy(&v, mMemBuffer32++, sizeof(v));
   return v;
}

S16 ShapeAssemblyBuffers::get16()
{
   if (!fits16(1))
      return 0;
   S16 v;
   std::memcpy(&v, mMemBuffer16++, sizeof(v));
   return v;
}

S8 ShapeAssemblyBuffers::get8()
{
   if (!fits8(1))
      return 0;
   return *mMemBuffer8++;
}

F32 ShapeAssemblyBuffers::getF32()
{
   // The bits are carried over, not converted: the word 0x3F800000 becomes 1.0f.
   const S32 bits = get32();
   F32 v;
   std::memcpy(&v, &bits, sizeof(v));
   return v;
}

void ShapeAssemblyBuffers::get32(S32* out, U32 n)
{
   if (!n)
      return;
   if (!fits32(n))
   {
      // The caller's array is cleared, so that it holds no uninitialised values, and the cursor
      // stays where it was.
      std::memset(out, 0, std::size_t(n) * 4);
      return;
   }
   std::memcpy(out, mMemBuffer32, std::size_t(n) * 4);
   mMemBuffer32 += n;
}

void ShapeAssemblyBuffers::get16(S16* out, U32 n)
{
   if (!n)
      return;
   if (!fits16(n))
   {
      std::memset(out, 0, std::size_t(n) * 2);
      return;
   }
   std::memcpy(out, mMemBuffer16, std::size_t(n) * 2);
   mMemBuffer16 += n;
}

void ShapeAssemblyBuffers::get8(S8* out, U32 n)
{
   if (!n)
      return;
   if (!fits8(n))
   {
      std::memset(out, 0, n);
      return;
   }
   std::memcpy(out, mMemBuffer8, n);
   mMemBuffer8 += n;
}

S32* ShapeAssemblyBuffers::getPointer32(U32 n)
{
   if (!fits32(n))
      return nullptr;
   S32* at = mMemBuffer32;
   mMemBuffer32 += n;
   return at;
}

S16* ShapeAssemblyBuffers::getPointer16(U32 n)
{
   if (!fits16(n))
      return nullptr;
   S16* at = mMemBuffer16;
   mMemBuffer16 += n;
   return at;
}

S8* ShapeAssemblyBuffers::getPointer8(U32 n)
{
   if (!fits8(n))
      return nullptr;
   S8* at = mMemBuffer8;
   mMemBuffer8 += n;
   return at;
}

// Null can mean a failure, a sizing pass or a skipped record, so callers ask failed() to tell them
// apart.
void* ShapeAssemblyBuffers::reserve(U64 bytes)
{
   bytes *= U64(mMultiplier);
   // The block limit counts only once a block exists. With mSize 100 and a block of 128 bytes, a
   // request for 40 fails because 140 exceeds 128.
   if (U64(mSize) + bytes > MaxBlockBytes || (mDest && U64(mSize) + bytes > U64(mBlockSize)))
   {
      fail("the shape data do not fit the data block");
      return nullptr;
   }
   void* at = mDest;
   mSize += S32(bytes);
   if (mDest)
      mDest += bytes;
   // A skipped record takes no room, and nothing may be written for it.
   return mMultiplier ? at : nullptr;
}

S32* ShapeAssemblyBuffers::copyToShape32(U32 n, bool returnStream)
{
   S32* source = mMemBuffer32;
   if (!fits32(n))
      return nullptr;
   S8* at = static_cast<S8*>(reserve(U64(n) * 4));
   if (failed())
      return nullptr;
   // The cursor moves on for a skipped record too, so that the next record is read from its own
   // start.
   mMemBuffer32 += n;
   if (at && mMultiplier)
      std::memcpy(at, source, std::size_t(n) * 4);
   if (returnStream && (!at || !mMultiplier))
      return source;
   return reinterpret_cast<S32*>(at);
}

S16* ShapeAssemblyBuffers::copyToShape16(U32 n, bool returnStream)
{
   S16* source = mMemBuffer16;
   if (!fits16(n))
      return nullptr;
   S8* at = static_cast<S8*>(reserve(U64(n) * 2));
   if (failed())
      return nullptr;
   mMemBuffer16 += n;
   if (at && mMultiplier)
      std::memcpy(at, source, std::size_t(n) * 2);
   if (returnStream && (!at || !mMultiplier))
      return source;
   return reinterpret_cast<S16*>(at);
}

S8* ShapeAssemblyBuffers::copyToShape8(U32 n, bool returnStream)
{
   S8* source = mMemBuffer8;
   if (!fits8(n))
      return nullptr;
   S8* at = static_cast<S8*>(reserve(n));
   if (failed())
      return nullptr;
   mMemBuffer8 += n;
   if (at && mMultiplier)
      std::memcpy(at, source, n);
   if (returnStream && (!at || !mMultiplier))
      return source;
   return at;
}

S32* ShapeAssemblyBuffers::allocShape32(U32 n) { return static_cast<S32*>(reserve(U64(n) * 4)); }
S16* ShapeAssemblyBuffers::allocShape16(U32 n) { return static_cast<S16*>(reserve(U64(n) * 2)); }
S8* ShapeAssemblyBuffers::allocShape8(U32 n) { return static_cast<S8*>(reserve(n)); }

void ShapeAssemblyBuffers::align32() { alignTo(4); }

void ShapeAssemblyBuffers::alignTo(U32 bytes)
{
   const S32 multiplier = mMultiplier;
   mMultiplier = 1;
   // The padding follows from the offset in the block: size 10 aligned to 4 gives (4 - 2) % 4 = 2,
   // while size 12 gives 4 % 4 = 0. It is added even while skipping, hence the multiplier of 1 for
   // this call.
   const U32 pad = (bytes - U32(mSize) % bytes) % bytes;
   reserve(pad);
   mMultiplier = multiplier;
}

// The first guard in each stream must be 0, the next 1 and so on; the counters step on after a
// mismatch as well. A guard missing at a stream's end reads as 0 and records a failure, so
// failed() matters besides the result.
bool ShapeAssemblyBuffers::checkGuard()
{
   mSaveGuard32 = get32();
   mSaveGuard16 = get16();
   mSaveGuard8 = get8();
   const bool match = mSaveGuard32 == mMemGuard32 && mSaveGuard16 == mMemGuard16 && mSaveGuard8 == mMemGuard8;
   mMemGuard32++;
   mMemGuard16++;
   mMemGuard8++;
   return match;
}

void ShapeAssemblyBuffers::doAlloc()
{
   freeBlock();
   // The measured size becomes the limit for the copying pass, and mSize restarts at 0 so that the
   // offsets repeat. The 16 spare bytes stay outside that limit and keep the request above zero
   // for an empty shape.
   mBlockSize = mSize;
   // Zeroed, so that room a record reserves and does not fill reads as 0.
   mBlock = static_cast<S8*>(std::calloc(std::size_t(mSize) + 16, 1));
   mDest = mBlock;
   mSize = 0;
}

// The caller becomes the owner and must release the block with std::free, as it comes from calloc.
S8* ShapeAssemblyBuffers::takeBlock()
{
   S8* block = mBlock;
   mBlock = nullptr;
   mDest = nullptr;
   mBlockSize = 0;
   return block;
}

void ShapeAssemblyBuffers::freeBlock()
{
   std::free(mBlock);
   mBlock = nullptr;
   mDest = nullptr;
   mBlockSize = 0;
}
