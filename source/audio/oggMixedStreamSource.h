#pragma once
// The stream the video player fills from outside: its play thread takes free
// buffers, fills them with decoded sound and queues them, while the main
// thread's audio update reads the same source. One lock guards every use of
// the source and the buffers from either thread.
#include <atomic>

#include "audio/audioStreamSource.h"
#include "platform/platformMutex.h"

class OggMixedStreamSource : public AudioStreamSource
{
 public:
   static constexpr U32 NumBuffers = 128;

   explicit OggMixedStreamSource(const char* filename);
   ~OggMixedStreamSource() override;

   bool initStream() override;
   /// Restarts a source that ran dry while filled buffers wait on it.
   bool updateBuffers() override;
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;
   /// The video player decides when its sound ends.
   bool isFinished() const override { return false; }
   void setSource(ALuint source) override;
   /// The layer and the video player each hold the stream; the last to let go deletes it.
   void destroy() override;
   void addRef();

   /// A buffer to fill, or 0 when none is free.
   ALuint getFreeBuffer();
   /// Queues a filled buffer on the source.
   bool queueBuffer(ALuint buffer);
   /// Fills a buffer that getFreeBuffer gave and queues it, both under the
   /// lock: the main thread may close the stream (and delete the buffer)
   /// between the two calls, and AL may hand the name to another sound.
   bool fillAndQueueBuffer(ALuint buffer, ALenum format, const void* data, ALsizei bytes, ALsizei frequency);
   bool isPlaying();

 private:
   /// Seconds of sound in an AL buffer.
   static F32 bufferDuration(ALuint buffer);
   /// Unqueues every played buffer and marks it free; caller holds the lock.
   void takeBackProcessed();

   ALuint mBufferList[NumBuffers] = {};
   bool mBufferInUse[NumBuffers] = {};
   F32 mPlayedSeconds = 0.0f;
   F32 mQueuedSeconds = 0.0f;
   bool mBuffersAllocated = false;
   Mutex mLock;
   std::atomic<S32> mRefCount{1};
};
