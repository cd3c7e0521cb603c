/*
 * Turns audio descriptions, environments, sample environments and profiles into bits and back. For
 * the first three, a single transfer template names the fields in stream order, and the adapter
 * passed as Io, PackTo or UnpackFrom, decides whether each step writes or reads. Ranged values go
 * through the helpers at the top, which shift them to start at zero and pack them into few bits. A
 * profile has its own pair of functions, as it carries datablock ids that are looked up on
 * arrival. The stream holds no field names or sizes, so both ends must agree on order, ranges and
 * bit counts.
 */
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
   // Finds the smallest bits with 2^bits >= count: 10001 values need 14 bits, since 8192 is too
   // few and 16384 is enough. A count of 0 or 1 gives 0 bits. The shift is done in 64 bits so that
   // counts above 2^31 still end the loop.
   S32 bits = 0;
   while ((U64(1) << bits) < count)
      bits++;
   return bits;
}

template <class S> void writeRangedInt(S& stream, S32 value, S32 low, S32 high)
{
   // Clamping first keeps the offset from going negative or overflowing its bits. For -10000 to
   // 2000, a value of -3000 is sent as 7000 in 14 bits, and 5000 is sent as 12000, which reads
   // back as 2000.
   const S32 clamped = value < low ? low : (value > high ? high : value);
   stream.writeInt(clamped - low, bitsForCount(U32(high - low + 1)));
}
template <class S> S32 readRangedInt(S& stream, S32 low, S32 high)
{
   // Must be given the same low and high as the writer, since both the width and the offset are
   // worked out from them.
   return stream.readInt(bitsForCount(U32(high - low + 1))) + low;
}

template <class S> void writeRangedFloat(S& stream, F32 value, F32 low, F32 high, S32 bits)
{
   // Scales the clamped value to 0..1, so high must differ from low. In the range 0.1 to 20, a
   // value of 10.05 becomes 0.5. The bit count sets the precision, so what is read back is only
   // close to what was written.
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

/// Writes a datablock's values to a stream: the side of transfer that packs.
template <class S> struct PackTo
{
   S& stream;

   // Returns the flag as well as sending it, because the transfer functions branch on the result
   // to decide which fields follow.
   bool flag(bool value) { return stream.putFlag(value); }
   template <class T> void integer(const T& value, S32 bits) { stream.writeInt(value, bits); }
   void rangedInt(S32 value, S32 low, S32 high) { writeRangedInt(stream, value, low, high); }
   void rangedFloat(F32 value, F32 low, F32 high, S32 bits) { writeRangedFloat(stream, value, low, high, bits); }
   void unitFloat(F32 value, S32 bits) { stream.putUnitFloat(value, bits); }
   template <class V> void unitVector(const V& value, S32 bits) { stream.putUnitVector(value, bits); }
   template <class T> void raw(const T& value) { writeRaw(stream, value); }
};

/// Reads a datablock's values from a stream: the side of transfer that unpacks.
template <class S> struct UnpackFrom
{
   S& stream;

   // Stores the flag and returns it, so unpacking takes the same branch that packing took.
   bool flag(bool& value) { return value = stream.getFlag(); }
   template <class T> void integer(T& value, S32 bits) { value = stream.readInt(bits); }
   void rangedInt(S32& value, S32 low, S32 high) { value = readRangedInt(stream, low, high); }
   void rangedFloat(F32& value, F32 low, F32 high, S32 bits) { value = readRangedFloat(stream, low, high, bits); }
   void unitFloat(F32& value, S32 bits) { value = stream.getUnitFloat(bits); }
   template <class V> void unitVector(V& value, S32 bits) { stream.getUnitVector(value, bits); }
   template <class T> void raw(T& value) { readRaw(stream, value); }
};

// Each transfer lists a datablock's stream form once, for packing (a const
// datablock through PackTo) and unpacking (through UnpackFrom) alike.

template <class Io, class D> void transferDescription(Io& io, D& d)
{
   // The order of these calls is the stream layout. Moving, adding or resizing one changes both
   // directions together, but a peer built with the old list would misread everything after it.
   io.unitFloat(d.mVolume, 6);
   if (io.flag(d.mIsLooping))
   {
      // Sent only for looping sounds; otherwise the receiver keeps the loop values it already had.
      // The 3D fields below work the same way.
      io.raw(d.mLoopCount);
      io.raw(d.mMinLoopGap);
      io.raw(d.mMaxLoopGap);
   }
   io.flag(d.mIsStreaming);
   if (io.flag(d.mIs3D))
   {
      io.raw(d.mReferenceDistance);
      io.raw(d.mMaxDistance);
      // Sent without clamping, so the angle has to fit 9 bits, 0 to 511, which covers a full
      // circle of 360 degrees.
      io.integer(d.mConeInsideAngle, 9);
      io.integer(d.mConeOutsideAngle, 9);
      io.unitFloat(d.mConeOutsideVolume, 6);
      io.unitVector(d.mConeVector, 8);
      io.raw(d.mEnvironmentLevel);
   }
   io.integer(d.mType, 3);
}

template <class Io, class E> void transferEnvironment(Io& io, E& e)
{
   // A preset replaces the detailed settings: only its number follows, in 5 bits (0 to 31), and
   // the receiver's other fields stay as they were.
   if (io.flag(e.mUseRoom))
   {
      io.integer(e.mRoom, 5);
      return;
   }
   io.rangedInt(e.mRoomHF, -10000, 0);
   io.rangedInt(e.mReflections, -10000, 10000);
   io.rangedInt(e.mReverb, -10000, 2000);
   io.rangedFloat(e.mRoomRolloffFactor, 0.1f, 10.0f, 8);
   io.rangedFloat(e.mDecayTime, 0.1f, 20.0f, 8);
   io.rangedFloat(e.mDecayHFRatio, 0.1f, 20.0f, 8);
   io.rangedFloat(e.mReflectionsDelay, 0.0f, 0.3f, 9);
   io.rangedFloat(e.mReverbDelay, 0.0f, 0.1f, 7);
   io.rangedInt(e.mRoomVolume, -10000, 0);
   io.rangedFloat(e.mEffectVolume, 0.0f, 1.0f, 8);
   io.rangedFloat(e.mDamping, 0.0f, 2.0f, 9);
   io.rangedFloat(e.mEnvironmentSize, 1.0f, 100.0f, 10);
   io.rangedFloat(e.mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   io.rangedFloat(e.mAirAbsorption, -100.0f, 0.0f, 10);
   io.integer(e.mFlags, 6);
}

template <class Io, class E> void transferSampleEnvironment(Io& io, E& e)
{
   // No flags here: each field is sent whatever its value, and the widths asked for add up to 134
   // bits.
   io.rangedInt(e.mDirect, -10000, 1000);
   io.rangedInt(e.mDirectHF, -10000, 0);
   io.rangedInt(e.mRoom, -10000, 1000);
   io.rangedInt(e.mRoomHF, -10000, 0);
   io.rangedFloat(e.mObstruction, 0.0f, 1.0f, 9);
   io.rangedFloat(e.mObstructionLFRatio, 0.0f, 1.0f, 8);
   io.rangedFloat(e.mOcclusion, 0.0f, 1.0f, 9);
   io.rangedFloat(e.mOcclusionLFRatio, 0.0f, 1.0f, 8);
   io.rangedFloat(e.mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   io.rangedFloat(e.mRoomRolloff, 0.0f, 10.0f, 9);
   io.rangedFloat(e.mAirAbsorption, 0.0f, 10.0f, 9);
   io.rangedInt(e.mOutsideVolumeHF, -10000, 0);
   io.integer(e.mFlags, 3);
}

template <class S> void packDescription(S& stream, const Audio::Description& d)
{
   PackTo<S> io{stream};
   transferDescription(io, d);
}
template <class S> void unpackDescription(S& stream, Audio::Description& d)
{
   UnpackFrom<S> io{stream};
   transferDescription(io, d);
}
template <class S> void packEnvironment(S& stream, const AudioEnvironment& e)
{
   PackTo<S> io{stream};
   transferEnvironment(io, e);
}
template <class S> void unpackEnvironment(S& stream, AudioEnvironment& e)
{
   UnpackFrom<S> io{stream};
   transferEnvironment(io, e);
}
template <class S> void packSampleEnvironment(S& stream, const AudioSampleEnvironment& e)
{
   PackTo<S> io{stream};
   transferSampleEnvironment(io, e);
}
template <class S> void unpackSampleEnvironment(S& stream, AudioSampleEnvironment& e)
{
   UnpackFrom<S> io{stream};
   transferSampleEnvironment(io, e);
}

template <class S> void packProfile(S& stream, const AudioProfile& p)
{
   // A reference travels as one flag and, if set, the id's offset from DataBlockObjectIdFirst. Ten
   // bits hold offsets 0 to 1023.
   if (stream.putFlag(p.mDescriptionObject != nullptr))
      stream.writeInt(S32(p.mDescriptionObject->getId()) - DataBlockObjectIdFirst, 10);
   if (stream.putFlag(p.mSampleEnvironment != nullptr))
      stream.writeInt(S32(p.mSampleEnvironment->getId()) - DataBlockObjectIdFirst, 10);
   stream.writeString(p.mFilename ? p.mFilename : "", 255);
}

template <class S> void unpackProfile(S& stream, AudioProfile& p)
{
   // Cleared first, so that a reference the sender did not have ends up null even if this object
   // held one before.
   p.mDescriptionObject = nullptr;
   p.mSampleEnvironment = nullptr;
   if (stream.getFlag())
      Sim::findAudioDescription(SimObjectId(stream.readInt(10) + DataBlockObjectIdFirst), p.mDescriptionObject);
   if (stream.getFlag())
      Sim::findAudioSampleEnvironment(SimObjectId(stream.readInt(10) + DataBlockObjectIdFirst), p.mSampleEnvironment);
   // Room for the 255 characters packProfile allows plus the terminator. The name is then put in
   // the string table because this buffer ends with the function.
   char name[256];
   stream.readString(name);
   p.mFilename = StringTable_insert(name, true);
   // Not part of the stream: an unpacked profile is marked for preloading whatever the sender had.
   p.mPreload = true;
}
} // namespace AudioStreams
