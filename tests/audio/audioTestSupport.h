#pragma once
// Shared set-up of the audio tests: the engine services the audio layer needs,
// OpenAL Soft writing its mix into a wave file of this process (mono, 16 bits,
// 22050 Hz), and helpers that read that file back, so a test checks what was
// heard. The wave output mixes in real time: tests keep their sounds short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platformTimer.h"
#include "platform/types.h"

namespace audiotest
{
constexpr U32 OutputRate = 22050;

/// Console lines seen since the fixture started.
std::vector<std::string>& lines();
bool sawLine(const std::string& text);

/// The recorded mix, as samples from -1 to 1.
struct Recording
{
   std::vector<F32> samples;

   F32 seconds() const { return F32(samples.size()) / F32(OutputRate); }
   /// The largest absolute sample between two times (seconds).
   F32 peak(F32 from, F32 to) const;
   /// Time of the first and last sample above the level; -1 when none.
   F32 firstAbove(F32 level, F32 from = 0.0f) const;
   F32 lastAbove(F32 level) const;
   /// Seconds of sound: windows of 10 ms whose peak is above the level.
   F32 soundingSeconds(F32 level) const;
   /// The longest run of silence (seconds) between the first and last sound.
   F32 longestGap(F32 level) const;
   /// Zero crossings per second between two times (twice the frequency).
   F32 crossingsPerSecond(F32 from, F32 to) const;
};

/// String table, frame allocator, console, math, object manager and a
/// resource manager that sees tests/data/audio.
class AudioFixture : public ::testing::Test
{
 protected:
   void SetUp() override;
   void TearDown() override;

   /// Brings the device up through the script function, as a game does.
   void startAudio();
   /// Shuts the device down and reads back what it played.
   Recording stopAudio();
   /// Runs the per-frame update every 20 ms for the given time.
   void pump(U32 ms);
   /// Runs script text and returns its result.
   std::string eval(const std::string& script);

 private:
   std::string mOldWorkingDirectory;
};

/// A clock whose tick count the test sets.
class FakeClock : public PlatformClock
{
 public:
   U32 now = 100000;
   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override { return now; }
};

/// Writes an OpenAL Soft configuration into the folder that sends the mix to
/// the wave file, with further [general] lines; its path.
std::string writeWaveConfig(const std::string& folder, const std::string& wavePath, const std::string& general = "");
/// Sleeps the calling thread.
void sleepMs(U32 ms);
/// Reads a 16-bit PCM wave file written by OpenAL Soft.
Recording readWave(const std::string& path);
} // namespace audiotest
