// Console events: script calls run later from the queue, and calls handed to
// the main thread by other threads.
#include "sim/simEvents.h"

#include "console/consoleInternal.h"
#include "platform/platform.h"
#include "platform/platformSemaphore.h"
#include "sim/simBase.h"

// Keeps a script call with its own copies of the arguments, so the caller's texts may go once the
// event is built, and runs it when the queue calls process. The call goes to the destination
// object, to a function of a named namespace or to a global function. The threaded variant also
// answers a waiter on another thread's stack: finish hands over the result after the call, and the
// destructor releases the waiter if the call never ran. Clearing mWaiter on either path makes sure
// the waiter is signalled once.
SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject)
    : mArgc(argc < 0 ? 0 : argc), mArgv(nullptr), mOnObject(onObject)
{
   std::size_t textSize = 0;
   for (S32 i = 0; i < mArgc; i++)
      textSize += platformStrlen(argv[i] ? argv[i] : "") + 1;
   std::size_t tableSize = sizeof(char*) * std::size_t(mArgc);
   char* block = static_cast<char*>(platformMalloc(tableSize + textSize + 1));
   mArgv = reinterpret_cast<char**>(block);
   char* text = block + tableSize;
   for (S32 i = 0; i < mArgc; i++)
   {
      const char* source = argv[i] ? argv[i] : "";
      U32 length = platformStrlen(source);
      platformMemcpy(text, source, length + 1);
      mArgv[i] = text;
      text += length + 1;
   }
}

// The texts lie in the same block as the pointer table, so this one call frees both.
SimConsoleEvent::~SimConsoleEvent() { platformFree(mArgv); }

void SimConsoleEvent::process(SimObject* object)
{
   if (mArgc < 1)
      return;
   // A scheduled call or a console line runs as from the top.
   Sim::TopLevelScope topLevel;
   const char** argv = const_cast<const char**>(mArgv);
   if (mOnObject)
   {
      Con::execute(object, mArgc, argv);
      return;
   }
   // For "Game::start" the split leaves "Game" in the first argument and looks up "start". The cut
   // is made in the event's own copy, not in the caller's text. An unknown namespace or function
   // ends the event without a call.
   if (char* split = platformStrstr(mArgv[0], "::"))
   {
      // "Namespace::function": the first text then reads only the namespace.
      *split = 0;
      Namespace* ns = Con::lookupNamespace(mArgv[0]);
      NamespaceEntry* entry = ns ? ns->lookup(StringTable_insert(split + 2)) : nullptr;
      if (entry)
         entry->execute(mArgc, argv, &gEvalState);
      return;
   }
   Con::executeFunction(mArgc, argv);
}

//------------------------------------------------------------------------------

ThreadExecWaiter::ThreadExecWaiter() : semaphore(new Semaphore(0)), completed(false) {}

ThreadExecWaiter::~ThreadExecWaiter() { delete semaphore; }

SimConsoleThreadExecEvent::SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject,
                                                     ThreadExecWaiter* waiter)
    : SimConsoleEvent(argc, argv, onObject), mWaiter(waiter)
{
}

SimConsoleThreadExecEvent::~SimConsoleThreadExecEvent()
{
   // Dropped before it ran: the waiting thread must not wait forever.
   if (mWaiter)
   {
      ThreadExecWaiter* waiter = mWaiter;
      mWaiter = nullptr;
      waiter->result.clear();
      waiter->completed = false;
      waiter->semaphore->signal();
   }
}

void SimConsoleThreadExecEvent::finish(const char* result)
{
   ThreadExecWaiter* waiter = mWaiter;
   mWaiter = nullptr;
   waiter->result = result ? result : "";
   waiter->completed = true;
   // Comes last: the waiting thread reads result and completed as soon as it wakes, and its waiter
   // may then leave the stack, so nothing may touch it afterwards.
   waiter->semaphore->signal();
}

void SimConsoleThreadExecEvent::process(SimObject* object)
{
   const char** argv = const_cast<const char**>(mArgv);
   const char* result = "";
   Sim::TopLevelScope topLevel;
   // With no arguments nothing is called, but a waiter still gets an empty result marked as
   // completed.
   if (mArgc >= 1)
      result = mOnObject ? Con::execute(object, mArgc, argv) : Con::executeFunction(mArgc, argv);
   if (mWaiter)
      finish(result);
}
