/*
 * Keeps resource entries in chained hash buckets and folds paths into the single spelling its keys
 * need. Folders pass through ResPath::normalize and the string table, so look-ups can compare
 * pointers instead of text. A new entry goes to the head of its chain and hides older ones of the
 * same folder and name; pushBehind can move it back, and grow keeps the order. The table links
 * entries through their nextEntry but doesn't delete them. An entry's path and name must stay
 * unchanged while it is in the table, since remove finds its bucket from them.
 */
#include "core/resDictionary.h"

#include <cstdint>

#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platform.h"

// "/a/./b/../c" becomes "/a/c". When the result is false the buffer may hold an unterminated part
// of the path, so callers must not read it.
bool ResPath::normalize(const char* path, char* buffer, U32 size)
{
   char absolute[1024];
   // makeAbsolutePath leaves rooted paths as given, so the folding is done here
   // for every path alike.
   Platform::makeAbsolutePath(path ? path : "", absolute, sizeof(absolute));
   for (char* p = absolute; *p; ++p)
      if (*p == '\\')
         *p = '/';

   const char* start = absolute;
   U32 length = 0;
   // A drive prefix stays in front of the root.
   if (start[0] && start[1] == ':')
   {
      if (size < 3)
         return false;
      buffer[length++] = start[0];
      buffer[length++] = ':';
      start += 2;
   }
   // Marks the length that ".." can't cut below: "C:/../x" gives "C:/x".
   const U32 root = length;
   bool rooted = *start == '/';
   if (rooted)
   {
      if (length + 1 >= size)
         return false;
      buffer[length++] = '/';
   }

   const char* walk = start;
   while (*walk)
   {
      while (*walk == '/')
         ++walk;
      const char* end = walk;
      while (*end && *end != '/')
         ++end;
      U32 partLength = U32(end - walk);
      // An empty part arises only at the end, after a trailing '/', because runs of slashes are
      // skipped above.
      if (partLength == 0 || (partLength == 1 && walk[0] == '.'))
      {
         walk = end;
         continue;
      }
      if (partLength == 2 && walk[0] == '.' && walk[1] == '.')
      {
         // Back to the previous '/', never above the root.
         while (length > root + (rooted ? 1 : 0) && buffer[length - 1] != '/')
            --length;
         // The loop removed the folder's name; this removes the '/' before it, but never the
         // root's.
         if (length > root + (rooted ? 1 : 0))
            --length;
         walk = end;
         continue;
      }
      // The root's own '/' already separates the first part, so "/" plus "a" needs none while "/a"
      // plus "b" does.
      bool needSlash = length > root + (rooted ? 1 : 0) || (!rooted && length > root);
      // The final 1 keeps room for the terminator.
      if (length + partLength + (needSlash ? 1 : 0) + 1 > size)
         return false;
      if (needSlash)
         buffer[length++] = '/';
      platformMemcpy(buffer + length, walk, partLength);
      length += partLength;
      walk = end;
   }
   buffer[length] = 0;
   return true;
}

namespace
{
ResourceObject** allocBuckets(U32 count)
{
   auto** buckets = new ResourceObject*[count];
   for (U32 i = 0; i < count; i++)
      buckets[i] = nullptr;
   return buckets;
}
} // namespace

ResourceDictionary::ResourceDictionary()
    : mBuckets(allocBuckets(InitialBucketCount)), mBucketCount(InitialBucketCount), mEntryCount(0)
{
}

ResourceDictionary::~ResourceDictionary() { delete[] mBuckets; }

StringTableEntry ResourceDictionary::internFolder(const char* folder)
{
   char buffer[1024];
   if (!ResPath::normalize(folder, buffer, sizeof(buffer)))
      return nullptr;
   return _StringTable->insert(buffer);
}

StringTableEntry ResourceDictionary::lookupFolder(const char* folder)
{
   char buffer[1024];
   if (!ResPath::normalize(folder, buffer, sizeof(buffer)))
      return nullptr;
   return _StringTable->lookup(buffer);
}

U32 ResourceDictionary::bucketOf(StringTableEntry path, StringTableEntry name) const
{
   // Hashes the pointers, not the text, so both must be interned. The result depends on
   // mBucketCount, so a new count means placing every entry again.
   uintptr_t key = reinterpret_cast<uintptr_t>(path) / 4 + reinterpret_cast<uintptr_t>(name) / 4;
   return U32(key % mBucketCount);
}

void ResourceDictionary::insert(ResourceObject* entry, StringTableEntry path, StringTableEntry name)
{
   entry->path = path;
   entry->name = name;
   U32 index = bucketOf(path, name);
   entry->nextEntry = mBuckets[index];
   mBuckets[index] = entry;
   if (++mEntryCount > mBucketCount)
      grow();
}

void ResourceDictionary::grow()
{
   U32 oldCount = mBucketCount;
   ResourceObject** old = mBuckets;
   // The first growth comes with entry 1024 and goes from 1023 to 2045 buckets; an odd count stays
   // odd.
   mBucketCount = oldCount * 2 - 1;
   mBuckets = allocBuckets(mBucketCount);
   // Each chain keeps its order in the new table: same-named entries meet
   // again in one chain, and their order is the look-up precedence.
   ResourceObject** tails = allocBuckets(mBucketCount);
   for (U32 i = 0; i < oldCount; i++)
   {
      for (ResourceObject* walk = old[i]; walk;)
      {
         ResourceObject* next = walk->nextEntry;
         U32 index = bucketOf(walk->path, walk->name);
         // Cuts the old link, since the next entry of the old chain may land in another bucket.
         // next was saved above for this reason.
         walk->nextEntry = nullptr;
         if (tails[index])
            tails[index]->nextEntry = walk;
         else
            mBuckets[index] = walk;
         tails[index] = walk;
         walk = next;
      }
   }
   delete[] tails;
   delete[] old;
}

ResourceObject* ResourceDictionary::find(StringTableEntry path, StringTableEntry name) const
{
   // The first match wins, so chain order decides between entries of the same folder and name.
   for (ResourceObject* walk = mBuckets[bucketOf(path, name)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name)
         return walk;
   return nullptr;
}

ResourceObject* ResourceDictionary::find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                         StringTableEntry zipName) const
{
   // Tells entries of the same folder and name apart by zipPath and zipName, also compared as
   // pointers.
   for (ResourceObject* walk = mBuckets[bucketOf(path, name)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name && walk->zipPath == zipPath && walk->zipName == zipName)
         return walk;
   return nullptr;
}

ResourceObject* ResourceDictionary::find(StringTableEntry path, StringTableEntry name, U32 flags) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(path, name)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name && (walk->flags & flags))
         return walk;
   return nullptr;
}

ResourceObject* ResourceDictionary::findWithout(StringTableEntry path, StringTableEntry name, U32 flags) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(path, name)]; walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name && !(walk->flags & flags))
         return walk;
   return nullptr;
}

void ResourceDictionary::remove(ResourceObject* entry)
{
   // link addresses the pointer that leads to the entry, so the head and a later entry are
   // unlinked the same way. An entry that isn't in the chain changes nothing, the count included.
   for (ResourceObject** link = &mBuckets[bucketOf(entry->path, entry->name)]; *link; link = &(*link)->nextEntry)
   {
      if (*link == entry)
      {
         *link = entry->nextEntry;
         entry->nextEntry = nullptr;
         mEntryCount--;
         return;
      }
   }
}

void ResourceDictionary::pushBehind(ResourceObject* entry, U32 mask)
{
   remove(entry);
   // Restores what remove took off. The entry must already be in the table, or the count ends up
   // one too high.
   mEntryCount++;
   ResourceObject** link = &mBuckets[bucketOf(entry->path, entry->name)];
   // Only entries of the same folder and name are ordered against each other;
   // the others in the chain are passed over.
   while (*link)
   {
      ResourceObject* walk = *link;
      bool same = walk->path == entry->path && walk->name == entry->name;
      // With A and B flagged and C not, the chain A, B, C becomes A, B, entry, C. If no such
      // unflagged entry exists, the entry goes to the chain's end.
      if (same && !(walk->flags & mask))
         break;
      link = &walk->nextEntry;
   }
   entry->nextEntry = *link;
   *link = entry;
}

bool ResPath::isContainedName(const char* name)
{
   if (!name || !name[0])
      return false;
   if (name[0] == '/' || name[0] == '\\')
      return false;
   if (((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')) && name[1] == ':')
      return false;
   // No segment may be "..".
   const char* segment = name;
   for (const char* p = name;; ++p)
   {
      if (*p == '/' || *p == '\\' || *p == 0)
      {
         // Only a segment of exactly two dots fails: "a/../b" is refused, "a/..b" passes. Testing
         // before the end check below also catches a trailing "..".
         if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return false;
         if (*p == 0)
            break;
         segment = p + 1;
      }
   }
   return true;
}
