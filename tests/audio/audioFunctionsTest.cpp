// The audio script functions: parameter names, argument forms, and the
// messages for what they refuse.
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audioTestSupport.h"
#include "core/resManager.h"

using namespace audiotest;

namespace
{
// SetUp runs this before each test. The descriptions stand ahead of the profiles that name them.
// Placed reaches out to 100 units, and the farthest point used below, "7 8 9", is about 14 from
// the origin.
const char* const kDatablocks = R"(
   datablock AudioDescription(Flat) { volume = 1; };
   datablock AudioDescription(Placed) { is3D = true; referenceDistance = 1; maxDistance = 100; };
   datablock AudioDescription(Looping) { isLooping = true; };
   datablock AudioProfile(FlatTone) { filename = "tone.wav"; description = Flat; };
   datablock AudioProfile(PlacedTone) { filename = "tone.wav"; description = Placed; };
   datablock AudioProfile(LoopingBlip) { filename = "blip.wav"; description = Looping; };
)";

class AudioFunctionsTest : public AudioFixture
{
 protected:
   // The base SetUp goes first: it creates the resource manager and starts Sim, which the sounds
   // and datablocks below depend on.
   void SetUp() override
   {
      AudioFixture::SetUp();
      startAudio();
      eval(kDatablocks);
      // Drops what the driver start and the datablocks printed, so sawLine finds only lines from
      // the test itself.
      lines().clear();
   }
   /// Runs a script expression and returns its value.
   std::string value(const std::string& expression) { return eval("return " + expression + ";"); }
};
} // namespace

TEST_F(AudioFunctionsTest, TheDeviceAndItsStrings)
{
   EXPECT_EQ(ResourceManager->getCreateFunction("x.ogg"), &createAudioResource);
   // Given in lower case on purpose: enum names match whatever their case.
   EXPECT_NE(value("alGetString(\"al_version\")"), "");
   // AL_GAIN is a real OpenAL name but not one of the string queries, so the answer is empty and
   // the console names it.
   EXPECT_EQ(value("alGetString(\"AL_GAIN\")"), "");
   EXPECT_TRUE(sawLine("alGetString: invalid enum name 'AL_GAIN'"));
   // With the driver down, even a good profile yields handle 0. The fixture's TearDown shuts the
   // driver down once more after this.
   eval("OpenALRegisterExtensions(); OpenALShutdownDriver();");
   EXPECT_FALSE(alxIsDriverUp());
   EXPECT_EQ(value("alxCreateSource(FlatTone)"), "0");
}

TEST_F(AudioFunctionsTest, CreatingAndPlaying)
{
   // By profile, or by description and file name.
   EXPECT_NE(value("alxCreateSource(FlatTone)"), "0");
   EXPECT_NE(value("alxCreateSource(Flat, \"tone.wav\")"), "0");
   EXPECT_EQ(value("alxCreateSource(Nope)"), "0");
   EXPECT_TRUE(sawLine("Unable to locate audio profile/description 'Nope'"));

   // Placed by the coordinates given; those not given are 0.
   eval("$h = alxCreateSource(PlacedTone, 1, 2, 3);");
   // The numbers print as "%7.3f" would, one space apart, so the leading blanks belong to the
   // expected text.
   EXPECT_EQ(value("alxGetSource3f($h, \"AL_POSITION\")"), "  1.000   2.000   3.000");
   eval("$h = alxCreateSource(PlacedTone, 4);");
   EXPECT_EQ(value("alxGetSource3f($h, \"AL_POSITION\")"), "  4.000   0.000   0.000");
   eval("$h = alxCreateSource(Placed, \"tone.wav\", 5, 6);");
   EXPECT_EQ(value("alxGetSource3f($h, \"AL_POSITION\")"), "  5.000   6.000   0.000");
   // A description carries no file name, so without a second argument there is nothing to load.
   EXPECT_EQ(value("alxCreateSource(Placed)"), "0");

   // alxPlay: a handle, or a profile at the origin, at "x y z", or at x, y, z.
   eval("$h = alxCreateSource(FlatTone);");
   EXPECT_EQ(value("alxIsPlaying($h)"), "0");
   EXPECT_NE(value("alxPlay($h)"), "0");
   EXPECT_EQ(value("alxIsPlaying($h, 1, 2, 3)"), "1");
   eval("$p = alxPlay(PlacedTone, 1, 2);");
   // Two coordinates are not a position to alxPlay, so the sound sits at the origin;
   // alxCreateSource would have kept 1 and 2 and taken 0 for the third.
   EXPECT_EQ(value("alxGetSource3f($p, \"AL_POSITION\")"), "  0.000   0.000   0.000");
   eval("$p = alxPlay(PlacedTone, \"7 8 9\");");
   EXPECT_EQ(value("alxGetSource3f($p, \"AL_POSITION\")"), "  7.000   8.000   9.000");
   eval("$p = alxPlay(PlacedTone, 1, 2, 3);");
   EXPECT_EQ(value("alxGetSource3f($p, \"AL_POSITION\")"), "  1.000   2.000   3.000");
   EXPECT_EQ(value("alxPlay(Nope)"), "0");
   // The line alxCreateSource printed above reads "profile/description 'Nope'", so it cannot
   // satisfy this search.
   EXPECT_TRUE(sawLine("Unable to locate audio profile 'Nope'"));

   // A looping handle has bit 31 set: it travels as a negative number and still names its sound.
   eval("$loop = alxCreateSource(LoopingBlip);");
   EXPECT_EQ(value("$loop").substr(0, 1), "-");
   EXPECT_EQ(value("alxPlay($loop)"), value("$loop"));
   EXPECT_EQ(value("alxIsPlaying($loop)"), "1");
   eval("alxStop($loop); alxStop(0);");
   EXPECT_EQ(value("alxIsPlaying($loop)"), "0");
   EXPECT_EQ(value("alxIsPlaying(0)"), "0");
   eval("alxStopAll();");
   EXPECT_EQ(value("alxIsPlaying($h)"), "0");
}

TEST_F(AudioFunctionsTest, ParametersOfASound)
{
   eval("$h = alxPlay(PlacedTone, 1, 2, 3);");
   eval("alxSourcef($h, \"AL_GAIN_LINEAR\", 0.5);");
   // AL_GAIN_LINEAR and AL_GAIN show one setting on two scales: linear 0.5 is a gain of 0.123 on
   // the volume curve.
   EXPECT_EQ(value("alxGetSourcef($h, \"AL_GAIN_LINEAR\")"), "0.5");
   EXPECT_EQ(value("alxGetSourcef($h, \"al_gain\")"), "0.123");
   eval("alxSourcei($h, \"AL_CONE_INNER_ANGLE\", 90);");
   EXPECT_EQ(value("alxGetSourcei($h, \"AL_CONE_INNER_ANGLE\")"), "90");
   eval("alxSource3f($h, \"AL_POSITION\", \"4 5 6\");");
   EXPECT_EQ(value("alxGetSource3f($h, \"AL_POSITION\")"), "  4.000   5.000   6.000");
   // The three values may come as one string, as for the position above, or as three arguments.
   eval("alxSource3f($h, \"AL_VELOCITY\", 1, 0, 0);");
   EXPECT_EQ(value("alxGetSource3f($h, \"AL_VELOCITY\")"), "  1.000   0.000   0.000");

   // Each row holds a script call, the value it must return and the console line it must print. A
   // real name is still refused when it is the wrong kind for the call: AL_GAIN is a single float,
   // so the three-float and the integer getters both reject it.
   struct Refusal
   {
      const char* call;
      // Refused getters answer zero in their own form, "0 0 0" or "0"; refused setters return an
      // empty string.
      const char* answer;
      const char* message;
   } refusals[] = {
       {"alxGetSource3f($h, \"AL_GAIN\")", "0 0 0", "cAudio_alxGetSource3f: invalid enum name 'AL_GAIN'"},
       {"alxGetSourcef($h, \"AL_POSITION\")", "0", "cAudio_alxGetSourcef: invalid enum name 'AL_POSITION'"},
       {"alxGetSourcei($h, \"AL_GAIN\")", "0", "cAudio_alxGetSourcei: invalid enum name 'AL_GAIN'"},
       {"alxSourcef($h, \"AL_VENDOR\", 1)", "", "cAudio_alxSourcef: invalid enum name 'AL_VENDOR'"},
       {"alxSourcei($h, \"AL_PITCH\", 1)", "", "cAudio_alxSourcei: invalid enum name 'AL_PITCH'"},
       {"alxSource3f($h, \"AL_ORIENTATION\", 1, 2, 3)", "", "cAudio_alxSource3f: invalid enum name 'AL_ORIENTATION'"},
       {"alxSource3f($h, \"AL_POSITION\")", "", "cAudio_alxSource3f: wrong number of args"},
       {"alxSource3f($h, \"AL_POSITION\", 1, 2)", "", "cAudio_alxSource3f: wrong number of args"},
   };
   for (const Refusal& r : refusals)
   {
      // Two rows expect the same "wrong number of args" text, so a line left over from one would
      // satisfy the other.
      lines().clear();
      EXPECT_EQ(value(r.call), r.answer) << r.call;
      EXPECT_TRUE(sawLine(r.message)) << r.call;
   }
   // Still the position set before the table: the refused calls with too few values changed none
   // of its coordinates.
   EXPECT_EQ(value("alxGetSource3f($h, \"AL_POSITION\")"), "  4.000   5.000   6.000");
}

TEST_F(AudioFunctionsTest, TheListenerAndTheChannels)
{
   eval("alListener3f(\"AL_POSITION\", \"1 2 3\");");
   EXPECT_EQ(value("alGetListener3f(\"AL_POSITION\")"), "  1.000   2.000   3.000");
   eval("alListener3f(\"AL_VELOCITY\", 4, 5, 6);");
   EXPECT_EQ(value("alGetListener3f(\"AL_VELOCITY\")"), "  4.000   5.000   6.000");
   eval("alxListenerf(\"AL_GAIN_LINEAR\", 0.5);");
   EXPECT_EQ(value("alxGetListenerf(\"AL_GAIN_LINEAR\")"), "0.5");
   EXPECT_EQ(value("alxGetListenerf(\"AL_GAIN\")"), "0.123");

   struct Refusal
   {
      const char* call;
      const char* answer;
      const char* message;
   } refusals[] = {
       {"alGetListener3f(\"AL_DIRECTION\")", "0 0 0", "alGetListener3f: invalid enum name 'AL_DIRECTION'"},
       {"alListener3f(\"AL_POSITION\", 1, 2)", "", "alListener3f: wrong number of arguments"},
       {"alListener3f(\"AL_PITCH\", 1, 2, 3)", "", "alListener3f: invalid enum name 'AL_PITCH'"},
       {"alxListenerf(\"AL_PITCH\", 1)", "", "alxListenerf: invalid enum name 'AL_PITCH'"},
       {"alxGetListenerf(\"AL_LOOPING\")", "0", "alxGetListenerf: invalid enum name 'AL_LOOPING'"},
       {"alGetListeneri(\"AL_GAIN\")", "0", "alGetListeneri: invalid enum name 'AL_GAIN'"},
       {"alxSetChannelVolume(32, 1)", "0", "alxSetChannelVolume: channel '32' out of range [0, 32]"},
       {"alxGetChannelVolume(-1)", "0", "alxGetChannelVolume: invalid channel '-1'"},
   };
   for (const Refusal& r : refusals)
   {
      lines().clear();
      EXPECT_EQ(value(r.call), r.answer) << r.call;
      EXPECT_TRUE(sawLine(r.message)) << r.call;
   }
   EXPECT_EQ(value("alGetListener3f(\"AL_POSITION\")"), "  1.000   2.000   3.000");
   // The "1" returned says the channel was accepted and is not the volume: setting 0.25 below
   // returns 1 as well. The volume is clamped, so 1.5 reads back as 1.
   EXPECT_EQ(value("alxSetChannelVolume(31, 1.5)"), "1");
   EXPECT_EQ(value("alxGetChannelVolume(31)"), "1");
   EXPECT_EQ(value("alxSetChannelVolume(31, 0.25)"), "1");
   EXPECT_EQ(value("alxGetChannelVolume(31)"), "0.25");
}

TEST_F(AudioFunctionsTest, StreamsAndFiles)
{
   // -1 means there is no stream to ask: handle 0 names no sound, and FlatTone below has a
   // description that does not ask for streaming.
   EXPECT_EQ(value("alxGetStreamPosition(0)"), "-1");
   EXPECT_EQ(value("alxGetStreamDuration(0)"), "-1");
   eval("$h = alxPlay(FlatTone);");
   EXPECT_EQ(value("alxGetStreamDuration($h)"), "-1");
   EXPECT_EQ(value("alxGetWaveLen(\"tone.wav\")"), "400");
   EXPECT_EQ(value("alxGetWaveLen(\"onlyogg.wav\")"), "300");
   // 768000 bytes: their length in milliseconds passes 32 bits on the way (size x 8000).
   EXPECT_EQ(value("alxGetWaveLen(\"long.ogg\")"), "4000");
   // A missing file answers 0 here, not the -1 of the stream queries.
   EXPECT_EQ(value("alxGetWaveLen(\"missing.wav\")"), "0");
}
