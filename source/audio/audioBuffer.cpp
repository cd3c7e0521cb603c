// Audio buffers: sound files decoded once into AL buffers.
#include "audio/audioBuffer.h"

#include "audio/audioFileReaders.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"

namespace
{
// Keeps sounds as resources that are looked up by file name and turned into AL buffers on demand.
// The look-up decodes nothing; getALBuffer later opens the file, picks a reader by its ending and
// uploads the samples. Each object links itself into the list that starts here, so one walk can
// delete the AL buffers while the objects live on and refill at a later use.
AudioBuffer* gBufferList = nullptr;

// Ignores case. The length test must come before the subtraction: both lengths are unsigned, so a
// name shorter than the ending would wrap round.
bool endsWith(const char* name, const char* ending)
{
   const U32 length = platformStrlen(name);
   const U32 endingLength = platformStrlen(ending);
   return length > 3 && length >= endingLength && platformStricmp(name + length - endingLength, ending) == 0;
}
} // namespace

ResourceInstance* createAudioResource(Stream&) { return nullptr; }

AudioBuffer::AudioBuffer(StringTableEntry filename) : mFilename(filename)
{
   mNextBuffer = gBufferList;
   if (gBufferList)
      gBufferList->mPrevBuffer = this;
   gBufferList = this;
}

AudioBuffer::~AudioBuffer()
{
   deleteALBuffer();
   if (mPrevBuffer)
      mPrevBuffer->mNextBuffer = mNextBuffer;
   else
      gBufferList = mNextBuffer;
   if (mNextBuffer)
      mNextBuffer->mPrevBuffer = mPrevBuffer;
}

void AudioBuffer::deleteALBuffer()
{
   if (!mALBuffer)
      return;
   alGetError();
   alDeleteBuffers(1, &mALBuffer);
   alGetError();
   mALBuffer = 0;
}

void AudioBuffer::releaseAllALBuffers()
{
   for (AudioBuffer* walk = gBufferList; walk; walk = walk->mNextBuffer)
      walk->deleteALBuffer();
}

Resource<AudioBuffer> AudioBuffer::find(const char* filename)
{
   if (!ResourceManager || !filename || !filename[0])
      return Resource<AudioBuffer>();

   // Finds only what an earlier call added, because createAudioResource makes no instance itself.
   Resource<AudioBuffer> buffer = ResourceManager->load(filename);
   if (!buffer.isNull())
      return buffer;

   FrameScratch scratch(platformStrlen(filename) + 1);
   char* oggName = nullptr;
   if (endsWith(filename, ".wav"))
   {
      oggName = static_cast<char*>(scratch.get());
      platformStrcpy(oggName, filename);
      // Both endings have four characters, so the name keeps its length and fits the scratch
      // memory: "door.wav" has 8, and ".ogg" is written from index 4.
      platformStrcpy(oggName + platformStrlen(oggName) - 4, ".ogg");
      buffer = ResourceManager->load(oggName);
      if (!buffer.isNull())
         return buffer;
   }

   const char* name = nullptr;
   if (ResourceManager->getPathOf(filename))
      name = filename;
   else if (oggName && ResourceManager->getPathOf(oggName))
      name = oggName;
   else
      return Resource<AudioBuffer>();

   AudioBuffer* created = new AudioBuffer(StringTable_insert(name, true));
   if (!ResourceManager->add(name, created))
   {
      // An object the manager refused still belongs to this function; its destructor takes it off
      // the list.
      delete created;
      return Resource<AudioBuffer>();
   }
   buffer = ResourceManager->load(name);
   return buffer;
}

ALuint AudioBuffer::getALBuffer()
{
   if (!alcGetCurrentContext())
      return 0;
   // Clears an older error, which the check after alGenBuffers would otherwise take for its own.
   alGetError();
   if (mALBuffer && alIsBuffer(mALBuffer))
      return mALBuffer;

   mALBuffer = 0;
   alGenBuffers(1, &mALBuffer);
   if (alGetError() != AL_NO_ERROR)
   {
      mALBuffer = 0;
      return 0;
   }

   ResourceObject* object = ResourceManager ? ResourceManager->find(mFilename) : nullptr;
   bool read = false;
   if (object && endsWith(mFilename, ".wav"))
      read = readWAV(object);
   else if (object && endsWith(mFilename, ".ogg"))
      read = readOgg(object);
   if (!read)
   {
      // Leaves 0 instead of a name without samples, so the next call tries the file again.
      deleteALBuffer();
      return 0;
   }
   return mALBuffer;
}

namespace
{
bool fillFromReader(ALuint alBuffer, ResourceObject* object, bool (*reader)(Stream&, PcmSamples&))
{
   Stream* stream = ResourceManager->openStream(object);
   if (!stream)
      return false;
   PcmSamples samples;
   const bool read = reader(*stream, samples);
   // Closed before the result is tested, so a failed read closes it too.
   ResourceManager->closeStream(stream);
   if (!read)
      return false;
   // alBufferData copies the samples, so the local ones may go when the function returns.
   alBufferData(alBuffer, samples.format, samples.data.data(), ALsizei(samples.data.size()), samples.frequency);
   return alGetError() == AL_NO_ERROR;
}
} // namespace

bool AudioBuffer::readWAV(ResourceObject* object) { return fillFromReader(mALBuffer, object, readWavSamples); }

bool AudioBuffer::readOgg(ResourceObject* object) { return fillFromReader(mALBuffer, object, readOggSamples); }
