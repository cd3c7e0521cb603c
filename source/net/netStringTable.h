#pragma once
// The process-wide table of tagged strings: every text sent by tag gets a small
// id with reference counts, native holders and script counted apart. Script
// sees a tagged string as byte 1 followed by the decimal id.
#include <vector>

#include "platform/types.h"

/// The byte that starts a tagged string's text form.
constexpr char StringTagPrefixByte = 1;

class NetStringTable
{
 public:
   static constexpr U32 HashTableSize = 2128;
   static constexpr U32 InitialSize = 16;

   struct Entry
   {
      char* string = nullptr; ///< owned copy while live
      S32 refCount = 0;
      S32 scriptRefCount = 0;
      S32 next = -1; ///< hash chain (0 ends it) while live, free list (-1 ends it) while free
   };

   NetStringTable();
   ~NetStringTable();

   /// The id of the text, made when needed; always adds one reference.
   U32 addString(const char* text);
   /// The text of a live entry, else nullptr.
   const char* lookupString(U32 id) const;
   void addReference(U32 id);
   void addScriptReference(U32 id);
   void removeString(U32 id, bool script = false);

   bool isLive(U32 id) const;
   U32 size() const { return U32(mTable.size()); }
   S32 refCount(U32 id) const { return id < mTable.size() ? mTable[id].refCount : 0; }
   S32 scriptRefCount(U32 id) const { return id < mTable.size() ? mTable[id].scriptRefCount : 0; }

   /// A tagged string's text for a remote command: byte 1, the id, a space,
   /// then the text with %1..%9 replaced by the arguments; at most size - 1 characters.
   void expandString(U32 id, char* buffer, U32 size, U32 argc, const char** argv) const;

   static void create();
   static void destroy();

 private:
   std::vector<Entry> mTable;
   S32 mFirstFree;
   S32 mHashTable[HashTableSize];

   void chainFree(U32 from, U32 to);
};

extern NetStringTable* gNetStringTable;

/// One counted reference to a table entry; id 0 is no string.
class NetStringHandle
{
   U32 mIndex = 0;

 public:
   NetStringHandle() = default;
   explicit NetStringHandle(const char* text);
   /// Takes a new reference to an existing id.
   explicit NetStringHandle(U32 id);
   NetStringHandle(const NetStringHandle& other);
   ~NetStringHandle();
   NetStringHandle& operator=(const NetStringHandle& other);
   bool operator==(const NetStringHandle& other) const { return mIndex == other.mIndex; }
   bool operator!=(const NetStringHandle& other) const { return mIndex != other.mIndex; }

   U32 getIndex() const { return mIndex; }
   bool isNull() const { return mIndex == 0; }
   const char* getString() const;
};
