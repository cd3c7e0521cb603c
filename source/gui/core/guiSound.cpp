// The controls' sounds go through the audio layer: a source is made from the
// profile and started; the layer releases it when it has played.
#include "gui/core/guiSound.h"

#include "audio/audio.h"
#include "audio/audioDataBlock.h"

bool guiIsAudioProfile(const SimObject* object) { return dynamic_cast<const AudioProfile*>(object) != nullptr; }

void guiPlaySound(SimObject* audioProfile)
{
   AudioProfile* sound = dynamic_cast<AudioProfile*>(audioProfile);
   if (!sound)
      return;
   const AUDIOHANDLE handle = alxCreateProfileSource(sound);
   if (handle)
      alxPlayHandle(handle);
}
