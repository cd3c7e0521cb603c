// Synchronisation objects and threads over POSIX threads.
#include "platformWin32/winapi/threads.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace winapi
{
namespace
{
// pthread_mutex_timedlock takes an absolute time on the realtime clock, with nanoseconds below one
// second. Adding 2500 ms to 10 s and 700000000 ns gives 12 s and 1200000000 ns, which the carry
// turns into 13 s and 200000000 ns.
timespec deadlineAfter(U32 ms)
{
   timespec ts;
   clock_gettime(CLOCK_REALTIME, &ts);
   ts.tv_sec += ms / 1000;
   ts.tv_nsec += long(ms % 1000) * 1000000L;
   if (ts.tv_nsec >= 1000000000L)
   {
      ts.tv_sec += 1;
      ts.tv_nsec -= 1000000000L;
   }
   return ts;
}
} // namespace

struct MutexObject
{
   pthread_mutex_t mutex;
};

MutexObject* createMutex()
{
   MutexObject* m = new (std::nothrow) MutexObject;
   if (!m)
      return nullptr;
   pthread_mutexattr_t attr;
   pthread_mutexattr_init(&attr);
   // The owner can lock again without blocking, but must release once for each lock before another
   // thread gets in.
   pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
   int r = pthread_mutex_init(&m->mutex, &attr);
   pthread_mutexattr_destroy(&attr);
   if (r != 0)
   {
      delete m;
      return nullptr;
   }
   return m;
}

// A timeout of 0 only tries the lock. Both a busy lock (EBUSY) and a passed deadline (ETIMEDOUT)
// count as a timeout.
WaitResult waitMutex(MutexObject* m, U32 timeoutMs)
{
   if (!m)
      return WaitFailed;
   int r;
   if (timeoutMs == Infinite)
      r = pthread_mutex_lock(&m->mutex);
   else if (timeoutMs == 0)
      r = pthread_mutex_trylock(&m->mutex);
   else
   {
      timespec ts = deadlineAfter(timeoutMs);
      r = pthread_mutex_timedlock(&m->mutex, &ts);
   }
   if (r == 0)
      return WaitObject0;
   return r == EBUSY || r == ETIMEDOUT ? WaitTimeout : WaitFailed;
}

bool releaseMutex(MutexObject* m) { return m && pthread_mutex_unlock(&m->mutex) == 0; }

// The mutex must be unlocked, with no thread waiting on it; the handle is dead afterwards.
void closeMutex(MutexObject* m)
{
   if (!m)
      return;
   pthread_mutex_destroy(&m->mutex);
   delete m;
}

// The count stays between 0 and maximum and changes only under the lock.
struct SemaphoreObject
{
   std::mutex lock;
   std::condition_variable changed;
   S32 count;
   S32 maximum;
};

SemaphoreObject* createSemaphore(S32 initialCount, S32 maximumCount)
{
   if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
      return nullptr;
   SemaphoreObject* s = new (std::nothrow) SemaphoreObject;
   if (!s)
      return nullptr;
   s->count = initialCount;
   s->maximum = maximumCount;
   return s;
}

WaitResult waitSemaphore(SemaphoreObject* s, U32 timeoutMs)
{
   if (!s)
      return WaitFailed;
   std::unique_lock<std::mutex> guard(s->lock);
   // Checked before the first sleep and after each wake, so an earlier release is not missed and a
   // spurious wake takes nothing. With a timeout of 0 this is a plain test.
   auto available = [s] { return s->count > 0; };
   if (timeoutMs == Infinite)
      s->changed.wait(guard, available);
   else if (!s->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), available))
      return WaitTimeout;
   --s->count;
   return WaitObject0;
}

bool releaseSemaphore(SemaphoreObject* s)
{
   if (!s)
      return false;
   {
      std::lock_guard<std::mutex> guard(s->lock);
      if (s->count >= s->maximum)
         return false;
      ++s->count;
   }
   // One unit was added, so one waiter is enough. Notifying after the lock is freed lets it
   // proceed without blocking on the lock again.
   s->changed.notify_one();
   return true;
}

// No thread may still be waiting on the semaphore.
void closeSemaphore(SemaphoreObject* s) { delete s; }

namespace
{
// Kept apart from ThreadObject so that it can outlive the handle: the last of thread and handle to
// let go frees it.
struct ThreadState
{
   std::mutex lock;
   std::condition_variable done;
   bool finished = false;
};
} // namespace

struct ThreadObject
{
   std::thread thread;
   std::shared_ptr<ThreadState> state;
};

ThreadObject* createThread(ThreadRoutine routine, void* argument)
{
   ThreadObject* t = new (std::nothrow) ThreadObject;
   if (!t)
      return nullptr;
   t->state = std::make_shared<ThreadState>();
   try
   {
      // The thread keeps its own share of the state, so closing the handle early is safe.
      t->thread = std::thread(
          [routine, argument](std::shared_ptr<ThreadState> state)
          {
             // An exception that escapes the routine ends the whole program, and finished is set
             // only when the routine returns.
             routine(argument);
             std::lock_guard<std::mutex> guard(state->lock);
             state->finished = true;
             state->done.notify_all();
          },
          t->state);
   }
   catch (...)
   {
      delete t;
      return nullptr;
   }
   return t;
}

// Waits on the finished flag because std::thread has no timed join. A timed wait leaves the join
// to closeThread.
WaitResult waitThread(ThreadObject* t, U32 timeoutMs)
{
   if (!t)
      return WaitFailed;
   {
      std::unique_lock<std::mutex> guard(t->state->lock);
      auto finished = [t] { return t->state->finished; };
      if (timeoutMs == Infinite)
         t->state->done.wait(guard, finished);
      else if (!t->state->done.wait_for(guard, std::chrono::milliseconds(timeoutMs), finished))
         return WaitTimeout;
   }
   // After the join the thread is no longer joinable, so later waits skip this and return at once.
   if (timeoutMs == Infinite && t->thread.joinable() && t->thread.get_id() != std::this_thread::get_id())
      t->thread.join();
   return WaitObject0;
}

// A std::thread destroyed while joinable ends the program, so each path joins or detaches before
// the delete.
void closeThread(ThreadObject* t)
{
   if (!t)
      return;
   if (t->thread.joinable())
   {
      // A thread closing its own handle cannot join itself.
      if (t->thread.get_id() == std::this_thread::get_id())
         t->thread.detach();
      else
      {
         std::unique_lock<std::mutex> guard(t->state->lock);
         bool finished = t->state->finished;
         guard.unlock();
         // Once finished is set the thread has almost nothing left to do, so the join is short;
         // otherwise detaching avoids waiting for the routine.
         if (finished)
            t->thread.join();
         else
            t->thread.detach();
      }
   }
   delete t;
}

U32 getCurrentThreadId() { return U32(gettid()); }
} // namespace winapi
