#pragma once
// The interpreter's string stack: one growing buffer in which string values are
// built, joined and passed as call arguments without copying. The current value
// is the text at mBuffer + mStart; values below it stay in place between an
// advance and the matching rewind.
//
// A number set as the value (or pushed as an argument) is kept as a number
// until its text is asked for; its text is then written where it would have
// been written at once ("%d" or "%g"), so what any reader sees is unchanged.
// This spares formatting and parsing when numbers only pass through the stack
// (arguments and results of script calls, object ids).
#include <vector>

#include "platform/platform.h"
#include "platform/types.h"

class VariableEntry;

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
      GrowthSlack = 2048,
      /// Room for the text of any number ("%d" or "%g") and its terminator.
      NumberTextSpace = 32
   };

   /// What the current value (or a pushed argument) holds until its text is needed.
   enum ValueKind : U8
   {
      TextValue,
      /// "%d" of a 32-bit integer.
      IntValue,
      /// "%g" of a 64-bit float.
      FloatValue,
      /// The text of a variable, copied here when it is read (only ever the
      /// current value; a change to the variable copies it first).
      AliasValue
   };

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   //---------------------------------------------------------------------------
   // The current value

   void setIntValue(S32 value)
   {
      mKind = IntValue;
      mNumber = value;
   }
   void setFloatValue(F64 value)
   {
      mKind = FloatValue;
      mNumber = value;
   }
   /// Copies text into the current value; text may lie in the buffer itself.
   void setStringValue(const char* text);
   void setStringValue(const char* text, U32 length);
   /// The current value is text already written at the start (a return buffer).
   void setLengthFromBuffer()
   {
      mKind = TextValue;
      mLen = platformStrlen(mBuffer + mStart);
   }

   const char* getStringValue()
   {
      materialize();
      return mBuffer + mStart;
   }
   U32 getLength()
   {
      materialize();
      return mLen;
   }
   S32 getIntValue()
   {
      if (mKind == IntValue)
         return S32(mNumber);
      return getIntValueSlow();
   }
   F64 getFloatValue()
   {
      if (mKind == IntValue)
         return mNumber;
      return getFloatValueSlow();
   }
   StringTableEntry getSTValue();

   /// The current value is the text of a string variable, copied only when
   /// something reads it.
   void setAlias(VariableEntry* entry)
   {
      mKind = AliasValue;
      mAlias = entry;
   }
   /// Drops the current value without writing it (it is about to be replaced).
   void discardValue()
   {
      mKind = TextValue;
      mLen = 0;
      mBuffer[mStart] = 0;
   }
   /// Called before a variable changes or goes: a value that is its text gets
   /// the text now.
   bool isAliasOf(const VariableEntry* entry) const { return mKind == AliasValue && mAlias == entry; }
   void variableChanging(const VariableEntry* entry)
   {
      if (mKind == AliasValue && mAlias == entry)
         writeAlias();
   }

   /// The current value's kind and, for numbers, its value.
   ValueKind getKind() const { return mKind; }
   F64 getNumber() const { return mNumber; }
   /// Sets the current value to a kind and number (or, for text, the text of
   /// that length; never an alias).
   void setValue(ValueKind kind, F64 number, const char* text, U32 length)
   {
      if (kind == TextValue)
         setStringValue(text, length);
      else
      {
         mKind = kind;
         mNumber = number;
      }
   }

   //---------------------------------------------------------------------------
   // Joining and argument lists. Every operation that pushes a start offset
   // needs room (hasRoom); the interpreter checks before it runs one.

   bool hasRoom(U32 entries = 1) const
   {
      return mStartStackSize + entries < mEntryLimit && mNumFrames < MaxStackDepth - 1;
   }

   /// A script call whose arguments never reach the stack still takes the
   /// room of its frame and their entries (entries: the frame's and theirs),
   /// so that recursion stops as deep as it would with them on the stack.
   /// (Every frame takes an entry, so the entries run out before the frames.)
   void reserveCall(U32 entries) { mEntryLimit -= entries; }
   void releaseCall(U32 entries) { mEntryLimit += entries; }

   void advance()
   {
      if (mKind == IntValue || mKind == FloatValue)
      {
         // A number keeps room for its text, written only when a rewind joins
         // the next value to it; a rewind that terminates (the value of an
         // assignment to a field) gets the number back.
         keepNumber(KeptNumberFlag, mKind, mNumber);
         return;
      }
      materialize();
      mStartOffsets[mStartStackSize] = mStart;
      mSaved[mStartStackSize++] = {mLen, TextValue, 0};
      mStart += mLen;
      mLen = 0;
   }

   void advanceChar(char c)
   {
      if (!c)
      {
         push();
         return;
      }
      materialize();
      mStartOffsets[mStartStackSize] = mStart;
      mSaved[mStartStackSize++] = {mLen + 1, TextValue, 0};
      validateBufferSize(mStart + mLen + 2);
      mStart += mLen;
      mBuffer[mStart] = c;
      mBuffer[mStart + 1] = 0;
      mStart += 1;
      mLen = 0;
   }

   /// Advance with a 0 separator: the value stays on the stack as it is (an
   /// argument or a comparison operand); a number keeps room for its text.
   void push()
   {
      if (mKind == AliasValue)
         writeAlias();
      mStartOffsets[mStartStackSize] = mStart;
      if (mKind != TextValue)
      {
         mSaved[mStartStackSize++] = {TerminatedFlag, mKind, mNumber};
         validateBufferSize(mStart + NumberTextSpace + 1);
         mStart += NumberTextSpace;
      }
      else
      {
         mSaved[mStartStackSize++] = {mLen | TerminatedFlag, TextValue, 0};
         validateBufferSize(mStart + mLen + 2);
         mStart += mLen + 1;
      }
      mBuffer[mStart] = 0;
      mKind = TextValue;
      mLen = 0;
   }

   /// The same as setting a number as the value and push.
   void pushNumber(ValueKind kind, F64 number) { keepNumber(TerminatedFlag, kind, number); }

   void rewind()
   {
      if (!mStartStackSize)
         return;
      const Saved& saved = mSaved[mStartStackSize - 1];
      if ((saved.length & TerminatedFlag) || (saved.kind != TextValue && !(saved.length & KeptNumberFlag)))
      {
         // A 0 separator ends the value: the joined text stops at it.
         mStart = mStartOffsets[--mStartStackSize];
         mKind = saved.kind;
         mNumber = saved.number;
         mLen = saved.length & ~TerminatedFlag;
         return;
      }
      if (saved.length & KeptNumberFlag)
      {
         joinKeptNumber();
         return;
      }
      materialize();
      mStart = mStartOffsets[--mStartStackSize];
      mLen = saved.length + mLen;
   }

   void rewindTerminate()
   {
      if (!mStartStackSize)
         return;
      validateBufferSize(mStart + 1);
      mBuffer[mStart] = 0;
      const Saved& saved = mSaved[--mStartStackSize];
      mStart = mStartOffsets[mStartStackSize];
      mKind = saved.kind;
      mNumber = saved.number;
      mLen = saved.length & ~(TerminatedFlag | KeptNumberFlag);
   }

   /// Compares the current value with the one below it (ignoring case), drops
   /// both and leaves an empty value; true when they are equal.
   bool compare();

   void pushFrame()
   {
      if (mKind == AliasValue)
         writeAlias();
      mFrameOffsets[mNumFrames++] = mStartStackSize;
      mStartOffsets[mStartStackSize] = mStart;
      mSaved[mStartStackSize++] = {mLen, mKind, mNumber};
      mStart += ReturnBufferSpace;
      mLen = 0;
      mKind = TextValue;
      validateBufferSize(mStart + 1);
      mBuffer[mStart] = 0;
   }
   /// Closes the frame for a caller that sets the value right after: the
   /// value below is not looked at.
   void popFrameForResult()
   {
      if (!mNumFrames)
         return;
      mStartStackSize = mFrameOffsets[--mNumFrames];
      mStart = mStartOffsets[mStartStackSize];
   }
   void popFrame()
   {
      if (!mNumFrames)
         return;
      mStartStackSize = mFrameOffsets[--mNumFrames];
      mStart = mStartOffsets[mStartStackSize];
      const Saved& saved = mSaved[mStartStackSize];
      mKind = saved.kind;
      mNumber = saved.number;
      if (mKind == TextValue)
         mLen = platformStrlen(mBuffer + mStart);
   }
   U32 getFrameCount() const { return mNumFrames; }

   /// The values pushed since the innermost frame was opened become the
   /// arguments; argv[0] is name. Optionally closes the frame.
   void getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool popStackFrame = false);

   /// The number of values pushed since the innermost frame was opened (at
   /// most MaxArgs), without writing the text of numbers among them.
   U32 getArgCount() const
   {
      U32 first = firstArgEntry();
      U32 count = mStartStackSize > first ? mStartStackSize - first : 0;
      return count > U32(MaxArgs) ? U32(MaxArgs) : count;
   }
   /// Argument i (1-based) of the innermost frame: its kind and number; text
   /// is set for a text argument.
   ValueKind getArg(U32 i, F64& number, const char*& text) const { return getArgAt(firstArgEntry() + i - 1, number, text); }
   /// The same by the argument's entry: the first argument's is firstArgEntry().
   ValueKind getArgAt(U32 index, F64& number, const char*& text) const
   {
      const Saved& saved = mSaved[index];
      number = saved.number;
      text = saved.kind == TextValue ? mBuffer + mStartOffsets[index] : nullptr;
      return saved.kind;
   }
   U32 firstArgEntry() const { return mNumFrames ? mFrameOffsets[mNumFrames - 1] + 1 : 0; }
   /// The text of argument i (1-based), written now when it is a number.
   const char* getArgText(U32 i);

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

   U32 getBufferSize() const { return mBufferSize; }

 private:
   static constexpr U32 TerminatedFlag = 0x80000000u;
   /// An advanced number: its text is written, and the number kept beside it.
   static constexpr U32 KeptNumberFlag = 0x40000000u;

   /// What a remembered start held when it was left: the length of its text
   /// (with TerminatedFlag after a 0 separator) or its number.
   struct Saved
   {
      U32 length;
      ValueKind kind;
      F64 number;
   };

   char* mBuffer;
   U32 mBufferSize;
   const char* mArgV[MaxArgs + 1];
   U32 mFrameOffsets[MaxStackDepth];
   U32 mStartOffsets[MaxStackDepth];
   Saved mSaved[MaxStackDepth];
   U32 mNumFrames;
   U32 mStart;
   U32 mLen;
   ValueKind mKind;
   F64 mNumber;
   VariableEntry* mAlias = nullptr;
   U32 mStartStackSize;
   /// The bound of hasRoom's entries, less what reserveCall took.
   U32 mEntryLimit = MaxStackDepth;
   U32 mFunctionOffset;
   char* mArgBuffer;
   U32 mArgBufferSize;
   U32 mNativeDepth;
   std::vector<char*> mRetired;

   /// Keeps a number in a remembered start with room for its text after it
   /// (flag: how it ends) and starts an empty value past the room.
   void keepNumber(U32 flag, ValueKind kind, F64 number)
   {
      mStartOffsets[mStartStackSize] = mStart;
      mSaved[mStartStackSize++] = {flag, kind, number};
      validateBufferSize(mStart + NumberTextSpace + 1);
      mStart += NumberTextSpace;
      mBuffer[mStart] = 0;
      mKind = TextValue;
      mNumber = number;
      mLen = 0;
   }
   void validateBufferSize(U32 size)
   {
      if (size > mBufferSize)
         grow(size);
   }
   void grow(U32 size);
   void freeRetired();
   /// Writes the text of a number value at the start.
   void materialize()
   {
      if (mKind == AliasValue)
         writeAlias();
      else if (mKind != TextValue)
         writeNumber();
   }
   void writeNumber();
   void writeAlias();
   /// rewind onto an advanced number: writes its text and the value after it.
   void joinKeptNumber();
   S32 getIntValueSlow();
   F64 getFloatValueSlow();
   /// Writes the text of a pushed number in the room kept for it.
   void materializeEntry(U32 index);
};

/// The one string stack of the interpreter.
extern StringStack gStringStack;
