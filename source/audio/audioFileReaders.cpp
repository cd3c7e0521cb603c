// WAV and Ogg Vorbis readers for whole-file sounds.
#include "audio/audioFileReaders.h"

#include <vorbis/vorbisfile.h>

#include "audio/oggStreamCallbacks.h"
#include "core/stream.h"

namespace
{
constexpr U32 fourCC(char a, char b, char c, char d)
{
   return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

/// Bytes between the stream's position and its end; U64 max when it cannot tell.
U64 bytesAvailable(Stream& stream)
{
   if (!stream.hasCapability(Stream::StreamPosition))
      return ~U64(0);
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return position < size ? size - position : 0;
}

/// Skips up to count bytes in pieces of at most 1024; false when the stream ends first.
bool skipBytes(Stream& stream, U64 count)
{
   U8 scratch[1024];
   while (count > 0)
   {
      const U32 piece = U32(getMin<U64>(count, sizeof(scratch)));
      if (!stream.read(piece, scratch))
         return false;
      count -= piece;
   }
   return true;
}

constexpr U64 roundUpEven(U64 value) { return (value + 1) & ~U64(1); }
} // namespace

U32 alFormatFrameBytes(ALenum format)
{
   switch (format)
   {
   case AL_FORMAT_MONO8:
      return 1;
   case AL_FORMAT_MONO16:
   case AL_FORMAT_STEREO8:
      return 2;
   case AL_FORMAT_STEREO16:
      return 4;
   default:
      return 0;
   }
}

bool readWavSamples(Stream& stream, PcmSamples& samples)
{
   samples = PcmSamples();
   U32 riffId = 0, riffSize = 0, formType = 0;
   if (!stream.read(&riffId) || !stream.read(&riffSize) || !stream.read(&formType))
      return false;
   U64 bytesLeft = roundUpEven(riffSize);
   bytesLeft = bytesLeft > 4 ? bytesLeft - 4 : 0;

   U32 chunkId = 0, chunkSize = 0;
   if (!stream.read(&chunkId) || !stream.read(&chunkSize))
      return false;

   U16 formatTag = 0;
   bool haveData = false;
   while (bytesLeft != 0 && stream.getStatus() != Stream::StreamEOS)
   {
      U64 n = roundUpEven(chunkSize);
      if (chunkId == fourCC('f', 'm', 't', ' '))
      {
         // A chunk too small for its fields is skipped rather than read past.
         if (n >= 16)
         {
            U16 channels = 0, blockAlign = 0, bitsPerSample = 0;
            U32 sampleRate = 0, byteRate = 0;
            stream.read(&formatTag);
            stream.read(&channels);
            stream.read(&sampleRate);
            stream.read(&byteRate);
            stream.read(&blockAlign);
            stream.read(&bitsPerSample);
            n -= 16;
            if (formatTag == 1)
            {
               if (channels == 1)
                  samples.format = bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
               else
                  samples.format = bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
               samples.frequency = ALsizei(sampleRate);
            }
            else if (n >= 4)
            {
               U32 extra = 0;
               stream.read(&extra);
               n -= 4;
            }
         }
      }
      else if (chunkId == fourCC('d', 'a', 't', 'a'))
      {
         if (formatTag == 1)
         {
            // A size past the end of the file (a cut file) reads what is there.
            const U64 take = getMin<U64>(chunkSize, bytesAvailable(stream));
            if (take > U64(U32_MAX))
               return false;
            samples.data.assign(size_t(take), 0);
            if (take && !stream.read(U32(take), samples.data.data()))
               return false;
            haveData = true;
            n -= getMin(n, take);
         }
      }
      else if (chunkId == fourCC('s', 'm', 'p', 'l'))
      {
         if (n >= 60)
         {
            U8 samplerHeader[60];
            stream.read(sizeof(samplerHeader), samplerHeader);
            n -= 60;
         }
      }

      if (!skipBytes(stream, n))
         break;
      const U64 consumed = roundUpEven(chunkSize) + 8;
      bytesLeft = bytesLeft > consumed ? bytesLeft - consumed : 0;
      if (bytesLeft == 0 || !stream.read(&chunkId) || !stream.read(&chunkSize))
         break;
   }

   if (!haveData || samples.data.empty())
      return false;
   // AL takes whole sample frames only: an odd byte at the end of 16-bit data is dropped.
   const U32 frameBytes = alFormatFrameBytes(samples.format);
   samples.data.resize(samples.data.size() - samples.data.size() % frameBytes);
   return !samples.data.empty();
}

bool readOggSamples(Stream& stream, PcmSamples& samples)
{
   samples = PcmSamples();
   OggVorbis_File file;
   // The file is decoded once from its start, so the decoder is opened as a
   // plain stream: with seek and tell it first walks every chained link, and
   // libvorbisfile 1.3.7 loses the headers it has read when a later link is
   // damaged (a chain cut inside its third link leaks about 28 KB per load).
   ov_callbacks callbacks = oggStreamCallbacks(stream);
   callbacks.seek_func = nullptr;
   callbacks.tell_func = nullptr;
   if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) < 0)
      return false;

   vorbis_info* info = ov_info(&file, -1);
   if (!info || info->rate <= 0)
   {
      ov_clear(&file);
      return false;
   }
   samples.frequency = ALsizei(info->rate);
   samples.format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;

   // Each read goes straight to the end of the samples, in pieces of at most 4096 bytes.
   constexpr size_t Piece = 4096;
   int section = 0;
   for (;;)
   {
      const size_t used = samples.data.size();
      samples.data.resize(used + Piece);
      const long got =
          ov_read(&file, reinterpret_cast<char*>(samples.data.data() + used), int(Piece), 0, 2, 1, &section);
      samples.data.resize(used + size_t(got > 0 ? got : 0));
      if (got == OV_HOLE)
         continue;
      if (got <= 0)
         break;
   }
   ov_clear(&file);

   const U32 frameBytes = alFormatFrameBytes(samples.format);
   samples.data.resize(samples.data.size() - samples.data.size() % frameBytes);
   return true;
}
