// The object manager: registry, look-ups, the timed event queue, start-up and
// shut-down, and the script functions over them.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <unordered_map>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"
#include "sim/simSync.h"

/// DynamicConsoleMethodComponent's forwarding of calls by name.
bool forwardCallToComponentParts(SimObject* object, S32 argc, const char** argv);

namespace
{
/// By fire time, then by posting order. Fire times may be shifted, all by the
/// same amount, while queued (a paused scene does): the order stays.
struct FiringOrder
{
   bool operator()(const SimEvent* a, const SimEvent* b) const
   {
      return a->time != b->time ? a->time < b->time : a->sequenceCount < b->sequenceCount;
   }
};

struct SimState
{
   ObjectIdIndex* idIndex = nullptr;
   ObjectNameIndex* nameIndex = nullptr;
   SimGroup* rootGroup = nullptr;
   SimDataBlockGroup* dataBlockGroup = nullptr;
   SimSet* activeActionMapSet = nullptr;
   SimGroup* actionMapGroup = nullptr;
   SimObjectId nextObjectId = DynamicObjectIdFirst;
   S32 objectCount = 0;

   // Event queue, guarded by queueMutex. The events stay chained through
   // nextEvent in firing order (head first); the ordered set finds an event's
   // place and its neighbours without walking that chain.
   Mutex* queueMutex = nullptr;
   SimEvent* head = nullptr;
   std::set<SimEvent*, FiringOrder> ordered;
   SimTime currentTime = 0;
   SimTime targetTime = 0;
   U32 nextSequence = 1;
   /// Queued events by sequence number, and the first queued event of each
   /// destination (its events are chained through nextForDestination).
   std::unordered_map<U32, SimEvent*> bySequence;
   std::unordered_map<SimObject*, SimEvent*> byDestination;

   bool running = false;
};

SimState& sim()
{
   static SimState state;
   return state;
}

/// Guards the running flag against threads that post from outside; lives as
/// long as the process so that a late poster never meets a destroyed lock.
Mutex& lifeMutex()
{
   static Mutex* mutex = new Mutex;
   return *mutex;
}

void linkEvent(SimState& s, SimEvent* event)
{
   // Most posts fire after everything queued: they go straight to the end.
   const bool last = s.ordered.empty() || !FiringOrder()(event, *s.ordered.rbegin());
   auto at = last ? s.ordered.emplace_hint(s.ordered.end(), event) : s.ordered.insert(event).first;
   SimEvent* previous = at == s.ordered.begin() ? nullptr : *std::prev(at);
   event->nextEvent = previous ? previous->nextEvent : s.head;
   if (previous)
      previous->nextEvent = event;
   else
      s.head = event;

   s.bySequence[event->sequenceCount] = event;
   SimEvent*& first = s.byDestination[event->destObject];
   event->previousForDestination = nullptr;
   event->nextForDestination = first;
   if (first)
      first->previousForDestination = event;
   first = event;
}

void unlinkEvent(SimState& s, SimEvent* event)
{
   // The head, which runs next, is found without a search.
   auto at = event == s.head ? s.ordered.begin() : s.ordered.find(event);
   SimEvent* previous = at == s.ordered.begin() ? nullptr : *std::prev(at);
   if (previous)
      previous->nextEvent = event->nextEvent;
   else
      s.head = event->nextEvent;
   s.ordered.erase(at);
   event->nextEvent = nullptr;

   s.bySequence.erase(event->sequenceCount);
   if (event->previousForDestination)
      event->previousForDestination->nextForDestination = event->nextForDestination;
   else if (event->nextForDestination)
      s.byDestination[event->destObject] = event->nextForDestination;
   else
      s.byDestination.erase(event->destObject);
   if (event->nextForDestination)
      event->nextForDestination->previousForDestination = event->previousForDestination;
   event->previousForDestination = event->nextForDestination = nullptr;
}

SimEvent* findEvent(SimState& s, U32 sequence)
{
   auto found = s.bySequence.find(sequence);
   return found == s.bySequence.end() ? nullptr : found->second;
}

//------------------------------------------------------------------------------
// Console seams

SimObject* hookFindObject(const char* text) { return Sim::lookupObject(text); }
U32 hookGetId(SimObject* object) { return object ? object->getId() : 0; }
StringTableEntry hookGetName(SimObject* object) { return object ? object->getName() : nullptr; }
Namespace* hookGetNamespace(SimObject* object) { return object ? object->getNamespace() : nullptr; }
const char* hookGetDataField(SimObject* object, StringTableEntry field, const char* arrayIndex)
{
   return object->getFieldText(field, arrayIndex);
}
bool hookIsMemberOfClass(SimObject* object, const char* className) { return object->isMemberOfClass(className); }
const char* hookTabComplete(SimObject* object, const char* prevText, S32 baseLen, bool forward)
{
   return object->tabComplete(prevText, baseLen, forward);
}
const char* hookExecuteOnMainThread(S32 argc, const char** argv)
{
   // The result outlives the waiter: keep it per calling thread.
   thread_local std::string result;
   if (!Sim::executeOnMainThread(argc, argv, result))
      result.clear();
   return result.c_str();
}

void installConsoleHooks()
{
   ConsoleSimHooks& hooks = Con::simHooks();
   hooks.callOnComponents = forwardCallToComponentParts;
   hooks.findObject = hookFindObject;
   hooks.getId = hookGetId;
   hooks.getName = hookGetName;
   hooks.getNamespace = hookGetNamespace;
   hooks.getDataField = hookGetDataField;
   hooks.isMemberOfClass = hookIsMemberOfClass;
   hooks.tabComplete = hookTabComplete;
   hooks.executeOnMainThread = hookExecuteOnMainThread;
}

void removeConsoleHooks()
{
   ConsoleSimHooks& hooks = Con::simHooks();
   hooks.callOnComponents = nullptr;
   hooks.findObject = nullptr;
   hooks.getId = nullptr;
   hooks.getName = nullptr;
   hooks.getNamespace = nullptr;
   hooks.getDataField = nullptr;
   hooks.isMemberOfClass = nullptr;
   hooks.tabComplete = nullptr;
   hooks.executeOnMainThread = nullptr;
}

template <class T> T* addWellKnown(const char* name)
{
   T* object = new T;
   object->addToSimNamed(name);
   sim().rootGroup->addObject(object);
   return object;
}
} // namespace

void installExecuteCompletionHook();
void removeExecuteCompletionHook();

// Deletes while native code runs (see Sim::releaseWaitingFrees).
namespace
{
struct WaitingFree
{
   void* memory;
   void (*release)(void*);
};
/// Deleted objects (and other memory given to Sim::freeWhenSafe) that wait
/// for the native frames that were running at the delete. Those below the
/// floor belong to frames outside the current top-level script run, and wait
/// for them.
std::vector<WaitingFree> gWaitingFrees;
std::size_t gWaitingFloor = 0;
bool gReleasing = false;
/// Con::gNativeFrames of the innermost loop pass (0 outside any).
U32 gLoopFrames = 0;

void noteWaiting() { Con::gFreesWaiting = gWaitingFrees.size() > gWaitingFloor; }

void deleteSimObject(void* object) { delete static_cast<SimObject*>(object); }

void freeWhenSafe(SimObject* object) { Sim::freeWhenSafe(object, &deleteSimObject); }
} // namespace

namespace Sim
{
//------------------------------------------------------------------------------
// Life

void startUp()
{
   SimState& s = sim();
   if (s.running)
      return;

   s.queueMutex = new Mutex;
   s.head = nullptr;
   s.ordered.clear();
   s.currentTime = 0;
   s.targetTime = 0;
   s.nextSequence = 1;
   s.bySequence.clear();
   s.byDestination.clear();

   s.idIndex = new ObjectIdIndex;
   s.nameIndex = new ObjectNameIndex(true);
   s.objectCount = 0;
   installConsoleHooks();

   s.rootGroup = new SimGroup;
   s.rootGroup->changeId(RootGroupId);
   s.rootGroup->assignName("RootGroup");
   s.rootGroup->addToSim();
   s.nextObjectId = DynamicObjectIdFirst;

   s.activeActionMapSet = addWellKnown<SimSet>("ActiveActionMapSet");
   addWellKnown<SimSet>("GhostAlwaysSet");
   addWellKnown<SimSet>("LightSet");
   addWellKnown<SimSet>("WayPointSet");
   addWellKnown<SimSet>("fxReplicatorSet");
   addWellKnown<SimSet>("fxFoliageSet");
   s.actionMapGroup = addWellKnown<SimGroup>("ActionMapGroup");
   addWellKnown<SimGroup>("ClientGroup");
   addWellKnown<SimGroup>("GuiGroup");
   addWellKnown<SimGroup>("GuiDataGroup");
   addWellKnown<SimGroup>("TCPGroup");
   addWellKnown<SimGroup>("ClientConnectionGroup");
   addWellKnown<SimGroup>("ChunkFileGroup");
   addWellKnown<SimSet>("BehaviorSet");
   s.dataBlockGroup = addWellKnown<SimDataBlockGroup>("DataBlockGroup");

   {
      SimLock lock(&lifeMutex());
      s.running = true;
   }
   installExecuteCompletionHook();
}

void shutDown()
{
   SimState& s = sim();
   if (!s.running)
      return;
   // From here on no other thread can post: their calls fail instead of
   // waiting for a main loop that is ending.
   {
      SimLock lock(&lifeMutex());
      s.running = false;
   }
   removeExecuteCompletionHook();

   {
      // The removal callbacks run from a native frame: what they delete is
      // freed once the whole tree is down.
      Con::NativeFrameScope frame;
      s.rootGroup->deleteFromSim();
   }
   // Nothing may wait past the object manager's end.
   {
      const std::size_t floor = gWaitingFloor;
      gWaitingFloor = 0;
      releaseWaitingFrees();
      gWaitingFloor = floor;
      noteWaiting();
   }
   s.rootGroup = nullptr;
   s.dataBlockGroup = nullptr;
   s.activeActionMapSet = nullptr;
   s.actionMapGroup = nullptr;

   {
      SimLock lock(s.queueMutex);
      while (SimEvent* event = s.head)
      {
         unlinkEvent(s, event);
         delete event;
      }
   }
   delete s.nameIndex;
   s.nameIndex = nullptr;
   delete s.idIndex;
   s.idIndex = nullptr;
   removeConsoleHooks();

   Mutex* mutex = s.queueMutex;
   {
      SimLock lock(mutex);
      s.queueMutex = nullptr;
   }
   delete mutex;
}

bool isRunning() { return sim().running; }

//------------------------------------------------------------------------------
// Registry

ObjectIdIndex* getIdIndex() { return sim().idIndex; }
ObjectNameIndex* getNameIndex() { return sim().nameIndex; }
SimGroup* getRootGroup() { return sim().rootGroup; }
SimDataBlockGroup* getDataBlockGroup() { return sim().dataBlockGroup; }
SimSet* getActiveActionMapSet() { return sim().activeActionMapSet; }
SimGroup* getActionMapGroup() { return sim().actionMapGroup; }

SimObjectId takeNextObjectId() { return sim().nextObjectId++; }

S32 getObjectCount() { return sim().objectCount; }
void adjustObjectCount(S32 delta) { sim().objectCount += delta; }

SimObject* lookupObjectById(SimObjectId id)
{
   ObjectIdIndex* index = sim().idIndex;
   return index ? index->find(id) : nullptr;
}

SimObject* lookupObject(const char* text)
{
   SimState& s = sim();
   if (!text || !s.idIndex)
      return nullptr;
   if (text[0] == '/')
      return s.rootGroup ? s.rootGroup->findChildByPath(text + 1) : nullptr;
   if (text[0] >= '0' && text[0] <= '9')
   {
      SimObject* object = lookupObjectById(SimObjectId(std::strtoul(text, nullptr, 10)));
      const char* slash = platformStrchr(text, '/');
      if (!slash)
         return object;
      return object ? object->findChildByPath(slash + 1) : nullptr;
   }
   const char* slash = platformStrchr(text, '/');
   if (!_StringTable)
      return nullptr;
   StringTableEntry name = slash ? _StringTable->lookupn(text, S32(slash - text)) : _StringTable->lookup(text);
   if (!name)
      return nullptr;
   SimObject* object = s.nameIndex->find(name);
   if (!slash)
      return object;
   return object ? object->findChildByPath(slash + 1) : nullptr;
}

bool findObjectAsSet(const char* text, SimSet*& set)
{
   set = dynamic_cast<SimSet*>(lookupObject(text));
   return set != nullptr;
}

bool findObjectAsGroup(const char* text, SimGroup*& group)
{
   group = dynamic_cast<SimGroup*>(lookupObject(text));
   return group != nullptr;
}

//------------------------------------------------------------------------------
// Event queue

U32 queueEvent(SimObject* destination, SimEvent* event, SimTime fireTime)
{
   SimState& s = sim();
   if (!event)
      return 0;
   if (!s.queueMutex || !destination)
   {
      delete event;
      return 0;
   }
   SimLock lock(s.queueMutex);
   if (fireTime == SimTime(-1))
      fireTime = s.currentTime;
   event->time = fireTime;
   event->destObject = destination;
   event->startTime = s.currentTime;
   event->sequenceCount = s.nextSequence++;

   // After every event due at or before the same time: equal times run in
   // posting order, which the growing sequence number gives.
   linkEvent(s, event);
   return event->sequenceCount;
}

void cancelQueuedEvent(U32 sequenceNumber)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return;
   SimLock lock(s.queueMutex);
   if (SimEvent* event = findEvent(s, sequenceNumber))
   {
      unlinkEvent(s, event);
      delete event;
   }
}

void cancelEventsOf(SimObject* object)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return;
   SimLock lock(s.queueMutex);
   for (;;)
   {
      auto found = s.byDestination.find(object);
      if (found == s.byDestination.end())
         return;
      SimEvent* event = found->second;
      unlinkEvent(s, event);
      delete event;
   }
}

bool isQueuedEventPending(U32 sequenceNumber)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return false;
   SimLock lock(s.queueMutex);
   return findEvent(s, sequenceNumber) != nullptr;
}

U32 getQueuedEventTimeLeft(U32 sequenceNumber)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return 0;
   SimLock lock(s.queueMutex);
   SimEvent* event = findEvent(s, sequenceNumber);
   return event ? event->time - s.currentTime : 0;
}

U32 getQueuedEventDuration(U32 sequenceNumber)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return 0;
   SimLock lock(s.queueMutex);
   SimEvent* event = findEvent(s, sequenceNumber);
   return event ? event->time - event->startTime : 0;
}

U32 getQueuedEventAge(U32 sequenceNumber)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return 0;
   SimLock lock(s.queueMutex);
   SimEvent* event = findEvent(s, sequenceNumber);
   return event ? s.currentTime - event->startTime : 0;
}

void runEventsUntil(SimTime time)
{
   SimState& s = sim();
   if (!s.queueMutex)
      return;
   SimLock lock(s.queueMutex);
   s.targetTime = time;
   while (s.head && s.head->time <= time && !s.head->held)
   {
      SimEvent* event = s.head;
      unlinkEvent(s, event);
      s.currentTime = event->time;
      SimObject* destination = event->destObject;
      if (!(destination->flags & SimObject::ObjDeleted))
         event->process(destination);
      delete event;
   }
   s.currentTime = time;
}

void advanceTimeBy(SimTime delta) { runEventsUntil(currentTime() + delta); }

SimTime currentTime()
{
   SimState& s = sim();
   if (!s.queueMutex)
      return s.currentTime;
   SimLock lock(s.queueMutex);
   return s.currentTime;
}

SimTime getTargetTime()
{
   SimState& s = sim();
   SimLock lock(s.queueMutex);
   return s.targetTime;
}

SimEvent* getEventQueueHead() { return sim().head; }

Mutex* getEventQueueMutex() { return sim().queueMutex; }

//------------------------------------------------------------------------------
// Cross-thread calls

bool executeOnMainThread(S32 argc, const char** argv, std::string& result)
{
   ThreadExecWaiter waiter;
   if (!waiter.semaphore)
      return false;
   {
      SimLock lock(&lifeMutex());
      if (!sim().running)
         return false;
      SimEvent* event = new SimConsoleThreadExecEvent(argc, argv, false, &waiter);
      if (!queueEvent(sim().rootGroup, event, currentTime()))
         return false;
   }
   // The event signals once: when it ran, or when it was dropped unrun (shut-down).
   waiter.semaphore->wait(true);
   result = waiter.result;
   return waiter.completed;
}

bool postFromAnyThread(SimEvent* event)
{
   SimLock lock(&lifeMutex());
   if (!sim().running)
      return false;
   return queueEvent(sim().rootGroup, event, currentTime()) != 0;
}
} // namespace Sim

//------------------------------------------------------------------------------
// Deletes while native code runs

namespace Sim
{
void releaseWaitingFrees()
{
   if (gReleasing)
      return;
   gReleasing = true;
   // Destructors may delete more: those join the list and go in this pass.
   while (gWaitingFrees.size() > gWaitingFloor)
   {
      std::vector<WaitingFree> batch(gWaitingFrees.begin() + std::ptrdiff_t(gWaitingFloor), gWaitingFrees.end());
      gWaitingFrees.resize(gWaitingFloor);
      for (const WaitingFree& waiting : batch)
         waiting.release(waiting.memory);
   }
   gReleasing = false;
   noteWaiting();
}

bool isWaitingToFree(const SimObject* object)
{
   return std::any_of(gWaitingFrees.begin(), gWaitingFrees.end(),
                      [object](const WaitingFree& waiting) { return waiting.memory == object; });
}

// At once when no native frame runs; else when the outermost native call returns.
void freeWhenSafe(void* memory, void (*release)(void*))
{
   if (Con::gNativeFrames == 0)
   {
      release(memory);
      return;
   }
   gWaitingFrees.push_back({memory, release});
   Con::gFreesWaiting = true;
   Con::gReleaseWaitingFrees = &Sim::releaseWaitingFrees;
}

LoopPassScope::LoopPassScope() : mSavedLoopFrames(gLoopFrames)
{
   Con::enterNativeFrame();
   gLoopFrames = Con::gNativeFrames;
}

LoopPassScope::~LoopPassScope()
{
   gLoopFrames = mSavedLoopFrames;
   Con::leaveNativeFrame();
}

TopLevelScope::TopLevelScope()
    : mActive(Con::gNativeFrames <= gLoopFrames), mSavedFrames(Con::gNativeFrames), mSavedFloor(gWaitingFloor)
{
   if (!mActive)
      return;
   Con::gNativeFrames = 0;
   gWaitingFloor = gWaitingFrees.size();
   noteWaiting();
}

TopLevelScope::~TopLevelScope()
{
   if (!mActive)
      return;
   releaseWaitingFrees();
   gWaitingFloor = mSavedFloor;
   Con::gNativeFrames = mSavedFrames;
   noteWaiting();
}
} // namespace Sim

//------------------------------------------------------------------------------
// SimObject registration

bool SimObject::addToSim()
{
   SimState& s = sim();
   flags &= ~U32(ObjDeleted | ObjRemoved);
   if (!s.idIndex)
   {
      Con::printError("SimObject::addToSim - the object manager is not running.");
      return false;
   }
   if (id == 0)
   {
      do
         id = s.nextObjectId++;
      while (Sim::lookupObjectById(id));
   }
   s.idIndex->insert(this);
   s.nameIndex->insert(this);
   // onAdd goes on using the object after its script callbacks, so a delete
   // from one of them (or the object leaving with its group) only ends the
   // registration: it fails as a failed onAdd does, and the caller frees it.
   registrationRunning = true;
   const bool added = onAdd();
   registrationRunning = false;
   if (!added || (flags & (ObjDeleted | ObjRemoved)))
   {
      removeFromSim();
      // Unregistered and owned by the caller again, like any failed onAdd.
      flags &= ~U32(ObjDeleted);
      return false;
   }
   return true;
}

bool SimObject::addToSimNamed(const char* newName)
{
   assignName(newName);
   return addToSim();
}

bool SimObject::addToSimWithId(SimObjectId newId)
{
   changeId(newId);
   return addToSim();
}

bool SimObject::addToSimNamedWithId(const char* newName, SimObjectId newId)
{
   changeId(newId);
   assignName(newName);
   return addToSim();
}

void SimObject::removeFromSim()
{
   if (flags & ObjRemoved)
      return;
   flags |= ObjRemoved;
   removalRunning = true;
   onRemove();
   dropWatches();
   if (group)
      group->removeObject(this);
   notifyWatchers();
   if (ObjectNameIndex* names = sim().nameIndex)
      names->remove(this);
   if (ObjectIdIndex* ids = sim().idIndex)
      ids->remove(this);
   Sim::cancelEventsOf(this);
   removalRunning = false;
}

void SimObject::deleteFromSim()
{
   // Removal callbacks often delete their object or a partner again. Whoever
   // already took the object down destroys it, once: a deletion under way, a
   // removal still running, or the group that unregistered it and lists it.
   if ((flags & ObjDeleted) || removalRunning || ((flags & ObjRemoved) && group))
      return;
   flags |= ObjDeleted;
   // Its registration is running: addToSim unregisters it once onAdd is done.
   if (registrationRunning)
      return;
   removeFromSim();
   if (holdCount)
   {
      deletePending = true;
      return;
   }
   // Native code that deletes may go on reading the object until its own
   // native call returns (script's delete() is no such frame).
   freeWhenSafe(this);
}

SimObjectHold::SimObjectHold(SimObject* object) : mObject(object)
{
   if (mObject)
      mObject->holdCount++;
}

SimObjectHold::~SimObjectHold()
{
   if (!mObject || --mObject->holdCount || !mObject->deletePending)
      return;
   mObject->deletePending = false;
   mObject->removeFromSim();
   // The native code that held the object goes on after its hold ends: it
   // may still read it until its own native call returns.
   freeWhenSafe(mObject);
}

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(nameToID, S32, 2, 2, "(objectName) The id of the object, -1 when none.")
{
   SimObject* found = Sim::lookupObject(argv[1]);
   return found ? S32(found->getId()) : -1;
}

ConsoleFunction(isObject, bool, 2, 2, "(object) True when the object exists.")
{
   if (!platformStrcmp(argv[1], "0") || !platformStrcmp(argv[1], ""))
      return false;
   return Sim::lookupObject(argv[1]) != nullptr;
}

ConsoleFunction(cancel, void, 2, 2, "(eventId) Cancels a scheduled event.")
{
   Sim::cancelQueuedEvent(U32(platformAtoi(argv[1])));
}

ConsoleFunction(isEventPending, bool, 2, 2, "(eventId) True while the event is queued.")
{
   return Sim::isQueuedEventPending(U32(platformAtoi(argv[1])));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2, "(eventId) Milliseconds until the event runs.")
{
   return S32(Sim::getQueuedEventTimeLeft(U32(platformAtoi(argv[1]))));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2, "(eventId) The delay the event was scheduled with.")
{
   return S32(Sim::getQueuedEventDuration(U32(platformAtoi(argv[1]))));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2, "(eventId) Milliseconds since the event was scheduled.")
{
   return S32(Sim::getQueuedEventAge(U32(platformAtoi(argv[1]))));
}

ConsoleFunction(schedule, S32, 4, 0, "(time, refobject|0, command, <arg1...argN>) Calls a function later.")
{
   SimTime delay = SimTime(S32(std::atof(argv[1])));
   SimObject* destination = Sim::lookupObject(argv[2]);
   if (!destination)
   {
      if (argv[2][0] != '0')
         return 0;
      destination = Sim::getRootGroup();
   }
   SimConsoleEvent* event = new SimConsoleEvent(argc - 3, argv + 3, false);
   return S32(Sim::queueEvent(destination, event, Sim::currentTime() + delay));
}

ConsoleFunction(getSimObjectCnt, S32, 1, 1, "() The number of registered objects.") { return Sim::getObjectCount(); }
