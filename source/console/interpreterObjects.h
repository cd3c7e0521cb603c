#pragma once
// What the interpreter needs from the object manager beyond the console's own
// object seam (ConsoleSimHooks: look-up, id, name, namespace, field read, class
// test). The object manager fills this table when it starts; while an entry is
// null the interpreter treats the operation as unavailable: object creation
// fails with its usual message, field writes do nothing.
#include "platform/types.h"

class ConsoleObject;
class SimObject;
class Namespace;

/// What one field access of the code remembers of the dynamic field entry it
/// reached last, so that the next access of the same object's field is a
/// compare and a load. Only the object manager reads and fills it.
struct FieldSiteCache
{
   const void* object = nullptr;
   const void* dictionary = nullptr;
   U32 version = 0;
   U32 flags = 0;
   void* entry = nullptr;
};

struct InterpreterObjectHooks
{
   //---------------------------------------------------------------------------
   // Fields and methods

   /// The object's field write operation (static or dynamic field).
   void (*setDataField)(SimObject* object, StringTableEntry field, const char* arrayIndex, const char* value);
   /// The same with the "%d" text of an integer, which a dynamic field writes
   /// only when the text is read.
   void (*setDataFieldInt)(SimObject* object, StringTableEntry field, const char* arrayIndex, S32 value);
   /// The field's text, or null with intValue set for a dynamic field whose
   /// integer has no text yet.
   const char* (*getDataFieldOrInt)(SimObject* object, StringTableEntry field, const char* arrayIndex, S32& intValue);
   /// The same two for a field without an index, through the cache of the
   /// site that names the field.
   void (*setDataFieldIntCached)(SimObject* object, StringTableEntry field, FieldSiteCache& cache, S32 value);
   const char* (*getDataFieldCached)(SimObject* object, StringTableEntry field, FieldSiteCache& cache,
                                     S32& intValue);
   const char* (*getClassName)(SimObject* object);
   /// SimObject::routesConsoleMethod: true when the object forwards the
   /// method; routing receives the routing result.
   bool (*routesConsoleMethod)(SimObject* object, StringTableEntry method, S32& routing);
   /// The object's namespace, or null when it routes the method to its
   /// components (routing -2): a method call's two look-ups in one call.
   Namespace* (*ownMethodNamespace)(SimObject* object, StringTableEntry method);
   /// DynamicConsoleMethodComponent::callMethod(argc, argv, false); does
   /// nothing for other objects. False when the calls deleted the object.
   bool (*callComponentMethod)(SimObject* object, S32 argc, const char** argv);
   /// Sim::lookupObjectById: the same object as a look-up of the id's
   /// decimal text, without the text.
   SimObject* (*findObjectById)(U32 id);
   /// SimGroup::findObjectByInternalName (null when none).
   SimObject* (*findObjectByInternalName)(SimObject* group, StringTableEntry name, bool searchChildren);

   //---------------------------------------------------------------------------
   // Creation from script

   /// The object of that name in the datablock group, or null.
   SimObject* (*findDatablock)(const char* name);
   /// The SimObject of a created console object, or null when it is none.
   SimObject* (*toSimObject)(ConsoleObject* object);
   /// False when the datablock ids are used up (the error is printed).
   bool (*assignDatablockId)(SimObject* object);
   void (*copyFieldsFrom)(SimObject* object, SimObject* parent);
   void (*assignName)(SimObject* object, const char* name);
   void (*setInternalName)(SimObject* object, const char* name);
   bool (*processArguments)(SimObject* object, S32 argc, const char** argv);
   /// Sets ObjStaticFieldsOpen and ObjDynamicFieldsOpen.
   void (*openFields)(SimObject* object);
   /// ObjAdded is set.
   bool (*isAdded)(SimObject* object);
   /// Message::getNextMessageID (-1 when none is left).
   S32 (*getNextMessageID)();
   bool (*addToSim)(SimObject* object);
   bool (*addToSimWithId)(SimObject* object, U32 id);
   /// SimDataBlock::preload(server, errorBuffer of 256 bytes).
   bool (*preload)(SimObject* object, bool server, char* errorBuffer);
   void (*deleteFromSim)(SimObject* object);
   /// Destroys an object that was never registered.
   void (*destroy)(SimObject* object);
   /// The group the object belongs to, or null.
   SimObject* (*getGroup)(SimObject* object);
   SimObject* (*getRootGroup)();
   /// SimSet::addObject (groups included).
   void (*addToSet)(SimObject* set, SimObject* object);
   /// SimComponent::addComponent.
   bool (*addComponent)(SimObject* component, SimObject* child);
};

namespace Con
{
InterpreterObjectHooks& interpreterObjectHooks();
}

namespace Interp
{
/// Registers a tagged string with the network string table and returns its
/// id. Until networking installs its own, the interpreter numbers the texts
/// itself.
typedef U32 (*TaggedStringRegistrar)(const char* text);
void setTaggedStringRegistrar(TaggedStringRegistrar registrar);

/// True while a script execution is being stopped after a fatal script
/// error (stack overflow); every nested execution returns at once.
bool isAborting();
} // namespace Interp
