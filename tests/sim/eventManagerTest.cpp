/*
 * Checks an event manager that calls subscribed script objects when an event is posted through its
 * queue. The fixture creates two subscribers, Alpha and Beta, and a manager called Events on the
 * queue GameEvents; their callbacks append short marks to $calls, which the tests compare as text.
 * $alphaSays sets Alpha's answer and so decides whether the subscribers after it are reached.
 * TearDown also checks that the queue goes away with its manager.
 */
#include <string>

#include "console/consoleInternal.h"
#include "harness/simTestEnvironment.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/eventManager.h"

using simtest::sawLine;

namespace
{
class EventManagerTest : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // A mark is the subscriber's letter plus the event data and a space, so posting 7 to both
      // gives "A7 B7 ". Beta's second method marks itself with a small b, which tells the two
      // subscriptions apart.
      Con::evaluate("function note(%t) { $calls = $calls @ %t @ \" \"; return \"\"; }"
                    "function Alpha::onTick(%this, %d) { note(\"A\" @ %d); return $alphaSays; }"
                    "function Beta::onTick(%this, %d) { note(\"B\" @ %d); }"
                    "function Beta::custom(%this, %d) { note(\"b\" @ %d); }"
                    "new ScriptObject(Alpha); new ScriptObject(Beta);"
                    "new EventManager(Events) { queue = \"GameEvents\"; };");
      Con::setVariable("$calls", "");
      Con::setVariable("$alphaSays", "");
   }
   void TearDown() override
   {
      // Events and Beta are guarded because some tests delete them; Alpha lives through all the
      // tests. The manager has to be gone before the queue is checked below.
      Con::evaluate("if (isObject(Events)) Events.delete(); Alpha.delete(); if (isObject(Beta)) Beta.delete();");
      EXPECT_FALSE(Dispatcher::isQueueRegistered("GameEvents"));
      SimFixture::TearDown();
   }
   // Clears the marks first and returns a copy, so the result holds only what this script caused
   // and is not changed by later calls.
   std::string run(const char* script)
   {
      Con::setVariable("$calls", "");
      Con::evaluate(script);
      return Con::getVariable("$calls");
   }
};
} // namespace

TEST_F(EventManagerTest, SubscribersAreCalledInOrderUntilOneRefuses)
{
   EXPECT_STREQ(Con::evaluate("return Events.registerEvent(Tick);"), "1");
   Con::evaluate("Events.subscribe(Alpha, Tick); Events.subscribe(Beta, Tick);");
   struct Case
   {
      // Alpha is called first. An empty answer or "1" lets the walk go on to Beta; "0" or "false"
      // ends it and becomes the result of postEvent.
      const char* alphaSays;
      const char* calls;
      const char* posted;
   } cases[] = {{"", "A7 B7 ", "1"}, {"1", "A7 B7 ", "1"}, {"0", "A7 ", "0"}, {"false", "A7 ", "0"}};
   for (const Case& test : cases)
   {
      Con::setVariable("$alphaSays", test.alphaSays);
      Con::setVariable("$calls", "");
      EXPECT_STREQ(Con::evaluate("return Events.postEvent(Tick, 7);"), test.posted) << test.alphaSays;
      EXPECT_STREQ(Con::getVariable("$calls"), test.calls) << test.alphaSays;
   }

   // Two subscriptions of one object are two calls; one remove takes one away.
   Con::setVariable("$alphaSays", "");
   EXPECT_EQ(run("Events.subscribe(Beta, Tick, custom); Events.subscribe(Beta, Tick, custom); Events.postEvent(Tick);"),
             "A B b b ");
   // Removal goes by object and event, not by method, and takes the oldest subscription first: "A
   // B b b " loses B, then one b.
   EXPECT_EQ(run("Events.remove(Beta, Tick); Events.postEvent(Tick);"), "A b b ");
   EXPECT_EQ(run("Events.remove(Beta, Tick); Events.postEvent(Tick);"), "A b ");
   // Both failing subscriptions answer 0 and report their own reason: first an object that does
   // not exist, then an event that was never registered.
   EXPECT_STREQ(Con::evaluate("return Events.subscribe(NoSuchObject, Tick);"), "0");
   EXPECT_TRUE(sawLine("EventManager::subscribe - Invalid listener."));
   EXPECT_STREQ(Con::evaluate("return Events.subscribe(Alpha, Unknown);"), "0");
   EXPECT_TRUE(sawLine("EventManager::subscribe - Unknown is not a registered event."));
   // An event nobody registered still travels through the queue.
   EXPECT_STREQ(Con::evaluate("return Events.postEvent(Nothing);"), "1");
}

TEST_F(EventManagerTest, EventNamesIgnoreCaseEverywhere)
{
   EXPECT_STREQ(Con::evaluate("return Events.registerEvent(Tick);"), "1");
   // Differs from the registered name only in case, so it counts as a duplicate and is refused.
   EXPECT_STREQ(Con::evaluate("return Events.registerEvent(tick);"), "0");
   EXPECT_TRUE(sawLine("already registered"));
   EXPECT_STREQ(Con::evaluate("return Events.isRegisteredEvent(TICK);"), "1");
   EXPECT_STREQ(Con::evaluate("return Events.subscribe(Alpha, tick);"), "1");
   EXPECT_EQ(run("Events.postEvent(TICK, 1);"), "A1 ");
   EXPECT_EQ(run("Events.remove(Alpha, tICK); Events.postEvent(Tick, 2);"), "");
   // Unregistering an event takes its subscribers with it, so the post below calls nobody although
   // Alpha never unsubscribed.
   Con::evaluate("Events.subscribe(Alpha, Tick); Events.unregisterEvent(tick);");
   EXPECT_STREQ(Con::evaluate("return Events.isRegisteredEvent(Tick);"), "0");
   EXPECT_EQ(run("Events.postEvent(Tick, 3);"), "");
}

TEST_F(EventManagerTest, QueueChangesAndDumps)
{
   Con::evaluate("Events.registerEvent(One); Events.registerEvent(Two); Events.registerEvent(Three);"
                 "Events.subscribe(Beta, Two, custom);");
   simtest::lines().clear();
   Con::evaluate("Events.unregisterEvent(One); Events.dumpEvents(); Events.dumpSubscribers(Two);"
                 "Events.dumpSubscribers(One);");
   // One is already unregistered and must not be listed. The other two come out as Three, then
   // Two, not in the order they were registered.
   std::vector<std::string> expected = {"GameEvents Events", "   Three", "   Two", "Two Subscribers",
                                        "   Beta -> custom"};
   // Stops the test here if output is missing, because the loop below indexes the lines directly.
   ASSERT_GE(simtest::lines().size(), expected.size());
   for (size_t i = 0; i < expected.size(); i++)
      EXPECT_EQ(simtest::lines()[i], expected[i]);
   EXPECT_TRUE(sawLine("EventManager::dumpSubscriber - One is not a valid event."));

   // Setting the queue again, even to the same name, drops every event.
   Con::evaluate("Events.queue = \"GameEvents\";");
   // Both answers are joined into one string: "0" for the dropped event, followed by the queue
   // name, which must still be set.
   EXPECT_STREQ(Con::evaluate("return Events.isRegisteredEvent(Two) @ Events.queue;"), "0GameEvents");
   EXPECT_TRUE(Dispatcher::isQueueRegistered("GameEvents"));

   // A manager without a queue reports the post and goes on.
   Con::evaluate("new EventManager(Unqueued); Unqueued.registerEvent(E); Unqueued.subscribe(Alpha, E);");
   EXPECT_STREQ(Con::evaluate("return Unqueued.postEvent(E) @ Unqueued.queue;"), "1");
   EXPECT_TRUE(sawLine("Attempting to dispatch to unknown queue ''"));
   Con::evaluate("Unqueued.delete();");
}

TEST_F(EventManagerTest, DeletedSubscribersAndManagersAreNeverCalled)
{
   // Beta is subscribed ahead of Alpha and then deleted, so the post has to step past its former
   // place to reach Alpha.
   Con::evaluate("Events.registerEvent(Tick); Events.subscribe(Beta, Tick); Events.subscribe(Alpha, Tick);"
                 "Beta.delete();");
   EXPECT_EQ(run("Events.postEvent(Tick, 1);"), "A1 ");
   // Without this, an earlier line that mentions Beta could be taken for part of the dump.
   simtest::lines().clear();
   Con::evaluate("Events.dumpSubscribers();");
   EXPECT_FALSE(sawLine("Beta"));

   // A subscriber that deletes another, and one that deletes the manager.
   Con::evaluate("new ScriptObject(Gamma); new ScriptObject(Delta);"
                 "function Gamma::onTick(%this) { note(\"G\"); Delta.delete(); }"
                 "function Delta::onTick(%this) { note(\"D\"); }"
                 "Events.subscribe(Gamma, Tick); Events.subscribe(Delta, Tick);");
   // Gamma deletes Delta before Delta's turn comes, so there is no D mark.
   EXPECT_EQ(run("Events.postEvent(Tick, 2);"), "A2 G ");
   // Alpha deletes the manager in the middle of its own post. Gamma is subscribed after Alpha and
   // must not be called any more, which leaves "A " alone.
   Con::evaluate("function Alpha::onTick(%this) { note(\"A\"); Events.delete(); }");
   EXPECT_EQ(run("Events.postEvent(Tick, 3);"), "A ");
   EXPECT_STREQ(Con::evaluate("return isObject(Events);"), "0");
   Con::evaluate("Gamma.delete();");
}
