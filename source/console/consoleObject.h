/*
 * Keeps one record object per console class, so that objects can be made from a class name or a
 * network id and their fields found by name. A static ConcreteClassRep fills itself in and
 * registers during static construction, before main runs. Its init comes later: it links the
 * class's namespace to the parent's, then runs declareFields and onClassInit of the class. A Field
 * pairs a console type id with a byte offset, so the converters of consoleTypes.cpp can work on a
 * member through its address. Script parsers sit in a separate linked list, described by
 * ScriptParserEntry.
 */
#pragma once
// Class records of console classes: creation by name and by network class id,
// persistent field lists, and the registry of script parsers by extension.
#include <cstddef>
#include <cstring>
#include <vector>

#include "console/consoleTypes.h"
#include "core/stringTable.h"

class Namespace;
class ConsoleObject;

class AbstractClassRep
{
 public:
   // The values index mClassId and the first dimension of the static tables below.
   // NetClassGroupsCount sizes those arrays, so it has to stay last.
   enum NetClassGroups
   {
      NetClassGroupGame = 0,
      NetClassGroupCommunity,
      NetClassGroup3,
      NetClassGroup4,
      NetClassGroupsCount
   };

   // The values from 0 up index the second dimension of the tables; NetClassTypeNone is -1 and
   // must not be used as an index. The IMPLEMENT_CO macros pass these values as plain numbers, so
   // reordering the list would silently change the type of their classes.
   enum NetClassTypes
   {
      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock,
      NetClassTypeEvent,
      NetClassTypesCount
   };

   // These stand in Field::type in place of a console type id. Being negative, they cannot collide
   // with real ids, and ConsoleBaseType::getType returns null for them, so code walking a field
   // list has to sort them out before it uses a converter.
   enum ACRFieldTypes
   {
      DeprecatedFieldType = -1,
      EndGroupFieldType = -2,
      StartGroupFieldType = -3
   };

   typedef bool (*SetDataNotify)(void* object, const char* data);
   typedef const char* (*GetDataNotify)(void* object, const char* data);

   struct Field
   {
      StringTableEntry pFieldname;
      StringTableEntry pGroupname;
      StringTableEntry pFieldDocs;
      bool groupExpand;
      S32 type;
      // Counted in bytes from the start of the object, as the Offset macro yields it.
      U32 offset;
      S32 elementCount;
      // Labels and values for TypeEnum. With a null table that converter stores 0 and reads back
      // an empty text.
      const EnumTable* table;
      // The bit mask that TypeFlag sets, clears and tests within an S32.
      U32 flag;
      void* validator;
      SetDataNotify setDataFn;
      GetDataNotify getDataFn;
   };
   typedef std::vector<Field> FieldList;

   U32 mClassGroupMask;
   S32 mClassType;
   S32 mNetEventDir;
   // The constructor sets each entry to -1, so a class without a number in a group cannot be
   // mistaken for class 0.
   S32 mClassId[NetClassGroupsCount];
   const char* mClassName;
   AbstractClassRep* nextClass;
   AbstractClassRep* parentClass;
   Namespace* mNamespace;
   FieldList mFieldList;

   virtual ~AbstractClassRep();
   virtual ConsoleObject* create() const = 0;
   virtual void init() const = 0;

   const char* getClassName() const { return mClassName; }
   Namespace* getNameSpace() const { return mNamespace; }
   AbstractClassRep* getParentClass() const { return parentClass; }
   AbstractClassRep* getNextClass() const { return nextClass; }
   // The group is not checked: it must be below NetClassGroupsCount.
   S32 getClassId(U32 group) const { return mClassId[group]; }
   const Field* findField(StringTableEntry fieldName) const;
   bool isClass(const AbstractClassRep* other) const;

   static AbstractClassRep* getClassList() { return classLinkList; }
   static AbstractClassRep* findClassRep(const char* className);
   static ConsoleObject* create(const char* className);
   static ConsoleObject* createByClassName(const char* className) { return create(className); }
   static ConsoleObject* create(U32 groupId, U32 typeId, U32 classId);
   static ConsoleObject* createByClassId(U32 groupId, U32 typeId, U32 classId)
   {
      return create(groupId, typeId, classId);
   }
   static void initialize();
   static void initializeAll() { initialize(); }
   static bool isInitialized() { return initialized; }
   static U32 getClassCount(U32 group, U32 type) { return NetClassCount[group][type]; }
   static U32 getClassBitSize(U32 group, U32 type) { return NetClassBitSize[group][type]; }

 protected:
   // Called from constructors of static records, whose order across source files is unspecified.
   // Whatever it touches has to be usable before any dynamic initialisation has run.
   static void registerClassRep(AbstractClassRep* rep);
   static AbstractClassRep* classLinkList;
   static U32 NetClassCount[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
   static std::vector<AbstractClassRep*> classTable[NetClassGroupsCount][NetClassTypesCount];
   static bool initialized;

   friend class ConsoleObject;
   // One list for the whole program, not one per record. The static field functions of
   // ConsoleObject receive no record as an argument; the friend declaration above gives them
   // access to this.
   static FieldList sg_tempFieldList;

 private:
   /// Recent findField answers (found or not), for the field list they came
   /// from: scripts read and write the same few fields by name all the time.
   struct FieldCacheEntry
   {
      StringTableEntry name;
      const Field* field;
   };
   static constexpr U32 FieldCacheSize = 16;
   // Mutable because findField is const but still has to remember its answers.
   mutable FieldCacheEntry mFieldCache[FieldCacheSize] = {};
   // The cached pointers lead into a vector that may move its elements when it grows. This pointer
   // and the count below tie the answers to one state of the list.
   mutable const Field* mFieldCacheList = nullptr;
   mutable size_t mFieldCacheCount = 0;
};

/// The byte offset of a data member (also of a member inherited from a base).
template <class C, class M> inline U32 consoleFieldOffset(M C::*member)
{
   // A data-member pointer holds the member's offset: read it rather than
   // touching an object that does not exist.
   static_assert(sizeof(member) == sizeof(std::ptrdiff_t), "data member pointers hold an offset");
   // The bits are copied because the language has no cast from a member pointer to an integer.
   // Under the Itanium C++ ABI, which GCC and Clang follow on most platforms, a member lying 24
   // bytes into C gives 24 here.
   std::ptrdiff_t offset;
   std::memcpy(&offset, &member, sizeof(offset));
   return U32(offset);
}
// The member is named in the scope of the caller, so a private member works only where the caller
// has access, as in the class's own declareFields. Bit-fields, references and static members have
// no data-member pointer and cannot be used.
#define Offset(field, className) consoleFieldOffset<className>(&className::field)

class ConsoleObject
{
 public:
   virtual AbstractClassRep* getClassRep() const { return nullptr; }
   virtual ~ConsoleObject() = default;

   // Ends the chain of parents: a class whose Parent is ConsoleObject gets a null parent record,
   // and its init then skips the namespace link.
   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   static AbstractClassRep* getParentStaticClassRep() { return nullptr; }
   // Static, not virtual: init calls the version that name lookup finds in T. A class with its own
   // version hides the base's and must call it to get the base's fields too; a class without one
   // runs the inherited version again for its own record.
   static void declareFields() {}
   static void onClassInit() {}

   const char* getClassName() const;
   /// The field record of a static field; null when the class has none of that name.
   const AbstractClassRep::Field* findField(StringTableEntry fieldName) const;
   const AbstractClassRep::FieldList& getFieldList() const;

   // Nothing here names the class, so the call belongs in declareFields, which init runs for one
   // class at a time.
   static void addField(const char* fieldName, S32 type, U32 fieldOffset, S32 elementCount = 1,
                        const EnumTable* table = nullptr, const char* docs = nullptr);
   static void addSingleField(const char* fieldName, S32 type, U32 fieldOffset, const char* docs = nullptr);
   static void addAccessorField(const char* fieldName, S32 type, U32 fieldOffset,
                                AbstractClassRep::SetDataNotify setDataFn, AbstractClassRep::GetDataNotify getDataFn,
                                S32 elementCount = 1, const EnumTable* table = nullptr, const char* docs = nullptr);
   static void addSingleAccessorField(const char* fieldName, S32 type, U32 fieldOffset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, const char* docs = nullptr);
   static void beginFieldGroup(const char* groupName, const char* docs = nullptr);
   static void endFieldGroup(const char* groupName);
   static void addDeprecatedField(const char* fieldName);

   // Returns true whatever the data, for accessor fields that need a custom function for reading
   // alone; its counterpart below returns the text unchanged.
   static bool defaultProtectedSetFn(void*, const char*) { return true; }
   static const char* defaultProtectedGetFn(void*, const char* data) { return data; }
};

template <class T> class ConcreteClassRep : public AbstractClassRep
{
 public:
   ConcreteClassRep(const char* name, U32 groupMask, S32 classType, S32 eventDirection, AbstractClassRep* parent)
   {
      // The pointer is kept, not copied, so the text must outlive the record. The macros pass a
      // string literal.
      mClassName = name;
      mClassGroupMask = groupMask;
      mClassType = classType;
      mNetEventDir = eventDirection;
      // The parent's record may not be constructed yet if it lives in another source file. Storing
      // its address is fine at this point, but reading its members is not.
      parentClass = parent;
      mNamespace = nullptr;
      for (S32 i = 0; i < NetClassGroupsCount; i++)
         mClassId[i] = -1;
      // Comes last so that the record is completely filled in when it becomes reachable for
      // others.
      registerClassRep(this);
   }

   // T needs an accessible default constructor and must not be abstract. The object comes from
   // plain new and no pointer to it is kept here.
   ConsoleObject* create() const override { return new T; }
   void init() const override;
};

namespace Con
{
bool linkNamespaceToParent(Namespace* parent, Namespace* child);
}

template <class T> void ConcreteClassRep<T>::init() const
{
   // The constructor leaves mNamespace null and init does not fill it, so the namespaces of this
   // class and its parent have to be assigned before this call.
   AbstractClassRep* parent = T::getParentStaticClassRep();
   if (parent)
      Con::linkNamespaceToParent(parent->getNameSpace(), mNamespace);
   // Fields are declared before onClassInit, so the class hook runs with the declarations already
   // made.
   T::declareFields();
   T::onClassInit();
}

/// Inside a console class: its record and the overrides that reach it.
#define DECLARE_CONOBJECT(className)                                                                                   \
   static ConcreteClassRep<className> dynClassRep;                                                                     \
   static AbstractClassRep* getParentStaticClassRep();                                                                 \
   static AbstractClassRep* getStaticClassRep();                                                                       \
   AbstractClassRep* getClassRep() const override

// The class must have a type named Parent for its direct base. The class name is turned into text,
// so IMPLEMENT_CONOBJECT(Foo) registers a record named "Foo".
#define IMPLEMENT_CLASS_RECORD(className, mask, type, direction)                                                       \
   AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }                                \
   AbstractClassRep* className::getStaticClassRep() { return &dynClassRep; }                                           \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }                      \
   ConcreteClassRep<className> className::dynClassRep(#className, mask, type, direction,                               \
                                                      className::getParentStaticClassRep())

// The third argument is a NetClassTypes value: -1 is none, 1 a data block, 0 an object and 2 an
// event.
#define IMPLEMENT_CONOBJECT(className) IMPLEMENT_CLASS_RECORD(className, 0, -1, 0)
#define IMPLEMENT_CO_DATABLOCK_V1(className) IMPLEMENT_CLASS_RECORD(className, 1, 1, 0)
#define IMPLEMENT_CO_NETOBJECT_V1(className) IMPLEMENT_CLASS_RECORD(className, 1, 0, 0)
#define IMPLEMENT_CO_NETEVENT_V1(className) IMPLEMENT_CLASS_RECORD(className, 1, 2, 0)

//------------------------------------------------------------------------------
// Script parsers by file extension.

struct ScriptParserEntry
{
   typedef const char* (*GetCurrentFileFn)();
   typedef S32 (*GetCurrentLineFn)();
   // Takes no argument, so the text to parse has to be handed over beforehand through
   // setScanBuffer.
   typedef S32 (*ParseFn)();
   typedef void (*RestartFn)(void* input);
   typedef void (*SetScanBufferFn)(const char* buffer, const char* fileName);

   ScriptParserEntry* next;
   const char* ext;
   GetCurrentFileFn getCurrentFile;
   GetCurrentLineFn getCurrentLine;
   ParseFn parse;
   RestartFn restart;
   SetScanBufferFn setScanBuffer;
};

namespace Con
{
void addScriptParser(const char* ext, ScriptParserEntry::GetCurrentFileFn getCurrentFile,
                     ScriptParserEntry::GetCurrentLineFn getCurrentLine, ScriptParserEntry::ParseFn parse,
                     ScriptParserEntry::RestartFn restart, ScriptParserEntry::SetScanBufferFn setScanBuffer,
                     bool isDefault = false);
ScriptParserEntry* getScriptParserForFile(const char* fileName);
void freeScriptParsers();
} // namespace Con
