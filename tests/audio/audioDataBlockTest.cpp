// The audio datablocks: their fields brought into range on registration, the
// profile's rules, the console pointer types, and their bit-stream forms.
#include <cstring>
#include <deque>

#include "audio/audioDataBlock.h"
#include "audio/audioDataBlockStreams.h"
#include "audioTestSupport.h"
#include "sim/simBase.h"

using namespace audiotest;

namespace
{
/// Records what a datablock writes (each call with its bit count) and gives
/// it back in the same order when read.
struct RecordingStream
{
   // One stream call. Only the value member that belongs to the kind is filled in; the others stay
   // zero or empty.
   struct Entry
   {
      char kind; ///< 'f' flag, 'i' integer, 'u' unit float, 'v' vector, 'r' raw, 's' string
      S32 bits;
      S64 integer;
      F32 real;
      Point3F vector;
      std::string text;
   };
   // First in, first out: packing appends at the back and unpacking takes from the front, so a
   // reader that asks for fields in another order than the writer meets an entry of the wrong
   // kind.
   std::deque<Entry> entries;

   // Hands the value back so that a writer can send a flag and branch on it in one expression.
   bool putFlag(bool value)
   {
      entries.push_back({'f', 1, value, 0, {}, {}});
      return value;
   }
   bool getFlag() { return take('f').integer != 0; }
   // Keeps only the low bits, as a field of that width would: 9 in 3 bits is 9 & 7 = 1, and -1 in
   // 3 bits becomes 7, with no sign restored on reading. The 32-bit case is separate because
   // shifting a 32-bit value by 32 is undefined.
   void writeInt(S32 value, S32 bits)
   {
      const U32 mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
      entries.push_back({'i', bits, S64(U32(value) & mask), 0, {}, {}});
   }
   // The reader's bit count is ignored, so a width that differs from the writer's goes unnoticed
   // here; tests of a width look at the recorded entry instead.
   S32 readInt(S32) { return S32(take('i').integer); }
   // Scales 0..1 to whole steps and cuts off the fraction, so the error stays below about one
   // step: 0.5 in 6 bits is 31.5 of 63 steps, is stored as 31 and reads back as about 0.492. The
   // width must be below 32 for the shift.
   void putUnitFloat(F32 value, S32 bits)
   {
      const U32 steps = (1u << bits) - 1;
      entries.push_back({'u', bits, S64(value * F32(steps)), 0, {}, {}});
   }
   F32 getUnitFloat(S32 bits) { return F32(take('u').integer) / F32((1u << bits) - 1); }
   // Kept at full precision: the rounding of a real stream's packed vector does not show in these
   // tests.
   void putUnitVector(const Point3F& v, S32 bits) { entries.push_back({'v', bits, 0, 0, v, {}}); }
   void getUnitVector(Point3F& v, S32) { v = take('v').vector; }
   // Each raw entry holds a single F32, so a call must pass exactly four bytes; the recorded width
   // is 32 whatever the size.
   bool write(U32 size, const void* source)
   {
      F32 value;
      std::memcpy(&value, source, size);
      entries.push_back({'r', 32, 0, value, {}, {}});
      return true;
   }
   bool read(U32 size, void* destination)
   {
      const F32 value = take('r').real;
      std::memcpy(destination, &value, size);
      return true;
   }
   void writeString(const char* text, S32) { entries.push_back({'s', 0, 0, 0, {}, text}); }
   // The caller's buffer holds 256 characters, so the recorded text may have at most 255 before
   // its terminator.
   void readString(char destination[256]) { std::strcpy(destination, take('s').text.c_str()); }

   // The entry is copied before the pop destroys it. A wrong kind is reported without ending the
   // test, and the queue must not be empty, since front() has no result then.
   Entry take(char kind)
   {
      Entry entry = entries.front();
      entries.pop_front();
      EXPECT_EQ(entry.kind, kind);
      return entry;
   }
};

class AudioDataBlockTest : public AudioFixture
{
 protected:
   // Null also when the name belongs to an object of another class, so the tests can use it to
   // check that an object is absent.
   template <class T> T* object(const char* name) { return dynamic_cast<T*>(Sim::lookupObject(name)); }
};
} // namespace

// Each block breaks several rules at once, and the fields are read back after registration to see
// what they were changed to.
TEST_F(AudioDataBlockTest, DescriptionsComeIntoRangeOnRegistration)
{
   eval(R"(
      datablock AudioDescription(Gaps) { volume = 1.5; loopCount = -7; minLoopGap = 500; maxLoopGap = 100; type = 32; };
      datablock AudioDescription(NegativeGaps) { volume = -1; minLoopGap = -5; maxLoopGap = -10; type = 9; };
      datablock AudioDescription(Placed) { is3D = true; referenceDistance = 10; maxDistance = 5;
         coneInsideAngle = 400; coneOutsideAngle = 90; coneOutsideVolume = 2; coneVector = "0 3 4"; environmentLevel = -1; };
      datablock AudioDescription(Cone) { is3D = true; coneInsideAngle = 180; coneOutsideAngle = 90; };
      datablock AudioDescription(NoCone) { is3D = true; referenceDistance = -3; coneInsideAngle = 0; };
      datablock AudioDescription(Flat) { referenceDistance = 10; maxDistance = 5; coneInsideAngle = 400; };
   )");
   const Audio::Description& gaps = object<AudioDescription>("Gaps")->mDescription;
   EXPECT_EQ(gaps.mVolume, 1.0f);
   EXPECT_EQ(gaps.mLoopCount, -1);
   EXPECT_EQ(gaps.mMinLoopGap, 500);
   // The maximum was below the minimum, so it is raised from 100 to 500.
   EXPECT_EQ(gaps.mMaxLoopGap, 500);
   // Type 32 is out of range and becomes 0, while the 9 of the next block is kept.
   EXPECT_EQ(gaps.mType, 0);
   const Audio::Description& negative = object<AudioDescription>("NegativeGaps")->mDescription;
   EXPECT_EQ(negative.mVolume, 0.0f);
   EXPECT_EQ(negative.mMinLoopGap, 0);
   // The maximum of -10 is expected as -5, which is the minimum as written and not the 0 it is
   // brought up to. Adjusting the two in the other order would give another result.
   EXPECT_EQ(negative.mMaxLoopGap, -5);
   EXPECT_EQ(negative.mType, 9);
   const Audio::Description& placed = object<AudioDescription>("Placed")->mDescription;
   // A maximum distance below the reference distance ends just beyond it: 10 + 0.01.
   EXPECT_FLOAT_EQ(placed.mMaxDistance, 10.01f);
   EXPECT_EQ(placed.mConeInsideAngle, 360);
   // The outside angle may not be smaller than the inside one, so 90 follows the inside angle,
   // itself cut from 400 to 360.
   EXPECT_EQ(placed.mConeOutsideAngle, 360);
   EXPECT_EQ(placed.mConeOutsideVolume, 1.0f);
   // The cone vector is normalised: "0 3 4" has length 5, giving 0, 0.6 and 0.8.
   EXPECT_FLOAT_EQ(placed.mConeVector.y, 0.6f);
   EXPECT_FLOAT_EQ(placed.mConeVector.z, 0.8f);
   EXPECT_EQ(placed.mEnvironmentLevel, 0.0f);
   EXPECT_EQ(object<AudioDescription>("Cone")->mDescription.mConeOutsideAngle, 180);
   const Audio::Description& noCone = object<AudioDescription>("NoCone")->mDescription;
   EXPECT_EQ(noCone.mConeInsideAngle, 0);
   EXPECT_EQ(noCone.mReferenceDistance, 0.0f);
   // Only 3D descriptions have their distances and cone checked.
   const Audio::Description& flat = object<AudioDescription>("Flat")->mDescription;
   EXPECT_EQ(flat.mMaxDistance, 5.0f);
   EXPECT_EQ(flat.mConeInsideAngle, 400);
}

TEST_F(AudioDataBlockTest, ProfilesAndThePointerTypes)
{
   eval(R"(
      datablock AudioDescription(Networked) { volume = 1; };
      new AudioDescription(Local) { volume = 1; };
      datablock AudioSampleEnvironment(Muffled) { occlusion = 0.5; };
      datablock AudioProfile(Good) { filename = "tone.wav"; description = Networked; environment = Muffled; };
      new AudioProfile(LocalProfile) { filename = "tone.wav"; description = Local; };
   )");
   AudioProfile* good = object<AudioProfile>("Good");
   ASSERT_NE(good, nullptr);
   EXPECT_EQ(good->mDescriptionObject, object<AudioDescription>("Networked"));
   EXPECT_EQ(good->mSampleEnvironment, object<AudioSampleEnvironment>("Muffled"));
   // Read from script, a datablock pointer field gives the object's id, not its name.
   EXPECT_EQ(eval("return Good.description;"), eval("return Networked.getId();"));
   // Made with new instead of datablock, a profile may name a description that was made with new
   // too.
   EXPECT_NE(object<AudioProfile>("LocalProfile"), nullptr);

   // A networkable profile cannot name a description that is not.
   lines().clear();
   eval(R"(datablock AudioProfile(Bad) { filename = "tone.wav"; description = Local; };)");
   EXPECT_EQ(object<AudioProfile>("Bad"), nullptr);
   EXPECT_TRUE(sawLine("AudioProfile: data dataBlock not networkable (use datablock to create)."));

   // A pointer field takes only an object of its own class.
   lines().clear();
   eval("Good.description = Muffled; Good.environment = \"\";");
   // A refused assignment does not keep the old pointer: the field held Networked and is null now.
   EXPECT_EQ(good->mDescriptionObject, nullptr);
   EXPECT_EQ(good->mSampleEnvironment, nullptr);
   EXPECT_TRUE(sawLine("Object 'Muffled' is not a member of the 'AudioDescription' data block class"));
   eval("new GuiControlProfile(SoundLook) { soundButtonDown = Networked; soundButtonOver = Good; };");
   EXPECT_EQ(eval("return SoundLook.soundButtonDown;"), "");
   EXPECT_EQ(eval("return SoundLook.soundButtonOver;"), eval("return Good.getId();"));
   EXPECT_TRUE(sawLine("Object 'Networked' is not a member of the 'AudioProfile' data block class"));

   AudioProfile* found = nullptr;
   EXPECT_TRUE(Sim::findAudioProfile("Good", found));
   EXPECT_EQ(found, good);
   AudioDescription* description = nullptr;
   // The name exists but belongs to a profile, so the lookup by class fails.
   EXPECT_FALSE(Sim::findAudioDescription("Good", description));
   // An id finds the object as well as a name does.
   EXPECT_TRUE(Sim::findAudioDescription(object<AudioDescription>("Networked")->getId(), description));
}

TEST_F(AudioDataBlockTest, PreloadedProfilesReadTheirFileOnce)
{
   // Audio has to run before the buffers are asked for: without a device getALBuffer gives 0.
   startAudio();
   eval(R"(
      datablock AudioDescription(Plain) { volume = 1; };
      datablock AudioProfile(Preloaded) { filename = "tone.wav"; description = Plain; preload = true; };
      datablock AudioProfile(Missing) { filename = "missing.wav"; description = Plain; preload = true; };
   )");
   AudioProfile* preloaded = object<AudioProfile>("Preloaded");
   ASSERT_FALSE(preloaded->mBuffer.isNull());
   EXPECT_NE(preloaded->mBuffer->getALBuffer(), 0u);
   EXPECT_TRUE(object<AudioProfile>("Missing")->mBuffer.isNull());

   // A client receiving datablocks reports a profile whose file it lacks.
   char error[256] = "";
   // The same missing file passes while tracking is off, fails with tracking on and a first
   // argument of false, and passes again when that argument is true.
   EXPECT_TRUE(object<AudioProfile>("Missing")->preload(false, error));
   AudioProfile::setTrackingMissingFiles(true);
   EXPECT_FALSE(object<AudioProfile>("Missing")->preload(false, error));
   EXPECT_TRUE(preloaded->preload(false, error));
   EXPECT_TRUE(object<AudioProfile>("Missing")->preload(true, error));
   // The setting is static and would carry over into later tests. The checks above do not end the
   // test when they fail, so this line is still reached.
   AudioProfile::setTrackingMissingFiles(false);
}

TEST_F(AudioDataBlockTest, BitStreamForms)
{
   eval(R"(
      datablock AudioDescription(Sent) { volume = 0.5; isLooping = true; loopCount = 3; is3D = true;
         referenceDistance = 2; maxDistance = 50; coneInsideAngle = 90; coneOutsideAngle = 180; type = 9; };
      datablock AudioSampleEnvironment(Env) { direct = -20000; occlusion = 0.5; roomRolloff = 5; flags = 5; };
      datablock AudioEnvironment(Room) { room = "CAVE"; };
      datablock AudioEnvironment(Tuned) { useRoom = false; decayTime = 20; airAbsorption = -50; flags = 3; };
      datablock AudioProfile(SentProfile) { filename = "tone.wav"; description = Sent; environment = Env; };
   )");

   // The type goes in 3 bits: 9 arrives as 1.
   RecordingStream stream;
   // One stream serves all the round trips below. Each must leave it empty, by unpacking or by
   // clearing, or the entries looked up by index would belong to an earlier one.
   AudioStreams::packDescription(stream, object<AudioDescription>("Sent")->mDescription);
   EXPECT_EQ(stream.entries.back().kind, 'i');
   EXPECT_EQ(stream.entries.back().bits, 3);
   Audio::Description received;
   AudioStreams::unpackDescription(stream, received);
   // Nothing left over means that unpacking read as many entries as packing wrote.
   EXPECT_TRUE(stream.entries.empty());
   EXPECT_EQ(received.mType, 1);
   // The tolerance is one step of a 6-bit unit float.
   EXPECT_NEAR(received.mVolume, 0.5f, 1.0f / 63);
   EXPECT_TRUE(received.mIsLooping);
   EXPECT_EQ(received.mLoopCount, 3);
   EXPECT_EQ(received.mMaxDistance, 50.0f);
   EXPECT_EQ(received.mConeOutsideAngle, 180);

   // With useRoom set only the room is sent, in 5 bits.
   AudioStreams::packEnvironment(stream, *object<AudioEnvironment>("Room"));
   // The useRoom flag and the room number; "CAVE" goes out as 8.
   ASSERT_EQ(stream.entries.size(), 2u);
   EXPECT_EQ(stream.entries[1].integer, 8);
   EXPECT_EQ(stream.entries[1].bits, 5);
   stream.entries.clear();
   AudioStreams::packEnvironment(stream, *object<AudioEnvironment>("Tuned"));
   // The flag, now false, and fifteen values. Integer widths follow from the ranges: 10001 values
   // do not fit 13 bits (8192) but fit 14 (16384), and 20001 values need 15 (32768).
   EXPECT_EQ(stream.entries.size(), 16u);
   EXPECT_EQ(stream.entries[1].bits, 14); // roomHF in [-10000, 0]: 10001 values
   EXPECT_EQ(stream.entries[2].bits, 15); // reflections in [-10000, 10000]
   AudioEnvironment tuned;
   AudioStreams::unpackEnvironment(stream, tuned);
   EXPECT_FALSE(tuned.mUseRoom);
   EXPECT_NEAR(tuned.mDecayTime, 20.0f, 0.01f);
   EXPECT_NEAR(tuned.mAirAbsorption, -50.0f, 0.1f);
   EXPECT_EQ(tuned.mFlags, 3);

   AudioStreams::packSampleEnvironment(stream, *object<AudioSampleEnvironment>("Env"));
   AudioSampleEnvironment env;
   AudioStreams::unpackSampleEnvironment(stream, env);
   // The script asked for -20000; what arrives is the limit, -10000.
   EXPECT_EQ(env.mDirect, -10000);
   EXPECT_NEAR(env.mOcclusion, 0.5f, 1.0f / 511);
   // One 9-bit step over a range of 10 is 10/511, about 0.02; for the occlusion above, with a
   // range of 1, it is 1/511.
   EXPECT_NEAR(env.mRoomRolloff, 5.0f, 10.0f / 511);
   EXPECT_EQ(env.mFlags, 5);

   // A profile names its datablocks by id and sends its file name.
   AudioStreams::packProfile(stream, *object<AudioProfile>("SentProfile"));
   // Ids are sent as their distance from 3, so id 10 would go out as 7.
   EXPECT_EQ(stream.entries[1].integer, S64(object<AudioDescription>("Sent")->getId()) - 3);
   AudioProfile profile;
   AudioStreams::unpackProfile(stream, profile);
   // The id turns back into the very same object because sender and receiver share one simulation
   // here.
   EXPECT_EQ(profile.mDescriptionObject, object<AudioDescription>("Sent"));
   EXPECT_EQ(profile.mSampleEnvironment, object<AudioSampleEnvironment>("Env"));
   EXPECT_STREQ(profile.mFilename, "tone.wav");
   // The script above does not set preload; a profile read from a stream is expected to have it
   // on.
   EXPECT_TRUE(profile.mPreload);
}
