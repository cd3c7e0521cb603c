// The tagged-string table, its handles, the interpreter's tag registration and
// the script functions that make, read and fill in tagged strings.
#include "net/netStringTable.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/interpreterObjects.h"
#include "core/stringTable.h"
#include "platform/platform.h"

// Null before create and after destroy, so the handles and script functions test it before each
// use.
NetStringTable* gNetStringTable = nullptr;

namespace
{
/// Tag literals of compiled scripts stay for the rest of the run.
U32 registerScriptTag(const char* text) { return gNetStringTable ? gNetStringTable->addString(text) : 0; }

/// The id written after an optional tag byte.
U32 idOf(const char* text)
{
   // The prefix byte is skipped only if present, so a tag and a bare number give the same id.
   if (*text == StringTagPrefixByte)
      text++;
   return U32(platformAtoi(text));
}
} // namespace

// Slot 0 is never handed out: id 0 means no string, and a 0 in a bucket or in a used entry's next
// ends the hash chain.
NetStringTable::NetStringTable() : mTable(InitialSize), mFirstFree(1)
{
   for (S32& bucket : mHashTable)
      bucket = 0;
   chainFree(1, InitialSize);
}

NetStringTable::~NetStringTable()
{
   for (Entry& entry : mTable)
      delete[] entry.string;
}

// Links a range of unused entries in rising order: chainFree(1, 4) gives 1 to 2 to 3, then -1. The
// free list ends in -1, while hash chains, which share the next field, end in 0.
void NetStringTable::chainFree(U32 from, U32 to)
{
   for (U32 i = from; i < to; i++)
      mTable[i].next = i + 1 < to ? S32(i + 1) : -1;
}

void NetStringTable::create()
{
   if (gNetStringTable)
      return;
   gNetStringTable = new NetStringTable;
   Interp::setTaggedStringRegistrar(registerScriptTag);
}

void NetStringTable::destroy()
{
   if (!gNetStringTable)
      return;
   // The registrar goes first, so the interpreter cannot reach a table that is being deleted.
   Interp::setTaggedStringRegistrar(nullptr);
   delete gNetStringTable;
   gNetStringTable = nullptr;
}

bool NetStringTable::isLive(U32 id) const
{
   return id > 0 && id < mTable.size() && (mTable[id].refCount > 0 || mTable[id].scriptRefCount > 0);
}

// Returns the id of the text and takes one net reference, which the caller must give back through
// removeString. A text already stored keeps its id and only gains a reference, so equal texts
// share one entry.
U32 NetStringTable::addString(const char* text)
{
   const U32 bucket = StringTable::hashString(text) % HashTableSize;
   for (S32 walk = mHashTable[bucket]; walk; walk = mTable[walk].next)
      if (std::strcmp(mTable[walk].string, text) == 0)
      {
         mTable[walk].refCount++;
         return U32(walk);
      }

   const U32 id = U32(mFirstFree);
   mFirstFree = mTable[id].next;
   // Growing as soon as the last entry is taken keeps mFirstFree valid for the next call. With 8
   // entries, taking id 7 doubles the table to 16 and makes 8 the next free id.
   if (mFirstFree == -1)
   {
      // The last free entry was taken: double the table, ids stay as they are.
      const U32 oldSize = U32(mTable.size());
      mTable.resize(oldSize * 2);
      chainFree(oldSize, oldSize * 2);
      mFirstFree = S32(oldSize);
   }
   // Taken only after the resize, which can move the entries and would leave an earlier reference
   // dangling.
   Entry& entry = mTable[id];
   const std::size_t length = std::strlen(text);
   entry.string = new char[length + 1];
   std::memcpy(entry.string, text, length + 1);
   entry.refCount = 1;
   entry.scriptRefCount = 0;
   entry.next = mHashTable[bucket];
   mHashTable[bucket] = S32(id);
   return id;
}

const char* NetStringTable::lookupString(U32 id) const { return isLive(id) ? mTable[id].string : nullptr; }

void NetStringTable::addReference(U32 id)
{
   if (id > 0 && id < mTable.size() && mTable[id].string)
      mTable[id].refCount++;
}

void NetStringTable::addScriptReference(U32 id)
{
   if (id > 0 && id < mTable.size() && mTable[id].string)
      mTable[id].scriptRefCount++;
}

// Drops one net or one script reference. The entry is freed only when both counts are zero, so a
// script can keep a text alive after the last handle is gone, and the other way round.
void NetStringTable::removeString(U32 id, bool script)
{
   if (id == 0 || id >= mTable.size() || !mTable[id].string)
      return;
   Entry& entry = mTable[id];
   if (!script)
   {
      // A text held only by scripts already has a zero count here, which must not go below zero.
      if (entry.refCount > 0)
         entry.refCount--;
      if (entry.refCount > 0 || entry.scriptRefCount > 0)
         return;
   }
   else
   {
      if (entry.refCount == 0 && entry.scriptRefCount == 0)
         return;
      if (entry.scriptRefCount == 0)
      {
         Con::printError("removeTaggedString failed!  Ref count is already 0 for string: %s", entry.string);
         return;
      }
      entry.scriptRefCount--;
      if (entry.scriptRefCount > 0 || entry.refCount > 0)
         return;
   }

   // The bucket is computed from the text, so the entry must leave its chain before the text is
   // deleted.
   const U32 bucket = StringTable::hashString(entry.string) % HashTableSize;
   for (S32* link = &mHashTable[bucket]; *link; link = &mTable[*link].next)
      if (*link == S32(id))
      {
         *link = entry.next;
         break;
      }
   // A peer can send any number of distinct texts: the storage goes back at once.
   delete[] entry.string;
   entry.string = nullptr;
   // From here next belongs to the free list, and the id is the first to be reused; an id kept
   // without a reference may then name another text.
   entry.next = mFirstFree;
   mFirstFree = S32(id);
}

// Writes the tag, a space and the filled-in text. For id 7 with "%1 hit %2" and the arguments "Al"
// and "Bob", the result is the prefix byte followed by "7 Al hit Bob".
void NetStringTable::expandString(U32 id, char* buffer, U32 size, U32 argc, const char** argv) const
{
   if (!size)
      return;
   std::string out;
   char head[16];
   std::snprintf(head, sizeof(head), "%c%u ", StringTagPrefixByte, id);
   out = head;
   const char* text = lookupString(id);
   if (!text)
      out += "<NULL>";
   else
      for (const char* walk = text; *walk; walk++)
      {
         if (*walk != '%')
         {
            out += *walk;
            continue;
         }
         const char next = walk[1];
         if (!next)
            break;
         walk++;
         // A percent sign before anything but 1 to 9 is dropped and the next character kept, so
         // "%%" gives "%".
         if (next < '1' || next > '9')
         {
            out += next;
            continue;
         }
         const U32 index = U32(next - '1');
         // A missing argument leaves a gap, and the rest of the text still follows.
         if (index >= argc)
            continue;
         const char* arg = argv[index];
         if (*arg == StringTagPrefixByte)
         {
            // An expanded tagged argument: only its text counts.
            const char* space = std::strchr(arg, ' ');
            arg = space ? space + 1 : "";
         }
         out += arg;
      }
   // One byte is kept for the terminator: a size of 8 holds at most 7 characters.
   const std::size_t length = out.size() < size - 1 ? out.size() : size - 1;
   std::memcpy(buffer, out.data(), length);
   buffer[length] = 0;
}

//------------------------------------------------------------------------------
// Handles

NetStringHandle::NetStringHandle(const char* text) : mIndex(gNetStringTable ? gNetStringTable->addString(text) : 0) {}

NetStringHandle::NetStringHandle(U32 id)
{
   // A dead id takes no reference, since its entry may be free or out of range.
   if (gNetStringTable && gNetStringTable->isLive(id))
   {
      mIndex = id;
      gNetStringTable->addReference(id);
   }
}

NetStringHandle::NetStringHandle(const NetStringHandle& other) : mIndex(other.mIndex)
{
   if (mIndex && gNetStringTable)
      gNetStringTable->addReference(mIndex);
}

NetStringHandle::~NetStringHandle()
{
   // The null test lets a handle outlive the table.
   if (mIndex && gNetStringTable)
      gNetStringTable->removeString(mIndex);
}

NetStringHandle& NetStringHandle::operator=(const NetStringHandle& other)
{
   // The new reference comes before the old one is dropped. In a self-assignment with a count of 1
   // it goes to 2 and back to 1, where the reverse order would free the text.
   if (other.mIndex && gNetStringTable)
      gNetStringTable->addReference(other.mIndex);
   if (mIndex && gNetStringTable)
      gNetStringTable->removeString(mIndex);
   mIndex = other.mIndex;
   return *this;
}

const char* NetStringHandle::getString() const
{
   const char* text = gNetStringTable ? gNetStringTable->lookupString(mIndex) : nullptr;
   return text ? text : "";
}

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(addTaggedString, const char*, 2, 2, "(text) The text's tag, with one script reference.")
{
   if (!gNetStringTable)
      return "";
   const U32 id = gNetStringTable->addString(argv[1]);
   // The script reference must be added before the one from addString is dropped, or a new text
   // would be freed at once. The net count ends where it began.
   gNetStringTable->addScriptReference(id);
   gNetStringTable->removeString(id);
   return Con::formatToReturnBuffer("%c%u", StringTagPrefixByte, id);
}

ConsoleFunction(removeTaggedString, void, 2, 2, "(tag) Drops one script reference of the tag.")
{
   if (gNetStringTable && argv[1][0])
      gNetStringTable->removeString(U32(platformAtoi(argv[1] + 1)), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "(tag) The tagged string's text, empty when it has none.")
{
   const char* text = gNetStringTable ? gNetStringTable->lookupString(idOf(argv[1])) : nullptr;
   return text ? text : "";
}

ConsoleFunction(buildTaggedString, const char*, 2, 11, "(tag, args...) The tag's text with %1..%9 filled in.")
{
   constexpr U32 ResultSize = 512;
   const char* format = gNetStringTable ? gNetStringTable->lookupString(idOf(argv[1])) : nullptr;
   char* result = Con::allocReturnBuffer(ResultSize);
   U32 length = 0;
   for (const char* walk = format ? format : ""; *walk && length < ResultSize - 1; walk++)
   {
      if (walk[0] == '%' && walk[1] >= '1' && walk[1] <= '9')
      {
         // The arguments start at argv[2], after the tag, so %1 reads argv[2] and %9 reads
         // argv[10].
         const S32 index = walk[1] - '1' + 2;
         if (index >= argc)
            break;
         const U32 argLength = platformStrlen(argv[index]);
         // An argument that does not fit whole ends the result before it, with room left for the
         // terminator.
         if (length + argLength > ResultSize - 1)
            break;
         std::memcpy(result + length, argv[index], argLength);
         length += argLength;
         walk++;
         continue;
      }
      result[length++] = *walk;
   }
   result[length] = 0;
   return result;
}
