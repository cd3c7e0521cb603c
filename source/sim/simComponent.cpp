// SimComponent: the child list, the registration walks that link owners and
// publish interfaces, and the script-text form with the children nested.
#include "sim/simComponent.h"

#include "console/consoleRegistration.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simPersistence.h"
#include "sim/simSync.h"

// Components form a tree in which each one lists its children, watches them for deletion and
// deletes them when it is removed itself. Children are linked by addComponent; when the top
// component is registered, onAdd walks the tree twice, first to publish interfaces and then to
// tell every descendant its owner. Published interfaces go into the cache of the publisher and of
// the owners above it, where getInterfaces finds them. Removal runs the other way: the descendants
// are unregistered while the lists are still whole, then deleted. Callbacks can run script that
// deletes components, so the code checks guards and looks up positions again after them.
IMPLEMENT_CONOBJECT(SimComponent);

namespace
{
/// How far registerInterfaceWithOwners climbs at most: owner links form no
/// cycle, but a stale link must not make it climb for ever.
const U32 MaxOwnerDepth = 4096;

/// Adds or removes each named component; reports the others with the message.
void forEachNamedComponent(SimComponent* self, S32 argc, const char** argv, const char* message,
                           bool (SimComponent::*operation)(SimComponent*))
{
   // The arguments stay valid while script runs in the callbacks: the
   // interpreter keeps a native call's argument buffer alive.
   for (S32 i = 0; i < argc; i++)
   {
      // An unknown name and an object that is no component both come out null here and get the
      // message. The result of the operation is dropped, so a component that it refuses is not
      // reported by this function.
      SimComponent* component = dynamic_cast<SimComponent*>(Sim::lookupObject(argv[i]));
      if (component)
         (self->*operation)(component);
      else
         Con::printMessage(message, argv[i]);
   }
}

/// A script callback with the owner's id; script only sees registered objects.
void callWithOwnerId(SimComponent* self, const char* method, SimComponent* owner)
{
   if (!self->isProperlyAdded())
      return;
   // Sixteen bytes are enough for the ten digits of 4294967295 and the terminator. A null owner is
   // passed as id 0.
   char ownerId[16];
   platformSprintf(ownerId, sizeof(ownerId), "%u", owner ? owner->getId() : 0u);
   Con::executeMethodArgs(self, 2, method, ownerId);
}

/// Destroys a child that the object manager does not know: out of the sets
/// that watch it first, so that nothing keeps its address.
void destroyUnregistered(SimObject* object)
{
   object->dropWatches();
   object->notifyWatchers();
   delete object;
}
} // namespace

// The mutex is held by a raw pointer that this object owns; the destructor frees it.
SimComponent::SimComponent() : Parent(LinkClassField | LinkSuperclassField), mComponentMutex(new Mutex), mEnabled(true)
{
}

SimComponent::~SimComponent()
{
   delete mComponentMutex;
   mComponentMutex = nullptr;
}

void SimComponent::declareFields()
{
   addAccessorField("Enabled", TypeBool, Offset(mEnabled, SimComponent), &SimComponent::setEnabledField,
                    &ConsoleObject::defaultProtectedGetFn);
   Parent::declareFields();
}

// The value is stored here through setEnabled, so a write to the field and the script method take
// the same path.
bool SimComponent::setEnabledField(void* object, const char* data)
{
   static_cast<SimComponent*>(object)->setEnabled(platformAtob(data));
   return false;
}

//------------------------------------------------------------------------------
// SimObject overrides

bool SimComponent::processArguments(S32 argc, const char** argv)
{
   // Creation arguments name the children. They are linked before the object is registered, so the
   // walks in onAdd already find them. A bad name only prints the message; it does not make the
   // creation fail.
   forEachNamedComponent(this, argc, argv, "SimComponent::processArguments - Invalid Component Object \"%s\"",
                         &SimComponent::addComponent);
   return true;
}

bool SimComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The whole tree publishes its interfaces before the first onComponentRegister runs, so a
   // component can look up the interfaces of siblings that come later in the list. Merging the two
   // walks would make that depend on list order.
   registerInterfaces(this);
   registerChildInterfaces(this);
   return registerChildren(this);
}

void SimComponent::registerChildInterfaces(SimComponent* root)
{
   SimLock lock(mComponentMutex);
   for (U32 i = 0; i < mComponentList.size(); i++)
   {
      SimComponent* child = mComponentList[i];
      if (!child)
         continue;
      // The owner link is lent for this one call so that registerInterfaceWithOwners can climb
      // from the child to the root. Grandchildren get the root as well, not their direct parent:
      // with root R, child C and grandchild G, what G publishes on itself goes into the caches of
      // G and R and passes over C. The lasting link is set later, in registerChildren.
      child->mOwner = root;
      child->registerInterfaces(root);
      child->mOwner = nullptr;
      child->registerChildInterfaces(root);
   }
}

bool SimComponent::registerChildren(SimComponent* root)
{
   SimLock lock(mComponentMutex);
   for (U32 i = 0; i < mComponentList.size(); i++)
   {
      SimComponent* child = mComponentList[i];
      if (!child)
         continue;
      // A child is registered before its own children, and all of them are given the root as
      // owner. The first refusal ends the walk and makes onAdd return false.
      if (!child->onComponentRegister(root) || !child->registerChildren(root))
         return false;
   }
   return true;
}

void SimComponent::unregisterChildren()
{
   SimLock lock(mComponentMutex);
   for (U32 i = 0; i < mComponentList.size(); i++)
   {
      SimComponent* child = mComponentList[i];
      if (!child)
         continue;
      // Goes top down like registerChildren, so a child's hook runs while its own children are
      // still registered.
      child->onComponentUnregister();
      child->unregisterChildren();
   }
}

void SimComponent::onRemove()
{
   // This must come before deleteChildren, which empties the lists that the walk follows.
   unregisterChildren();
   deleteChildren();
   Parent::onRemove();
}

void SimComponent::deleteChildren()
{
   SimLock lock(mComponentMutex);
   // The first entry is read afresh on each pass because deleting a child can run script that
   // changes the list; an index or a copy could go stale.
   while (!mComponentList.empty())
   {
      SimComponent* child = mComponentList.first();
      mComponentList.erase(0U);
      if (!child)
         continue;
      // The child is already off the list, so its deletion need not be reported back to
      // onWatchedDeleted.
      unwatchDeletion(child);
      // A child already on its way out is only dropped.
      if (child->isRemoved())
         continue;
      // A registered child goes through its own removal, where onRemove deletes its children in
      // turn.
      if (child->isProperlyAdded())
         child->deleteFromSim();
      else
      {
         // A child that was never registered never runs onRemove: its own
         // children go with it here.
         child->deleteChildren();
         destroyUnregistered(child);
      }
   }
}

// Reached through the watch that addComponent sets. The paths that let go of a child themselves
// end the watch.
void SimComponent::onWatchedDeleted(SimObject* object)
{
   // A child deleted by someone else leaves the list, so that nothing here
   // points at it afterwards.
   for (U32 i = 0; i < mComponentList.size(); i++)
   {
      if (static_cast<SimObject*>(mComponentList[i]) == object)
      {
         mComponentList.erase(i);
         break;
      }
   }
   Parent::onWatchedDeleted(object);
}

bool SimComponent::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   // Compares pointers, not text, so fieldName has to be an interned string.
   return fieldName != StringTable_insert("owner");
}

void SimComponent::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   SimLock lock(mComponentMutex, false);
   // True means that the call has dealt with the output, and this component writes no header or
   // fields of its own.
   if (writeOnlySelectedChildren(stream, tabStop, writeFlags))
      return;
   Sim::writeHeader(stream, this, tabStop);
   writeFields(stream, tabStop + 1);
   if (!mComponentList.empty())
   {
      Sim::writeText(stream, "\r\n");
      Sim::writeIndent(stream, tabStop + 1);
      Sim::writeText(stream,
                     "// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n");
      // The children are written between this object's header and footer, one tab deeper, which
      // nests them in the text.
      for (U32 i = 0; i < mComponentList.size(); i++)
         if (mComponentList[i])
            mComponentList[i]->write(stream, tabStop + 1, writeFlags);
   }
   Sim::writeFooter(stream, tabStop);
}

bool SimComponent::writeOnlySelectedChildren(Stream& stream, U32 tabStop, U32 writeFlags)
{
   if (!(writeFlags & SelectedOnly) || isSelected())
      return false;
   // The tab stop is passed on unchanged because no enclosing object is written. A selected
   // grandchild under two unselected components, started at tab 0, is therefore itself written at
   // tab 0.
   for (U32 i = 0; i < mComponentList.size(); i++)
      if (mComponentList[i])
         mComponentList[i]->write(stream, tabStop, writeFlags);
   return true;
}

//------------------------------------------------------------------------------
// Component operations

bool SimComponent::onComponentRegister(SimComponent* owner)
{
   // During the registration walk the owner given is the root of the tree, which replaces the
   // direct parent that addComponent had set. An override can return false to make the
   // registration fail.
   mOwner = owner;
   return true;
}

void SimComponent::onComponentUnregister() { mOwner = nullptr; }

void SimComponent::registerInterfaces(SimComponent*) {}

StringTableEntry SimComponent::getComponentName() { return StringTable_insert(getClassName()); }

// Searches depth first and counts the component itself as contained, so addComponent also refuses
// to add a component to itself.
bool SimComponent::containsComponent(const SimComponent* component) const
{
   if (component == this)
      return true;
   for (U32 i = 0; i < mComponentList.size(); i++)
      if (mComponentList[i] && mComponentList[i]->containsComponent(component))
         return true;
   return false;
}

bool SimComponent::addComponent(SimComponent* component)
{
   if (!component)
      return false;
   SimLock lock(mComponentMutex);
   if (!lock.isLocked())
      return false;
   // Adding a child again succeeds without a second callback or entry.
   if (mComponentList.contains(component))
      return true;
   // The walks recurse through the children: a component inside itself
   // would never end them.
   if (component->containsComponent(this))
   {
      Con::printError("SimComponent::addComponent - %s cannot hold %s: it would contain itself.", getIdText(),
                      component->getIdText());
      return false;
   }
   SimObjectPtr<SimComponent> guard(component);
   // The callback may delete the component or this owner: neither is linked then.
   if (!component->onComponentAdd(this) || guard.isNull() || isRemoved())
      return false;
   // Linking waits until the callback has accepted, so a refused component keeps the owner link it
   // had.
   component->mOwner = this;
   mComponentList.push_back(component);
   watchDeletion(component);
   return true;
}

bool SimComponent::removeComponent(SimComponent* component)
{
   SimLock lock(mComponentMutex);
   if (!lock.isLocked())
      return false;
   if (!component || !mComponentList.contains(component))
      return false;
   SimObjectPtr<SimComponent> guard(component);
   // The callback runs while the child is still in the list and linked to its owner. The child is
   // only detached here, not deleted.
   component->onComponentRemove(this);
   // The callback deleted the child, so the pointer must not be touched again; onWatchedDeleted
   // has the task of dropping its entry.
   if (guard.isNull())
      return true;
   component->mOwner = nullptr;
   // The position is looked up only now, since the callback may have changed the list.
   S32 at = mComponentList.indexOf(component);
   if (at >= 0)
      mComponentList.erase(U32(at));
   unwatchDeletion(component);
   return true;
}

bool SimComponent::clearComponentList()
{
   // The watches must end before the clear, while the list still names the children. The children
   // are not deleted and get no onComponentRemove call.
   for (U32 i = 0; i < mComponentList.size(); i++)
      if (mComponentList[i])
         unwatchDeletion(mComponentList[i]);
   mComponentList.clear();
   return true;
}

bool SimComponent::onComponentAdd(SimComponent* owner)
{
   // The script's return value is dropped, so script cannot refuse the owner this way; only a
   // native override can.
   callWithOwnerId(this, "onComponentAdd", owner);
   return true;
}

void SimComponent::onComponentRemove(SimComponent* owner) { callWithOwnerId(this, "onComponentRemove", owner); }

// Only this component's flag changes, not those of its children. DynamicConsoleMethodComponent
// checks it before it forwards a call to a child.
void SimComponent::setEnabled(bool enabled) { mEnabled = enabled; }

bool SimComponent::getInterfaces(ComponentInterfaceList* list, const char* type, const char* name,
                                 const SimComponent* owner, bool notOwner)
{
   // Only this component's own cache is searched; interfaces of components below are found because
   // registerInterfaceWithOwners put them there.
   return mInterfaceCache.enumerate(list, type, name, owner, notOwner) > 0;
}

bool SimComponent::registerInterfaceWithOwners(const char* type, const char* name, SimComponent* interfaceOwner,
                                               ComponentInterface* iface)
{
   if (!iface)
      return false;
   U32 depth = 0;
   // Starts with this component's own cache and follows the owner links upwards. A cache that
   // refuses the entry as a duplicate stops the climb.
   for (SimComponent* walk = this; walk && depth < MaxOwnerDepth; walk = walk->getOwner(), depth++)
   {
      if (!walk->mInterfaceCache.add(type, name, interfaceOwner, iface))
         return false;
      // The interface's owner is the publisher, not the component whose cache is being filled.
      iface->setOwner(interfaceOwner);
   }
   return true;
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(SimComponent, addComponents, bool, 3, 64, "(component, ...) Adds each component as a child.")
{
   // argv[0] is the method name and argv[1] the object, so the names start at argv[2]: an argc of
   // 5 means three components.
   forEachNamedComponent(object, argc - 2, argv + 2, "SimComponent::addComponents - Invalid Component Object \"%s\"",
                         &SimComponent::addComponent);
   return true;
}

ConsoleMethod(SimComponent, removeComponents, bool, 3, 64, "(component, ...) Removes each child component.")
{
   // A component that is not a child is passed over without a message, because the helper ignores
   // the false from removeComponent.
   forEachNamedComponent(object, argc - 2, argv + 2, "SimComponent::removeComponents - Invalid Component Object \"%s\"",
                         &SimComponent::removeComponent);
   return true;
}

ConsoleMethod(SimComponent, getComponentCount, S32, 2, 2, "() The number of child components.")
{
   return S32(object->getComponentCount());
}

ConsoleMethod(SimComponent, getComponent, S32, 3, 3, "(index) The id of the child at the index.")
{
   S32 index = platformAtoi(argv[2]);
   // With three children the valid indexes are 0 to 2; index 3 prints the error and gives 0, which
   // is also the answer for an empty entry.
   if (index < 0 || U32(index) >= object->getComponentCount())
   {
      Con::printError("SimComponent::getComponent - Invalid index %d", index);
      return 0;
   }
   SimComponent* child = object->getComponent(U32(index));
   return child ? S32(child->getId()) : 0;
}

ConsoleMethod(SimComponent, setEnabled, void, 3, 3, "(enabled) Switches the component on or off.")
{
   object->setEnabled(platformAtob(argv[2]));
}

ConsoleMethod(SimComponent, isEnabled, bool, 2, 2, "() True while the component is switched on.")
{
   return object->isEnabled();
}
