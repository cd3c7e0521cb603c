// The audio layer inside the running game: the game's main loop drives its
// update, a device with fewer sources than the pool wants gives a smaller pool,
// and the game's shut-down closes the device that no script closed.
#include <cstring>
#include <fstream>
#include <iterator>

#include "audioTestSupport.h"
#include "harness/testEnvironment.h"

using namespace audiotest;

TEST(ShellAudio, TheMainLoopRunsTheAudioUpdate)
{
   const std::string folder = plxtest::makeScratchDir("shellAudio");
   const std::string wave = folder + "/mix.wav";
   const std::string config = writeWaveConfig(folder, wave, "sources=5\n");
   const plxtest::ProgramResult run =
       plxtest::runProgram({plxtest::gamePath(), "-project", plxtest::dataPath("audio"), "shellAudio.cs"}, folder,
                           {"ALSOFT_CONF=" + config, "PLX_HEADLESS=1"});
   ASSERT_EQ(run.exitCode, 0) << run.output;

   const Recording mix = readWave(wave);
   // Five blips at full volume, then, after a pause, the tone at half volume.
   const F32 blipsEnd = mix.lastAbove(0.3f);
   ASSERT_GT(blipsEnd, 0.0f);
   const F32 tone = mix.firstAbove(0.01f, blipsEnd + 0.01f);
   ASSERT_GT(tone, blipsEnd + 0.1f);
   // The curve's gain for 0.5 is 0.123 of the tone's 0.5 peak.
   EXPECT_NEAR(mix.peak(tone, tone + 0.4f), 0.5f * 0.123f, 0.005f);
}

TEST(ShellAudio, TheShellShutsTheAudioDownAtExit)
{
   const std::string folder = plxtest::makeScratchDir("shellLoopAtExit");
   const std::string wave = folder + "/mix.wav";
   const std::string config = writeWaveConfig(folder, wave);
   const plxtest::ProgramResult run =
       plxtest::runProgram({plxtest::gamePath(), "-project", plxtest::dataPath("audio"), "shellLoopAtExit.cs"},
                           folder, {"ALSOFT_CONF=" + config, "PLX_HEADLESS=1"});
   // The sanitizer build's leak check fails the run for any loop record left.
   ASSERT_EQ(run.exitCode, 0) << run.output;

   // The device was closed: the wave writer finished its header, so the data
   // chunk's size counts the samples that follow it.
   std::ifstream file(wave, std::ios::binary);
   const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
   const std::size_t data = bytes.find("data");
   ASSERT_NE(data, std::string::npos);
   U32 size = 0;
   std::memcpy(&size, bytes.data() + data + 4, 4);
   EXPECT_GT(size, 0u);
   EXPECT_EQ(size, bytes.size() - data - 8);
   // The loop was heard, from whenever a busy machine got it going.
   const Recording mix = readWave(wave);
   EXPECT_GT(mix.peak(0.0f, mix.seconds()), 0.1f);
}
