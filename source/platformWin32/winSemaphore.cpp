// Semaphore over the platform's system semaphore.
#include "platform/platformSemaphore.h"
#include "platformWin32/winapi/threads.h"

// Wraps a system semaphore, owned through mData, whose count may rise to S32_MAX.
struct Semaphore::PlatformSemaphoreData
{
   winapi::SemaphoreObject* semaphore;
};

Semaphore::Semaphore(S32 initialCount)
{
   mData = new PlatformSemaphoreData;
   mData->semaphore = winapi::createSemaphore(initialCount, S32_MAX);
}

Semaphore::~Semaphore()
{
   winapi::closeSemaphore(mData->semaphore);
   delete mData;
}

bool Semaphore::wait(bool block, S32 timeoutMs)
{
   // Not blocking overrides timeoutMs and polls with 0; when blocking, -1 waits without limit and
   // 250 waits at most 250 ms.
   const U32 timeout = !block ? 0 : (timeoutMs < 0 ? winapi::Infinite : U32(timeoutMs));
   return winapi::waitSemaphore(mData->semaphore, timeout) == winapi::WaitObject0;
}

void Semaphore::signal() { winapi::releaseSemaphore(mData->semaphore); }
