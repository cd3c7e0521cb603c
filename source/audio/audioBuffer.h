#pragma once
// A sound that plays from memory, held once per file as a resource. Its AL
// buffer is filled from the file the first time a source needs it.
#include "core/resManager.h"
#include "platform/platformAL.h"

class AudioBuffer : public ResourceInstance
{
 public:
   explicit AudioBuffer(StringTableEntry filename);
   ~AudioBuffer() override;

   /// The buffer of a sound file, made and added to the resource manager on
   /// first use; a ".wav" name falls back to the same name ending in ".ogg".
   /// Empty when neither file exists.
   static Resource<AudioBuffer> find(const char* filename);

   /// The AL buffer, read from the file the first time; 0 without an AL
   /// context or when the file cannot be read.
   ALuint getALBuffer();

   StringTableEntry getFilename() const { return mFilename; }

   /// Deletes the AL buffer of every audio buffer. The audio layer calls it
   /// before its device goes away: a buffer name is only valid on the device
   /// that made it, and a later device may hand the same name to another sound.
   static void releaseAllALBuffers();

 private:
   bool readWAV(ResourceObject* object);
   bool readOgg(ResourceObject* object);
   void deleteALBuffer();

   StringTableEntry mFilename;
   ALuint mALBuffer = 0;
   AudioBuffer* mNextBuffer = nullptr;
   AudioBuffer* mPrevBuffer = nullptr;
};

/// The resource creator registered for ".wav" and ".ogg": sound files are
/// never loaded as resource instances; audio buffers open their streams themselves.
ResourceInstance* createAudioResource(Stream& stream);
