// The collision sound behaviour: picks a profile, scales its gain by impact
// speed and distance to the player and plays it through the audio layer.
#include "game/behaviors/bePlayCollisionSound.h"

#include <algorithm>

#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/consoleTypes.h"
#include "core/iTickable.h"
#include "game/gameMath.h"
#include "game/mirnPlayer.h"
#include "sim/simBase.h"

// The path for a hit is setAudioProfileField filling mProfiles, onAdd fixing the speed range, and
// handleCollision reading both, so the fields must be set before the instance is added.
IMPLEMENT_GAME_BEHAVIOR(BePlayCollisionSound);

namespace
{
/// Game tick seconds between two sounds.
constexpr F32 SoundInterval = 0.3f;
/// The relative speed at which a sound reaches full gain.
constexpr F32 FullSoundSpeed = 200.0f;
} // namespace

BePlayCollisionSoundInstance::BePlayCollisionSoundInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mAudioProfile(StringTable_insert("")), mMinSoundSpeed(40.0f), mVolume(1.0f),
      mKeepOrder(false), mNextProfile(0), mSpeedRange(0.0f), mLastSoundTime(0.0f), mLastGain(0.0f), mLastHandle(0)
{
}

BePlayCollisionSoundInstance::~BePlayCollisionSoundInstance()
{
   mProfiles.clear();
   mLastPlayedProfile = nullptr;
}

void BePlayCollisionSoundInstance::declareFields()
{
   Parent::declareFields();
   addAccessorField("audioProfile", TypeString, Offset(mAudioProfile, BePlayCollisionSoundInstance),
                    &BePlayCollisionSoundInstance::setAudioProfileField, &ConsoleObject::defaultProtectedGetFn);
   addField("minSoundSpeed", TypeF32, Offset(mMinSoundSpeed, BePlayCollisionSoundInstance));
   addField("volume", TypeF32, Offset(mVolume, BePlayCollisionSoundInstance));
   addField("keepOrder", TypeBool, Offset(mKeepOrder, BePlayCollisionSoundInstance));
}

// Resolves the space-separated profile names at the moment the field is written. A word that finds
// no object is skipped, so the profiles must exist by then.
bool BePlayCollisionSoundInstance::setAudioProfileField(void* object, const char* data)
{
   auto* self = static_cast<BePlayCollisionSoundInstance*>(object);
   self->mAudioProfile = StringTable_insert(data);
   const U32 count = stringWordCount(data);
   for (U32 i = 0; i < count; i++)
      if (SimObject* profile = Sim::lookupObject(stringWordAt(data, S32(i))))
         self->mProfiles.emplace_back(profile);
   // The text was stored above, so false tells the console not to write the field itself.
   return false;
}

bool BePlayCollisionSoundInstance::onAdd()
{
   // Computed once, so a later change of minSoundSpeed leaves the range as it was. With the
   // default 40 it is 200 - 40 = 160.
   mSpeedRange = FullSoundSpeed - mMinSoundSpeed;
   return Parent::onAdd();
}

F32 BePlayCollisionSoundInstance::speedFactor(F32 speed, F32 minSoundSpeed, F32 speedRange)
{
   return std::min(1.0f, (speed - minSoundSpeed) * 0.8f / speedRange + 0.2f);
}

bool BePlayCollisionSoundInstance::handleCollision(z2dCollisionStatus* collision)
{
   if (mProfiles.empty() || !collision)
      return true;
   const F32 now = ITickable::getLastTickTime();
   if (now - mLastSoundTime < SoundInterval)
      return true;
   mLastSoundTime = now;

   MirnPlayer* player = GameBehavior::player();
   z2dSceneObject* self = getOwner();
   z2dSceneObject* other = collision->destinationObject;
   if (!player || !self || !other || other == player)
      return true;
   // The length of the velocity difference, so two objects moving along together count as slow
   // however fast they travel.
   const F32 speed = (self->getLinearVelocity() - other->getLinearVelocity()).length();
   if (speed < mMinSoundSpeed)
      return true;
   // A factor of 0 leaves before a profile is picked, so an inaudible hit does not advance the
   // ordered sequence.
   const F32 distance = GameMath::calcDistanceFactor(self, 0.0f, 0.0f, nullptr);
   if (distance == 0.0f)
      return true;

   const F32 f = speedFactor(speed, mMinSoundSpeed, mSpeedRange);
   SimObject* profile;
   if (mKeepOrder)
   {
      // An index outside the list, negative ones included through the unsigned cast, falls back to
      // 0. Three profiles play as 0, 1, 2, 0.
      const U32 index = U32(mNextProfile) < mProfiles.size() ? U32(mNextProfile) : 0;
      profile = mProfiles[index].get();
      mNextProfile = S32((index + 1) % mProfiles.size());
   }
   else
      profile = mProfiles[U32(GameMath::randomInt(0, S32(mProfiles.size()) - 1))].get();

   mLastPlayedProfile = profile;
   mLastGain = f * mVolume * distance;
   // Cleared first so that a deleted profile, or one that is no AudioProfile, does not leave the
   // handle of an earlier sound.
   mLastHandle = 0;
   if (auto* sound = dynamic_cast<AudioProfile*>(profile))
   {
      mLastHandle = alxPlayProfile(sound);
      // The gain belongs to the playing source, so it can be set only once there is a handle; 0
      // means nothing started.
      if (mLastHandle)
         alxSourceSetFloat(mLastHandle, AL_GAIN, mLastGain);
   }
   return true;
}
