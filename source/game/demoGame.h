#pragma once
// The game object of this program. So far it holds the frame's time keeping:
// the server's 32 ms boundaries, the client's ticks with the paced audio
// update, and the frame-rate figures scripts read.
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

   /// 1430: also the network handshake's version.
   static S32 currentVersionNumber() { return 1430; }

   /// Milliseconds of simulation for a frame of elapsedMs real milliseconds:
   /// clamped to MaxFrameMs, then the time advance when set, else scaled.
   static U32 frameDelta(U32 elapsedMs);

   /// True when the accumulated server time crossed a new 32 ms boundary.
   static bool advanceServerTime(U32 deltaMs);
   /// Advances every tickable, then the audio when its time has come. Always true.
   static bool advanceClientTime(U32 deltaMs);
   static void updateFrameRateStats();
   static void resetFrameRateStats();

   /// The audio layer's periodic update; installed when the audio layer starts.
   static void setAudioUpdate(void (*update)());

   // Shell state bound to script variables.
   static F32 smTimeScale;   ///< `$timeScale`
   static S32 smTimeAdvance; ///< `$timeAdvance`: when non-zero, every frame advances exactly this
   static S32 smFrameSkip;   ///< `$frameSkip`: when non-zero, only every n-th frame is drawn
   /// Puts the time keeping back to its start (tests).
   static void resetTimeState();
};
