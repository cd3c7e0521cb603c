// The interpreter's object operations over the object manager's classes.
#include "console/interpreterObjects.h"

#include "console/consoleObject.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"
#include "sim/simFieldSiteCache.h"

namespace
{
void setDataField(SimObject* object, StringTableEntry field, const char* arrayIndex, const char* value)
{
   object->setFieldText(field, arrayIndex, value);
}

void setDataFieldInt(SimObject* object, StringTableEntry field, const char* arrayIndex, S32 value)
{
   object->setFieldInt(field, arrayIndex, value);
}

const char* getDataFieldOrInt(SimObject* object, StringTableEntry field, const char* arrayIndex, S32& intValue)
{
   return object->getFieldTextOrInt(field, arrayIndex, intValue);
}

/// The existing dynamic field of that name (no index) that the site's cache
/// knows, or found and remembered; null for native fields and missing ones.
DynamicFieldEntry* cachedDynamicField(SimObject* object, StringTableEntry field, FieldSiteCache& cache)
{
   if (DynamicFieldEntry* cached = cachedDynamicFieldEntry(object, cache))
      return cached;
   DynamicFieldDictionary* dictionary = object->getFieldDictionary();
   // Only these two bits matter to the choice below, and the same masked value goes into the
   // cache.
   U32 open = object->flags & (SimObject::ObjStaticFieldsOpen | SimObject::ObjDynamicFieldsOpen);
   // While static fields are open, a native field hides a dynamic one of the same name, so the
   // general path must handle it. With static fields closed, findField is not asked and the
   // dictionary entry is used even if the class has such a field.
   if (!dictionary || !(open & SimObject::ObjDynamicFieldsOpen) ||
       ((open & SimObject::ObjStaticFieldsOpen) && object->findField(field)))
      return nullptr;
   DynamicFieldEntry* entry = dictionary->findEntry(field);
   // The entry pointer holds only for the state it was found in, so the object, dictionary,
   // dictionary version and open bits are stored beside it. A miss leaves the cache as it was, and
   // the next access searches again.
   if (entry)
      cache = {object, dictionary, dictionary->getVersion(), open, entry};
   return entry;
}

// Writes in place only when the dynamic field already exists. A native field, or one still to be
// created, gets null from cachedDynamicField and goes through setFieldInt with no index.
void setDataFieldIntCached(SimObject* object, StringTableEntry field, FieldSiteCache& cache, S32 value)
{
   if (DynamicFieldEntry* entry = cachedDynamicField(object, field, cache))
      storeCachedFieldInt(entry, value);
   else
      object->setFieldInt(field, nullptr, value);
}

const char* getDataFieldCached(SimObject* object, StringTableEntry field, FieldSiteCache& cache, S32& intValue)
{
   DynamicFieldEntry* entry = cachedDynamicField(object, field, cache);
   if (!entry)
      return object->getFieldTextOrInt(field, nullptr, intValue);
   // An integer stored without its text is handed over as a number: the null result is the signal
   // to read intValue. When the entry's text is returned, intValue is left untouched.
   if (entry->textPending)
   {
      intValue = entry->intValue;
      return nullptr;
   }
   return entry->value;
}

const char* getClassName(SimObject* object) { return object->getClassName(); }

bool routesConsoleMethod(SimObject* object, StringTableEntry method, S32& routing)
{
   return object->routesConsoleMethod(method, routing);
}

// Withholds the namespace only when the object reports routing and the result is exactly -2; with
// other routing results the object's own namespace is still returned.
Namespace* ownMethodNamespace(SimObject* object, StringTableEntry method)
{
   S32 routing = 0;
   if (object->routesConsoleMethod(method, routing) && routing == -2)
      return nullptr;
   return object->getNamespace();
}

SimObject* findObjectById(U32 id) { return Sim::lookupObjectById(id); }

// An object that is not a SimSet, or a null group, fails the cast and gives null.
SimObject* findObjectByInternalName(SimObject* group, StringTableEntry name, bool searchChildren)
{
   SimSet* set = dynamic_cast<SimSet*>(group);
   return set ? set->findObjectByInternalName(name, searchChildren) : nullptr;
}

// An empty name, or no datablock group, gives null without a search. The first character is read,
// so the name must not be null.
SimObject* findDatablock(const char* name)
{
   SimDataBlockGroup* group = Sim::getDataBlockGroup();
   return group && name[0] ? group->findObject(name) : nullptr;
}

SimObject* toSimObject(ConsoleObject* object) { return dynamic_cast<SimObject*>(object); }

bool assignDatablockId(SimObject* object)
{
   SimDataBlock* block = dynamic_cast<SimDataBlock*>(object);
   return block && block->assignDatablockId();
}

void copyFieldsFrom(SimObject* object, SimObject* parent) { object->copyFieldsFrom(parent); }
void assignName(SimObject* object, const char* name) { object->assignName(name); }
void setInternalName(SimObject* object, const char* name) { object->setInternalName(name); }

bool processArguments(SimObject* object, S32 argc, const char** argv)
{
   return object->processArguments(argc, argv);
}

void openFields(SimObject* object)
{
   object->setModStaticFields(true);
   object->setModDynamicFields(true);
}

bool isAdded(SimObject* object) { return object->isProperlyAdded(); }
bool addToSim(SimObject* object) { return object->addToSim(); }
bool addToSimWithId(SimObject* object, U32 id) { return object->addToSimWithId(id); }

// Objects other than datablocks have nothing to preload and count as successful, with errorBuffer
// left untouched.
bool preload(SimObject* object, bool server, char* errorBuffer)
{
   SimDataBlock* block = dynamic_cast<SimDataBlock*>(object);
   return block ? block->preload(server, errorBuffer) : true;
}

void deleteFromSim(SimObject* object) { object->deleteFromSim(); }
void destroy(SimObject* object) { delete object; }
SimObject* getGroup(SimObject* object) { return object->getGroup(); }
SimObject* getRootGroup() { return Sim::getRootGroup(); }

void addToSet(SimObject* set, SimObject* object)
{
   if (SimSet* target = dynamic_cast<SimSet*>(set))
   {
      // Joining a control wakes the object, whose script may delete the set.
      SimObjectHold hold(target);
      target->addObject(object);
   }
}

// The constructor fills the interpreter's table during static initialization, because
// sObjectHookInstaller is a namespace-scope object. A function above reaches the interpreter only
// through its assignment here, so a new hook needs both the function and its line.
struct ObjectHookInstaller
{
   ObjectHookInstaller()
   {
      InterpreterObjectHooks& hooks = Con::interpreterObjectHooks();
      hooks.setDataField = setDataField;
      hooks.setDataFieldInt = setDataFieldInt;
      hooks.getDataFieldOrInt = getDataFieldOrInt;
      hooks.setDataFieldIntCached = setDataFieldIntCached;
      hooks.getDataFieldCached = getDataFieldCached;
      hooks.getClassName = getClassName;
      hooks.routesConsoleMethod = routesConsoleMethod;
      hooks.ownMethodNamespace = ownMethodNamespace;
      hooks.findObjectById = findObjectById;
      hooks.findObjectByInternalName = findObjectByInternalName;
      hooks.findDatablock = findDatablock;
      hooks.toSimObject = toSimObject;
      hooks.assignDatablockId = assignDatablockId;
      hooks.copyFieldsFrom = copyFieldsFrom;
      hooks.assignName = assignName;
      hooks.setInternalName = setInternalName;
      hooks.processArguments = processArguments;
      hooks.openFields = openFields;
      hooks.isAdded = isAdded;
      hooks.addToSim = addToSim;
      hooks.addToSimWithId = addToSimWithId;
      hooks.preload = preload;
      hooks.deleteFromSim = deleteFromSim;
      hooks.destroy = destroy;
      hooks.getGroup = getGroup;
      hooks.getRootGroup = getRootGroup;
      hooks.addToSet = addToSet;
      // getNextMessageID, callComponentMethod and addComponent are installed
      // by the message and component classes themselves.
   }
} sObjectHookInstaller;
} // namespace
