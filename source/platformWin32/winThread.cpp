// Thread over the platform's system threads.
#include <atomic>

#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"
#include "platformWin32/winapi/threads.h"

struct Thread::PlatformThreadData
{
   ThreadRunFunction runFunction = nullptr;
   void* argument = nullptr;
   Thread* owner = nullptr;
   winapi::ThreadObject* handle = nullptr;
   Semaphore gate{1};
   std::atomic<U32> threadId{0};
   // Signalled once the new thread has its id and is registered, so that the
   // starter can look it up at once.
   Semaphore registered{0};
};

namespace
{
void threadStartRoutine(void* param)
{
   Thread::PlatformThreadData* data = static_cast<Thread::PlatformThreadData*>(param);
   data->threadId = winapi::getCurrentThreadId();
   ThreadManager::add(data->owner);
   data->registered.signal();
   data->owner->run(data->argument);
   ThreadManager::remove(data->owner);
   data->gate.signal();
}
} // namespace

Thread::Thread(ThreadRunFunction func, void* argument, bool startNow)
{
   mData = new PlatformThreadData;
   mData->runFunction = func;
   mData->argument = argument;
   mData->owner = this;
   shouldStop = false;
   if (startNow)
      start();
}

Thread::~Thread()
{
   shouldStop = true;
   waitUntilDone();
   winapi::closeThread(mData->handle);
   delete mData;
}

void Thread::run(void* argument)
{
   if (mData->runFunction)
      mData->runFunction(argument);
}

void Thread::start()
{
   if (isAlive())
      return;
   mData->gate.wait(true);
   if (mData->handle)
   {
      // The earlier run has ended: release its handle before the next one.
      winapi::waitThread(mData->handle, winapi::Infinite);
      winapi::closeThread(mData->handle);
      mData->handle = nullptr;
   }
   shouldStop = false;
   mData->threadId = 0;
   mData->handle = winapi::createThread(threadStartRoutine, mData);
   if (!mData->handle)
   {
      mData->gate.signal();
      return;
   }
   mData->registered.wait(true);
}

bool Thread::isAlive() { return mData->handle && winapi::waitThread(mData->handle, 0) == winapi::WaitTimeout; }

bool Thread::waitUntilDone()
{
   if (!mData->handle)
      return true;
   // A thread waiting for its own end would wait for ever.
   if (mData->threadId == winapi::getCurrentThreadId())
      return false;
   bool ok = winapi::waitThread(mData->handle, winapi::Infinite) != winapi::WaitFailed;
   winapi::closeThread(mData->handle);
   mData->handle = nullptr;
   return ok;
}

U32 Thread::getId() { return mData->threadId; }

U32 ThreadManager::getCurrentThreadId() { return winapi::getCurrentThreadId(); }
