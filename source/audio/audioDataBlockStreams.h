#pragma once
// The bit-stream forms of the audio datablocks, written against the bit
// stream's operations (putFlag, getFlag, writeInt, readInt, putUnitFloat,
// getUnitFloat, putUnitVector, getUnitVector, read, write, writeString,
// readString) so that any stream with them carries a datablock.
#include <cmath>

#include "audio/audioDataBlock.h"
#include "core/stringTable.h"
#include "sim/simBase.h"

namespace AudioStreams
{
/// Bits that hold count different values.
inline S32 bitsForCount(U32 count)
{
   S32 bits = 0;
   while ((U64(1) << bits) < count)
      bits++;
   return bits;
}

template <class S> void writeRangedInt(S& stream, S32 value, S32 low, S32 high)
{
   const S32 clamped = value < low ? low : (value > high ? high : value);
   stream.writeInt(clamped - low, bitsForCount(U32(high - low + 1)));
}
template <class S> S32 readRangedInt(S& stream, S32 low, S32 high)
{
   return stream.readInt(bitsForCount(U32(high - low + 1))) + low;
}

template <class S> void writeRangedFloat(S& stream, F32 value, F32 low, F32 high, S32 bits)
{
   const F32 clamped = value < low ? low : (value > high ? high : value);
   stream.putUnitFloat((clamped - low) / (high - low), bits);
}
template <class S> F32 readRangedFloat(S& stream, F32 low, F32 high, S32 bits)
{
   return low + stream.getUnitFloat(bits) * (high - low);
}

/// Raw: the 32-bit value in its memory form.
template <class S, class T> void writeRaw(S& stream, const T& value)
{
   static_assert(sizeof(T) == 4, "raw values are 32 bits");
   stream.write(4, &value);
}
template <class S, class T> void readRaw(S& stream, T& value)
{
   static_assert(sizeof(T) == 4, "raw values are 32 bits");
   stream.read(4, &value);
}

template <class S> void packDescription(S& stream, const Audio::Description& d)
{
   stream.putUnitFloat(d.mVolume, 6);
   if (stream.putFlag(d.mIsLooping))
   {
      writeRaw(stream, d.mLoopCount);
      writeRaw(stream, d.mMinLoopGap);
      writeRaw(stream, d.mMaxLoopGap);
   }
   stream.putFlag(d.mIsStreaming);
   if (stream.putFlag(d.mIs3D))
   {
      writeRaw(stream, d.mReferenceDistance);
      writeRaw(stream, d.mMaxDistance);
      stream.writeInt(d.mConeInsideAngle, 9);
      stream.writeInt(d.mConeOutsideAngle, 9);
      stream.putUnitFloat(d.mConeOutsideVolume, 6);
      stream.putUnitVector(d.mConeVector, 8);
      writeRaw(stream, d.mEnvironmentLevel);
   }
   stream.writeInt(d.mType, 3);
}

template <class S> void unpackDescription(S& stream, Audio::Description& d)
{
   d.mVolume = stream.getUnitFloat(6);
   d.mIsLooping = stream.getFlag();
   if (d.mIsLooping)
   {
      readRaw(stream, d.mLoopCount);
      readRaw(stream, d.mMinLoopGap);
      readRaw(stream, d.mMaxLoopGap);
   }
   d.mIsStreaming = stream.getFlag();
   d.mIs3D = stream.getFlag();
   if (d.mIs3D)
   {
      readRaw(stream, d.mReferenceDistance);
      readRaw(stream, d.mMaxDistance);
      d.mConeInsideAngle = stream.readInt(9);
      d.mConeOutsideAngle = stream.readInt(9);
      d.mConeOutsideVolume = stream.getUnitFloat(6);
      stream.getUnitVector(d.mConeVector, 8);
      readRaw(stream, d.mEnvironmentLevel);
   }
   d.mType = stream.readInt(3);
}

template <class S> void packProfile(S& stream, const AudioProfile& p)
{
   if (stream.putFlag(p.mDescriptionObject != nullptr))
      stream.writeInt(S32(p.mDescriptionObject->getId()) - DataBlockObjectIdFirst, 10);
   if (stream.putFlag(p.mSampleEnvironment != nullptr))
      stream.writeInt(S32(p.mSampleEnvironment->getId()) - DataBlockObjectIdFirst, 10);
   stream.writeString(p.mFilename ? p.mFilename : "", 255);
}

template <class S> void unpackProfile(S& stream, AudioProfile& p)
{
   p.mDescriptionObject = nullptr;
   p.mSampleEnvironment = nullptr;
   if (stream.getFlag())
      Sim::findAudioDescription(SimObjectId(stream.readInt(10) + DataBlockObjectIdFirst), p.mDescriptionObject);
   if (stream.getFlag())
      Sim::findAudioSampleEnvironment(SimObjectId(stream.readInt(10) + DataBlockObjectIdFirst), p.mSampleEnvironment);
   char name[256];
   stream.readString(name);
   p.mFilename = StringTable_insert(name, true);
   p.mPreload = true;
}

template <class S> void packEnvironment(S& stream, const AudioEnvironment& e)
{
   if (stream.putFlag(e.mUseRoom))
   {
      stream.writeInt(e.mRoom, 5);
      return;
   }
   writeRangedInt(stream, e.mRoomHF, -10000, 0);
   writeRangedInt(stream, e.mReflections, -10000, 10000);
   writeRangedInt(stream, e.mReverb, -10000, 2000);
   writeRangedFloat(stream, e.mRoomRolloffFactor, 0.1f, 10.0f, 8);
   writeRangedFloat(stream, e.mDecayTime, 0.1f, 20.0f, 8);
   writeRangedFloat(stream, e.mDecayHFRatio, 0.1f, 20.0f, 8);
   writeRangedFloat(stream, e.mReflectionsDelay, 0.0f, 0.3f, 9);
   writeRangedFloat(stream, e.mReverbDelay, 0.0f, 0.1f, 7);
   writeRangedInt(stream, e.mRoomVolume, -10000, 0);
   writeRangedFloat(stream, e.mEffectVolume, 0.0f, 1.0f, 8);
   writeRangedFloat(stream, e.mDamping, 0.0f, 2.0f, 9);
   writeRangedFloat(stream, e.mEnvironmentSize, 1.0f, 100.0f, 10);
   writeRangedFloat(stream, e.mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   writeRangedFloat(stream, e.mAirAbsorption, -100.0f, 0.0f, 10);
   stream.writeInt(e.mFlags, 6);
}

template <class S> void unpackEnvironment(S& stream, AudioEnvironment& e)
{
   e.mUseRoom = stream.getFlag();
   if (e.mUseRoom)
   {
      e.mRoom = stream.readInt(5);
      return;
   }
   e.mRoomHF = readRangedInt(stream, -10000, 0);
   e.mReflections = readRangedInt(stream, -10000, 10000);
   e.mReverb = readRangedInt(stream, -10000, 2000);
   e.mRoomRolloffFactor = readRangedFloat(stream, 0.1f, 10.0f, 8);
   e.mDecayTime = readRangedFloat(stream, 0.1f, 20.0f, 8);
   e.mDecayHFRatio = readRangedFloat(stream, 0.1f, 20.0f, 8);
   e.mReflectionsDelay = readRangedFloat(stream, 0.0f, 0.3f, 9);
   e.mReverbDelay = readRangedFloat(stream, 0.0f, 0.1f, 7);
   e.mRoomVolume = readRangedInt(stream, -10000, 0);
   e.mEffectVolume = readRangedFloat(stream, 0.0f, 1.0f, 8);
   e.mDamping = readRangedFloat(stream, 0.0f, 2.0f, 9);
   e.mEnvironmentSize = readRangedFloat(stream, 1.0f, 100.0f, 10);
   e.mEnvironmentDiffusion = readRangedFloat(stream, 0.0f, 1.0f, 8);
   e.mAirAbsorption = readRangedFloat(stream, -100.0f, 0.0f, 10);
   e.mFlags = stream.readInt(6);
}

template <class S> void packSampleEnvironment(S& stream, const AudioSampleEnvironment& e)
{
   writeRangedInt(stream, e.mDirect, -10000, 1000);
   writeRangedInt(stream, e.mDirectHF, -10000, 0);
   writeRangedInt(stream, e.mRoom, -10000, 1000);
   writeRangedInt(stream, e.mRoomHF, -10000, 0);
   writeRangedFloat(stream, e.mObstruction, 0.0f, 1.0f, 9);
   writeRangedFloat(stream, e.mObstructionLFRatio, 0.0f, 1.0f, 8);
   writeRangedFloat(stream, e.mOcclusion, 0.0f, 1.0f, 9);
   writeRangedFloat(stream, e.mOcclusionLFRatio, 0.0f, 1.0f, 8);
   writeRangedFloat(stream, e.mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   writeRangedFloat(stream, e.mRoomRolloff, 0.0f, 10.0f, 9);
   writeRangedFloat(stream, e.mAirAbsorption, 0.0f, 10.0f, 9);
   writeRangedInt(stream, e.mOutsideVolumeHF, -10000, 0);
   stream.writeInt(e.mFlags, 3);
}

template <class S> void unpackSampleEnvironment(S& stream, AudioSampleEnvironment& e)
{
   e.mDirect = readRangedInt(stream, -10000, 1000);
   e.mDirectHF = readRangedInt(stream, -10000, 0);
   e.mRoom = readRangedInt(stream, -10000, 1000);
   e.mRoomHF = readRangedInt(stream, -10000, 0);
   e.mObstruction = readRangedFloat(stream, 0.0f, 1.0f, 9);
   e.mObstructionLFRatio = readRangedFloat(stream, 0.0f, 1.0f, 8);
   e.mOcclusion = readRangedFloat(stream, 0.0f, 1.0f, 9);
   e.mOcclusionLFRatio = readRangedFloat(stream, 0.0f, 1.0f, 8);
   e.mOcclusionRoomRatio = readRangedFloat(stream, 0.0f, 10.0f, 9);
   e.mRoomRolloff = readRangedFloat(stream, 0.0f, 10.0f, 9);
   e.mAirAbsorption = readRangedFloat(stream, 0.0f, 10.0f, 9);
   e.mOutsideVolumeHF = readRangedInt(stream, -10000, 0);
   e.mFlags = stream.readInt(3);
}
} // namespace AudioStreams
