#pragma once
// Scoped locking of the object model's re-entrant mutexes.
#include "platform/platformMutex.h"

class SimLock
{
   Mutex* mMutex;
   bool mLocked;

 public:
   /// Blocking takes the mutex and waits; non-blocking takes it only when it is
   /// free or already held by this thread, and goes on either way.
   explicit SimLock(Mutex* mutex, bool block = true) : mMutex(mutex), mLocked(mutex ? mutex->lock(block) : false) {}
   ~SimLock()
   {
      if (mLocked)
         mMutex->unlock();
   }
   SimLock(const SimLock&) = delete;
   SimLock& operator=(const SimLock&) = delete;
   bool isLocked() const { return mLocked; }
};
