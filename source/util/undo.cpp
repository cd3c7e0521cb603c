#include "util/undo.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);
IMPLEMENT_CONOBJECT(UndoManager);

namespace
{
/// Calls a script method on the object when its namespace defines one.
void callIfDefined(SimObject* object, const char* method)
{
   Namespace* ns = object->getNamespace();
   if (ns && ns->lookup(StringTable_insert(method)))
      Con::executeMethodArgs(object, 1, method);
}
} // namespace

//------------------------------------------------------------------------------
// Actions

UndoAction::UndoAction(const char* actionName)
    : SimObject(LinkClassField | LinkSuperclassField), mActionName(StringTable_insert(actionName ? actionName : ""))
{
}

UndoAction::~UndoAction()
{
   leaveManager();
   dropWatches();
}

void UndoAction::declareFields()
{
   Parent::declareFields();
   addField("actionName", TypeString, Offset(mActionName, UndoAction), 1, nullptr,
            "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::addToManager(UndoManager* manager)
{
   // An action on its way out (its onRemove running) would stay on a stack
   // after it is freed.
   if (isRemoved())
      return;
   SimObjectPtr<UndoManager> target = manager ? manager : &UndoManager::getDefault();
   // An action belongs to one history: deleting it can then clear every
   // stack it is on.
   if (mUndoManager != target)
   {
      // Leaving runs the old manager's callbacks, which may place the action
      // themselves (back in the old history, or in another): that stands, so
      // that only the history it names ever holds it. They may also delete
      // the manager it was to join.
      const SimObjectPtr<UndoManager> old = mUndoManager;
      leaveManager();
      if (mUndoManager != old || (old && old->holds(this)) || !target || target->isRemoved() || isRemoved())
         return;
   }
   mUndoManager = target;
   target->addAction(this);
}

UndoManager* UndoAction::getManager() const { return mUndoManager; }

void UndoAction::leaveManager()
{
   // Each place the action has on the stacks now, once: a callback may
   // delete the manager, or add the action again.
   SimObjectPtr<UndoManager> manager = mUndoManager;
   for (U32 places = manager ? manager->placesOf(this) : 0; places > 0 && manager && manager->holds(this); places--)
      manager->removeAction(this);
}

void UndoAction::onRemove()
{
   // A deleted action must not stay on a stack, where undo would reach it.
   leaveManager();
   Parent::onRemove();
}

UndoScriptAction::UndoScriptAction() = default;

void UndoScriptAction::undo() { Con::executeMethodArgs(this, 1, "undo"); }

void UndoScriptAction::redo() { Con::executeMethodArgs(this, 1, "redo"); }

bool UndoScriptAction::onAdd()
{
   if (!SimObject::onAdd())
      return false;
   callIfDefined(this, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   leaveManager();
   callIfDefined(this, "onRemove");
   SimObject::onRemove();
}

//------------------------------------------------------------------------------
// The manager

UndoManager::UndoManager(S32 numLevels) : mNumLevels(numLevels)
{
   mUndoStack.reserve(10);
   mRedoStack.reserve(10);
}

UndoManager::~UndoManager()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
}

void UndoManager::onRemove()
{
   // Deleted from a callback, the manager's memory outlives its removal: its
   // actions must not.
   clearStack(mUndoStack);
   clearStack(mRedoStack);
   Parent::onRemove();
}

void UndoManager::declareFields()
{
   addField("numLevels", TypeS32, Offset(mNumLevels, UndoManager), 1, nullptr, "Number of undo & redo levels.");
}

UndoManager& UndoManager::getDefault()
{
   // Held by a pointer that clears itself, so a default manager deleted by
   // script (or at shut-down) is made again rather than used after it went.
   static SimObjectPtr<UndoManager> sDefault;
   if (!sDefault)
   {
      UndoManager* manager = new UndoManager(100);
      manager->assignName("DefaultUndoManager");
      manager->addToSim();
      sDefault = manager;
   }
   return *sDefault;
}

void UndoManager::pushBounded(Vector<UndoAction*>& stack, UndoAction* action)
{
   stack.push_back(action);
   // Compared as unsigned: a negative level count sets no limit.
   if (stack.size() > U32(mNumLevels))
      stack.erase(U32(0));
}

void UndoManager::clearStack(Vector<UndoAction*>& stack)
{
   // From the front until the stack is empty: an action that a callback adds
   // meanwhile goes too. What the callbacks delete, this manager included,
   // stays in memory until the clear is done.
   Con::NativeFrameScope frame;
   while (!stack.empty())
   {
      UndoAction* action = stack.first();
      stack.erase(U32(0));
      // Deleting an action takes it off every other place it has too.
      if (action->isProperlyAdded())
         action->deleteFromSim();
      else if (!action->isRemoved())
         delete action;
   }
}

U32 UndoManager::placesOf(UndoAction* action) const
{
   U32 places = 0;
   for (const Vector<UndoAction*>* stack : {&mUndoStack, &mRedoStack})
      for (UndoAction* held : *stack)
         places += held == action ? 1 : 0;
   return places;
}

void UndoManager::addAction(UndoAction* action)
{
   pushBounded(mUndoStack, action);
   SimObjectPtr<UndoManager> self(this);
   callIfDefined(this, "onAddUndo");
   // The callback may have deleted this manager.
   if (self)
      clearStack(mRedoStack);
}

void UndoManager::removeAction(UndoAction* action)
{
   S32 index = mUndoStack.indexOf(action);
   if (index >= 0)
      mUndoStack.erase(U32(index));
   else
   {
      index = mRedoStack.indexOf(action);
      if (index < 0)
         return;
      mRedoStack.erase(U32(index));
   }
   callIfDefined(this, "onRemoveUndo");
}

void UndoManager::undo()
{
   if (mUndoStack.empty())
      return;
   UndoAction* action = mUndoStack.last();
   mUndoStack.pop_back();
   pushBounded(mRedoStack, action);
   SimObjectPtr<UndoAction> alive(action);
   callIfDefined(this, "onUndo");
   // The callback may have deleted the action.
   if (alive)
      action->undo();
}

void UndoManager::redo()
{
   if (mRedoStack.empty())
      return;
   UndoAction* action = mRedoStack.last();
   mRedoStack.pop_back();
   pushBounded(mUndoStack, action);
   SimObjectPtr<UndoAction> alive(action);
   callIfDefined(this, "onRedo");
   if (alive)
      action->redo();
}

void UndoManager::clearAll()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
   // An action's removal may have deleted this manager.
   if (!isRemoved())
      callIfDefined(this, "onClear");
}

StringTableEntry UndoManager::getUndoName(S32 index) const
{
   if (index < 0 || U32(index) >= mUndoStack.size())
      return nullptr;
   return mUndoStack[U32(index)]->getActionName();
}

StringTableEntry UndoManager::getRedoName(S32 index) const
{
   if (index < 0 || U32(index) >= mRedoStack.size())
      return nullptr;
   return mRedoStack[mRedoStack.size() - 1 - U32(index)]->getActionName();
}

StringTableEntry UndoManager::getNextUndoName() const
{
   return mUndoStack.empty() ? nullptr : mUndoStack.last()->getActionName();
}

StringTableEntry UndoManager::getNextRedoName() const
{
   return mRedoStack.empty() ? nullptr : mRedoStack.last()->getActionName();
}

//------------------------------------------------------------------------------
// Script interface

namespace
{
const char* nameOrEmpty(StringTableEntry name) { return name ? name : ""; }
} // namespace

ConsoleMethod(UndoAction, addToManager, void, 2, 3, "([manager]) Adds the action to a manager (the default one).")
{
   UndoManager* manager = argc == 3 ? dynamic_cast<UndoManager*>(Sim::lookupObject(argv[2])) : nullptr;
   object->addToManager(manager);
}

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "() Deletes every undo and redo action.") { object->clearAll(); }

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "() The number of actions that can be undone.")
{
   return S32(object->getUndoCount());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3, "(index) An undo action's name, counted from the oldest.")
{
   return nameOrEmpty(object->getUndoName(platformAtoi(argv[2])));
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "() The number of actions that can be redone.")
{
   return S32(object->getRedoCount());
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3,
              "(index) A redo action's name, counted from the most recently undone.")
{
   return nameOrEmpty(object->getRedoName(platformAtoi(argv[2])));
}

ConsoleMethod(UndoManager, undo, void, 2, 2, "() Undoes the most recent action.") { object->undo(); }

ConsoleMethod(UndoManager, redo, void, 2, 2, "() Redoes the most recently undone action.") { object->redo(); }

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2, "() The name of the action undo would undo.")
{
   return Con::copyToReturnBuffer(nameOrEmpty(object->getNextUndoName()));
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2, "() The name of the action redo would redo.")
{
   return Con::copyToReturnBuffer(nameOrEmpty(object->getNextRedoName()));
}
