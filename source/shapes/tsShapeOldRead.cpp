/*
 * Turns a shape stored as one run of mixed records into separate 32, 16 and 8 bit buffers, which
 * takeBuffers then joins into one block of words. The reader walks the stream once in stored
 * order, widens short records with default values, works out counts the file leaves out and puts a
 * guard value after each section. Fifteen header words at the front are filled in as the counts
 * turn up. The first failure is remembered and ends the read at the next check. Before version 17
 * the key data are also regrouped in place, while convertSkins is a separate step on a shape whose
 * arrays already exist.
 */
#include "shapes/tsShapeOldRead.h"

#include <algorithm>
#include <cstring>

#include "core/stream.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeAlloc.h"

namespace
{
// One list for the whole program, so two reads cannot overlap. A read empties it first, and for
// versions before 17 it must hold one entry per sequence, in sequence order, by the time the keys
// are converted.
std::vector<S32> gFirstKeyframes;
} // namespace

void TSShapeOldRead::addFirstKeyframe(S32 first) { gFirstKeyframes.push_back(first); }
void TSShapeOldRead::clearFirstKeyframes() { gFirstKeyframes.clear(); }
const std::vector<S32>& TSShapeOldRead::getFirstKeyframes() { return gFirstKeyframes; }

// Gathers the skins, which lie in the mesh slots after numMeshes, into new objects at the end of
// the object list. For detail d, firstSkin and skinCount give the range of skins it uses. With
// ranges 0-1 and 2-2, the first object gets skins 0 and 2 and the second gets skin 1 alone, so the
// slots end up as 0, 2, 1. The object, slot, kind and state blocks must have room for the
// additions, as nothing is allocated for them here.
void TSShapeOldRead::convertSkins(TSShape& shape, S32 numMeshes, S32 numSkins, const std::vector<S32>& firstSkin,
                                  const std::vector<S32>& skinCount, std::vector<U8>& kinds)
{
   if (shape.objects.empty() || numMeshes + numSkins == 0 || numSkins == 0 || !shape.meshes.address())
      return;
   TSMesh** slots = shape.meshes.address();
   const S32 numDetails = S32(firstSkin.size());
   // Empty skin slots are not counted, so the loop below can stop once each real skin has an
   // object.
   S32 nonEmpty = 0;
   for (S32 j = 0; j < numSkins; j++)
      if (slots[numMeshes + j])
         nonEmpty++;

   std::vector<TSMesh*> newSlots;
   std::vector<bool> taken(numSkins, false);
   const S32 oldObjectCount = S32(shape.objects.size());
   ShapeObject* objects = shape.objects.address();
   S32 objectCount = oldObjectCount;
   S32 takenCount = 0;
   // Each pass makes one object with at most one skin per detail; the room
   // for them was reserved after the stored objects.
   while (takenCount < nonEmpty && objectCount < oldObjectCount + numSkins)
   {
      ShapeObject& object = objects[objectCount];
      object.nameIndex = 0;
      object.numMeshes = 0;
      // Slot numbers are fixed before this object's own entries are appended, so objects follow
      // one another without gaps.
      object.startMeshIndex = numMeshes + S32(newSlots.size());
      object.nodeIndex = -1;
      object.nextSibling = -1;
      object.firstDecal = -1;
      for (S32 d = 0; d < numDetails; d++)
      {
         TSMesh* found = nullptr;
         const S32 first = std::max(firstSkin[d], 0);
         // The sum is taken in 64 bits because both numbers come from the file and could overflow
         // 32. A negative first was raised to 0 above.
         for (S32 k = first; S64(k) < S64(first) + skinCount[d] && k < numSkins; k++)
            if (!taken[k] && slots[numMeshes + k])
            {
               found = slots[numMeshes + k];
               taken[k] = true;
               takenCount++;
               break;
            }
         // A detail without a free skin still gets a null entry, as an object's mesh is found by
         // its detail index.
         newSlots.push_back(found);
         object.numMeshes++;
      }
      // Trailing empty details are cut off. Each finished object thus ends in a real mesh, so this
      // loop never eats into the slots of the object before it, even when the new one turns out
      // empty.
      while (!newSlots.empty() && !newSlots.back())
      {
         newSlots.pop_back();
         object.numMeshes--;
      }
      if (object.numMeshes > 0)
         objectCount++;
      else if (takenCount < nonEmpty)
         break; // skins listed under no detail cannot be placed
   }
   const S32 added = objectCount - oldObjectCount;
   // The new slot list replaces the skin slots; the block has room for one
   // slot per skin and detail.
   const S32 slotCount = std::max(numSkins, S32(newSlots.size()));
   for (S32 j = 0; j < slotCount; j++)
   {
      TSMesh* mesh = j < S32(newSlots.size()) ? newSlots[j] : nullptr;
      slots[numMeshes + j] = mesh;
      kinds[numMeshes + j] = U8(mesh ? TSMesh::SkinMeshType : TSMesh::NullMeshType);
   }
   shape.meshes.set(slots, U32(numMeshes + slotCount));
   shape.objects.set(objects, U32(objectCount));
   // The new objects follow all stored ones, so a lone sub-shape takes them in by lengthening its
   // range.
   if (shape.subShapeNumObjects.size() == 1)
      shape.subShapeNumObjects[0] = wrapAdd(shape.subShapeNumObjects[0], added);

   ShapeObjectState* states = shape.objectStates.address();
   const S32 stateCount = S32(shape.objectStates.size());
   if (states && added > 0 && oldObjectCount <= stateCount)
   {
      // The first states are the objects' defaults, one each, with the keyed states after them.
      // With 5 objects and 2 added, entry 5 moves to 7 and entries 5 and 6 become visible
      // defaults. The ranges overlap, which is why this is a memmove.
      std::memmove(states + oldObjectCount + added, states + oldObjectCount,
                   std::size_t(stateCount - oldObjectCount) * sizeof(ShapeObjectState));
      for (S32 i = oldObjectCount; i < oldObjectCount + added; i++)
         states[i] = ShapeObjectState{1.0f, 0, 0};
   }
   // The keyed states have moved up by the number added, so each sequence's base must follow them.
   for (ShapeSequence& seq : shape.sequences)
      seq.baseObjectState = wrapAdd(seq.baseObjectState, added);
}

// Only the first reason is kept, since later ones are mostly its consequences. The result is false
// so that callers can return it directly.
bool TSShapeOldRead::fail(const char* why)
{
   if (!mFailure)
      mFailure = why;
   return false;
}

// Bytes left to read. A stream that cannot tell its position gives the largest value, so the count
// checks let nearly everything through and short data show up when the read itself fails.
U32 TSShapeOldRead::left() const
{
   if (!mStream.hasCapability(Stream::StreamPosition))
      return 0xFFFFFFFFu;
   const U32 size = mStream.getStreamSize(), at = mStream.getPosition();
   return size > at ? size - at : 0;
}

// A failed read is recorded and not returned, so callers can read several values and test mFailure
// once before relying on them.
U32 TSShapeOldRead::readU32()
{
   U32 v = 0;
   if (!mStream.read(&v))
      fail("the file ends early");
   return v;
}

// Every buffer gets a value, even if the section wrote to only one of them, which keeps the three
// guard sequences in step.
void TSShapeOldRead::writeGuard()
{
   mBuf32.push_back(mGuard32++);
   mBuf16.push_back(mGuard16++);
   mBuf8.push_back(mGuard8++);
}

bool TSShapeOldRead::copy32(U64 n)
{
   // Checked before the resize, so that a damaged count cannot ask for a huge allocation. The
   // count is 64 bits wide because callers multiply it, and passing this test also means the byte
   // size fits the U32 cast below.
   if (n * 4 > left())
      return fail("a count runs past the end of the file");
   const std::size_t at = mBuf32.size();
   mBuf32.resize(at + std::size_t(n));
   if (n && !mStream.read(U32(n * 4), mBuf32.data() + at))
      return fail("the file ends early");
   return true;
}

bool TSShapeOldRead::copy16(U64 n)
{
   if (n * 2 > left())
      return fail("a count runs past the end of the file");
   const std::size_t at = mBuf16.size();
   mBuf16.resize(at + std::size_t(n));
   if (n && !mStream.read(U32(n * 2), mBuf16.data() + at))
      return fail("the file ends early");
   return true;
}

// Copies one mesh and fills in words the stored record lacks. The kind is not written here: the
// mesh list stores it before calling, and the skin list does not store it. A null mesh adds
// nothing, not even a guard.
bool TSShapeOldRead::readOldMesh(U32 kind)
{
   const S32 version = TSShape::smReadVersion;
   if (kind == TSMesh::NullMeshType)
      return true;
   // Relies on the null kind having the highest number of all kinds.
   if (kind > TSMesh::NullMeshType)
      return fail("a mesh has an unknown kind");
   writeGuard();
   copy32(2);
   mBuf32.push_back(-1);
   mBuf32.insert(mBuf32.end(), 10, 0);
   const U32 numVerts = readU32();
   mBuf32.push_back(S32(numVerts));
   copy32(U64(numVerts) * 3);
   const U32 numTVerts = readU32();
   mBuf32.push_back(S32(numTVerts));
   copy32(U64(numTVerts) * 2);
   const U32 numNorms = readU32();
   // The normal count is not passed on, so it has to equal the vertex count that was.
   if (numNorms != numVerts)
      return fail("a mesh has a normal count other than its vertex count");
   copy32(U64(numNorms) * 3);
   if (mFailure)
      return false;

   const U32 numPrims = readU32();
   mBuf32.push_back(S32(numPrims));
   // Eight bytes is the least a primitive can take: two 16 bit values and one word. Before version
   // 18 all three were words, 12 bytes, and the first two are cut down to 16 bits.
   if (U64(numPrims) * 8 > left())
      return fail("a count runs past the end of the file");
   for (U32 i = 0; i < numPrims && !mFailure; i++)
   {
      if (version >= 18)
         copy16(2);
      else
      {
         mBuf16.push_back(S16(readU32()));
         mBuf16.push_back(S16(readU32()));
      }
      copy32(1);
   }
   const U32 numIndices = readU32();
   mBuf32.push_back(S32(numIndices));
   if (version >= 18)
      copy16(numIndices);
   else
   {
      if (U64(numIndices) * 4 > left())
         return fail("a count runs past the end of the file");
      for (U32 i = 0; i < numIndices; i++)
         mBuf16.push_back(S16(readU32()));
   }
   mBuf32.push_back(0);
   copy32(2);
   writeGuard();
   if (mFailure)
      return false;

   if (kind == TSMesh::SkinMeshType)
   {
      const U32 numInitial = readU32();
      mBuf32.push_back(S32(numInitial));
      copy32(U64(numInitial) * 3);
      // The file repeats this count before the normals, and the influence count before the bone
      // indices and the weights. Each is written out once, so the repeats must agree.
      if (readU32() != numInitial)
         return fail("a skinned mesh has a normal count other than its vertex count");
      copy32(U64(numInitial) * 3);
      const U32 numBones = readU32();
      mBuf32.push_back(S32(numBones));
      copy32(U64(numBones) * 16);
      const U32 numInfluences = readU32();
      mBuf32.push_back(S32(numInfluences));
      copy32(numInfluences);
      if (readU32() != numInfluences)
         return fail("a skinned mesh's bone indices do not match its influences");
      copy32(numInfluences);
      if (mFailure)
         return false;
      // The file stores the weights after the node list, but they go out before it. Zeros hold
      // their place until they are read, and the position is kept as an index because later
      // appends may move the buffer.
      const std::size_t weightsAt = mBuf32.size();
      mBuf32.insert(mBuf32.end(), numInfluences, 0);
      const U32 numNodes = readU32();
      mBuf32.push_back(S32(numNodes));
      copy32(numNodes);
      if (readU32() != numInfluences)
         return fail("a skinned mesh's weights do not match its influences");
      if (mFailure || U64(numInfluences) * 4 > left())
         return fail("a count runs past the end of the file");
      if (numInfluences && !mStream.read(numInfluences * 4, mBuf32.data() + weightsAt))
         return fail("the file ends early");
      writeGuard();
   }
   else if (kind == TSMesh::SortedMeshType)
   {
      const U32 numClusters = readU32();
      mBuf32.push_back(S32(numClusters));
      copy32(U64(numClusters) * 8);
      for (int list = 0; list < 4 && !mFailure; list++)
      {
         const U32 n = readU32();
         mBuf32.push_back(S32(n));
         copy32(n);
      }
      // A single byte in the file becomes a whole word of 0 or 1.
      U8 depth = 0;
      if (!mStream.read(&depth))
         return fail("the file ends early");
      mBuf32.push_back(depth ? 1 : 0);
      writeGuard();
   }
   else if (kind == TSMesh::DecalMeshType)
   {
      const U32 numFrames = readU32();
      mBuf32.push_back(S32(numFrames));
      copy32(numFrames);
      // From version 17 on, two more lists are stored that are not passed on. The check before
      // each skip keeps the position inside the file.
      if (version >= 17)
         for (int list = 0; list < 2 && !mFailure; list++)
         {
            const U32 n = readU32();
            if (U64(n) * 4 > left())
               return fail("a count runs past the end of the file");
            mStream.setPosition(mStream.getPosition() + n * 4);
         }
      copy32(1);
      writeGuard();
   }
   return !mFailure;
}

bool TSShapeOldRead::convertKeyframes(U32 sequenceIndex, S32 firstKeyframe)
{
   // The table holds three numbers per key frame. With 30 numbers, first key frame 9 needs 30 and
   // passes, while 10 needs 33 and fails.
   if (firstKeyframe < 0 || U64(firstKeyframe) * 3 + 3 > mKeyframeBase.size())
      return fail("a sequence's first key frame is not in the key frame table");
   // These pointers go straight into the buffers and hold only until one of them grows, so they
   // are made anew for each sequence.
   const KeyArrays arrays = {reinterpret_cast<U8*>(mBuf16.data() + mTransformsAt16), mTransformCount,
                             reinterpret_cast<U8*>(mBuf32.data() + mTransformsAt32), mTransformCount,
                             reinterpret_cast<U8*>(mBuf32.data() + mObjectStatesAt), mObjectStateCount,
                             reinterpret_cast<U8*>(mBuf32.data() + mDecalStatesAt),  mDecalStateCount};
   const char* failure =
       convertSequenceKeys(mShape.sequences[sequenceIndex], &mKeyframeBase[std::size_t(firstKeyframe) * 3], arrays);
   return failure ? fail(failure) : true;
}

// Sets the sequence's four bases from its first key frame's entry and regroups its keys in place.
// The result is null on success, otherwise the reason. A failure can leave the earlier arrays
// already regrouped.
const char* TSShapeOldRead::convertSequenceKeys(ShapeSequence& seq, const S32* e, const KeyArrays& arrays)
{
   // One object state holds visibility, frame and material frame together, so an object has keys
   // if any of the three is animated.
   BitSet192 objectSet = seq.visMatters;
   objectSet.unionWith(seq.frameMatters);
   objectSet.unionWith(seq.matFrameMatters);
   const U32 r = seq.rotationMatters.count(), o = objectSet.count(), c = seq.decalMatters.count();
   const S64 k = seq.numKeyframes;
   if (k < 0)
      return "a sequence has a negative key frame count";
   // Rotations and translations share one base and one node count, as each old key transform held
   // both.
   seq.baseRotation = seq.baseTranslation = (r && k) ? e[0] : 0;
   seq.baseObjectState = o ? e[1] : 0;
   seq.baseDecalState = c ? e[2] : 0;

   // Key frame by key frame into member by member, over the sequence's range.
   auto transpose = [&](U8* data, U64 available, S64 base, U32 members, std::size_t entry)
   {
      const U64 count = U64(k) * members;
      if (!count)
         return true;
      if (base < 0 || U64(base) + count > available)
         return false;
      // The range is copied first because it is written over. With members A and B and 3 key
      // frames, A0 B0 A1 B1 A2 B2 becomes A0 A1 A2 B0 B1 B2: B1 is read from 1 * 2 + 1 = 3 and
      // goes to 1 * 3 + 1 = 4.
      std::vector<U8> copy(data + base * entry, data + (base + count) * entry);
      for (U64 frame = 0; frame < U64(k); frame++)
         for (U32 m = 0; m < members; m++)
            std::memcpy(data + (base + m * k + frame) * entry, copy.data() + (frame * members + m) * entry, entry);
      return true;
   };
   // The last argument is an entry's size in bytes: four 16 bit values for a rotation, three words
   // for a translation or an object state, one word for a decal state.
   const bool ok = transpose(arrays.rotations, arrays.rotationCount, seq.baseRotation, r, 8) &&
                   transpose(arrays.translations, arrays.translationCount, seq.baseTranslation, r, 12) &&
                   transpose(arrays.objectStates, arrays.objectStateCount, seq.baseObjectState, o, 12) &&
                   transpose(arrays.decalStates, arrays.decalStateCount, seq.baseDecalState, c, 4);
   return ok ? nullptr : "a sequence's key data run past the stored transforms or states";
}

// Reads the sections in the one order the file has them. The sequences and the material list go
// directly into the shape, and everything else goes into the buffers.
bool TSShapeOldRead::read()
{
   const S32 version = TSShape::smReadVersion;
   gFirstKeyframes.clear();
   mBuf32.reserve(GrowStep);
   mBuf16.reserve(GrowStep);
   mBuf8.reserve(GrowStep);
   mBuf32.assign(15, 0);
   // Header words are set by index, since a pointer to them would go stale when the buffer grows.
   auto header = [&](U32 word, U32 value) { mBuf32[word] = S32(value); };
   writeGuard();
   copy32(11);
   writeGuard();

   // Nodes: name and parent, widened to the five words of a node record.
   const U32 numNodes = readU32();
   header(0, numNodes);
   if (U64(numNodes) * 8 > left())
      return fail("a count runs past the end of the file");
   std::vector<S32> nodeWords(std::size_t(numNodes) * 2);
   for (U32 i = 0; i < numNodes; i++)
   {
      // Before version 17 each node is two words and a byte that is dropped. Later files hold
      // plain word pairs, so the first turn of the loop reads them all and the others do nothing.
      if (version < 17)
      {
         nodeWords[i * 2] = S32(readU32());
         nodeWords[i * 2 + 1] = S32(readU32());
         U8 dropped;
         mStream.read(&dropped);
      }
      else if (i == 0 && numNodes && !mStream.read(numNodes * 8, nodeWords.data()))
         return fail("the file ends early");
   }
   for (U32 i = 0; i < numNodes; i++)
   {
      mBuf32.push_back(nodeWords[i * 2]);
      mBuf32.push_back(nodeWords[i * 2 + 1]);
      mBuf32.insert(mBuf32.end(), 3, 0);
   }
   writeGuard();

   // Objects, decals and IFL materials, widened to their record sizes.
   auto widen = [&](U32 word, U32 stored, U32 size)
   {
      // Each record keeps its stored words and is filled up to its full size: objects with two
      // zeros, decals with a single -1, IFL materials with three zeros.
      const U32 count = readU32();
      header(word, count);
      if (U64(count) * stored * 4 > left())
         return fail("a count runs past the end of the file");
      for (U32 i = 0; i < count && !mFailure; i++)
      {
         copy32(stored);
         mBuf32.insert(mBuf32.end(), size - stored, size == 5 && stored == 4 ? -1 : 0);
      }
      writeGuard();
      return !mFailure;
   };
   if (!widen(1, 4, 6) || !widen(2, 4, 5) || !widen(4, 2, 5))
      return false;

   // Subshapes: the firsts, then the counts worked out from them.
   const U32 numSubShapes = readU32();
   header(3, numSubShapes);
   if (U64(numSubShapes) * 12 > left())
      return fail("a count runs past the end of the file");
   const std::size_t firstsAt = mBuf32.size();
   copy32(numSubShapes);
   // The sub-shape count is repeated before the second and third lists, and the repeats are
   // dropped.
   readU32();
   copy32(numSubShapes);
   readU32();
   copy32(numSubShapes);
   writeGuard();
   if (mFailure)
      return false;
   const U32 totals[3] = {numNodes, U32(mBuf32[1]), U32(mBuf32[2])};
   for (U32 kind = 0; kind < 3; kind++)
   {
      // Fetched again for each kind, because appending the counts may move the buffer.
      const S32* firsts = mBuf32.data() + firstsAt + kind * numSubShapes;
      std::vector<S32> counts(numSubShapes);
      // A count is the distance to the next sub-shape's first, or to the total for the last one:
      // firsts 0, 4, 9 with 12 nodes give 4, 5 and 3.
      for (S32 s = S32(numSubShapes) - 1; s >= 0; s--)
         counts[s] = wrapAdd(U32(s) + 1 < numSubShapes ? firsts[s + 1] : S32(totals[kind]), -S64(firsts[s]));
      mBuf32.insert(mBuf32.end(), counts.begin(), counts.end());
   }
   writeGuard();

   if (version < 16)
   {
      const U32 length = readU32();
      mBuf32.push_back(S32(length));
      copy32(length);
   }
   if (version < 17)
   {
      const U32 count = readU32();
      if (U64(count) * 12 > left())
         return fail("a count runs past the end of the file");
      // This table serves only the key conversion at the end and is kept out of the buffers.
      mKeyframeBase.resize(std::size_t(count) * 3);
      if (count && !mStream.read(count * 12, mKeyframeBase.data()))
         return fail("the file ends early");
   }

   // Node transforms: the nodes' own, then the keyed ones.
   const U32 keyed = readU32();
   header(5, keyed);
   // The header names only the keyed transforms, but the nodes' own come before them in the file.
   // Each takes 20 bytes: a rotation of four 16 bit values and a translation of three words, split
   // here between two buffers.
   const U64 transforms = U64(keyed) + numNodes;
   if (transforms * 20 > left())
      return fail("a count runs past the end of the file");
   mTransformsAt16 = mBuf16.size();
   mTransformsAt32 = mBuf32.size();
   mTransformCount = std::size_t(transforms);
   for (U64 i = 0; i < transforms && !mFailure; i++)
   {
      copy16(4);
      copy32(3);
   }
   writeGuard();

   const U32 numStates = readU32();
   header(6, numStates);
   mObjectStatesAt = mBuf32.size();
   mObjectStateCount = numStates;
   copy32(U64(numStates) * 3);
   writeGuard();

   const U32 numDecalStates = readU32();
   mDecalStatesAt = mBuf32.size();
   U32 decalDefaults = 0;
   if (version < 14)
   {
      // The decals' default states go first; the count includes them so that
      // the assembly reads every word written here.
      decalDefaults = U32(mBuf32[2]);
      mBuf32.insert(mBuf32.end(), decalDefaults, -1);
   }
   header(7, numDecalStates + decalDefaults);
   mDecalStateCount = std::size_t(numDecalStates) + decalDefaults;
   copy32(numDecalStates);
   writeGuard();

   const U32 numTriggers = readU32();
   header(8, numTriggers);
   copy32(U64(numTriggers) * 2);
   writeGuard();

   const U32 numDetails = readU32();
   header(9, numDetails);
   if (U64(numDetails) * 16 > left())
      return fail("a count runs past the end of the file");
   S32 smallestSize = 0, smallestDetail = 0;
   for (U32 i = 0; i < numDetails; i++)
   {
      S32 words[4] = {};
      if (!mStream.read(16, words))
         return fail("the file ends early");
      F32 size;
      std::memcpy(&size, &words[3], 4);
      mBuf32.insert(mBuf32.end(), words, words + 4);
      const F32 unset = -1.0f;
      S32 unsetBits;
      std::memcpy(&unsetBits, &unset, 4);
      // A detail grows from four words to seven, with -1.0 in the fifth and sixth and 0 in the
      // seventh.
      mBuf32.push_back(unsetBits);
      mBuf32.push_back(unsetBits);
      mBuf32.push_back(0);
      // Later details replace earlier ones, so sizes 200, 50, -1 give size 50 at detail 1. The
      // limits drop values that would overflow the cast, and a NaN fails both comparisons.
      if (size > -1.0f && size < 2147483520.0f && S32(size) >= 0)
      {
         smallestSize = S32(size);
         smallestDetail = S32(i);
      }
   }
   header(13, U32(smallestSize));
   header(14, U32(smallestDetail));
   writeGuard();

   const U32 numSequences = readU32();
   if (mFailure || U64(numSequences) * 64 > left())
      return fail("bad sequence count");
   mShape.sequences.setSize(numSequences);
   // For versions before 17, these reads must also leave each sequence's first key frame in the
   // shared list, which was emptied at the start.
   for (U32 i = 0; i < numSequences; i++)
      if (!mShape.sequences[i].read(mStream, true))
         return fail("a sequence cannot be read");

   const U32 numMeshes = readU32();
   header(10, numMeshes);
   if (U64(numMeshes) * 4 > left())
      return fail("a count runs past the end of the file");
   for (U32 i = 0; i < numMeshes && !mFailure; i++)
   {
      const U32 kind = readU32();
      mBuf32.push_back(S32(kind));
      readOldMesh(kind);
   }
   writeGuard();
   if (mFailure)
      return false;

   const U32 numNames = readU32();
   header(12, numNames);
   if (U64(numNames) * 4 > left())
      return fail("a count runs past the end of the file");
   for (U32 i = 0; i < numNames; i++)
   {
      const U32 length = readU32();
      if (mFailure || length > left())
         return fail("a name runs past the end of the file");
      const std::size_t at = mBuf8.size();
      // The stored name has no terminator, and the extra byte supplies it.
      mBuf8.resize(at + length + 1, 0);
      if (length && !mStream.read(length, mBuf8.data() + at))
         return fail("the file ends early");
      // A name ends at its first zero byte, as the assembly reads it.
      for (std::size_t j = at; j < at + length; j++)
         if (!mBuf8[j])
            return fail("a name holds a zero byte");
   }
   writeGuard();

   const U32 hasMaterials = readU32();
   if (mFailure)
      return false;
   // A list the shape already had is deleted first, so reading into the same shape again does not
   // leak it.
   delete mShape.materialList;
   mShape.materialList = nullptr;
   if (hasMaterials)
   {
      mShape.materialList = new TSMaterialList;
      mShape.materialList->read(mStream);
      if (mShape.mExporterVersion < 116)
         for (U32 i = 0; i < mShape.materialList->getMaterialCount(); i++)
         {
            const U32 flags = mShape.materialList->getFlags(i);
            // For older exporters, translucent materials that wrap in neither direction get the
            // zero border flag.
            if ((flags & TSMaterialList::Translucent) && !(flags & (TSMaterialList::S_Wrap | TSMaterialList::T_Wrap)))
               mShape.materialList->setFlags(i, flags | TSMaterialList::MipMap_ZeroBorder);
         }
   }

   const std::size_t skinArraysAt = mBuf32.size();
   // Room for each detail's first skin and skin count. The file has these after the skins, so they
   // are filled in later, and they stay zero for a shape without skins.
   mBuf32.insert(mBuf32.end(), std::size_t(numDetails) * 2, 0);
   writeGuard();
   const U32 numSkins = readU32();
   header(11, numSkins);
   if (U64(numSkins) * 4 > left())
      return fail("a count runs past the end of the file");
   for (U32 i = 0; i < numSkins && !mFailure; i++)
      readOldMesh(TSMesh::SkinMeshType);
   writeGuard();
   if (numSkins)
   {
      readU32();
      if (U64(numDetails) * 4 > left())
         return fail("a count runs past the end of the file");
      std::vector<S32> first(numDetails);
      if (numDetails && !mStream.read(numDetails * 4, first.data()))
         return fail("the file ends early");
      for (S32 d = S32(numDetails) - 1; d >= 0; d--)
      {
         mBuf32[skinArraysAt + d] = first[d];
         // As with the sub-shapes, a count is the distance to the next detail's first skin, and
         // the last detail runs to the end of the skins.
         mBuf32[skinArraysAt + numDetails + d] =
             wrapAdd(U32(d) + 1 < numDetails ? first[d + 1] : S32(numSkins), -S64(first[d]));
      }
   }
   writeGuard();
   if (mFailure)
      return false;

   // Done last, when both the key data and the sequences are in place. If convertKeyframes has
   // already given a reason, that one stays and the general one here is ignored.
   if (version < 17)
      for (U32 i = 0; i < numSequences; i++)
         if (i >= gFirstKeyframes.size() || !convertKeyframes(i, gFirstKeyframes[i]))
            return fail("a sequence's key data cannot be converted");
   return !mFailure;
}

// Lays the 32, 16 and 8 bit data one after another and gives the start of the latter two in words.
// Sizes are rounded up to whole words: 5 values of 16 bits take 3 words and 7 bytes take 2. The
// block starts out as zeros, so the padding is zero, as is the one extra word past the total.
void TSShapeOldRead::takeBuffers(std::vector<S32>& buffer, U32& start16, U32& start8, U32& total)
{
   const U32 words16 = U32((mBuf16.size() + 1) / 2), words8 = U32((mBuf8.size() + 3) / 4);
   start16 = U32(mBuf32.size());
   start8 = start16 + words16;
   total = start8 + words8;
   buffer.assign(std::size_t(total) + 1, 0);
   std::memcpy(buffer.data(), mBuf32.data(), mBuf32.size() * 4);
   std::memcpy(buffer.data() + start16, mBuf16.data(), mBuf16.size() * 2);
   std::memcpy(buffer.data() + start8, mBuf8.data(), mBuf8.size());
}
