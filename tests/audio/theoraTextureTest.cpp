// The video player: Theora files made by ffmpeg play into a texture, probed
// pixel by pixel; the picture follows the sound's clock, or the tick clock
// without sound; its thread sleeps when it waits and wakes when stopped.
#include <chrono>
#include <string>

#include "audio/audio.h"
#include "audioTestSupport.h"
#include "audio/theoraTexture.h"
#include "dgl/gTexManager.h"
#include "harness/glTestContext.h"
#include "math/mColor.h"

using namespace audiotest;

namespace
{
U32 realMs()
{
   return U32(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count());
}

/// The real tick count moved by an offset the test sets.
class OffsetClock : public PlatformClock
{
 public:
   U32 offset = 0;
   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override { return realMs() + offset; }
};

/// The colour of a probed pixel: 'R', 'G', 'B', 'W', or 'K' for black or anything else.
char classify(const ColorI& c)
{
   const auto high = [](U8 v) { return v > 170; };
   const auto low = [](U8 v) { return v < 90; };
   if (high(c.red) && high(c.green) && high(c.blue))
      return 'W';
   if (high(c.red) && low(c.green) && low(c.blue))
      return 'R';
   if (low(c.red) && c.green > 100 && low(c.blue))
      return 'G';
   if (low(c.red) && low(c.green) && high(c.blue))
      return 'B';
   return 'K';
}

/// The colour of the segment (half a second each: red, green, blue, white) at a time.
char segmentAt(F32 seconds)
{
   const char* colors = "RGBW";
   const S32 index = S32(seconds / 0.5f);
   return index < 0 ? 'K' : colors[index > 3 ? 3 : index];
}

struct Sample
{
   F32 time;
   char color;
};

class TheoraTest : public AudioFixture
{
 protected:
   plxtest::GLTestContext gl;

   void SetUp() override
   {
      AudioFixture::SetUp();
      PLX_OPEN_GL_CONTEXT(gl, 64, 64);
      TextureManager::create();
      TextureManager::setDisplayActive(true);
   }
   void TearDown() override
   {
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
      }
      gl.close();
      AudioFixture::TearDown();
   }

   /// Uploads the front frame and reads one of its pixels back from GL.
   ColorI probe(TheoraTexture& video, U32 x, U32 y)
   {
      video.refreshTexture();
      TextureRef* texture = video.getFrontTexture();
      if (!texture || !texture->getEntry())
         return ColorI(0, 0, 0, 0);
      const TextureEntry* entry = texture->getEntry();
      std::vector<U8> pixels(size_t(entry->texWidth) * entry->texHeight * 4);
      glBindTexture(GL_TEXTURE_2D, texture->glTextureName());
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      const U8* p = &pixels[(size_t(y) * entry->texWidth + x) * 4];
      return ColorI(p[0], p[1], p[2], p[3]);
   }

   /// Polls the playing video every 10 ms until it stops: time and colour.
   std::vector<Sample> watch(TheoraTexture& video, U32 limitMs)
   {
      std::vector<Sample> samples;
      const U32 start = realMs();
      while (video.isPlaying() && realMs() - start < limitMs)
      {
         alxUpdateFrame();
         const F32 time = video.getCurrentTime();
         samples.push_back({time, classify(probe(video, 32, 24))});
         sleepMs(10);
      }
      samples.push_back({video.getCurrentTime(), classify(probe(video, 32, 24))});
      return samples;
   }

   /// The colours seen, each run of one colour once, black left out.
   static std::string sequence(const std::vector<Sample>& samples)
   {
      std::string seen;
      for (const Sample& s : samples)
         if (s.color != 'K' && (seen.empty() || seen.back() != s.color))
            seen += s.color;
      return seen;
   }

   /// Each frame shows from its end time to the next frame's: at time t the
   /// colour is that of t - 0.1 s, give or take a frame for the probe's delay.
   static void expectOnTime(const std::vector<Sample>& samples)
   {
      for (const Sample& s : samples)
      {
         if (s.color == 'K' || s.time > 2.0f)
            continue;
         EXPECT_TRUE(s.color == segmentAt(s.time - 0.1f) || s.color == segmentAt(s.time - 0.25f) ||
                     s.color == segmentAt(s.time + 0.05f))
             << "colour " << s.color << " at " << s.time;
      }
   }
};
} // namespace

TEST_F(TheoraTest, PlaysIntoATextureByTheTickClockWithoutSound)
{
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("colors_silent.ogv", true));
   EXPECT_TRUE(video.isReady());
   EXPECT_TRUE(video.isPlaying());
   EXPECT_FALSE(video.hasAudio());
   EXPECT_EQ(video.getPictureWidth(), 64u);
   EXPECT_EQ(video.getPictureHeight(), 48u);
   EXPECT_TRUE(sawLine("TheoraTexture - Loading file 'colors_silent.ogv'"));
   EXPECT_TRUE(sawLine(" is Theora 64x48 10.00 fps video"));
   EXPECT_TRUE(sawLine("      - Frame content is 64x48 with offset (0,0)."));

   const std::vector<Sample> samples = watch(video, 4000);
   EXPECT_FALSE(video.isPlaying());
   EXPECT_EQ(sequence(samples), "RGBW");
   expectOnTime(samples);
   // The last frame stays on the texture after the end; closing lets it go.
   EXPECT_EQ(classify(probe(video, 0, 0)), 'W');
   EXPECT_EQ(classify(probe(video, 63, 47)), 'W');
   video.stopAndClose();
   EXPECT_FALSE(video.isReady());
   EXPECT_EQ(video.getFrontTexture(), nullptr);
}

TEST_F(TheoraTest, ThePictureFollowsTheSound)
{
   startAudio();
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("colors_sound.ogv", true));
   EXPECT_TRUE(sawLine(" is Vorbis 1 channel 22050 Hz audio."));
   ASSERT_TRUE(video.hasAudio());
   const AUDIOHANDLE sound = video.getAudioHandle();
   EXPECT_TRUE(alxIsPlaying(sound));
   pump(300);
   // The clock is the sound's position.
   EXPECT_NEAR(video.getCurrentTime(), alxGetStreamPosition(sound), 0.03f);
   EXPECT_NEAR(video.getCurrentTime(), 0.3f, 0.1f);

   const std::vector<Sample> samples = watch(video, 4000);
   // The sound's two seconds, or a little more by the tick clock once it has ended.
   const F32 played = video.getCurrentTime();
   EXPECT_GT(played, 1.9f);
   EXPECT_LT(played, 2.3f);
   EXPECT_EQ(sequence(samples), "RGBW");
   expectOnTime(samples);
   video.stopAndClose();
   EXPECT_FALSE(alxIsPlaying(sound));
   const Recording mix = stopAudio();
   // The 440 Hz tone, heard whole and without a break while the picture played;
   // the picture may run on a little by the tick clock after the sound's end.
   const F32 first = mix.firstAbove(0.05f);
   const F32 heard = mix.lastAbove(0.05f) - first;
   EXPECT_NEAR(heard, 2.0f, 0.05f);
   EXPECT_GT(played, heard - 0.1f);
   EXPECT_LT(mix.longestGap(0.05f), 0.005f);
   EXPECT_NEAR(mix.crossingsPerSecond(first + 0.2f, first + 1.6f), 880.0f, 10.0f);
}

TEST_F(TheoraTest, ASoundThatCannotPlayLeavesASilentVideoOnTheTickClock)
{
   startAudio();
   eval("alxSetChannelVolume(1, 0);");
   Audio::Description loud;
   loud.mIsStreaming = true;
   loud.mType = 1;
   loud.mVolume = 1.0f;
   TheoraTexture video;
   // With channel 1 at volume 0 the mixed stream gets no source.
   ASSERT_TRUE(video.setFile("colors_sound.ogv", true, &loud));
   EXPECT_TRUE(sawLine("Could not alxCreateSource for oggMixedStream."));
   EXPECT_FALSE(video.hasAudio());
   EXPECT_TRUE(video.isPlaying());
   const std::vector<Sample> samples = watch(video, 4000);
   EXPECT_EQ(sequence(samples), "RGBW");
   expectOnTime(samples);
}

TEST_F(TheoraTest, AFrameWhoseTimeHasPassedIsNeverShown)
{
   OffsetClock clock;
   PlatformClock::set(&clock);
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("colors_silent.ogv", true));
   sleepMs(150);
   // The clock jumps past the green frames: they are decoded, never shown.
   clock.offset = 1150;
   const std::vector<Sample> samples = watch(video, 4000);
   const std::string seen = sequence(samples);
   EXPECT_EQ(seen.find('G'), std::string::npos) << seen;
   EXPECT_EQ(seen, "RBW");
   // Of the 20 frames, the 9 that ended during the jump were never converted.
   EXPECT_LE(video.getPlayLoopPasses(), 12u);
}

TEST_F(TheoraTest, StoppingWakesTheThreadAtOnce)
{
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("slow.ogv", true));
   sleepMs(200);
   // The thread sleeps five seconds until its first frame is due.
   const U32 start = realMs();
   video.stopPlayThread();
   EXPECT_LT(realMs() - start, 1000u);
   EXPECT_FALSE(video.isPlaying());
   EXPECT_TRUE(video.isReady());
   // It plays again from where it was.
   EXPECT_TRUE(video.startPlaying());
   EXPECT_TRUE(video.isPlaying());
}

TEST_F(TheoraTest, TheThreadRestsWhileOnlyTheSoundGoesOn)
{
   startAudio();
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("tail_sound.ogv", true));
   ASSERT_TRUE(video.hasAudio());
   pump(900);
   // The picture ended after half a second; the sound goes on for twelve.
   EXPECT_TRUE(video.isPlaying());
   const U32 before = video.getPlayLoopPasses();
   pump(500);
   EXPECT_LT(video.getPlayLoopPasses() - before, 60u);
   EXPECT_EQ(classify(probe(video, 16, 16)), 'B');
}

TEST_F(TheoraTest, AnOddPictureSizeConvertsInsideItsBitmap)
{
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("odd.ogv", true));
   EXPECT_EQ(video.getPictureWidth(), 33u);
   EXPECT_EQ(video.getPictureHeight(), 17u);
   watch(video, 2000);
   EXPECT_EQ(classify(probe(video, 32, 16)), 'R');
   EXPECT_EQ(classify(probe(video, 0, 0)), 'R');
}

TEST_F(TheoraTest, FilesItCannotPlay)
{
   struct Case
   {
      const char* file;
      const char* message;
   } cases[] = {
       {"missing.ogv", "TheoraTexture::setFile - Theora file 'missing.ogv' not found."},
       {"tone.wav", "TheoraTexture::parseHeaders - No theora stream headers found."},
       {"short.ogg", "TheoraTexture::parseHeaders - No theora stream headers found."},
       {"cut_headers.ogv", "TheoraTexture::parseHeaders - End of file while searching for codec headers."},
   };
   TheoraTexture video;
   for (const Case& c : cases)
   {
      lines().clear();
      EXPECT_FALSE(video.setFile(c.file, true)) << c.file;
      EXPECT_TRUE(sawLine(c.message)) << c.file;
      EXPECT_FALSE(video.isReady());
      EXPECT_FALSE(video.isPlaying());
   }
   EXPECT_TRUE(sawLine("TheoraTexture::setFile - Failed to parse Ogg headers"));
   // After a failure the player opens a good file.
   EXPECT_TRUE(video.setFile("colors_silent.ogv", false));
   EXPECT_TRUE(video.isReady());
   EXPECT_FALSE(video.isPlaying());
}
