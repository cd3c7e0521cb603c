// Streamed sounds heard through the wave output: an Ogg file shorter than one
// buffer and one longer than the whole queue, looping, a WAV stream, and a
// stream that survives a stall of the main loop longer than its queue.
#include "audio/audio.h"
#include "audio/audioStreamSource.h"
#include "audioTestSupport.h"

using namespace audiotest;

namespace
{
Audio::Description streamed(bool looping = false)
{
   Audio::Description d;
   d.mIsStreaming = true;
   d.mIsLooping = looping;
   return d;
}

AUDIOHANDLE playStream(const char* file, bool looping = false)
{
   const Audio::Description d = streamed(looping);
   return alxPlayHandle(alxCreateSource(&d, file));
}
} // namespace

class AudioStreamTest : public AudioFixture
{
 protected:
   void SetUp() override
   {
      AudioFixture::SetUp();
      startAudio();
   }
};

TEST_F(AudioStreamTest, AnOggShorterThanOneBufferPlays)
{
   const AUDIOHANDLE shortStream = playStream("short.ogg");
   ASSERT_NE(shortStream, 0u);
   EXPECT_TRUE(shortStream & AUDIOHANDLE_STREAMING_BIT);
   EXPECT_TRUE(alxIsPlaying(shortStream));
   EXPECT_NEAR(alxGetStreamDuration(shortStream), 0.2f, 0.01f);
   pump(500);
   // Played to its end, the stream gives its source back and keeps its record.
   EXPECT_FALSE(alxIsPlaying(shortStream));
   EXPECT_NEAR(alxGetStreamDuration(shortStream), 0.0f, 0.01f);
   const Recording mix = stopAudio();
   EXPECT_NEAR(mix.lastAbove(0.05f) - mix.firstAbove(0.05f), 0.2f, 0.02f);
}

TEST_F(AudioStreamTest, AnOggLongerThanTheQueuePlaysWhole)
{
   const AUDIOHANDLE music = playStream("long.ogg");
   ASSERT_NE(music, 0u);
   EXPECT_NEAR(alxGetStreamDuration(music), 4.0f, 0.01f);
   pump(3000);
   // Decoded ahead of what has played.
   EXPECT_GT(alxGetStreamPosition(music), 2.9f);
   // Played to its end, however long a busy machine takes.
   for (U32 waited = 0; alxIsPlaying(music) && waited < 60000; waited += 20)
      pump(20);
   EXPECT_FALSE(alxIsPlaying(music));
   const Recording mix = stopAudio();
   // Four seconds of sound without a break: 2.7 seconds came from the first
   // queue, the rest from refills.
   EXPECT_NEAR(mix.lastAbove(0.05f) - mix.firstAbove(0.05f), 4.0f, 0.05f);
   EXPECT_LT(mix.longestGap(0.05f), 0.005f);
}

TEST_F(AudioStreamTest, AStreamSurvivesAStallOfTheMainLoop)
{
   const AUDIOHANDLE music = playStream("long.ogg");
   pump(300);
   // No update until the 2.7 seconds the queue holds have played: the source
   // runs dry, and stays silent for half a second more.
   ALint state = 0;
   for (U32 waited = 0; state != AL_STOPPED && waited < 60000; waited += 10)
   {
      sleepMs(10);
      alxGetSourcei(music, AL_SOURCE_STATE, &state);
   }
   EXPECT_EQ(state, AL_STOPPED);
   sleepMs(500);
   // The first update after the stall keeps the stream on its own source and
   // goes on from where it stopped; a sound made now gets a source of its own.
   alxUpdateFrame();
   EXPECT_TRUE(alxIsPlaying(music));
   Audio::Description d;
   const AUDIOHANDLE blip = alxPlayHandle(alxCreateSource(&d, "blip.wav"));
   EXPECT_TRUE(alxIsPlaying(blip));
   for (U32 waited = 0; alxIsPlaying(music) && waited < 60000; waited += 20)
      pump(20);
   EXPECT_FALSE(alxIsPlaying(music));
   const Recording mix = stopAudio();
   // Heard: the whole four seconds once (nothing repeated, nothing lost),
   // with one gap where the loop stalled.
   const F32 start = mix.firstAbove(0.05f);
   EXPECT_NEAR(mix.soundingSeconds(0.05f), 4.0f, 0.1f);
   EXPECT_GT(mix.longestGap(0.05f), 0.4f);
   EXPECT_NEAR(mix.lastAbove(0.05f) - start, 4.0f + mix.longestGap(0.05f), 0.1f);
}

TEST_F(AudioStreamTest, ALoopingStreamStartsOverAtItsEnd)
{
   const AUDIOHANDLE loop = playStream("short.ogg", true);
   ASSERT_NE(loop, 0u);
   pump(900);
   EXPECT_TRUE(alxIsPlaying(loop));
   alxStop(loop);
   EXPECT_FALSE(alxIsPlaying(loop));
   EXPECT_EQ(alxGetStreamDuration(loop), -1.0f);
   const Recording mix = stopAudio();
   EXPECT_GT(mix.lastAbove(0.05f) - mix.firstAbove(0.05f), 0.7f);
}

TEST_F(AudioStreamTest, AWavFileStreams)
{
   const AUDIOHANDLE wave = playStream("stream.wav");
   ASSERT_NE(wave, 0u);
   lines().clear();
   EXPECT_EQ(alxGetStreamDuration(wave), -1.0f);
   EXPECT_EQ(alxGetStreamPosition(wave), -1.0f);
   EXPECT_TRUE(sawLine("GetTotalTime not implemented in WaveStreams yet"));
   EXPECT_TRUE(sawLine("GetElapsedTime not implemented in WaveStreams yet"));
   pump(1200);
   const Recording mix = stopAudio();
   EXPECT_NEAR(mix.lastAbove(0.05f) - mix.firstAbove(0.05f), 1.0f, 0.02f);
   EXPECT_NEAR(mix.peak(0.0f, mix.seconds()), 0.5f, 0.01f);
}

TEST_F(AudioStreamTest, NamesThatAreNoStreamGiveNoSound)
{
   EXPECT_EQ(playStream("tone.mp3"), 0u);
   EXPECT_EQ(playStream("ogg"), 0u);
   // A missing file, or one that is not Vorbis, leaves a silent sound until it is stopped.
   for (const char* file : {"missing.ogg", "theora_only.ogg"})
   {
      const AUDIOHANDLE broken = playStream(file);
      EXPECT_NE(broken, 0u) << file;
      EXPECT_FALSE(alxIsPlaying(broken)) << file;
      pump(40);
      alxStop(broken);
   }
   EXPECT_TRUE(sawLine("Could not open 'theora_only.ogg' for streaming; not a Vorbis file"));
   AudioStreamSource* mixed = createAudioStreamSource("OGGMIXEDSTREAM");
   EXPECT_NE(mixed, nullptr);
   mixed->destroy();
}
