// The interpreter's string stack.
#include "console/stringStack.h"

#include <cstdlib>

#include "console/interpreterFormat.h"
#include "core/stringTable.h"

StringStack gStringStack;

StringStack::StringStack()
   : mBuffer(nullptr), mBufferSize(0), mNumFrames(0), mStart(0), mLen(0), mStartStackSize(0), mFunctionOffset(0),
     mArgBuffer(nullptr), mArgBufferSize(0), mNativeDepth(0)
{
   for (U32 i = 0; i <= MaxArgs; i++)
      mArgV[i] = "";
   validateBufferSize(InitialNeed);
   mBuffer[0] = 0;
}

StringStack::~StringStack()
{
   freeRetired();
   platformFree(mBuffer);
   platformFree(mArgBuffer);
}

void StringStack::grow(U32 size)
{
   // Grows by at least half again, so building a long text costs amortised
   // linear time rather than a copy every couple of kilobytes.
   U64 wanted = U64(size) + GrowthSlack;
   U64 doubled = U64(mBufferSize) + mBufferSize / 2;
   if (doubled > wanted)
      wanted = doubled;
   if (wanted > U32_MAX)
      wanted = U32_MAX;
   char* bigger = static_cast<char*>(platformMalloc(size_t(wanted)));
   if (!bigger)
      std::abort();
   if (mBuffer)
   {
      platformMemcpy(bigger, mBuffer, mBufferSize);
      // Argument pointers of running native callbacks point into the old buffer.
      if (mNativeDepth)
         mRetired.push_back(mBuffer);
      else
         platformFree(mBuffer);
   }
   mBuffer = bigger;
   mBufferSize = U32(wanted);
}

void StringStack::freeRetired()
{
   for (char* buffer : mRetired)
      platformFree(buffer);
   mRetired.clear();
}

void StringStack::setIntValue(S32 value)
{
   validateBufferSize(mStart + 32);
   mLen = Interp::formatInt(mBuffer + mStart, value);
}

void StringStack::setFloatValue(F64 value)
{
   validateBufferSize(mStart + 32);
   mLen = Interp::formatFloat(mBuffer + mStart, value);
}

void StringStack::setStringValue(const char* text)
{
   if (!text)
   {
      validateBufferSize(mStart + 1);
      mBuffer[mStart] = 0;
      mLen = 0;
      return;
   }
   setStringValue(text, platformStrlen(text));
}

void StringStack::setStringValue(const char* text, U32 length)
{
   // The text may lie in the buffer itself (a value above the current one),
   // which growing would move: keep its offset instead of the pointer.
   if (text >= mBuffer && text < mBuffer + mBufferSize)
   {
      size_t offset = size_t(text - mBuffer);
      validateBufferSize(mStart + length + 2);
      if (offset != mStart)
         platformMemmove(mBuffer + mStart, mBuffer + offset, length);
   }
   else
   {
      validateBufferSize(mStart + length + 2);
      platformMemcpy(mBuffer + mStart, text, length);
   }
   mBuffer[mStart + length] = 0;
   mLen = length;
}

F64 StringStack::getFloatValue() const { return std::strtod(mBuffer + mStart, nullptr); }

StringTableEntry StringStack::getSTValue() const { return StringTable_insert(mBuffer + mStart); }

bool StringStack::compare()
{
   if (!mStartStackSize)
      return false;
   U32 oldStart = mStart;
   mStart = mStartOffsets[--mStartStackSize];
   bool equal = platformStricmp(mBuffer + mStart, mBuffer + oldStart) == 0;
   mLen = 0;
   mBuffer[mStart] = 0;
   return equal;
}

void StringStack::pushFrame()
{
   mFrameOffsets[mNumFrames++] = mStartStackSize;
   mStartOffsets[mStartStackSize] = mStart;
   mSavedLengths[mStartStackSize++] = mLen;
   mStart += ReturnBufferSpace;
   mLen = 0;
   validateBufferSize(mStart + 1);
   mBuffer[mStart] = 0;
}

void StringStack::popFrame()
{
   if (!mNumFrames)
      return;
   mStartStackSize = mFrameOffsets[--mNumFrames];
   mStart = mStartOffsets[mStartStackSize];
   mLen = platformStrlen(mBuffer + mStart);
}

void StringStack::getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool popStackFrame)
{
   U32 startStack = mNumFrames ? mFrameOffsets[mNumFrames - 1] + 1 : 0;
   U32 argCount = mStartStackSize > startStack ? mStartStackSize - startStack : 0;
   if (argCount > MaxArgs)
      argCount = MaxArgs;
   mArgV[0] = name;
   for (U32 i = 0; i < argCount; i++)
      mArgV[i + 1] = mBuffer + mStartOffsets[startStack + i];
   *argc = argCount + 1;
   *argv = mArgV;
   if (popStackFrame)
      popFrame();
}

char* StringStack::getReturnBuffer(U32 size)
{
   if (size > ReturnBufferSpace)
   {
      if (size > mArgBufferSize)
      {
         U32 newSize = size + GrowthSlack;
         char* bigger = static_cast<char*>(platformMalloc(newSize));
         if (!bigger)
            std::abort();
         platformFree(mArgBuffer);
         mArgBuffer = bigger;
         mArgBufferSize = newSize;
      }
      return mArgBuffer;
   }
   validateBufferSize(mStart + size);
   return mBuffer + mStart;
}

char* StringStack::getArgBuffer(U32 size)
{
   validateBufferSize(mStart + mFunctionOffset + size);
   char* ret = mBuffer + mStart + mFunctionOffset;
   mFunctionOffset += size;
   return ret;
}

void StringStack::reset()
{
   mNumFrames = 0;
   mStart = 0;
   mLen = 0;
   mStartStackSize = 0;
   mFunctionOffset = 0;
   mBuffer[0] = 0;
}
