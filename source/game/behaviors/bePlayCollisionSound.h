#pragma once
// Impact sounds: on a fast enough hit (not of the player) the owner plays one
// of its sound profiles, louder for faster impacts and nearer to the player,
// at most once per 0.3 seconds of game tick time.
#include <vector>

#include "game/behaviors/gameBehavior.h"

class BePlayCollisionSoundInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BePlayCollisionSoundInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BePlayCollisionSoundInstance() override;

   bool onAdd() override;
   bool handleCollision(z2dCollisionStatus* collision) override;

   /// The share of full gain for a relative speed: 0.2 at the least speed
   /// that sounds, rising to 1 over the speed range.
   static F32 speedFactor(F32 speed, F32 minSoundSpeed, F32 speedRange);

   U32 getProfileCount() const { return U32(mProfiles.size()); }
   SimObject* getProfile(U32 index) const { return index < mProfiles.size() ? mProfiles[index].get() : nullptr; }
   F32 getSpeedRange() const { return mSpeedRange; }
   /// The last sound chosen and the gain it was given (none and 0 before any).
   SimObject* getLastPlayedProfile() const { return mLastPlayedProfile.get(); }
   F32 getLastGain() const { return mLastGain; }
   U32 getLastHandle() const { return mLastHandle; }

   static void declareFields();
   DECLARE_CONOBJECT(BePlayCollisionSoundInstance);

 private:
   static bool setAudioProfileField(void* object, const char* data);

   StringTableEntry mAudioProfile;
   F32 mMinSoundSpeed;
   F32 mVolume;
   bool mKeepOrder;
   S32 mNextProfile;
   F32 mSpeedRange;
   F32 mLastSoundTime;
   /// Held so that a deleted profile leaves nothing dangling: it is skipped.
   std::vector<SimObjectRef> mProfiles;
   SimObjectRef mLastPlayedProfile;
   F32 mLastGain;
   U32 mLastHandle;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BePlayCollisionSound);
