#pragma once
// What the Vorbis and WAV streams share: a file read piece by piece into a
// queue of 16 buffers on the sound's source, refilled as the source plays them.
#include "audio/audioStreamSource.h"

class Stream;

class AudioFileStreamSource : public AudioStreamSource
{
 public:
   static constexpr U32 NumBuffers = 16;

   using AudioStreamSource::AudioStreamSource;

   /// Refills the played buffers. A source that ran dry (the main loop stalled
   /// longer than the queue lasts) is played again after its buffers are
   /// refilled, so the sound goes on from where it stopped instead of
   /// repeating the queue it had.
   bool updateBuffers() override;
   bool isFinished() const override;

 protected:
   /// Puts the next piece of the file into the buffer. Nothing left sets the
   /// end of the data and leaves the buffer unfilled; false on an error.
   virtual bool fillBuffer(ALuint buffer, bool& filled) = 0;
   /// Goes back to the first sample.
   virtual void rewind() = 0;

   /// Opens the file stream and makes the buffers; false (everything closed) on failure.
   bool openFile();
   bool makeBuffers();
   /// Queues the filled buffers and marks the stream started; false (closed) on an AL error.
   bool queueAndStart(U32 count);
   void rewindIfLooping();
   /// Stops the source, deletes the buffers and closes the file.
   void closeFile();

   ALuint mBufferList[NumBuffers] = {};
   Stream* mStream = nullptr;
   bool bIsValid = false; ///< started
   ALenum mFormat = AL_FORMAT_MONO16;
   ALsizei mFrequency = 0;
   bool mEndOfData = false;
   bool mBuffersAllocated = false;

 private:
   bool refillProcessed();
};
