#pragma once
// The platform's thread class and the process-wide registry of running threads.
#include "core/tVector.h"
#include "platform/platformMutex.h"
#include "platform/types.h"

typedef void (*ThreadRunFunction)(void* argument);

class Thread
{
 public:
   struct PlatformThreadData;

 protected:
   PlatformThreadData* mData;

 public:
   /// Set by the destructor; a run loop of a derived class polls it to end early.
   volatile bool shouldStop;

   Thread(ThreadRunFunction func = nullptr, void* argument = nullptr, bool startNow = false);
   /// Asks the thread to stop and waits for it. A derived class whose run is
   /// still going must stop and wait in its own destructor first.
   virtual ~Thread();
   /// The work of the thread; the base form calls the run function with the argument.
   virtual void run(void* argument = nullptr);

   Thread(const Thread&) = delete;
   Thread& operator=(const Thread&) = delete;

   /// Starts the thread unless it is running; waits for an earlier run to end first.
   void start();
   bool isAlive();
   /// Waits until the thread has ended; false when the wait failed.
   bool waitUntilDone();
   /// The system id of the thread once started, else 0.
   U32 getId();
};

bool threadIdsEqual(U32 a, U32 b);

class ThreadManager
{
   Vector<Thread*> threadPool;
   Mutex poolLock;

   ThreadManager() = default;

 public:
   /// The one manager, created on first use and never freed.
   static ThreadManager* get();
   static void add(Thread* thread);
   static void remove(Thread* thread);
   /// The registered thread with the id, newest first; null when none.
   static Thread* find(U32 threadId);
   /// The system id of the calling thread.
   static U32 getCurrentThreadId();
};
