/*
 * Checks how message queues deliver to their listeners, from C++ and from script. The C++ tests
 * register Recorder objects, dispatch to a named queue and compare the shared log from heard()
 * with the expected order; a Recorder's onReceive can stop the walk or change the queue in the
 * middle of it. The script tests do the same with listeners and forwarders that append to $order.
 * The log is shared between tests, so SetUp empties it, and tests drop the queues they made, since
 * a queue is found by name alone.
 */
#include <functional>
#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "harness/simTestEnvironment.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"
#include "util/messaging/scriptMsgListener.h"

using simtest::sawLine;

namespace
{
// The log is a function-local static, so it exists from the first call on and outlives the
// listeners that write to it. A Recorder deleted during delivery therefore leaves its line behind.
std::vector<std::string>& heard()
{
   static std::vector<std::string> log;
   return log;
}

/// Logs what it hears; onReceive decides the answer and may change the queue.
class Recorder : public Dispatcher::IMessageListener
{
 public:
   explicit Recorder(std::string tag) : tag(std::move(tag)) {}
   std::string tag;
   // Left empty, it counts as an answer of true, so the walk goes on to the next listener.
   std::function<bool()> onReceive;

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override
   {
      // Logged before the action runs, so a listener that deletes itself or drops the queue still
      // shows up in the order.
      heard().push_back(tag + ":" + queue + ":" + event + ":" + data);
      // The action may delete this listener: take it out first.
      std::function<bool()> action = onReceive;
      // Nothing may touch a member after action() returns, because this object may be gone by
      // then. Only the local copy is used.
      return action ? action() : true;
   }
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override
   {
      // Message objects are logged by id, as in "L:Mail:#1027", which lets a test check the id
      // given on the way.
      heard().push_back(tag + ":" + queue + ":#" + std::to_string(message->getId()));
      return true;
   }
};

// Puts one space between lines and none at the ends. An event with empty data keeps its last
// colon, as in "S:Q1:e:".
std::string joined()
{
   std::string all;
   for (const std::string& line : heard())
      all += (all.empty() ? "" : " ") + line;
   return all;
}

class DispatcherTest : public simtest::SimFixture
{
 protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      heard().clear();
   }
};
} // namespace

TEST_F(DispatcherTest, ListenersHearTheNewestFirstUntilOneStops)
{
   Recorder a("A"), b("B");
   // The order of registration matters here: a goes in first and b second, so b is the newest and
   // hears first.
   ASSERT_TRUE(Dispatcher::registerMessageListener("Orders", &a));
   EXPECT_TRUE(Dispatcher::isQueueRegistered("Orders"));
   ASSERT_TRUE(Dispatcher::registerMessageListener("Orders", &b));
   // A second registration of the same listener is refused, and b's own queue list must not grow
   // either.
   EXPECT_FALSE(Dispatcher::registerMessageListener("Orders", &b));
   EXPECT_EQ(b.getQueues().size(), 1u);

   EXPECT_TRUE(Dispatcher::dispatchMessage("Orders", "go", "1"));
   EXPECT_EQ(joined(), "B:Orders:go:1 A:Orders:go:1");
   heard().clear();
   // b now refuses, so the walk ends before a and the dispatch itself answers false.
   b.onReceive = [] { return false; };
   EXPECT_FALSE(Dispatcher::dispatchMessage("Orders", "go", "2"));
   EXPECT_EQ(joined(), "B:Orders:go:2");

   // Names are case-sensitive; an unknown queue is reported and counts as not stopped.
   EXPECT_FALSE(Dispatcher::isQueueRegistered("orders"));
   heard().clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage("orders", "go", ""));
   EXPECT_TRUE(heard().empty());
   EXPECT_TRUE(sawLine("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue 'orders'"));
   // A null queue name is accepted too and, like the unknown queue, counts as not stopped.
   EXPECT_TRUE(Dispatcher::dispatchMessage(nullptr, "go", ""));
   // Dropping the queue must also clear it from the listeners' own lists, which is why a is asked
   // for its queues afterwards.
   Dispatcher::unregisterMessageQueue("Orders");
   EXPECT_TRUE(a.getQueues().empty());
   EXPECT_FALSE(Dispatcher::isQueueRegistered("Orders"));
}

TEST_F(DispatcherTest, ADestroyedListenerLeavesAllItsQueues)
{
   Recorder stays("S");
   {
      // Registered after stays on the three queues, goes would hear first. Its destructor at the
      // end of this block has to take it off them, or the dispatches below would call a dead
      // object.
      Recorder goes("G");
      for (const char* queue : {"Q1", "Q2", "Q3"})
      {
         Dispatcher::registerMessageListener(queue, &stays);
         Dispatcher::registerMessageListener(queue, &goes);
      }
   }
   for (const char* queue : {"Q1", "Q2", "Q3"})
      Dispatcher::dispatchMessage(queue, "e", "");
   EXPECT_EQ(joined(), "S:Q1:e: S:Q2:e: S:Q3:e:");
   for (const char* queue : {"Q1", "Q2", "Q3"})
      Dispatcher::unregisterMessageQueue(queue);
}

TEST_F(DispatcherTest, ListenersMayChangeTheQueueWhileItDelivers)
{
   struct Case
   {
      const char* name;
      // The second listener is passed as a reference to the loop's pointer, so an action can
      // delete the object and set that pointer to null.
      std::function<void(Recorder& first, Recorder*& second, Recorder& third)> arrange;
      const char* heard;
      bool result;
   } cases[] = {
       {"unregisters a later listener",
        [](Recorder& first, Recorder*& second, Recorder&)
        {
           // The pointer is copied out, since the lambda runs after arrange has returned and its
           // parameters are gone.
           Recorder* later = second;
           first.onReceive = [later]
           {
              Dispatcher::unregisterMessageListener("Busy", later);
              return true;
           };
        },
        "1 3", true},
       {"deletes a later listener",
        [](Recorder& first, Recorder*& second, Recorder&)
        {
           // Holds the address of the loop's own variable, which lives until the dispatch is over.
           Recorder** slot = &second;
           first.onReceive = [slot]
           {
              delete *slot;
              *slot = nullptr;
              return true;
           };
        },
        "1 3", true},
       {"deletes itself",
        [](Recorder&, Recorder*& second, Recorder&)
        {
           Recorder** slot = &second;
           // This lambda is stored inside the object it deletes. It can still read slot afterwards
           // because onMessageReceived runs a copy held on the stack.
           second->onReceive = [slot]
           {
              delete *slot;
              *slot = nullptr;
              return true;
           };
        },
        "1 2 3", true},
       {"drops the queue",
        [](Recorder& first, Recorder*&, Recorder&)
        {
           // With the queue gone the walk ends after listener 1, yet the result stays true, as
           // nobody refused.
           first.onReceive = []
           {
              Dispatcher::unregisterMessageQueue("Busy");
              return true;
           };
        },
        "1", true},
       {"adds a listener, heard from the next message on",
        [](Recorder& first, Recorder*&, Recorder& third)
        {
           Recorder* extra = &third;
           // Listener 3 leaves before the dispatch, so the queue starts with 1 and 2. When 1 puts
           // it back it becomes the newest, and this walk must not reach it.
           Dispatcher::unregisterMessageListener("Busy", extra);
           first.onReceive = [extra]
           {
              Dispatcher::registerMessageListener("Busy", extra);
              return true;
           };
        },
        "1 2", true},
   };
   for (const Case& test : cases)
   {
      heard().clear();
      // Listeners hear the newest first: register 3, 2, 1.
      Recorder first("1"), third("3");
      // On the heap because two of the cases delete it during delivery; the other two listeners
      // live on the stack.
      Recorder* second = new Recorder("2");
      Dispatcher::registerMessageListener("Busy", &third);
      Dispatcher::registerMessageListener("Busy", second);
      Dispatcher::registerMessageListener("Busy", &first);
      test.arrange(first, second, third);
      EXPECT_EQ(Dispatcher::dispatchMessage("Busy", "e", ""), test.result) << test.name;
      std::string order;
      // Tags are one character long, so "1:Busy:e:" shortens to "1" and the log reads like "1 3".
      for (const std::string& line : heard())
         order += (order.empty() ? "" : " ") + line.substr(0, 1);
      EXPECT_EQ(order, test.heard) << test.name;
      // Does nothing where an action has already deleted the object, because that action also set
      // the pointer to null.
      delete second;
      Dispatcher::unregisterMessageQueue("Busy");
   }
}

TEST_F(DispatcherTest, MessageObjectsTakeAMessageIdAndGoWhenNobodyHoldsThem)
{
   Con::evaluate("function Message::onRemove(%this) { $removed = $removed + 1; }");
   Con::setVariable("$removed", "0");
   Recorder listener("L");
   Dispatcher::registerMessageListener("Mail", &listener);

   auto* loose = new Message;
   // Watches the message without keeping it alive, and turns null once the message is removed.
   SimObjectPtr<SimObject> looseLeft(loose);
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Mail", loose));
   // 1027 is the lowest id of the message range, which is free at this point.
   EXPECT_EQ(joined(), "L:Mail:#1027");
   EXPECT_TRUE(looseLeft.isNull());
   EXPECT_STREQ(Con::getVariable("$removed"), "1");

   auto* held = new Message;
   // With one reference held, delivery must leave the message registered. Dropping that reference
   // below removes it, which brings $removed to 2.
   held->addReference();
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Mail", held));
   EXPECT_EQ(held->getRefCount(), 1);
   EXPECT_GE(held->getId(), 1027u);
   EXPECT_LE(held->getId(), 1089u);
   held->freeReference();
   EXPECT_STREQ(Con::getVariable("$removed"), "2");

   // With every message id taken, an unregistered message cannot be sent.
   std::vector<Message*> taken;
   // Each id is taken before the next is asked for, until -1 says that none is left. The range
   // 1027 to 1089 gives 1089 - 1027 + 1 = 63 ids.
   for (S32 id = Message::getNextMessageID(); id != -1; id = Message::getNextMessageID())
   {
      taken.push_back(new Message);
      ASSERT_TRUE(taken.back()->addToSimWithId(SimObjectId(id)));
   }
   EXPECT_EQ(taken.size(), 63u);
   heard().clear();
   EXPECT_FALSE(Dispatcher::dispatchMessageObject("Mail", new Message));
   EXPECT_TRUE(heard().empty());
   EXPECT_TRUE(sawLine("no more object IDs are available for messages"));
   // Gives the message ids back, so later messages can be registered again.
   for (Message* message : taken)
      message->deleteFromSim();
   Dispatcher::unregisterMessageQueue("Mail");
}

TEST_F(DispatcherTest, AMessageWhoseRegistrationDropsTheQueueReachesNobody)
{
   // A loose message is registered on its way: its onAdd may drop the queue.
   Con::evaluate("function Message::onAdd(%this) { unregisterMessageQueue(Mail); }");
   Recorder listener("L");
   Dispatcher::registerMessageListener("Mail", &listener);
   // Reaching nobody is not a refusal, so the answer is still true.
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("Mail", new Message));
   EXPECT_TRUE(heard().empty());
   EXPECT_FALSE(Dispatcher::isQueueRegistered("Mail"));
   Con::evaluate("function Message::onAdd(%this) {}");
}

TEST_F(DispatcherTest, ScriptListenersAndForwarders)
{
   // Fwd joins Game after Tail and so hears first. It passes messages on to Log, where Logger
   // listens. The callbacks write to $order, and what they wrote during this set-up is cleared
   // before the first case.
   Con::evaluate(
       "function order(%t) { $order = $order @ %t @ \" \"; }"
       "function Logger::onMessageReceived(%this, %q, %e, %d) { order(\"log:\" @ %q @ \":\" @ %e); return true; }"
       "function Fwd::onMessageReceived(%this, %q, %e, %d) { order(\"fwd:\" @ %q); return $fwdAnswer; }"
       "function Fwd::onAddToQueue(%this, %q) { order(\"joined:\" @ %q); }"
       "function Fwd::onRemoveFromQueue(%this, %q) { order(\"left:\" @ %q); }"
       "function Tail::onMessageReceived(%this, %q, %e, %d) { order(\"tail\"); return true; }"
       "new ScriptMsgListener(Logger); new MessageForwarder(Fwd) { toQueue = \"Log\"; };"
       "new ScriptMsgListener(Tail); new ScriptMsgListener(Mute);"
       "registerMessageListener(Log, Logger);"
       "registerMessageListener(Game, Tail);"
       "registerMessageListener(Game, Fwd);");
   struct Case
   {
      const char* script;
      const char* order;
      const char* result;
   } cases[] = {
       // The forwarder passes the message on first; its own answer decides Game's walk.
       {"$fwdAnswer = 1; return dispatchMessage(Game, hit, 5);", "log:Log:hit fwd:Game tail ", "1"},
       {"$fwdAnswer = 0; return dispatchMessage(Game, hit, 5);", "log:Log:hit fwd:Game ", "0"},
       // A listener without onMessageReceived stops the walk at itself.
       {"registerMessageListener(Game, Mute); $r = dispatchMessage(Game, hit); "
        "unregisterMessageListener(Game, Mute); return $r;",
        "", "0"},
       {"return registerMessageListener(Game, 12345678);", "", "0"},
       {"return dispatchMessageObject(Game, Logger);", "", "0"},
       {"unregisterMessageQueue(Game); return isQueueRegistered(Game);", "left:Game ", "0"},
   };
   // The cases build on one another: they share the queues made above, and the last one drops
   // Game, so it has to stay last.
   for (const Case& test : cases)
   {
      Con::setVariable("$order", "");
      EXPECT_STREQ(Con::evaluate(test.script), test.result) << test.script;
      EXPECT_STREQ(Con::getVariable("$order"), test.order) << test.script;
   }
   EXPECT_TRUE(sawLine("registerMessageListener - Unable to find listener object, not an IMessageListener ?!"));
   EXPECT_TRUE(sawLine("dispatchMessageObject - Unable to find message object"));

   // Deleting a listener takes it off its queues without script callbacks.
   Con::setVariable("$order", "");
   Con::evaluate("Logger.delete(); dispatchMessage(Log, x);");
   EXPECT_STREQ(Con::getVariable("$order"), "");
   Con::evaluate("Fwd.delete(); Tail.delete(); Mute.delete(); unregisterMessageQueue(Log);");
}

TEST_F(DispatcherTest, AForwardingLoopIsCut)
{
   // Ping listens on Left and sends to Right, Pong the other way round, so one message would
   // circle for good. Forwarding comes before a forwarder's own callback, so $pings is counted as
   // the nested deliveries return: two passes through Ping give 2.
   Con::evaluate("new MessageForwarder(Ping) { toQueue = \"Right\"; };"
                 "new MessageForwarder(Pong) { toQueue = \"Left\"; };"
                 "function Ping::onMessageReceived(%this) { $pings++; return true; }"
                 // Queue names keep their case: quoted, as the forwarders' fields are.
                 "registerMessageListener(\"Left\", Ping); registerMessageListener(\"Right\", Pong);"
                 "$pings = 0; dispatchMessage(\"Left\", loop);");
   EXPECT_STREQ(Con::getVariable("$pings"), "2");
   EXPECT_TRUE(sawLine("through a loop of forwarders"));
   Con::evaluate("Ping.delete(); Pong.delete(); unregisterMessageQueue(\"Left\"); unregisterMessageQueue(\"Right\");");
}
