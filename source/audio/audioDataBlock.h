#pragma once
// The datablocks through which scripts describe sounds: how a sound plays
// (AudioDescription), which file plays with which description (AudioProfile),
// a reverb setting (AudioEnvironment) and per-sound occlusion settings
// (AudioSampleEnvironment).
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "sim/simDatablock.h"

class AudioEnvironment : public SimDataBlock
{
 public:
   typedef SimDataBlock Parent;

   bool mUseRoom = true;
   S32 mRoom = 0; ///< EAX environment preset, GENERIC
   S32 mRoomHF = 0;
   S32 mReflections = 0;
   S32 mReverb = 0;
   F32 mRoomRolloffFactor = 0.1f;
   F32 mDecayTime = 0.1f;
   F32 mDecayHFRatio = 0.1f;
   F32 mReflectionsDelay = 0.0f;
   F32 mReverbDelay = 0.0f;
   S32 mRoomVolume = 0;
   F32 mEffectVolume = 0.0f;
   F32 mDamping = 0.0f;
   F32 mEnvironmentSize = 10.0f;
   F32 mEnvironmentDiffusion = 1.0f;
   F32 mAirAbsorption = 0.0f;
   S32 mFlags = 0;

   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   static void declareFields();
   DECLARE_CONOBJECT(AudioEnvironment);
};

class AudioSampleEnvironment : public SimDataBlock
{
 public:
   typedef SimDataBlock Parent;

   S32 mDirect = 0;
   S32 mDirectHF = 0;
   S32 mRoom = 0;
   S32 mRoomHF = 0; ///< no script field: kept 0 and sent with the others
   F32 mObstruction = 0.0f;
   F32 mObstructionLFRatio = 0.0f;
   F32 mOcclusion = 0.0f;
   F32 mOcclusionLFRatio = 0.0f;
   F32 mOcclusionRoomRatio = 0.0f;
   F32 mRoomRolloff = 0.0f;
   F32 mAirAbsorption = 0.0f;
   S32 mOutsideVolumeHF = 0;
   S32 mFlags = 0;

   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   static void declareFields();
   DECLARE_CONOBJECT(AudioSampleEnvironment);
};

class AudioDescription : public SimDataBlock
{
 public:
   typedef SimDataBlock Parent;

   Audio::Description mDescription;

   /// Brings the fields into their ranges (see the field list).
   bool onAdd() override;
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   const Audio::Description* getDescription() const { return &mDescription; }

   static void declareFields();
   DECLARE_CONOBJECT(AudioDescription);
};

class AudioProfile : public SimDataBlock
{
 public:
   typedef SimDataBlock Parent;

   Resource<AudioBuffer> mBuffer;
   AudioDescription* mDescriptionObject = nullptr;
   AudioSampleEnvironment* mSampleEnvironment = nullptr;
   StringTableEntry mFilename = nullptr;
   bool mPreload = false;

   bool onAdd() override;
   bool preload(bool server, char errorBuffer[256]) override;
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   /// The networking layer sets this while it registers the datablocks a
   /// client has received and tracks the files missing among them.
   static void setTrackingMissingFiles(bool tracking);
   static bool isTrackingMissingFiles();

   static void declareFields();
   DECLARE_CONOBJECT(AudioProfile);
};

namespace Sim
{
/// Each finds an object by name or id text and answers whether it exists and is of that class.
bool findAudioProfile(const char* text, AudioProfile*& profile);
bool findAudioDescription(const char* text, AudioDescription*& description);
bool findAudioEnvironment(const char* text, AudioEnvironment*& environment);
bool findAudioSampleEnvironment(const char* text, AudioSampleEnvironment*& environment);
bool findAudioDescription(SimObjectId id, AudioDescription*& description);
bool findAudioSampleEnvironment(SimObjectId id, AudioSampleEnvironment*& environment);
} // namespace Sim
