// The audio datablocks, their console pointer types and their look-ups.
#include "audio/audioDataBlock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "audio/audioDataBlockStreams.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "platform/platformAL.h"

// Makes four kinds of audio settings available to the console, ties their script fields to members
// and offers typed look-ups for them. Script text passes through a console type into a member;
// onAdd then brings a description's values into range, or checks a profile's reference and may
// load its sound. For the network, each class writes its base part and then its own, and reads
// them back in the same order. A profile holds pointers to its description and sample environment,
// so those are objects of their own that profiles can share.
IMPLEMENT_CO_DATABLOCK_V1(AudioEnvironment);
IMPLEMENT_CO_DATABLOCK_V1(AudioSampleEnvironment);
IMPLEMENT_CO_DATABLOCK_V1(AudioDescription);
IMPLEMENT_CO_DATABLOCK_V1(AudioProfile);

//------------------------------------------------------------------------------
// Console pointer types

#define PLX_AUDIO_POINTER_TYPE(typeName, className)                                                                    \
   ConsoleDatablockType(typeName, typeName, sizeof(SimObject*), className) ConsoleSetType(typeName)                    \
   {                                                                                                                   \
      (void)tbl, (void)flag;                                                                                           \
      consoleSetDatablockPointer(dptr, argc, argv, className);                                                         \
   }                                                                                                                   \
   ConsoleGetType(typeName)                                                                                            \
   {                                                                                                                   \
      (void)tbl, (void)flag;                                                                                           \
      return consoleGetDatablockPointer(dptr);                                                                         \
   }

// Each use expands to a console type with a setter and a getter. The field holds one object
// pointer, and the class name given here goes to consoleSetDatablockPointer along with the
// script's arguments. AudioProfile::declareFields relies on two of these types for its references.
PLX_AUDIO_POINTER_TYPE(TypeAudioEnvironmentPtr, "AudioEnvironment")
PLX_AUDIO_POINTER_TYPE(TypeAudioSampleEnvironmentPtr, "AudioSampleEnvironment")
PLX_AUDIO_POINTER_TYPE(TypeAudioDescriptionPtr, "AudioDescription")
PLX_AUDIO_POINTER_TYPE(TypeAudioProfilePtr, "AudioProfile")
#undef PLX_AUDIO_POINTER_TYPE

//------------------------------------------------------------------------------
// Look-ups

namespace
{
// The cast decides the result: an object of another class gives false just as a missing one does,
// since dynamic_cast turns null into null. The output is overwritten either way, so after a
// failure the caller's pointer is null and its earlier value is lost.
template <class T> bool findAs(SimObject* object, T*& out)
{
   out = dynamic_cast<T*>(object);
   return out != nullptr;
}

// Both ends of the range count as inside.
bool inDatablockRange(SimObjectId id) { return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast; }

// Shared by all profiles, not kept per object; it takes effect in AudioProfile::preload on the
// client side.
bool gTrackingMissingFiles = false;
} // namespace

namespace Sim
{
// The look-ups by text and by id differ only in how they reach the object; findAs does the class
// check for both. The type of the caller's pointer selects the class to test for.
bool findAudioProfile(const char* text, AudioProfile*& profile) { return findAs(Sim::lookupObject(text), profile); }
bool findAudioDescription(const char* text, AudioDescription*& description)
{
   return findAs(Sim::lookupObject(text), description);
}
bool findAudioEnvironment(const char* text, AudioEnvironment*& environment)
{
   return findAs(Sim::lookupObject(text), environment);
}
bool findAudioSampleEnvironment(const char* text, AudioSampleEnvironment*& environment)
{
   return findAs(Sim::lookupObject(text), environment);
}
bool findAudioDescription(SimObjectId id, AudioDescription*& description)
{
   return findAs(Sim::lookupObjectById(id), description);
}
bool findAudioSampleEnvironment(SimObjectId id, AudioSampleEnvironment*& environment)
{
   return findAs(Sim::lookupObjectById(id), environment);
}
} // namespace Sim

//------------------------------------------------------------------------------
// AudioEnvironment

namespace
{
// Script names for the values of the "room" field: a script writes "CAVE" and the member gets 8.
// The numbers are written out, so the order of the rows carries no meaning, but changing a number
// changes what an existing name stands for.
const EnumTable::Enums gRoomEnums[] = {
    {0, "GENERIC"},     {1, "PADDEDCELL"},     {2, "ROOM"},        {3, "BATHROOM"},
    {4, "LIVINGROOM"},  {5, "STONEROOM"},      {6, "AUDITORIUM"},  {7, "CONCERTHALL"},
    {8, "CAVE"},        {9, "ARENA"},          {10, "HANGAR"},     {11, "CARPETEDHALLWAY"},
    {12, "HALLWAY"},    {13, "STONECORRIDOR"}, {14, "ALLEY"},      {15, "FOREST"},
    {16, "CITY"},       {17, "MOUNTAINS"},     {18, "QUARRY"},     {19, "PLAIN"},
    {20, "PARKINGLOT"}, {21, "SEWERPIPE"},     {22, "UNDERWATER"}, {23, "DRUGGED"},
    {24, "DIZZY"},      {25, "PSYCHOTIC"},
};
// The count comes from the array, here 26 rows for 0 to 25, so an added row is picked up without
// further change. The array is static, so it stays in place for as long as the table needs it.
const EnumTable gRoomTable(sizeof(gRoomEnums) / sizeof(gRoomEnums[0]), gRoomEnums);
} // namespace

// The base class declares its fields first, then this class adds its own. Each entry pairs a
// script name with a console type and a member's offset, and the console reaches the member
// through that offset alone. The type must therefore match the member: the compiler does not
// notice a TypeS32 entry laid over an F32.
void AudioEnvironment::declareFields()
{
   Parent::declareFields();
   addField("useRoom", TypeBool, Offset(mUseRoom, AudioEnvironment));
   // An enum field needs its table as well; the 1 before it is the element count, a single value
   // and not an array.
   addField("room", TypeEnum, Offset(mRoom, AudioEnvironment), 1, &gRoomTable);
   addField("roomHF", TypeS32, Offset(mRoomHF, AudioEnvironment));
   addField("reflections", TypeS32, Offset(mReflections, AudioEnvironment));
   addField("reverb", TypeS32, Offset(mReverb, AudioEnvironment));
   addField("roomRolloffFactor", TypeF32, Offset(mRoomRolloffFactor, AudioEnvironment));
   addField("decayTime", TypeF32, Offset(mDecayTime, AudioEnvironment));
   addField("decayHFRatio", TypeF32, Offset(mDecayHFRatio, AudioEnvironment));
   addField("reflectionsDelay", TypeF32, Offset(mReflectionsDelay, AudioEnvironment));
   addField("reverbDelay", TypeF32, Offset(mReverbDelay, AudioEnvironment));
   addField("roomVolume", TypeS32, Offset(mRoomVolume, AudioEnvironment));
   addField("effectVolume", TypeF32, Offset(mEffectVolume, AudioEnvironment));
   addField("damping", TypeF32, Offset(mDamping, AudioEnvironment));
   addField("environmentSize", TypeF32, Offset(mEnvironmentSize, AudioEnvironment));
   addField("environmentDiffusion", TypeF32, Offset(mEnvironmentDiffusion, AudioEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioEnvironment));
}

//------------------------------------------------------------------------------
// AudioSampleEnvironment

void AudioSampleEnvironment::declareFields()
{
   Parent::declareFields();
   addField("direct", TypeS32, Offset(mDirect, AudioSampleEnvironment));
   addField("directHF", TypeS32, Offset(mDirectHF, AudioSampleEnvironment));
   addField("room", TypeS32, Offset(mRoom, AudioSampleEnvironment));
   addField("obstruction", TypeF32, Offset(mObstruction, AudioSampleEnvironment));
   addField("obstructionLFRatio", TypeF32, Offset(mObstructionLFRatio, AudioSampleEnvironment));
   addField("occlusion", TypeF32, Offset(mOcclusion, AudioSampleEnvironment));
   addField("occlusionLFRatio", TypeF32, Offset(mOcclusionLFRatio, AudioSampleEnvironment));
   addField("occlusionRoomRatio", TypeF32, Offset(mOcclusionRoomRatio, AudioSampleEnvironment));
   addField("roomRolloff", TypeF32, Offset(mRoomRolloff, AudioSampleEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioSampleEnvironment));
   addField("outsideVolumeHF", TypeS32, Offset(mOutsideVolumeHF, AudioSampleEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioSampleEnvironment));
}

//------------------------------------------------------------------------------
// AudioDescription

void AudioDescription::declareFields()
{
   Parent::declareFields();
   // The settings sit in a nested Audio::Description, so an offset has two parts: where that
   // struct starts in the datablock and where the member lies in the struct. mVolume comes first
   // and adds 0; mIsLooping follows a four-byte float and adds 4. A member moved within the struct
   // needs no change here, as offsetof follows it.
   const U32 base = Offset(mDescription, AudioDescription);
   addField("volume", TypeF32, base + U32(offsetof(Audio::Description, mVolume)));
   addField("isLooping", TypeBool, base + U32(offsetof(Audio::Description, mIsLooping)));
   addField("is3D", TypeBool, base + U32(offsetof(Audio::Description, mIs3D)));
   addField("referenceDistance", TypeF32, base + U32(offsetof(Audio::Description, mReferenceDistance)));
   addField("maxDistance", TypeF32, base + U32(offsetof(Audio::Description, mMaxDistance)));
   addField("coneInsideAngle", TypeS32, base + U32(offsetof(Audio::Description, mConeInsideAngle)));
   addField("coneOutsideAngle", TypeS32, base + U32(offsetof(Audio::Description, mConeOutsideAngle)));
   addField("coneOutsideVolume", TypeF32, base + U32(offsetof(Audio::Description, mConeOutsideVolume)));
   addField("coneVector", TypePoint3F, base + U32(offsetof(Audio::Description, mConeVector)));
   addField("environmentLevel", TypeF32, base + U32(offsetof(Audio::Description, mEnvironmentLevel)));
   addField("loopCount", TypeS32, base + U32(offsetof(Audio::Description, mLoopCount)));
   addField("minLoopGap", TypeS32, base + U32(offsetof(Audio::Description, mMinLoopGap)));
   addField("maxLoopGap", TypeS32, base + U32(offsetof(Audio::Description, mMaxLoopGap)));
   addField("type", TypeS32, base + U32(offsetof(Audio::Description, mType)));
}

// Brings script values into range once, when the object is registered, and corrects them silently
// instead of refusing the object. Only a failure of the base class makes it return false. A value
// written to a field later does not pass through here by itself.
bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Audio::Description& d = mDescription;
   d.mVolume = std::clamp(d.mVolume, 0.0f, 1.0f);
   // Folds all negative counts into -1, the default, so -7 and -1 mean the same afterwards.
   if (d.mLoopCount < 0)
      d.mLoopCount = -1;
   d.mMaxLoopGap = getMax(d.mMinLoopGap, d.mMaxLoopGap);
   d.mMinLoopGap = getMax(d.mMinLoopGap, 0);

   // The distance, cone and environment values are corrected for 3D sounds only; for others they
   // stay as the script wrote them.
   if (d.mIs3D)
   {
      d.mReferenceDistance = getMax(d.mReferenceDistance, 0.0f);
      // The reference distance is already at least 0 here, and the maximum has to lie beyond it.
      // With a reference of 10 and a maximum of 5, the maximum becomes 10.01.
      if (d.mMaxDistance <= d.mReferenceDistance)
         d.mMaxDistance = d.mReferenceDistance + 0.01f;
      if (d.mConeInsideAngle > 360)
         d.mConeInsideAngle = 360;
      else if (d.mConeInsideAngle < 1)
         d.mConeInsideAngle = 0;
      // The inside angle is already within 0 to 360, so capping the outside angle first and then
      // raising it to the inside one satisfies both limits. Inside 90 with outside 45 gives 90 for
      // both; an outside angle of 400 becomes 360.
      d.mConeOutsideAngle = getMin(d.mConeOutsideAngle, 360);
      d.mConeOutsideAngle = getMax(d.mConeOutsideAngle, d.mConeInsideAngle);
      d.mConeOutsideVolume = std::clamp(d.mConeOutsideVolume, 0.0f, 1.0f);
      const F32 length = std::sqrt(d.mConeVector.x * d.mConeVector.x + d.mConeVector.y * d.mConeVector.y +
                                   d.mConeVector.z * d.mConeVector.z);
      // Scales the direction to length 1: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero
      // vector has no direction and is left alone, which also avoids dividing by zero.
      if (length > 0.0f)
         d.mConeVector.set(d.mConeVector.x / length, d.mConeVector.y / length, d.mConeVector.z / length);
      d.mEnvironmentLevel = std::clamp(d.mEnvironmentLevel, 0.0f, 1.0f);
   }
   if (d.mType > 31)
      d.mType = 0;
   return true;
}

//------------------------------------------------------------------------------
// AudioProfile

void AudioProfile::declareFields()
{
   Parent::declareFields();
   addField("filename", TypeFilename, Offset(mFilename, AudioProfile));
   addField("description", TypeAudioDescriptionPtr, Offset(mDescriptionObject, AudioProfile));
   addField("environment", TypeAudioSampleEnvironmentPtr, Offset(mSampleEnvironment, AudioProfile));
   addField("preload", TypeBool, Offset(mPreload, AudioProfile));
}

void AudioProfile::setTrackingMissingFiles(bool tracking) { gTrackingMissingFiles = tracking; }
bool AudioProfile::isTrackingMissingFiles() { return gTrackingMissingFiles; }

// Returns false for a bad reference but not for a sound that fails to load: the result of the
// early load is not looked at, so a profile with a missing file still registers.
bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A profile with an id in the datablock range may only refer to a description in that range
   // too. A profile outside the range may use any description, and one without a description
   // passes.
   if (mDescriptionObject && inDatablockRange(getId()) && !inDatablockRange(mDescriptionObject->getId()))
   {
      Con::printError("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }
   // Without a current AL context there is nowhere to put the samples, so the early load is
   // skipped. The null test on the name must stand before the look at its first character.
   if (mPreload && mFilename && mFilename[0] && alcGetCurrentContext())
   {
      // The member keeps the resource, so the sound decoded on the next lines stays with the
      // profile.
      mBuffer = AudioBuffer::find(mFilename);
      if (!mBuffer.isNull())
         mBuffer->getALBuffer();
   }
   return true;
}

bool AudioProfile::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   // The server side does not look for the file, nor does a client with tracking off. With
   // tracking on, a profile without a file name fails too, because AudioBuffer::find returns an
   // empty resource for it.
   if (!server && gTrackingMissingFiles)
   {
      // A missing file fails the preload, so the connection reports it missing.
      Resource<AudioBuffer> buffer = AudioBuffer::find(mFilename);
      if (buffer.isNull())
         return false;
   }
   return true;
}

//------------------------------------------------------------------------------
// Bit-stream forms. They need the engine's bit stream; a build without it
// sends the base datablock only.

#if __has_include("core/bitStream.h")
#include "core/bitStream.h"
// The call is passed through a macro so that the pack and unpack methods below need no conditional
// blocks of their own.
#define PLX_AUDIO_PACK(call) call
#else
// Expands to nothing, so the AudioStreams functions are not even named in such a build. Both ends
// of a connection must agree on this: a reader that expects the extra fields would take the bits
// that follow for them.
#define PLX_AUDIO_PACK(call)
#endif

// Packing and unpacking form a pair, here and in the classes below. The stream carries no field
// names, so the base part has to come first on both sides, and a change to one AudioStreams
// function needs the matching change in its partner.
void AudioEnvironment::packToBitStream(BitStream* stream)
{
   Parent::packToBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::packEnvironment(*stream, *this));
}
void AudioEnvironment::unpackFromBitStream(BitStream* stream)
{
   Parent::unpackFromBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::unpackEnvironment(*stream, *this));
}
void AudioSampleEnvironment::packToBitStream(BitStream* stream)
{
   Parent::packToBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::packSampleEnvironment(*stream, *this));
}
void AudioSampleEnvironment::unpackFromBitStream(BitStream* stream)
{
   Parent::unpackFromBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::unpackSampleEnvironment(*stream, *this));
}
void AudioDescription::packToBitStream(BitStream* stream)
{
   Parent::packToBitStream(stream);
   // Hands over the nested settings and not the datablock, so the stream code for descriptions
   // works on a plain Audio::Description.
   PLX_AUDIO_PACK(AudioStreams::packDescription(*stream, mDescription));
}
void AudioDescription::unpackFromBitStream(BitStream* stream)
{
   Parent::unpackFromBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::unpackDescription(*stream, mDescription));
}
void AudioProfile::packToBitStream(BitStream* stream)
{
   Parent::packToBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::packProfile(*stream, *this));
}
void AudioProfile::unpackFromBitStream(BitStream* stream)
{
   Parent::unpackFromBitStream(stream);
   PLX_AUDIO_PACK(AudioStreams::unpackProfile(*stream, *this));
}
#undef PLX_AUDIO_PACK
