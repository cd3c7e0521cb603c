#pragma once
// Stand-in for the Windows synchronisation objects and threads over POSIX
// threads. Mutexes are recursive and owned by the locking thread, as on Windows.
#include "platform/types.h"

namespace winapi
{
constexpr U32 Infinite = 0xFFFFFFFFu;

enum WaitResult
{
   WaitObject0, ///< the object was signalled (taken)
   WaitTimeout,
   WaitFailed,
};

struct MutexObject;
MutexObject* createMutex();
WaitResult waitMutex(MutexObject* mutex, U32 timeoutMs);
/// False when the calling thread does not own the mutex.
bool releaseMutex(MutexObject* mutex);
void closeMutex(MutexObject* mutex);

struct SemaphoreObject;
SemaphoreObject* createSemaphore(S32 initialCount, S32 maximumCount);
WaitResult waitSemaphore(SemaphoreObject* semaphore, U32 timeoutMs);
/// False when the count would pass the maximum.
bool releaseSemaphore(SemaphoreObject* semaphore);
void closeSemaphore(SemaphoreObject* semaphore);

typedef void (*ThreadRoutine)(void* argument);
struct ThreadObject;
/// Starts a thread; null on failure.
ThreadObject* createThread(ThreadRoutine routine, void* argument);
/// Signalled once the routine has returned.
WaitResult waitThread(ThreadObject* thread, U32 timeoutMs);
/// Releases the handle; a thread still running goes on detached.
void closeThread(ThreadObject* thread);

/// The system id of the calling thread.
U32 getCurrentThreadId();
} // namespace winapi
