/*
 * Checks datablock numbering, script object callbacks and timed console events. makeBlock follows
 * the creation order of the interpreter, call runs a console function by name, and recordCall
 * notes what it was called with. Callbacks and events write to the shared calls() list, which the
 * tests compare after deleting objects or advancing simulated time. A test with two stages clears
 * that list in between.
 */
#include <string>

#include "console/consoleInternal.h"
#include "platform/platform.h"
#include "sim/scriptObject.h"
#include "sim/simDatablock.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;
using simtest::SimFixture;

namespace
{
/// Creates a datablock the way the interpreter does: id first, then registration.
SimDataBlock* makeBlock(SimObjectId presetId = 0)
{
   SimDataBlock* block = new SimDataBlock;
   // Zero means no preset. A preset id is only a wish: assignDatablockId keeps it when it lies in
   // the datablock range and replaces it otherwise.
   if (presetId)
      block->changeId(presetId);
   // The id must be settled before registration makes the block known under it. If no id is left,
   // addToSim is not tried, and the block is freed here because nothing else holds it.
   if (!block->assignDatablockId() || !block->addToSim())
   {
      delete block;
      return nullptr;
   }
   return block;
}

template <class... Args> const char* call(const char* function, Args... args)
{
   // The function name takes slot 0 and counts in argc, so call("schedule", "10", "0", "soPlain")
   // passes four entries. The arguments must be C strings.
   const char* argv[] = {function, args...};
   return Con::executeFunction(S32(sizeof...(args) + 1), argv);
}

void recordCall(SimObject*, S32 argc, const char** argv)
{
   // The first entry is not always the function's name: for SoSpace::inSpace it is the namespace,
   // so that call is recorded as "SoSpace 2".
   std::string text = argv[0];
   for (S32 i = 1; i < argc; i++)
      text += std::string(" ") + argv[i];
   calls().push_back(text);
}
} // namespace

TEST_F(SimFixture, DatablocksTakeIdsFromTheirRange)
{
   SimDataBlock* a = makeBlock();
   SimDataBlock* b = makeBlock();
   SimDataBlock* c = makeBlock();
   EXPECT_EQ(a->getId(), 3u);
   EXPECT_EQ(b->getId(), 4u);
   EXPECT_EQ(c->getId(), 5u);
   SimDataBlockGroup* blocks = Sim::getDataBlockGroup();
   EXPECT_EQ(blocks->size(), 3u);
   EXPECT_EQ(blocks->at(0), a);
   EXPECT_EQ(AbstractClassRep::findClassRep("SimDataBlock")->mClassType, 1);
   EXPECT_EQ(AbstractClassRep::findClassRep("SimDataBlock")->mClassGroupMask, 1u);
   EXPECT_STREQ(blocks->getClassName(), "SimGroup");

   // 500 is inside the range and is kept. It does not move the numbering on: the next block that
   // needs an id gets 6, right after 5.
   SimDataBlock* kept = makeBlock(500);
   EXPECT_EQ(kept->getId(), 500u);
   EXPECT_EQ(kept->getGroup(), blocks);
   // 2000 lies outside the range, so it is replaced by the next free id.
   SimDataBlock* moved = makeBlock(2000);
   EXPECT_EQ(moved->getId(), 6u);

   call("deleteDataBlocks");
   EXPECT_TRUE(blocks->empty());
   EXPECT_EQ(Sim::lookupObjectById(500), nullptr);
   // Deleting the datablocks also restarts the numbering, so 3 is given out again although 3 to 6
   // were used before.
   SimDataBlock* again = makeBlock();
   EXPECT_EQ(again->getId(), 3u);
   again->deleteFromSim();
}

TEST_F(SimFixture, AUsedUpDatablockRangeFailsWithAnError)
{
   // An explicitly placed datablock inside the range is skipped, not reused.
   SimDataBlock* placed = makeBlock(10);
   ASSERT_NE(placed, nullptr);
   // Starts at 1 to count the block placed at 10. The loop then adds 1023 more until makeBlock
   // returns null, which fills ids 3 to 1026.
   S32 made = 1;
   while (makeBlock())
      made++;
   EXPECT_EQ(made, 1024);
   EXPECT_TRUE(simtest::sawLine("SimDataBlock::assignDatablockId - no datablock ids left"));
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);
   // No datablock strayed into the message range or the ordinary ids.
   for (SimObjectId id = 1027; id < 1091; id++)
      EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
   SimObject* ordinary = new SimObject;
   ordinary->addToSim();
   // Ordinary objects count separately, so a full datablock range does not stop them from
   // registering.
   EXPECT_EQ(ordinary->getId(), 1106u);
   ordinary->deleteFromSim();
   call("deleteDataBlocks");
   EXPECT_EQ(makeBlock()->getId(), 3u);
}

TEST_F(SimFixture, ScriptObjectCallbacksSeeTheRegisteredNamedObject)
{
   // The unary plus turns the lambda into a plain function pointer, which is possible because it
   // captures nothing.
   Con::addCommand(
       "SoCallbacks", "onAdd",
       +[](SimObject* object, S32 argc, const char** argv)
       {
          // A missing name becomes an empty string, since a null pointer must not be added to a
          // std::string. The lookup by id shows whether the object is already in the manager when
          // the callback runs.
          calls().push_back(std::string("onAdd ") + argv[1] + " " + (argc > 2 ? argv[2] : "") + " " +
                            (object->getName() ? object->getName() : "") + " " +
                            (Sim::lookupObjectById(object->getId()) == object ? "registered" : "unregistered"));
       },
       "", 2, 0);
   Con::addCommand(
       "SoCallbacks", "onRemove",
       +[](SimObject* object, S32, const char**)
       {
          calls().push_back(std::string("onRemove ") +
                            (Sim::lookupObjectById(object->getId()) == object ? "registered" : "unregistered"));
       },
       "", 2, 0);
   ScriptObject* object = new ScriptObject;
   // The class is set before registration because onAdd runs as part of it and is found through
   // the class.
   object->setFieldText(StringTable_insert("class"), nullptr, "SoCallbacks");
   ASSERT_TRUE(object->addToSimNamed("SoNamed"));
   // Copied into a string, because the object and its id text cannot be used after deleteFromSim.
   std::string id = object->getIdText();
   object->deleteFromSim();
   EXPECT_EQ(calls(),
             (std::vector<std::string>{"onAdd " + id + " " + id + " SoNamed registered", "onRemove registered"}));

   // Script groups call back as well, and take their children down.
   calls().clear();
   ScriptGroup* group = new ScriptGroup;
   group->setFieldText(StringTable_insert("class"), nullptr, "SoCallbacks");
   ASSERT_TRUE(group->addToSim());
   SimObject* child = new SimObject;
   child->addToSim();
   group->addObject(child);
   SimObjectId childId = child->getId();
   group->deleteFromSim();
   // One onAdd and one onRemove, both from the group. The child is a plain SimObject without the
   // class, so it adds no call.
   EXPECT_EQ(calls().size(), 2u);
   EXPECT_EQ(Sim::lookupObjectById(childId), nullptr);
}

TEST_F(SimFixture, ConsoleEventsCallFunctionsNamespacedFunctionsAndMethods)
{
   Con::addCommand(nullptr, "soPlain", recordCall, "", 1, 0);
   Con::addCommand("SoSpace", "inSpace", recordCall, "", 1, 0);
   // Events are queued on an object, so a registered one has to stay alive until they have run.
   SimObject* holder = new SimObject;
   holder->addToSim();

   const char* plain[] = {"soPlain", "1"};
   const char* spaced[] = {"SoSpace::inSpace", "2"};
   const char* missing[] = {"SoSpace::nothing", "3"};
   // All three events fall due together and run in the order they were queued.
   Sim::queueEvent(holder, new SimConsoleEvent(2, plain, false), 5);
   Sim::queueEvent(holder, new SimConsoleEvent(2, spaced, false), 5);
   Sim::queueEvent(holder, new SimConsoleEvent(2, missing, false), 5);
   simtest::lines().clear();
   Sim::advanceTimeBy(5);
   // The unknown function leaves no record and, as the next check shows, no console line either.
   // The lines were cleared just before time advanced, so earlier output cannot disturb that.
   EXPECT_EQ(calls(), (std::vector<std::string>{"soPlain 1", "SoSpace 2"}));
   EXPECT_TRUE(simtest::lines().empty());

   // Two schedules for the same delay run in the order they were made.
   calls().clear();
   // The arguments are the delay, the object (0 for none), the function and then its own
   // arguments. The first call passes none, so its record is the bare name.
   call("schedule", "10", "0", "soPlain");
   call("schedule", "10", "0", "soPlain", "second");
   Sim::advanceTimeBy(10);
   EXPECT_EQ(calls(), (std::vector<std::string>{"soPlain", "soPlain second"}));
   holder->deleteFromSim();
}
