// Named events: subscribers called in order, with and without arguments, and
// the set changing while it is being walked.
#include "gameTestEnvironment.h"

using namespace gametest;

namespace
{
class EventSets : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$log = \"\";"
           "function Listener::onPing(%this, %a, %b) { $log = $log @ %this.tag @ \"(\" @ %a @ %b @ \")\"; }"
           "new ScriptObject(A) { class = Listener; tag = \"a\"; };"
           "new ScriptObject(B) { class = Listener; tag = \"b\"; };"
           "new ScriptObject(C) { class = Listener; tag = \"c\"; };");
   }
   std::string log() { return eval("return $log;"); }
};

TEST_F(EventSets, SubscribersAreCalledOnceInOrderWithTheArguments)
{
   eval("subscribeToEvent(B, onPing); subscribeToEvent(A, onPing); subscribeToEvent(B, onPing);");
   eval("triggerEvent(onPing);");
   EXPECT_EQ(log(), "b()a()");
   eval("$log = \"\"; triggerEvent(onPing, 1, 2);");
   EXPECT_EQ(log(), "b(12)a(12)");
   EXPECT_EQ(eval("return allEventSets.getCount();"), "1");
   EXPECT_EQ(eval("return onPing.getClassName();"), "EventSet");
   // Nobody listens: nothing happens, nothing is printed.
   const size_t before = countLines("");
   eval("triggerEvent(onNobody);");
   EXPECT_EQ(size_t(countLines("")), before);
}

TEST_F(EventSets, ChangesDuringATriggerFollowTheSetAsItChanges)
{
   // A leaves while it is called: B after it is still called, once.
   eval("function Leaver::onPing(%this) { $log = $log @ %this.tag; unSubscribeFromEvent(%this, onPing); }"
        "new ScriptObject(L) { class = Leaver; tag = \"a\"; };"
        "subscribeToEvent(L, onPing); subscribeToEvent(B, onPing); subscribeToEvent(C, onPing);"
        "triggerEvent(onPing);");
   EXPECT_EQ(log(), "ab()c()");
   eval("$log = \"\"; triggerEvent(onPing);");
   EXPECT_EQ(log(), "b()c()");

   // E subscribes a newcomer: it is called in the same trigger, after the others.
   eval("function Inviter::onPing(%this) { $log = $log @ %this.tag; subscribeToEvent(D, onPing); }"
        "new ScriptObject(D) { class = Listener; tag = \"d\"; };"
        "new ScriptObject(E) { class = Inviter; tag = \"e\"; };"
        "subscribeToEvent(E, onPing); $log = \"\"; triggerEvent(onPing);");
   EXPECT_EQ(log(), "b()c()ed()");
   eval("$log = \"\"; triggerEvent(onPing);");
   EXPECT_EQ(log(), "b()c()ed()");

   // A deleted member leaves every set on its own.
   eval("C.delete(); $log = \"\"; triggerEvent(onPing);");
   EXPECT_EQ(log(), "b()ed()");
}

TEST_F(EventSets, ATriggerFromInsideOneWalksTheSetAgainAndEndsTheOuterOne)
{
   // The set has one walk: the inner trigger calls everyone from the start,
   // and the outer one ends when the callee that raised it returns. Each
   // row: what b does before and after raising the event again, then the
   // calls of that trigger and of the next one. Subscribers a, b, c, d.
   const struct
   {
      const char* before;
      const char* after;
      const char* first;
      const char* next;
   } rows[] = {
       {"", "", "a()b[a()bc()d()]", "a()bc()d()"},
       // Subscribed after the inner trigger, x waits for the next one.
       {"", "subscribeToEvent(N, onPing);", "a()b[a()bc()d()]", "a()bc()d()x()"},
       {"", "subscribeToEvent(N, onPing); unSubscribeFromEvent(%this, onPing);", "a()b[a()bc()d()]", "a()c()d()x()"},
       // Subscribed before it, x is called by the inner trigger.
       {"subscribeToEvent(N, onPing);", "", "a()b[a()bc()d()x()]", "a()bc()d()x()"},
   };
   eval("function Echo::onPing(%this) { $log = $log @ %this.tag; if (!$echoed) { $echoed = true;"
        "   eval($before); $log = $log @ \"[\"; triggerEvent(onPing); $log = $log @ \"]\"; eval($after); } }"
        "new ScriptObject(E) { class = Echo; tag = \"b\"; };"
        "new ScriptObject(D) { class = Listener; tag = \"d\"; };"
        "new ScriptObject(N) { class = Listener; tag = \"x\"; };");
   for (const auto& row : rows)
   {
      SCOPED_TRACE(std::string(row.before) + " / " + row.after);
      eval(std::string("if (isObject(onPing)) onPing.delete(); $echoed = false; $before = \"") + row.before +
           "\"; $after = \"" + row.after +
           "\"; subscribeToEvent(A, onPing); subscribeToEvent(E, onPing); subscribeToEvent(C, onPing);"
           "subscribeToEvent(D, onPing); $log = \"\"; triggerEvent(onPing);");
      EXPECT_EQ(log(), row.first);
      eval("$log = \"\"; triggerEvent(onPing);");
      EXPECT_EQ(log(), row.next);
   }
}

TEST_F(EventSets, RemovalsAndReordersDuringATriggerSkipAndRepeatNone)
{
   // Each row: what the first subscriber's call does to the set, then the
   // calls of that trigger and of the next one. Subscribers a (the actor), b, c, d.
   const struct
   {
      const char* act;
      const char* first;
      const char* next;
   } rows[] = {
       // Removing a later subscriber shortens the walk.
       {"unSubscribeFromEvent(C, onPing);", "ab()d()", "ab()d()"},
       // Moved ahead of the walk, d is still called, once; the next trigger
       // takes the new order.
       {"onPing.bringToFront(D);", "ab()c()d()", "d()ab()c()"},
       // Left and subscribed again, a is not called twice.
       {"unSubscribeFromEvent(%this, onPing); subscribeToEvent(%this, onPing);", "ab()c()d()", "b()c()d()a"},
       // Deleting the set ends the trigger.
       {"onPing.delete();", "a", ""},
   };
   eval("new ScriptObject(D) { class = Listener; tag = \"d\"; };"
        "function Actor::onPing(%this) { $log = $log @ %this.tag; if (!$acted) { $acted = true; eval($act); } }"
        "new ScriptObject(X) { class = Actor; tag = \"a\"; };");
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.act);
      eval(std::string("if (isObject(onPing)) onPing.delete(); $acted = false; $act = \"") + row.act +
           "\"; subscribeToEvent(X, onPing); subscribeToEvent(B, onPing); subscribeToEvent(C, onPing);"
           "subscribeToEvent(D, onPing); $log = \"\"; triggerEvent(onPing);");
      EXPECT_EQ(log(), row.first);
      eval("$log = \"\"; triggerEvent(onPing);");
      EXPECT_EQ(log(), row.next);
   }
}

TEST_F(EventSets, ListsEmptyingAndMisuse)
{
   eval("subscribeToEvents(A, \"onPing onPong\tonPang\");");
   EXPECT_EQ(eval("return onPing.isMember(A) && onPong.isMember(A) && onPang.isMember(A);"), "1");
   eval("unSubscribeFromEvents(A, \"onPong onPang\");");
   EXPECT_EQ(eval("return onPong.getCount() + onPang.getCount() + onPing.getCount();"), "1");

   eval("echoSubscriptions(true);");
   EXPECT_EQ(countLines("#### EventSet onPing has 1 children: ####"), 1);
   EXPECT_EQ(countLines(" A ScriptObject"), 1);

   eval("emptySubscriber(); triggerEvent(onPing);");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return isObject(onPing) && onPing.getCount() == 0;"), "1");

   eval("subscribeToEvent(Ghost, onPing); unSubscribeFromEvents(Ghost, onPing);");
   EXPECT_EQ(countLines("called subscribeToEvent on nonexistant object Ghost"), 1);
   EXPECT_EQ(countLines("called unSubscribeFromEvents on nonexistant object Ghost"), 1);

   // The level's collector takes the sets made while it exists.
   eval("new SimSet(gameGarbageCollector); subscribeToEvent(A, onLater);");
   EXPECT_EQ(eval("return gameGarbageCollector.isMember(onLater);"), "1");
}
TEST_F(EventSets, SetsEndWithTheObjectManager)
{
   eval("subscribeToEvent(A, onPing);");
   // A fresh object manager starts with no sets, and the list of all sets
   // is made again in it.
   Sim::shutDown();
   Sim::startUp();
   EXPECT_EQ(eval("return isObject(onPing) || isObject(allEventSets);"), "0");
   eval("new ScriptObject(Fresh); subscribeToEvent(Fresh, onPong);");
   EXPECT_EQ(eval("return allEventSets.getCount() SPC allEventSets.isMember(onPong);"), "1 1");
}

} // namespace
