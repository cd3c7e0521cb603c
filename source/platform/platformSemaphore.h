#pragma once
// An unnamed counting semaphore (maximum count 2147483647).
#include "platform/types.h"

class Semaphore
{
 public:
   explicit Semaphore(S32 initialCount = 1);
   ~Semaphore();

   Semaphore(const Semaphore&) = delete;
   Semaphore& operator=(const Semaphore&) = delete;

   /// Blocking waits until signalled, or until timeoutMs have passed when it
   /// is not negative; non-blocking succeeds only when the count is above 0.
   /// Success takes one from the count.
   bool wait(bool block = true, S32 timeoutMs = -1);
   /// Adds one to the count.
   void signal();

 private:
   struct PlatformSemaphoreData;
   PlatformSemaphoreData* mData;
};
