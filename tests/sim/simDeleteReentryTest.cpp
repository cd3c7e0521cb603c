// Deletes that come back from removal callbacks: an object deleting itself, a
// partner, a sibling or its own group while one of them is already going; and
// deletes made inside a native call, whose memory waits for it to return.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "harness/simTestEnvironment.h"
#include "sim/simBase.h"

using simtest::sawLine;
using simtest::SimFixture;

namespace
{
// Every callback notes its object's tag in $rmLog, then deletes something.
// Script groups take the Grp classes (a class namespace has one parent class).
const char* const kCallbacks = "function rmNote(%obj) { $rmLog = trim($rmLog SPC %obj.tag); }"
                               "function RmLog::onRemove(%this) { rmNote(%this); }"
                               "function RmSelf::onRemove(%this) { rmNote(%this); %this.delete(); }"
                               "function RmPartner::onRemove(%this) { rmNote(%this); %this.partner.delete(); }"
                               "function RmOwner::onRemove(%this) { rmNote(%this); %this.owner.delete(); }"
                               "function RmSelfGrp::onRemove(%this) { rmNote(%this); %this.delete(); }"
                               "function RmOwnerGrp::onRemove(%this) { rmNote(%this); %this.owner.delete(); }";

const char* const kNames[] = {"RmA", "RmB", "RmC", "RmG", "RmH"};

void expectAllGone(S32 countBefore)
{
   for (const char* name : kNames)
      EXPECT_EQ(Sim::lookupObject(name), nullptr) << name;
   EXPECT_EQ(Sim::getObjectCount(), countBefore);
   EXPECT_FALSE(sawLine("destroyed while registered"));
}
} // namespace

TEST_F(SimFixture, DeletesFromRemovalCallbacksDestroyEachObjectOnce)
{
   struct Case
   {
      const char* what;
      const char* script;
      const char* log;
   };
   const Case cases[] = {
       {"itself", "new ScriptObject(RmA) { class = RmSelf; tag = a; }; RmA.delete();", "a"},
       {"itself, from a scheduled delete",
        "new ScriptObject(RmA) { class = RmSelf; tag = a; }; RmA.schedule(0, delete);", "a"},
       {"partners deleting each other",
        "new ScriptObject(RmA) { class = RmPartner; tag = a; partner = RmB; };"
        "new ScriptObject(RmB) { class = RmPartner; tag = b; partner = RmA; }; RmA.delete();",
        "a b"},
       {"a ring of three",
        "new ScriptObject(RmA) { class = RmPartner; tag = a; partner = RmB; };"
        "new ScriptObject(RmB) { class = RmPartner; tag = b; partner = RmC; };"
        "new ScriptObject(RmC) { class = RmPartner; tag = c; partner = RmA; }; RmB.delete();",
        "b c a"},
       {"children of a deleted group deleting themselves",
        "new SimGroup(RmG) { new ScriptObject(RmA) { class = RmSelf; tag = a; };"
        "                    new ScriptObject(RmB) { class = RmSelf; tag = b; }; }; RmG.delete();",
        "b a"},
       {"children of a deleted group deleting each other",
        "new SimGroup(RmG) { new ScriptObject(RmA) { class = RmPartner; tag = a; partner = RmB; };"
        "                    new ScriptObject(RmB) { class = RmPartner; tag = b; partner = RmA; }; };"
        "RmG.delete();",
        "b a"},
       {"a child deleting the sibling its group has not reached",
        "new SimGroup(RmG) { new ScriptObject(RmA) { class = RmLog; tag = a; };"
        "                    new ScriptObject(RmB) { class = RmPartner; tag = b; partner = RmA; };"
        "                    new ScriptObject(RmC) { class = RmLog; tag = c; }; }; RmG.delete();",
        "c b a"},
       {"a child deleting the group that is deleting it",
        "new SimGroup(RmG) { new ScriptObject(RmA) { class = RmOwner; tag = a; owner = RmG; };"
        "                    new ScriptObject(RmB) { class = RmLog; tag = b; }; }; RmG.delete();",
        "b a"},
       {"a child deleting its group from its own deletion",
        "new SimGroup(RmG) { new ScriptObject(RmA) { class = RmOwner; tag = a; owner = RmG; };"
        "                    new ScriptObject(RmB) { class = RmPartner; tag = b; partner = RmA; }; };"
        "RmA.delete();",
        "a b"},
       {"a script group deleting itself, then its children going",
        "new ScriptGroup(RmG) { class = RmSelfGrp; tag = g;"
        "   new ScriptObject(RmA) { class = RmSelf; tag = a; };"
        "   new ScriptObject(RmB) { class = RmOwner; tag = b; owner = RmG; }; }; RmG.delete();",
        "g b a"},
       {"nested groups deleting upwards and across",
        "new SimGroup(RmG) { new ScriptObject(RmA) { class = RmPartner; tag = a; partner = RmH; };"
        "   new ScriptGroup(RmH) { class = RmOwnerGrp; tag = h; owner = RmG;"
        "      new ScriptObject(RmB) { class = RmOwner; tag = b; owner = RmH; };"
        "      new ScriptObject(RmC) { class = RmPartner; tag = c; partner = RmA; }; }; };"
        "RmG.delete();",
        "h c a b"},
   };

   Con::evaluate(kCallbacks);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      simtest::lines().clear();
      Con::setVariable("$rmLog", "");
      const S32 before = Sim::getObjectCount();
      Con::evaluate(c.script);
      Sim::advanceTimeBy(1);
      EXPECT_STREQ(Con::getVariable("$rmLog"), c.log);
      expectAllGone(before);
   }
}

TEST_F(SimFixture, ShutDownSurvivesDeletesFromRemovalCallbacks)
{
   Con::evaluate(kCallbacks);
   Con::setVariable("$rmLog", "");
   Con::evaluate("new ScriptObject(RmA) { class = RmSelf; tag = a; };"
                 "new ScriptObject(RmB) { class = RmPartner; tag = b; partner = RmC; };"
                 "new ScriptObject(RmC) { class = RmPartner; tag = c; partner = RmB; };"
                 "new SimGroup(RmG) { new ScriptObject() { class = RmOwner; tag = d; owner = RootGroup; };"
                 "                    new ScriptObject() { class = RmSelf; tag = e; }; };");
   Sim::shutDown();
   EXPECT_STREQ(Con::getVariable("$rmLog"), "e d c b a");
   EXPECT_FALSE(sawLine("destroyed while registered"));
}

TEST_F(SimFixture, RemovalWithoutDeletionLeavesTheObjectToItsOwner)
{
   Con::evaluate(kCallbacks);
   const S32 before = Sim::getObjectCount();

   // An object its owner takes out of the manager and deletes later.
   Con::setVariable("$rmLog", "");
   Con::evaluate("new ScriptObject(RmA) { class = RmSelf; tag = a; };");
   SimObject* object = Sim::lookupObject("RmA");
   object->removeFromSim();
   EXPECT_STREQ(Con::getVariable("$rmLog"), "a");
   object->deleteFromSim();

   // A group its owner takes out of the manager: children that delete
   // themselves stay listed and go with the group; a registered sibling one
   // of them deletes leaves at once.
   Con::setVariable("$rmLog", "");
   Con::evaluate("new SimGroup(RmG) { new ScriptObject(RmA) { class = RmLog; tag = a; };"
                 "                    new ScriptObject(RmB) { class = RmSelf; tag = b; };"
                 "                    new ScriptObject(RmC) { class = RmPartner; tag = c; partner = RmA; }; };");
   SimGroup* group = dynamic_cast<SimGroup*>(Sim::lookupObject("RmG"));
   ASSERT_NE(group, nullptr);
   SimObject* b = Sim::lookupObject("RmB");
   SimObject* c = Sim::lookupObject("RmC");
   group->removeFromSim();
   EXPECT_STREQ(Con::getVariable("$rmLog"), "c a b");
   EXPECT_EQ(std::vector<SimObject*>(group->objectList.begin(), group->objectList.end()),
             (std::vector<SimObject*>{b, c}));
   // Deleting a child its group unregistered leaves it to the group.
   b->deleteFromSim();
   EXPECT_EQ(group->size(), 2u);
   delete group;
   expectAllGone(before);
}

namespace
{
// A native call that runs a callback and then looks at its object again.
bool gStillWaitingAfterTheCallback = false;
ConsoleFunction(rmPokeThenLook, bool, 2, 2, "(object) Calls onPoke on the object, then looks at it.")
{
   SimObject* poked = Sim::lookupObject(argv[1]);
   if (!poked)
      return false;
   Con::executeMethodArgs(poked, 1, "onPoke");
   // The callback deleted it: out of the object manager, its memory still there.
   gStillWaitingAfterTheCallback = Sim::isWaitingToFree(poked);
   return poked->isRemoved() && !Sim::lookupObject(argv[1]);
}

// The same with the object held across the callback: the hold ends before
// the native call does.
ConsoleFunction(rmHoldPokeThenLook, bool, 2, 2, "(object) Holds the object over onPoke, then looks at it.")
{
   SimObject* poked = Sim::lookupObject(argv[1]);
   if (!poked)
      return false;
   {
      SimObjectHold hold(poked);
      Con::executeMethodArgs(poked, 1, "onPoke");
   }
   gStillWaitingAfterTheCallback = Sim::isWaitingToFree(poked);
   return poked->isRemoved() && !Sim::lookupObject(argv[1]);
}

ConsoleFunction(rmFreesWaiting, bool, 1, 1, "() True while deleted objects wait to be freed.")
{
   return Con::gFreesWaiting;
}
} // namespace

TEST_F(SimFixture, ObjectsDeletedInsideANativeCallAreFreedWhenItReturns)
{
   const S32 before = Sim::getObjectCount();
   Con::evaluate("function RmPoke::onPoke(%this) { %this.delete(); }"
                 "new ScriptObject(RmA) { class = RmPoke; }; $rmLooked = rmPokeThenLook(RmA);");
   EXPECT_TRUE(Con::getBoolVariable("$rmLooked"));
   EXPECT_TRUE(gStillWaitingAfterTheCallback);
   EXPECT_FALSE(Con::gFreesWaiting);
   EXPECT_EQ(Sim::lookupObject("RmA"), nullptr);

   gStillWaitingAfterTheCallback = false;
   Con::evaluate("new ScriptObject(RmA) { class = RmPoke; }; $rmLooked = rmHoldPokeThenLook(RmA);");
   EXPECT_TRUE(Con::getBoolVariable("$rmLooked"));
   EXPECT_TRUE(gStillWaitingAfterTheCallback);
   EXPECT_FALSE(Con::gFreesWaiting);

   // From the top of a script, a delete frees at once.
   Con::evaluate("new ScriptObject(RmA);");
   SimObject* object = Sim::lookupObject("RmA");
   Con::evaluate("RmA.delete();");
   EXPECT_FALSE(Sim::isWaitingToFree(object));
   EXPECT_FALSE(Con::gFreesWaiting);

   // eval, exec and call run script as deep as their caller's.
   Con::evaluate("function rmDeleteIt(%o) { %o.delete(); }"
                 "new ScriptObject(RmA); eval(\"RmA.delete(); $rmWaiting = rmFreesWaiting();\");"
                 "new ScriptObject(RmB); call(rmDeleteIt, RmB); $rmWaiting = $rmWaiting || rmFreesWaiting();");
   EXPECT_FALSE(Con::getBoolVariable("$rmWaiting"));

   // A scheduled call runs as from the top too; its callbacks' deletes wait
   // for the native call that ran them.
   Con::evaluate("new ScriptObject(RmA) { class = RmPoke; }; schedule(0, 0, rmPokeThenLook, RmA);");
   Sim::advanceTimeBy(1);
   EXPECT_TRUE(gStillWaitingAfterTheCallback);
   EXPECT_FALSE(Con::gFreesWaiting);
   EXPECT_EQ(Sim::getObjectCount(), before);
}
