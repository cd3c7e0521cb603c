// The queue of file streams.
#include "audio/audioFileStreamSource.h"

#include "core/resManager.h"
#include "core/stream.h"

bool AudioFileStreamSource::openFile()
{
   mEndOfData = false;
   detachFromSource();
   mStream = ResourceManager ? ResourceManager->openStream(mFilename) : nullptr;
   return mStream != nullptr;
}

bool AudioFileStreamSource::makeBuffers()
{
   // Discards any earlier AL error, so the check below judges alGenBuffers alone.
   alGetError();
   alGenBuffers(NumBuffers, mBufferList);
   if (alGetError() != AL_NO_ERROR)
   {
      freeStream();
      return false;
   }
   // Set only after the names exist, so closeFile never deletes names that were not generated.
   mBuffersAllocated = true;
   return true;
}

bool AudioFileStreamSource::queueAndStart(U32 count)
{
   alSourceQueueBuffers(mSource, ALsizei(count), mBufferList);
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   if (alGetError() != AL_NO_ERROR)
   {
      freeStream();
      return false;
   }
   bIsValid = true;
   bReady = true;
   return true;
}

void AudioFileStreamSource::rewindIfLooping()
{
   // Clearing the end mark is what lets refillProcessed fill buffers again; a sound that does not
   // loop keeps the mark.
   if (!mEndOfData || !mDescription.mIsLooping)
      return;
   rewind();
   mEndOfData = false;
}

bool AudioFileStreamSource::refillProcessed()
{
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   // The count is taken once, so buffers that finish playing during this loop wait for the next
   // update.
   while (processed-- > 0)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      // Past the end of a sound that does not loop, played buffers are only taken off, and the
      // queue drains.
      if (!mEndOfData)
      {
         bool filled = false;
         if (!fillBuffer(buffer, filled))
            return false;
         if (filled)
         {
            alSourceQueueBuffers(mSource, 1, &buffer);
            if (alGetError() != AL_NO_ERROR)
               return false;
         }
      }
      rewindIfLooping();
   }
   return true;
}

bool AudioFileStreamSource::updateBuffers()
{
   if (!bReady)
      return false;
   rewindIfLooping();
   alGetError();
   ALint state = AL_STOPPED;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   if (!refillProcessed())
      return false;
   if (state == AL_STOPPED)
   {
      ALint queued = 0;
      alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
      // Played only with something queued, so a drained source stays stopped.
      if (queued > 0)
         alSourcePlay(mSource);
   }
   return true;
}

// A stream that was never started counts as finished.
bool AudioFileStreamSource::isFinished() const { return !bReady || (mEndOfData && !mDescription.mIsLooping); }

void AudioFileStreamSource::closeFile()
{
   bIsValid = false;
   bReady = false;
   // AL refuses to delete buffers still attached to a source, so detaching comes before
   // alDeleteBuffers.
   detachFromSource();
   if (mStream && ResourceManager)
      ResourceManager->closeStream(mStream);
   mStream = nullptr;
   if (mBuffersAllocated)
   {
      alDeleteBuffers(NumBuffers, mBufferList);
      alGetError();
      for (ALuint& buffer : mBufferList)
         buffer = 0;
   }
   mBuffersAllocated = false;
}
