#pragma once
// Entries of the object manager's timed queue: the base event, the console
// event that runs a script call later, and the event that lets another thread
// run a global script function on the main thread.
#include <string>

#include "sim/simObject.h"

class Semaphore;

class SimEvent
{
 public:
   SimEvent* nextEvent;
   SimTime startTime;
   SimTime time;
   U32 sequenceCount;
   SimObject* destObject;
   bool held;
   /// The other queued events of the same destination (the queue's own links).
   SimEvent* previousForDestination;
   SimEvent* nextForDestination;

   SimEvent()
       : nextEvent(nullptr), startTime(0), time(0), sequenceCount(0), destObject(nullptr), held(false),
         previousForDestination(nullptr), nextForDestination(nullptr)
   {
   }
   virtual ~SimEvent() = default;
   SimEvent(const SimEvent&) = delete;
   SimEvent& operator=(const SimEvent&) = delete;

   virtual void process(SimObject* object) = 0;
};

class SimConsoleEvent : public SimEvent
{
 protected:
   S32 mArgc;
   /// One block: mArgc pointers followed by copies of every text.
   char** mArgv;
   bool mOnObject;

 public:
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;

   void process(SimObject* object) override;

   S32 getArgCount() const { return mArgc; }
   const char* getArg(S32 index) const { return index >= 0 && index < mArgc ? mArgv[index] : ""; }
   bool isOnObject() const { return mOnObject; }
};

/// Lives on the stack of the thread that waits for the call.
struct ThreadExecWaiter
{
   Semaphore* semaphore;
   std::string result;
   bool completed;

   ThreadExecWaiter();
   ~ThreadExecWaiter();
   ThreadExecWaiter(const ThreadExecWaiter&) = delete;
   ThreadExecWaiter& operator=(const ThreadExecWaiter&) = delete;
};

class SimConsoleThreadExecEvent : public SimConsoleEvent
{
   ThreadExecWaiter* mWaiter;

   void finish(const char* result);

 public:
   SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject, ThreadExecWaiter* waiter);
   /// An event dropped without running (cancelled, or at shut-down) still
   /// releases its waiter, with an empty result.
   ~SimConsoleThreadExecEvent() override;

   void process(SimObject* object) override;
};

namespace Sim
{
/// Runs a global function call on the main thread and waits for its result;
/// for any thread but the main one. Returns false (and waits for nothing) when
/// the object manager is not running, so the call can never run.
bool executeOnMainThread(S32 argc, const char** argv, std::string& result);
/// Queues an event on RootGroup to run at the current time, from any thread.
/// False when the object manager is not running; the event then stays the caller's.
bool postFromAnyThread(SimEvent* event);
} // namespace Sim
