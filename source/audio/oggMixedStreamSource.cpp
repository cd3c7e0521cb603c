// The video player's sound: buffers filled by its play thread, played by the layer.
#include "audio/oggMixedStreamSource.h"

namespace
{
/// Holds the stream's lock for a scope.
class ScopedLock
{
 public:
   explicit ScopedLock(Mutex& mutex) : mMutex(mutex) { mMutex.lock(); }
   ~ScopedLock() { mMutex.unlock(); }

 private:
   Mutex& mMutex;
};
} // namespace

OggMixedStreamSource::OggMixedStreamSource(const char* filename) : AudioStreamSource(filename) {}

OggMixedStreamSource::~OggMixedStreamSource()
{
   // False once freeStream has run, so buffers already released are not released again here.
   if (bReady)
      freeStream();
}

void OggMixedStreamSource::addRef() { mRefCount.fetch_add(1); }

void OggMixedStreamSource::destroy()
{
   // fetch_sub returns the count before the decrement. It starts at 1 and addRef makes it 2, so
   // the first destroy sees 2 and keeps the object; the second sees 1 and deletes it.
   if (mRefCount.fetch_sub(1) == 1)
      delete this;
}

void OggMixedStreamSource::setSource(ALuint source)
{
   ScopedLock lock(mLock);
   mSource = source;
}

bool OggMixedStreamSource::initStream()
{
   ScopedLock lock(mLock);
   detachFromSource();
   // Drops any error left by earlier calls, so the check below reports on alGenBuffers alone.
   alGetError();
   alGenBuffers(NumBuffers, mBufferList);
   if (alGetError() != AL_NO_ERROR)
      return false;
   for (bool& inUse : mBufferInUse)
      inUse = false;
   mBuffersAllocated = true;
   // AL never counts the buffers of a looping source as processed, so with looping on, none would
   // come back for refilling.
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   bReady = true;
   return true;
}

F32 OggMixedStreamSource::bufferDuration(ALuint buffer)
{
   ALint size = 0, bits = 0, channels = 0, frequency = 0;
   alGetBufferi(buffer, AL_SIZE, &size);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   // 16-bit stereo at 44100 Hz is 2 * 2 * 44100 = 176400 bytes a second, so 16384 bytes last about
   // 0.093 s. A buffer with no format yet gives 0 and is not divided by.
   const F32 bytesPerSecond = F32(bits) / 8.0f * F32(channels) * F32(frequency);
   return bytesPerSecond > 0.0f ? F32(size) / bytesPerSecond : 0.0f;
}

void OggMixedStreamSource::takeBackProcessed()
{
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   while (processed-- > 0)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      // AL_SEC_OFFSET counts from the head of the queue, so time leaving with a buffer is added
      // here to keep GetElapsedTime from jumping back.
      mPlayedSeconds += bufferDuration(buffer);
      for (U32 i = 0; i < NumBuffers; i++)
         if (mBufferList[i] == buffer)
            mBufferInUse[i] = false;
   }
}

bool OggMixedStreamSource::updateBuffers()
{
   ScopedLock lock(mLock);
   if (!bReady || !mSource)
      return true;
   // The play thread fell behind and the source ran dry: the buffers it has
   // queued since are played, not the ones already heard.
   ALint state = AL_PLAYING;
   // If the query fails, state stays AL_PLAYING and the source is left alone.
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   if (state != AL_STOPPED)
      return true;
   takeBackProcessed();
   ALint queued = 0;
   alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
   if (queued > 0)
      alSourcePlay(mSource);
   return true;
}

ALuint OggMixedStreamSource::getFreeBuffer()
{
   ScopedLock lock(mLock);
   if (!mBuffersAllocated)
      return 0;
   for (U32 i = 0; i < NumBuffers; i++)
   {
      if (!mBufferInUse[i])
      {
         // Marked before the lock is released, so a second call cannot give out the same buffer.
         mBufferInUse[i] = true;
         return mBufferList[i];
      }
   }
   if (!mSource)
      return 0;
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   if (processed <= 0)
      return 0;
   ALuint buffer = 0;
   // This buffer goes straight back to a caller, so its in-use mark stays set.
   alSourceUnqueueBuffers(mSource, 1, &buffer);
   mPlayedSeconds += bufferDuration(buffer);
   return buffer;
}

bool OggMixedStreamSource::queueBuffer(ALuint buffer)
{
   ScopedLock lock(mLock);
   if (!mBuffersAllocated || !mSource)
      return true;
   alSourceQueueBuffers(mSource, 1, &buffer);
   mQueuedSeconds += bufferDuration(buffer);
   return true;
}

bool OggMixedStreamSource::fillAndQueueBuffer(ALuint buffer, ALenum format, const void* data, ALsizei bytes,
                                              ALsizei frequency)
{
   ScopedLock lock(mLock);
   if (!mBuffersAllocated || !mSource || !buffer)
      return false;
   bool ours = false;
   // freeStream zeroes the list, so a name taken before the stream closed no longer matches.
   for (ALuint own : mBufferList)
      ours = ours || own == buffer;
   if (!ours)
      return false;
   alBufferData(buffer, format, data, bytes, frequency);
   alSourceQueueBuffers(mSource, 1, &buffer);
   mQueuedSeconds += bufferDuration(buffer);
   return true;
}

bool OggMixedStreamSource::isPlaying()
{
   ScopedLock lock(mLock);
   if (!bReady || !mSource)
      return false;
   ALint state = AL_STOPPED;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

void OggMixedStreamSource::freeStream()
{
   ScopedLock lock(mLock);
   if (mBuffersAllocated)
   {
      detachFromSource();
      alDeleteBuffers(NumBuffers, mBufferList);
      // Leaves no error behind for a later check to trip over.
      alGetError();
      for (U32 i = 0; i < NumBuffers; i++)
      {
         mBufferList[i] = 0;
         mBufferInUse[i] = false;
      }
      mBuffersAllocated = false;
   }
   bReady = false;
}

F32 OggMixedStreamSource::GetElapsedTime()
{
   ScopedLock lock(mLock);
   ALfloat offset = 0.0f;
   if (bReady && mSource)
      alGetSourcef(mSource, AL_SEC_OFFSET, &offset);
   // Seconds in buffers already unqueued plus the position in those still queued. With no source
   // the offset stays 0 and the total stands still.
   return mPlayedSeconds + offset;
}

// A fixed value, not a measured length, so it cannot serve to work out progress.
F32 OggMixedStreamSource::GetTotalTime() { return 1.0f; }
