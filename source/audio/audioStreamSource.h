#pragma once
// Stream sources: a streamed sound feeds a small queue of AL buffers on its
// source and refills them as they play, instead of loading its file whole.
#include "audio/audio.h"
#include "math/mPoint.h"
#include "sim/simObject.h"

class AudioSampleEnvironment;

/// What the layer keeps of a playing sound, streamed or looping from a whole
/// buffer: its handle, how and where it plays, and its rank for culling.
struct AudioSoundState
{
   AUDIOHANDLE mHandle = NULL_AUDIOHANDLE;
   Audio::Description mDescription;
   SimObjectPtr<AudioSampleEnvironment> mEnvironment;
   Point3F mPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mDirection = Point3F(0.0f, 1.0f, 0.0f);
   F32 mPitch = 1.0f;
   F32 mScore = 0.0f;
   U32 mCullTime = 0;
};

class AudioStreamSource : public AudioSoundState
{
 public:
   /// Bytes of PCM in each queued buffer of the file streams.
   static constexpr U32 BufferSize = 32768;

   AudioStreamSource(const char* filename);
   virtual ~AudioStreamSource() = default;

   AudioStreamSource(const AudioStreamSource&) = delete;
   AudioStreamSource& operator=(const AudioStreamSource&) = delete;

   /// Opens the stream on mSource: prepares its buffers and starts queueing.
   virtual bool initStream() = 0;
   /// Refills the buffers the source has played.
   virtual bool updateBuffers() = 0;
   /// Stops the source, releases the buffers and the file.
   virtual void freeStream() = 0;
   virtual F32 GetElapsedTime() = 0;
   virtual F32 GetTotalTime() = 0;

   /// True when the stream will queue nothing more (closed, or played to its
   /// end without looping): a stopped source then means the sound is over
   /// rather than that it ran dry.
   virtual bool isFinished() const { return !bReady; }
   /// Hands the stream the AL source it plays on (0 for none).
   virtual void setSource(ALuint source) { mSource = source; }
   /// Gives up the layer's hold on the stream.
   virtual void destroy() { delete this; }

   ALuint mSource = 0;
   bool bReady = false;
   /// Interned: the record outlives the text it was created from.
   const char* mFilename;

 protected:
   /// Stops the source and takes its buffers off it before they are deleted
   /// (AL refuses to delete a buffer still queued).
   void detachFromSource();
};
