#pragma once
// A tick clock for the video player's tests: the test sets the time, and
// moves it only once the play thread has looked at it in its current pass,
// that is, has decided which frame it shows next. What the player shows then
// depends on the steps the test makes, not on how fast the machine is.
#include <atomic>
#include <chrono>
#include <thread>

#include "audio/theoraTexture.h"
#include "platform/platformTimer.h"

namespace plxtest
{
class VideoClock : public PlatformClock
{
 public:
   std::atomic<U32> now{100000};
   /// The player whose play thread's reads are followed.
   std::atomic<const TheoraTexture*> video{nullptr};

   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override
   {
      // Read before the pass is noted: a test that sees the note moves the
      // clock only after this read.
      const U32 time = now;
      const TheoraTexture* watched = video;
      if (watched && std::this_thread::get_id() != mTestThread)
         mReadInPass = watched->getPlayLoopPasses();
      return time;
   }

   /// Waits (a minute at most) until the play thread has read the clock in
   /// its current pass: when the first frame it decoded was due, it then waits
   /// for that frame. (A thread that skips frames reads it for each.)
   bool waitUntilDecided() const
   {
      return waitFor([this] { return passes() > 0 && mReadInPass == passes(); });
   }

   /// Once the thread has decided, sets the clock and waits (a minute at most)
   /// until the thread has shown the frame that became due and begun its next pass.
   bool stepTo(U32 time)
   {
      if (!waitUntilDecided())
         return false;
      const U32 before = passes();
      now = time;
      return waitFor([this, before] { return passes() > before; });
   }

   template <class Done> static bool waitFor(Done done)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!done() && std::chrono::steady_clock::now() < deadline)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return done();
   }

 private:
   U32 passes() const { return video.load()->getPlayLoopPasses(); }

   const std::thread::id mTestThread = std::this_thread::get_id();
   std::atomic<U32> mReadInPass{0};
};
} // namespace plxtest
