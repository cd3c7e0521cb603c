#pragma once
// The object manager: the registry of live objects, the well-known sets and
// groups, and the timed event queue. Including this header gives the whole
// object model.
//
// Interface for the interpreter's object creation ("new" and "datablock"):
//   1. ConsoleObject* made = AbstractClassRep::createByClassName(className);
//      SimObject* object = dynamic_cast<SimObject*>(made);       // null: not a SimObject
//      SimDataBlock* block = dynamic_cast<SimDataBlock*>(made);  // for "datablock"
//   2. A datablock first takes its id: block->assignDatablockId(); when that
//      returns false the id range is used up (the error is printed): destroy it.
//      Re-declaration: Sim::getDataBlockGroup()->findObject(name).
//   3. Copy a parent's fields: object->copyFieldsFrom(Sim::lookupObject(parentName)).
//      Name it: object->assignName(name), or object->setInternalName(name).
//      Extra arguments: object->processArguments(argc, argv); false: destroy it.
//      Not a datablock: object->setModStaticFields(true); setModDynamicFields(true).
//   4. Fields: object->setFieldText(StringTable_insert(field), arrayIndexOrNull, value),
//      reads: object->getFieldText(StringTable_insert(field), arrayIndexOrNull).
//   5. Register: object->addToSim() (or addToSimWithId(id) for messages); false:
//      the caller still owns it and deletes it. A datablock is then preloaded:
//      block->preload(true, errorBuffer); false: object->deleteFromSim().
//   6. Place it: SimGroup* g = dynamic_cast<SimGroup*>(Sim::lookupObjectById(enclosingId)),
//      else the group named by $instantGroup (Sim::findObjectAsGroup), else
//      Sim::getRootGroup(); then g->addObject(object). A plain set takes it with
//      its addObject after the root group did.
//   7. Method calls: Sim::lookupObject(text) names the object; its namespace is
//      object->getNamespace(); Con::execute(object, argc, argv) calls by name.
#include <cstddef>

#include "sim/simDictionary.h"
#include "sim/simEvents.h"
#include "sim/simObject.h"
#include "sim/simSet.h"

class Mutex;
class SimDataBlockGroup;

enum SimObjectIdRanges : U32
{
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdLast = 1026,
   MessageObjectIdFirst = 1027,
   MessageObjectIdLast = 1089,
   DynamicObjectIdFirst = 1091,
   RootGroupId = 0xFFFFFFFFu
};

namespace Sim
{
// Life
void startUp();
void shutDown();
/// True between startUp and shutDown.
bool isRunning();

// Deletes while native code runs. A delete made while more than one native
// frame runs (Con::gNativeFrames) takes the object out of the object manager
// at once and frees its memory when the frames have returned, so that native
// code going on after a script callback never meets freed memory.

/// Frees the objects whose native frames have returned.
void releaseWaitingFrees();
/// True while the object is out of the object manager, waiting to be freed.
bool isWaitingToFree(const SimObject* object);
/// Frees other memory that native code may still read after a script
/// callback (a tile's collision body) by the same rule as deleted objects.
void freeWhenSafe(void* memory, void (*release)(void*));

/// One pass of the engine's loop: a native frame that script called from it
/// (a scheduled call, TopLevelScope) runs as from the top.
class LoopPassScope
{
   U32 mSavedLoopFrames;

 public:
   LoopPassScope();
   ~LoopPassScope();
   LoopPassScope(const LoopPassScope&) = delete;
   LoopPassScope& operator=(const LoopPassScope&) = delete;
};

/// Runs script as from the top (a scheduled call, a console line): when
/// nothing but a loop pass runs below it, a delete that script makes itself
/// frees at once, and what its callbacks delete is freed when it returns.
class TopLevelScope
{
   bool mActive;
   U32 mSavedFrames;
   std::size_t mSavedFloor;

 public:
   TopLevelScope();
   ~TopLevelScope();
   TopLevelScope(const TopLevelScope&) = delete;
   TopLevelScope& operator=(const TopLevelScope&) = delete;
};

// Look-ups; each gives null when nothing matches.
SimObject* lookupObjectById(SimObjectId id);
/// By name, by id, or by path ("/a/b", "1091/a", "GuiGroup/a").
SimObject* lookupObject(const char* text);
bool findObjectAsSet(const char* text, SimSet*& set);
bool findObjectAsGroup(const char* text, SimGroup*& group);
SimGroup* getRootGroup();
SimDataBlockGroup* getDataBlockGroup();
SimSet* getActiveActionMapSet();
SimGroup* getActionMapGroup();

/// Takes the next ordinary id (used by SimObject::changeId(0)).
SimObjectId takeNextObjectId();
/// The live-object count (registered objects).
S32 getObjectCount();
void adjustObjectCount(S32 delta);

/// The indexes (null outside startUp..shutDown).
ObjectIdIndex* getIdIndex();
ObjectNameIndex* getNameIndex();

// Event queue
/// fireTime of -1 (all bits set) means now. Returns the sequence number, 0
/// when the event was not queued (it is then deleted).
U32 queueEvent(SimObject* destination, SimEvent* event, SimTime fireTime = SimTime(-1));
void cancelQueuedEvent(U32 sequenceNumber);
void cancelEventsOf(SimObject* object);
bool isQueuedEventPending(U32 sequenceNumber);
U32 getQueuedEventTimeLeft(U32 sequenceNumber);
U32 getQueuedEventDuration(U32 sequenceNumber);
U32 getQueuedEventAge(U32 sequenceNumber);
void runEventsUntil(SimTime time);
void advanceTimeBy(SimTime delta);
SimTime currentTime();
SimTime getTargetTime();
SimEvent* getEventQueueHead();
Mutex* getEventQueueMutex();
} // namespace Sim
