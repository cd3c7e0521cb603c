#pragma once
// Variables, frames and namespaces of the console, and the seams through which
// the console reaches the interpreter and the object manager.
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"

class CodeBlock;
class AbstractClassRep;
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

   StringTableEntry name;
   VariableEntry* nextEntry;
   S32 type;
   char* sval;
   S32 ival;
   F32 fval;
   U32 bufferLen;
   void* dataPtr;

   explicit VariableEntry(StringTableEntry name);
   ~VariableEntry();

   S32 getIntValue() const;
   F32 getFloatValue() const;
   const char* getStringValue() const;

   void setIntValue(S32 value);
   void setFloatValue(F32 value);
   void setStringValue(const char* value);

 private:
   void freeString();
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

 private:
   void clear();
};

//------------------------------------------------------------------------------
// Evaluation state: the global table and the frames of running script functions.

class EvalState
{
 public:
   SimObject* thisObject;
   VariableEntry* currentVariable;
   bool traceOn;
   VariableTable globalVars;
   std::vector<VariableTable*> stack;

   EvalState();
   ~EvalState();

   void pushFrame(StringTableEntry frameName, Namespace* ns);
   /// A frame that shares the variables of the frame at stackIndex.
   void pushFrameRef(S32 stackIndex);
   void popFrame();
   U32 getStackDepth() const { return U32(stack.size()); }

   /// Interpreter variable selection: '$' names in the global table, others in the innermost frame.
   void selectVariable(StringTableEntry name);
   void selectVariableCreate(StringTableEntry name);
   S32 getIntVariable() const;
   F32 getFloatVariable() const;
   const char* getStringVariable() const;
   void setIntVariable(S32 value);
   void setFloatVariable(F32 value);
   void setStringVariable(const char* value);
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

   Namespace();

   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
   static Namespace* global();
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
