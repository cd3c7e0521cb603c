// The program has no audio layer yet: sounds named by profiles and fields are
// accepted and stay silent. When audio profiles exist, guiPlaySound creates a
// source for the profile and plays it, as the buttons do.
#include "gui/core/guiSound.h"

#include "console/consoleObject.h"
#include "platform/platform.h"
#include "sim/simObject.h"

bool guiIsAudioProfile(const SimObject* object)
{
   if (!object)
      return false;
   for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (platformStrcmp(rep->getClassName(), "AudioProfile") == 0)
         return true;
   return false;
}

void guiPlaySound(SimObject* audioProfile)
{
   if (!guiIsAudioProfile(audioProfile))
      return;
}
