// Semaphore over the platform's system semaphore.
#include "platform/platformSemaphore.h"
#include "platformWin32/winapi/threads.h"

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

bool Semaphore::wait(bool block)
{
   return winapi::waitSemaphore(mData->semaphore, block ? winapi::Infinite : 0) == winapi::WaitObject0;
}

void Semaphore::signal() { winapi::releaseSemaphore(mData->semaphore); }
