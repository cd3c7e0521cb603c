/*
 * Runs the simulation manager through its start-up objects, ids, name and path look-ups, event
 * queue, console scheduling and calls made from other threads. The tests register their own
 * objects in the state that SimFixture sets up; those about events and callbacks compare the
 * shared list behind calls() with the expected entries. TagEvent and recordCall write to that
 * list, so it shows what ran and in which order. Console functions are reached through call().
 * Several tests expect fixed ids or absolute times, so they need a freshly started simulation.
 */
#include <atomic>
#include <string>
#include <thread>

#include "console/consoleInternal.h"
#include "platform/platform.h"
#include "platform/platformMutex.h"
#include "sim/simDatablock.h"
#include "sim/simSync.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;
using simtest::SimFixture;

namespace
{
/// An event that records its tag when it runs and may post another.
class TagEvent : public SimEvent
{
 public:
   std::string tag;
   // Null means that nothing further is posted. Otherwise process() posts a second TagEvent on
   // this object; that one has no chain target of its own, so a chain ends after two events.
   SimObject* chainTarget = nullptr;
   std::string chainTag;
   explicit TagEvent(std::string t) : tag(std::move(t)) {}
   void process(SimObject*) override
   {
      // The clock is read while the event runs, so the entry shows the event's own time and not
      // the time the run is heading for: an event for 5 in a run until 15 gives "early@5".
      calls().push_back(tag + "@" + std::to_string(Sim::currentTime()));
      if (chainTarget)
         Sim::queueEvent(chainTarget, new TagEvent(chainTag), Sim::currentTime());
   }
};

// Runs a console function from C++. Slot 0 holds the function's name and is counted, so
// call("cancel", "7") passes an argc of 2. Each extra argument must convert to const char* and its
// text must live until the call returns, as a temporary string's c_str() in the argument list
// does.
template <class... Args> const char* call(const char* function, Args... args)
{
   const char* argv[] = {function, args...};
   return Con::executeFunction(S32(sizeof...(args) + 1), argv);
}

// Joins the function's name and its arguments with single spaces into one entry, such as
// "simTestRecord held 2" for an argc of 3.
void recordCall(SimObject*, S32 argc, const char** argv)
{
   std::string text = argv[0];
   for (S32 i = 1; i < argc; i++)
      text += std::string(" ") + argv[i];
   calls().push_back(text);
}

// Ignores argc and reads argv[1] and argv[2] at once, so it must be registered with a minimum of
// three arguments, the name included.
const char* addNumbers(SimObject*, S32, const char** argv)
{
   // A 32-bit number needs at most 12 characters, "-2147483648" and its end mark. The text cannot
   // sit in a local array, which would be gone once the function returns.
   char* buffer = Con::allocReturnBuffer(32);
   platformSprintf(buffer, 32, "%d", platformAtoi(argv[1]) + platformAtoi(argv[2]));
   return buffer;
}
} // namespace

TEST_F(SimFixture, WellKnownObjectsHaveTheirIdsNamesAndClasses)
{
   struct Row
   {
      const char* name;
      const char* className;
   };
   // The order of the rows matters: row i must have id 1091 + i and stand at position i in the
   // root group, which gives the last row, DataBlockGroup, the id 1105.
   const Row rows[] = {
       {"ActiveActionMapSet", "SimSet"}, {"GhostAlwaysSet", "SimSet"},  {"LightSet", "SimSet"},
       {"WayPointSet", "SimSet"},        {"fxReplicatorSet", "SimSet"}, {"fxFoliageSet", "SimSet"},
       {"ActionMapGroup", "SimGroup"},   {"ClientGroup", "SimGroup"},   {"GuiGroup", "SimGroup"},
       {"GuiDataGroup", "SimGroup"},     {"TCPGroup", "SimGroup"},      {"ClientConnectionGroup", "SimGroup"},
       {"ChunkFileGroup", "SimGroup"},   {"BehaviorSet", "SimSet"},     {"DataBlockGroup", "SimGroup"}};
   SimGroup* root = Sim::getRootGroup();
   ASSERT_NE(root, nullptr);
   EXPECT_EQ(root->getId(), 4294967295u);
   EXPECT_EQ(Sim::lookupObject("RootGroup"), root);
   EXPECT_EQ(Sim::lookupObject("rootgroup"), root);
   EXPECT_EQ(Sim::lookupObject("4294967295"), root);
   ASSERT_EQ(root->size(), 15u);
   for (U32 i = 0; i < 15; i++)
   {
      SimObject* object = Sim::lookupObjectById(1091 + i);
      // Stops the test on a missing object, because the next checks dereference the pointer; the
      // printed i tells which row failed.
      ASSERT_NE(object, nullptr) << i;
      EXPECT_STREQ(object->getName(), rows[i].name);
      EXPECT_STREQ(object->getClassName(), rows[i].className);
      EXPECT_EQ(root->at(i), object);
      EXPECT_EQ(object->getGroup(), root);
      EXPECT_EQ(Sim::lookupObject(rows[i].name), object);
   }
   EXPECT_EQ(static_cast<SimObject*>(Sim::getDataBlockGroup()), Sim::lookupObject("DataBlockGroup"));
   EXPECT_EQ(static_cast<SimObject*>(Sim::getActiveActionMapSet()), Sim::lookupObjectById(1091));
   EXPECT_EQ(static_cast<SimObject*>(Sim::getActionMapGroup()), Sim::lookupObjectById(1097));
   // Read as a signed 32-bit number, 4294967295 is -1, hence this text for the root group's id.
   EXPECT_STREQ(call("nameToID", "rootGroup"), "-1");
   // The 15 objects of the table and the root group itself.
   EXPECT_STREQ(call("getSimObjectCnt"), "16");

   SimObject* next = new SimObject;
   ASSERT_TRUE(next->addToSim());
   // Follows directly on 1105, the last id of the table, so start-up must not use up further ids.
   EXPECT_EQ(next->getId(), 1106u);
   next->deleteFromSim();
}

// Ids are handed out upwards from 1106 after start-up. With 1107 already taken by hand, a gets
// 1106 and b has to pass over 1107 to 1108; otherwise two objects would share an id.
TEST_F(SimFixture, ExplicitIdsAreKeptAndSkippedByLaterObjects)
{
   SimObject* fixed = new SimObject;
   ASSERT_TRUE(fixed->addToSimWithId(1107));
   EXPECT_EQ(fixed->getId(), 1107u);
   SimObject* a = new SimObject;
   SimObject* b = new SimObject;
   a->addToSim();
   b->addToSim();
   EXPECT_EQ(a->getId(), 1106u);
   EXPECT_EQ(b->getId(), 1108u);
   EXPECT_EQ(Sim::lookupObjectById(1107), fixed);
   // Changing the id of a registered object re-indexes it.
   fixed->changeId(1200);
   // The old entry has to go, or the object would answer to both 1107 and 1200.
   EXPECT_EQ(Sim::lookupObjectById(1107), nullptr);
   EXPECT_EQ(Sim::lookupObject("1200"), fixed);
   fixed->deleteFromSim();
   a->deleteFromSim();
   b->deleteFromSim();
}

// A path gives a group, by name or by id, and then one of its members. Case is ignored and the
// leading slash may be left out.
TEST_F(SimFixture, LookupsByNameIdAndPath)
{
   SimGroup* gui = nullptr;
   ASSERT_TRUE(Sim::findObjectAsGroup("GuiGroup", gui));
   SimObject* child = new SimObject;
   child->addToSimNamed("MainMenu");
   gui->addObject(child);
   SimObject* plain = new SimObject;
   plain->addToSimNamed("Plain");

   EXPECT_EQ(Sim::lookupObject("/GuiGroup/MainMenu"), child);
   EXPECT_EQ(Sim::lookupObject("/guigroup/mainmenu"), child);
   EXPECT_EQ(Sim::lookupObject("GuiGroup/MainMenu"), child);
   std::string byId = std::to_string(gui->getId()) + "/MainMenu";
   EXPECT_EQ(Sim::lookupObject(byId.c_str()), child);
   // An object that is not a group has no members to search, so this path ends in null although an
   // object called MainMenu exists elsewhere.
   std::string throughPlain = std::to_string(plain->getId()) + "/MainMenu";
   EXPECT_EQ(Sim::lookupObject(throughPlain.c_str()), nullptr);
   EXPECT_EQ(Sim::lookupObject("/GuiGroup/Nothing"), nullptr);
   EXPECT_EQ(Sim::lookupObject(nullptr), nullptr);
   EXPECT_EQ(Sim::lookupObject("99999"), nullptr);

   // A look-up by a name nobody used does not intern it.
   const char* fresh = "NeverInternedName_q7";
   // Precondition for the checks below: if the text were interned already, finding it afterwards
   // would say nothing about lookupObject.
   ASSERT_EQ(_StringTable->lookup(fresh), nullptr);
   EXPECT_EQ(Sim::lookupObject(fresh), nullptr);
   EXPECT_EQ(Sim::lookupObject("/NeverInternedChild_q7"), nullptr);
   EXPECT_EQ(_StringTable->lookup(fresh), nullptr);
   EXPECT_EQ(_StringTable->lookup("NeverInternedChild_q7"), nullptr);

   EXPECT_STREQ(call("isObject", "0"), "0");
   EXPECT_STREQ(call("isObject", ""), "0");
   EXPECT_STREQ(call("isObject", "Plain"), "1");
   EXPECT_STREQ(call("isObject", "/GuiGroup/MainMenu"), "1");
   plain->deleteFromSim();
   EXPECT_STREQ(call("isObject", "Plain"), "0");
}

// Each name must still be found after the index has grown. A name in use may be given to a second
// object: the newest then answers to it, and the older one is found again once the newer is gone,
// so its entry is hidden and not replaced.
TEST_F(SimFixture, ManyNamesGrowTheNameIndexAndNewestSameNameWins)
{
   std::vector<SimObject*> objects;
   for (S32 i = 0; i < 100; i++)
   {
      SimObject* object = new SimObject;
      object->addToSimNamed(("Named" + std::to_string(i)).c_str());
      objects.push_back(object);
   }
   EXPECT_GT(Sim::getNameIndex()->getBucketCount(), 100u);
   SimObject* twin = new SimObject;
   twin->addToSimNamed("Named5");
   // Index 5 is left out because twin hides it at this point. The small n checks that case is
   // still ignored in the grown index.
   for (S32 i = 0; i < 100; i++)
      if (i != 5)
      {
         EXPECT_EQ(Sim::lookupObject(("named" + std::to_string(i)).c_str()), objects[i]) << i;
      }
   EXPECT_EQ(Sim::lookupObject("Named5"), twin);
   twin->deleteFromSim();
   EXPECT_EQ(Sim::lookupObject("Named5"), objects[5]);
   for (SimObject* object : objects)
      object->deleteFromSim();
}

namespace
{
// Lets the base class do its part of onAdd and then refuses, which sends the object down the path
// of a failed registration. Its onRemove leaves an entry so that the test can see the undoing.
class FailingAdd : public SimObject
{
 public:
   typedef SimObject Parent;
   bool onAdd() override
   {
      Parent::onAdd();
      return false;
   }
   void onRemove() override
   {
      calls().push_back("onRemove");
      Parent::onRemove();
   }
};
} // namespace

// When onAdd returns false, addToSim takes back its own work: onRemove runs once, and the id, the
// name and the object count are as they were before.
TEST_F(SimFixture, FailedOnAddUnregistersAgain)
{
   S32 before = Sim::getObjectCount();
   FailingAdd* object = new FailingAdd;
   object->assignName("Failing");
   EXPECT_FALSE(object->addToSim());
   EXPECT_EQ(calls(), std::vector<std::string>{"onRemove"});
   EXPECT_EQ(Sim::lookupObjectById(object->getId()), nullptr);
   EXPECT_EQ(Sim::lookupObject("Failing"), nullptr);
   EXPECT_EQ(Sim::getObjectCount(), before);
   // The manager does not destroy a refused object. It still belongs to the caller, which is also
   // why its id could be read above.
   delete object;
}

// At time 10 the events a, b and c run as posted. While a runs it posts "chained" for 10 as well,
// and that goes behind c because equal times keep their posting order.
TEST_F(SimFixture, EventsAtEqualTimesRunInPostingOrder)
{
   SimObject* target = new SimObject;
   target->addToSim();
   TagEvent* first = new TagEvent("a");
   first->chainTarget = target;
   first->chainTag = "chained";
   Sim::queueEvent(target, new TagEvent("late"), 20);
   Sim::queueEvent(target, first, 10);
   Sim::queueEvent(target, new TagEvent("b"), 10);
   Sim::queueEvent(target, new TagEvent("early"), 5);
   Sim::queueEvent(target, new TagEvent("c"), 10);
   Sim::runEventsUntil(15);
   // The event posted from inside an event for the current time runs in the same pass.
   EXPECT_EQ(calls(), (std::vector<std::string>{"early@5", "a@10", "b@10", "c@10", "chained@10"}));
   EXPECT_EQ(Sim::currentTime(), 15u);
   EXPECT_EQ(Sim::getTargetTime(), 15u);
   // 15 + 5 = 20: an event that lies exactly on the target time is run.
   Sim::advanceTimeBy(5);
   EXPECT_EQ(calls().back(), "late@20");
   target->deleteFromSim();
}

TEST_F(SimFixture, AHeldHeadStopsLaterEventsYetTimeMoves)
{
   SimObject* target = new SimObject;
   target->addToSim();
   Sim::queueEvent(target, new TagEvent("held"), 10);
   Sim::queueEvent(target, new TagEvent("after"), 20);
   Sim::getEventQueueHead()->held = true;
   // Only the head is held, yet "after" has to wait too, since passing over the head would run
   // events out of order.
   Sim::runEventsUntil(100);
   EXPECT_TRUE(calls().empty());
   EXPECT_EQ(Sim::currentTime(), 100u);
   Sim::getEventQueueHead()->held = false;
   // A run to the time already reached is allowed. The released events see 10 and 20 on the clock,
   // although it stood at 100, and it ends on 100 again.
   Sim::runEventsUntil(100);
   EXPECT_EQ(calls(), (std::vector<std::string>{"held@10", "after@20"}));
   EXPECT_EQ(Sim::currentTime(), 100u);
   target->deleteFromSim();
}

TEST_F(SimFixture, QueueQueriesCancelAndDeletion)
{
   SimObject* target = new SimObject;
   target->addToSim();
   Sim::runEventsUntil(100);
   // Posted at 100 for 150, so the duration is 50. At 130 the age is 130 - 100 = 30 and the time
   // left is 150 - 130 = 20.
   U32 seq = Sim::queueEvent(target, new TagEvent("x"), 150);
   // Without a target nothing is queued, and 0 is returned in place of a sequence number.
   EXPECT_EQ(Sim::queueEvent(nullptr, new TagEvent("nowhere"), 150), 0u);
   Sim::runEventsUntil(130);
   EXPECT_TRUE(Sim::isQueuedEventPending(seq));
   EXPECT_EQ(Sim::getQueuedEventAge(seq), 30u);
   EXPECT_EQ(Sim::getQueuedEventDuration(seq), 50u);
   EXPECT_EQ(Sim::getQueuedEventTimeLeft(seq), 20u);
   std::string seqText = std::to_string(seq);
   EXPECT_STREQ(call("getTimeSinceStart", seqText.c_str()), "30");
   EXPECT_STREQ(call("getScheduleDuration", seqText.c_str()), "50");
   EXPECT_STREQ(call("getEventTimeLeft", seqText.c_str()), "20");
   call("cancel", seqText.c_str());
   EXPECT_FALSE(Sim::isQueuedEventPending(seq));
   EXPECT_EQ(Sim::getQueuedEventAge(seq), 0u);
   call("cancel", "12345");

   // Deleting the target takes its queued events along; otherwise the run to 300 would pass 200
   // and process an event for an object that is gone.
   U32 doomed = Sim::queueEvent(target, new TagEvent("never"), 200);
   target->deleteFromSim();
   EXPECT_FALSE(Sim::isQueuedEventPending(doomed));
   EXPECT_STREQ(call("isEventPending", std::to_string(doomed).c_str()), "0");
   Sim::runEventsUntil(300);
   EXPECT_TRUE(calls().empty());
}

TEST_F(SimFixture, ScheduleFunctionPostsOnItsObjectOrRootGroup)
{
   // The minimum of 1 counts the function's name. The maximum of 0 sets no upper limit, so calls
   // with two and with three entries both go through.
   Con::addCommand(nullptr, "simTestRecord", recordCall, "", 1, 0);
   SimObject* holder = new SimObject;
   holder->addToSimNamed("Holder");
   // An unknown object name posts nothing and gives 0, whereas the literal 0 in the next call is
   // accepted and posts.
   EXPECT_STREQ(call("schedule", "10", "Nobody", "simTestRecord", "x"), "0");
   S32 onRoot = platformAtoi(call("schedule", "10", "0", "simTestRecord", "root"));
   EXPECT_GT(onRoot, 0);
   // The fraction is cut off, not rounded: 10.9 becomes 10. The call therefore runs at the same
   // time as the one before it, and after it because it was posted later.
   S32 onHolder = platformAtoi(call("schedule", "10.9", "Holder", "simTestRecord", "held", "2"));
   S32 dropped = platformAtoi(call("schedule", "20", "Holder", "simTestRecord", "dropped"));
   EXPECT_EQ(Sim::getQueuedEventDuration(U32(onHolder)), 10u);
   Sim::advanceTimeBy(10);
   EXPECT_EQ(calls(), (std::vector<std::string>{"simTestRecord root", "simTestRecord held 2"}));
   // The call for 20 goes with its holder, so advancing to 30 adds no third entry.
   holder->deleteFromSim();
   EXPECT_FALSE(Sim::isQueuedEventPending(U32(dropped)));
   Sim::advanceTimeBy(20);
   EXPECT_EQ(calls().size(), 2u);
}

// i * 7 modulo 13 visits the times 0 to 12 in jumbled order: events 0, 1 and 2 get 0, 7 and 1, and
// event 14 gets 7 again, so it must run behind event 1.
TEST_F(SimFixture, LargeQueuesKeepTheirOrder)
{
   SimObject* target = new SimObject;
   target->addToSim();
   // Posted out of order with many equal times: the run order is by time, then by posting.
   for (S32 i = 0; i < 300; i++)
   {
      TagEvent* event = new TagEvent(std::to_string(i));
      Sim::queueEvent(target, event, SimTime((i * 7) % 13));
   }
   Sim::runEventsUntil(20);
   ASSERT_EQ(calls().size(), 300u);
   // Lower than any real time or index, so that the first entry, "0@0", passes the order check.
   S32 lastTime = -1, lastIndex = -1;
   for (const std::string& entry : calls())
   {
      S32 index = std::stoi(entry.substr(0, entry.find('@')));
      S32 time = std::stoi(entry.substr(entry.find('@') + 1));
      EXPECT_EQ(time, (index * 7) % 13);
      EXPECT_TRUE(time > lastTime || (time == lastTime && index > lastIndex)) << entry;
      lastTime = time;
      lastIndex = index;
   }
   target->deleteFromSim();
}

TEST_F(SimFixture, TheQueueChainStaysInFiringOrderThroughCancelsRemovalsAndShifts)
{
   SimObject* a = new SimObject;
   a->addToSim();
   SimObject* b = new SimObject;
   b->addToSim();
   // Collects the tags from the head along nextEvent. The cast holds only while the queue contains
   // nothing but TagEvents.
   auto chain = []
   {
      std::vector<std::string> tags;
      for (SimEvent* walk = Sim::getEventQueueHead(); walk; walk = walk->nextEvent)
         tags.push_back(static_cast<TagEvent*>(walk)->tag);
      return tags;
   };
   std::vector<U32> sequences;
   const SimTime times[] = {50, 10, 30, 10, 40, 20, 30, 60};
   // Even numbers go to a and odd ones to b, and sequences[i] belongs to tag i. The times 10 (tags
   // 1 and 3) and 30 (tags 2 and 6) occur twice and keep their posting order.
   for (U32 i = 0; i < 8; i++)
      sequences.push_back(Sim::queueEvent(i % 2 ? b : a, new TagEvent(std::to_string(i)), times[i]));
   EXPECT_EQ(chain(), (std::vector<std::string>{"1", "3", "5", "2", "6", "4", "0", "7"}));

   // Cancelling the head, one in the middle and the last keeps the chain whole.
   Sim::cancelQueuedEvent(sequences[1]);
   Sim::cancelQueuedEvent(sequences[6]);
   Sim::cancelQueuedEvent(sequences[7]);
   EXPECT_EQ(chain(), (std::vector<std::string>{"3", "5", "2", "4", "0"}));
   EXPECT_FALSE(Sim::isQueuedEventPending(sequences[6]));

   // Removing an object takes exactly its own events.
   b->deleteFromSim();
   EXPECT_EQ(chain(), (std::vector<std::string>{"2", "4", "0"}));

   // A paused scene shifts every queued time by the same amount; later posts
   // still find their place.
   {
      // Held for the whole walk, because other threads may post to this queue. The closing brace
      // gives it back before the next post.
      SimLock lock(Sim::getEventQueueMutex());
      for (SimEvent* walk = Sim::getEventQueueHead(); walk; walk = walk->nextEvent)
      {
         // One amount for all keeps the order, so nothing has to be relinked: 30, 40 and 50 become
         // 130, 140 and 150. startTime moves along to keep the span between the two unchanged.
         walk->time += 100;
         walk->startTime += 100;
      }
   }
   Sim::queueEvent(a, new TagEvent("between"), 135);
   Sim::queueEvent(a, new TagEvent("first"), 5);
   EXPECT_EQ(chain(), (std::vector<std::string>{"first", "2", "between", "4", "0"}));
   Sim::runEventsUntil(200);
   EXPECT_EQ(calls(), (std::vector<std::string>{"first@5", "2@130", "between@135", "4@140", "0@150"}));
   EXPECT_EQ(Sim::getEventQueueHead(), nullptr);
   a->deleteFromSim();
}

//------------------------------------------------------------------------------
// Calls from other threads

TEST_F(SimFixture, AnotherThreadRunsAFunctionOnTheMainThread)
{
   Con::addCommand(nullptr, "simTestAdd", addNumbers, "", 3, 3);
   std::atomic<bool> done{false};
   std::string result;
   std::thread worker(
       [&]
       {
          const char* argv[] = {"simTestAdd", "40", "2"};
          // Blocks the worker until the main thread has run the function. The result is written
          // before done is set and read after the join, so it needs no lock.
          result = Con::executeFunction(3, argv);
          done = true;
       });
   // The call waits until the main loop runs the queue.
   U32 start = Platform::realTimeMs();
   // The main thread has to keep running the queue; joining at once would leave both threads
   // waiting for each other. Unsigned subtraction keeps the elapsed time right even when the
   // millisecond counter wraps.
   while (!done && Platform::realTimeMs() - start < 60000)
   {
      Sim::advanceTimeBy(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   worker.join();
   EXPECT_TRUE(done);
   EXPECT_EQ(result, "42");
}

TEST_F(SimFixture, AThreadCallFailsInsteadOfWaitingWhenTheQueueWillNotRun)
{
   Con::addCommand(nullptr, "simTestAdd", addNumbers, "", 3, 3);
   // Shut-down while a thread waits: the dropped call releases it.
   std::atomic<bool> done{false};
   // Differs from the expected empty result, so the check below shows that the call returned and
   // stored something.
   std::string result = "unset";
   std::thread waiting(
       [&]
       {
          const char* argv[] = {"simTestAdd", "1", "2"};
          result = Con::executeFunction(3, argv);
          done = true;
       });
   U32 start = Platform::realTimeMs();
   // Waits until the worker's call stands in the queue, without running it; shutting down sooner
   // would test a call made after shut-down instead. The head is read under the mutex because the
   // worker may be posting at that moment.
   for (;;)
   {
      Mutex* mutex = Sim::getEventQueueMutex();
      mutex->lock();
      bool posted = Sim::getEventQueueHead() != nullptr;
      mutex->unlock();
      if (posted || Platform::realTimeMs() - start > 60000)
         break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   Sim::shutDown();
   waiting.join();
   EXPECT_TRUE(done);
   EXPECT_EQ(result, "");

   // After shut-down (and so before the next start-up) a call returns at once.
   std::thread late(
       [&]
       {
          const char* argv[] = {"simTestAdd", "1", "2"};
          result = Con::executeFunction(3, argv);
       });
   // The queue is not run here, so this join returns only if the call gives up by itself.
   late.join();
   EXPECT_EQ(result, "");
   Sim::startUp();
}

TEST_F(SimFixture, NewObjectsJoinTheTrackerSetUnlessTrackingIsOff)
{
   SimSet* tracker = new SimSet;
   // The set is recognised by this name, so it has to be registered before the objects that are to
   // join it.
   tracker->addToSimNamed("trackerSet");
   SimObject* tracked = new SimObject;
   tracked->addToSim();
   EXPECT_TRUE(tracker->isMember(tracked));
   Con::setVariable("$trackAllObjects", "0");
   SimObject* untracked = new SimObject;
   untracked->addToSim();
   EXPECT_FALSE(tracker->isMember(untracked));
   // Takes the setting back so that it does not outlive this test.
   Con::setVariable("$trackAllObjects", "");
   tracked->deleteFromSim();
   untracked->deleteFromSim();
   // Deletion has taken tracked out again. The empty set also shows that the tracker did not join
   // itself.
   EXPECT_TRUE(tracker->empty());
   tracker->deleteFromSim();
}
