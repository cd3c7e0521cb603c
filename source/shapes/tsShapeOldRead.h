#pragma once
// Shape files before version 19 keep their records one after another in one
// stream. This reader rebuilds from them the three data streams the current
// assembly expects, reading the sequences and the material list on the way,
// and converts the key data of files before version 17.
#include <vector>

#include "platform/types.h"

class Stream;
class TSShape;
struct ShapeSequence;

class TSShapeOldRead
{
 public:
   /// Units the rebuilt streams grow by.
   static constexpr U32 GrowStep = 25000;

   TSShapeOldRead(TSShape& shape, Stream& stream) : mShape(shape), mStream(stream) {}

   /// Reads the rest of the file; false (with getFailure) when it is bad.
   bool read();
   const char* getFailure() const { return mFailure ? mFailure : "the file cannot be read"; }
   /// The three streams as one word buffer with the starts of the 16- and
   /// 8-bit parts and the total, in words.
   void takeBuffers(std::vector<S32>& buffer, U32& start16, U32& start8, U32& total);

   /// The sequence reader's first key frames (files before version 17).
   static void addFirstKeyframe(S32 first);
   static void clearFirstKeyframes();
   static const std::vector<S32>& getFirstKeyframes();

   /// Where a sequence's key data lie: each array's start and entry count.
   struct KeyArrays
   {
      U8* rotations;
      U64 rotationCount;
      U8* translations;
      U64 translationCount;
      U8* objectStates;
      U64 objectStateCount;
      U8* decalStates;
      U64 decalStateCount;
   };
   /// Sets the sequence's bases from its key frame base entry (three words)
   /// and turns its key data from key frame order into member order. Null,
   /// or why the data cannot be converted.
   static const char* convertSequenceKeys(ShapeSequence& seq, const S32* entry, const KeyArrays& arrays);

   /// Turns old-style skins into objects of their own (files before version 23).
   static void convertSkins(TSShape& shape, S32 numMeshes, S32 numSkins, const std::vector<S32>& firstSkin,
                            const std::vector<S32>& skinCount, std::vector<U8>& kinds);

 private:
   TSShape& mShape;
   Stream& mStream;
   const char* mFailure = nullptr;
   std::vector<S32> mBuf32;
   std::vector<S16> mBuf16;
   std::vector<S8> mBuf8;
   S32 mGuard32 = 0;
   S16 mGuard16 = 0;
   S8 mGuard8 = 0;
   std::vector<S32> mKeyframeBase;
   /// Where the node transforms and the states begin in the rebuilt streams.
   std::size_t mTransformsAt16 = 0;
   std::size_t mTransformsAt32 = 0;
   std::size_t mTransformCount = 0;
   std::size_t mObjectStatesAt = 0;
   std::size_t mObjectStateCount = 0;
   std::size_t mDecalStatesAt = 0;
   std::size_t mDecalStateCount = 0;

   bool fail(const char* why);
   U32 readU32();
   void writeGuard();
   bool copy32(U64 n);
   bool copy16(U64 n);
   bool readOldMesh(U32 kind);
   bool convertKeyframes(U32 sequenceIndex, S32 firstKeyframe);
   U32 left() const;
};
