/*
 * Stores text as 16-bit units with a closing 0 unit that counts in mBuffer.size() but not in
 * length(). Appends become inserts at the end, and UTF-8 input is converted to UTF-16 before it
 * reaches the buffer. Changes to the units raise mDirty, and getUTF8 converts the text again only
 * when it finds that flag set. Code that resizes mBuffer must therefore keep the terminator and
 * leave the flag raised.
 */
#include "core/stringBuffer.h"

#include "core/unicode.h"
#include "core/unicodeScratch.h"

StringBuffer::StringBuffer() { setEmpty(); }

StringBuffer::StringBuffer(const StringBuffer& other)
{
   setEmpty();
   set(&other);
}

StringBuffer::StringBuffer(const UTF16* units)
{
   setEmpty();
   set(units);
}

StringBuffer::StringBuffer(const UTF8* text)
{
   setEmpty();
   set(text);
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other)
{
   set(&other);
   return *this;
}

// The empty state has size 1, not 0: length() subtracts 1 and would wrap around on an array
// without a terminator.
void StringBuffer::setEmpty()
{
   mBuffer.setSize(1);
   mBuffer[0] = 0;
   mDirty = true;
}

void StringBuffer::set(const StringBuffer* other)
{
   if (other == this)
      return;
   if (!other)
   {
      setEmpty();
      return;
   }
   mBuffer = other->mBuffer;
   mDirty = true;
}

void StringBuffer::set(const UTF16* units)
{
   if (!units)
   {
      setEmpty();
      return;
   }
   // The count includes the terminator, so either copy below brings it along.
   U32 count = strlenUTF16(units) + 1;
   if (units >= mBuffer.address() && units < mBuffer.address() + mBuffer.size())
   {
      // Part of this text: keep it while the storage is reused.
      Vector<UTF16> copy;
      copy.setSize(count);
      platformMemcpy(copy.address(), units, std::size_t(count) * sizeof(UTF16));
      mBuffer = copy;
   }
   else
   {
      mBuffer.setSize(count);
      platformMemcpy(mBuffer.address(), units, std::size_t(count) * sizeof(UTF16));
   }
   mDirty = true;
}

void StringBuffer::set(const UTF8* text)
{
   if (!text || !*text)
   {
      setEmpty();
      return;
   }
   U32 length = platformStrlen(text);
   // A UTF-8 byte yields at most one unit, so length + 1 units hold the whole conversion and its
   // terminator.
   UnicodeScratch scratch((std::size_t(length) + 1) * sizeof(UTF16));
   UTF16* temp = static_cast<UTF16*>(scratch.get());
   U32 count = convertUTF8toUTF16(text, temp, length + 1);
   if (count == 0)
   {
      setEmpty();
      return;
   }
   mBuffer.setSize(count + 1);
   platformMemcpy(mBuffer.address(), temp, (std::size_t(count) + 1) * sizeof(UTF16));
   mDirty = true;
}

void StringBuffer::append(const StringBuffer& other) { append(other.getUTF16(), other.length()); }

void StringBuffer::append(const UTF16* units)
{
   if (units)
      append(units, strlenUTF16(units));
}

void StringBuffer::append(const UTF16* units, U32 count) { insert(length(), units, count); }

void StringBuffer::append(const UTF8* text)
{
   if (!text)
      return;
   UTF16* units = convertUTF8toUTF16_create(text);
   append(units);
   delete[] units;
}

void StringBuffer::insert(U32 index, const StringBuffer& other) { insert(index, other.getUTF16(), other.length()); }

void StringBuffer::insert(U32 index, const UTF16* units)
{
   if (units)
      insert(index, units, strlenUTF16(units));
}

void StringBuffer::insert(U32 index, const UTF8* text)
{
   if (!text)
      return;
   UTF16* units = convertUTF8toUTF16_create(text);
   insert(index, units);
   delete[] units;
}

void StringBuffer::insert(U32 index, const UTF16* units, U32 count)
{
   if (!units || count == 0)
   {
      mDirty = true;
      return;
   }
   // Units taken from this very text must survive the storage growing.
   Vector<UTF16> copy;
   if (units >= mBuffer.address() && units < mBuffer.address() + mBuffer.size())
   {
      copy.setSize(count);
      platformMemcpy(copy.address(), units, std::size_t(count) * sizeof(UTF16));
      units = copy.address();
   }

   U32 oldLength = length();
   if (index > oldLength)
      index = oldLength;
   mBuffer.setSize(mBuffer.size() + count);
   // Fetched after setSize, because growing may move the storage. Inserting 2 units at index 1 of
   // "abcd" moves 4 units (b, c, d and the terminator) from index 1 to 3, which frees slots 1 and
   // 2.
   UTF16* text = mBuffer.address();
   // Move the tail (terminator included) up, then copy the new units in.
   platformMemmove(text + index + count, text + index, std::size_t(oldLength - index + 1) * sizeof(UTF16));
   platformMemcpy(text + index, units, std::size_t(count) * sizeof(UTF16));
   mDirty = true;
}

void StringBuffer::cut(U32 index, U32 count)
{
   U32 len = length();
   if (index >= len || count == 0)
      return;
   // Comparing with len - index avoids the overflow that index + count could have with a huge
   // count.
   if (count > len - index)
      count = len - index;
   UTF16* text = mBuffer.address();
   // Cutting 2 units at index 1 of "hello" moves 3 units (l, o and the terminator) from index 3 to
   // 1, which gives "hlo".
   platformMemmove(text + index, text + index + count, std::size_t(len - index - count + 1) * sizeof(UTF16));
   mBuffer.setSize(mBuffer.size() - count);
   mDirty = true;
}

UTF16 StringBuffer::getChar(U32 index) const { return index < mBuffer.size() ? mBuffer[index] : UTF16(0); }

const UTF8* StringBuffer::getUTF8() const
{
   if (mDirty)
   {
      // A unit becomes at most 3 bytes. convertUTF16toUTF8 needs 4 free bytes before each
      // character, and this size still leaves them before the last one, so the text is not cut
      // short.
      U32 capacity = 3 * length() + 1;
      mBuffer8.setSize(capacity);
      U32 written = convertUTF16toUTF8(mBuffer.address(), mBuffer8.address(), capacity);
      mBuffer8.setSize(written + 1);
      mDirty = false;
   }
   return mBuffer8.address();
}

void StringBuffer::copy(UTF16* destination, U32 capacity) const
{
   if (!capacity)
      return;
   U32 count = getMin(mBuffer.size(), capacity);
   // With capacity 3, "abc" copies a, b and c, and the next line turns c into the terminator. A
   // shorter text brings its own terminator, and the units between that and the last slot stay
   // untouched.
   platformMemcpy(destination, mBuffer.address(), std::size_t(count) * sizeof(UTF16));
   destination[capacity - 1] = 0;
}

U32 StringBuffer::copyToUTF8(UTF8* destination, U32 capacity) const
{
   return convertUTF16toUTF8(mBuffer.address(), destination, capacity);
}

UTF8* StringBuffer::createCopyUTF8() const { return convertUTF16toUTF8_create(mBuffer.address()); }

StringBuffer StringBuffer::substring(U32 start, U32 count) const
{
   StringBuffer result;
   U32 len = length();
   if (start >= len || count == 0)
      return result;
   if (count > len - start)
      count = len - start;
   result.mBuffer.setSize(count + 1);
   platformMemcpy(result.mBuffer.address(), mBuffer.address() + start, std::size_t(count) * sizeof(UTF16));
   // The copied range carries no terminator of its own. mDirty is already set by the result's
   // constructor.
   result.mBuffer[count] = 0;
   return result;
}

UTF8* StringBuffer::createSubstringUTF8(U32 start, U32 count) const { return substring(start, count).createCopyUTF8(); }
