#pragma once
// The base class of every object script can see: identity, group membership,
// flags, static and dynamic fields by name, the link to its script namespace
// and the notify list that tells others when it goes.
#include "console/consoleObject.h"
#include "core/tVector.h"
#include "platform/types.h"

class Namespace;
class SimGroup;
class SimSet;
class Stream;

typedef U32 SimObjectId;
typedef U32 SimTime;

/// One entry of an object's notify list. Nodes are pooled; they are never
/// returned to the heap.
struct SimNotifyNode
{
   enum Kind : U32
   {
      Watching = 0,    ///< the owner of the list watches target's deletion
      WatchedBy = 1,   ///< target (an object) watches the owner of the list
      PointerSlot = 2, ///< target is a SimObject* slot cleared when the owner goes
      Free = 3
   };

   U32 kind;
   void* target;
   SimNotifyNode* next;
   SimNotifyNode* prev;
   /// For watch nodes: the paired node in the other object's list, so that
   /// either side unlinks in constant time.
   SimNotifyNode* mate;

   static SimNotifyNode* alloc();
   static void release(SimNotifyNode* node);
};

//------------------------------------------------------------------------------
// Dynamic fields

struct DynamicFieldEntry
{
   StringTableEntry slotName;
   /// The text; while textPending it is stale, and intValue holds the value.
   char* value;
   DynamicFieldEntry* next;
   /// An integer written by script keeps its number here and its "%d" text
   /// is written only when the text is read (findDynamicField, iteration).
   S32 intValue;
   bool textPending;
};

class DynamicFieldDictionary
{
 public:
   enum
   {
      HashTableSize = 19
   };

   DynamicFieldEntry* mHashTable[HashTableSize];
   U32 mVersion;

   DynamicFieldDictionary();
   ~DynamicFieldDictionary();
   DynamicFieldDictionary(const DynamicFieldDictionary&) = delete;
   DynamicFieldDictionary& operator=(const DynamicFieldDictionary&) = delete;

   /// A non-empty value replaces or adds the entry; an empty one removes it.
   void setFieldValue(StringTableEntry slotName, const char* value);
   /// The same as setFieldValue with the "%d" text of value.
   void setFieldInt(StringTableEntry slotName, S32 value);
   /// Null when there is no such field.
   const char* getFieldValue(StringTableEntry slotName) const;
   /// The entry with its text written.
   DynamicFieldEntry* findDynamicField(StringTableEntry slotName) const;
   /// The entry as it is: its text may still be pending.
   DynamicFieldEntry* findEntry(StringTableEntry slotName) const;
   void assignFrom(const DynamicFieldDictionary* other);
   U32 getCount() const;
   U32 getVersion() const { return mVersion; }

   static U32 bucketOf(StringTableEntry slotName);
};

class DynamicFieldIterator
{
   const DynamicFieldDictionary* mDictionary;
   S32 mBucket;
   DynamicFieldEntry* mEntry;

 public:
   explicit DynamicFieldIterator(const DynamicFieldDictionary* dictionary);
   DynamicFieldEntry* current() const { return mEntry; }
   DynamicFieldEntry* operator*() const { return mEntry; }
   DynamicFieldEntry* operator->() const { return mEntry; }
   DynamicFieldIterator& operator++();
};

//------------------------------------------------------------------------------

class SimObject : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;

   enum Flags : U32
   {
      ObjDeleted = BIT(0),
      ObjRemoved = BIT(1),
      ObjAdded = BIT(3),
      ObjSelected = BIT(4),
      ObjStaticFieldsOpen = BIT(6),
      ObjDynamicFieldsOpen = BIT(7)
   };

   enum LinkMask : U8
   {
      LinkClassField = 1,
      LinkSuperclassField = 2
   };

   /// Write flags of the script-text form.
   enum WriteFlags : U32
   {
      SelectedOnly = BIT(0)
   };

   StringTableEntry name;
   SimObject* nextInGroupNames;
   SimObject* nextInGlobalNames;
   SimObject* nextInIdIndex;
   SimGroup* group;
   U32 flags;
   SimNotifyNode* notifyHead;
   Vector<StringTableEntry> fieldFilters;
   SimObjectId id;
   Namespace* scriptNamespace;
   U32 typeMask;
   DynamicFieldDictionary* dynamicFields;
   bool canSaveDynamicFields;
   StringTableEntry internalName;
   StringTableEntry classField;
   StringTableEntry superclassField;
   U8 linkMask;
   /// Set while this object holds links in the namespace chain, so that it
   /// never undoes links that other objects of the same class made.
   bool namespacesLinked;
   /// Set while removeFromSim runs on this object.
   bool removalRunning;
   /// Set while addToSim runs this object's onAdd.
   bool registrationRunning;
   /// Set when the object was deleted while held: the last hold destroys it.
   bool deletePending;
   /// The SimObjectHolds on this object.
   U32 holdCount;

   /// The value of a name-chain link that is not in an index.
   static SimObject* notInIndex() { return reinterpret_cast<SimObject*>(~uintptr_t(0)); }

   explicit SimObject(U8 namespaceLinkMask = 0);
   ~SimObject() override;
   SimObject(const SimObject&) = delete;
   SimObject& operator=(const SimObject&) = delete;

   // Virtual operations, in their slot order.
   virtual bool saveToFile(const char* fileName, bool selectedOnly);
   virtual bool isMethod(const char* methodName);
   virtual void dumpClassHierarchy();
   virtual bool processArguments(S32 argc, const char** argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onGroupAdd();
   virtual void onGroupRemove();
   virtual void onStaticModified(const char* slotName, const char* newValue);
   virtual void preInspectApply();
   virtual void postInspectApply();
   virtual void onWatchedDeleted(SimObject* object);
   virtual SimObject* findChildByPath(const char* path);
   virtual bool shouldWriteField(StringTableEntry fieldName, const char* value);
   virtual void write(Stream& stream, U32 tabStop, U32 writeFlags);
   virtual void writeFields(Stream& stream, U32 tabStop);
   virtual bool writeObject(Stream* stream);
   virtual bool readObject(Stream* stream);
   virtual void buildFilterList();
   virtual void copyStateTo(SimObject* target);
   virtual bool routesConsoleMethod(const char* methodName, S32& routing);

   // Registry (the object manager).
   bool addToSim();
   bool addToSimNamed(const char* newName);
   bool addToSimWithId(SimObjectId newId);
   bool addToSimNamedWithId(const char* newName, SimObjectId newId);
   void removeFromSim();
   void deleteFromSim();

   // Identity and naming.
   SimObjectId getId() const { return id; }
   const char* getIdText() const;
   StringTableEntry getName() const { return name; }
   void assignName(const char* newName);
   void changeId(SimObjectId newId);
   StringTableEntry getInternalName() const { return internalName; }
   void setInternalName(const char* text);
   SimGroup* getGroup() const { return group; }
   bool isChildOfGroup(SimGroup* parent) const;
   U32 getType() const { return typeMask; }
   Namespace* getNamespace() const { return scriptNamespace; }

   bool isProperlyAdded() const { return (flags & ObjAdded) != 0; }
   bool isRemoved() const { return (flags & (ObjDeleted | ObjRemoved)) != 0; }
   bool isDeleted() const { return (flags & ObjDeleted) != 0; }
   bool isSelected() const { return (flags & ObjSelected) != 0; }
   void setSelected(bool selected);
   void setModStaticFields(bool open);
   void setModDynamicFields(bool open);

   // Fields by name.
   const char* getFieldText(StringTableEntry slotName, const char* arrayIndex);
   void setFieldText(StringTableEntry slotName, const char* arrayIndex, const char* value);
   /// getFieldText, except that a dynamic field holding an integer whose text
   /// is not written yet gives that integer in intValue and returns null.
   const char* getFieldTextOrInt(StringTableEntry slotName, const char* arrayIndex, S32& intValue);
   /// setFieldText with the "%d" text of value; a dynamic field keeps the
   /// number and writes the text when it is read.
   void setFieldInt(StringTableEntry slotName, const char* arrayIndex, S32 value);
   DynamicFieldDictionary* getFieldDictionary() const { return dynamicFields; }
   void copyFieldsFrom(SimObject* other);
   void copyDynamicFieldsFrom(SimObject* other);
   /// Field and method completion of the console input line.
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);
   void dump();

   bool isLocked();
   void setLocked(bool locked);
   bool isHidden();
   void setHidden(bool hidden);

   // Notify list.
   void watchDeletion(SimObject* other);
   void unwatchDeletion(SimObject* other);
   void addPointerSlot(SimObject** slot);
   void removePointerSlot(SimObject** slot);
   /// Removal support: stops watching others, then tells every watcher.
   void dropWatches();
   void notifyWatchers();

   // Namespace links.
   void linkScriptNamespaces();
   void unlinkScriptNamespaces();
   bool isMemberOfClass(const char* className) const;

   static void declareFields();
   DECLARE_CONOBJECT(SimObject);

 private:
   const char* lookupFieldText(StringTableEntry slotName, const char* arrayIndex, bool intAllowed, S32& intValue);

   void pushNotify(SimNotifyNode* node);
   void unlinkNotify(SimNotifyNode* node);
   void storeStaticField(const AbstractClassRep::Field* field, S32 index, const char* value);

   static bool setParentGroup(void* object, const char* data);
   static const char* getParentGroup(void* object, const char* data);
   static bool setSuperclassField(void* object, const char* data);
   static bool setClassField(void* object, const char* data);
};

/// A pointer to an object that becomes null when the object is removed.
template <class T> class SimObjectPtr
{
   SimObject* mObject;

   void attach(T* object)
   {
      mObject = object;
      if (mObject)
         mObject->addPointerSlot(&mObject);
   }
   void detach()
   {
      if (mObject)
         mObject->removePointerSlot(&mObject);
      mObject = nullptr;
   }

 public:
   SimObjectPtr() : mObject(nullptr) {}
   SimObjectPtr(T* object) : mObject(nullptr) { attach(object); }
   SimObjectPtr(const SimObjectPtr& other) : mObject(nullptr) { attach(other.get()); }
   ~SimObjectPtr() { detach(); }
   SimObjectPtr& operator=(const SimObjectPtr& other) { return *this = other.get(); }
   SimObjectPtr& operator=(T* object)
   {
      if (object != mObject)
      {
         detach();
         attach(object);
      }
      return *this;
   }
   T* get() const { return static_cast<T*>(mObject); }
   T* operator->() const { return get(); }
   T& operator*() const { return *get(); }
   operator T*() const { return get(); }
   bool isNull() const { return mObject == nullptr; }
};

typedef SimObjectPtr<SimObject> SimObjectRef;

/// Keeps an object in memory while native code that runs script goes on
/// using it: a delete meanwhile removes it at once, and the last hold
/// destroys it.
class SimObjectHold
{
   SimObject* mObject;

 public:
   explicit SimObjectHold(SimObject* object);
   ~SimObjectHold();
   SimObjectHold(const SimObjectHold&) = delete;
   SimObjectHold& operator=(const SimObjectHold&) = delete;
};
