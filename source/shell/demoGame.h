#pragma once
// The program's one game object: it brings the engine services up in a fixed
// order, runs the entry script, turns the main loop, handles every platform
// event, and takes everything down again in reverse order.
#include "platform/gameInterface.h"

class DemoGame : public GameInterface
{
 public:
   /// Longest frame handed to the simulation, so that a stall never feeds it a huge delta.
   static constexpr U32 MaxFrameMs = 128;
   /// Server-side processing runs once per new boundary of this many ms.
   static constexpr U32 ServerTickMs = 32;
   /// The audio update runs at most once per this many ms of real time.
   static constexpr U32 AudioUpdateMs = 125;
   /// Bytes of the per-frame temporary allocator.
   static constexpr U32 FrameAllocatorSize = 3 * 1024 * 1024;

   /// 1430: also the network handshake's version.
   static S32 currentVersionNumber() { return 1430; }

   // GameInterface
   void releaseGraphics() override;
   void restoreGraphics() override;
   void refreshWindow() override;
   /// As the base class's, but a start that fails ends with exit code 1.
   int runApplication(S32 argc, const char** argv) override;
   bool startApplication(S32 argc, const char** argv) override;
   void runLoopPass() override;
   void stopApplication() override;
   void processDatagramEvent(const DatagramEvent* event) override;
   void processMouseMotionEvent(const MouseMotionEvent* event) override;
   void processInputEvent(const InputEvent* event) override;
   void processQuitEvent() override;
   void processTimeEvent(const TimeEvent* event) override { advanceFrame(event); }
   void processConsoleEvent(const ConsoleLineEvent* event) override;
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* event) override;
   void processSocketAcceptEvent(const SocketAcceptEvent* event) override;
   void processSocketStateEvent(const SocketStateEvent* event) override;

   static bool startEngineServices();
   static void stopEngineServices();
   static bool startGameRuntime(S32 argc, const char** argv);
   static bool executeEntryScript(S32 argc, const char** argv);
   static void stopGameRuntime();

   /// The time event: server, simulation and client time, rendering, frame rate.
   static void advanceFrame(const TimeEvent* event);

   /// Milliseconds of simulation for a frame of elapsedMs real milliseconds:
   /// clamped to MaxFrameMs, then the time advance when set, else scaled, the
   /// fraction of a millisecond carried into the next frame.
   static U32 frameDelta(U32 elapsedMs);

   /// True when the accumulated server time crossed a new 32 ms boundary.
   static bool advanceServerTime(U32 deltaMs);
   /// Advances every tickable, then the audio when its time has come. Always true.
   static bool advanceClientTime(U32 deltaMs);
   static void updateFrameRateStats();
   static void resetFrameRateStats();

   // Shell state bound to script variables.
   static F32 smTimeScale;   ///< `$timeScale`
   static S32 smTimeAdvance; ///< `$timeAdvance`: when non-zero, every frame advances exactly this
   static S32 smFrameSkip;   ///< `$frameSkip`: when non-zero, only every n-th frame is drawn

   /// Frames handed to the canvas so far, drawn or skipped.
   static U32 getFrameCount();
   /// A quit request ends the game at once only while quittable.
   static void setQuittable(bool quittable);
   static bool isQuittable();
   static bool isQuitRequested();

   /// Puts the time keeping and the frame count back to their start (tests).
   static void resetTimeState();
};

/// Called when the window is restored, or the display comes back.
void gameReactivate();
/// Called when the window is minimised (stopDrawing true) or the display goes away.
void gameDeactivate(bool stopDrawing);
