#pragma once
// Hands a finished shell-execute thread back to the main thread, which tells
// script ("onExecuteDone") and then deletes the thread.
#include "sim/simEvents.h"

class ExecuteThread;

class ExecuteCleanupEvent : public SimEvent
{
   ExecuteThread* mThread;
   S32 mResult;

 public:
   ExecuteCleanupEvent(ExecuteThread* thread, S32 result) : mThread(thread), mResult(result) {}
   /// Joins and deletes the thread, also when the event is dropped unrun.
   ~ExecuteCleanupEvent() override;
   void process(SimObject* object) override;
   /// Lets go of the thread without deleting it.
   void releaseThread() { mThread = nullptr; }
};
