#pragma once
// A script-driven undo and redo history: actions on two bounded stacks of a
// manager, which tells script about every change through callbacks on itself.
#include "core/tVector.h"
#include "sim/simObject.h"

class UndoManager;

class UndoAction : public SimObject
{
 public:
   typedef SimObject Parent;

   explicit UndoAction(const char* actionName = " ");
   ~UndoAction() override;

   void onRemove() override;
   virtual void undo() {}
   virtual void redo() {}

   /// Adds the action to the manager (the default manager when null).
   void addToManager(UndoManager* manager = nullptr);
   UndoManager* getManager() const;
   StringTableEntry getActionName() const { return mActionName; }

   static void declareFields();
   DECLARE_CONOBJECT(UndoAction);

 protected:
   /// Takes the action out of its manager's stacks, if it is still there.
   void leaveManager();

 private:
   /// Cleared when the manager is deleted, so a surviving action never calls into it.
   SimObjectPtr<UndoManager> mUndoManager;
   StringTableEntry mActionName;
};

/// An action whose undo and redo are the script methods "undo" and "redo".
class UndoScriptAction : public UndoAction
{
 public:
   typedef UndoAction Parent;

   UndoScriptAction();

   void undo() override;
   void redo() override;
   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(UndoScriptAction);
};

class UndoManager : public SimObject
{
 public:
   typedef SimObject Parent;

   explicit UndoManager(S32 numLevels = 100);
   ~UndoManager() override;
   /// A deleted manager deletes its actions at once.
   void onRemove() override;

   /// The shared manager "DefaultUndoManager", made (again) when there is none.
   static UndoManager& getDefault();

   void addAction(UndoAction* action);
   void removeAction(UndoAction* action);
   void undo();
   void redo();
   void clearAll();

   /// True when the action is on either stack.
   bool holds(UndoAction* action) const { return mUndoStack.contains(action) || mRedoStack.contains(action); }
   /// How many places the action has on the two stacks.
   U32 placesOf(UndoAction* action) const;
   U32 getUndoCount() const { return mUndoStack.size(); }
   U32 getRedoCount() const { return mRedoStack.size(); }
   /// Counted from the oldest undo entry; null out of range.
   StringTableEntry getUndoName(S32 index) const;
   /// Counted from the most recently undone entry; null out of range.
   StringTableEntry getRedoName(S32 index) const;
   StringTableEntry getNextUndoName() const;
   StringTableEntry getNextRedoName() const;
   S32 getNumLevels() const { return mNumLevels; }
   void setNumLevels(S32 levels) { mNumLevels = levels; }

   static void declareFields();
   DECLARE_CONOBJECT(UndoManager);

 private:
   /// Pushes onto a stack, dropping (not deleting) its oldest entry past the limit.
   void pushBounded(Vector<UndoAction*>& stack, UndoAction* action);
   /// Deletes every action of a stack, front first.
   static void clearStack(Vector<UndoAction*>& stack);

   Vector<UndoAction*> mUndoStack;
   Vector<UndoAction*> mRedoStack;
   S32 mNumLevels;
};
