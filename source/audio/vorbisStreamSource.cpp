// Ogg Vorbis streaming: decode ahead into the queue of 16 buffers.
#include "audio/vorbisStreamSource.h"

#include "audio/oggStreamCallbacks.h"
#include "console/console.h"
#include "core/stream.h"

namespace
{
constexpr U32 ReadPiece = 4096;
}

VorbisStreamSource::VorbisStreamSource(const char* filename) : AudioFileStreamSource(filename) {}

// Closing is safe at any stage, also after a failed open.
VorbisStreamSource::~VorbisStreamSource() { freeStream(); }

bool VorbisStreamSource::initStream()
{
   if (!openFile())
      return false;

   const int error = ov_open_callbacks(mStream, &mVorbisFile, nullptr, 0, oggStreamCallbacks(*mStream));
   if (error < 0)
   {
      Con::printError("Could not open '%s' for streaming%s", mFilename, oggOpenErrorSuffix(error));
      freeStream();
      return false;
   }
   mDecoderOpen = true;

   vorbis_info* info = ov_info(&mVorbisFile, -1);
   if (!info || info->rate <= 0)
   {
      freeStream();
      return false;
   }
   mFrequency = ALsizei(info->rate);
   const U32 bytesPerSample = info->channels == 1 ? 2 : 4;
   mFormat = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   // A stream that cannot seek has no known length: it ends when decoding does.
   const ogg_int64_t samples = ov_pcm_total(&mVorbisFile, -1);
   mTotalBytes = samples >= 0 ? S64(samples) * bytesPerSample : S64(0x7FFFFFFFFFFFFFFFLL);
   mRemainingBytes = mTotalBytes;

   if (!makeBuffers())
      return false;
   // OpenAL Soft queues only buffers of one format: those the file is too
   // short to fill get no samples of the same format, so a short file plays.
   for (ALuint buffer : mBufferList)
   {
      bool filled = false;
      if (!mEndOfData && !fillBuffer(buffer, filled))
      {
         freeStream();
         return false;
      }
      if (!filled)
         alBufferData(buffer, mFormat, nullptr, 0, mFrequency);
   }
   return queueAndStart(NumBuffers);
}

bool VorbisStreamSource::fillBuffer(ALuint buffer, bool& filled)
{
   filled = false;
   const bool last = mRemainingBytes <= S64(BufferSize);
   char data[BufferSize];
   U32 decoded = 0;
   int section = 0;
   while (decoded < BufferSize)
   {
      const long got =
          ov_read(&mVorbisFile, data + decoded, int(getMin(ReadPiece, BufferSize - decoded)), 0, 2, 1, &section);
      if (got == OV_HOLE)
         continue;
      if (got <= 0)
         break;
      decoded += U32(got);
   }
   if (decoded == 0)
   {
      mEndOfData = true;
      return true;
   }
   mRemainingBytes -= decoded;
   alBufferData(buffer, mFormat, data, ALsizei(decoded), mFrequency);
   if (alGetError() != AL_NO_ERROR)
      return false;
   filled = true;
   if (last)
      mEndOfData = true;
   return true;
}

void VorbisStreamSource::rewind()
{
   ov_pcm_seek(&mVorbisFile, 0);
   mRemainingBytes = mTotalBytes;
}

void VorbisStreamSource::freeStream()
{
   // The decoder reads through the file stream: it goes first.
   if (mDecoderOpen)
      ov_clear(&mVorbisFile);
   mDecoderOpen = false;
   closeFile();
}

F32 VorbisStreamSource::GetElapsedTime() { return mDecoderOpen ? F32(ov_time_tell(&mVorbisFile)) : 0.0f; }

F32 VorbisStreamSource::GetTotalTime()
{
   if (!mDecoderOpen)
      return 0.0f;
   const double total = ov_time_total(&mVorbisFile, -1);
   return total < 0 ? 0.0f : F32(total);
}
