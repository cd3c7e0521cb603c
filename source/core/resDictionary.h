#pragma once
// The hash table of every known file, keyed by interned folder and name. Two
// entries of one folder and name share a chain; their order in it decides
// which one a look-up finds.
#include "platform/types.h"

class ResourceObject;

class ResourceDictionary
{
 public:
   enum
   {
      InitialBucketCount = 1023
   };

   ResourceDictionary();
   ~ResourceDictionary();

   ResourceDictionary(const ResourceDictionary&) = delete;
   ResourceDictionary& operator=(const ResourceDictionary&) = delete;

   /// Stores folder and name in the entry and pushes it at the head of its chain.
   void insert(ResourceObject* entry, StringTableEntry path, StringTableEntry name);
   /// The first entry of that folder and name (interned pointers), or null.
   ResourceObject* find(StringTableEntry path, StringTableEntry name) const;
   ResourceObject* find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                        StringTableEntry zipName) const;
   /// The first entry of that folder and name that has any of the flags.
   ResourceObject* find(StringTableEntry path, StringTableEntry name, U32 flags) const;
   /// The first entry of that folder and name that has none of the flags.
   ResourceObject* findWithout(StringTableEntry path, StringTableEntry name, U32 flags) const;
   void remove(ResourceObject* entry);
   /// Moves the entry behind the leading entries of its chain that have any of
   /// the mask's flags, before the first that has none.
   void pushBehind(ResourceObject* entry, U32 mask);

   U32 getEntryCount() const { return mEntryCount; }
   U32 getBucketCount() const { return mBucketCount; }

   /// The normalised, interned absolute form of a folder (null stays null).
   static StringTableEntry internFolder(const char* folder);
   /// As internFolder, but only looks the text up: null when it was never interned.
   static StringTableEntry lookupFolder(const char* folder);

 private:
   U32 bucketOf(StringTableEntry path, StringTableEntry name) const;
   void grow();

   ResourceObject** mBuckets;
   U32 mBucketCount;
   U32 mEntryCount;
};

namespace ResPath
{
/// Makes a path absolute against the working folder, with forward slashes and
/// "." and ".." folded. Returns false when it does not fit the buffer.
bool normalize(const char* path, char* buffer, U32 size);
/// True when a relative name stays below its folder: no ".." segment, no
/// leading separator and no drive letter.
bool isContainedName(const char* name);
} // namespace ResPath
