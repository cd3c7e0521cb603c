#include "platform/gameInterface.h"

#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformMutex.h"

GameInterface* Game = nullptr;

namespace
{
// Guards the current-queue pointer and both queues; the owning thread may lock
// it again. Created with the first game object and never freed.
Mutex* gEventQueueMutex = nullptr;

/// Holds the queue lock for one scope.
class QueueLock
{
 public:
   QueueLock() { gEventQueueMutex->lock(true); }
   ~QueueLock() { gEventQueueMutex->unlock(); }
   QueueLock(const QueueLock&) = delete;
   QueueLock& operator=(const QueueLock&) = delete;
};
} // namespace

GameInterface::GameInterface() : mRunning(true), mCurrentQueue(&mEventQueue0)
{
   if (!gEventQueueMutex)
      gEventQueueMutex = Mutex::create();
   Game = this;
}

GameInterface::~GameInterface()
{
   // Only the events not yet taken: this also runs when a handler ends the
   // process in mid-dispatch (Xlib calls exit when the display goes away).
   for (EventQueue* queue : {&mEventQueue0, &mEventQueue1})
      for (U32 i = queue->taken; i < queue->events.size(); i++)
         platformFree(queue->events[i]);
   if (Game == this)
      Game = nullptr;
}

int GameInterface::runApplication(S32 argc, const char** argv)
{
   if (startApplication(argc, argv))
   {
      while (mRunning)
         runLoopPass();
      stopApplication();
   }
   return 0;
}

bool GameInterface::startApplication(S32, const char**) { return false; }

void GameInterface::postEvent(const PlatformEventHeader& event)
{
   // During playback only a quit request gets through, so closing the window still works.
   if (Journal::isPlaying() && event.type != QuitRequestEventType)
      return;
   if (event.size < sizeof(PlatformEventHeader))
      return;

   void* copy = platformMalloc(event.size);
   if (!copy)
      return;
   platformMemcpy(copy, &event, event.size);

   QueueLock lock;
   mCurrentQueue->events.push_back(static_cast<PlatformEventHeader*>(copy));
}

void GameInterface::processEvents()
{
   EventQueue* queue;
   {
      QueueLock lock;
      queue = mCurrentQueue;
      mCurrentQueue = queue == &mEventQueue0 ? &mEventQueue1 : &mEventQueue0;
   }

   for (;;)
   {
      // Each event is taken before its handler runs, and the count is the
      // queue's own, so a nested pass over the same queue goes on from there.
      PlatformEventHeader* event;
      {
         QueueLock lock;
         if (queue->taken == queue->events.size())
         {
            queue->events.clear();
            queue->taken = 0;
            break;
         }
         event = queue->events[queue->taken++];
      }
      // Recorded as dispatched, so the values that handlers store in the journal
      // follow their event and playback reads them back in the same order.
      if (Journal::isRecording())
         Journal::writeRecord(event);
      dispatchEvent(event);
      platformFree(event);
   }
}

void GameInterface::dispatchEvent(const PlatformEventHeader* event)
{
   if (!mRunning || PlatformAssert::isProcessing())
      return;

   switch (event->type)
   {
   case InputEventType:
      processInputEvent(static_cast<const InputEvent*>(event));
      break;
   case MouseMotionEventType:
      processMouseMotionEvent(static_cast<const MouseMotionEvent*>(event));
      break;
   case DatagramEventType:
      processDatagramEvent(static_cast<const DatagramEvent*>(event));
      break;
   case TimeEventType:
      processTimeEvent(static_cast<const TimeEvent*>(event));
      break;
   case QuitRequestEventType:
      processQuitEvent();
      break;
   case ConsoleLineEventType:
      processConsoleEvent(static_cast<const ConsoleLineEvent*>(event));
      break;
   case ConnectedReceiveEventType:
      processConnectedReceiveEvent(static_cast<const ConnectedReceiveEvent*>(event));
      break;
   case SocketAcceptEventType:
      processSocketAcceptEvent(static_cast<const SocketAcceptEvent*>(event));
      break;
   case SocketStateEventType:
      processSocketStateEvent(static_cast<const SocketStateEvent*>(event));
      break;
   default:
      break;
   }
}

void GameInterface::journalProcess()
{
   // A recorded pass wrote the values its polls stored, then its events, the
   // time event last. One playback pass replays one recorded pass: the caller
   // polls first, then this dispatches the records up to the next time event.
   alignas(8) U8 buffer[MaxPlatformEventSize];
   while (Journal::isPlaying() && mRunning)
   {
      switch (Journal::readRecord(buffer, sizeof(buffer)))
      {
      case Journal::RecordRead:
      {
         // The last record with the break option: stop in an attached debugger first.
         if (Journal::isBreakSet() && Journal::isAtEnd() && Platform::isDebuggerPresent())
            Platform::debugBreak();
         const auto* record = reinterpret_cast<const PlatformEventHeader*>(buffer);
         dispatchEvent(record);
         if (record->type == TimeEventType)
            return;
         break;
      }
      case Journal::EndOfJournal:
      case Journal::BadRecord:
         Journal::endPlayback();
         return;
      }
   }
}
