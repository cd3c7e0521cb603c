// Variable tables, evaluation frames, namespaces and packages.
#include "console/consoleInternal.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/consoleObject.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "console/fileSystemFunctions.h"
#include "console/interpreterFormat.h"
#include "console/stringStack.h"
#include "core/blockAllocator.h"
#include "core/scriptFilePaths.h"
#include "core/wildcard.h"
#include "platform/platform.h"

// Holds the script variables, call frames, function namespaces and packages that the console works
// on. A VariableEntry keeps one value as text, number or a binding to engine storage; a
// VariableTable finds entries by interned name, in numbered slots or hash buckets; EvalState
// stacks one table per call frame beside the global table and remembers the currently selected
// variable. Functions live in Namespace entry lists, chained through parents and looked up through
// a cached hash table that must be discarded after a change to entries or links. Activating a
// package layers its namespaces over the base ones, and deactivating undoes the layers in reverse
// order. NamespaceEntry::execute finally runs a script function or a native callback and returns
// its result as text.
bool gWarnUndefinedScriptVariables = false;
U32 gCodeEpoch = 0;

namespace
{
// Names are interned, so equal names have equal addresses and the address itself is the hash. A
// name that did not come from the string table would miss its bucket even when its text matches.
inline U32 hashEntry(StringTableEntry name) { return U32(uintptr_t(name) >> 2); }

// A null name counts as local, so callers need no check of their own before asking.
bool isGlobalName(StringTableEntry name) { return name && name[0] == '$'; }
} // namespace

//------------------------------------------------------------------------------
// VariableEntry

VariableEntry::VariableEntry(StringTableEntry entryName)
    : name(entryName), nextEntry(nullptr), type(TypeInternalString), sval(sNoText), ival(0), fval(0), bufferLen(0),
      dataPtr(nullptr)
{
}

VariableEntry::~VariableEntry() { freeString(); }

// From here on the value lives in the bound storage: a type of zero or more makes the getters and
// setters convert through the typed data functions instead of using the cached fields. The storage
// has to outlive the binding, because each access follows dataPtr again.
void VariableEntry::bind(S32 typeId, void* storage)
{
   freeString();
   type = typeId;
   dataPtr = storage;
}

void* VariableEntry::sFreeEntries = nullptr;
// Shared empty text for entries without a buffer. Code compares sval with this address to see that
// there is nothing to free and no room to write into, so it must not be modified.
char VariableEntry::sNoText[1] = {0};

// Produces the text that setIntText put off. A buffer of at least InlineSize bytes is reused;
// otherwise the text goes to the inline buffer. Clearing mIntText at the end keeps later reads
// from formatting the number again.
void VariableEntry::writeIntText()
{
   // The text of an integer always fits the inline buffer.
   if (bufferLen < InlineSize)
   {
      sval = mInline;
      bufferLen = InlineSize;
   }
   mTextLen = Interp::formatInt(sval, ival);
   mIntText = false;
}

U32 VariableEntry::textLength() const
{
   // The length is unknown while the integer text is still pending, so it is written first. The
   // cast is needed because this lazy step happens inside a const read.
   if (mIntText)
      const_cast<VariableEntry*>(this)->writeIntText();
   return mTextLen;
}

// A bound variable is read from its storage as text and parsed on each call. Other types return
// the number that the last setter cached, so reading a string variable as an integer costs no
// parsing.
S32 VariableEntry::getIntValue() const
{
   if (type >= 0)
      return platformAtoi(Con::getTypedData(type, dataPtr, 0));
   return ival;
}

F64 VariableEntry::getFloatValue() const
{
   if (type >= 0)
      return platformAtof(Con::getTypedData(type, dataPtr, 0));
   return fval;
}

// A string variable hands out its own buffer, so the pointer is good only until the entry changes
// or goes away. A float is formatted into a return buffer instead and the entry stays a float;
// nothing is cached as text.
const char* VariableEntry::getStringValue() const
{
   if (type == TypeInternalString)
   {
      if (mIntText)
         const_cast<VariableEntry*>(this)->writeIntText();
      return sval;
   }
   if (type == TypeInternalFloat)
   {
      char* text = Con::allocReturnBuffer(32);
      Interp::formatFloat(text, fval);
      return text;
   }
   if (type == TypeInternalInt)
      return Con::getTypedData(TypeS32, const_cast<S32*>(&ival), 0);
   return Con::getTypedData(type, dataPtr, 0);
}

// Bound storage is written through its type's text conversion. An ordinary variable keeps both
// number forms in step, so 7 is stored as ival 7 and fval 7.0, and gives up its text, which is
// made again when someone asks for it.
void VariableEntry::setIntValue(S32 value)
{
   if (type >= 0)
   {
      char text[32];
      platformSprintf(text, sizeof(text), "%d", value);
      const char* argv[1] = {text};
      Con::setTypedData(type, dataPtr, 0, 1, argv);
      return;
   }
   ival = value;
   fval = F64(value);
   freeString();
   type = TypeInternalInt;
}

void VariableEntry::setFloatValue(F64 value)
{
   if (type >= 0)
   {
      char text[32];
      // The value is narrowed to single precision and printed with six significant digits, so
      // 1234567 reaches the bound storage as 1.23457e+06. An unbound variable keeps the full
      // double.
      platformSprintf(text, sizeof(text), "%g", double(F32(value)));
      const char* argv[1] = {text};
      Con::setTypedData(type, dataPtr, 0, 1, argv);
      return;
   }
   fval = value;
   ival = Interp::floatToInt32(value);
   freeString();
   type = TypeInternalFloat;
}

// Stores an integer that behaves as a string, without building the string yet. For 42 it sets ival
// 42, fval 42.0 and mIntText; the characters are written when textLength or getStringValue first
// needs them. A bound variable has no such delay and takes the formatted text at once.
void VariableEntry::setIntText(S32 value)
{
   if (type >= 0)
   {
      char text[16];
      Interp::formatInt(text, value);
      setStringValue(text);
      return;
   }
   gStringStack.variableChanging(this);
   // What reading the text back gives: atof and atoi of a decimal integer.
   type = TypeInternalString;
   ival = value;
   fval = F64(value);
   mIntText = true;
}

// Stores text together with the numbers it parses to, so later numeric reads are cheap. Null is
// treated as empty text. The string stack is told before anything changes, while the old text is
// still intact.
void VariableEntry::setStringValue(const char* value)
{
   if (!value)
      value = "";
   if (type >= 0)
   {
      const char* argv[1] = {value};
      Con::setTypedData(type, dataPtr, 0, 1, argv);
      return;
   }
   gStringStack.variableChanging(this);
   mIntText = false;
   U32 len = platformStrlen(value);
   // Parsing is limited to short texts: 255 characters are still parsed, while 256 or more read as
   // 0 in both number forms. appendText applies the same limit, so a variable gives the same
   // numbers whichever way its text was built.
   if (len < 256)
   {
      fval = Interp::parseFloat(value);
      ival = Interp::parseInt(value);
   }
   else
   {
      fval = 0;
      ival = 0;
   }
   type = TypeInternalString;
   // Assigning a variable's own text to itself needs no copy; the characters are already in place.
   if (sval == value)
   {
      mTextLen = len;
      return;
   }
   storeText(value, len);
}

void VariableEntry::storeText(const char* value, U32 len)
{
   // An entry that already owns a heap buffer skips this branch even for a short text, and keeps
   // using that buffer through the last step below. This saves freeing and allocating again when
   // the text length goes up and down.
   if (len < InlineSize && (sval == sNoText || sval == mInline))
   {
      // The text may overlap the inline buffer (it is the entry's own text).
      platformMemmove(mInline, value, len + 1);
      sval = mInline;
      bufferLen = InlineSize;
      mTextLen = len;
      return;
   }
   // Rounds up to a multiple of 16 that also holds the terminator: 15 characters need 16 bytes, 16
   // characters need 32.
   U32 newLen = (len + 16) & ~15u;
   if (sval == sNoText || sval == mInline || bufferLen < newLen)
   {
      // A text that keeps growing (appended to in a loop) gets room ahead.
      if (bufferLen && newLen < bufferLen * 2)
         newLen = bufferLen * 2;
      // The text may live in the old buffer: copy before freeing.
      char* buffer = static_cast<char*>(platformMalloc(newLen));
      platformMemcpy(buffer, value, len + 1);
      freeString();
      sval = buffer;
      bufferLen = newLen;
      mTextLen = len;
      return;
   }
   platformMemmove(sval, value, len + 1);
   mTextLen = len;
}

// Appends in place, with an optional separator in front: a value above 255 means none. The entry
// must already be of string type, since the old length is taken from mTextLen and the type is not
// set here. Appending "c" to "a b" with a space gives 3 + 1 + 1 = 5 characters.
void VariableEntry::appendText(U32 separator, const char* text)
{
   gStringStack.variableChanging(this);
   const char* old = getStringValue();
   U32 oldLen = mTextLen;
   U32 pieceLen = platformStrlen(text);
   U32 sepLen = separator <= 255 ? 1 : 0;
   U32 len = oldLen + sepLen + pieceLen;
   // A piece from the entry's own buffer is read before the buffer moves.
   std::string ownPiece;
   // The copy matters even when the buffer stays where it is: the separator or the first appended
   // character overwrites the old terminator, and the piece may end at that very terminator.
   if (text >= sval && text < sval + bufferLen)
   {
      ownPiece = text;
      text = ownPiece.c_str();
   }
   if (sval == sNoText || bufferLen < len + 1)
   {
      // Room ahead, so that appending in a loop costs linear time.
      U32 newLen = (len + 16) & ~15u;
      // At least doubling the size means few moves: a 64-byte buffer that needs 70 bytes grows to
      // 128 rather than 80, and the next appends then fit without copying the old text.
      if (newLen < bufferLen * 2)
         newLen = bufferLen * 2;
      char* buffer = static_cast<char*>(platformMalloc(newLen));
      platformMemcpy(buffer, old, oldLen);
      // The shared empty text and the inline buffer are not heap memory, so only another buffer
      // may be freed. The old characters have been copied by now.
      if (sval != sNoText && sval != mInline)
         platformFree(sval);
      sval = buffer;
      bufferLen = newLen;
   }
   if (sepLen)
      sval[oldLen] = char(separator);
   platformMemcpy(sval + oldLen + sepLen, text, pieceLen + 1);
   mTextLen = len;
   mIntText = false;
   if (len < 256)
   {
      // The cached numbers must follow the joined text: appending "2" to "1" without a separator
      // makes both of them 12.
      fval = Interp::parseFloat(sval);
      ival = Interp::parseInt(sval);
   }
   else
   {
      fval = 0;
      ival = 0;
   }
}

//------------------------------------------------------------------------------
// VariableTable

VariableTable::VariableTable()
    : hashTable(nullptr), stack(nullptr), scopeName(nullptr), scopeNamespace(nullptr), code(nullptr), ip(0)
{
}

// A frame that still borrows another frame's variables has its own hash table parked in mOwnTable.
// The first clear only lets go of the borrowed table; the second frees the table this object owns.
// The slot arrays go last because clearing still uses them.
VariableTable::~VariableTable()
{
   clear();
   if (mOwnTable)
   {
      hashTable = mOwnTable;
      mOwnTable = nullptr;
      clear();
   }
   delete[] slots;
   // The slot entries are empty now (clear emptied them).
   ::operator delete(mSlotEntries);
}

void VariableTable::clear()
{
   // Several frames can point at one hash table, so only its owner may empty and free it. The
   // others just drop the pointer.
   if (hashTable && hashTable->owner == this)
   {
      empty(nullptr);
      delete[] hashTable->data;
      delete hashTable;
   }
   hashTable = nullptr;
}

void VariableTable::empty(EvalState* state)
{
   // The current variable may belong to the frame going away.
   emptySlots(state ? &state->currentVariable : nullptr);
   if (hashTable->count)
      emptyBuckets(state);
}

void VariableTable::emptyBuckets(EvalState* state)
{
   for (S32 i = 0; i < hashTable->size; i++)
   {
      VariableEntry* walk = hashTable->data[i];
      hashTable->data[i] = nullptr;
      while (walk)
      {
         VariableEntry* next = walk->nextEntry;
         // The current variable may belong to the frame going away.
         if (state && state->currentVariable == walk)
            state->currentVariable = nullptr;
         delete walk;
         walk = next;
      }
   }
   hashTable->count = 0;
}

// Replaces both slot arrays, with room for at least 8: a count of 3 gives 8, a count of 20 gives
// 20. The pointers start as null, meaning no variable yet, while the entries behind them are
// constructed in one raw block. That block is released without running destructors, hence the need
// for empty slots.
void VariableTable::growSlots(U32 count)
{
   // Only a table whose slots hold nothing grows (as its frame starts).
   delete[] slots;
   ::operator delete(mSlotEntries);
   mSlotCapacity = count < 8 ? 8 : count;
   slots = new VariableEntry*[mSlotCapacity]();
   mSlotEntries = static_cast<VariableEntry*>(::operator new(sizeof(VariableEntry) * mSlotCapacity));
   for (U32 i = 0; i < mSlotCapacity; i++)
      ::new (&mSlotEntries[i]) VariableEntry(nullptr);
}

// With a shared table the frame sees another frame's variables and owns nothing. Without one it
// creates an empty table of 15 buckets and becomes its owner.
void VariableTable::setState(EvalState* state, HashTableData* shared)
{
   stack = state;
   if (shared)
   {
      hashTable = shared;
      return;
   }
   hashTable = new HashTableData;
   hashTable->owner = this;
   hashTable->size = 15;
   hashTable->count = 0;
   hashTable->data = new VariableEntry*[hashTable->size];
   for (S32 i = 0; i < hashTable->size; i++)
      hashTable->data[i] = nullptr;
}

// Finds an entry without creating it. Slots are taken from the table's owner, not from this frame,
// so a borrowing frame reaches the same variables. A name that has a slot but no variable yet
// gives null and does not fall through to the buckets.
VariableEntry* VariableTable::lookup(StringTableEntry name) const
{
   if (!hashTable)
      return nullptr;
   if (hashTable->owner->mSlotCount)
   {
      S32 slot = slotOf(name);
      if (slot >= 0)
         return hashTable->owner->slots[slot];
   }
   for (VariableEntry* walk = hashTable->data[hashEntry(name) % U32(hashTable->size)]; walk; walk = walk->nextEntry)
      if (walk->name == name)
         return walk;
   return nullptr;
}

// Returns the existing entry or creates it, so a name is not entered twice. Names with a slot get
// their entry there; others go to the front of their hash chain.
VariableEntry* VariableTable::add(StringTableEntry name)
{
   if (hashTable->owner->mSlotCount)
   {
      S32 slot = slotOf(name);
      if (slot >= 0)
      {
         VariableTable* owner = hashTable->owner;
         VariableEntry* entry = owner->slots[slot];
         return entry ? entry : owner->makeSlotEntry(U32(slot), name);
      }
   }
   if (VariableEntry* found = lookup(name))
      return found;

   hashTable->count++;
   // Grows when the average chain would pass two entries: with 15 buckets the 31st entry triggers
   // a size of 59, and with 59 the 119th gives 235. The entries are strung on one temporary chain
   // and relinked, not copied, so pointers to them stay valid.
   if (hashTable->count > hashTable->size * 2)
   {
      VariableEntry* chain = nullptr;
      for (S32 i = 0; i < hashTable->size; i++)
      {
         VariableEntry* walk = hashTable->data[i];
         while (walk)
         {
            VariableEntry* next = walk->nextEntry;
            walk->nextEntry = chain;
            chain = walk;
            walk = next;
         }
      }
      delete[] hashTable->data;
      hashTable->size = hashTable->size * 4 - 1;
      hashTable->data = new VariableEntry*[hashTable->size];
      for (S32 i = 0; i < hashTable->size; i++)
         hashTable->data[i] = nullptr;
      while (chain)
      {
         VariableEntry* next = chain->nextEntry;
         U32 index = hashEntry(chain->name) % U32(hashTable->size);
         chain->nextEntry = hashTable->data[index];
         hashTable->data[index] = chain;
         chain = next;
      }
   }

   VariableEntry* entry = new VariableEntry(name);
   U32 index = hashEntry(name) % U32(hashTable->size);
   entry->nextEntry = hashTable->data[index];
   hashTable->data[index] = entry;
   return entry;
}

// Forgets one variable and deselects it if it was current, so that later reads and writes do not
// touch a dead entry.
void VariableTable::remove(VariableEntry* entry)
{
   VariableTable* owner = hashTable->owner;
   for (U32 i = 0; i < owner->mSlotCount; i++)
   {
      if (owner->slots[i] == entry)
      {
         owner->slots[i] = nullptr;
         if (stack && stack->currentVariable == entry)
            stack->currentVariable = nullptr;
         // A slot entry is part of the block in mSlotEntries, so it is reset for reuse; deleting
         // it singly, as for a bucket entry below, would corrupt the heap.
         entry->reset();
         return;
      }
   }
   U32 index = hashEntry(entry->name) % U32(hashTable->size);
   for (VariableEntry** walk = &hashTable->data[index]; *walk; walk = &(*walk)->nextEntry)
   {
      if (*walk == entry)
      {
         *walk = entry->nextEntry;
         if (stack && stack->currentVariable == entry)
            stack->currentVariable = nullptr;
         delete entry;
         hashTable->count--;
         return;
      }
   }
}

// A missing variable reads as empty text. A caller that must tell it from a variable holding empty
// text passes found.
const char* VariableTable::getVariable(StringTableEntry name, bool* found)
{
   if (VariableEntry* entry = lookup(name))
   {
      if (found)
         *found = true;
      return entry->getStringValue();
   }
   if (found)
      *found = false;
   if (gWarnUndefinedScriptVariables)
      Con::printWarning(" *** Accessed undefined variable '%s'", name);
   return "";
}

void VariableTable::setVariable(StringTableEntry name, const char* value) { add(name)->setStringValue(value); }

void VariableTable::addVariable(const char* name, S32 type, void* dataPtr)
{
   StringTableEntry interned = StringTable_insert(name[0] == '$' ? name : Con::prependDollar(name));
   add(interned)->bind(type, dataPtr);
}

// Takes a snapshot of the entry pointers, slots first and then buckets. deleteVariables depends on
// this: it removes entries while going through the list, which would break a walk along the live
// chains.
void VariableTable::collect(std::vector<VariableEntry*>& out) const
{
   if (!hashTable)
      return;
   const VariableTable* owner = hashTable->owner;
   for (U32 i = 0; i < owner->mSlotCount; i++)
      if (owner->slots[i])
         out.push_back(owner->slots[i]);
   for (S32 i = 0; i < hashTable->size; i++)
      for (VariableEntry* walk = hashTable->data[i]; walk; walk = walk->nextEntry)
         out.push_back(walk);
}

namespace
{
// The candidate rule shared by every kind of completion (see tabCompleteName).
bool isBetterCandidate(const char* name, const char* prevText, S32 baseLen, bool forward, const char* best)
{
   // Only names that start with the typed base, ignoring case, take part. baseLen is the length of
   // what the user typed; prevText may be longer, as it holds the previous completion.
   if (platformStrnicmp(name, prevText, U32(baseLen)) != 0)
      return false;
   S32 cmp = platformStricmp(name, prevText);
   bool typedBase = S32(platformStrlen(prevText)) == baseLen;
   // Forward picks the nearest name after prevText. With echo, eval and exec and a typed "e", the
   // calls give echo, then eval, then exec, and then nothing.
   if (forward)
      return cmp > 0 && (!best || platformStricmp(name, best) < 0);
   // Going backward from the bare typed text starts at the far end, so "e" gives exec. Once
   // prevText is a full completion the last rule applies, picking the nearest name before it: exec
   // leads to eval.
   if (typedBase)
      return cmp > 0 && (!best || platformStricmp(name, best) > 0);
   return cmp < 0 && (!best || platformStricmp(name, best) > 0);
}
} // namespace

const char* Con::tabCompleteCandidate(const char* name, const char* prevText, S32 baseLen, bool forward,
                                      const char* best)
{
   return isBetterCandidate(name, prevText, baseLen, forward, best) ? name : best;
}

const char* VariableTable::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   const char* best = nullptr;
   std::vector<VariableEntry*> entries;
   collect(entries);
   for (VariableEntry* entry : entries)
      best = Con::tabCompleteCandidate(entry->name, prevText, baseLen, forward, best);
   return best;
}

void VariableTable::deleteVariables(const char* pattern)
{
   std::vector<VariableEntry*> entries;
   collect(entries);
   for (VariableEntry* entry : entries)
      if (matchWildcard(pattern, entry->name, false))
         remove(entry);
}

namespace
{
// Writes one export line into a growing buffer, so a long value never gets cut
// (a cut line would leave an unterminated string in a preferences file).
std::string formatExportLine(VariableEntry* entry, const char* terminator)
{
   char number[64];
   std::string line = entry->name;
   if (entry->type == VariableEntry::TypeInternalInt)
   {
      platformSprintf(number, sizeof(number), " = %d;", entry->ival);
      return line + number + terminator;
   }
   if (entry->type == VariableEntry::TypeInternalFloat)
   {
      platformSprintf(number, sizeof(number), " = %g;", entry->fval);
      return line + number + terminator;
   }
   // Strings and bound variables of whatever type are both written as quoted text. The buffer
   // allows four output characters for each input character plus the terminator, and is cut to the
   // real length after escaping.
   const char* value = entry->getStringValue();
   std::string escaped(platformStrlen(value) * 4 + 1, '\0');
   Con::interpreterHooks().expandEscape(&escaped[0], value);
   escaped.resize(platformStrlen(escaped.c_str()));
   return line + " = \"" + escaped + "\";" + terminator;
}
} // namespace

void VariableTable::exportVariables(const char* pattern, const char* fileName, bool append)
{
   std::vector<VariableEntry*> entries;
   collect(entries);
   std::vector<VariableEntry*> matched;
   for (VariableEntry* entry : entries)
      if (matchWildcard(pattern, entry->name, false))
         matched.push_back(entry);
   // With no match the function leaves before the file is opened, so an existing file keeps its
   // contents even when append is false.
   if (matched.empty())
      return;
   // Bucket order depends on name addresses, which can differ between runs; sorting by name makes
   // the output repeatable.
   std::sort(matched.begin(), matched.end(),
             [](VariableEntry* a, VariableEntry* b) { return platformStricmp(a->name, b->name) < 0; });

   if (fileName)
   {
      std::string text;
      for (VariableEntry* entry : matched)
         text += formatExportLine(entry, "\r\n");
      if (!Con::writeTextFile(fileName, text.data(), U32(text.size()), append))
         Con::printError("Unable to open file '%s for writing.", fileName);
      return;
   }
   for (VariableEntry* entry : matched)
      Con::printMessage("%s", formatExportLine(entry, "").c_str());
}

//------------------------------------------------------------------------------
// EvalState

EvalState::EvalState() : thisObject(nullptr), currentVariable(nullptr), traceOn(false) { globalVars.setState(this); }

// Popped frames are kept for reuse between the stack's end and its madeEnd. Popping first cleans
// up the active ones; the loop then deletes the used and the idle tables alike.
EvalState::~EvalState()
{
   while (!stack.empty())
      popFrame();
   for (VariableTable* const* table = stack.begin(); table != stack.madeEnd(); table++)
      delete *table;
}

// Starts at 64 places and doubles. Only the array of pointers moves, so table addresses held
// elsewhere stay good. The members change after the check, which leaves the old array usable if
// the allocation fails.
void FrameStack::grow()
{
   U32 capacity = mCapacity ? mCapacity * 2 : 64;
   auto* data = static_cast<VariableTable**>(std::realloc(mData, capacity * sizeof(VariableTable*)));
   if (!data)
      throw std::bad_alloc();
   mData = data;
   mCapacity = capacity;
}

VariableTable* EvalState::newFrame()
{
   VariableTable* table = new VariableTable;
   table->setState(this);
   stack.pushNew(table);
   return table;
}

// Pushes a frame that works on the variables of the frame at stackIndex, as if code ran inside
// that frame. The new frame's own hash table is set aside in mOwnTable, and releaseFrameSlow puts
// it back; the scope name and namespace are copied so that a backtrace names the shared frame.
void EvalState::pushFrameRef(S32 stackIndex)
{
   VariableTable* shared = stack[U32(stackIndex)];
   VariableTable* table = takeFrame();
   table->dropKept();
   table->mOwnTable = table->hashTable;
   table->hashTable = shared->hashTable;
   table->scopeName = shared->scopeName;
   table->scopeNamespace = shared->scopeNamespace;
}

void EvalState::releaseFrame(VariableTable* table) { releaseFrameInline(table); }

void EvalState::releaseFrameSlow(VariableTable* table)
{
   // A borrowing frame must not empty anything, because the variables belong to the other frame.
   // It takes its own table back and forgets the slot pointers. An owning frame empties its
   // variables and clears currentVariable if that pointed to one of them.
   if (table->mOwnTable)
   {
      table->hashTable = table->mOwnTable;
      table->mOwnTable = nullptr;
      // The slots remembered entries of the shared frame.
      for (U32 i = 0; i < table->mSlotCapacity; i++)
         table->slots[i] = nullptr;
   }
   else if (table->hashTable->count)
      table->empty(this);
   else // Mostly a function's variables are all in slots.
      table->emptySlots(&currentVariable);
   table->mKeptCount = 0;
   table->code = nullptr;
   table->ip = 0;
}

// Selects without creating: names starting with $ come from the global table, others from the top
// frame. After a miss currentVariable is null, which the getters read as 0 or empty text and the
// setters ignore.
void EvalState::selectVariable(StringTableEntry name)
{
   if (isGlobalName(name))
      currentVariable = globalVars.lookup(name);
   else
      currentVariable = stack.empty() ? nullptr : stack.back()->lookup(name);
   if (!currentVariable && gWarnUndefinedScriptVariables)
      Con::printTypedWarning(Con::Script, "Variable referenced before assignment: %s", name);
}

// Selects for writing and creates the variable if needed. A local name with no frame on the stack
// has nowhere to live, so nothing is selected and the following write is dropped.
void EvalState::selectVariableCreate(StringTableEntry name)
{
   if (isGlobalName(name))
      currentVariable = globalVars.add(name);
   else if (!stack.empty())
      currentVariable = stack.back()->add(name);
   else
   {
      currentVariable = nullptr;
      Con::printTypedWarning(Con::Script, "Accessing local variable in global scope... failed: %s", name);
   }
}

S32 EvalState::getIntVariable() const { return currentVariable ? currentVariable->getIntValue() : 0; }
F64 EvalState::getFloatVariable() const { return currentVariable ? currentVariable->getFloatValue() : 0; }
const char* EvalState::getStringVariable() const { return currentVariable ? currentVariable->getStringValue() : ""; }
void EvalState::setIntVariable(S32 value)
{
   if (currentVariable)
      currentVariable->setIntValue(value);
}
void EvalState::setFloatVariable(F64 value)
{
   if (currentVariable)
      currentVariable->setFloatValue(value);
}
void EvalState::setStringVariable(const char* value)
{
   if (currentVariable)
      currentVariable->setStringValue(value);
}

//------------------------------------------------------------------------------
// Namespaces

namespace
{
Namespace* sNamespaceList = nullptr;

/// Every namespace by its (name, package) pair, and the namespaces of each
/// package in creation order: look-ups and package switches never walk the
/// list, however many object names have left a namespace behind.
struct NamespaceKey
{
   StringTableEntry name;
   StringTableEntry package;
   bool operator==(const NamespaceKey& other) const { return name == other.name && package == other.package; }
};
struct NamespaceKeyHash
{
   std::size_t operator()(const NamespaceKey& key) const
   {
      return std::hash<const void*>()(key.name) * 31 + std::hash<const void*>()(key.package);
   }
};
// Built on first use: registration may look a namespace up from any static
// initialiser.
std::unordered_map<NamespaceKey, Namespace*, NamespaceKeyHash>& namespaceIndex()
{
   static std::unordered_map<NamespaceKey, Namespace*, NamespaceKeyHash> index;
   return index;
}
std::unordered_map<StringTableEntry, std::vector<Namespace*>>& packageIndex()
{
   static std::unordered_map<StringTableEntry, std::vector<Namespace*>> index;
   return index;
}
Namespace* sGlobalNamespace = nullptr;
S32 sOverloadCounter = 0;
S32 sGroupCounter = 0;
// Package names in activation order. Lowering the count leaves the names in the array, and
// relinkPackages reads them from there.
StringTableEntry sActivePackages[Con::MaxPackages];
U32 sNumActivePackages = 0;
U32 sOldNumActivePackages = 0;

BlockAllocator& namespaceAllocator()
{
   static BlockAllocator allocator(16376);
   return allocator;
}

// Holds the lookup tables built by buildHashTable. They are released together by trashCache, so no
// table may be kept across a change.
BlockAllocator& cacheAllocator()
{
   static BlockAllocator allocator(16376);
   return allocator;
}

template <class T> T* allocateFromPool()
{
   void* memory = namespaceAllocator().alloc(U32(sizeof(T)));
   return new (memory) T;
}
} // namespace

NamespaceEntry::NamespaceEntry()
    : mNamespace(nullptr), mNext(nullptr), mFunctionName(nullptr), mType(InvalidFunctionType), mMinArgs(0), mMaxArgs(0),
      mUsage(nullptr), mPackage(nullptr), mToolOnly(false), mCode(nullptr), mFunctionOffset(0)
{
   cb.mStringCallbackFunc = nullptr;
}

// Must run while mType still tells the old kind, since that decides whether the usage text is
// freed. Usage text of native functions is left alone, as the entry does not own it.
void NamespaceEntry::clear()
{
   if (mCode)
   {
      if (Con::interpreterHooks().dropReference)
         Con::interpreterHooks().dropReference(mCode);
      mCode = nullptr;
   }
   // A script function's usage text is its own copy.
   if (mType == ScriptFunctionType && mUsage)
      platformFree(const_cast<char*>(mUsage));
   mUsage = nullptr;
}

Namespace::Namespace()
    : mName(nullptr), mPackage(nullptr), mParent(nullptr), mNext(nullptr), mClassRep(nullptr), mRefCountToParent(0),
      mUsage(nullptr), mEntryList(nullptr), mHashTable(nullptr), mHashSize(0), mHashSequence(0), lastUsage(nullptr)
{
}

U32 Namespace::smCacheSequence = 0;

Namespace* Namespace::first() { return sNamespaceList; }

// Has to follow a change to entry lists or parent links. Raising the sequence marks the lookup
// tables of all namespaces as outdated before their memory is released; buildHashTable compares
// the sequence and makes a new table on the next lookup.
void Namespace::trashCache()
{
   smCacheSequence++;
   cacheAllocator().freeBlocks();
}

// Finds or creates, so it does not return null for an unknown name. The index hands back a
// reference to the map's own value, and filling it in registers the new namespace without a second
// search.
Namespace* Namespace::find(StringTableEntry name, StringTableEntry package)
{
   Namespace*& slot = namespaceIndex()[NamespaceKey{name, package}];
   if (slot)
      return slot;
   Namespace* ret = allocateFromPool<Namespace>();
   ret->mName = name;
   ret->mPackage = package;
   ret->mNext = sNamespaceList;
   sNamespaceList = ret;
   slot = ret;
   if (package)
      packageIndex()[package].push_back(ret);
   return ret;
}

Namespace* Namespace::global()
{
   if (!sGlobalNamespace)
      sGlobalNamespace = find(nullptr, nullptr);
   return sGlobalNamespace;
}

void Namespace::init() { global(); }

void Namespace::shutdown()
{
   for (Namespace* walk = sNamespaceList; walk; walk = walk->mNext)
      walk->clearEntries();
   trashCache();
}

void Namespace::clearEntries()
{
   for (NamespaceEntry* walk = mEntryList; walk; walk = walk->mNext)
      walk->clear();
   mEntryList = nullptr;
   mHashTable = nullptr;
   mHashSize = 0;
   mHashSequence = 0;
}

// Reuses the entry when the name is already defined here, so a redefinition replaces the old
// function instead of hiding it. The old code reference and usage text are released first. The
// caller fills in the kind and the callback or code.
NamespaceEntry* Namespace::createLocalEntry(StringTableEntry name)
{
   for (NamespaceEntry* walk = mEntryList; walk; walk = walk->mNext)
   {
      if (walk->mFunctionName == name)
      {
         walk->clear();
         return walk;
      }
   }
   NamespaceEntry* entry = allocateFromPool<NamespaceEntry>();
   entry->mNamespace = this;
   entry->mFunctionName = name;
   entry->mPackage = mPackage;
   entry->mNext = mEntryList;
   mEntryList = entry;
   return entry;
}

// The entry takes over the usage text: clear later releases it with platformFree, so it must come
// from the matching allocator and not be a literal. The code block is held by a reference for as
// long as the entry uses it.
void Namespace::addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage)
{
   NamespaceEntry* entry = createLocalEntry(name);
   trashCache();
   entry->mUsage = usage;
   entry->mCode = cb;
   entry->mFunctionOffset = functionOffset;
   entry->mType = NamespaceEntry::ScriptFunctionType;
   if (cb && Con::interpreterHooks().addReference)
      Con::interpreterHooks().addReference(cb);
}

// Defines one addCommand overload per callback type. The entry kind and the callback member are
// set as a pair because execute chooses the member by the kind; a mismatched pair would call
// through the wrong function signature.
#define PLX_ADD_COMMAND(CallbackType, kind, member)                                                                    \
   void Namespace::addCommand(StringTableEntry name, CallbackType cb, const char* usage, S32 minArgs, S32 maxArgs,     \
                              bool toolOnly)                                                                           \
   {                                                                                                                   \
      NamespaceEntry* entry = createLocalEntry(name);                                                                  \
      trashCache();                                                                                                    \
      entry->mUsage = usage;                                                                                           \
      entry->mMinArgs = minArgs;                                                                                       \
      entry->mMaxArgs = maxArgs;                                                                                       \
      entry->mToolOnly = toolOnly;                                                                                     \
      entry->mType = kind;                                                                                             \
      entry->cb.member = cb;                                                                                           \
   }

PLX_ADD_COMMAND(StringCallback, NamespaceEntry::StringCallbackType, mStringCallbackFunc)
PLX_ADD_COMMAND(IntCallback, NamespaceEntry::IntCallbackType, mIntCallbackFunc)
PLX_ADD_COMMAND(FloatCallback, NamespaceEntry::FloatCallbackType, mFloatCallbackFunc)
PLX_ADD_COMMAND(VoidCallback, NamespaceEntry::VoidCallbackType, mVoidCallbackFunc)
PLX_ADD_COMMAND(BoolCallback, NamespaceEntry::BoolCallbackType, mBoolCallbackFunc)
#undef PLX_ADD_COMMAND

void Namespace::addOverload(const char* name, const char* usage)
{
   char buffer[1024];
   // The counter makes the entry name unique, so markers for the same name do not replace one
   // another: two for "foo" could become foo_0 and foo_1. The plain name is kept as a pointer in
   // mGroupName and must stay alive.
   platformSprintf(buffer, sizeof(buffer), "%s_%d", name, sOverloadCounter++);
   NamespaceEntry* entry = createLocalEntry(StringTable_insert(buffer));
   trashCache();
   entry->mUsage = usage;
   entry->mMinArgs = -1;
   entry->mMaxArgs = -2;
   entry->mType = NamespaceEntry::OverloadMarker;
   entry->cb.mGroupName = name;
}

void Namespace::markGroup(const char* name, const char* usage)
{
   char buffer[1024];
   platformSprintf(buffer, sizeof(buffer), "%s_%d", name, sGroupCounter++);
   NamespaceEntry* entry = createLocalEntry(StringTable_insert(buffer));
   trashCache();
   // A marker without usage text repeats the last one given in this namespace, so an opening
   // marker can carry the text for its closing one.
   if (usage)
      lastUsage = usage;
   else
      usage = lastUsage;
   entry->mUsage = usage;
   entry->mMinArgs = -1;
   entry->mMaxArgs = -2;
   entry->mType = NamespaceEntry::GroupMarker;
   entry->cb.mGroupName = name;
}

void Namespace::buildHashTable()
{
   if (mHashSequence == smCacheSequence && mHashTable)
      return;

   // A namespace without functions of its own sees exactly what its parent sees, so it borrows the
   // parent's table. Both become outdated together, because they carry the same sequence.
   if (!mEntryList && mParent)
   {
      mParent->buildHashTable();
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = smCacheSequence;
      return;
   }

   // Count the names visible from here; the nearest definition hides the others.
   std::vector<StringTableEntry> seen;
   U32 entryCount = 0;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (NamespaceEntry* walk = ns->mEntryList; walk; walk = walk->mNext)
         if (std::find(seen.begin(), seen.end(), walk->mFunctionName) == seen.end())
         {
            seen.push_back(walk->mFunctionName);
            entryCount++;
         }

   // Half as many places again plus one, made odd: 4 names give 7, 5 names give 8 and then 9. At
   // least one place stays empty, which is what ends the probing for a name that is not there.
   mHashSize = entryCount + (entryCount >> 1) + 1;
   if (!(mHashSize & 1))
      mHashSize++;
   mHashTable = static_cast<NamespaceEntry**>(cacheAllocator().alloc(U32(sizeof(NamespaceEntry*) * mHashSize)));
   for (U32 i = 0; i < mHashSize; i++)
      mHashTable[i] = nullptr;

   // Namespaces are visited from the nearest outwards and a name already present is kept, so a
   // child's function hides its parent's. Collisions move on to the next free place, and lookup
   // probes in the same order.
   for (Namespace* ns = this; ns; ns = ns->mParent)
   {
      for (NamespaceEntry* walk = ns->mEntryList; walk; walk = walk->mNext)
      {
         U32 index = hashEntry(walk->mFunctionName) % mHashSize;
         while (mHashTable[index] && mHashTable[index]->mFunctionName != walk->mFunctionName)
            index = (index + 1) % mHashSize;
         if (!mHashTable[index])
            mHashTable[index] = walk;
      }
   }
   mHashSequence = smCacheSequence;
}

NamespaceEntry* Namespace::lookup(StringTableEntry name)
{
   buildHashTable();
   if (!mHashSize)
      return nullptr;
   U32 index = hashEntry(name) % mHashSize;
   while (NamespaceEntry* entry = mHashTable[index])
   {
      if (entry->mFunctionName == name)
         return entry;
      index = (index + 1) % mHashSize;
   }
   return nullptr;
}

// Walks the live lists instead of the cached table, with the same nearest-first result, and so
// neither builds nor depends on the cache.
NamespaceEntry* Namespace::lookupRecursive(StringTableEntry name)
{
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (NamespaceEntry* walk = ns->mEntryList; walk; walk = walk->mNext)
         if (walk->mFunctionName == name)
            return walk;
   return nullptr;
}

bool Namespace::linkTo(Namespace* parent)
{
   // Active packages sit between a namespace and its real parent and carry the same name. Skipping
   // them finds the link that leads to a different name, which is the one to set.
   Namespace* walk = this;
   while (walk->mParent && walk->mParent->mName == mName)
      walk = walk->mParent;
   // A parent that already hangs below this namespace would close a cycle,
   // and every look-up through it would never end.
   bool cycle = false;
   for (Namespace* up = parent; up && !cycle; up = up->mParent)
      cycle = up == this || up == walk;
   // Linking again to the present parent is allowed and just raises the count; a different parent
   // is refused and nothing changes.
   if (cycle || (walk->mParent && walk->mParent != parent))
   {
      Con::printError("Error: cannot change namespace parent linkage of %s from %s to %s.",
                      walk->mName ? walk->mName : "", walk->mParent && walk->mParent->mName ? walk->mParent->mName : "",
                      parent && parent->mName ? parent->mName : "");
      return false;
   }
   mRefCountToParent++;
   walk->mParent = parent;
   trashCache();
   return true;
}

// Undoes one linkTo. The parent link is cut only when the count reaches zero, so after two links
// the first unlink leaves the chain in place. It skips active packages in the same way as linkTo.
bool Namespace::unlinkClass(Namespace* parent)
{
   Namespace* walk = this;
   while (walk->mParent && walk->mParent->mName == mName)
      walk = walk->mParent;
   if (walk->mParent && walk->mParent != parent)
   {
      Con::printError("Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.",
                      walk->mName ? walk->mName : "", walk->mParent->mName ? walk->mParent->mName : "");
      return false;
   }
   if (mRefCountToParent)
      mRefCountToParent--;
   if (mRefCountToParent == 0)
      walk->mParent = nullptr;
   trashCache();
   return true;
}

const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   buildHashTable();
   const char* best = nullptr;
   // The kind test leaves out group and overload markers, whose generated names are not callable
   // functions.
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i] && mHashTable[i]->mType >= NamespaceEntry::ScriptFunctionType)
         best = Con::tabCompleteCandidate(mHashTable[i]->mFunctionName, prevText, baseLen, forward, best);
   return best;
}

void Namespace::getEntryList(std::vector<NamespaceEntry*>& out)
{
   buildHashTable();
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i])
         out.push_back(mHashTable[i]);
   std::sort(out.begin(), out.end(),
             [](NamespaceEntry* a, NamespaceEntry* b)
             { return platformStricmp(a->mFunctionName, b->mFunctionName) < 0; });
}

//------------------------------------------------------------------------------
// Packages

bool Namespace::isPackage(StringTableEntry name) { return name && packageIndex().count(name) != 0; }

U32 Namespace::getActivePackageCount() { return sNumActivePackages; }
StringTableEntry Namespace::getActivePackage(U32 index)
{
   return index < sNumActivePackages ? sActivePackages[index] : nullptr;
}

namespace
{
/// A package's namespaces, newest first (the order the list of all had).
std::vector<Namespace*> packageNamespaces(StringTableEntry package)
{
   auto found = packageIndex().find(package);
   if (found == packageIndex().end())
      return {};
   return std::vector<Namespace*>(found->second.rbegin(), found->second.rend());
}

// The back pointers must follow the lists, since execute passes an entry's mNamespace on to the
// interpreter as the function's namespace.
void swapEntryLists(Namespace* a, Namespace* b)
{
   std::swap(a->mEntryList, b->mEntryList);
   for (NamespaceEntry* walk = a->mEntryList; walk; walk = walk->mNext)
      walk->mNamespace = a;
   for (NamespaceEntry* walk = b->mEntryList; walk; walk = walk->mNext)
      walk->mNamespace = b;
}
} // namespace

// Does nothing for a null name, for a package already active, or when the limit is reached; only
// the last case prints a message.
void Namespace::activatePackage(StringTableEntry name)
{
   if (sNumActivePackages == Con::MaxPackages)
   {
      Con::printMessage("ActivatePackage(%s) failed - Max package limit reached: %d", name ? name : "",
                        S32(Con::MaxPackages));
      return;
   }
   if (!name)
      return;
   for (U32 i = 0; i < sNumActivePackages; i++)
      if (sActivePackages[i] == name)
         return;

   trashCache();
   for (Namespace* walk : packageNamespaces(name))
   {
      Namespace* parent = Namespace::find(walk->mName);
      // Puts the package namespace between the base and its parent, then swaps their functions. If
      // A has parent B, the chain becomes A, package A, B, where A now holds the package's
      // functions and package A the original ones. Lookups and pointers that start at A thus find
      // the package's version first.
      walk->mParent = parent->mParent;
      parent->mParent = walk;
      swapEntryLists(walk, parent);
   }
   sActivePackages[sNumActivePackages++] = name;
}

void Namespace::deactivatePackage(StringTableEntry name)
{
   S32 i, j;
   for (i = 0; i < S32(sNumActivePackages); i++)
      if (sActivePackages[i] == name)
         break;
   if (i == S32(sNumActivePackages))
      return;

   trashCache();
   // Later packages were layered on top, so they must come off first; each step expects its
   // namespace directly above the base. With p, q and r active, deactivating q removes r and then
   // q, and leaves only p.
   for (j = S32(sNumActivePackages) - 1; j >= i; j--)
   {
      for (Namespace* walk : packageNamespaces(sActivePackages[j]))
      {
         Namespace* base = Namespace::find(walk->mName);
         base->mParent = walk->mParent;
         walk->mParent = nullptr;
         swapEntryLists(walk, base);
      }
   }
   sNumActivePackages = U32(i);
}

// Takes off all packages for a while, for example so that new functions land in the base
// namespaces. Removing the first active package removes those after it too. The saved count and
// the names left in the array let relinkPackages restore them, so no other package should be
// activated in between.
void Namespace::unlinkPackages()
{
   sOldNumActivePackages = sNumActivePackages;
   if (!sNumActivePackages)
      return;
   deactivatePackage(sActivePackages[0]);
}

void Namespace::relinkPackages()
{
   if (!sOldNumActivePackages)
      return;
   // Goes in the original order, so the layers end up as before. Each activation writes its name
   // back into the place it was read from, which leaves the names still to come untouched.
   for (U32 i = 0; i < sOldNumActivePackages; i++)
      activatePackage(sActivePackages[i]);
}

//------------------------------------------------------------------------------
// Running an entry

const char* NamespaceEntry::execute(S32 argc, const char** argv, EvalState* state)
{
   if (mType == ScriptFunctionType)
   {
      // An offset of zero stands for a function without code, and calling it gives empty text.
      // argv[0] is the function name.
      if (mFunctionOffset && mCode && Con::interpreterHooks().execute)
         return Con::interpreterHooks().execute(mCode, mFunctionOffset, argv[0], mNamespace, argc, argv, false,
                                                mPackage, -1);
      return "";
   }

   const char* nsName = mNamespace && mNamespace->mName ? mNamespace->mName : "";
   if (mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::printTypedError(Con::Script, "%s::%s - attempting to call tools only function from outside of tools", nsName,
                           mFunctionName);
      return "";
   }
   // The limits count the function name too, so 2 and 2 mean exactly one argument. A limit of zero
   // switches that check off.
   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::printTypedWarning(Con::Script, "%s::%s - wrong number of arguments.", nsName, mFunctionName);
      Con::printTypedWarning(Con::Script, "usage: %s", mUsage ? mUsage : "");
      return "";
   }

   // One buffer serves the integer, float and bool results of every native function, so a result
   // must be used or copied before the next such call overwrites it. String callbacks return their
   // own pointer instead.
   static char returnBuffer[32];
   Con::NativeFrameScope frame;
   switch (mType)
   {
   case StringCallbackType:
      return cb.mStringCallbackFunc(state->thisObject, argc, argv);
   case IntCallbackType:
      platformSprintf(returnBuffer, sizeof(returnBuffer), "%d", cb.mIntCallbackFunc(state->thisObject, argc, argv));
      return returnBuffer;
   case FloatCallbackType:
      platformSprintf(returnBuffer, sizeof(returnBuffer), "%g",
                      double(cb.mFloatCallbackFunc(state->thisObject, argc, argv)));
      return returnBuffer;
   case VoidCallbackType:
      cb.mVoidCallbackFunc(state->thisObject, argc, argv);
      return "";
   case BoolCallbackType:
      platformSprintf(returnBuffer, sizeof(returnBuffer), "%d",
                      cb.mBoolCallbackFunc(state->thisObject, argc, argv) ? 1 : 0);
      return returnBuffer;
   default:
      return "";
   }
}

//------------------------------------------------------------------------------
// Console functions of variables and namespaces

ConsoleFunction(activatePackage, void, 2, 2, "") { Namespace::activatePackage(StringTable_insert(argv[1])); }

ConsoleFunction(deactivatePackage, void, 2, 2, "") { Namespace::deactivatePackage(StringTable_insert(argv[1])); }

ConsoleFunction(isPackage, bool, 2, 2, "") { return Namespace::isPackage(StringTable_insert(argv[1])); }

ConsoleFunction(getVariable, const char*, 2, 2, "") { return Con::getVariable(argv[1]); }

ConsoleFunction(isFunction, bool, 2, 2, "") { return Con::isFunction(argv[1]); }

ConsoleFunction(isMethod, bool, 3, 3, "")
{
   // Asking about an unknown class creates an empty namespace for it, whose lookup then finds
   // nothing and gives false.
   Namespace* ns = Namespace::find(StringTable_insert(argv[1]));
   return ns->lookup(StringTable_insert(argv[2])) != nullptr;
}

ConsoleFunction(export, void, 2, 4, "")
{
   const char* fileName = nullptr;
   // Without a file name, or with an empty one, the variables are printed to the console. The
   // append argument then has no effect.
   if (argc > 2 && argv[2][0])
   {
      // Exported files only ever land in the preferences folder.
      fileName = ScriptFilePaths::writePath(argv[2]);
      if (!fileName || !fileName[0])
      {
         Con::printError("Unable to open file '%s for writing.", argv[2]);
         return;
      }
   }
   bool append = argc == 4 ? platformAtob(argv[3]) : false;
   gEvalState.globalVars.exportVariables(argv[1], fileName, append);
}

ConsoleFunction(deleteVariables, void, 2, 2, "") { gEvalState.globalVars.deleteVariables(argv[1]); }

ConsoleFunction(backtrace, void, 1, 1, "")
{
   std::string text;
   // Frames are listed from the oldest to the innermost, for example "->main->Foo::bar". Frames
   // without a name still show their arrow.
   for (VariableTable* frame : gEvalState.stack)
   {
      text += "->";
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
      {
         text += frame->scopeNamespace->mName;
         text += "::";
      }
      if (frame->scopeName)
         text += frame->scopeName;
   }
   char* buffer = Con::allocReturnBuffer(U32(text.size() + 1));
   platformMemcpy(buffer, text.c_str(), text.size() + 1);
   Con::printMessage("BackTrace: %s", buffer);
}
