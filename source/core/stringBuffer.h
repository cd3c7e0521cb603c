#pragma once
// Editable UTF-16 text that keeps a UTF-8 copy for readers. Indexes and
// lengths count 16-bit units.
#include "core/tVector.h"
#include "platform/types.h"

class StringBuffer
{
 public:
   StringBuffer();
   StringBuffer(const StringBuffer& other);
   explicit StringBuffer(const UTF16* units);
   explicit StringBuffer(const UTF8* text);
   ~StringBuffer() = default;

   StringBuffer& operator=(const StringBuffer& other);

   void set(const StringBuffer* other);
   void set(const UTF16* units);
   void set(const UTF8* text);

   void append(const StringBuffer& other);
   void append(const UTF16* units);
   void append(const UTF16* units, U32 count);
   void append(const UTF8* text);

   /// An index at or past the end appends.
   void insert(U32 index, const StringBuffer& other);
   void insert(U32 index, const UTF16* units);
   void insert(U32 index, const UTF16* units, U32 count);
   void insert(U32 index, const UTF8* text);

   /// Removes count units from index; the text keeps its terminator.
   void cut(U32 index, U32 count);

   /// Units before the terminator.
   U32 length() const { return mBuffer.size() - 1; }
   /// The unit at index; 0 at or past the end.
   UTF16 getChar(U32 index) const;
   const UTF16* getUTF16() const { return mBuffer.address(); }
   /// The UTF-8 copy, refreshed when the text changed; valid until the next change.
   const UTF8* getUTF8() const;

   /// Copies min(units incl. terminator, capacity) units; destination[capacity - 1] becomes 0.
   void copy(UTF16* destination, U32 capacity) const;
   U32 copyToUTF8(UTF8* destination, U32 capacity) const;
   /// A new UTF-8 text; free it with delete[].
   UTF8* createCopyUTF8() const;

   StringBuffer substring(U32 start, U32 count) const;
   /// A new UTF-8 text of the substring; free it with delete[].
   UTF8* createSubstringUTF8(U32 start, U32 count) const;

 private:
   void setEmpty();

   Vector<UTF16> mBuffer;
   mutable Vector<UTF8> mBuffer8;
   mutable bool mDirty = true;
};
