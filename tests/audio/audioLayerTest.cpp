// The audio layer heard through OpenAL Soft's wave output: play, stop, gain,
// looping, placement, channel volumes and pitch; and its source pool: culling
// the quietest sound, loop records waiting and resuming, and the handles.
#include <cmath>

#include "audio/audio.h"
#include "audioTestSupport.h"
#include "math/mMatrix.h"

using namespace audiotest;

namespace
{
Audio::Description description(F32 volume, bool looping = false)
{
   Audio::Description d;
   d.mVolume = volume;
   d.mIsLooping = looping;
   return d;
}

AUDIOHANDLE create(const Audio::Description& d, const char* file, const MatrixF* transform = nullptr)
{
   return alxCreateSource(&d, file, transform);
}

AUDIOHANDLE play(const Audio::Description& d, const char* file = "tone.wav", const MatrixF* transform = nullptr)
{
   return alxPlayHandle(create(d, file, transform));
}

MatrixF at(F32 x, F32 y, F32 z)
{
   MatrixF transform(true);
   transform.setColumn(3, Point3F(x, y, z));
   return transform;
}
} // namespace

TEST(VolumeCurve, MapsLinearVolumeToGainAndBack)
{
   struct Case
   {
      F32 linear, gain;
   } cases[] = {{-1.0f, 0.0f},   {0.0f, 0.0f}, {0.5f, 0.123f}, {0.75f, 0.25f},
                {0.999f, 0.99f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
   for (const Case& c : cases)
      EXPECT_FLOAT_EQ(alxLinearToGain(c.linear), c.gain) << c.linear;
   EXPECT_FLOAT_EQ(alxGainToLinear(0.123f), 0.5f);
   EXPECT_FLOAT_EQ(alxGainToLinear(0.25f), 0.75f);
   EXPECT_FLOAT_EQ(alxGainToLinear(0.0f), 0.0f);
   EXPECT_FLOAT_EQ(alxGainToLinear(1.0f), 1.0f);
   // Every linear step of 1/128 comes back from its own gain.
   for (S32 i = 1; i < 128; i++)
      EXPECT_NEAR(alxLinearToGain(alxGainToLinear(alxLinearToGain(i / 128.0f))), alxLinearToGain(i / 128.0f), 1e-6f);
}

class AudioLayerTest : public AudioFixture
{
};

TEST_F(AudioLayerTest, PlaysStopsAndFollowsGain)
{
   startAudio();
   const AUDIOHANDLE full = play(description(1.0f));
   ASSERT_NE(full, 0u);
   EXPECT_TRUE(alxIsPlaying(full));
   pump(500);
   EXPECT_FALSE(alxIsPlaying(full));

   // A gain of 0.25 set before the start gives a quarter of the peak.
   const AUDIOHANDLE quiet = create(description(1.0f), "tone.wav");
   alxSourceSetFloat(quiet, AL_GAIN, 0.25f);
   alxPlayHandle(quiet);
   ALfloat gain = 0.0f;
   alxGetSourcef(quiet, AL_GAIN, &gain);
   EXPECT_FLOAT_EQ(gain, 0.25f);
   pump(500);

   // Stopped after about 100 ms of its 400.
   const AUDIOHANDLE stopped = play(description(1.0f));
   pump(100);
   alxStop(stopped);
   EXPECT_FALSE(alxIsPlaying(stopped));
   pump(300);

   const Recording mix = stopAudio();
   const F32 first = mix.firstAbove(0.01f);
   ASSERT_GE(first, 0.0f);
   EXPECT_NEAR(mix.peak(first, first + 0.4f), 0.5f, 0.01f);
   const F32 second = mix.firstAbove(0.01f, first + 0.45f);
   ASSERT_GT(second, 0.0f);
   EXPECT_NEAR(mix.peak(second, second + 0.4f), 0.125f, 0.005f);
   const F32 third = mix.firstAbove(0.01f, second + 0.45f);
   ASSERT_GT(third, 0.0f);
   EXPECT_NEAR(mix.peak(third, third + 0.05f), 0.5f, 0.01f);
   // Silent well before the tone would have ended.
   EXPECT_LT(mix.lastAbove(0.01f), third + 0.25f);
   EXPECT_GT(mix.lastAbove(0.01f), third + 0.05f);
}

TEST_F(AudioLayerTest, LoopsUntilStopped)
{
   startAudio();
   const AUDIOHANDLE loop = play(description(1.0f, true), "blip.wav");
   ASSERT_NE(loop, 0u);
   EXPECT_TRUE(loop & AUDIOHANDLE_LOOPING_BIT);
   pump(700);
   EXPECT_TRUE(alxIsPlaying(loop));
   alxStop(loop);
   pump(200);
   const Recording mix = stopAudio();
   // The 0.1-second blip sounded for the whole time, without a break.
   const F32 heard = mix.lastAbove(0.01f) - mix.firstAbove(0.01f);
   EXPECT_GT(heard, 0.6f);
   EXPECT_LT(heard, 0.9f);
   EXPECT_LT(mix.longestGap(0.01f), 0.005f);
}

TEST_F(AudioLayerTest, PlacesSoundsInTheWorld)
{
   startAudio();
   Audio::Description placed = description(1.0f);
   placed.mIs3D = true;
   placed.mReferenceDistance = 1.0f;
   placed.mMaxDistance = 100.0f;
   // Four units away on the inverse-distance model: a quarter of the gain.
   const MatrixF far = at(0.0f, 4.0f, 0.0f);
   const AUDIOHANDLE distant = play(placed, "tone.wav", &far);
   ASSERT_NE(distant, 0u);
   ALfloat x = 0, y = 0, z = 0;
   alxGetSource3f(distant, AL_POSITION, &x, &y, &z);
   EXPECT_FLOAT_EQ(y, 4.0f);
   pump(500);
   // Moved to two units: half the gain.
   const AUDIOHANDLE moved = play(placed, "tone.wav", &far);
   alxSource3f(moved, AL_POSITION, 0.0f, 2.0f, 0.0f);
   pump(500);

   // At its maximum distance a sound is not created unless it loops.
   const MatrixF beyond = at(0.0f, 100.0f, 0.0f);
   EXPECT_EQ(alxCreateSource(&placed, "tone.wav", &beyond), 0u);
   placed.mIsLooping = true;
   const AUDIOHANDLE waiting = alxCreateSource(&placed, "tone.wav", &beyond);
   EXPECT_EQ(waiting & (AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT),
             AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT);

   const Recording mix = stopAudio();
   const F32 first = mix.firstAbove(0.01f);
   EXPECT_NEAR(mix.peak(first, first + 0.4f), 0.125f, 0.01f);
   const F32 second = mix.firstAbove(0.01f, first + 0.45f);
   EXPECT_NEAR(mix.peak(second + 0.05f, second + 0.4f), 0.25f, 0.01f);
}

TEST_F(AudioLayerTest, ChannelVolumesAndTimeScaleReachPlayingSounds)
{
   startAudio();
   const AUDIOHANDLE tone = play(description(1.0f));
   pump(100);
   // Channel 0 at half volume: the curve's gain for 0.5 is 0.123.
   EXPECT_EQ(eval("return alxSetChannelVolume(0, 0.5);"), "1");
   pump(400);
   EXPECT_EQ(eval("return alxGetChannelVolume(0);"), "0.5");
   alxStop(tone);
   eval("alxSetChannelVolume(0, 1);");

   // Half the time scale plays at half the pitch.
   eval("setTimeScale(0.5);");
   EXPECT_FLOAT_EQ(alxGetTimeScale(), 0.5f);
   const AUDIOHANDLE slow = play(description(1.0f));
   ALfloat pitch = 0;
   alxGetSourcef(slow, AL_PITCH, &pitch);
   EXPECT_FLOAT_EQ(pitch, 0.5f);
   pump(600);

   const Recording mix = stopAudio();
   const F32 first = mix.firstAbove(0.01f);
   EXPECT_NEAR(mix.peak(first, first + 0.08f), 0.5f, 0.01f);
   EXPECT_NEAR(mix.peak(first + 0.2f, first + 0.38f), 0.5f * 0.123f, 0.005f);
   const F32 second = mix.firstAbove(0.01f, first + 0.45f);
   ASSERT_GT(second, 0.0f);
   EXPECT_NEAR(mix.crossingsPerSecond(second + 0.05f, second + 0.5f), 2 * 220.0f, 10.0f);
}

//------------------------------------------------------------------------------
// The source pool

class AudioPoolTest : public AudioFixture
{
 protected:
   FakeClock clock;
   void SetUp() override
   {
      AudioFixture::SetUp();
      PlatformClock::set(&clock);
      startAudio();
   }
};

TEST_F(AudioPoolTest, TheSeventeenthSoundTakesTheQuietestSource)
{
   std::vector<AUDIOHANDLE> loud;
   for (S32 i = 0; i < 15; i++)
      loud.push_back(play(description(0.9f), "stream.wav"));
   const AUDIOHANDLE quietest = play(description(0.3f), "stream.wav");
   ASSERT_NE(quietest, 0u);
   EXPECT_TRUE(alxIsPlaying(quietest));

   const AUDIOHANDLE seventeenth = play(description(0.5f), "stream.wav");
   ASSERT_NE(seventeenth, 0u);
   EXPECT_TRUE(alxIsPlaying(seventeenth));
   EXPECT_FALSE(alxIsPlaying(quietest));
   for (AUDIOHANDLE h : loud)
      EXPECT_TRUE(alxIsPlaying(h));

   // Every source scores at least 0.5 now: a plain sound is refused, a
   // looping one waits for a source as a record.
   EXPECT_EQ(create(description(0.5f), "stream.wav"), 0u);
   const AUDIOHANDLE waiting = create(description(0.5f, true), "blip.wav");
   ASSERT_NE(waiting, 0u);
   EXPECT_EQ(waiting & (AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT),
             AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT);
   alxUpdateFrame();
   EXPECT_FALSE(alxIsPlaying(waiting));

   // Started, it moves to the culled records and takes the first source that comes free.
   EXPECT_NE(alxPlayHandle(waiting), 0u);
   EXPECT_FALSE(alxIsPlaying(waiting));
   alxStop(loud[3]);
   alxUpdateFrame();
   EXPECT_TRUE(alxIsPlaying(waiting));
}

TEST_F(AudioPoolTest, QuietSoundsAreNotCreated)
{
   // Channel volume times volume exactly 0.05 is too quiet.
   EXPECT_EQ(create(description(0.05f), "tone.wav"), 0u);
   EXPECT_NE(create(description(0.06f), "tone.wav"), 0u);
   alxSetChannelVolume(0, 0.0f);
   EXPECT_EQ(create(description(1.0f), "tone.wav"), 0u);
   alxSetChannelVolume(0, 1.0f);
   // A type outside the 32 channels, or a missing file, gives no sound.
   Audio::Description badType = description(1.0f);
   badType.mType = 32;
   EXPECT_EQ(alxCreateSource(&badType, "tone.wav"), 0u);
   badType.mType = -1;
   EXPECT_EQ(alxCreateSource(&badType, "tone.wav"), 0u);
   EXPECT_EQ(create(description(1.0f), "missing.wav"), 0u);
   EXPECT_EQ(create(description(1.0f), ""), 0u);
}

TEST_F(AudioPoolTest, ACulledLoopWaitsHalfASecondBeforeItResumes)
{
   const AUDIOHANDLE loop = play(description(0.11f, true), "blip.wav");
   ASSERT_TRUE(alxIsPlaying(loop));
   alxSetTimeScale(0.5f);
   alxSourceSetFloat(loop, AL_PITCH, 2.0f);
   ALfloat pitch = 0;
   alxGetSourcef(loop, AL_PITCH, &pitch);
   EXPECT_FLOAT_EQ(pitch, 1.0f);

   std::vector<AUDIOHANDLE> loud;
   for (S32 i = 0; i < 16; i++)
      loud.push_back(play(description(0.9f), "stream.wav"));
   EXPECT_FALSE(alxIsPlaying(loop));
   // The culled record answers for the sound: the pitch as set, before the time scale.
   alxGetSourcef(loop, AL_PITCH, &pitch);
   EXPECT_FLOAT_EQ(pitch, 2.0f);
   ALint looping = 0;
   alxGetSourcei(loop, AL_LOOPING, &looping);
   EXPECT_EQ(looping, 1);

   alxStop(loud[0]);
   clock.now += 400;
   alxUpdateFrame();
   EXPECT_FALSE(alxIsPlaying(loop));
   clock.now += 200;
   alxUpdateFrame();
   EXPECT_TRUE(alxIsPlaying(loop));

   // Stopping the loop ends its record: nothing answers for it any more.
   alxStop(loop);
   pitch = -1;
   alxGetSourcef(loop, AL_PITCH, &pitch);
   EXPECT_FLOAT_EQ(pitch, -1.0f);
   EXPECT_EQ(alxPlayHandle(loop), 0u);
}

TEST_F(AudioPoolTest, AFinishedSoundGivesUpItsSourceAtTheNextUpdate)
{
   std::vector<AUDIOHANDLE> blips;
   for (S32 i = 0; i < 16; i++)
      blips.push_back(play(description(1.0f), "blip.wav"));
   // Stopped playing, they still hold their sources: a quieter sound finds none.
   const auto playing = [&]
   {
      for (const AUDIOHANDLE blip : blips)
      {
         ALint state = 0;
         alxGetSourcei(blip, AL_SOURCE_STATE, &state);
         if (state == AL_PLAYING)
            return true;
      }
      return false;
   };
   for (U32 waited = 0; playing() && waited < 60000; waited += 10)
      sleepMs(10);
   ASSERT_FALSE(playing());
   EXPECT_EQ(create(description(0.5f), "tone.wav"), 0u);
   alxUpdateFrame();
   EXPECT_NE(create(description(0.5f), "tone.wav"), 0u);
   // Created and not started before an update: released by it.
   const AUDIOHANDLE unstarted = create(description(1.0f), "tone.wav");
   alxUpdateFrame();
   EXPECT_EQ(alxPlayHandle(unstarted), 0u);
}
