#pragma once
// An unnamed system mutex. The owning thread may lock it again (each lock needs
// its unlock); only the owner can unlock it.
#include "platform/types.h"

class Mutex
{
 public:
   Mutex();
   virtual ~Mutex();

   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;

   /// Blocking waits without limit; non-blocking succeeds only when the mutex is free.
   /// False when the system object could not be created.
   virtual bool lock(bool block = true);
   virtual void unlock();

   /// A new mutex, or null when it cannot be allocated.
   static Mutex* create();

 private:
   struct PlatformMutexData;
   PlatformMutexData* mData;
};
