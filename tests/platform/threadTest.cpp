/*
 * Checks mutexes, semaphores and threads by running small bodies on other threads and reading back
 * what they saw. Each body gets a pointer to a struct on the test's stack, so the test waits for
 * the thread to finish before it reads the result or lets the struct go. The final thread argument
 * chooses whether it starts at once or waits for start().
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"

namespace
{
// Passed to a thread as its argument; the results are atomic because both threads touch them.
struct Shared
{
   Mutex* mutex = nullptr;
   Semaphore* semaphore = nullptr;
   std::atomic<int> value{0};
   std::atomic<bool> result{false};
};
} // namespace

TEST(Mutex, OwnerRelocksOthersWaitUntilUnlocked)
{
   Mutex* mutex = Mutex::create();
   ASSERT_NE(mutex, nullptr);
   ASSERT_TRUE(mutex->lock(true));
   EXPECT_TRUE(mutex->lock(false)); // the owner may lock again

   Shared shared;
   shared.mutex = mutex;
   Thread probe(
       [](void* arg)
       {
          Shared* s = static_cast<Shared*>(arg);
          // A false argument means try without waiting, so the probe returns at once instead of
          // blocking on the mutex its creator holds.
          s->result = s->mutex->lock(false);
       },
       &shared, true);
   probe.waitUntilDone();
   EXPECT_FALSE(shared.result.load());

   // Locked twice by the owner, so it takes two unlocks before another thread can have it.
   mutex->unlock();
   mutex->unlock();

   Thread taker(
       [](void* arg)
       {
          Shared* s = static_cast<Shared*>(arg);
          s->result = s->mutex->lock(false);
          if (s->result)
             s->mutex->unlock();
       },
       &shared, true);
   taker.waitUntilDone();
   EXPECT_TRUE(shared.result.load());
   delete mutex;
}

TEST(Semaphore, CountsSignalsAndWakesWaiters)
{
   Semaphore semaphore(0);
   EXPECT_FALSE(semaphore.wait(false));
   semaphore.signal();
   semaphore.signal();
   EXPECT_TRUE(semaphore.wait(false));
   EXPECT_TRUE(semaphore.wait(false));
   // Two signals allow exactly two waits.
   EXPECT_FALSE(semaphore.wait(false));

   Shared shared;
   shared.semaphore = &semaphore;
   Thread waiter(
       [](void* arg)
       {
          Shared* s = static_cast<Shared*>(arg);
          s->result = s->semaphore->wait(true);
          s->value = 1;
       },
       &shared, true);
   // Gives the waiter time to get to its wait; value is set only after that wait returns.
   Platform::sleepMs(20);
   EXPECT_EQ(shared.value.load(), 0); // still blocked
   semaphore.signal();
   waiter.waitUntilDone();
   EXPECT_TRUE(shared.result.load());
   EXPECT_EQ(shared.value.load(), 1);
}

namespace
{
// Records what the thread manager knows about the running thread.
struct FindProbe
{
   // Keeps the thread running until the test has looked it up by id; without it the thread could
   // finish first.
   Semaphore go{0};
   std::atomic<U32> id{0};
   std::atomic<Thread*> found{nullptr};
};
} // namespace

TEST(Thread, RegisteredWithTheManagerWhileRunning)
{
   FindProbe probe;
   Thread thread(
       [](void* arg)
       {
          FindProbe* p = static_cast<FindProbe*>(arg);
          p->id = ThreadManager::getCurrentThreadId();
          p->found = ThreadManager::find(p->id);
          p->go.wait(true);
       },
       &probe, false);
   EXPECT_FALSE(thread.isAlive());
   EXPECT_TRUE(thread.waitUntilDone()); // never started: nothing to wait for
   thread.start();
   EXPECT_TRUE(thread.isAlive());
   U32 id = thread.getId();
   EXPECT_NE(id, 0u);
   EXPECT_EQ(ThreadManager::find(id), &thread);
   EXPECT_NE(id, ThreadManager::getCurrentThreadId());
   probe.go.signal();
   EXPECT_TRUE(thread.waitUntilDone());
   EXPECT_FALSE(thread.isAlive());
   EXPECT_EQ(probe.id.load(), id);
   EXPECT_EQ(probe.found.load(), &thread);
   // A finished thread is no longer registered, so its old id finds nothing.
   EXPECT_EQ(ThreadManager::find(id), nullptr);
}

TEST(Thread, StartsAgainAfterItFinished)
{
   std::atomic<int> runs{0};
   Thread thread([](void* arg) { ++*static_cast<std::atomic<int>*>(arg); }, &runs, true);
   thread.waitUntilDone();
   thread.start();
   thread.waitUntilDone();
   EXPECT_EQ(runs.load(), 2);
}

namespace
{
class PollingThread : public Thread
{
 public:
   std::atomic<int> loops{0};
   // The stop has to happen here and not in the base destructor: by then loops would be gone while
   // run still used it.
   ~PollingThread() override
   {
      shouldStop = true;
      waitUntilDone();
   }
   void run(void*) override
   {
      while (!shouldStop)
      {
         ++loops;
         Platform::sleepMs(1);
      }
   }
};
} // namespace

TEST(Thread, DestructionStopsAPollingRunLoop)
{
   PollingThread* thread = new PollingThread;
   thread->start();
   // Waits for the first pass, so the delete meets a loop that is really running.
   while (thread->loops.load() == 0)
      Platform::sleepMs(1);
   delete thread; // returns only once the loop has seen the stop request
   SUCCEED();
}

TEST(Thread, IdsCompareByValue)
{
   EXPECT_TRUE(threadIdsEqual(5, 5));
   EXPECT_FALSE(threadIdsEqual(5, 6));
}
