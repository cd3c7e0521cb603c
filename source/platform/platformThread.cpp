// The registry that maps a thread id back to its Thread object.
#include "platform/platformThread.h"

#include <new>

#include "platform/platformAssert.h"

bool threadIdsEqual(U32 a, U32 b) { return a == b; }

ThreadManager* ThreadManager::get()
{
   // The static is initialised once, so a failed allocation leaves null here for good; the
   // functions below test the result for that reason.
   static ThreadManager* manager = new (std::nothrow) ThreadManager;
   if (!manager)
      PlatformAssert::report(PlatformAssert::FatalISV, "platform/threads/thread", __LINE__,
                             "Thread manager doesn't exist.");
   return manager;
}

void ThreadManager::add(Thread* thread)
{
   ThreadManager* manager = get();
   if (!manager)
      return;
   U32 id = thread->getId();
   manager->poolLock.lock();
   // find locks poolLock a second time on this thread, which the mutex allows its owner; with a
   // lock that cannot be taken twice this would hang. An id already in the pool is not added
   // again.
   if (!find(id))
      manager->threadPool.push_back(thread);
   manager->poolLock.unlock();
}

void ThreadManager::remove(Thread* thread)
{
   ThreadManager* manager = get();
   if (!manager)
      return;
   U32 id = thread->getId();
   manager->poolLock.lock();
   for (U32 i = 0; i < manager->threadPool.size(); i++)
   {
      // Entries are matched by system id, not by pointer, and each is asked for its id during the
      // search, so a Thread must stay alive until it has been removed.
      if (threadIdsEqual(manager->threadPool[i]->getId(), id))
      {
         manager->threadPool.erase(i);
         break;
      }
   }
   manager->poolLock.unlock();
}

Thread* ThreadManager::find(U32 threadId)
{
   ThreadManager* manager = get();
   if (!manager)
      return nullptr;
   Thread* found = nullptr;
   manager->poolLock.lock();
   for (S32 i = S32(manager->threadPool.size()) - 1; i >= 0; i--)
   {
      if (threadIdsEqual(manager->threadPool[U32(i)]->getId(), threadId))
      {
         found = manager->threadPool[U32(i)];
         break;
      }
   }
   manager->poolLock.unlock();
   return found;
}
