/*
 * Runs the audio layer against OpenAL Soft's wave writer and measures the sound that was written.
 * A process-wide environment writes the configuration and brings up the console and its helpers;
 * the fixture adds the resource manager and Sim around each test. A test calls startAudio, makes
 * sounds, lets pump run updates in real time, then calls stopAudio, which closes the driver before
 * reading the file back as a Recording. Console output collects in the shared lines() log that
 * sawLine searches.
 */
#include "audioTestSupport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "audio/audio.h"
#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "math/mMathInit.h"
#include "platform/frameAllocator.h"
#include "platform/platformFile.h"
#include "sim/simBase.h"
#include "sim/simDatablock.h"

namespace audiotest
{
namespace
{
std::string gWavePath;

void recordLine(Con::ConsoleLogLevel, const char* text) { lines().push_back(text); }

/// One process, one wave file: OpenAL Soft reads its configuration once,
/// when the library first loads, so the file name is fixed per process.
class AudioEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      const std::string folder = plxtest::makeScratchDir("audio");
      gWavePath = folder + "/mix.wav";
      // The last argument makes setenv replace a value already in the environment, so a
      // developer's own configuration cannot take over.
      setenv("ALSOFT_CONF", writeWaveConfig(folder, gWavePath).c_str(), 1);
      setenv("ALSOFT_LOGLEVEL", "0", 1);
      if (!_StringTable)
         StringTable::create();
      FrameAllocator::init(3 << 20);
      Con::init();
      Con::addOutputListener(recordLine);
      Math::init(0);
   }
   void TearDown() override
   {
      Con::removeOutputListener(recordLine);
      Con::shutdown();
      FrameAllocator::destroy();
   }
};

// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// object; the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

// Low byte first. The U8 casts stop a negative char from sign-extending over the higher bytes. The
// caller ensures that at + 3 is in range.
U32 readU32(const std::vector<char>& bytes, size_t at)
{
   return U32(U8(bytes[at])) | (U32(U8(bytes[at + 1])) << 8) | (U32(U8(bytes[at + 2])) << 16) |
          (U32(U8(bytes[at + 3])) << 24);
}
} // namespace

std::vector<std::string>& lines()
{
   static std::vector<std::string> recorded;
   return recorded;
}

bool sawLine(const std::string& text)
{
   for (const std::string& line : lines())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

std::string writeWaveConfig(const std::string& folder, const std::string& wavePath, const std::string& general)
{
   const std::string config = folder + "/alsoft.conf";
   // The text in general lands inside the [general] section, so it must end with a newline before
   // [wave]. The temporary stream closes the file at the end of this statement. Mono and int16 are
   // what readWave expects.
   std::ofstream(config) << "[general]\ndrivers=wave\nchannels=mono\nfrequency=" << OutputRate
                         << "\nsample-type=int16\n"
                         << general << "[wave]\nfile=" << wavePath << "\n";
   return config;
}

void sleepMs(U32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Recording readWave(const std::string& path)
{
   Recording recording;
   std::ifstream file(path, std::ios::binary);
   std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
   // Skips "RIFF", the file size and "WAVE", four bytes each. An unreadable file gives no bytes,
   // hence an empty recording.
   size_t at = 12;
   while (at + 8 <= bytes.size())
   {
      const U32 size = readU32(bytes, at + 4);
      if (std::string(&bytes[at], 4) == "data")
      {
         // The writer may leave the size unset when it was stopped early: take the rest.
         const size_t end = std::min(bytes.size(), at + 8 + size_t(size));
         for (size_t i = at + 8; i + 1 < end; i += 2)
            recording.samples.push_back(F32(S16(U16(U8(bytes[i])) | (U16(U8(bytes[i + 1])) << 8))) / 32768.0f);
         break;
      }
      // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
      at += 8 + size + (size & 1);
   }
   return recording;
}

F32 Recording::peak(F32 from, F32 to) const
{
   // Negative times count as 0, and a range past the end or empty gives 0.
   F32 best = 0.0f;
   const size_t first = size_t(std::max(0.0f, from) * OutputRate);
   const size_t last = std::min(samples.size(), size_t(std::max(0.0f, to) * OutputRate));
   for (size_t i = first; i < last; i++)
      best = std::max(best, std::fabs(samples[i]));
   return best;
}

F32 Recording::firstAbove(F32 level, F32 from) const
{
   for (size_t i = size_t(from * OutputRate); i < samples.size(); i++)
      if (std::fabs(samples[i]) > level)
         return F32(i) / OutputRate;
   return -1.0f;
}

F32 Recording::lastAbove(F32 level) const
{
   // The test comes before the decrement, so index 0 is still visited and the unsigned counter
   // ends the loop without wrapping into it.
   for (size_t i = samples.size(); i-- > 0;)
      if (std::fabs(samples[i]) > level)
         return F32(i) / OutputRate;
   return -1.0f;
}

F32 Recording::soundingSeconds(F32 level) const
{
   // Windows of 10 ms: one loud sample marks a whole window, so a tone's zero crossings do not
   // count as silence. 400 such windows make 4 seconds.
   const size_t window = OutputRate / 100;
   U32 sounding = 0;
   for (size_t start = 0; start + window <= samples.size(); start += window)
   {
      F32 best = 0.0f;
      for (size_t i = start; i < start + window; i++)
         best = std::max(best, std::fabs(samples[i]));
      if (best > level)
         sounding++;
   }
   return F32(sounding) * 0.01f;
}

F32 Recording::longestGap(F32 level) const
{
   const F32 first = firstAbove(level);
   const F32 last = lastAbove(level);
   if (first < 0)
      return 0.0f;
   size_t longest = 0, run = 0;
   for (size_t i = size_t(first * OutputRate); i <= size_t(last * OutputRate) && i < samples.size(); i++)
   {
      // Silence before the first and after the last loud sample lies outside this loop, so only
      // breaks within the sound count.
      run = std::fabs(samples[i]) > level ? 0 : run + 1;
      longest = std::max(longest, run);
   }
   return F32(longest) / OutputRate;
}

F32 Recording::crossingsPerSecond(F32 from, F32 to) const
{
   const size_t first = size_t(from * OutputRate);
   const size_t last = std::min(samples.size(), size_t(to * OutputRate));
   U32 crossings = 0;
   // A sine changes sign twice a cycle, so 220 Hz gives about 440 a second. A sample of exactly 0
   // counts as positive.
   for (size_t i = first + 1; i < last; i++)
      if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f))
         crossings++;
   return F32(crossings) / (to - from);
}

void AudioFixture::SetUp()
{
   lines().clear();
   SimDataBlock::resetNextDatablockId();
   // Sound files are named relative to the working folder, as a game names them.
   mOldWorkingDirectory = Platform::workingDirectory();
   Platform::setWorkingDirectory(plxtest::dataPath("audio").c_str());
   ResManager::create();
   ResourceManager->addPath(plxtest::dataPath("audio").c_str());
   Sim::startUp();
}

void AudioFixture::TearDown()
{
   // The driver goes down while the resource manager still exists. Time scale and clock are
   // global, and a test's clock may be a member of the test object, so both are reset here.
   alxShutdownDriver();
   alxSetTimeScale(1.0f);
   PlatformClock::set(nullptr);
   Sim::shutDown();
   ResManager::destroy();
   Platform::setWorkingDirectory(mOldWorkingDirectory.c_str());
}

void AudioFixture::startAudio() { ASSERT_EQ(eval("return OpenALInitDriver();"), "1"); }

Recording AudioFixture::stopAudio()
{
   alxShutdownDriver();
   return readWave(gWavePath);
}

void AudioFixture::pump(U32 ms)
{
   // Rounds up to whole 20 ms steps: pump(50) updates three times and sleeps at least 60 ms.
   for (U32 waited = 0; waited < ms; waited += 20)
   {
      alxUpdateFrame();
      sleepMs(20);
   }
}

std::string AudioFixture::eval(const std::string& script) { return Con::evaluate(script.c_str()); }
} // namespace audiotest
