// What every stream source shares.
#include "audio/audioStreamSource.h"

#include "audio/audioDataBlock.h"
#include "core/stringTable.h"

// Interns the filename, with null stored as the empty string, and gives derived streams a detach
// step to run before deleting their buffers.
AudioStreamSource::AudioStreamSource(const char* filename)
    : mFilename(filename ? StringTable_insert(filename, true) : StringTable_insert("", true))
{
}

void AudioStreamSource::detachFromSource()
{
   if (!mSource)
      return;
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
}
