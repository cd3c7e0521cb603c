// SimObject: identity, fields by name, namespace links and the notify list.
#include "sim/simObject.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/consoleInternal.h"
#include "core/blockAllocator.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// Gives simulation objects their by-name field access, deletion tracking and script namespace
// chain. A field name is tried first against the class's declared fields, which live at offsets
// inside the object, then against a dictionary of dynamic entries created on first write. An entry
// can hold a bare integer whose text is made when somebody reads it as text. Watching another
// object takes a pair of nodes, one in each object's notify list; a tracked pointer takes one node
// plus a map entry by address. onAdd links the namespaces and onRemove undoes the links.
IMPLEMENT_CONOBJECT(SimObject);

namespace
{
// Pools for notify nodes and dynamic field entries. They live as long as the
// process: nodes and entries go back to their free lists, never to the heap.
BlockAllocator& notifyPool()
{
   static BlockAllocator* pool = new BlockAllocator(sizeof(SimNotifyNode) * 256);
   return *pool;
}
// Released nodes, chained through their next member. Both taking and returning work at the head,
// so the node released last is the first one reused.
SimNotifyNode* gNotifyFreeList = nullptr;

// The notify node of every registered reference, by the reference's address:
// a reference is one pointer, and letting it go must not walk the object's
// list, however many others point at the object.
std::unordered_map<SimObject**, SimNotifyNode*>& slotNodes()
{
   // Allocated with new and not deleted, so no destructor runs at exit and a reference inside a
   // static object can still be removed then.
   static auto* nodes = new std::unordered_map<SimObject**, SimNotifyNode*>();
   return *nodes;
}

// The object owning the node's list is going: its reference reads null.
void clearPointerSlot(SimNotifyNode* node)
{
   // The caller must already have unlinked the node from its owner's list and still has to release
   // it. Without the erase, a later removePointerSlot for the same address would find a node that
   // may by then serve another purpose.
   SimObject** slot = static_cast<SimObject**>(node->target);
   *slot = nullptr;
   slotNodes().erase(slot);
}

BlockAllocator& fieldEntryPool()
{
   static BlockAllocator* pool = new BlockAllocator(sizeof(DynamicFieldEntry) * 256);
   return *pool;
}
// Entries waiting here have no text buffer, since releaseFieldEntry frees it before chaining them.
DynamicFieldEntry* gFieldEntryFreeList = nullptr;

// Returns a cleared entry that is in no bucket yet; the caller sets slotName and links it.
DynamicFieldEntry* allocFieldEntry()
{
   DynamicFieldEntry* entry = gFieldEntryFreeList;
   if (entry)
      gFieldEntryFreeList = entry->next;
   else
      entry = static_cast<DynamicFieldEntry*>(fieldEntryPool().alloc(sizeof(DynamicFieldEntry)));
   // Pool memory is raw, with no constructor run, and a recycled entry still carries its free-list
   // link and old number, so the members are reset either way.
   entry->slotName = nullptr;
   entry->value = nullptr;
   entry->next = nullptr;
   entry->intValue = 0;
   entry->textPending = false;
   return entry;
}

/// Writes the pending "%d" text of an entry's integer.
void writePendingText(DynamicFieldEntry* entry)
{
   if (!entry->textPending)
      return;
   // The longest S32 text, "-2147483648", takes 11 characters and a terminator.
   char text[16];
   U32 length = Interp::formatInt(text, entry->intValue);
   // The stale text's length is room the buffer is known to have.
   if (!entry->value || platformStrlen(entry->value) < length)
   {
      platformFree(entry->value);
      // The new buffer has the full 16 bytes, but later calls rely only on the length of the text
      // in it. Over a stale "7", writing 12 allocates again; over a stale "250" it is written in
      // place.
      entry->value = static_cast<char*>(platformMalloc(sizeof(text)));
   }
   platformMemcpy(entry->value, text, length + 1);
   entry->textPending = false;
}

void releaseFieldEntry(DynamicFieldEntry* entry)
{
   // Only the text goes back to the heap. The next link is overwritten below, so the caller must
   // unlink the entry from its bucket, or save its next, before calling this.
   platformFree(entry->value);
   entry->value = nullptr;
   entry->next = gFieldEntryFreeList;
   gFieldEntryFreeList = entry;
}

// Entries of the field list with a negative type carry no stored value; the code that reads or
// stores values by offset skips them.
bool isMarker(const AbstractClassRep::Field& field) { return field.type < 0; }

/// The dynamic field name of an indexed access: the name with the index appended.
StringTableEntry indexedSlotName(StringTableEntry slotName, const char* arrayIndex)
{
   if (!arrayIndex)
      return slotName;
   // Indexing a dynamic field is plain concatenation: "ammo" with index "2" is the entry "ammo2",
   // so both spellings reach the same value. The result is interned because the dictionary
   // compares names by address.
   char buffer[256];
   platformSprintf(buffer, sizeof(buffer), "%s%s", slotName, arrayIndex);
   return StringTable_insert(buffer);
}

const char* emptyText() { return ""; }

// Dictionary versions come from one counter, so that a version names one set
// of entries of one dictionary (script field sites cache entries by it).
U32 gDictionaryVersions = 0;
// The increment comes first, so the first dictionary gets version 1.
U32 newDictionaryVersion() { return ++gDictionaryVersions; }
} // namespace

//------------------------------------------------------------------------------
// Notify nodes

SimNotifyNode* SimNotifyNode::alloc()
{
   SimNotifyNode* node = gNotifyFreeList;
   if (node)
      gNotifyFreeList = node->next;
   else
      node = static_cast<SimNotifyNode*>(notifyPool().alloc(sizeof(SimNotifyNode)));
   // A recycled node still holds its free-list link in next and a pool node is raw memory, so both
   // get the same reset.
   node->kind = Free;
   node->target = nullptr;
   node->next = node->prev = node->mate = nullptr;
   return node;
}

// The node must be out of every object's list by now, because its links are overwritten. Its mate
// is not touched and has to be released separately.
void SimNotifyNode::release(SimNotifyNode* node)
{
   node->kind = Free;
   node->target = nullptr;
   node->prev = node->mate = nullptr;
   node->next = gNotifyFreeList;
   gNotifyFreeList = node;
}

//------------------------------------------------------------------------------
// Dynamic field dictionary

DynamicFieldDictionary::DynamicFieldDictionary() : mVersion(newDictionaryVersion())
{
   for (DynamicFieldEntry*& head : mHashTable)
      head = nullptr;
}

DynamicFieldDictionary::~DynamicFieldDictionary()
{
   for (DynamicFieldEntry*& head : mHashTable)
   {
      while (head)
      {
         // Read before the release, which reuses the next link for the free list.
         DynamicFieldEntry* next = head->next;
         releaseFieldEntry(head);
         head = next;
      }
   }
}

U32 DynamicFieldDictionary::bucketOf(StringTableEntry slotName)
{
   // Interned names are identified by address, so the address serves as the hash too. The two
   // lowest bits are dropped: addresses 0x1000 and 0x1003 share a bucket.
   return U32((uintptr_t(slotName) >> 2) % HashTableSize);
}

// Adds, replaces or removes an entry, depending on the value. The name must come from the string
// table, as a different copy of the same text would not match.
void DynamicFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value)
{
   if (!value)
      value = "";
   // link is the address of the pointer that leads to the entry: the bucket head or the previous
   // entry's next. After the loop *link is the match or the null end of the chain, so removing and
   // appending both just write *link, with no special case for the head.
   DynamicFieldEntry** link = &mHashTable[bucketOf(slotName)];
   while (*link && (*link)->slotName != slotName)
      link = &(*link)->next;

   // An empty value means that the field does not exist, so the entry goes. Its version must
   // change with it, or a site that cached the entry would read one that is already on the free
   // list.
   if (!*value)
   {
      if (DynamicFieldEntry* entry = *link)
      {
         *link = entry->next;
         releaseFieldEntry(entry);
         mVersion = newDictionaryVersion();
      }
      return;
   }
   if (DynamicFieldEntry* entry = *link)
   {
      // The text now replaces any number stored earlier. With the flag left set, the next read
      // would write the old number over it.
      entry->textPending = false;
      // A value that fits the old one's room replaces it in place (it may
      // even be that text itself).
      size_t length = platformStrlen(value);
      // Only the current text's length is known as room: "blue" over "green" is moved in place,
      // but setting "green" again afterwards allocates, although the buffer would have held it.
      if (entry->value && length <= platformStrlen(entry->value))
      {
         platformMemmove(entry->value, value, length + 1);
         return;
      }
      char* copy = platformStrdup(value);
      platformFree(entry->value);
      entry->value = copy;
      return;
   }
   DynamicFieldEntry* entry = allocFieldEntry();
   entry->slotName = slotName;
   entry->value = platformStrdup(value);
   *link = entry;
   // The version changes when an entry is added or removed. Replacing a value returns earlier and
   // leaves it alone, since the entry stays where it is and cached pointers to it still hold.
   mVersion = newDictionaryVersion();
}

// Stores a number without formatting it; writePendingText makes the text on the first read that
// wants one. Zero is an ordinary value here and keeps its entry, unlike an empty text.
void DynamicFieldDictionary::setFieldInt(StringTableEntry slotName, S32 value)
{
   DynamicFieldEntry** link = &mHashTable[bucketOf(slotName)];
   while (*link && (*link)->slotName != slotName)
      link = &(*link)->next;
   DynamicFieldEntry* entry = *link;
   if (!entry)
   {
      entry = allocFieldEntry();
      entry->slotName = slotName;
      *link = entry;
      mVersion = newDictionaryVersion();
   }
   entry->intValue = value;
   // From here until the text is written, the entry's value is null or stale and must not be read
   // directly.
   entry->textPending = true;
}

// Returns the entry as it stands, possibly with its text still pending. Callers wanting text go
// through findDynamicField or call writePendingText themselves, as lookupFieldText does.
DynamicFieldEntry* DynamicFieldDictionary::findEntry(StringTableEntry slotName) const
{
   for (DynamicFieldEntry* walk = mHashTable[bucketOf(slotName)]; walk; walk = walk->next)
      if (walk->slotName == slotName)
         return walk;
   return nullptr;
}

// Although const, this may fill in the entry's text; the value the field stands for does not
// change.
DynamicFieldEntry* DynamicFieldDictionary::findDynamicField(StringTableEntry slotName) const
{
   DynamicFieldEntry* entry = findEntry(slotName);
   if (entry)
      writePendingText(entry);
   return entry;
}

// Null means there is no such entry. The text belongs to the entry and holds only until the field
// is next changed or removed, so a caller that keeps it needs a copy.
const char* DynamicFieldDictionary::getFieldValue(StringTableEntry slotName) const
{
   DynamicFieldEntry* entry = findDynamicField(slotName);
   return entry ? entry->value : nullptr;
}

// Merges rather than replaces: names found only here keep their values, and names found in both
// take the other's value.
void DynamicFieldDictionary::assignFrom(const DynamicFieldDictionary* other)
{
   mVersion = newDictionaryVersion();
   for (DynamicFieldEntry* head : other->mHashTable)
      for (DynamicFieldEntry* walk = head; walk; walk = walk->next)
      {
         // A pending number is copied as a number, so copying an object does not force its
         // integers into text.
         if (walk->textPending)
            setFieldInt(walk->slotName, walk->intValue);
         else
            setFieldValue(walk->slotName, walk->value);
      }
}

U32 DynamicFieldDictionary::getCount() const
{
   U32 count = 0;
   for (DynamicFieldEntry* head : mHashTable)
      for (DynamicFieldEntry* walk = head; walk; walk = walk->next)
         count++;
   return count;
}

// Bucket -1 with no entry lets the first increment find the first entry by the same path as later
// steps. A null dictionary gives an iterator that is at its end at once, so callers need no check
// of their own.
DynamicFieldIterator::DynamicFieldIterator(const DynamicFieldDictionary* dictionary)
    : mDictionary(dictionary), mBucket(-1), mEntry(nullptr)
{
   ++(*this);
}

DynamicFieldIterator& DynamicFieldIterator::operator++()
{
   if (!mDictionary)
      return *this;
   if (mEntry)
      mEntry = mEntry->next;
   // The rest of the current chain comes first, then the next bucket that is not empty. Past the
   // last bucket mEntry stays null, which ends the callers' loops. The current entry must not be
   // removed during a walk, as its next link is needed here.
   while (!mEntry && mBucket < DynamicFieldDictionary::HashTableSize - 1)
      mEntry = mDictionary->mHashTable[++mBucket];
   // Whoever walks the entries reads their texts.
   if (mEntry)
      writePendingText(mEntry);
   return *this;
}

//------------------------------------------------------------------------------
// Construction

SimObject::SimObject(U8 namespaceLinkMask)
    : name(nullptr), nextInGroupNames(notInIndex()), nextInGlobalNames(notInIndex()), nextInIdIndex(nullptr),
      group(nullptr), flags(ObjStaticFieldsOpen | ObjDynamicFieldsOpen), notifyHead(nullptr), id(0),
      scriptNamespace(nullptr), typeMask(0), dynamicFields(nullptr), canSaveDynamicFields(true), internalName(nullptr),
      classField(nullptr), superclassField(nullptr), linkMask(namespaceLinkMask), namespacesLinked(false),
      removalRunning(false), registrationRunning(false), deletePending(false), holdCount(0)
{
}

SimObject::~SimObject()
{
   // An object destroyed while still registered would leave dangling index
   // entries and queued events: take it out of them first.
   if (Sim::getIdIndex() && Sim::getIdIndex()->find(id) == this)
   {
      // Reached only when the index holds this very object under its id; an unregistered object
      // whose id matches another's leaves that one's entry alone.
      Con::printError("SimObject::~SimObject - object %u destroyed while registered.", id);
      if (Sim::getNameIndex())
         Sim::getNameIndex()->remove(this);
      Sim::getIdIndex()->remove(this);
      Sim::cancelEventsOf(this);
   }
   // Nothing may keep pointing at a destroyed object.
   while (SimNotifyNode* node = notifyHead)
   {
      // Watchers get no onWatchedDeleted call from here, they only lose their nodes. Both halves
      // of a pair must go, or the other object would keep a node whose target is destroyed memory.
      unlinkNotify(node);
      if (node->kind == SimNotifyNode::PointerSlot)
         clearPointerSlot(node);
      else if (node->mate)
      {
         static_cast<SimObject*>(node->target)->unlinkNotify(node->mate);
         SimNotifyNode::release(node->mate);
      }
      SimNotifyNode::release(node);
   }
   delete dynamicFields;
   dynamicFields = nullptr;
}

// Declares the native fields that scripts can reach by name. The setters given here return false,
// which keeps storeStaticField from writing the member itself. For parentGroup this is essential:
// the group pointer has to change through set membership, not by overwriting it.
void SimObject::declareFields()
{
   beginFieldGroup("SimBase");
   addField("canSaveDynamicFields", TypeBool, Offset(canSaveDynamicFields, SimObject));
   addField("internalName", TypeString, Offset(internalName, SimObject));
   addAccessorField("parentGroup", TypeSimObjectPtr, Offset(group, SimObject), &SimObject::setParentGroup,
                    &SimObject::getParentGroup, 1, nullptr, "Group hierarchy parent of the object.");
   endFieldGroup("SimBase");

   beginFieldGroup("Namespace Linking");
   addAccessorField("superclass", TypeString, Offset(superclassField, SimObject), &SimObject::setSuperclassField,
                    &ConsoleObject::defaultProtectedGetFn, 1, nullptr, "Script SuperClass of object.");
   addAccessorField("class", TypeString, Offset(classField, SimObject), &SimObject::setClassField,
                    &ConsoleObject::defaultProtectedGetFn, 1, nullptr, "Script Class of object.");
   endFieldGroup("Namespace Linking");
}

bool SimObject::setParentGroup(void* object, const char* data)
{
   SimObject* self = static_cast<SimObject*>(object);
   // The cast yields null both for an object that was not found and for one that is not a set, so
   // such a text leaves the object in its present group.
   if (SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(data)))
      set->addObject(self);
   return false;
}

const char* SimObject::getParentGroup(void*, const char* data) { return data; }

bool SimObject::setSuperclassField(void* object, const char* data)
{
   // The text is interned because value points into a scratch buffer of storeStaticField that is
   // gone after the write. Null is stored as the empty text.
   static_cast<SimObject*>(object)->superclassField = StringTable_insert(data ? data : "");
   return false;
}

bool SimObject::setClassField(void* object, const char* data)
{
   static_cast<SimObject*>(object)->classField = StringTable_insert(data ? data : "");
   return false;
}

//------------------------------------------------------------------------------
// Virtual operations

bool SimObject::isMethod(const char* methodName)
{
   // An object has no script namespace before onAdd or after onRemove, and so reports no methods
   // then.
   if (!methodName || !*methodName || !scriptNamespace)
      return false;
   return scriptNamespace->lookup(StringTable_insert(methodName)) != nullptr;
}

void SimObject::dumpClassHierarchy()
{
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      Con::printWarning("%s ->", rep->getClassName());
}

// The base object takes no creation arguments: a count other than zero gives false.
bool SimObject::processArguments(S32 argc, const char**) { return argc == 0; }

bool SimObject::onAdd()
{
   flags |= ObjAdded;
   // A starting value only. linkScriptNamespaces calls the unlink step when this is set, and with
   // namespacesLinked still false that step clears the pointer and leaves the shared links alone.
   if (AbstractClassRep* rep = getClassRep())
      scriptNamespace = rep->getNameSpace();
   linkScriptNamespaces();

   const char* track = Con::getVariable("$trackAllObjects");
   // Tracking is on by default: an unset or empty variable tracks the object, and only a value
   // that reads as false turns it off. The tracker set does not add itself.
   if (!*track || Con::getBoolVariable("$trackAllObjects", true))
   {
      SimSet* tracker = nullptr;
      if (Sim::findObjectAsSet("trackerSet", tracker) && tracker != this)
         tracker->addObject(this);
   }
   Sim::adjustObjectCount(1);
   return true;
}

// Counterpart of onAdd: clears the flag, undoes the links and takes back the object count. The
// count stays right only with one call for each onAdd.
void SimObject::onRemove()
{
   flags &= ~U32(ObjAdded);
   unlinkScriptNamespaces();
   Sim::adjustObjectCount(-1);
}

void SimObject::onGroupAdd() {}
void SimObject::onGroupRemove() {}
void SimObject::onStaticModified(const char*, const char*) {}
void SimObject::preInspectApply() {}
void SimObject::postInspectApply() {}
void SimObject::onWatchedDeleted(SimObject*) {}

SimObject* SimObject::findChildByPath(const char*) { return nullptr; }

bool SimObject::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // Empty values are left out, which loses nothing for dynamic fields, where empty already means
   // absent. parentGroup is left out whatever its value or letter case.
   return value && *value && platformStricmp(fieldName, "parentGroup") != 0;
}

// write, writeFields, writeObject, readObject and saveToFile live with the
// rest of object persistence (simPersistence.cpp).

void SimObject::buildFilterList() { Con::executeMethodArgs(this, 1, "buildFilterList"); }

void SimObject::copyStateTo(SimObject* target)
{
   target->classField = classField;
   target->superclassField = superclassField;
   target->linkScriptNamespaces();
}

bool SimObject::routesConsoleMethod(const char*, S32&) { return false; }

//------------------------------------------------------------------------------
// Identity

const char* SimObject::getIdText() const
{
   // One buffer serves all objects, so the text holds only until the next call; showing two ids in
   // one message needs a copy of the first.
   static char buffer[64];
   platformSprintf(buffer, sizeof(buffer), "%d", S32(id));
   return buffer;
}

// A name equal to the class name is reported but still assigned. Null and empty both mean unnamed
// and are stored as null.
void SimObject::assignName(const char* newName)
{
   const char* className = getClassName();
   if (newName && !platformStricmp(className, newName))
      Con::printError("SimObject::assignName - Assigning name '%s' to instance of object with type '%s'. This can "
                      "cause namespace linking issues.",
                      newName, className);

   StringTableEntry interned = (newName && *newName) ? StringTable_insert(newName) : nullptr;
   ObjectNameIndex* global = Sim::getNameIndex();
   // Both indexes go by name, so the object must leave them under the old name and come back under
   // the new one. The group's index is updated for any member, the global one only for an added
   // object.
   if (group)
      group->groupNames.remove(this);
   if ((flags & ObjAdded) && global)
      global->remove(this);
   name = interned;
   if (group)
      group->groupNames.insert(this);
   if ((flags & ObjAdded) && global)
      global->insert(this);
}

void SimObject::changeId(SimObjectId newId)
{
   ObjectIdIndex* index = Sim::getIdIndex();
   // An object that is not added has no index entry to move, so the id is simply stored, zero
   // included.
   if (!(flags & ObjAdded) || !index)
   {
      id = newId;
      return;
   }
   // The index goes by id, so the entry is removed before the id changes and inserted after. For
   // an added object, zero asks for a newly taken id.
   index->remove(this);
   id = newId ? newId : Sim::takeNextObjectId();
   index->insert(this);
}

void SimObject::setInternalName(const char* text)
{
   // Null keeps the present internal name, while an empty text replaces it.
   if (text)
      internalName = StringTable_insert(text);
}

bool SimObject::isChildOfGroup(SimGroup* parent) const
{
   if (!parent)
      return false;
   // An object counts as a child of itself. Beyond that the owners are followed upward, so a
   // member of an inner group is also a child of the outer one.
   if (static_cast<const SimObject*>(parent) == this)
      return true;
   for (SimGroup* walk = group; walk; walk = walk->group)
      if (walk == parent)
         return true;
   return false;
}

void SimObject::setSelected(bool selected)
{
   if (selected)
      flags |= ObjSelected;
   else
      flags &= ~U32(ObjSelected);
}

// While static fields are closed, by-name access skips the native fields, and the same name
// reaches a dynamic field instead if those are open.
void SimObject::setModStaticFields(bool open)
{
   if (open)
      flags |= ObjStaticFieldsOpen;
   else
      flags &= ~U32(ObjStaticFieldsOpen);
}

// Closing keeps the existing entries: getFieldText returns empty text and dynamic writes are
// dropped until the fields are opened again.
void SimObject::setModDynamicFields(bool open)
{
   if (open)
      flags |= ObjDynamicFieldsOpen;
   else
      flags &= ~U32(ObjDynamicFieldsOpen);
}

bool SimObject::isMemberOfClass(const char* className) const
{
   // Starts at the object's own class and climbs to the root, so ancestors match as well, without
   // regard to letter case.
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      if (!platformStricmp(rep->getClassName(), className))
         return true;
   return false;
}

//------------------------------------------------------------------------------
// Fields by name

const char* SimObject::getFieldText(StringTableEntry slotName, const char* arrayIndex)
{
   S32 unused;
   // With integers not allowed the result is always text, and the last argument is never written.
   return lookupFieldText(slotName, arrayIndex, false, unused);
}

// Null means the field holds a number whose text is still pending, and intValue has it. Otherwise
// the text is returned and intValue is left untouched, so the caller must test the pointer first.
const char* SimObject::getFieldTextOrInt(StringTableEntry slotName, const char* arrayIndex, S32& intValue)
{
   return lookupFieldText(slotName, arrayIndex, true, intValue);
}

const char* SimObject::lookupFieldText(StringTableEntry slotName, const char* arrayIndex, bool intAllowed,
                                       S32& intValue)
{
   if (flags & ObjStaticFieldsOpen)
   {
      const AbstractClassRep::Field* field = findField(slotName);
      if (field && !isMarker(*field))
      {
         S32 index = arrayIndex ? platformAtoi(arrayIndex) : -1;
         // Here -1 stands for a missing index. A single-element field takes it as element 0, while
         // an array reads as empty: with 4 elements, "0" to "3" give values, and "4" or no index
         // gives empty text.
         if (index == -1 && field->elementCount == 1)
            index = 0;
         if (index < 0 || index >= field->elementCount)
            return emptyText();
         const char* text = Con::getTypedData(field->type, reinterpret_cast<char*>(this) + field->offset, U32(index),
                                              field->table, field->flag);
         // The getter is handed the converted text and may return another in its place; null from
         // either step becomes empty text.
         if (field->getDataFn)
            text = field->getDataFn(this, text);
         return text ? text : emptyText();
      }
   }
   if ((flags & ObjDynamicFieldsOpen) && dynamicFields)
   {
      // Also reached for the name of a marker entry, which counts as having no native field.
      DynamicFieldEntry* entry = dynamicFields->findEntry(indexedSlotName(slotName, arrayIndex));
      if (!entry)
         return emptyText();
      if (entry->textPending && intAllowed)
      {
         intValue = entry->intValue;
         return nullptr;
      }
      writePendingText(entry);
      return entry->value;
   }
   return emptyText();
}

void SimObject::storeStaticField(const AbstractClassRep::Field* field, S32 index, const char* value)
{
   const U32 size = 2048;
   // The first buffer is for prepData to build its result in; the second holds a private copy for
   // the setter and the type to read. If either cannot be had, nothing is stored.
   FrameScratch prepared(size);
   FrameScratch copy(size);
   char* prepBuffer = prepared.as<char>();
   char* copyBuffer = copy.as<char>();
   if (!prepBuffer || !copyBuffer)
      return;
   ConsoleBaseType* type = ConsoleBaseType::getType(field->type);
   const char* text = type ? type->prepData(value, prepBuffer, size) : value;
   // Clearing the buffer and copying at most size - 1 characters guarantees a terminator. Longer
   // text is cut to 2047 characters.
   platformMemset(copyBuffer, 0, size);
   platformStrncpy(copyBuffer, text ? text : "", size - 1);
   // A setter decides whether the member is written: false means that it has handled or refused
   // the value, as setClassField does after storing the interned text itself.
   bool store = field->setDataFn ? field->setDataFn(this, copyBuffer) : true;
   if (store)
   {
      const char* argv[1] = {copyBuffer};
      Con::setTypedData(field->type, reinterpret_cast<char*>(this) + field->offset, U32(index), 1, argv, field->table,
                        field->flag);
   }
}

void SimObject::setFieldText(StringTableEntry slotName, const char* arrayIndex, const char* value)
{
   if (!value)
      value = "";
   if (flags & ObjStaticFieldsOpen)
   {
      const AbstractClassRep::Field* field = findField(slotName);
      // A deprecated field is accepted and its value dropped.
      if (field && field->type == AbstractClassRep::DeprecatedFieldType)
         return;
      if (field && !isMarker(*field))
      {
         // A field's setter may run script (joining a group wakes a control)
         // that deletes this object: it stays in memory until the write is done.
         Con::NativeFrameScope frame;
         // A missing index means element 0. An index outside the field stores nothing, but
         // onStaticModified is still called and the write does not go on to the dynamic fields.
         S32 index = arrayIndex ? platformAtoi(arrayIndex) : 0;
         if (field->elementCount >= 1 && index >= 0 && index < field->elementCount)
            storeStaticField(field, index, value);
         onStaticModified(slotName, value);
         return;
      }
   }
   if (!(flags & ObjDynamicFieldsOpen))
      return;
   // Created on the first write, so an object without dynamic fields has a null pointer here,
   // which readers must check for.
   if (!dynamicFields)
      dynamicFields = new DynamicFieldDictionary;
   dynamicFields->setFieldValue(indexedSlotName(slotName, arrayIndex), value);
}

void SimObject::setFieldInt(StringTableEntry slotName, const char* arrayIndex, S32 value)
{
   // Native fields (and closed dynamic ones) take the text as always.
   if (((flags & ObjStaticFieldsOpen) && findField(slotName)) || !(flags & ObjDynamicFieldsOpen))
   {
      // Going through setFieldText runs the same type conversion and setter as a text write, and
      // applies the same rule for closed fields.
      char text[16];
      Interp::formatInt(text, value);
      setFieldText(slotName, arrayIndex, text);
      return;
   }
   if (!dynamicFields)
      dynamicFields = new DynamicFieldDictionary;
   dynamicFields->setFieldInt(indexedSlotName(slotName, arrayIndex), value);
}

void SimObject::copyFieldsFrom(SimObject* other)
{
   if (!other || other == this)
      return;
   // Native fields are copied only between objects of exactly the same class, because this
   // object's field list supplies the offsets applied to both. Dynamic fields have no such limit
   // and are copied below in any case.
   if (other->getClassRep() == getClassRep())
   {
      for (const AbstractClassRep::Field& field : getFieldList())
      {
         if (isMarker(field))
            continue;
         for (S32 element = 0; element < field.elementCount; element++)
         {
            const char* text = Con::getTypedData(field.type, reinterpret_cast<char*>(other) + field.offset,
                                                 U32(element), field.table, field.flag);
            if (field.getDataFn)
               text = field.getDataFn(other, text);
            if (!text)
               continue;
            // The text may live in a console buffer that the store reuses.
            std::string value = text;
            // Storing this way runs the field's setter, so parentGroup changes set membership
            // through setParentGroup instead of copying a raw pointer.
            storeStaticField(&field, element, value.c_str());
         }
      }
   }
   copyDynamicFieldsFrom(other);
}

void SimObject::copyDynamicFieldsFrom(SimObject* other)
{
   // Copying from itself is ruled out, as assignFrom would otherwise walk the dictionary it is
   // writing to.
   if (!other || other == this || !other->dynamicFields)
      return;
   if (!dynamicFields)
      dynamicFields = new DynamicFieldDictionary;
   dynamicFields->assignFrom(other->dynamicFields);
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   // The best match so far is handed from one source to the next, so methods, native fields and
   // dynamic fields compete for a single result.
   const char* best = scriptNamespace ? scriptNamespace->tabComplete(prevText, baseLen, forward) : nullptr;
   for (const AbstractClassRep::Field& field : getFieldList())
      if (!isMarker(field))
         best = Con::tabCompleteCandidate(field.pFieldname, prevText, baseLen, forward, best);
   for (DynamicFieldIterator walk(dynamicFields); walk.current(); ++walk)
      best = Con::tabCompleteCandidate(walk->slotName, prevText, baseLen, forward, best);
   return best;
}

namespace
{
void printEscapedValue(const char* prefix, const char* text)
{
   // Leaves room for each character to grow to four, plus the terminator. The prefix brings the
   // opening quote and the message format adds the closing one.
   std::vector<char> escaped(platformStrlen(text) * 4 + 1);
   Con::interpreterHooks().expandEscape(escaped.data(), text);
   Con::printMessage("%s%s\"", prefix, escaped.data());
}

bool nameLess(const char* a, const char* b) { return platformStricmp(a, b) < 0; }
} // namespace

void SimObject::dump()
{
   Con::printMessage("Member Fields:");
   // Pointers are sorted instead of the list itself, which belongs to the class and must keep its
   // order.
   std::vector<const AbstractClassRep::Field*> fields;
   for (const AbstractClassRep::Field& field : getFieldList())
      if (!isMarker(field) && field.elementCount >= 1)
         fields.push_back(&field);
   std::sort(fields.begin(), fields.end(),
             [](const AbstractClassRep::Field* a, const AbstractClassRep::Field* b)
             { return nameLess(a->pFieldname, b->pFieldname); });
   char prefix[512];
   for (const AbstractClassRep::Field* field : fields)
   {
      for (S32 element = 0; element < field->elementCount; element++)
      {
         const char* text = Con::getTypedData(field->type, reinterpret_cast<char*>(this) + field->offset, U32(element),
                                              field->table, field->flag);
         if (field->getDataFn)
            text = field->getDataFn(this, text);
         if (!text)
            continue;
         // Copied before printing, because the text may live in a console buffer that printing
         // could reuse.
         std::string value = text;
         if (field->elementCount == 1)
            platformSprintf(prefix, sizeof(prefix), "  %s = \"", field->pFieldname);
         else
            platformSprintf(prefix, sizeof(prefix), "  %s[%d] = \"", field->pFieldname, element);
         printEscapedValue(prefix, value.c_str());
      }
   }

   Con::printMessage("Tagged Fields:");
   std::vector<DynamicFieldEntry*> tagged;
   // An entry that shares its name with a native field is not listed. The iterator has already
   // written any pending number, so the value can be printed directly below.
   for (DynamicFieldIterator walk(dynamicFields); walk.current(); ++walk)
      if (!findField(walk->slotName))
         tagged.push_back(walk.current());
   std::sort(tagged.begin(), tagged.end(),
             [](const DynamicFieldEntry* a, const DynamicFieldEntry* b) { return nameLess(a->slotName, b->slotName); });
   for (DynamicFieldEntry* entry : tagged)
   {
      platformSprintf(prefix, sizeof(prefix), "  %s = \"", entry->slotName);
      printEscapedValue(prefix, entry->value);
   }

   Con::printMessage("Methods:");
   if (scriptNamespace)
   {
      std::vector<NamespaceEntry*> entries;
      scriptNamespace->getEntryList(entries);
      for (NamespaceEntry* entry : entries)
         Con::printMessage("  %s() - %s", entry->mFunctionName, entry->mUsage ? entry->mUsage : "");
   }
}

bool SimObject::isLocked()
{
   if (!dynamicFields)
      return false;
   // Only the dictionary is consulted, so a missing entry means unlocked, just as having no
   // dictionary does.
   const char* value = dynamicFields->getFieldValue(StringTable_insert("locked"));
   return value && platformAtob(value);
}

void SimObject::setLocked(bool locked)
{
   // Unlocking stores the text "false", so the entry stays and is seen when fields are walked or
   // copied.
   setFieldText(StringTable_insert("locked"), nullptr, locked ? "true" : "false");
}

bool SimObject::isHidden()
{
   if (!dynamicFields)
      return false;
   // Follows the same rule as isLocked: a missing entry counts as visible.
   const char* value = dynamicFields->getFieldValue(StringTable_insert("hidden"));
   return value && platformAtob(value);
}

void SimObject::setHidden(bool hidden)
{
   setFieldText(StringTable_insert("hidden"), nullptr, hidden ? "true" : "false");
}

//------------------------------------------------------------------------------
// Notify list

void SimObject::pushNotify(SimNotifyNode* node)
{
   // New nodes go to the head, which takes constant time. unwatchDeletion depends on this order
   // when it matches pairs.
   node->prev = nullptr;
   node->next = notifyHead;
   if (notifyHead)
      notifyHead->prev = node;
   notifyHead = node;
}

// The node must be in this object's list: one without a prev is taken for the head, and notifyHead
// is rewritten. kind, target and mate survive, so callers can still act on them before the
// release.
void SimObject::unlinkNotify(SimNotifyNode* node)
{
   if (node->prev)
      node->prev->next = node->next;
   else
      notifyHead = node->next;
   if (node->next)
      node->next->prev = node->prev;
   node->next = node->prev = nullptr;
}

void SimObject::watchDeletion(SimObject* other)
{
   if (!other)
      return;
   // The two nodes name each other as mates, so either side can end the relation without searching
   // the other's list. Watching the same object twice makes two pairs, and each needs its own
   // unwatchDeletion.
   SimNotifyNode* watchedBy = SimNotifyNode::alloc();
   watchedBy->kind = SimNotifyNode::WatchedBy;
   watchedBy->target = this;
   SimNotifyNode* watching = SimNotifyNode::alloc();
   watching->kind = SimNotifyNode::Watching;
   watching->target = other;
   watchedBy->mate = watching;
   watching->mate = watchedBy;
   other->pushNotify(watchedBy);
   pushNotify(watching);
}

void SimObject::unwatchDeletion(SimObject* other)
{
   if (!other)
      return;
   // The watched object's list is the short one (a set's own list holds a
   // node per member); pairs are pushed together, so its first match pairs
   // with the first match in this list.
   for (SimNotifyNode* walk = other->notifyHead; walk; walk = walk->next)
   {
      if (walk->kind == SimNotifyNode::WatchedBy && walk->target == this)
      {
         // Taken before the release, which clears the mate pointer.
         SimNotifyNode* mate = walk->mate;
         other->unlinkNotify(walk);
         unlinkNotify(mate);
         SimNotifyNode::release(walk);
         SimNotifyNode::release(mate);
         return;
      }
   }
}

void SimObject::addPointerSlot(SimObject** slot)
{
   SimNotifyNode* node = SimNotifyNode::alloc();
   node->kind = SimNotifyNode::PointerSlot;
   // The address of the reference is kept, not the pointer in it, so that it can be set to null
   // later. It must therefore be removed before the reference's own memory goes away.
   node->target = slot;
   pushNotify(node);
   slotNodes()[slot] = node;
}

void SimObject::removePointerSlot(SimObject** slot)
{
   // An unknown slot is ignored, which covers one already cleared because its object went. The
   // call must be made on the object whose list holds the node, since unlinking may rewrite that
   // list's head.
   auto found = slotNodes().find(slot);
   if (found == slotNodes().end())
      return;
   SimNotifyNode* node = found->second;
   slotNodes().erase(found);
   unlinkNotify(node);
   SimNotifyNode::release(node);
}

// Ends the relations in which this object is the watcher. Objects watching this one, and tracked
// pointers to it, keep their nodes.
void SimObject::dropWatches()
{
   SimNotifyNode* walk = notifyHead;
   while (walk)
   {
      // Saved first, because releasing the node turns its next into a free-list link.
      SimNotifyNode* next = walk->next;
      if (walk->kind == SimNotifyNode::Watching)
      {
         SimNotifyNode* mate = walk->mate;
         static_cast<SimObject*>(walk->target)->unlinkNotify(mate);
         unlinkNotify(walk);
         SimNotifyNode::release(mate);
         SimNotifyNode::release(walk);
      }
      walk = next;
   }
}

void SimObject::notifyWatchers()
{
   // The head is read afresh each time: a watcher told here may delete other
   // watchers, whose nodes then leave this list.
   while (SimNotifyNode* node = notifyHead)
   {
      unlinkNotify(node);
      switch (node->kind)
      {
      case SimNotifyNode::WatchedBy:
      {
         SimObject* watcher = static_cast<SimObject*>(node->target);
         SimNotifyNode* mate = node->mate;
         // The mate leaves the watcher's list before the callback, so a watcher that deletes
         // itself there does not meet the pair. Both nodes are released afterwards, and the
         // watcher is not touched again.
         watcher->unlinkNotify(mate);
         watcher->onWatchedDeleted(this);
         SimNotifyNode::release(mate);
         break;
      }
      // This object's own watches end as well, with no callback, since the watched object is not
      // the one going.
      case SimNotifyNode::Watching:
      {
         SimNotifyNode* mate = node->mate;
         static_cast<SimObject*>(node->target)->unlinkNotify(mate);
         SimNotifyNode::release(mate);
         break;
      }
      case SimNotifyNode::PointerSlot:
         clearPointerSlot(node);
         break;
      default:
         break;
      }
      SimNotifyNode::release(node);
   }
}

//------------------------------------------------------------------------------
// Namespace links

void SimObject::linkScriptNamespaces()
{
   // Old links come off first, so that linking again does not stack a second set on top.
   if (scriptNamespace)
      unlinkScriptNamespaces();
   namespacesLinked = true;

   // The chain grows from the native class: superclass Base, class Door and name FrontDoor link
   // Base to the class, Door to Base and FrontDoor to Door. A skipped or refused step leaves
   // parent as it was, so the next one attaches to the last namespace that was linked.
   StringTableEntry parent = StringTable_insert(getClassName());
   if ((linkMask & LinkSuperclassField) && superclassField && *superclassField)
   {
      // A refused field is emptied, so that unlinkScriptNamespaces does not try to undo a link
      // that was not made.
      if (Con::linkNamespacesByName(parent, superclassField))
         parent = superclassField;
      else
         superclassField = StringTable_insert("");
   }
   if ((linkMask & LinkClassField) && classField && *classField)
   {
      if (Con::linkNamespacesByName(parent, classField))
         parent = classField;
      else
         classField = StringTable_insert("");
   }
   if (name && *name)
   {
      // A refused name is kept, as it still identifies the object; the unlink step tells by the
      // namespace's own name whether it was linked.
      if (Con::linkNamespacesByName(parent, name))
         parent = name;
   }
   // The lookup starts at the last namespace linked; with no links that is the native class's own.
   scriptNamespace = Con::lookupNamespace(parent);
}

void SimObject::unlinkScriptNamespaces()
{
   if (!scriptNamespace)
      return;
   // The class namespace set by onAdd before this object linked anything:
   // undoing links here would take away those of other objects.
   if (!namespacesLinked)
   {
      scriptNamespace = nullptr;
      return;
   }
   namespacesLinked = false;
   StringTableEntry className = StringTable_insert(getClassName());
   bool superLinked = (linkMask & LinkSuperclassField) && superclassField && *superclassField;
   bool classLinked = (linkMask & LinkClassField) && classField && *classField;

   // The name is in the chain only when its link was made: a name like the
   // namespace below it would have closed a cycle and was refused.
   StringTableEntry child = name;
   // The namespace that the name would have been linked to: the class field's, else the
   // superclass's, else the native class's.
   StringTableEntry below = classLinked ? classField : superLinked ? superclassField : className;
   if (!child || !*child || child == below || scriptNamespace->mName != child)
   {
      // A class field is only in the chain when the object links it.
      child = (linkMask & LinkClassField) ? classField : nullptr;
      if (!child || !*child)
      {
         // With neither a name nor a class field in the chain, the superclass link is the only one
         // there can be.
         if (superLinked)
            Con::unlinkNamespacesByName(className, superclassField);
         scriptNamespace = nullptr;
         return;
      }
   }
   else if (classLinked)
   {
      // Links come off from the object's end towards the native class. With FrontDoor, Door and
      // Base the pairs are Door and FrontDoor, Base and Door, then the native class and Base, with
      // child moving down after each success.
      if (Con::unlinkNamespacesByName(classField, child))
         child = classField;
   }
   if (superLinked)
   {
      if (Con::unlinkNamespacesByName(superclassField, child))
         child = superclassField;
   }
   Con::unlinkNamespacesByName(className, child);
   scriptNamespace = nullptr;
}
