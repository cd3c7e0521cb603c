#pragma once
// The interpreter's string stack: one growing buffer in which string values are
// built, joined and passed as call arguments without copying. The current value
// is the text at mBuffer + mStart; values below it stay in place between an
// advance and the matching rewind.
#include <vector>

#include "platform/platform.h"
#include "platform/types.h"

class StringStack
{
 public:
   enum
   {
      /// Call arguments beyond this many are ignored.
      MaxArgs = 20,
      /// Entries of the frame and start-offset stacks.
      MaxStackDepth = 1024,
      /// Room kept at the start of every argument frame for return values.
      ReturnBufferSpace = 512,
      InitialNeed = 8192,
      GrowthSlack = 2048
   };

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   //---------------------------------------------------------------------------
   // The current value

   void setIntValue(S32 value);
   void setFloatValue(F64 value);
   /// Copies text into the current value; text may lie in the buffer itself.
   void setStringValue(const char* text);
   void setStringValue(const char* text, U32 length);
   /// The current value is text already written at the start (a return buffer).
   void setLengthFromBuffer() { mLen = platformStrlen(mBuffer + mStart); }

   const char* getStringValue() const { return mBuffer + mStart; }
   U32 getLength() const { return mLen; }
   S32 getIntValue() const { return platformAtoi(mBuffer + mStart); }
   F64 getFloatValue() const;
   StringTableEntry getSTValue() const;

   //---------------------------------------------------------------------------
   // Joining and argument lists. Every operation that pushes a start offset
   // needs room (hasRoom); the interpreter checks before it runs one.

   bool hasRoom(U32 entries = 1) const
   {
      return mStartStackSize + entries < MaxStackDepth && mNumFrames < MaxStackDepth - 1;
   }

   void advance()
   {
      mStartOffsets[mStartStackSize] = mStart;
      mSavedLengths[mStartStackSize++] = mLen;
      mStart += mLen;
      mLen = 0;
   }

   void advanceChar(char c)
   {
      mStartOffsets[mStartStackSize] = mStart;
      // A 0 separator ends the value: the joined text stops at it.
      mSavedLengths[mStartStackSize++] = c ? mLen + 1 : mLen | TerminatedFlag;
      validateBufferSize(mStart + mLen + 2);
      mStart += mLen;
      mBuffer[mStart] = c;
      mBuffer[mStart + 1] = 0;
      mStart += 1;
      mLen = 0;
   }

   void push() { advanceChar(0); }

   void rewind()
   {
      if (!mStartStackSize)
         return;
      U32 saved = mSavedLengths[--mStartStackSize];
      mStart = mStartOffsets[mStartStackSize];
      mLen = (saved & TerminatedFlag) ? (saved & ~TerminatedFlag) : saved + mLen;
   }

   void rewindTerminate()
   {
      if (!mStartStackSize)
         return;
      mBuffer[mStart] = 0;
      U32 saved = mSavedLengths[--mStartStackSize];
      mStart = mStartOffsets[mStartStackSize];
      mLen = saved & ~TerminatedFlag;
   }

   /// Compares the current value with the one below it (ignoring case), drops
   /// both and leaves an empty value; true when they are equal.
   bool compare();

   void pushFrame();
   void popFrame();
   U32 getFrameCount() const { return mNumFrames; }

   /// The values pushed since the innermost frame was opened become the
   /// arguments; argv[0] is name. Optionally closes the frame.
   void getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool popStackFrame = false);

   //---------------------------------------------------------------------------
   // Buffers handed to native callbacks.

   char* getReturnBuffer(U32 size);
   char* getArgBuffer(U32 size);
   void clearFunctionOffset() { mFunctionOffset = 0; }

   /// While a native callback runs, the buffer its argument pointers point
   /// into is kept alive when the stack has to grow, so the callback can still
   /// read them after it has run script. Calls nest.
   void enterNativeCall() { mNativeDepth++; }
   void leaveNativeCall()
   {
      if (--mNativeDepth == 0 && !mRetired.empty())
         freeRetired();
   }

   /// Empties the stack (after a script was stopped part-way).
   void reset();

   /// Makes room for a value of this many bytes at the current start.
   void reserve(U32 bytes) { validateBufferSize(mStart + bytes); }
   char* getBuffer() const { return mBuffer; }
   U32 getStart() const { return mStart; }
   U32 getBufferSize() const { return mBufferSize; }
   U32 getStartStackSize() const { return mStartStackSize; }

 private:
   static constexpr U32 TerminatedFlag = 0x80000000u;

   char* mBuffer;
   U32 mBufferSize;
   const char* mArgV[MaxArgs + 1];
   U32 mFrameOffsets[MaxStackDepth];
   U32 mStartOffsets[MaxStackDepth];
   /// Length of the value at each remembered start when it was left, so a
   /// rewind knows the joined length without scanning it.
   U32 mSavedLengths[MaxStackDepth];
   U32 mNumFrames;
   U32 mStart;
   U32 mLen;
   U32 mStartStackSize;
   U32 mFunctionOffset;
   char* mArgBuffer;
   U32 mArgBufferSize;
   U32 mNativeDepth;
   std::vector<char*> mRetired;

   void validateBufferSize(U32 size)
   {
      if (size > mBufferSize)
         grow(size);
   }
   void grow(U32 size);
   void freeRetired();
};

/// The one string stack of the interpreter.
extern StringStack gStringStack;
