// The audio layer inside the running game: the game's main loop drives its
// update, and a device with fewer sources than the pool wants gives a smaller pool.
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
