// Deletes that come from an object's own registration: onAdd callbacks that
// delete their object, the group it is going into, or the object being made.
#include <string>

#include "console/console.h"
#include "harness/simTestEnvironment.h"
#include "sim/scriptObject.h"
#include "sim/simBase.h"

using simtest::sawLine;
using simtest::SimFixture;

namespace
{
const char* const kCallbacks =
    "function OaSelf::onAdd(%this) { %this.delete(); }"
    "function OaOwner::onAdd(%this) { %this.owner.delete(); }"
    "function OaBoth::onAdd(%this) { %this.owner.delete(); %this.delete(); }"
    "function OaJoinAndDrop::onAdd(%this) { %this.owner.add(%this); %this.owner.delete(); }"
    "function OaMaker::onAdd(%this) { new ScriptObject(OaMade) { class = OaOwner; owner = %this; }; }"
    "function OaSelfGrp::onAdd(%this) { %this.delete(); }"
    "function oaDelete(%obj) { %obj.delete(); return 1; }";

const char* const kNames[] = {"OaA", "OaB", "OaG", "OaH", "OaS", "OaD", "OaM", "OaMade"};

/// The id of the named object as text, "" when it does not exist.
std::string idOf(const char* name)
{
   SimObject* object = Sim::lookupObject(name);
   return object ? std::to_string(object->getId()) : "";
}
} // namespace

TEST_F(SimFixture, ObjectsDeletedDuringTheirCreationLeaveTheScriptRunning)
{
   struct Case
   {
      const char* what;
      /// Sets $v to the value of a "new" expression.
      const char* script;
      /// The object $v names afterwards, or "" for 0.
      const char* value;
      /// The member count of OaG or OaS afterwards, -1 when neither exists.
      S32 members;
      /// Every object of kNames (in its order) that exists afterwards, as name:group.
      const char* exists;
      bool registerFails;
   };
   const Case cases[] = {
       {"an object deleting itself", "$v = new ScriptObject(OaA) { class = OaSelf; };", "", -1, "", true},
       {"a message deleting itself", "$v = new Message(OaM) { class = OaSelf; };", "", -1, "", true},
       {"a script group deleting itself before its children are made",
        "$v = new ScriptGroup(OaG) { class = OaSelfGrp; new ScriptObject(OaA); };", "", -1, "", true},
       {"a child of a group deleting itself",
        "$v = new SimGroup(OaG) { new ScriptObject(OaA) { class = OaSelf; }; new ScriptObject(OaB); };", "OaG", 1,
        "OaB:OaG OaG:RootGroup", true},
       {"a member of a set deleting itself",
        "$v = new SimSet(OaS) { new ScriptObject(OaA) { class = OaSelf; }; new ScriptObject(OaB); };", "OaS", 1,
        "OaB:RootGroup OaS:RootGroup", true},
       {"a child deleting its group-to-be",
        "$v = new SimGroup(OaG) { new ScriptObject(OaA) { class = OaOwner; owner = OaG; };"
        "                         new ScriptObject(OaB); };",
        "", -1, "OaA:RootGroup OaB:RootGroup", false},
       {"a grandchild deleting the outer group",
        "$v = new SimGroup(OaG) { new SimGroup(OaH) {"
        "   new ScriptObject(OaA) { class = OaOwner; owner = OaG; }; new ScriptObject(OaB); }; };",
        "", -1, "OaA:RootGroup OaB:RootGroup", false},
       {"a member deleting its set-to-be",
        "$v = new SimSet(OaS) { new ScriptObject(OaA) { class = OaOwner; owner = OaS; }; };", "", -1, "OaA:RootGroup",
        false},
       {"a child deleting its group-to-be and itself",
        "$v = new SimGroup(OaG) { new ScriptObject(OaA) { class = OaBoth; owner = OaG; }; };", "", -1, "", true},
       {"an object joining a group and deleting it",
        "new SimGroup(OaG); $v = new ScriptObject(OaA) { class = OaJoinAndDrop; owner = OaG; };", "", -1, "", true},
       {"an object deleted by an object its onAdd makes", "$v = new ScriptObject(OaA) { class = OaMaker; };", "", -1,
        "OaMade:RootGroup", true},
       {"a datablock deleted while it is declared again",
        "datablock SimDataBlock(OaD) { a = 1; };"
        "$v = 0; datablock SimDataBlock(OaD) { a = oaDelete(OaD); x = 2; y = 3; };",
        "", -1, "", false},
   };

   Con::evaluate(kCallbacks);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      simtest::lines().clear();
      const S32 before = Sim::getObjectCount();
      Con::setVariable("$v", "unset");
      Con::setVariable("$after", "");
      Con::evaluate((std::string(c.script) + " $after = \"ran\";").c_str());
      Sim::advanceTimeBy(1);

      EXPECT_STREQ(Con::getVariable("$after"), "ran");
      EXPECT_EQ(std::string(Con::getVariable("$v")), c.value[0] ? idOf(c.value) : "0");
      EXPECT_STREQ(Con::evaluate("return isObject(OaG) ? OaG.getCount() : (isObject(OaS) ? OaS.getCount() : -1);"),
                   std::to_string(c.members).c_str());
      std::string exists;
      for (const char* name : kNames)
         if (Sim::lookupObject(name))
         {
            SimGroup* group = Sim::lookupObject(name)->getGroup();
            exists += std::string(exists.empty() ? "" : " ") + name + ":" + (group ? group->getName() : "");
         }
      EXPECT_EQ(exists, c.exists);
      EXPECT_EQ(sawLine("Register object failed"), c.registerFails);
      EXPECT_FALSE(sawLine("destroyed while registered"));

      for (const char* name : kNames)
         if (SimObject* object = Sim::lookupObject(name))
            object->deleteFromSim();
      EXPECT_EQ(Sim::getObjectCount(), before);
   }
}

TEST_F(SimFixture, NativeCodeKeepsAnObjectDeletedWhileItRegistersOrIsHeld)
{
   Con::evaluate(kCallbacks);
   const S32 before = Sim::getObjectCount();

   // Registered from native code: the registration fails and the caller still
   // owns the object, which it frees as it frees any unregistered object.
   ScriptObject* object = new ScriptObject;
   object->setFieldText(StringTable_insert("class"), nullptr, "OaSelf");
   EXPECT_FALSE(object->addToSim());
   EXPECT_FALSE(object->isProperlyAdded());
   EXPECT_EQ(Sim::lookupObjectById(object->getId()), nullptr);
   object->deleteFromSim();

   // Held twice while its group is deleted: it leaves the manager with the
   // group at once, and the last hold destroys it.
   SimGroup* group = new SimGroup;
   ASSERT_TRUE(group->addToSim());
   SimObject* child = new SimObject;
   ASSERT_TRUE(child->addToSim());
   group->addObject(child);
   const SimObjectId childId = child->getId();
   {
      SimObjectHold outer(child);
      {
         SimObjectHold inner(child);
         group->deleteFromSim();
         child->deleteFromSim();
      }
      EXPECT_EQ(Sim::lookupObjectById(childId), nullptr);
      EXPECT_TRUE(child->isDeleted());
      EXPECT_EQ(child->getGroup(), nullptr);
   }
   EXPECT_EQ(Sim::getObjectCount(), before);
   EXPECT_FALSE(sawLine("destroyed while registered"));
}
