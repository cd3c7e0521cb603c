// Sets, groups and the nested walk below a set.
#include "sim/simSet.h"

#include <algorithm>
#include <vector>

#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"
#include "sim/simSync.h"

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

namespace
{
/// The first part of a path (up to '/'), as an existing string-table entry:
/// a name never interned names no object. rest points past the '/', or is null.
StringTableEntry firstPathPart(const char* path, const char*& rest)
{
   const char* slash = platformStrchr(path, '/');
   rest = slash ? slash + 1 : nullptr;
   if (!_StringTable)
      return nullptr;
   return slash ? _StringTable->lookupn(path, S32(slash - path)) : _StringTable->lookup(path);
}

bool idLess(const SimObject* a, const SimObject* b) { return a->getId() < b->getId(); }

/// Children a script takes out of a group stay registered: they go to the root
/// group, as objects made without a group do, so that shut-down frees them.
/// By id, as the group-remove callbacks may have deleted some.
void rehomeInRootGroup(const std::vector<SimObjectId>& ids)
{
   SimGroup* root = Sim::getRootGroup();
   if (!root)
      return;
   for (SimObjectId id : ids)
      if (SimObject* child = Sim::lookupObjectById(id); child && !child->getGroup())
         root->addObject(child);
}

/// Whether object holds group at some depth. The first levels up are compared
/// at once; above them only a group with members can hold it, which spares a
/// deep tree the walk to its top for every member added.
bool holdsGroup(SimObject* object, SimGroup* group)
{
   SimGroup* walk = group->getGroup();
   for (U32 level = 0; walk && level < 8; level++, walk = walk->getGroup())
      if (walk == object)
         return true;
   if (!walk)
      return false;
   SimGroup* asGroup = dynamic_cast<SimGroup*>(object);
   return asGroup && !asGroup->empty() && walk->isChildOfGroup(asGroup);
}

bool isGroupBesidesRoot(const SimSet* set)
{
   return dynamic_cast<const SimGroup*>(set) && set != Sim::getRootGroup();
}

// Removal and destruction of nested groups, with the groups that lie too deep
// to recurse into kept for the outermost call (main thread only).
U32 gRemovalDepth = 0;
std::vector<SimGroup*> gDeferredRemovals;
U32 gDestroyDepth = 0;
std::vector<SimObject*> gDeferredDeletes;

/// Unregisters (when still registered) and destroys a former member.
void destroyChild(SimObject* child)
{
   // A child that joined after the group was unregistered is still
   // registered: take it out properly before it goes.
   if (child->isProperlyAdded() && !(child->flags & SimObject::ObjRemoved))
      child->removeFromSim();
   delete child;
}

/// The member of a set or group of that name; other objects are asked for a
/// one-part path.
SimObject* memberNamed(SimObject* container, StringTableEntry part)
{
   if (SimGroup* group = dynamic_cast<SimGroup*>(container))
      return group->groupNames.find(part);
   if (SimSet* set = dynamic_cast<SimSet*>(container))
   {
      SimLock lock(set->setMutex);
      for (U32 i = 0; i < set->objectList.size(); i++)
         if (set->objectList[i]->getName() == part)
            return set->objectList[i];
      return nullptr;
   }
   return container->findChildByPath(part);
}

/// Follows a path of names from the container, one part at a time.
SimObject* walkPath(SimObject* container, const char* path)
{
   SimObject* found = container;
   for (const char* rest = path; rest && found;)
   {
      StringTableEntry part = firstPathPart(rest, rest);
      found = part ? memberNamed(found, part) : nullptr;
   }
   return found;
}
} // namespace

//------------------------------------------------------------------------------
// SimSet

SimSet::SimSet(U8 namespaceLinkMask) : Parent(namespaceLinkMask), setMutex(new Mutex) {}

SimSet::~SimSet()
{
   {
      SimLock lock(setMutex);
   }
   delete setMutex;
   setMutex = nullptr;
}

void SimSet::appendMember(SimObject* object)
{
   objectList.push_back(object);
   members.insert(object);
}

void SimSet::eraseMember(U32 index)
{
   mErasures++;
   members.erase(objectList[index]);
   objectList.erase(index);
}

S32 SimSet::memberIndex(SimObject* object) const
{
   if (!hasMember(object))
      return -1;
   // Removals mostly take one of the newest or one of the oldest members:
   // search from both ends at once.
   U32 front = 0;
   U32 back = objectList.size();
   while (front < back)
   {
      if (objectList[--back] == object)
         return S32(back);
      if (front < back && objectList[front] == object)
         return S32(front);
      front++;
   }
   return -1;
}

void SimSet::addObject(SimObject* object)
{
   // An object that has left the object manager would stay listed after it is freed.
   if (!object || object->isRemoved())
      return;
   SimLock lock(setMutex);
   if (hasMember(object))
      return;
   appendMember(object);
   watchDeletion(object);
}

void SimSet::removeObject(SimObject* object)
{
   SimLock lock(setMutex);
   S32 index = memberIndex(object);
   if (index < 0)
      return;
   eraseMember(U32(index));
   unwatchDeletion(object);
}

void SimSet::pushObject(SimObject* object)
{
   if (!object)
      return;
   SimLock lock(setMutex);
   S32 index = memberIndex(object);
   if (index >= 0)
   {
      objectList.erase(U32(index));
      objectList.push_back(object);
      return;
   }
   appendMember(object);
   watchDeletion(object);
}

void SimSet::popObject()
{
   SimLock lock(setMutex, false);
   if (objectList.empty())
      return;
   SimObject* object = objectList.last();
   eraseMember(objectList.size() - 1);
   unwatchDeletion(object);
}

bool SimSet::isMember(SimObject* object)
{
   SimLock lock(setMutex);
   return hasMember(object);
}

bool SimSet::reOrder(SimObject* object, SimObject* target)
{
   SimLock lock(setMutex, false);
   S32 index = memberIndex(object);
   if (index < 0)
      return false;
   if (target == object)
      return true;
   if (target)
   {
      if (memberIndex(target) < 0)
         return false;
      objectList.erase(U32(index));
      objectList.insert(U32(memberIndex(target)), object);
      return true;
   }
   if (U32(index) + 1 == objectList.size())
      return true;
   objectList.erase(U32(index));
   objectList.push_back(object);
   return true;
}

void SimSet::bringToFront(SimObject* object)
{
   SimLock lock(setMutex);
   S32 index = memberIndex(object);
   if (index <= 0)
      return;
   objectList.erase(U32(index));
   objectList.insert(0U, object);
}

void SimSet::pushToBack(SimObject* object) { reOrder(object, nullptr); }

void SimSet::sortById() { std::stable_sort(objectList.begin(), objectList.end(), idLess); }

void SimSet::onWatchedDeleted(SimObject* object)
{
   removeObject(object);
   Parent::onWatchedDeleted(object);
}

SimObject* SimSet::findChildByPath(const char* path) { return walkPath(this, path); }

SimObject* SimSet::findObjectByInternalName(StringTableEntry internalNameText, bool searchChildren)
{
   // Each member, then (when asked) the members below it, depth first; a set
   // already on the walk is not entered again.
   struct Level
   {
      SimSet* set;
      U32 index;
   };
   std::vector<Level> stack = {{this, 0}};
   std::unordered_set<SimSet*> walking = {this};
   while (!stack.empty())
   {
      Level& level = stack.back();
      if (level.index >= level.set->objectList.size())
      {
         walking.erase(level.set);
         stack.pop_back();
         continue;
      }
      SimObject* member = level.set->objectList[level.index++];
      if (member->getInternalName() == internalNameText)
         return member;
      if (searchChildren)
         if (SimSet* set = dynamic_cast<SimSet*>(member))
            if (walking.insert(set).second)
               stack.push_back({set, 0});
   }
   return nullptr;
}

void SimSet::removeAllObjects(std::vector<SimObjectId>* removed)
{
   // What the removals' callbacks delete, this set included, stays in memory
   // until the clear is done. Opened before the lock, so that the mutex
   // outlives it.
   Con::NativeFrameScope frame;
   SimLock lock(setMutex);
   // The last member leaves until the set is empty, each through the set's
   // own removal: one that a removal's callback (a control's onSleep) adds
   // leaves too. A set deleted meanwhile keeps the rest (a group deletes
   // them with itself); one already out of the object manager is emptied,
   // but for a group's members whose removal has begun (the one whose
   // removal runs now among them): the group owns them, and they stay
   // listed to go with it.
   const bool registered = !isRemoved();
   const bool keepUnregistered = !registered && dynamic_cast<SimGroup*>(this);
   while (!(registered && isRemoved()))
   {
      SimObject* object = keepUnregistered ? lastRegisteredMember() : last();
      if (!object)
         break;
      if (removed)
         removed->push_back(object->getId());
      const U32 erasures = mErasures;
      removeObject(object);
      // Taken out, or this set deleted by that removal's callback: what it
      // still lists then goes with it.
      if (mErasures != erasures || (registered && isRemoved()))
         continue;
      // Nothing left the list: a member the override would not let go of
      // leaves it all the same.
      const S32 index = memberIndex(object);
      if (index >= 0)
      {
         eraseMember(U32(index));
         unwatchDeletion(object);
      }
   }
}

SimObject* SimSet::lastRegisteredMember()
{
   // Members whose removal has begun move to the front, each side in its
   // order, so that the clear takes every registered one from the end.
   if (!objectList.empty() && (objectList.last()->flags & ObjRemoved))
      std::stable_partition(objectList.begin(), objectList.end(),
                            [](const SimObject* member) { return (member->flags & ObjRemoved) != 0; });
   if (objectList.empty() || (objectList.last()->flags & ObjRemoved))
      return nullptr;
   return objectList.last();
}

void SimSet::listObjects()
{
   SimLock lock(setMutex);
   for (U32 i = 0; i < objectList.size(); i++)
   {
      SimObject* member = objectList[i];
      const char* setMark = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::printMessage("   %d,\"%s\": %s %s", S32(member->getId()), member->getName(), member->getClassName(),
                           setMark);
      else
         Con::printMessage("   %d: %s %s", S32(member->getId()), member->getClassName(), setMark);
   }
}

void SimSet::onRemove()
{
   {
      SimLock lock(setMutex, false);
      sortById();
      // By position, re-reading the size: nothing done here may invalidate the walk.
      for (S32 i = S32(objectList.size()) - 1; i >= 0; i--)
         if (U32(i) < objectList.size())
            unwatchDeletion(objectList[U32(i)]);
   }
   Parent::onRemove();
}

// The script-text and binary forms of sets live in simPersistence.cpp.

//------------------------------------------------------------------------------
// SimGroup

SimGroup::SimGroup(U8 namespaceLinkMask) : Parent(namespaceLinkMask), groupNames(false) {}

SimGroup::~SimGroup()
{
   std::vector<SimObject*> children;
   {
      SimLock lock(setMutex);
      for (U32 i = 0; i < objectList.size(); i++)
      {
         SimObject* child = objectList[i];
         groupNames.remove(child);
         child->group = nullptr;
         // A child whose removal or registration is still running (one of
         // its callbacks deleted this group) is destroyed by whoever runs it.
         if (child->removalRunning || child->registrationRunning)
            continue;
         // The others' destruction has begun: a delete from a removal
         // callback run below leaves them to this loop.
         child->flags |= ObjDeleted;
         if (child->holdCount)
            child->deletePending = true;
         else
            children.push_back(child);
      }
      while (!objectList.empty())
         eraseMember(objectList.size() - 1);
   }
   std::stable_sort(children.begin(), children.end(), idLess);
   if (gDestroyDepth >= MaxGroupRecursion)
   {
      gDeferredDeletes.insert(gDeferredDeletes.end(), children.begin(), children.end());
      return;
   }
   gDestroyDepth++;
   for (auto it = children.rbegin(); it != children.rend(); ++it)
      destroyChild(*it);
   // The outermost destruction finishes what lay too deep.
   while (gDestroyDepth == 1 && !gDeferredDeletes.empty())
   {
      SimObject* child = gDeferredDeletes.back();
      gDeferredDeletes.pop_back();
      destroyChild(child);
   }
   gDestroyDepth--;
}

bool SimGroup::processArguments(S32, const char**) { return true; }

void SimGroup::removeChildrenFromSim()
{
   if (gRemovalDepth >= MaxGroupRecursion)
   {
      gDeferredRemovals.push_back(this);
      return;
   }
   gRemovalDepth++;
   removeRegisteredChildren();
   // The outermost removal finishes the groups that lay too deep; they are
   // unregistered already, but stay alive until the groups above them go.
   while (gRemovalDepth == 1 && !gDeferredRemovals.empty())
   {
      SimGroup* group = gDeferredRemovals.back();
      gDeferredRemovals.pop_back();
      group->removeRegisteredChildren();
   }
   gRemovalDepth--;
}

void SimGroup::removeRegisteredChildren()
{
   // Children's removal runs script, which may add new children: walk by
   // position, and go round again until no registered child is left.
   for (;;)
   {
      sortById();
      for (S32 i = S32(objectList.size()) - 1; i >= 0; i--)
      {
         if (U32(i) >= objectList.size())
            continue;
         SimObject* child = objectList[U32(i)];
         if (!child->isProperlyAdded() || (child->flags & ObjRemoved))
            continue;
         child->onGroupRemove();
         child->group = nullptr;
         child->removeFromSim();
         child->group = this;
      }
      bool registeredLeft = false;
      for (U32 i = 0; i < objectList.size(); i++)
      {
         SimObject* child = objectList[i];
         if (child->isProperlyAdded() && !(child->flags & ObjRemoved))
            registeredLeft = true;
      }
      if (!registeredLeft)
         break;
   }
}

void SimGroup::onRemove()
{
   SimLock lock(setMutex);
   removeChildrenFromSim();
   SimObject::onRemove();
}

SimObject* SimGroup::findChildByPath(const char* path) { return walkPath(this, path); }

SimObject* SimGroup::findObject(const char* childName)
{
   const char* rest = nullptr;
   StringTableEntry part = childName ? firstPathPart(childName, rest) : nullptr;
   return part && !rest ? groupNames.find(part) : nullptr;
}

void SimGroup::addObject(SimObject* object)
{
   // An object that has left the object manager would stay listed after it is freed.
   if (!object || object->isRemoved())
      return;
   // The old group's removal may run script (a control's onSleep) that deletes
   // the object or this group: their memory stays until this call is done.
   // Opened before the lock, so that the mutex outlives it.
   Con::NativeFrameScope frame;
   SimLock lock(setMutex);
   if (object == this)
   {
      Con::printError("SimGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   if (object->group == this)
      return;
   if (!mayHold(object))
      return;
   if (SimGroup* oldGroup = object->group)
   {
      oldGroup->removeObject(object);
      // What the callbacks did stands: a deleted object is taken by nobody, one
      // they placed in a group stays there, and one left out of every group
      // while this group went goes to the root group, as ungrouped objects do.
      if (object->isRemoved() || object->group)
         return;
      if (isRemoved() || !mayHold(object))
      {
         rehomeInRootGroup({object->getId()});
         return;
      }
   }
   object->group = this;
   groupNames.insert(object);
   appendMember(object);
   object->onGroupAdd();
}

bool SimGroup::mayHold(SimObject* object)
{
   // A group that holds this one would hold itself: a loop nothing reaches.
   if (!holdsGroup(object, this))
      return true;
   Con::printError("SimGroup::addObject - (%d) can't add its ancestor (%d)!", S32(getId()), S32(object->getId()));
   return false;
}

void SimGroup::removeObject(SimObject* object)
{
   if (!object)
      return;
   SimLock lock(setMutex);
   if (object->group != this)
      return;
   object->onGroupRemove();
   groupNames.remove(object);
   S32 index = memberIndex(object);
   if (index >= 0)
      eraseMember(U32(index));
   object->group = nullptr;
}

//------------------------------------------------------------------------------
// NestedSetIterator

NestedSetIterator::NestedSetIterator(SimSet* start)
{
   if (start && !start->empty())
      mStack.push_back({start, 0});
}

SimObject* NestedSetIterator::current() const
{
   if (mStack.empty())
      return nullptr;
   const Level& top = mStack.last();
   return top.set->at(top.index);
}

void NestedSetIterator::advance()
{
   SimObject* object = current();
   if (!object)
      return;
   SimSet* set = dynamic_cast<SimSet*>(object);
   if (set && !set->empty())
   {
      mStack.push_back({set, 0});
      return;
   }
   mStack.last().index++;
   while (mStack.last().index >= mStack.last().set->size())
   {
      mStack.pop_back();
      if (mStack.empty())
         return;
      mStack.last().index++;
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(SimSet, listObjects, void, 2, 2, "() Prints the members of the set.") { object->listObjects(); }

ConsoleMethod(SimSet, add, void, 3, 0, "(obj1, ...) Adds objects to the set.")
{
   // Adding to a control wakes the member, whose script may delete the set.
   SimObjectHold hold(object);
   for (S32 i = 2; i < argc && !object->isRemoved(); i++)
   {
      if (SimObject* member = Sim::lookupObject(argv[i]))
         object->addObject(member);
      else
         Con::printMessage("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "(obj1, ...) Removes objects from the set.")
{
   SimLock lock(object->setMutex);
   const bool group = isGroupBesidesRoot(object);
   for (S32 i = 2; i < argc; i++)
   {
      SimObject* member = Sim::lookupObject(argv[i]);
      if (member && object->isMember(member))
      {
         const SimObjectId id = member->getId();
         object->removeObject(member);
         if (group)
            rehomeInRootGroup({id});
      }
      else
         Con::printMessage("Set::remove: Object \"%s\" does not exist in set", argv[i]);
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "() Removes every member.")
{
   if (object == Sim::getRootGroup())
      return;
   if (!isGroupBesidesRoot(object))
   {
      object->removeAllObjects();
      return;
   }
   // Members that leave in no group go to the root group: those there at the
   // start, and those the removals' callbacks added and the clear took out.
   std::vector<SimObjectId> children;
   for (SimObject* child : *object)
      children.push_back(child->getId());
   object->removeAllObjects(&children);
   rehomeInRootGroup(children);
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4, "(obj, target) Moves obj just before target.")
{
   SimObject* member = Sim::lookupObject(argv[2]);
   SimObject* target = Sim::lookupObject(argv[3]);
   if (member && target)
      object->reOrder(member, target);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "() Number of members.") { return S32(object->size()); }

ConsoleMethod(SimSet, getObject, S32, 3, 3, "(index) The id of the member at the index.")
{
   S32 index = platformAtoi(argv[2]);
   if (index < 0 || U32(index) >= object->size())
   {
      Con::printMessage("Set::getObject index out of range.");
      return -1;
   }
   return S32(object->at(U32(index))->getId());
}

ConsoleMethod(SimSet, isMember, bool, 3, 3, "(obj) True when obj is a member.")
{
   SimObject* member = Sim::lookupObject(argv[2]);
   if (!member)
   {
      Con::printMessage("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   return object->isMember(member);
}

ConsoleMethod(SimSet, findObjectByInternalName, S32, 3, 4,
              "(internalName, [searchChildren]) The id of the member with that internal name, 0 when none.")
{
   StringTableEntry internalNameText = StringTable_insert(argv[2]);
   bool searchChildren = argc > 3 && platformAtob(argv[3]);
   SimObject* found = object->findObjectByInternalName(internalNameText, searchChildren);
   return found ? S32(found->getId()) : 0;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "(obj) Moves a member to the front.")
{
   if (SimObject* member = Sim::lookupObject(argv[2]))
      object->bringToFront(member);
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "(obj) Moves a member to the end.")
{
   if (SimObject* member = Sim::lookupObject(argv[2]))
      object->pushToBack(member);
}
