// The interpreter's string stack.
#include "console/stringStack.h"

#include <cstdlib>

#include "console/consoleInternal.h"
#include "console/interpreterFormat.h"
#include "core/stringTable.h"

StringStack gStringStack;

StringStack::StringStack()
    : mBuffer(nullptr), mBufferSize(0), mNumFrames(0), mStart(0), mLen(0), mKind(TextValue), mNumber(0),
      mStartStackSize(0), mFunctionOffset(0), mArgBuffer(nullptr), mArgBufferSize(0), mNativeDepth(0)
{
   for (U32 i = 0; i <= MaxArgs; i++)
      mArgV[i] = "";
   // The size is still 0, so this makes the first allocation: 8192 + 2048 = 10240 bytes.
   validateBufferSize(InitialNeed);
   mBuffer[0] = 0;
}

StringStack::~StringStack()
{
   freeRetired();
   platformFree(mBuffer);
   platformFree(mArgBuffer);
}

// The buffer moves, so callers keep offsets rather than pointers across a call. With 10240 bytes,
// a request for 10241 gives 15360, as half again exceeds 10241 + 2048 = 12289.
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

void StringStack::writeNumber()
{
   // Room is made before mBuffer is used, because growing replaces it. Afterwards the value is
   // text and no longer counts as a number.
   validateBufferSize(mStart + NumberTextSpace);
   mLen = mKind == IntValue ? Interp::formatInt(mBuffer + mStart, S32(mNumber))
                            : Interp::formatFloat(mBuffer + mStart, mNumber);
   mKind = TextValue;
}

void StringStack::writeAlias()
{
   U32 length = mAlias->textLength();
   validateBufferSize(mStart + length + 2);
   platformMemcpy(mBuffer + mStart, mAlias->getStringValue(), length + 1);
   mLen = length;
   mKind = TextValue;
}

// Puts the number below in front of the current value. If 42 was advanced at offset 100, its 32
// bytes of room put "abc" at 132; "abc" moves to 102, "42" goes to 100 and the length becomes 5.
void StringStack::joinKeptNumber()
{
   materialize();
   const Saved& saved = mSaved[--mStartStackSize];
   U32 base = mStartOffsets[mStartStackSize];
   char text[NumberTextSpace];
   U32 length = saved.kind == IntValue ? Interp::formatInt(text, S32(saved.number))
                                       : Interp::formatFloat(text, saved.number);
   // The value after it sits in the room kept for the text: move it down.
   platformMemmove(mBuffer + base + length, mBuffer + mStart, mLen + 1);
   // The number was formatted in a local array because its terminator, left out here, would
   // overwrite the first character of the moved value.
   platformMemcpy(mBuffer + base, text, length);
   mStart = base;
   mLen += length;
   mKind = TextValue;
}

// Needs no size check, since push and advance already reserved NumberTextSpace for a number. The
// buffer therefore never moves here, and pointers to other arguments stay valid.
void StringStack::materializeEntry(U32 index)
{
   Saved& saved = mSaved[index];
   if (saved.kind == TextValue)
      return;
   if (saved.length & KeptNumberFlag)
   {
      // An advanced number: its text goes in the room kept for it, where a
      // later join writes it again.
      char* text = mBuffer + mStartOffsets[index];
      if (saved.kind == IntValue)
         Interp::formatInt(text, S32(saved.number));
      else
         Interp::formatFloat(text, saved.number);
      // The entry stays a number, so rewindTerminate can still hand the number back.
      return;
   }
   char* text = mBuffer + mStartOffsets[index];
   U32 length =
       saved.kind == IntValue ? Interp::formatInt(text, S32(saved.number)) : Interp::formatFloat(text, saved.number);
   saved = {length | TerminatedFlag, TextValue, 0};
}

void StringStack::setStringValue(const char* text)
{
   mKind = TextValue;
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
   mKind = TextValue;
   // The text may lie in the buffer itself (a value above the current one),
   // which growing would move: keep its offset instead of the pointer.
   if (text >= mBuffer && text < mBuffer + mBufferSize)
   {
      size_t offset = size_t(text - mBuffer);
      validateBufferSize(mStart + length + 2);
      // Text already at the start is merely cut to length by the terminator below. Otherwise
      // source and target may overlap, which needs a move rather than a copy.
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

S32 StringStack::getIntValueSlow()
{
   // Other floats go through their text, which also leaves the current value as text from then on.
   if (mKind == IntValue || (mKind == FloatValue && Interp::isSmallWholeNumber(mNumber)))
      return S32(mNumber);
   return Interp::parseInt(getStringValue());
}

F64 StringStack::getFloatValueSlow()
{
   // A float reads back as the value of its six-digit text.
   if (mKind == IntValue || (mKind == FloatValue && Interp::isSmallWholeNumber(mNumber)))
      return mNumber;
   // For example, 0.1234567 is written as "0.123457" and read back as 0.123457.
   return Interp::parseFloat(getStringValue());
}

StringTableEntry StringStack::getSTValue() { return StringTable_insert(getStringValue()); }

// The lower operand must have been pushed with a 0 separator, or its text would run on into the
// current one. With nothing below, the result is false and the value stays.
bool StringStack::compare()
{
   if (!mStartStackSize)
      return false;
   materialize();
   U32 oldStart = mStart;
   // Numbers are compared by their text, so the integer 10 equals the text "10".
   materializeEntry(mStartStackSize - 1);
   mStart = mStartOffsets[--mStartStackSize];
   bool equal = platformStricmp(mBuffer + mStart, mBuffer + oldStart) == 0;
   mLen = 0;
   mBuffer[mStart] = 0;
   return equal;
}

const char* StringStack::getArgText(U32 i)
{
   U32 index = firstArgEntry() + i - 1;
   materializeEntry(index);
   return mBuffer + mStartOffsets[index];
}

// argv is the shared mArgV array, which the next call overwrites; callers must use it before then.
void StringStack::getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool popStackFrame)
{
   U32 argCount = getArgCount();
   U32 first = firstArgEntry();
   mArgV[0] = name;
   for (U32 i = 0; i < argCount; i++)
   {
      materializeEntry(first + i);
      mArgV[i + 1] = mBuffer + mStartOffsets[first + i];
   }
   *argc = argCount + 1;
   *argv = mArgV;
   // Closing the frame only moves offsets back. The argument text stays where it is,
   // ReturnBufferSpace bytes or more above the new start, until something writes over it.
   if (popStackFrame)
      popFrame();
}

// Up to 512 bytes the result is built at the current start; a larger one gets a separate buffer,
// so it does not run over argument text above.
char* StringStack::getReturnBuffer(U32 size)
{
   materialize();
   if (size > ReturnBufferSpace)
   {
      if (size > mArgBufferSize)
      {
         U32 newSize = size + GrowthSlack;
         char* bigger = static_cast<char*>(platformMalloc(newSize));
         if (!bigger)
            std::abort();
         // Old contents are not carried over, so a pointer from an earlier large request ends
         // here.
         platformFree(mArgBuffer);
         mArgBuffer = bigger;
         mArgBufferSize = newSize;
      }
      return mArgBuffer;
   }
   validateBufferSize(mStart + size);
   return mBuffer + mStart;
}

// Successive buffers follow one another until clearFunctionOffset: sizes 16 and 24 start at
// offsets 0 and 16.
char* StringStack::getArgBuffer(U32 size)
{
   materialize();
   validateBufferSize(mStart + mFunctionOffset + size);
   char* ret = mBuffer + mStart + mFunctionOffset;
   mFunctionOffset += size;
   return ret;
}

// Keeps the allocated buffers, and leaves mNativeDepth and the retired buffers to the
// leaveNativeCall of callbacks still running.
void StringStack::reset()
{
   mNumFrames = 0;
   mStart = 0;
   mLen = 0;
   mKind = TextValue;
   mStartStackSize = 0;
   mEntryLimit = MaxStackDepth;
   mFunctionOffset = 0;
   mBuffer[0] = 0;
}
