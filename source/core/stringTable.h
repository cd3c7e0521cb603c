#pragma once
// The string table interns strings so that equal strings share one address and
// compare by pointer. Script identifiers are interned without regard to case.
#include "platform/types.h"

class BlockAllocator;

class StringTable
{
 public:
   struct Node
   {
      char* val;
      Node* next;
   };

   static void create();
   static void destroy();

   StringTableEntry insert(const char* text, bool caseSensitive = false);
   StringTableEntry insertn(const char* text, S32 length, bool caseSensitive = false);
   StringTableEntry lookup(const char* text, bool caseSensitive = false);
   StringTableEntry lookupn(const char* text, S32 length, bool caseSensitive = false);

   static U32 hashString(const char* text);
   static U32 hashStringn(const char* text, S32 length);

   U32 getBucketCount() const { return mNumBuckets; }
   U32 getEntryCount() const { return mItemCount; }
   /// Entries in the fullest bucket (walks every chain).
   U32 getLongestChain() const;

   StringTable();
   ~StringTable();

 private:
   void resize(U32 newSize);

   Node** mBuckets;
   U32 mNumBuckets;
   U32 mItemCount;
   BlockAllocator* mAllocator;
};

/// The global string table, from engine start-up to shut-down.
extern StringTable* _StringTable;

/// Shortcut for interning a text; case-insensitive unless asked otherwise.
inline StringTableEntry StringTable_insert(const char* text, bool caseSensitive = false)
{
   return _StringTable->insert(text, caseSensitive);
}
