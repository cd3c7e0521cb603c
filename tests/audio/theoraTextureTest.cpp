// The video player: Theora files made by ffmpeg play into a texture, probed
// pixel by pixel; the picture follows the sound's clock, or the tick clock
// without sound; its thread sleeps when it waits and wakes when stopped.
// Videos on the tick clock run on a clock the test steps frame by frame, so
// that what each frame shows does not depend on how fast the machine is.
#include <chrono>
#include <string>

#include "audio/audio.h"
#include "audio/theoraTexture.h"
#include "audioTestSupport.h"
#include "dgl/gTexManager.h"
#include "harness/glTestContext.h"
#include "harness/videoClock.h"
#include "math/mColor.h"

using namespace audiotest;

namespace
{
U32 realMs()
{
   return U32(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count());
}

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

   /// Polls the playing video every 10 ms until it stops (a minute at most):
   /// the colour, with the clock read after the probe.
   std::vector<Sample> watch(TheoraTexture& video)
   {
      std::vector<Sample> samples;
      const U32 start = realMs();
      while (video.isPlaying() && realMs() - start < 60000)
      {
         alxUpdateFrame();
         const char color = classify(probe(video, 32, 24));
         samples.push_back({video.getCurrentTime(), color});
         sleepMs(10);
      }
      EXPECT_FALSE(video.isPlaying()) << "still playing after a minute";
      const char color = classify(probe(video, 32, 24));
      samples.push_back({video.getCurrentTime(), color});
      return samples;
   }

   /// Steps the clock just past the end time of each of the 20 frames of a
   /// ten-frame-a-second video (its granule time, which is where the frame
   /// ends, plus a frame), then waits for the end: the colour of every frame.
   std::string stepThroughFrames(TheoraTexture& video, plxtest::VideoClock& clock)
   {
      const U32 start = clock.now;
      std::string colors;
      for (U32 frame = 0; frame < 20; frame++)
      {
         EXPECT_TRUE(clock.stepTo(start + (frame + 2) * 100 + 1)) << "frame " << frame << " not shown";
         colors += classify(probe(video, 32, 24));
      }
      EXPECT_TRUE(plxtest::VideoClock::waitFor([&] { return !video.isPlaying(); }))
          << "still playing after its last frame";
      return colors;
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

   /// Whether the colours come in the video's order, none of them twice.
   static bool inOrder(const std::string& seen)
   {
      size_t at = 0;
      for (const char c : seen)
      {
         at = std::string("RGBW").find(c, at);
         if (at == std::string::npos)
            return false;
         at++;
      }
      return true;
   }

   /// Each frame shows once the clock has reached its end time: the colour
   /// seen is never that of a later time than the clock read after the probe,
   /// less two frames. A busy machine may show a frame late, never early.
   static void expectNeverAhead(const std::vector<Sample>& samples)
   {
      const std::string order = "RGBW";
      for (const Sample& s : samples)
      {
         if (s.color == 'K')
            continue;
         EXPECT_LE(order.find(s.color), order.find(segmentAt(s.time - 0.2f + 0.01f)))
             << "colour " << s.color << " with the clock at " << s.time;
      }
   }
};
} // namespace

TEST_F(TheoraTest, PlaysIntoATextureByTheTickClockWithoutSound)
{
   plxtest::VideoClock clock;
   PlatformClock::set(&clock);
   TheoraTexture video;
   clock.video = &video;
   ASSERT_TRUE(video.setFile("colors_silent.ogv", true));
   EXPECT_TRUE(video.isReady());
   EXPECT_TRUE(video.isPlaying());
   EXPECT_FALSE(video.hasAudio());
   EXPECT_EQ(video.getPictureWidth(), 64u);
   EXPECT_EQ(video.getPictureHeight(), 48u);
   EXPECT_TRUE(sawLine("TheoraTexture - Loading file 'colors_silent.ogv'"));
   EXPECT_TRUE(sawLine(" is Theora 64x48 10.00 fps video"));
   EXPECT_TRUE(sawLine("      - Frame content is 64x48 with offset (0,0)."));
   ASSERT_TRUE(clock.waitUntilDecided());

   // While the clock stands still the first frame is not due, however long
   // the thread sleeps (half a second here, five times its wait).
   sleepMs(500);
   EXPECT_EQ(video.getPlayLoopPasses(), 1u);
   EXPECT_EQ(classify(probe(video, 32, 24)), 'K');

   // Each frame shows when the clock reaches its end, in order.
   EXPECT_EQ(stepThroughFrames(video, clock), "RRRRRGGGGGBBBBBWWWWW");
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
   const U32 begun = realMs();
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("colors_sound.ogv", true));
   EXPECT_TRUE(sawLine(" is Vorbis 1 channel 22050 Hz audio."));
   ASSERT_TRUE(video.hasAudio());
   const AUDIOHANDLE sound = video.getAudioHandle();
   EXPECT_TRUE(alxIsPlaying(sound));
   for (U32 waited = 0; alxGetStreamPosition(sound) < 0.3f && waited < 60000; waited += 20)
      pump(20);
   // The clock is the sound's position: read between two readings of it.
   const F32 before = alxGetStreamPosition(sound);
   const F32 clock = video.getCurrentTime();
   const F32 after = alxGetStreamPosition(sound);
   EXPECT_GE(before, 0.3f);
   EXPECT_GE(clock, before - 0.001f);
   EXPECT_LE(clock, after + 0.001f);

   // Frames in order, none before its time, and the last one at the end,
   // however many a busy machine shows late or skips.
   const std::vector<Sample> samples = watch(video);
   const std::string seen = sequence(samples);
   EXPECT_TRUE(inOrder(seen)) << seen;
   EXPECT_EQ(samples.back().color, 'W');
   expectNeverAhead(samples);
   // The sound's two seconds, then the tick clock since the thread's start.
   const F32 played = video.getCurrentTime();
   EXPECT_GT(played, 1.9f);
   EXPECT_LT(played, F32(realMs() - begun) * 0.001f + 0.1f);
   video.stopAndClose();
   EXPECT_FALSE(alxIsPlaying(sound));
   const Recording mix = stopAudio();
   // The 440 Hz tone, heard whole and without a break while the picture played.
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
   plxtest::VideoClock clock;
   PlatformClock::set(&clock);
   TheoraTexture video;
   clock.video = &video;
   // With channel 1 at volume 0 the mixed stream gets no source.
   ASSERT_TRUE(video.setFile("colors_sound.ogv", true, &loud));
   EXPECT_TRUE(sawLine("Could not alxCreateSource for oggMixedStream."));
   EXPECT_FALSE(video.hasAudio());
   EXPECT_TRUE(video.isPlaying());
   ASSERT_TRUE(clock.waitUntilDecided());
   EXPECT_EQ(stepThroughFrames(video, clock), "RRRRRGGGGGBBBBBWWWWW");
}

TEST_F(TheoraTest, AFrameWhoseTimeHasPassedIsNeverShownButTheLastOneIs)
{
   plxtest::VideoClock clock;
   PlatformClock::set(&clock);
   TheoraTexture video;
   clock.video = &video;
   ASSERT_TRUE(video.setFile("colors_silent.ogv", true));
   const U32 start = clock.now;
   std::string seen;
   for (U32 end = 200; end <= 400; end += 100)
   {
      EXPECT_TRUE(clock.stepTo(start + end + 1));
      seen += classify(probe(video, 32, 24));
   }
   // The clock jumps past the green frames: the frame that was due shows,
   // the frames that ended during the jump are decoded, never shown.
   EXPECT_TRUE(clock.stepTo(start + 1351));
   seen += classify(probe(video, 32, 24));
   EXPECT_EQ(seen, "RRRR");
   // Past the end, from the blue frames: the frames still to come are
   // skipped, but the last one shows, as the picture the video ends on.
   clock.now = start + 5000;
   EXPECT_TRUE(plxtest::VideoClock::waitFor([&] { return !video.isPlaying(); }));
   EXPECT_EQ(classify(probe(video, 32, 24)), 'W');
   // Of the 20 frames at most six were converted (0 to 3, 12 if the thread got
   // to it before the last jump, and 19); one pass more found the end.
   EXPECT_LE(video.getPlayLoopPasses(), 7u);
}

TEST_F(TheoraTest, StoppingWakesTheThreadAtOnce)
{
   // The clock stands still: the thread would wait for its first frame for ever.
   plxtest::VideoClock clock;
   PlatformClock::set(&clock);
   TheoraTexture video;
   clock.video = &video;
   ASSERT_TRUE(video.setFile("slow.ogv", true));
   ASSERT_TRUE(clock.waitUntilDecided());
   // The thread sleeps five seconds at a time until its first frame is due:
   // the stop wakes it instead of waiting those out.
   const U32 start = realMs();
   video.stopPlayThread();
   EXPECT_LT(realMs() - start, 4000u);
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
   // The picture ends after half a second, showing blue; the sound goes on for twelve.
   const AUDIOHANDLE sound = video.getAudioHandle();
   for (U32 waited = 0; (alxGetStreamPosition(sound) < 0.7f || classify(probe(video, 16, 16)) != 'B') && waited < 60000;
        waited += 20)
      pump(20);
   EXPECT_EQ(classify(probe(video, 16, 16)), 'B');
   EXPECT_TRUE(video.isPlaying());
   // Resting, it makes a few passes a second, not thousands.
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
   watch(video);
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
