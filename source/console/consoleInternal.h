#pragma once
// Variables, frames and namespaces of the console, and the seams through which
// the console reaches the interpreter and the object manager.
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "console/interpreterFormat.h"
#include "console/stringStack.h"
#include "core/stringTable.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLX_FRESH_VARIABLE_ENTRIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLX_FRESH_VARIABLE_ENTRIES 1
#endif
#endif

class CodeBlock;
class AbstractClassRep;

/// Changes whenever a code block's interpreter code is freed (see
/// VariableTable::mKeptParams).
extern U32 gCodeEpoch;
class EvalState;
class VariableTable;

//------------------------------------------------------------------------------
// Variables

class VariableEntry
{
 public:
   enum
   {
      TypeInternalInt = -3,
      TypeInternalFloat = -2,
      TypeInternalString = -1
   };

   /// The text of an entry without one.
   static char sNoText[1];

   StringTableEntry name;
   VariableEntry* nextEntry;
   S32 type;
   char* sval;
   S32 ival;
   /// Held at the float stack's width: an integer past 2^24 (an id, a
   /// handle) that is stored and compared again still equals itself.
   F64 fval;
   U32 bufferLen;
   void* dataPtr;

   explicit VariableEntry(StringTableEntry name);
   ~VariableEntry();
   VariableEntry(const VariableEntry&) = delete;
   VariableEntry& operator=(const VariableEntry&) = delete;

   /// Entries come and go with every script call: they are recycled (except
   /// under the address sanitizer, so that a use after free is caught).
#if defined(PLX_FRESH_VARIABLE_ENTRIES)
   static void* operator new(size_t size) { return ::operator new(size); }
   static void operator delete(void* memory) { ::operator delete(memory); }
#else
   static void* operator new(size_t size)
   {
      if (sFreeEntries && size == sizeof(VariableEntry))
      {
         void* memory = sFreeEntries;
         sFreeEntries = *static_cast<void**>(memory);
         return memory;
      }
      return ::operator new(size);
   }
   static void operator delete(void* memory)
   {
      if (!memory)
         return;
      *static_cast<void**>(memory) = sFreeEntries;
      sFreeEntries = memory;
   }
#endif

   S32 getIntValue() const;
   F64 getFloatValue() const;
   const char* getStringValue() const;

   void setIntValue(S32 value);
   void setFloatValue(F64 value);
   void setStringValue(const char* value);
   /// The same as setStringValue with the "%d" text of value, which is
   /// written only when the text is read.
   void setIntText(S32 value);
   /// Binds native storage of a console type (Con::addVariable).
   void bind(S32 typeId, void* storage);
   /// The same as getIntValue, getFloatValue and setFloatValue, inline for
   /// the interpreter.
   S32 intValue() const { return type < 0 ? ival : getIntValue(); }
   F64 floatValue() const { return type < 0 ? fval : getFloatValue(); }
   void storeFloat(F64 value)
   {
      // A float entry holds no text.
      if (type == TypeInternalFloat)
      {
         fval = value;
         ival = Interp::floatToInt32(value);
      }
      else
         setFloatValue(value);
   }

   /// The same as setIntText for an entry that holds nothing yet (a frame's
   /// slot entry as its function starts).
   void bindIntText(S32 value)
   {
      ival = value;
      fval = F64(value);
      mIntText = true;
   }

   /// True while the entry holds the "%d" text of ival, not yet written.
   bool hasIntText() const { return mIntText; }
   /// The length of a string entry's text.
   U32 textLength() const;
   /// Appends (separator, unless it is above 255) and text to a string
   /// entry's text in place: the same as setStringValue of the joined text.
   void appendText(U32 separator, const char* text);

 private:
   /// Recycled entries, linked through their first word.
   static void* sFreeEntries;
   /// Short texts live here rather than in an allocated buffer.
   static constexpr U32 InlineSize = 16;
   char mInline[InlineSize];
   bool mIntText = false;
   /// Length of the text in sval.
   U32 mTextLen = 0;

   friend class VariableTable;
   friend class EvalState;
   /// Drops the text (the entry then reads as empty).
   void freeString()
   {
      gStringStack.variableChanging(this);
      if (sval != sNoText && sval != mInline)
         platformFree(sval);
      sval = sNoText;
      bufferLen = 0;
      mTextLen = 0;
      mIntText = false;
   }
   /// Empties an entry that a frame keeps for its next call: it then holds
   /// what a new entry holds.
   void reset()
   {
      freeString();
      type = TypeInternalString;
      ival = 0;
      fval = 0;
   }
   /// The same as reset for an entry with no allocated text that no value
   /// on the string stack stands for; false (and nothing done) otherwise.
   bool resetQuick()
   {
      if ((sval != sNoText && sval != mInline) || gStringStack.isAliasOf(this))
         return false;
      sval = sNoText;
      bufferLen = 0;
      mTextLen = 0;
      mIntText = false;
      type = TypeInternalString;
      ival = 0;
      fval = 0;
      return true;
   }
   /// Drops a text that owns no buffer (the entry then holds no text), true;
   /// false (and nothing done) when the text owns one or a value on the
   /// string stack stands for the entry.
   bool dropTextQuick()
   {
      if (gStringStack.isAliasOf(this))
         return false;
      if (sval != sNoText)
      {
         if (sval != mInline)
            return false;
         sval = sNoText;
         bufferLen = 0;
         mTextLen = 0;
      }
      return true;
   }
   void writeIntText();
   /// Copies text of length len into the entry's buffer.
   void storeText(const char* value, U32 len);
};

class VariableTable
{
 public:
   struct HashTableData
   {
      VariableTable* owner;
      S32 size;
      S32 count;
      VariableEntry** data;
   };

   HashTableData* hashTable;
   EvalState* stack;
   StringTableEntry scopeName;
   Namespace* scopeNamespace;
   CodeBlock* code;
   U32 ip;
   /// The variables the running code names, one slot each (see useSlots).
   VariableEntry** slots = nullptr;
   /// The names of the slots, as the running code gave them.
   const StringTableEntry* runNames = nullptr;

   VariableTable();
   ~VariableTable();
   VariableTable(const VariableTable&) = delete;
   VariableTable& operator=(const VariableTable&) = delete;

   /// Attaches the table to a state; shares the given hash table or makes its own.
   void setState(EvalState* state, HashTableData* shared = nullptr);

   VariableEntry* lookup(StringTableEntry name) const;
   VariableEntry* add(StringTableEntry name);
   void remove(VariableEntry* entry);

   const char* getVariable(StringTableEntry name, bool* found = nullptr);
   void setVariable(StringTableEntry name, const char* value);
   void addVariable(const char* name, S32 type, void* dataPtr);

   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   void deleteVariables(const char* pattern);
   void exportVariables(const char* pattern, const char* fileName, bool append);

   /// Every entry, in bucket order.
   void collect(std::vector<VariableEntry*>& out) const;

   /// Gives the table count empty slots for the locals its code names. In a
   /// table that owns its variables the slots hold the variables of those
   /// names, which then never enter the hash table: a function's own locals
   /// cost no hashing. Look-ups by name see them all the same. In a table
   /// that shares another's variables the slots only remember entries found.
   /// The variables of the slots live in the table's own array of entries,
   /// made once and kept from call to call, not allocated one by one.
   void useSlots(const StringTableEntry* names, U32 count)
   {
      if (count > mSlotCapacity)
         growSlots(count);
      for (U32 i = 0; i < count; i++)
         slots[i] = nullptr;
      runNames = names;
      // Only a table with variables of its own keeps them in slots.
      if (hashTable && hashTable->owner == this)
      {
         mSlotNames = names;
         mSlotCount = count;
      }
   }

   /// Makes the variable of a slot of a table that owns its variables (after
   /// useSlots, while the slot is empty).
   VariableEntry* makeSlotEntry(U32 slot, StringTableEntry name)
   {
      VariableEntry* entry = &mSlotEntries[slot];
      entry->name = name;
      slots[slot] = entry;
      return entry;
   }

   /// A running function's frame whose first count slots hold the parameters
   /// its call bound, in order: their entries stay for the next call (see
   /// mKeptCount).
   void keepParameters(U32 count) { mKeptCount = count; }

 private:
   friend class EvalState;
   U32 mSlotCapacity = 0;
   /// mSlotCapacity entries, each empty while its slot is.
   VariableEntry* mSlotEntries = nullptr;
   const StringTableEntry* mSlotNames = nullptr;
   U32 mSlotCount = 0;
   /// A recycled frame's own hash table, kept while it shares another's.
   HashTableData* mOwnTable = nullptr;
   /// What a function's frame keeps from call to call. While it runs: its
   /// function's list of parameter slots, and how many parameters the call
   /// bound when they are slots 0 to mKeptCount - 1 in order (0 otherwise).
   /// Pooled: the entries of those slots stay in them (named, holding no
   /// text) for the frame's next call of the same function with as many
   /// arguments; every other slot is empty. mKeptEpoch is gCodeEpoch when the
   /// list was noted (a code block freed since may have left its address to
   /// another function's).
   const void* mKeptParams = nullptr;
   U32 mKeptCount = 0;
   U32 mKeptEpoch = 0;

   void clear();
   void growSlots(U32 count);
   /// Deletes every entry of an owned table, keeping its buckets.
   void empty(EvalState* state);
   /// Empties the slots and their entries, kept for the table's next frame;
   /// a `current` variable among them is forgotten.
   void emptySlots(VariableEntry** current)
   {
      // Locals, so that resetting an entry does not make them read again.
      VariableEntry** table = slots;
      VariableEntry* forgotten = current ? *current : nullptr;
      for (U32 i = 0, count = mSlotCount; i < count; i++)
         if (VariableEntry* entry = table[i])
         {
            table[i] = nullptr;
            if (entry == forgotten)
               *current = forgotten = nullptr;
            entry->reset();
         }
      mSlotCount = 0;
      mSlotNames = nullptr;
   }
   /// The same as emptySlots while every entry resets quickly (no call made),
   /// but for the mKeptCount parameter slots, whose entries stay in their
   /// slots for the next call: they drop a short text and keep no other, so
   /// that nothing of theirs is left to free, and the next call writes their
   /// values. False at the first entry that does not reset quickly or cannot
   /// be kept, the other slots before it emptied (the general way then
   /// empties the rest).
   bool emptySlotsQuick(VariableEntry** current)
   {
      VariableEntry** table = slots;
      U32 kept = mKeptCount;
      for (U32 i = 0; i < kept; i++)
      {
         VariableEntry* entry = table[i];
         if (__builtin_expect(!entry || !entry->dropTextQuick(), 0))
            return false;
         if (entry == *current)
            *current = nullptr;
      }
      for (U32 i = kept, count = mSlotCount; i < count; i++)
         if (VariableEntry* entry = table[i])
         {
            if (!entry->resetQuick())
               return false;
            table[i] = nullptr;
            if (entry == *current)
               *current = nullptr;
         }
      mSlotCount = 0;
      mSlotNames = nullptr;
      return true;
   }
   void emptyBuckets(EvalState* state);
   /// Empties the kept parameter slots of a pooled frame taken for other use.
   void dropKept()
   {
      for (U32 i = 0; i < mKeptCount; i++)
      {
         VariableEntry* entry = slots[i];
         slots[i] = nullptr;
         entry->reset();
      }
      mKeptCount = 0;
      mKeptParams = nullptr;
   }
   /// The slot of a name among the slot variables of the owning table, or -1.
   S32 slotOf(StringTableEntry name) const
   {
      const VariableTable* owner = hashTable->owner;
      for (U32 i = 0; i < owner->mSlotCount; i++)
         if (owner->mSlotNames[i] == name)
            return S32(i);
      return -1;
   }
};

//------------------------------------------------------------------------------
// Evaluation state: the global table and the frames of running script functions.

/// The frames of running script functions, innermost last. A popped frame
/// stays in its place above the top as the pooled frame of that depth, so a
/// call takes its frame and returns it with an index move.
class FrameStack
{
 public:
   FrameStack() = default;
   ~FrameStack() { std::free(mData); }
   FrameStack(const FrameStack&) = delete;
   FrameStack& operator=(const FrameStack&) = delete;

   bool empty() const { return mSize == 0; }
   size_t size() const { return mSize; }
   VariableTable* back() const { return mData[mSize - 1]; }
   VariableTable* operator[](size_t i) const { return mData[i]; }
   VariableTable* const* begin() const { return mData; }
   VariableTable* const* end() const { return mData + mSize; }

   /// Pushes the pooled frame of the next depth; null when there is none yet.
   VariableTable* pushPooled() { return mSize < mMade ? mData[mSize++] : nullptr; }
   /// Pushes a new frame at the next depth, where none was pooled.
   void pushNew(VariableTable* table)
   {
      if (mMade == mCapacity)
         grow();
      mData[mMade++] = table;
      mSize = mMade;
   }
   /// Pops the innermost frame; it stays pooled at its depth.
   VariableTable* pop_back() { return mData[--mSize]; }
   /// Every frame made, pushed or pooled.
   VariableTable* const* madeEnd() const { return mData + mMade; }

 private:
   VariableTable** mData = nullptr;
   U32 mSize = 0;
   U32 mMade = 0;
   U32 mCapacity = 0;
   void grow();
};

class EvalState
{
 public:
   SimObject* thisObject;
   VariableEntry* currentVariable;
   bool traceOn;
   VariableTable globalVars;
   FrameStack stack;

   EvalState();
   ~EvalState();
   EvalState(const EvalState&) = delete;
   EvalState& operator=(const EvalState&) = delete;

   void pushFrame(StringTableEntry frameName, Namespace* ns)
   {
      VariableTable* table = takeFrame();
      table->dropKept();
      table->scopeName = frameName;
      table->scopeNamespace = ns;
   }
   /// Pushes the frame of a script function whose locals are the count
   /// slots of these names (the same as pushFrame and useSlots), params its
   /// list of parameter slots, of which the call binds `bound`. Frames come
   /// back to the pool with their slots empty but for the parameters they
   /// keep, so none is cleared here. kept: the frame last ran this function
   /// and kept its bound parameters' entries, in slots 0 to bound - 1, to be
   /// written again; otherwise every slot is empty, and keepParameters says
   /// what to keep once they are bound.
   __attribute__((always_inline)) VariableTable* pushFunctionFrame(StringTableEntry frameName, Namespace* ns,
                                                                   const StringTableEntry* names, U32 count,
                                                                   const void* params, U32 bound, bool& kept)
   {
      VariableTable* table = takeFrame();
      table->scopeName = frameName;
      table->scopeNamespace = ns;
      kept = table->mKeptParams == params && table->mKeptCount == bound && table->mKeptEpoch == gCodeEpoch;
      if (__builtin_expect(!kept, 0))
      {
         table->dropKept();
         if (count > table->mSlotCapacity)
            table->growSlots(count);
         table->mKeptParams = params;
         table->mKeptEpoch = gCodeEpoch;
      }
      table->runNames = names;
      table->mSlotNames = names;
      table->mSlotCount = count;
      return table;
   }
   /// A frame that shares the variables of the frame at stackIndex.
   void pushFrameRef(S32 stackIndex);
   void popFrame()
   {
      releaseFrame(stack.pop_back());
   }
   /// The same as popFrame with the common case inline (a script call's
   /// return in the interpreter's loop).
   void popFrameInline()
   {
      releaseFrameInline(stack.pop_back());
   }
   U32 getStackDepth() const { return U32(stack.size()); }

   /// Interpreter variable selection: '$' names in the global table, others in the innermost frame.
   void selectVariable(StringTableEntry name);
   void selectVariableCreate(StringTableEntry name);
   S32 getIntVariable() const;
   F64 getFloatVariable() const;
   const char* getStringVariable() const;
   void setIntVariable(S32 value);
   void setFloatVariable(F64 value);
   void setStringVariable(const char* value);

 private:
   /// Pushes the next depth's frame: pooled frames own their variables and
   /// their slots are all empty.
   VariableTable* takeFrame()
   {
      if (VariableTable* table = stack.pushPooled())
         return table;
      return newFrame();
   }
   /// Makes and pushes a frame for a depth reached for the first time.
   VariableTable* newFrame();
   /// Empties a popped frame, which stays pooled at its depth.
   void releaseFrame(VariableTable* table);
   /// A function's frame mostly holds numbers and short texts in its slots
   /// alone: emptied here without a call, and so without saving registers.
   void releaseFrameInline(VariableTable* table)
   {
      if (table->mOwnTable || table->hashTable->count || !table->emptySlotsQuick(&currentVariable))
         return releaseFrameSlow(table);
      table->code = nullptr;
      table->ip = 0;
   }
   void releaseFrameSlow(VariableTable* table);
};

extern EvalState gEvalState;

//------------------------------------------------------------------------------
// Namespaces

class NamespaceEntry
{
 public:
   enum
   {
      GroupMarker = -3,
      OverloadMarker = -2,
      InvalidFunctionType = -1,
      ScriptFunctionType = 0,
      StringCallbackType = 1,
      IntCallbackType = 2,
      FloatCallbackType = 3,
      VoidCallbackType = 4,
      BoolCallbackType = 5
   };

   Namespace* mNamespace;
   NamespaceEntry* mNext;
   StringTableEntry mFunctionName;
   S32 mType;
   S32 mMinArgs;
   S32 mMaxArgs;
   const char* mUsage;
   StringTableEntry mPackage;
   bool mToolOnly;
   CodeBlock* mCode;
   U32 mFunctionOffset;
   union
   {
      StringCallback mStringCallbackFunc;
      IntCallback mIntCallbackFunc;
      FloatCallback mFloatCallbackFunc;
      VoidCallback mVoidCallbackFunc;
      BoolCallback mBoolCallbackFunc;
      const char* mGroupName;
   } cb;

   NamespaceEntry();
   /// Releases the code block and a script function's usage text.
   void clear();
   const char* execute(S32 argc, const char** argv, EvalState* state);
};

class Namespace
{
 public:
   StringTableEntry mName;
   StringTableEntry mPackage;
   Namespace* mParent;
   Namespace* mNext;
   AbstractClassRep* mClassRep;
   U32 mRefCountToParent;
   const char* mUsage;
   NamespaceEntry* mEntryList;
   NamespaceEntry** mHashTable;
   U32 mHashSize;
   U32 mHashSequence;
   const char* lastUsage;

   /// Changes with every change of any namespace or package: what a look-up
   /// found stays what it finds while this is the same.
   static U32 smCacheSequence;

   Namespace();

   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
   static Namespace* global();
   /// The most recently made namespace; every other follows through mNext.
   static Namespace* first();
   static void init();
   static void shutdown();
   static void trashCache();

   NamespaceEntry* createLocalEntry(StringTableEntry name);
   void addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage = nullptr);
   void addCommand(StringTableEntry name, StringCallback, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, IntCallback, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, FloatCallback, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, VoidCallback, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, BoolCallback, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addOverload(const char* name, const char* usage);
   void markGroup(const char* name, const char* usage);

   NamespaceEntry* lookup(StringTableEntry name);
   NamespaceEntry* lookupRecursive(StringTableEntry name);
   bool linkTo(Namespace* parent);
   bool unlinkClass(Namespace* parent);
   bool classLinkTo(Namespace* parent) { return linkTo(parent); }
   Namespace* getParent() const { return mParent; }
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   /// Every entry visible through the lookup table, sorted by name ignoring case.
   void getEntryList(std::vector<NamespaceEntry*>& out);
   /// Removes every entry of this namespace.
   void clearEntries();

   static bool isPackage(StringTableEntry name);
   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   static void unlinkPackages();
   static void relinkPackages();
   static U32 getActivePackageCount();
   static StringTableEntry getActivePackage(U32 index);

 private:
   void buildHashTable();
   U32 mutableSequence();
};

//------------------------------------------------------------------------------
// Seams. The interpreter fills the first table when it starts (before
// Con::init, e.g. `Con::interpreterHooks().compileAndRun = ...`); the object
// manager fills the second. Until then the console runs without them: script
// text does not run and object look-ups find nothing. The return and argument
// buffers and the escape expansion have console defaults until replaced.

struct ConsoleInterpreterHooks
{
   /// Compiles and runs text in a new code block (setFrame < 0: fresh frame).
   const char* (*compileAndRun)(StringTableEntry fileName, const char* text, bool noCalls, S32 setFrame);
   /// Runs a script function of a code block.
   const char* (*execute)(CodeBlock* code, U32 ip, StringTableEntry functionName, Namespace* ns, S32 argc,
                          const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame);
   void (*addReference)(CodeBlock* code);
   void (*dropReference)(CodeBlock* code);
   char* (*allocReturnBuffer)(U32 size);
   char* (*allocArgBuffer)(U32 size);
   /// Writes the escaped form of text; out has room for 4 bytes per input byte plus one.
   void (*expandEscape)(char* out, const char* text);
   /// The script parser's callbacks, registered by Con::init for "cs" (null: none).
   const struct ScriptParserEntry* scriptParser;
};

struct ConsoleSimHooks
{
   SimObject* (*findObject)(const char* nameOrId);
   U32 (*getId)(SimObject* object);
   StringTableEntry (*getName)(SimObject* object);
   Namespace* (*getNamespace)(SimObject* object);
   /// The object's field read operation (static or dynamic field); null when none.
   const char* (*getDataField)(SimObject* object, StringTableEntry field, const char* arrayIndex);
   /// True when the object is of the named class or derives from it.
   bool (*isMemberOfClass)(SimObject* object, const char* className);
   /// Forwards a method call to the object's components (does nothing for other
   /// objects); false when the forwarded calls deleted the object.
   bool (*callOnComponents)(SimObject* object, S32 argc, const char** argv);
   /// Field and method completion of an object.
   const char* (*tabComplete)(SimObject* object, const char* prevText, S32 baseLen, bool forward);
   /// Runs a global function call on the main thread and waits for its result.
   const char* (*executeOnMainThread)(S32 argc, const char** argv);
};

struct ConsolePlatformHooks
{
   /// Script-relative file name expansion (the file-system functions fill it in).
   bool (*expandFilename)(char* buffer, U32 size, const char* name);
};

/// Set while undefined-variable reads should warn (`$Con::warnUndefinedVariables`).
extern bool gWarnUndefinedScriptVariables;

namespace Con
{
ConsoleInterpreterHooks& interpreterHooks();
ConsoleSimHooks& simHooks();
ConsolePlatformHooks& platformHooks();

/// The console's shared 4096-byte scratch for names with an added '$' or '%'.
const char* prependDollar(const char* name);
const char* prependPercent(const char* name);

/// Binds every static registration into its namespace (once, from init).
void bindRegistrations();

/// The completion rule shared by variables, functions, methods and fields:
/// returns name when it beats the best candidate so far, else best.
const char* tabCompleteCandidate(const char* name, const char* prevText, S32 baseLen, bool forward, const char* best);

/// Writes a whole text file (created, emptied unless appending); false when it cannot be opened.
bool writeTextFile(const char* path, const char* text, U32 length, bool append);
} // namespace Con
