// The undo manager driven by script as a user interface would drive it:
// bounded stacks, callbacks and their order, script actions, deletion.
#include <gtest/gtest.h>

#include <string>

#include "core/resManagerTestSupport.h"
#include "sim/simBase.h"
#include "util/undo.h"

namespace
{
const char* const Callbacks = R"(
function UndoManager::onAddUndo(%this) { $log = $log @ "add" @ %this.getUndoCount() @ "/" @ %this.getRedoCount() @ " "; }
function UndoManager::onUndo(%this) { $log = $log @ "onUndo "; }
function UndoManager::onRedo(%this) { $log = $log @ "onRedo "; }
function UndoManager::onRemoveUndo(%this) { $log = $log @ "removed "; }
function UndoManager::onClear(%this) { $log = $log @ "clear "; }
function Step::undo(%this) { $log = $log @ "undo:" @ %this.actionName @ " "; }
function Step::redo(%this) { $log = $log @ "redo:" @ %this.actionName @ " "; }
function Step::onRemove(%this) { $log = $log @ "gone:" @ %this.actionName @ " "; }
function step(%name, %manager)
{
   %action = new UndoScriptAction() { actionName = %name; class = "Step"; };
   %action.addToManager(%manager);
   return %action;
}
)";

class UndoTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      restest::startObjectServices();
      eval(Callbacks);
      eval("$log = \"\"; $m = new UndoManager(); ");
   }
   void TearDown() override { Sim::shutDown(); }

   static std::string eval(const std::string& script) { return Con::evaluate(script.c_str(), false, nullptr); }
   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }
};

TEST_F(UndoTest, ActionsMoveBetweenTheStacksWithCallbacksFirst)
{
   eval("$a = step(A, $m); $b = step(B, $m); $c = step(C, $m);");
   EXPECT_EQ(log(), "add1/0 add2/0 add3/0 ");
   clearLog();
   eval("$m.undo(); $m.undo();");
   // The manager's callback runs before the action's own undo.
   EXPECT_EQ(log(), "onUndo undo:C onUndo undo:B ");
   EXPECT_EQ(eval("return $m.getUndoName(0) @ $m.getRedoName(0) @ $m.getRedoName(1);"), "ABC");
   EXPECT_EQ(eval("return $m.getNextUndoName() @ \"|\" @ $m.getNextRedoName();"), "A|B");
   EXPECT_EQ(eval("return $m.getUndoName(1) @ $m.getRedoName(2) @ $m.getUndoName(-1) @ \"|\";"), "|");

   clearLog();
   eval("$m.redo();");
   EXPECT_EQ(log(), "onRedo redo:B ");
   EXPECT_EQ(eval("return $m.getUndoCount() @ $m.getRedoCount();"), "21");

   // A new action discards what could be redone, after telling the manager.
   clearLog();
   eval("$d = step(D, $m);");
   EXPECT_EQ(log(), "add3/1 gone:C ");
   EXPECT_EQ(eval("return $m.getRedoCount() @ isObject($c);"), "00");

   // Empty stacks: nothing happens, no callback.
   eval("$m.clearAll();");
   clearLog();
   eval("$m.undo(); $m.redo();");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return $m.getNextUndoName() @ $m.getNextRedoName() @ \"|\";"), "|");
}

TEST_F(UndoTest, LevelLimitDropsTheOldestWithoutDeletingIt)
{
   eval("$m.numLevels = 2; $a = step(A, $m); $b = step(B, $m); $c = step(C, $m);");
   EXPECT_EQ(eval("return $m.getUndoCount() @ $m.getUndoName(0) @ $m.getUndoName(1);"), "2BC");
   EXPECT_EQ(eval("return isObject($a);"), "1");
   // The redo stack has the same bound.
   eval("$m.numLevels = 1; $m.undo(); $m.undo();");
   EXPECT_EQ(eval("return $m.getRedoCount() @ $m.getRedoName(0);"), "1B");

   // No levels: every action is dropped before onAddUndo; a negative count sets no limit.
   eval("$m.clearAll();");
   clearLog();
   eval("$m.numLevels = 0; $e = step(E, $m);");
   EXPECT_EQ(log(), "add0/0 ");
   eval("$m.numLevels = -1; for ($i = 0; $i < 150; $i++) step(\"n\" @ $i, $m);");
   EXPECT_EQ(eval("return $m.getUndoCount();"), "150");

   // A dropped action outlives its manager and can still be deleted.
   eval("$m.delete(); $a.delete(); $e.delete();");
   EXPECT_EQ(eval("return isObject($a) @ isObject($e);"), "00");
}

TEST_F(UndoTest, DeletedActionsLeaveTheirStacks)
{
   eval("$a = step(A, $m); $b = step(B, $m); $m.undo();");
   clearLog();
   eval("$b.delete(); $a.delete();");
   EXPECT_EQ(log(), "removed gone:B removed gone:A ");
   EXPECT_EQ(eval("return $m.getUndoCount() @ $m.getRedoCount();"), "00");

   // Plain actions too: undo never reaches a deleted action.
   eval("$p = new UndoAction() { actionName = \"plain\"; }; $p.addToManager($m); $p.delete(); $m.undo();");
   EXPECT_EQ(eval("return $m.getUndoCount();"), "0");

   // A callback that deletes the action being undone.
   eval("function UndoManager::onUndo(%this) { $victim.delete(); }"
        "$victim = step(V, $m); $m.undo();");
   EXPECT_EQ(eval("return isObject($victim) @ $m.getRedoCount();"), "00");
}

TEST_F(UndoTest, DefaultManagerIsSharedAndMadeAgainWhenDeleted)
{
   eval("$x = step(X); $y = new UndoScriptAction() { actionName = \"Y\"; }; $y.addToManager(NoSuchManager);");
   EXPECT_EQ(eval("return DefaultUndoManager.getUndoCount() @ DefaultUndoManager.numLevels;"), "2100");
   EXPECT_EQ(eval("return $x.getClassName() @ $x.actionName;"), "UndoScriptActionX");
   eval("DefaultUndoManager.delete();");
   EXPECT_EQ(eval("return isObject($x);"), "0");
   eval("$z = step(Z);");
   EXPECT_EQ(eval("return DefaultUndoManager.getUndoCount();"), "1");
   EXPECT_EQ(&UndoManager::getDefault(), Sim::lookupObject("DefaultUndoManager"));
}
} // namespace
