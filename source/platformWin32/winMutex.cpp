// Mutex over the platform's system mutex.
#include <new>

#include "platform/platformMutex.h"
#include "platformWin32/winapi/threads.h"

// Implements Mutex with one system mutex owned by mData. If creating it failed, lock returns false
// and unlock does nothing; a lock that may not block waits for zero time.
struct Mutex::PlatformMutexData
{
   winapi::MutexObject* mutex;
};

Mutex::Mutex()
{
   mData = new PlatformMutexData;
   mData->mutex = winapi::createMutex();
}

Mutex::~Mutex()
{
   winapi::closeMutex(mData->mutex);
   delete mData;
}

bool Mutex::lock(bool block)
{
   if (!mData->mutex)
      return false;
   return winapi::waitMutex(mData->mutex, block ? winapi::Infinite : 0) == winapi::WaitObject0;
}

void Mutex::unlock()
{
   if (mData->mutex)
      winapi::releaseMutex(mData->mutex);
}

Mutex* Mutex::create() { return new (std::nothrow) Mutex; }
