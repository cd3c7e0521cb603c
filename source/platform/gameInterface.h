#pragma once
// The game object: the one receiver of platform events. Any thread may post;
// the main loop swaps the two queues once a pass and dispatches each record to
// the handler for its type.
#include "core/tVector.h"
#include "platform/event.h"
#include "platform/journal.h"
#include "platform/types.h"

class GameInterface
{
 public:
   GameInterface();
   virtual ~GameInterface();

   GameInterface(const GameInterface&) = delete;
   GameInterface& operator=(const GameInterface&) = delete;

   virtual void releaseGraphics() {}
   virtual void restoreGraphics() {}
   virtual void refreshWindow() {}

   /// Copies the record into the queue; callable from any thread.
   virtual void postEvent(const PlatformEventHeader& event);
   /// Dispatches everything queued before this call (main thread).
   virtual void processEvents();
   /// The game's main routine: start, loop passes while running, stop. Returns 0.
   virtual int runApplication(S32 argc, const char** argv);
   virtual bool startApplication(S32 argc, const char** argv);
   virtual void runLoopPass() {}
   virtual void stopApplication() {}
   virtual void dispatchEvent(const PlatformEventHeader* event);

   virtual void processDatagramEvent(const DatagramEvent*) {}
   virtual void processMouseMotionEvent(const MouseMotionEvent*) {}
   virtual void processInputEvent(const InputEvent*) {}
   virtual void processQuitEvent() {}
   virtual void processTimeEvent(const TimeEvent*) {}
   virtual void processConsoleEvent(const ConsoleLineEvent*) {}
   virtual void processSocketAcceptEvent(const SocketAcceptEvent*) {}
   virtual void processConnectedReceiveEvent(const ConnectedReceiveEvent*) {}
   virtual void processSocketStateEvent(const SocketStateEvent*) {}

   bool isRunning() const { return mRunning; }
   void setRunning(bool running) { mRunning = running; }

   // Journal starters and the journal's value channel (see Journal).
   void saveJournal(const char* fileName) { Journal::record(fileName); }
   void playJournal(const char* fileName, bool journalBreak = false) { Journal::play(fileName, journalBreak); }
   /// One playback step: reads the recorded events up to and including the next
   /// time event and dispatches them.
   void journalProcess();
   bool journalReadU32(U32& value) { return Journal::readU32(value); }
   bool journalWriteU32(U32 value) { return Journal::writeU32(value); }
   bool journalRead(U32 size, void* data) { return Journal::read(size, data); }
   bool journalWrite(U32 size, const void* data) { return Journal::write(size, data); }
   Stream* getJournalStream() { return Journal::getStream(); }
   Journal::Mode getJournalMode() const { return Journal::getMode(); }
   bool isJournalPlaying() const { return Journal::isPlaying(); }
   bool isJournalRecording() const { return Journal::isRecording(); }

 private:
   /// Events in the order posted; the first `taken` of them have left for
   /// dispatch and are no longer the queue's to free.
   struct EventQueue
   {
      Vector<PlatformEventHeader*> events;
      U32 taken = 0;
   };

   bool mRunning;
   EventQueue mEventQueue0;
   EventQueue mEventQueue1;
   EventQueue* mCurrentQueue;
};

/// The game object, set by its constructor.
extern GameInterface* Game;
