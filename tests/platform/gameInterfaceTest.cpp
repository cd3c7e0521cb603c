/*
 * Drives the game object's event queue from outside: the tests post events, run passes with
 * processEvents() and compare what the handlers wrote down. RecordingGame turns a handled event
 * into a short string, so one vector comparison checks type, content and order together.
 * NestingGame and ExitingGame re-enter the loop or end the process from inside a handler, and
 * LoopingAssert runs a pass while an assert is up. The journal, the assert object and the Game
 * pointer are process-wide, so the tests put them back before the next one starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness/testEnvironment.h"
#include "platform/gameInterface.h"
#include "platform/journal.h"
#include "platform/platformAssert.h"

namespace
{
/// Records what it was handed, as "type:detail".
class RecordingGame : public GameInterface
{
 public:
   std::vector<std::string> seen;
   std::vector<std::pair<U32, U32>> inputs; ///< device instance, object instance
   bool startResult = true;
   int passes = 0;
   int passesBeforeQuit = 3;
   bool stopped = false;
   bool postFromInputHandler = false;

   bool startApplication(S32, const char**) override { return startResult; }
   void runLoopPass() override
   {
      // The count goes up before the comparison, so the pass that clears running is itself
      // counted: with 3, the loop ends with passes at 3.
      if (++passes == passesBeforeQuit)
         setRunning(false);
   }
   void stopApplication() override { stopped = true; }

   void processInputEvent(const InputEvent* e) override
   {
      seen.push_back("input:" + std::to_string(e->objInst));
      inputs.emplace_back(e->deviceInst, e->objInst);
      if (postFromInputHandler)
      {
         // This event is a local that is gone before the next pass dispatches it, so the queue has
         // to hold its own copy.
         TimeEvent t;
         t.elapsedTime = 99;
         postEvent(t);
      }
   }
   void processMouseMotionEvent(const MouseMotionEvent* e) override
   {
      seen.push_back("mouse:" + std::to_string(e->xPos) + "," + std::to_string(e->yPos));
   }
   void processDatagramEvent(const DatagramEvent* e) override
   {
      seen.push_back("datagram:" + std::to_string(e->dataSize()));
   }
   void processTimeEvent(const TimeEvent* e) override { seen.push_back("time:" + std::to_string(e->elapsedTime)); }
   void processQuitEvent() override { seen.push_back("quit"); }
   void processConsoleEvent(const ConsoleLineEvent* e) override { seen.push_back(std::string("console:") + e->data); }
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* e) override
   {
      seen.push_back("receive:" + std::to_string(e->tag) + "," + std::to_string(e->dataSize()));
   }
   void processSocketAcceptEvent(const SocketAcceptEvent* e) override
   {
      seen.push_back("accept:" + std::to_string(e->connectionTag));
   }
   void processSocketStateEvent(const SocketStateEvent* e) override
   {
      seen.push_back("state:" + std::to_string(e->state));
   }
};

// A journal left recording or playing would change what postEvent() does in the next test, so it
// is stopped on both sides of each one.
class GameInterfaceTest : public ::testing::Test
{
 protected:
   void SetUp() override { Journal::stop(); }
   void TearDown() override { Journal::stop(); }
};
} // namespace

TEST_F(GameInterfaceTest, ConstructorSetsTheGameObject)
{
   {
      // The inner scope destroys the game before the last check, which expects the destructor to
      // clear the global pointer.
      RecordingGame game;
      EXPECT_EQ(Game, &game);
      EXPECT_TRUE(game.isRunning());
   }
   EXPECT_EQ(Game, nullptr);
}

TEST_F(GameInterfaceTest, DispatchesEachTypeToItsHandlerAndIgnoresOthers)
{
   RecordingGame game;
   InputEvent input;
   input.objInst = 42;
   MouseMotionEvent mouse;
   mouse.xPos = -3;
   mouse.yPos = 7;
   DatagramEvent datagram;
   // size counts the whole record, not just the payload: 20 bytes come before the data, so 25
   // makes dataSize() 5.
   datagram.size = 20 + 5;
   TimeEvent time;
   time.elapsedTime = 16;
   QuitRequestEvent quit;
   ConsoleLineEvent line;
   std::strcpy(line.data, "echo(1);");
   // Header of 4 bytes, 8 characters and the terminating zero: 13 bytes, so the unused rest of the
   // buffer is not part of the record.
   line.size = U16(4 + 8 + 1);
   ConnectedReceiveEvent receive;
   receive.tag = 9;
   receive.size = 8 + 3;
   SocketAcceptEvent accept;
   accept.connectionTag = 11;
   SocketStateEvent state;
   state.state = SocketStateEvent::Disconnected;
   // A bare header of type 9 and size 4. No handler takes that type, so ten posts give nine
   // entries below.
   PlatformEventHeader unknown{9, 4};

   for (const PlatformEventHeader* e : std::initializer_list<const PlatformEventHeader*>{
            &input, &mouse, &datagram, &time, &quit, &line, &receive, &accept, &state, &unknown})
      game.postEvent(*e);
   game.processEvents();

   EXPECT_EQ(game.seen, (std::vector<std::string>{"input:42", "mouse:-3,7", "datagram:5", "time:16", "quit",
                                                  "console:echo(1);", "receive:9,3", "accept:11", "state:4"}));
}

TEST_F(GameInterfaceTest, NothingIsDispatchedOnceRunningIsCleared)
{
   RecordingGame game;
   game.postEvent(TimeEvent());
   // The event is already queued when running is cleared, so this checks the dispatch side and not
   // the posting side.
   game.setRunning(false);
   game.processEvents();
   EXPECT_TRUE(game.seen.empty());
}

TEST_F(GameInterfaceTest, EventPostedByAHandlerWaitsForTheNextPass)
{
   RecordingGame game;
   game.postFromInputHandler = true;
   InputEvent input;
   input.objInst = 1;
   game.postEvent(input);

   game.processEvents();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"input:1"}));
   game.processEvents();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"input:1", "time:99"}));
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 2u);
}

TEST_F(GameInterfaceTest, PostsFromTwoThreadsKeepTheirOrderInQueueAndJournal)
{
   const std::string dir = plxtest::makeScratchDir("gameInterfaceThreads");
   const std::string path = dir + "/threads.jrn";
   RecordingGame game;
   ASSERT_TRUE(Journal::record(path.c_str()));

   const U32 perThread = 2000;
   // The device number names the posting thread and the object number counts its posts, so order
   // can be checked per thread later. 2000 fits U16 without wrapping.
   auto poster = [&](U32 device)
   {
      for (U32 i = 0; i < perThread; i++)
      {
         InputEvent e;
         e.deviceInst = device;
         e.objInst = U16(i);
         game.postEvent(e);
      }
   };
   // The main thread swaps and dispatches while the two posters run.
   std::thread a(poster, 1), b(poster, 2);
   // Handlers run on this thread alone, so inputs can be read here without a lock. A lost event
   // would keep the loop from ending.
   while (game.inputs.size() < 2 * perThread)
      game.processEvents();
   a.join();
   b.join();
   // Nothing should be left by now. If an event were delivered twice, this pass could bring the
   // extra one and the size check would fail.
   game.processEvents();
   Journal::stop();

   ASSERT_EQ(game.inputs.size(), 2 * perThread);
   // Indexed by device, so slot 0 stays unused. The two threads may interleave in any way; only
   // the order within one thread is fixed.
   U32 next[3] = {0, 0, 0};
   for (const auto& [device, index] : game.inputs)
   {
      ASSERT_TRUE(device == 1 || device == 2);
      EXPECT_EQ(index, next[device]);
      next[device]++;
   }

   // The journal holds the records in the order they were dispatched.
   const std::string bytes = plxtest::readFile(path);
   // No handler here stores values, so the file is 4000 event records back to back and record i
   // starts at i * sizeof(InputEvent).
   ASSERT_EQ(bytes.size(), 2 * perThread * sizeof(InputEvent));
   for (U32 i = 0; i < game.inputs.size(); i++)
   {
      InputEvent e;
      std::memcpy(&e, bytes.data() + i * sizeof(InputEvent), sizeof(e));
      EXPECT_EQ(e.type, InputEventType);
      EXPECT_EQ(e.deviceInst, game.inputs[i].first);
      EXPECT_EQ(e.objInst, game.inputs[i].second);
   }
}

TEST_F(GameInterfaceTest, RunApplicationLoopsUntilRunningIsCleared)
{
   RecordingGame game;
   EXPECT_EQ(game.runApplication(0, nullptr), 0);
   EXPECT_EQ(game.passes, 3);
   EXPECT_TRUE(game.stopped);
}

TEST_F(GameInterfaceTest, FailedStartSkipsLoopAndStop)
{
   // A failed start still returns 0 from runApplication(), so the exit code does not tell a caller
   // about it.
   RecordingGame game;
   game.startResult = false;
   EXPECT_EQ(game.runApplication(0, nullptr), 0);
   EXPECT_EQ(game.passes, 0);
   EXPECT_FALSE(game.stopped);
}

TEST_F(GameInterfaceTest, DuringPlaybackOnlyQuitRequestsGetThrough)
{
   const std::string dir = plxtest::makeScratchDir("gameInterfacePlayback");
   const std::string path = dir + "/empty.jrn";
   ASSERT_TRUE(plxtest::writeFile(path, ""));
   RecordingGame game;
   // journalProcess() is not called in this test, so the empty journal does not reach its end and
   // playback mode lasts through both posts.
   ASSERT_TRUE(Journal::play(path.c_str(), false));

   InputEvent key;
   key.objType = SI_KEY;
   key.action = SI_MAKE;
   game.postEvent(key);
   game.postEvent(QuitRequestEvent());
   game.processEvents();
   EXPECT_EQ(game.seen, (std::vector<std::string>{"quit"}));
}

namespace
{
/// An assert whose "message box" runs a pass of the game's event loop, as a
/// box's own message loop would.
class LoopingAssert : public PlatformAssert
{
 public:
   explicit LoopingAssert(GameInterface& game) : mGame(game) {}

 protected:
   bool processAssert(Type, const char*, U32, const char*) override
   {
      // Set by hand because this override takes the place of the box that would be showing. The
      // nested pass must find it true, and it is cleared again so that later passes dispatch.
      processing = true;
      mGame.processEvents();
      processing = false;
      return false;
   }

 private:
   GameInterface& mGame;
};
} // namespace

TEST_F(GameInterfaceTest, NoDispatchWhileAnAssertIsShowing)
{
   RecordingGame game;
   // The current assert object is removed before the replacement goes in. The replacement refers
   // to the local game, so it is destroyed below while that game still exists.
   PlatformAssert::destroy();
   PlatformAssert::create(new LoopingAssert(game));
   game.postEvent(TimeEvent());
   PlatformAssert::raise(PlatformAssert::Warning, __FILE__, __LINE__, "test");
   EXPECT_TRUE(game.seen.empty());
   PlatformAssert::destroy();

   // Two events were posted in all but one is seen: the pass made during the assert used up the
   // first without dispatching it.
   game.postEvent(TimeEvent());
   game.processEvents();
   EXPECT_EQ(game.seen.size(), 1u);
}

namespace
{
/// Runs a nested pass from a handler, as a modal loop inside one would, then
/// posts more events.
class NestingGame : public RecordingGame
{
 public:
   void processInputEvent(const InputEvent* e) override
   {
      RecordingGame::processInputEvent(e);
      // Only input 1 nests. Without this test, an input delivered by the nested pass would start
      // another pass and post its own 64 events.
      if (e->objInst != 1)
         return;
      // The outer pass is still partway through its events here, with input 2 behind this one.
      // Whichever pass delivers input 2, it must arrive once and before the time events.
      processEvents();
      for (U32 i = 0; i < 64; i++)
      {
         TimeEvent t;
         t.elapsedTime = i;
         postEvent(t);
      }
   }
};

/// Ends the process from a handler, as Xlib does when the display goes away.
class ExitingGame : public GameInterface
{
 public:
   void processInputEvent(const InputEvent* e) override
   {
      // std::exit runs static destructors but does not unwind the stack, so the locals of the
      // running processEvents() are not destroyed. Inputs 3 and 4 are still undispatched at that
      // point.
      if (e->objInst == 2)
         std::exit(0);
   }
};
} // namespace

TEST_F(GameInterfaceTest, ANestedPassAndPostsAfterItDispatchEachEventOnce)
{
   NestingGame game;
   for (U16 i = 0; i < 3; i++)
   {
      InputEvent input;
      input.objInst = i;
      game.postEvent(input);
   }
   game.processEvents();
   game.processEvents();

   std::vector<std::string> expected{"input:0", "input:1", "input:2"};
   for (U32 i = 0; i < 64; i++)
      expected.push_back("time:" + std::to_string(i));
   EXPECT_EQ(game.seen, expected);
}

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test program. Exit
// code 0 also means the static destructor got through without a crash.
TEST_F(GameInterfaceTest, AHandlerThatEndsTheProcessLeavesOnlyUntakenEventsToFree)
{
   // A static game object, like the program's, so that its destructor runs at exit.
   EXPECT_EXIT(
       {
          static ExitingGame game;
          for (U16 i = 0; i < 5; i++)
          {
             InputEvent input;
             input.objInst = i;
             game.postEvent(input);
          }
          game.processEvents();
       },
       ::testing::ExitedWithCode(0), "");
}
