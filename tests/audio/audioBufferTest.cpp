// Sound files into PCM and into AL buffers: WAV files of every layout tools
// write, damaged WAV files, Ogg Vorbis, and the ".wav" to ".ogg" fall-back.
#include <fstream>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioFileReaders.h"
#include "audioTestSupport.h"
#include "core/memStream.h"
#include "harness/testEnvironment.h"

using namespace audiotest;

namespace
{
std::vector<char> fileBytes(const std::string& name)
{
   std::ifstream file(plxtest::dataPath("audio/" + name), std::ios::binary);
   return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool readWav(std::vector<char> bytes, PcmSamples& samples)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return readWavSamples(stream, samples);
}
} // namespace

TEST(WavReader, ReadsTheLayoutsToolsWrite)
{
   struct Case
   {
      const char* file;
      ALenum format;
      ALsizei frequency;
      size_t bytes;
   } cases[] = {
       // sox: a 16-byte fmt chunk directly followed by the data.
       {"tone.wav", AL_FORMAT_MONO16, 22050, 8820 * 2},
       {"stereo8.wav", AL_FORMAT_STEREO8, 11025, 1103 * 2},
       // ffmpeg's LIST chunk, an 18-byte fmt chunk and 1103 bytes of data: the
       // fill byte after the odd chunk is skipped and nothing after it read.
       {"pcm18_list_odd.wav", AL_FORMAT_MONO8, 11025, 1103},
       // A sampler chunk of 20 bytes: shorter than its 60-byte header, so it is skipped whole.
       {"smpl_short.wav", AL_FORMAT_MONO16, 22050, 8820 * 2},
       // Cut after 4000 bytes while its data chunk claims 17640: what is there is read.
       {"cut.wav", AL_FORMAT_MONO16, 22050, 4000 - 44},
   };
   for (const Case& c : cases)
   {
      PcmSamples samples;
      ASSERT_TRUE(readWav(fileBytes(c.file), samples)) << c.file;
      EXPECT_EQ(samples.format, c.format) << c.file;
      EXPECT_EQ(samples.frequency, c.frequency) << c.file;
      EXPECT_EQ(samples.data.size(), c.bytes) << c.file;
   }

   // The smpl file carries the same samples as the tone it was made from.
   PcmSamples tone, sampler;
   readWav(fileBytes("tone.wav"), tone);
   readWav(fileBytes("smpl_short.wav"), sampler);
   EXPECT_EQ(tone.data, sampler.data);
}

TEST(WavReader, RefusesFilesWithoutPcmSamples)
{
   const std::vector<char> tone = fileBytes("tone.wav");
   ASSERT_EQ(tone.size(), 44u + 17640u);

   std::vector<char> adpcm = tone;
   adpcm[20] = 2; // format tag: not PCM
   std::vector<char> dataFirst(tone.begin(), tone.begin() + 12);
   dataFirst.insert(dataFirst.end(), tone.begin() + 36, tone.end());        // "data" chunk
   dataFirst.insert(dataFirst.end(), tone.begin() + 12, tone.begin() + 36); // then "fmt "
   std::vector<char> headerOnly(tone.begin(), tone.begin() + 44);
   std::vector<char> hugeData = tone;
   hugeData[40] = hugeData[41] = hugeData[42] = hugeData[43] = char(0xFF);
   std::vector<char> hugeChunk(tone.begin(), tone.begin() + 12);
   const char junk[] = {'J', 'U', 'N', 'K', char(0xF0), char(0xFF), char(0xFF), char(0xFF)};
   hugeChunk.insert(hugeChunk.end(), junk, junk + 8);
   hugeChunk.insert(hugeChunk.end(), tone.begin() + 12, tone.end());

   PcmSamples samples;
   EXPECT_FALSE(readWav(adpcm, samples));
   EXPECT_FALSE(readWav(dataFirst, samples));
   EXPECT_FALSE(readWav(headerOnly, samples));
   EXPECT_FALSE(readWav(std::vector<char>(tone.begin(), tone.begin() + 7), samples));
   // A data size of 4 GB reads the samples there are; a chunk claiming 4 GB ends the file.
   EXPECT_TRUE(readWav(hugeData, samples));
   EXPECT_EQ(samples.data.size(), 17640u);
   EXPECT_FALSE(readWav(hugeChunk, samples));
}

TEST(OggReader, DecodesVorbisFilesWhole)
{
   struct Case
   {
      const char* file;
      size_t bytes;
   } cases[] = {
       {"short.ogg", 4410 * 2},
       // A chain whose third link is cut inside its headers: the two whole
       // links decode one after the other, and the damaged link neither fails
       // the load nor leaks the headers read before it (the sanitizer run
       // checks leaks).
       {"chain_cut.ogg", 2 * 2205 * 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      std::vector<char> bytes = fileBytes(c.file);
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      PcmSamples samples;
      ASSERT_TRUE(readOggSamples(stream, samples));
      EXPECT_EQ(samples.format, AL_FORMAT_MONO16);
      EXPECT_EQ(samples.frequency, 22050);
      EXPECT_EQ(samples.data.size(), c.bytes);
   }

   std::vector<char> wav = fileBytes("tone.wav");
   MemStream notOgg(U32(wav.size()), wav.data(), true, false);
   PcmSamples samples;
   EXPECT_FALSE(readOggSamples(notOgg, samples));
}

class AudioBufferTest : public AudioFixture
{
};

TEST_F(AudioBufferTest, FindsFilesAndFallsBackFromWavToOgg)
{
   startAudio();
   Resource<AudioBuffer> tone = AudioBuffer::find("tone.wav");
   ASSERT_FALSE(tone.isNull());
   EXPECT_STREQ(tone->getFilename(), "tone.wav");
   // Found again, the same buffer.
   Resource<AudioBuffer> again = AudioBuffer::find("TONE.WAV");
   EXPECT_EQ(again.getObject(), tone.getObject());

   Resource<AudioBuffer> fallback = AudioBuffer::find("onlyogg.wav");
   ASSERT_FALSE(fallback.isNull());
   EXPECT_STREQ(fallback->getFilename(), "onlyogg.ogg");
   EXPECT_TRUE(AudioBuffer::find("missing.wav").isNull());

   // Each file is read once: the AL buffer is made on first use and kept.
   const ALuint name = tone->getALBuffer();
   ASSERT_NE(name, 0u);
   EXPECT_EQ(tone->getALBuffer(), name);
   EXPECT_EQ(alxGetWaveLen(name), 400u);
   EXPECT_EQ(alxGetWaveLen(fallback->getALBuffer()), 300u);
   // A file that is no sound gives no AL buffer.
   EXPECT_EQ(AudioBuffer::find("make.sh")->getALBuffer(), 0u);
}

TEST_F(AudioBufferTest, WithoutADeviceNoALBufferIsMade)
{
   Resource<AudioBuffer> tone = AudioBuffer::find("tone.wav");
   ASSERT_FALSE(tone.isNull());
   EXPECT_EQ(tone->getALBuffer(), 0u);

   // A buffer made on one device is not taken for a buffer of the next one.
   startAudio();
   const ALuint first = tone->getALBuffer();
   ASSERT_NE(first, 0u);
   stopAudio();
   EXPECT_EQ(tone->getALBuffer(), 0u);
   startAudio();
   Resource<AudioBuffer> other = AudioBuffer::find("stereo8.wav");
   const ALuint otherName = other->getALBuffer();
   EXPECT_NE(otherName, 0u);
   const ALuint second = tone->getALBuffer();
   EXPECT_NE(second, otherName);
   EXPECT_EQ(alxGetWaveLen(second), 400u);
}
