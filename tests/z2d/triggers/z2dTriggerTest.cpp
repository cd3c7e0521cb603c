// The trigger: the enter, stay and leave events its collisions produce tick
// by tick under each combination of flags, a real object crossing it in a
// running scene, its script methods and its stream block.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Z2D/base/z2dStream.h"
#include "Z2D/triggers/z2dTrigger.h"
#include "core/memStream.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
class Z2DTriggerTest : public Z2DFixture
{
 protected:
   void SetUp() override
   {
      Z2DFixture::SetUp();
      makeScene("World");
      // The objects are single capital letters; the name table keeps the case
      // it met first, which may be another test's.
      eval("function TestTrigger::onEnter(%this, %id) { $log = $log @ \"E\" @ strupr(%id.getName()); }"
           "function TestTrigger::onStay(%this, %id) { $log = $log @ \"S\" @ strupr(%id.getName()); }"
           "function TestTrigger::onLeave(%this, %id) { $log = $log @ \"L\" @ strupr(%id.getName()); }"
           "$log = \"\";");
   }
   z2dTrigger* trigger(const char* name = "T") { return dynamic_cast<z2dTrigger*>(Sim::lookupObject(name)); }
};

struct TickCase
{
   const char* name;
   /// Script run before each tick ("" for none), then the objects touching in that tick.
   std::vector<std::pair<const char*, const char*>> ticks;
   const char* expected;
};

// The tick phases run by hand, so that exactly the named objects touch the
// trigger in each tick; "|" ends a tick.
TEST_F(Z2DTriggerTest, EventsFollowTheTouchesOfEachTick)
{
   const TickCase cases[] = {
       {"all flags", {{"T.setStayCallback();", "A"}, {"", "A"}, {"", "A"}, {"", ""}}, "EA|SA|SA|LA|"},
       {"default flags", {{"", "A"}, {"", "A"}, {"", "A"}, {"", ""}}, "EA|||LA|"},
       {"enter off", {{"T.setEnterCallback(0);", "A"}, {"", "A"}, {"", ""}}, "||LA|"},
       {"touching twice in a tick", {{"", "AA"}, {"", "AA"}, {"", ""}}, "EA||LA|"},
       // Within a tick: enters first, then stays, then leaves.
       {"two objects", {{"T.StayCallback = 1;", "A"}, {"", "BA"}, {"", "B"}, {"", ""}}, "EA|EBSA|SBLA|LB|"},
       // While every flag is off nothing is reported; switched on again, an
       // object touching all along stays and a newcomer enters.
       {"flags off and on again",
        {{"T.setEnterCallback(0); T.setLeaveCallback(0);", "A"},
         {"", "A"},
         {"T.setEnterCallback(1); T.setStayCallback(1);", "AB"},
         {"", "AB"}},
        "||EBSA|SASB|"},
   };
   for (const TickCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      eval("new z2dTrigger(T) { scenegraph = World; class = TestTrigger; };"
           "new z2dSceneObject(A) { scenegraph = World; }; new z2dSceneObject(B) { scenegraph = World; };"
           "$log = \"\";");
      z2dTrigger* t = trigger();
      ASSERT_NE(t, nullptr);
      ASSERT_TRUE(t->getTrigger());
      std::string log;
      for (const auto& tick : c.ticks)
      {
         eval(tick.first);
         t->preIntegrate(0.0f, 0.016f, nullptr);
         for (const char* name = tick.second; *name; name++)
         {
            z2dCollisionStatus status;
            status.sourceObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(std::string(1, *name).c_str()));
            status.destinationObject = t;
            t->onCollision(&status);
         }
         t->onUpdate(0.0f, 0.016f, nullptr);
         eval("$log = $log @ \"|\";");
      }
      EXPECT_EQ(eval("return $log;"), c.expected);
      eval("T.delete(); A.delete(); B.delete();");
   }
}

// Events of one kind come bucket by bucket (the id modulo the bucket count),
// the latest recorded first within a bucket, whatever the recording order.
TEST_F(Z2DTriggerTest, EventsOfOneKindComeInTheOrderOfTheCollisionSetsBuckets)
{
   eval("new z2dTrigger(T) { scenegraph = World; class = TestTrigger; };");
   z2dTrigger* t = trigger();
   ASSERT_NE(t, nullptr);
   std::vector<z2dSceneObject*> made;
   auto make = [&]()
   {
      made.push_back(makeObject());
      return made.back();
   };
   // Ids on both sides of a multiple of 53, and one sharing a bucket with the first.
   z2dSceneObject* last = make();
   while (last->getId() % 53 != 52)
      last = make();
   z2dSceneObject* first = make();
   z2dSceneObject* shared = make();
   while (shared->getId() != last->getId() + 53)
      shared = make();
   last->assignName("X");
   first->assignName("Y");
   shared->assignName("Z");

   auto tick = [&](const std::vector<z2dSceneObject*>& touching)
   {
      t->preIntegrate(0.0f, 0.016f, nullptr);
      for (z2dSceneObject* object : touching)
      {
         z2dCollisionStatus status;
         status.sourceObject = object;
         status.destinationObject = t;
         t->onCollision(&status);
      }
      t->onUpdate(0.0f, 0.016f, nullptr);
   };
   tick({last, first, shared});
   tick({});
   EXPECT_EQ(eval("return $log;"), "EYEZEXLYLZLX");

   // Past 53 entries the set grows to 97 buckets: consecutive ids then come
   // in the order of their remainders by 97.
   std::vector<z2dSceneObject*> many;
   for (U32 i = 0; i < 54; i++)
      many.push_back(make());
   std::vector<SimObjectId> expected;
   for (z2dSceneObject* object : many)
      expected.push_back(object->getId());
   std::stable_sort(expected.begin(), expected.end(), [](SimObjectId a, SimObjectId b) { return a % 97 < b % 97; });
   eval("function TestTrigger::onEnter(%this, %id) { $log = $log SPC %id; }");
   eval("$log = \"\";");
   tick(many);
   std::string order;
   for (SimObjectId id : expected)
      order += " " + std::to_string(id);
   EXPECT_EQ(eval("return $log;"), order);
}

TEST_F(Z2DTriggerTest, AnObjectCrossingTheTriggerEntersAndLeavesOnce)
{
   // A box moving 8 units a tick passes through a 20-unit trigger: the
   // trigger takes no part in the response, so the box keeps its speed.
   eval("new z2dTrigger(T) { scenegraph = World; class = TestTrigger; Size = \"20 20\";"
        " CollisionActiveReceive = true; CollisionDetectionMode = POLYGON; };"
        "new z2dSceneObject(A) { scenegraph = World; Position = \"-40 0\"; Size = \"4 4\"; LinearVelocity = \"500 0\";"
        " CollisionActiveSend = true; CollisionDetectionMode = POLYGON; CollisionResponseMode = RIGID; };");
   runTicks(20);
   EXPECT_EQ(eval("return $log;"), "EALA");
   EXPECT_EQ(eval("return A.LinearVelocity;"), "500.000 0.000");
}

TEST_F(Z2DTriggerTest, ScriptMethodsAndFieldsSwitchTheEvents)
{
   eval("new z2dTrigger(T);");
   EXPECT_EQ(eval("return T.getEnterCallback() @ T.getStayCallback() @ T.getLeaveCallback();"), "101");
   eval("T.setEnterCallback(0); T.setStayCallback(); T.LeaveCallback = false;");
   EXPECT_EQ(eval("return T.getEnterCallback() @ T.getStayCallback() @ T.getLeaveCallback();"), "010");
   eval("T.setEnterCallback();");
   EXPECT_EQ(eval("return T.EnterCallback;"), "1");
   // Copies carry the flags.
   eval("$c = new z2dTrigger();");
   trigger()->copyStateTo(Sim::lookupObject(eval("return $c;").c_str()));
   EXPECT_EQ(eval("return $c.getEnterCallback() @ $c.getStayCallback() @ $c.getLeaveCallback();"), "110");
}

TEST_F(Z2DTriggerTest, TheStreamBlockCarriesTheFlags)
{
   eval("new z2dTrigger(T) { EnterCallback = 0; StayCallback = 1; LeaveCallback = 1; };");
   char buffer[4096] = {};
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(z2dTrigger::getStreamTable().saveBlock(trigger(), out, Z2DStream::newWriteKey(), 1));
   const U32 size = out.getPosition();
   // The trigger's block (the scene object's own is written before it): "2DTR",
   // version 3, three flags.
   ASSERT_EQ(size, 11u);
   EXPECT_EQ(std::string(buffer + size - 11, 4), "2DTR");
   EXPECT_EQ(U8(buffer[size - 7]), 3);
   EXPECT_EQ(std::string(buffer + size - 3, 3), std::string("\0\1\1", 3));

   eval("new z2dTrigger(U);");
   MemStream in(size, buffer);
   ASSERT_TRUE(z2dTrigger::getStreamTable().loadBlock(trigger("U"), in, nullptr, nullptr, false));
   EXPECT_EQ(eval("return U.getEnterCallback() @ U.getStayCallback() @ U.getLeaveCallback();"), "011");

   // Version 2 is refused by name and the flags stay.
   buffer[size - 7] = 2;
   eval("new z2dTrigger(V);");
   MemStream old(size, buffer);
   EXPECT_FALSE(z2dTrigger::getStreamTable().loadBlock(trigger("V"), old, nullptr, nullptr, false));
   EXPECT_TRUE(sawLine("z2dTrigger::loadStream() - Could not find handler for Version 2!"));
   EXPECT_EQ(eval("return V.getEnterCallback() @ V.getStayCallback() @ V.getLeaveCallback();"), "101");
}
} // namespace
