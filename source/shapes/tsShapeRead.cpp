// Reading ".dts" files: the container, the stored sequences, the two-pass
// assembly of the three data streams into the shape's data block, and the
// checks that every count and index stays inside the file and its tables.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resConstructing.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeAlloc.h"
#include "shapes/tsShapeOldRead.h"

// Set by readFromStream before anything else is parsed, since ShapeSequence::read and
// assembleShape take the version from here and not from the shape. It is shared by all shapes, so
// two reads must not overlap.
S32 TSShape::smReadVersion = -1;
// An upper limit on skipping only: assembleShape takes the smaller of this and mSmallestVisibleDL,
// and falls back to 0 when the result is not a valid detail index.
S32 TSShape::smNumSkipLoadDetails = 0;

void TSShape::bindPreferences()
{
   Con::addVariable("pref::TS::skipLoadDLs", TypeS32, &smNumSkipLoadDetails);
   Con::addVariable("pref::TS::UseTriangles", TypeBool, &TSMesh::smUseTriangles);
}

namespace
{
// The file named in error messages, whole whatever its length.
std::string gReadName;

// The pointer refers to gReadName's own storage, so it holds only until the next setReadName.
const char* readName() { return gReadName.empty() ? "shape stream" : gReadName.c_str(); }

bool readU32(Stream& stream, U32& v) { return stream.read(&v); }
} // namespace

// For a stream that cannot tell its position the answer is the largest U32, so the size checks of
// the callers then refuse only what would need 4 GiB or more.
U32 shapeStreamBytesLeft(Stream& stream)
{
   if (!stream.hasCapability(Stream::StreamPosition))
      return 0xFFFFFFFFu;
   // The comparison comes before the subtraction because both values are unsigned: a position past
   // the end would otherwise wrap to a huge remainder instead of 0.
   const U32 size = stream.getStreamSize(), at = stream.getPosition();
   return size > at ? size - at : 0;
}

// The name is copied, so the caller's string may go away. Null clears it, and messages then say
// "shape stream".
void TSShape::setReadName(const char* name) { gReadName = name ? name : ""; }
const char* TSShape::getReadName() { return readName(); }

// Fields are read strictly in file order, with the layout chosen by version. After the first
// failed read the helpers below stop touching the stream, so the remaining fields keep their
// defaults and the final result is false.
bool ShapeSequence::read(Stream& s, bool readNameIndex)
{
   const S32 version = TSShape::smReadVersion;
   bool ok = true;
   auto s32 = [&](S32& v) { ok = ok && s.read(&v); };
   auto f32 = [&](F32& v) { ok = ok && s.read(&v); };
   auto set = [&](BitSet192& b) { ok = ok && b.read(s); };

   *this = ShapeSequence();
   if (readNameIndex)
      s32(nameIndex);
   // From version 22 the flags are one stored word; earlier files carry three of them as single
   // bytes after the duration, which the loop further down gathers.
   if (version >= 22)
   {
      S32 f = 0;
      s32(f);
      flags = U32(f);
   }
   if (version >= 17)
      s32(numKeyframes);
   else
   {
      // Files before version 17 store two frame numbers instead of a count: 10 and 25 give 15 key
      // frames. The first number is also kept in a list, one entry per sequence read, because the
      // old reader needs it to convert the key data.
      S32 a = 0, b = 0;
      s32(a);
      s32(b);
      // Widening to 64 bits first lets even the lowest S32 be negated. A second number below the
      // first gives a negative count, which checkSequence refuses.
      numKeyframes = wrapAdd(b, -S64(a));
      TSShapeOldRead::addFirstKeyframe(a);
   }
   f32(duration);
   if (version < 22)
   {
      // The order of this list is the order of the bytes in the file. Any non-zero byte sets the
      // flag, and once a read has failed the byte stays 0 and sets nothing.
      for (const U32 bit : {U32(Blend), U32(Cyclic), U32(MakePath)})
      {
         U8 byte = 0;
         ok = ok && s.read(&byte);
         if (byte)
            flags |= bit;
      }
   }
   s32(priority);
   s32(firstGroundFrame);
   s32(numGroundFrames);
   if (version >= 22)
   {
      s32(baseRotation);
      s32(baseTranslation);
      s32(baseScale);
      s32(baseObjectState);
      s32(baseDecalState);
   }
   else if (version >= 17)
   {
      // In versions 17 to 21 rotations and translations have the same number of entries and the
      // same base, so one word serves both. These bases still count the default transforms;
      // fixupOldGroundFrames takes them off later.
      s32(baseRotation);
      baseTranslation = baseRotation;
      s32(baseObjectState);
      s32(baseDecalState);
   }
   if (version >= 9)
   {
      s32(firstTrigger);
      s32(numTriggers);
   }
   if (version >= 8)
      f32(toolBegin);

   // Takes the sets that files before version 17 hold at two places and that nothing here uses.
   // They must still be read, or every later set would come from the wrong bytes.
   BitSet192 discard;
   set(rotationMatters);
   // Older files have one set for all node movement, so the translations copy the rotation set and
   // the scale set stays empty.
   if (version >= 22)
   {
      set(translationMatters);
      set(scaleMatters);
   }
   else
      translationMatters = rotationMatters;
   if (version < 17)
      set(discard);
   if (version >= 11)
      set(decalMatters);
   if (version >= 6)
      set(iflMatters);
   set(visMatters);
   set(frameMatters);
   set(matFrameMatters);
   if (version < 17)
      set(discard);

   // These flags are not in the file but derived from the sets just read, so they must be computed
   // after the last of them.
   dirtyFlags = 0;
   if (rotationMatters.testAny() || translationMatters.testAny() || scaleMatters.testAny())
      dirtyFlags |= TransformDirty;
   if (visMatters.testAny())
      dirtyFlags |= VisDirty;
   if (frameMatters.testAny())
      dirtyFlags |= FrameDirty;
   if (matFrameMatters.testAny())
      dirtyFlags |= MatFrameDirty;
   if (decalMatters.testAny())
      dirtyFlags |= DecalDirty;
   if (iflMatters.testAny())
      dirtyFlags |= IflDirty;
   return ok;
}

// Version 19 and later are loaded as one block plus sequences and materials; earlier files go
// through TSShapeOldRead, which yields the same buffer layout. From there both share the two
// assembly passes, validate and setUp. On false the shape may be partly filled and should only be
// deleted.
bool TSShape::readFromStream(Stream& stream)
{
   U32 versionWord = 0;
   if (!readU32(stream, versionWord))
   {
      Con::printError("Error: bad shape file. (%s: the file is empty)", readName());
      return false;
   }
   // The word packs two numbers: 0x00120018 means exporter version 18 in the upper half and file
   // version 24 in the low byte. Bits 8 to 15 are ignored.
   mExporterVersion = versionWord >> 16;
   smReadVersion = mReadVersion = S32(versionWord & 0xFF);
   if (mReadVersion > CurrentVersion)
   {
      Con::printError("Error: attempt to load a version %i dts-shape, can currently only load version %i and before.",
                      mReadVersion, S32(CurrentVersion));
      return false;
   }

   // This buffer lives only until the function returns, so whatever the shape keeps must be copied
   // out of it during the second pass.
   std::vector<S32> buffer32;
   U32 start16 = 0, start8 = 0, size32 = 0;
   if (mReadVersion < 19)
   {
      Con::printMessage("... Shape with old version.");
      TSShapeOldRead old(*this, stream);
      if (!old.read())
      {
         Con::printError("Error: bad shape file. (%s: %s)", readName(), old.getFailure());
         return false;
      }
      old.takeBuffers(buffer32, start16, start8, size32);
   }
   else
   {
      // All three values count 32-bit words from the start of the buffer. Sizes 100, 60 and 80
      // mean 60 words of 32-bit data, then 40 shorts, then 80 bytes.
      const bool header = readU32(stream, size32) && readU32(stream, start16) && readU32(stream, start8);
      if (!header || stream.getStatus() != Stream::StreamOk)
      {
         Con::printError("Error: bad shape file.");
         return false;
      }
      // Tested before the buffer is allocated, so that a damaged header does not request memory
      // for data the file lacks. The product is 64-bit because four times a large U32 would wrap.
      if (start16 > start8 || start8 > size32 || U64(size32) * 4 > shapeStreamBytesLeft(stream))
      {
         Con::printError("Error: bad shape file. (%s: the buffer sizes do not fit the file)", readName());
         return false;
      }
      // The spare word keeps the vector non-empty, so the base pointer is not null even when the
      // stored size is 0.
      buffer32.resize(std::size_t(size32) + 1);
      if (size32 && !stream.read(size32 * 4, buffer32.data()))
      {
         Con::printError("Error: bad shape file. (%s: the file ends inside its buffers)", readName());
         return false;
      }

      U32 numSequences = 0;
      // A stored sequence takes well over 64 bytes.
      if (!readU32(stream, numSequences) || U64(numSequences) * 64 > shapeStreamBytesLeft(stream))
      {
         Con::printError("Error: bad shape file. (%s: bad sequence count)", readName());
         return false;
      }
      sequences.setSize(numSequences);
      for (U32 i = 0; i < numSequences; i++)
         if (!sequences[i].read(stream, true))
         {
            Con::printError("Error: bad shape file. (%s: sequence %u cannot be read)", readName(), i);
            return false;
         }
      // A list from an earlier read is released first. The new one must be in place before
      // validate, which compares the IFL material slots with its material count.
      delete materialList;
      materialList = new TSMaterialList;
      materialList->read(stream);
   }

   // Both passes read from the same buffers; the first measures the block.
   S32* base = buffer32.data();
   // The offset is added while the pointer still counts words and only then cast; adding it after
   // the cast would move half as far.
   S16* buf16 = reinterpret_cast<S16*>(base + start16);
   S8* buf8 = reinterpret_cast<S8*>(base + start8);
   S32* end32 = base + start16;
   S16* end16 = reinterpret_cast<S16*>(base + start8);
   S8* end8 = reinterpret_cast<S8*>(base + size32);

   // One allocator is shared by all shape reads, which is a second reason why reads cannot be
   // nested.
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   // The sizing pass walks the whole data and adds up the space needed. Then doAlloc gets the
   // block, and the second setRead puts the cursors back to the start for the pass that fills it.
   alloc.setRead(base, buf16, buf8, true, end32, end16, end8);
   bool ok = assembleShape();
   if (ok)
   {
      alloc.doAlloc();
      alloc.setRead(base, buf16, buf8, false, end32, end16, end8);
      ok = assembleShape();
      // The size is asked for before the block is handed over. Both happen even if the second pass
      // failed, so the shape holds the block in either case.
      mDataBlockSize = alloc.getSize();
      mMemoryBlock = alloc.takeBlock();
   }
   // Called whatever the outcome, because assembleShape can return early after it has set the
   // tables up.
   TSMesh::freeSharedTables();
   if (ok)
      ok = validate(mMeshKinds);
   if (!ok)
   {
      Con::printError("Error: bad shape file. (%s: %s)", readName(),
                      alloc.getFailure() ? alloc.getFailure() : "the data do not hold together");
      // The failure sits in the shared allocator, so it is cleared once printed; otherwise it
      // would still be there when the next shape is read.
      alloc.clearFailure();
      return false;
   }
   setUp();
   return true;
}

// Runs once to measure and once to copy, so both runs must make the same reads and allocations in
// the same order. Steps that change the shape for good, or that need the finished block, are tied
// to the copying pass. The order of the reads is the file format itself.
bool TSShape::assembleShape()
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   const S32 v = smReadVersion;
   const bool copying = !alloc.inSizingPass();
   mMeshKinds.clear();

   // 1-6: counts
   const S32 numNodes = alloc.get32(), numObjects = alloc.get32(), numDecals = alloc.get32();
   // Declarators in one declaration are initialised from left to right, so the counts come out in
   // file order; as arguments of a single call they would have no fixed order.
   const S32 numSubShapes = alloc.get32(), numIflMaterials = alloc.get32();
   S32 numNodeRots, numNodeTrans, numNodeUniformScales = 0, numNodeAlignedScales = 0, numNodeArbitraryScales = 0;
   if (v >= 22)
   {
      numNodeRots = alloc.get32();
      numNodeTrans = alloc.get32();
      numNodeUniformScales = alloc.get32();
      numNodeAlignedScales = alloc.get32();
      numNodeArbitraryScales = alloc.get32();
   }
   else
      numNodeRots = numNodeTrans = alloc.get32();
   const S32 numGroundFrames = v >= 24 ? alloc.get32() : 0;
   const S32 numObjectStates = alloc.get32(), numDecalStates = alloc.get32(), numTriggers = alloc.get32();
   const S32 numDetails = alloc.get32(), numMeshes = alloc.get32();
   const S32 numSkins = v < 23 ? alloc.get32() : 0;
   const S32 numNames = alloc.get32();
   // The size is stored as a whole number and converted by value, so a stored 12 becomes 12.0.
   mSmallestVisibleSize = F32(alloc.get32());
   mSmallestVisibleDL = alloc.get32();
   for (const S32 count : {numNodes, numObjects, numDecals, numSubShapes, numIflMaterials, numNodeRots, numNodeTrans,
                           numNodeUniformScales, numNodeAlignedScales, numNodeArbitraryScales, numGroundFrames,
                           numObjectStates, numDecalStates, numTriggers, numDetails, numMeshes, numSkins, numNames})
      if (count < 0)
         alloc.fail("a count is negative");
   // -1 stands for "no detail visible"; anything lower would underflow the
   // detail walk of the set-up.
   if (mSmallestVisibleDL < -1)
      alloc.fail("the smallest visible detail is below -1");
   // Stops before any count is used: a negative one would turn into a huge value when cast to U64
   // or U32 below.
   if (alloc.failed())
      return false;
   alloc.checkGuard();

   // 8: bounds
   radius = alloc.getF32();
   tubeRadius = alloc.getF32();
   center.set(alloc.getF32(), alloc.getF32(), alloc.getF32());
   bounds.min.set(alloc.getF32(), alloc.getF32(), alloc.getF32());
   bounds.max.set(alloc.getF32(), alloc.getF32(), alloc.getF32());
   alloc.checkGuard();

   // Records each need their words in the 32-bit stream.
   auto words = [&](S32 count, U32 per) { return alloc.fits32(U64(count) * per); };
   if (!words(numNodes, 5))
      return false;
   // The fits32 test above is done in 64 bits and limits the count to what the stream holds, so
   // the S32 product here cannot overflow. The same pairing of test and copy repeats for the later
   // tables.
   nodes.set(alloc.copyToShape32(numNodes * 5, true), numNodes);
   alloc.checkGuard();
   // An old-style skin's record takes well over 16 words.
   if (!words(numObjects, 6) || !words(numSkins, 16))
      return false;
   objects.set(alloc.copyToShape32(numObjects * 6, true), numObjects);
   // Room for one more object per old-style skin, reserved directly behind the objects so that the
   // array can grow in place when the skins are converted. No other allocation may come between
   // the two.
   alloc.allocShape32(numSkins * 6);
   alloc.checkGuard();
   if (!words(numDecals, 5))
      return false;
   decals.set(alloc.copyToShape32(numDecals * 5, true), numDecals);
   alloc.checkGuard();
   if (!words(numIflMaterials, 5))
      return false;
   iflMaterials.set(alloc.copyToShape32(numIflMaterials * 5, true), numIflMaterials);
   alloc.checkGuard();

   if (!words(numSubShapes, 6))
      return false;
   subShapeFirstNode.set(alloc.copyToShape32(numSubShapes, true), numSubShapes);
   subShapeFirstObject.set(alloc.copyToShape32(numSubShapes, true), numSubShapes);
   subShapeFirstDecal.set(alloc.copyToShape32(numSubShapes, true), numSubShapes);
   alloc.checkGuard();
   subShapeNumNodes.set(alloc.copyToShape32(numSubShapes, true), numSubShapes);
   subShapeNumObjects.set(alloc.copyToShape32(numSubShapes, true), numSubShapes);
   subShapeNumDecals.set(alloc.copyToShape32(numSubShapes, true), numSubShapes);
   alloc.checkGuard();
   // Only space is reserved here; the stream has no data for this table.
   subShapeFirstTranslucentObject.set(alloc.allocShape32(numSubShapes), numSubShapes);

   const S32* meshIndexList = nullptr;
   S32 meshIndexListSize = 0;
   if (v < 16)
   {
      meshIndexListSize = alloc.get32();
      if (meshIndexListSize < 0 || !words(meshIndexListSize, 1))
         return alloc.fail("bad mesh index list"), false;
      // Points into the input buffer and not into the shape, so it is valid only during this pass.
      meshIndexList = alloc.getPointer32(meshIndexListSize);
   }

   // 23-27: default transforms and key rotations and translations
   if (!alloc.fits16(U64(numNodes) * 4))
      return false;
   defaultRotations.set(alloc.copyToShape16(numNodes * 4, true), numNodes);
   alloc.align32();
   if (!words(numNodes, 3))
      return false;
   defaultTranslations.set(alloc.copyToShape32(numNodes * 3, true), numNodes);
   if (!words(numNodeTrans, 3) || !alloc.fits16(U64(numNodeRots) * 4))
      return false;
   nodeTranslations.setSize(numNodeTrans);
   alloc.get32(reinterpret_cast<S32*>(nodeTranslations.address()), numNodeTrans * 3);
   nodeRotations.setSize(numNodeRots);
   alloc.get16(reinterpret_cast<S16*>(nodeRotations.address()), numNodeRots * 4);
   alloc.align32();
   alloc.checkGuard();

   if (v >= 22)
   {
      if (!words(numNodeUniformScales, 1) || !words(numNodeAlignedScales, 3) || !words(numNodeArbitraryScales, 3) ||
          !alloc.fits16(U64(numNodeArbitraryScales) * 4))
         return false;
      nodeUniformScales.setSize(numNodeUniformScales);
      alloc.get32(reinterpret_cast<S32*>(nodeUniformScales.address()), numNodeUniformScales);
      nodeAlignedScales.setSize(numNodeAlignedScales);
      alloc.get32(reinterpret_cast<S32*>(nodeAlignedScales.address()), numNodeAlignedScales * 3);
      nodeArbitraryScaleFactors.setSize(numNodeArbitraryScales);
      alloc.get32(reinterpret_cast<S32*>(nodeArbitraryScaleFactors.address()), numNodeArbitraryScales * 3);
      nodeArbitraryScaleRots.setSize(numNodeArbitraryScales);
      alloc.get16(reinterpret_cast<S16*>(nodeArbitraryScaleRots.address()), numNodeArbitraryScales * 4);
      alloc.align32();
      alloc.checkGuard();
   }
   else
   {
      nodeUniformScales.clear();
      nodeAlignedScales.clear();
      nodeArbitraryScaleFactors.clear();
      nodeArbitraryScaleRots.clear();
   }

   // Only in the copying pass, because it rewrites the sequences: in a shape with 10 nodes a base
   // of 30 becomes 20, and a second run would make it 10. It must also come after the node
   // transforms are loaded, since it copies from them.
   if (v < 22 && copying)
   {
      groundTranslations.clear();
      groundRotations.clear();
      if (!fixupOldGroundFrames(numNodes))
         return false;
   }
   if (v >= 24)
   {
      if (!words(numGroundFrames, 3) || !alloc.fits16(U64(numGroundFrames) * 4))
         return false;
      groundTranslations.setSize(numGroundFrames);
      alloc.get32(reinterpret_cast<S32*>(groundTranslations.address()), numGroundFrames * 3);
      groundRotations.setSize(numGroundFrames);
      alloc.get16(reinterpret_cast<S16*>(groundRotations.address()), numGroundFrames * 4);
      alloc.align32();
      alloc.checkGuard();
   }
   else if (v >= 22)
   {
      groundTranslations.clear();
      groundRotations.clear();
   }

   // 33-36: states, triggers, details
   if (!words(numObjectStates, 3))
      return false;
   objectStates.set(alloc.copyToShape32(numObjectStates * 3, true), numObjectStates);
   // The matching room for the skins' object states, three words each, directly behind the stored
   // ones.
   alloc.allocShape32(numSkins * 3);
   alloc.checkGuard();
   if (!words(numDecalStates, 1))
      return false;
   decalStates.set(alloc.copyToShape32(numDecalStates, true), numDecalStates);
   alloc.checkGuard();
   if (!words(numTriggers, 2))
      return false;
   triggers.setSize(numTriggers);
   alloc.get32(reinterpret_cast<S32*>(triggers.address()), numTriggers * 2);
   alloc.checkGuard();
   if (!words(numDetails, 7))
      return false;
   details.set(alloc.copyToShape32(numDetails * 7, true), numDetails);
   alloc.checkGuard();

   // 37: meshes. Every slot reads at least its kind word (or an index list entry).
   if (v >= 16 && !words(numMeshes, 1))
      return false;
   // The loop below indexes the list by mesh slot, so a shorter list would be read past its end.
   if (v < 16 && meshIndexListSize < numMeshes)
      return alloc.fail("the mesh index list is shorter than the mesh count"), false;
   // Old-style skins are first read into one slot each, then spread over a
   // slot per skin and detail: room for both.
   const U64 slotCount = U64(numMeshes) + U64(numSkins) * U64(std::max(numDetails, 1));
   // With 10 meshes, 3 skins and 2 details this is 16 slots. Counting at least one detail leaves
   // each skin a slot to be read into. The limit keeps the byte size in 32 bits: at 8 bytes a
   // pointer it stays just under 1 GiB.
   if (slotCount > 0x7FFFFFF)
      return alloc.fail("too many mesh slots"), false;
   // The slots hold pointers but come from the 8-bit allocation, so the alignment has to be set by
   // hand.
   alloc.alignTo(8);
   TSMesh** slots = reinterpret_cast<TSMesh**>(alloc.allocShape8(U32(slotCount * sizeof(TSMesh*))));
   meshes.set(slots, numMeshes);
   TSMesh::initSharedTables(U32(std::max(numMeshes, numSkins)));
   // Slots start as null meshes, and validate relies on it: a mesh that was skipped or absent
   // keeps this kind and is accepted in the range of an object or a decal.
   mMeshKinds.assign(std::size_t(slotCount), U8(TSMesh::NullMeshType));
   decalMeshes.setSize(U32(numMeshes));
   for (DecalMesh*& decal : decalMeshes)
      decal = nullptr;
   S32 curObject = 0, curDecal = 0;
   // With a smallest visible detail of 3 and a preference of 5 this gives 3. A value of -1 or one
   // past the details falls back to 0.
   S32 skipDL = std::min(mSmallestVisibleDL, smNumSkipLoadDetails);
   if (skipDL < 0 || skipDL >= numDetails)
      skipDL = 0;
   for (S32 i = 0; i < numMeshes && !alloc.failed(); i++)
   {
      TSMesh* mesh = nullptr;
      // In files before version 16 a negative list entry means the slot has no mesh; no kind word
      // is read for it and the slot stays null.
      if (v >= 16 || meshIndexList[i] >= 0)
      {
         const U32 kind = alloc.getU32();
         const bool skip = checkSkip(i, curObject, curDecal, skipDL);
         TSMesh::setCurrentSlot(i);
         DecalMesh* decal = nullptr;
         // A skipped mesh goes through here too, with the skip flag, so that its data are passed
         // over and the next mesh starts at the right place.
         mesh = TSMesh::assembleMesh(kind, skip, &decal);
         // The kind is recorded only when something was built, and only within the known range,
         // since it is narrowed to a byte.
         if (kind <= TSMesh::SortedMeshType && (mesh || decal))
            mMeshKinds[i] = U8(kind);
         if (decal && copying)
            decalMeshes[i] = decal;
      }
      // The slot array may be null while sizing, when there is no block yet.
      if (slots)
         slots[i] = mesh;
   }
   if (alloc.failed())
      return false;
   alloc.checkGuard();

   // 39: names, one byte at least each
   if (!alloc.fits8(numNames))
      return alloc.fail("a name runs past the end of the 8-bit data"), false;
   names.setSize(numNames);
   for (S32 i = 0; i < numNames; i++)
   {
      const U32 left = alloc.left8();
      // Asking for 0 bytes looks at the position without moving it. The search for the end is
      // limited to the bytes left, so a name lacking its zero is reported instead of read past the
      // data.
      const S8* at = alloc.getPointer8(0);
      const void* zero = at ? std::memchr(at, 0, left) : nullptr;
      if (!zero)
         return alloc.fail("a name runs past the end of the 8-bit data"), false;
      const U32 length = U32(static_cast<const S8*>(zero) - at);
      if (_StringTable)
      {
         // With a string table the name lives there and only the input cursor moves: "Box" has
         // length 3 and takes 4 bytes. Without one the characters are copied into the shape's
         // block, as the input buffer will be gone.
         names[i] = _StringTable->insert(reinterpret_cast<const char*>(at), false);
         alloc.getPointer8(length + 1);
      }
      else
      {
         const S8* copy = alloc.copyToShape8(length + 1, true);
         names[i] = reinterpret_cast<StringTableEntry>(copy);
      }
   }
   alloc.align32();
   alloc.checkGuard();

   // 40: old-style skins become objects of their own
   if (v < 23)
   {
      if (!words(numDetails, 2))
         return false;
      std::vector<S32> firstSkin(numDetails), skinCount(numDetails);
      alloc.get32(firstSkin.data(), numDetails);
      alloc.get32(skinCount.data(), numDetails);
      alloc.checkGuard();
      if (!words(numSkins, 1))
         return false;
      // The skins count their slots from 0 again, so the shared tables are set up anew; slot 2
      // here is the third skin, not the third mesh.
      TSMesh::initSharedTables(U32(numSkins));
      for (S32 j = 0; j < numSkins && !alloc.failed(); j++)
      {
         TSMesh::setCurrentSlot(j);
         TSMesh* skin = TSMesh::assembleMesh(TSMesh::SkinMeshType, false);
         // Skins are parked right behind the ordinary meshes until convertSkins spreads them over
         // the details.
         if (slots)
            slots[numMeshes + j] = skin;
         if (skin)
            mMeshKinds[numMeshes + j] = U8(TSMesh::SkinMeshType);
      }
      alloc.checkGuard();
      if (alloc.failed())
         return false;
      if (copying)
         TSShapeOldRead::convertSkins(*this, numMeshes, numSkins, firstSkin, skinCount, mMeshKinds);
   }

   // Space only, one entry per detail; the values are not part of the stream.
   alphaIn.set(alloc.allocShape32(numDetails), numDetails);
   alphaOut.set(alloc.allocShape32(numDetails), numDetails);

   // Sized from the object list after the skin conversion, so that the objects made from skins are
   // covered as well.
   mPreviousMerge.setSize(objects.size());
   for (S32& merge : mPreviousMerge)
      merge = -1;
   mExportMerge = v >= 23;
   return !alloc.failed();
}

// Old files keep ground frames among the node transforms and count the default transforms in their
// indices. With 10 nodes, a first ground frame of 40 is entry 30 of the arrays. The frames are
// copied into lists of their own, and the sequence is pointed at its part of them.
bool TSShape::fixupOldGroundFrames(S32 numNodes)
{
   for (ShapeSequence& seq : sequences)
   {
      const U32 oldSize = groundTranslations.size();
      if (seq.numGroundFrames < 0)
         return gShapeAlloc.fail("a sequence has a negative ground frame count"), false;
      for (S32 j = 0; j < seq.numGroundFrames; j++)
      {
         // Computed in 64 bits, so that extreme stored values fail the range test instead of
         // wrapping into it.
         const S64 at = S64(seq.firstGroundFrame) + j - numNodes;
         if (at < 0 || at >= S64(nodeTranslations.size()) || at >= S64(nodeRotations.size()))
            return gShapeAlloc.fail("a sequence's ground frames lie outside the node transforms"), false;
         groundTranslations.push_back(nodeTranslations[U32(at)]);
         groundRotations.push_back(nodeRotations[U32(at)]);
      }
      seq.firstGroundFrame = S32(oldSize);
      // The node bases counted the default transforms too, so they drop by the node count. A base
      // that falls below zero is refused by checkSequence if the sequence animates nodes.
      seq.baseTranslation = wrapAdd(seq.baseTranslation, -S64(numNodes));
      seq.baseRotation = wrapAdd(seq.baseRotation, -S64(numNodes));
      seq.baseScale = 0;
   }
   return true;
}

namespace
{
/// start + count stays inside [0, size].
bool inRange(S64 start, S64 count, S64 size) { return start >= 0 && count >= 0 && start + count <= size; }
bool inIndex(S64 index, S64 size, bool allowNone = true)
{
   return (allowNone && index == -1) || (index >= 0 && index < size);
}
} // namespace

// Runs on the filled tables, before setUp. The order matters: ranges are proved first, then used
// to index, as with the parents before the tree walk and the mesh ranges before the kinds. The
// first problem found is recorded in the allocator for the caller's message.
bool TSShape::validate(const std::vector<U8>& kinds)
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   const S64 nodeCount = nodes.size(), objectCount = objects.size(), decalCount = decals.size();
   const S64 meshCount = meshes.size(), nameCount = names.size(), subCount = subShapeFirstNode.size();
   auto bad = [&](const char* why)
   {
      alloc.fail(why);
      return false;
   };
   for (const ShapeNode& node : nodes)
      if (!inIndex(node.nameIndex, nameCount) || !inIndex(node.parentIndex, nodeCount))
         return bad("a node names a parent or name the shape lacks");
   // A parent chain that loops would never end a walk up the tree.
   for (S64 i = 0; i < nodeCount; i++)
   {
      S64 steps = 0;
      // A walk without a loop cannot take more steps than there are nodes. Two nodes that are each
      // other's parent reach a third step and are refused.
      for (S32 p = nodes[U32(i)].parentIndex; p >= 0; p = nodes[p].parentIndex)
         if (++steps > nodeCount)
            return bad("the node tree has a cycle");
   }
   for (const ShapeObject& object : objects)
   {
      if (!inIndex(object.nameIndex, nameCount) || !inIndex(object.nodeIndex, nodeCount) ||
          !inRange(object.startMeshIndex, object.numMeshes, meshCount))
         return bad("an object names a node, name or meshes the shape lacks");
      for (S32 m = 0; m < object.numMeshes; m++)
         if (kinds[object.startMeshIndex + m] == TSMesh::DecalMeshType)
            return bad("an object's meshes include a decal");
   }
   for (const ShapeDecal& decal : decals)
   {
      if (!inIndex(decal.nameIndex, nameCount) || !inIndex(decal.objectIndex, objectCount, false) ||
          !inRange(decal.startMeshIndex, decal.numMeshes, meshCount))
         return bad("a decal names an object, name or meshes the shape lacks");
      // Null slots are allowed, so a decal may lack some of its meshes; any other kind would be a
      // mesh that has no entry in decalMeshes.
      for (S32 m = 0; m < decal.numMeshes; m++)
         if (kinds[decal.startMeshIndex + m] != TSMesh::DecalMeshType &&
             kinds[decal.startMeshIndex + m] != TSMesh::NullMeshType)
            return bad("a decal's meshes include an object mesh");
   }
   for (U32 s = 0; s < subCount; s++)
      if (!inRange(subShapeFirstNode[s], subShapeNumNodes[s], nodeCount) ||
          !inRange(subShapeFirstObject[s], subShapeNumObjects[s], objectCount) ||
          !inRange(subShapeFirstDecal[s], subShapeNumDecals[s], decalCount))
         return bad("a subshape runs past the nodes, objects or decals");
   // Without a material list the count is 0, so any IFL material makes the shape fail.
   const S64 materialCount = materialList ? materialList->getMaterialCount() : 0;
   for (const ShapeIflMaterial& ifl : iflMaterials)
      if (!inIndex(ifl.nameIndex, nameCount, false) || !inIndex(ifl.materialSlot, materialCount, false))
         return bad("an IFL material names a file or material slot the shape lacks");
   // A negative subshape number is accepted as a detail without a subshape; only the others must
   // name an existing one.
   for (const ShapeDetail& detail : details)
      if (!inIndex(detail.nameIndex, nameCount) || (detail.subShapeNum >= 0 && detail.subShapeNum >= subCount))
         return bad("a detail names a subshape or name the shape lacks");
   for (U32 m = 0; m < meshCount; m++)
   {
      const U8 kind = kinds[m];
      // The cast depends on the recorded kind, so mMeshKinds has to stay in step with the mesh
      // slots.
      if (kind == TSMesh::SkinMeshType && meshes[m])
         for (const S32 node : static_cast<TSSkinMesh*>(meshes[m])->nodeIndex)
            if (!inIndex(node, nodeCount, false))
               return bad("a skinned mesh names a node the shape lacks");
      if (kind == TSMesh::DecalMeshType && decalMeshes[m])
      {
         const DecalMesh* decal = decalMeshes[m];
         // A start equal to the number of primitives is allowed, as for a frame with nothing left
         // to draw; hence the extra 1.
         for (const S32 first : decal->startPrimitive)
            if (!inIndex(first, S64(decal->primitives.size()) + 1, false))
               return bad("a decal frame starts at a primitive the decal lacks");
      }
   }
   for (const ShapeSequence& seq : sequences)
      if (const char* why = checkSequence(seq))
         return bad(why);
   return true;
}

// Returns null when the sequence fits, or else a fixed text saying why not. It must run after the
// ground frames and bases of old files have been converted, as it tests the final values.
const char* TSShape::checkSequence(const ShapeSequence& seq) const
{
   const S64 nodeCount = nodes.size(), objectCount = objects.size(), decalCount = decals.size();
   const S64 nameCount = names.size();
   // Held in 64 bits so that the products of members and key frames below cannot overflow.
   const S64 k = seq.numKeyframes;
   if (k < 0 || !inIndex(seq.nameIndex, nameCount))
      return "a sequence has a negative key frame count or a missing name";
   const S64 rot = seq.rotationMatters.count(), trans = seq.translationMatters.count();
   const S64 scale = seq.scaleMatters.count();
   // An object with any of the three kinds of change has one full state per key frame, so the sets
   // are merged before counting: {1, 2} and {2, 5} make three objects, not four.
   BitSet192 objectSets = seq.visMatters;
   objectSets.unionWith(seq.frameMatters);
   objectSets.unionWith(seq.matFrameMatters);
   const S64 obj = objectSets.count(), dec = seq.decalMatters.count();
   if (seq.rotationMatters.end() > nodeCount || seq.translationMatters.end() > nodeCount ||
       seq.scaleMatters.end() > nodeCount || objectSets.end() > objectCount || seq.decalMatters.end() > decalCount ||
       seq.iflMatters.end() > S64(iflMaterials.size()))
      return "a sequence animates nodes, objects, decals or IFL materials the shape lacks";
   // Each animated member needs one entry per key frame: 3 nodes with 20 keys from base 100 use
   // entries 100 to 159, so the array must hold 160. A base is tested only when its set has
   // members, as it is not used otherwise.
   if ((rot && !inRange(seq.baseRotation, rot * k, nodeRotations.size())) ||
       (trans && !inRange(seq.baseTranslation, trans * k, nodeTranslations.size())) ||
       (obj && !inRange(seq.baseObjectState, obj * k, objectStates.size())) ||
       (dec && !inRange(seq.baseDecalState, dec * k, decalStates.size())))
      return "a sequence's key data run past the shape's arrays";
   if (scale)
   {
      // The first flag that matches decides which array the keys are in. Arbitrary scales need a
      // rotation and a factor each, so the shorter array counts. With no flag the size stays 0,
      // and a sequence with scale keys is refused.
      S64 scaleSize = 0;
      if (seq.flags & ShapeSequence::ArbitraryScale)
         scaleSize = std::min(nodeArbitraryScaleRots.size(), nodeArbitraryScaleFactors.size());
      else if (seq.flags & ShapeSequence::AlignedScale)
         scaleSize = nodeAlignedScales.size();
      else if (seq.flags & ShapeSequence::UniformScale)
         scaleSize = nodeUniformScales.size();
      if (!inRange(seq.baseScale, scale * k, scaleSize))
         return "a sequence's scale keys run past the shape's arrays";
   }
   if (!inRange(seq.firstGroundFrame, seq.numGroundFrames,
                std::min(groundTranslations.size(), groundRotations.size())) ||
       !inRange(seq.firstTrigger, seq.numTriggers, triggers.size()))
      return "a sequence's ground frames or triggers run past the shape's arrays";
   return nullptr;
}

// The caller owns the returned shape; null means the read failed and the message has been printed.
// The name is cleared either way, so it cannot turn up in messages about a later stream.
ResourceInstance* constructTSShape(Stream& stream)
{
   TSShape* shape = new TSShape;
   if (!shape->readFromStream(stream))
   {
      delete shape;
      shape = nullptr;
   }
   TSShape::setReadName(nullptr);
   return shape;
}

namespace
{
// The name must be set before the read starts, as the error messages use it; constructTSShape
// clears it again.
ResourceInstance* constructNamedShape(Stream& stream)
{
   TSShape::setReadName(resourceBeingConstructed());
   return constructTSShape(stream);
}
} // namespace

void registerShapeResources(ResManager* manager) { manager->registerExtension(".dts", &constructNamedShape); }
