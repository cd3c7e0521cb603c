// Shell execute: the process is started at once and a worker thread waits for it.
#include "platformWin32/winExecute.h"

#include <atomic>

#include "platform/platform.h"
#include "platformWin32/winapi/process.h"

namespace
{
std::atomic<ExecuteThread::CompletionHook> gCompletionHook{nullptr};
} // namespace

void ExecuteThread::setCompletionHook(CompletionHook hook) { gCompletionHook = hook; }

ExecuteThread::ExecuteThread(const char* executable, const char* args, const char* directory)
    : Thread(nullptr, nullptr, false), mProcess(nullptr), mStarted(false), mDestroying(false)
{
   char path[1024];
   Platform::makeAbsolutePath(executable ? executable : "", path, sizeof(path), nullptr, false);
   mProcess = winapi::shellExecute(path, args, directory && *directory ? directory : nullptr);
   if (mProcess)
   {
      start();
      mStarted = getId() != 0;
   }
}

ExecuteThread::~ExecuteThread()
{
   // The run loop polls the stop flag, so the wait below ends within one step.
   mDestroying = true;
   shouldStop = true;
   waitUntilDone();
   winapi::closeProcess(mProcess);
}

void ExecuteThread::run(void*)
{
   bool ended = false;
   while (!shouldStop)
   {
      if (winapi::waitProcess(mProcess, 200) != winapi::WaitTimeout)
      {
         ended = true;
         break;
      }
   }
   // A thread being deleted must not be handed over for a second deletion.
   CompletionHook hook = gCompletionHook.load();
   if (hook && !mDestroying)
      hook(this, ended ? 1 : 0);
}

bool shellExecute(const char* file, const char* args, const char* directory)
{
   ExecuteThread* thread = new ExecuteThread(file, args, directory);
   // A started process always reaches the hook, even when it has ended already,
   // so the thread is kept from here on.
   if (thread->isStarted())
      return true;
   delete thread;
   return false;
}
