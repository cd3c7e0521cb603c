#pragma once
// Starting a program or opening a document through the shell, with a worker
// thread that waits for the process and hands on the result.
#include <atomic>

#include "platform/platformThread.h"

namespace winapi
{
struct ProcessObject;
}

class ExecuteThread : public Thread
{
   winapi::ProcessObject* mProcess;
   bool mStarted;
   std::atomic<bool> mDestroying;

 public:
   /// Receives the finished thread and its result: 1 when the process ended, 0
   /// when the wait was stopped. Runs on the worker thread; whoever sets it
   /// takes over the thread object and deletes it on the main thread. A thread
   /// deleted by its owner before the process ended does not reach the hook.
   typedef void (*CompletionHook)(ExecuteThread* thread, S32 result);
   static void setCompletionHook(CompletionHook hook);

   /// Starts the file (made absolute against the working directory) with the
   /// argument text in the directory; the thread runs when the start succeeded.
   ExecuteThread(const char* executable, const char* args = nullptr, const char* directory = nullptr);
   ~ExecuteThread() override;

   /// True when the process was started and the worker is waiting for it.
   bool isStarted() const { return mStarted; }

   void run(void* argument = nullptr) override;
};

/// Starts the file through the shell; true when it runs. When it ends, the
/// completion hook receives the thread. Without a hook the thread is kept.
bool shellExecute(const char* file, const char* args = nullptr, const char* directory = nullptr);
