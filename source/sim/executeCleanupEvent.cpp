// Completion of shell-executed programs, and the script function that starts them.
#include "sim/executeCleanupEvent.h"

#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "platformWin32/winExecute.h"
#include "sim/simBase.h"

ExecuteCleanupEvent::~ExecuteCleanupEvent() { delete mThread; }

void ExecuteCleanupEvent::process(SimObject*)
{
   char resultText[16];
   platformSprintf(resultText, sizeof(resultText), "%d", mResult);
   Con::executeFunctionArgs(2, "onExecuteDone", resultText);
   delete mThread;
   mThread = nullptr;
}

namespace
{
// Runs on the worker thread: it only posts the event.
void onExecuteThreadDone(ExecuteThread* thread, S32 result)
{
   // When the object manager is gone the thread object is left: deleting it
   // here would join the thread from itself.
   ExecuteCleanupEvent* event = new ExecuteCleanupEvent(thread, result);
   if (!Sim::postFromAnyThread(event))
   {
      event->releaseThread();
      delete event;
   }
}
} // namespace

void installExecuteCompletionHook() { ExecuteThread::setCompletionHook(onExecuteThreadDone); }

void removeExecuteCompletionHook() { ExecuteThread::setCompletionHook(nullptr); }

ConsoleFunction(shellExecute, bool, 2, 4, "(executable, [args], [directory]) Starts a program or opens a document.")
{
   return shellExecute(argv[1], argc > 2 ? argv[2] : nullptr, argc > 3 ? argv[3] : nullptr);
}
