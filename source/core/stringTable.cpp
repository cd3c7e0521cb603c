#include "core/stringTable.h"

#include "core/blockAllocator.h"
#include "platform/platform.h"

StringTable* _StringTable = nullptr;

namespace
{
constexpr U32 kInitialBuckets = 29;
constexpr U32 kAllocatorBlockSize = 16376;

// Upper and lower case ASCII letters fold to one value, so names that differ
// only in case share a bucket.
struct FoldTable
{
   U8 fold[256];
   FoldTable()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 f = (i >= 'A' && i <= 'Z') ? i + 32 : i;
         fold[i] = U8(f * f);
      }
   }
};

const U8* foldTable()
{
   static const FoldTable table;
   return table.fold;
}

// Chain index of a name. The folding hash keeps only a name's last 32
// characters (each step shifts the older ones out), so names that share a long
// tail would all land in one chain; the buckets use FNV-1a over the same
// case-folded bytes instead, which every character of the name moves. Without
// a length the whole name counts.
U32 bucketHash(const char* text, U32 maxLength = ~0u)
{
   U32 h = 2166136261u;
   const U8* p = reinterpret_cast<const U8*>(text);
   for (U32 i = 0; i < maxLength && p[i]; i++)
   {
      const U8 c = (p[i] >= 'A' && p[i] <= 'Z') ? U8(p[i] + 32) : p[i];
      h = (h ^ c) * 16777619u;
   }
   return h;
}

bool sameText(const char* a, const char* b, bool caseSensitive)
{
   return caseSensitive ? platformStrcmp(a, b) == 0 : platformStricmp(a, b) == 0;
}

bool sameTextN(const char* a, const char* b, U32 n, bool caseSensitive)
{
   return caseSensitive ? platformStrncmp(a, b, n) == 0 : platformStrnicmp(a, b, n) == 0;
}
// True when text is exactly n characters long; never reads past its terminator.
bool hasLength(const char* text, U32 n)
{
   for (U32 i = 0; i < n; i++)
      if (!text[i])
         return false;
   return text[n] == 0;
}
} // namespace

U32 StringTable::hashString(const char* text)
{
   const U8* fold = foldTable();
   U32 h = 0;
   for (const U8* p = reinterpret_cast<const U8*>(text); *p; ++p)
      h = (h * 2) ^ fold[*p];
   return h;
}

U32 StringTable::hashStringn(const char* text, S32 length)
{
   const U8* fold = foldTable();
   U32 h = 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   for (S32 i = 0; i < length && p[i]; i++)
      h = (h * 2) ^ fold[p[i]];
   return h;
}

StringTable::StringTable()
{
   mNumBuckets = kInitialBuckets;
   mItemCount = 0;
   mBuckets = static_cast<Node**>(platformMalloc(sizeof(Node*) * mNumBuckets, __FILE__, __LINE__));
   platformMemset(mBuckets, 0, sizeof(Node*) * mNumBuckets);
   mAllocator = new BlockAllocator(kAllocatorBlockSize);
}

StringTable::~StringTable()
{
   platformFree(mBuckets);
   delete mAllocator;
}

void StringTable::create()
{
   if (!_StringTable)
      _StringTable = new StringTable;
}

void StringTable::destroy()
{
   delete _StringTable;
   _StringTable = nullptr;
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
   if (!text)
      text = "";
   Node** walk = &mBuckets[bucketHash(text) % mNumBuckets];
   while (*walk)
   {
      if (sameText((*walk)->val, text, caseSensitive))
         return (*walk)->val;
      walk = &(*walk)->next;
   }

   U32 len = platformStrlen(text);
   Node* node = static_cast<Node*>(mAllocator->alloc(U32(sizeof(Node))));
   node->val = static_cast<char*>(mAllocator->alloc(len + 1));
   node->next = nullptr;
   platformMemcpy(node->val, text, std::size_t(len) + 1);
   *walk = node;

   StringTableEntry result = node->val;
   mItemCount++;
   if (mItemCount > 2 * mNumBuckets)
      resize(4 * mNumBuckets - 1);
   return result;
}

StringTableEntry StringTable::insertn(const char* text, S32 length, bool caseSensitive)
{
   if (length < 0)
      length = 0;
   // Copy at most length characters, stopping at the text's own end.
   U32 n = 0;
   while (n < U32(length) && text[n])
      n++;

   char local[256];
   char* buffer =
       n < sizeof(local) ? local : static_cast<char*>(platformMalloc(std::size_t(n) + 1, __FILE__, __LINE__));
   platformMemcpy(buffer, text, n);
   buffer[n] = 0;
   StringTableEntry result = insert(buffer, caseSensitive);
   if (buffer != local)
      platformFree(buffer);
   return result;
}

StringTableEntry StringTable::lookup(const char* text, bool caseSensitive)
{
   if (!text)
      return nullptr;
   for (Node* walk = mBuckets[bucketHash(text) % mNumBuckets]; walk; walk = walk->next)
      if (sameText(walk->val, text, caseSensitive))
         return walk->val;
   return nullptr;
}

StringTableEntry StringTable::lookupn(const char* text, S32 length, bool caseSensitive)
{
   if (!text || length < 0)
      return nullptr;
   for (Node* walk = mBuckets[bucketHash(text, U32(length)) % mNumBuckets]; walk; walk = walk->next)
      if (sameTextN(walk->val, text, U32(length), caseSensitive) && hasLength(walk->val, U32(length)))
         return walk->val;
   return nullptr;
}

U32 StringTable::getLongestChain() const
{
   U32 longest = 0;
   for (U32 i = 0; i < mNumBuckets; i++)
   {
      U32 length = 0;
      for (const Node* walk = mBuckets[i]; walk; walk = walk->next)
         length++;
      longest = length > longest ? length : longest;
   }
   return longest;
}

void StringTable::resize(U32 newSize)
{
   // Gather every node on one list, then redistribute; the strings stay put.
   Node* all = nullptr;
   for (U32 i = 0; i < mNumBuckets; i++)
   {
      Node* walk = mBuckets[i];
      while (walk)
      {
         Node* next = walk->next;
         walk->next = all;
         all = walk;
         walk = next;
      }
   }

   mBuckets = static_cast<Node**>(platformRealloc(mBuckets, sizeof(Node*) * newSize));
   platformMemset(mBuckets, 0, sizeof(Node*) * newSize);
   mNumBuckets = newSize;

   while (all)
   {
      Node* next = all->next;
      U32 bucket = bucketHash(all->val) % mNumBuckets;
      all->next = mBuckets[bucket];
      mBuckets[bucket] = all;
      all = next;
   }
}
