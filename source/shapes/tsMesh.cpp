/*
 * Builds a shape's meshes from the assembly buffers, and computes bounds, polygon counts and
 * skinned vertices for them. assembleMesh() places an object of the wanted kind in shape memory or
 * in a scratch object, then calls its assemble(), which for all but decals reads the common part
 * through assembleBase() before its own. Sizing and filling run the same code, so both must
 * reserve and read in the same order. Meshes can take data from an earlier slot through gShared,
 * so initSharedTables() has to come first and setCurrentSlot() before each mesh.
 */
#include "shapes/tsMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "shapes/tsShape.h"
#include "shapes/tsShapeAlloc.h"

bool TSMesh::smUseTriangles = false;

namespace
{
/// What one mesh slot holds for the meshes that name it as their parent.
struct SharedSlot
{
   BlockArray<Point3F> verts;
   BlockArray<Point2F> tverts;
   BlockArray<Point3F> norms;
   BlockArray<U8> encodedNorms;
   // Set by assembleMesh() once the slot's mesh has been assembled without being skipped. While it
   // is false, a kept child copies the elements it needs instead of pointing at the parent's.
   bool dataCopied = false;
   BlockArray<MatrixF> initialTransforms;
   BlockArray<S32> vertexIndex;
   BlockArray<S32> boneIndex;
   BlockArray<F32> weight;
   BlockArray<S32> nodeIndex;
};

// One entry per mesh slot, needed only while a shape is being assembled.
std::vector<SharedSlot> gShared;
S32 gCurrentSlot = 0;

/// Scratch arrays the skinned meshes rebuild their vertices into.
std::vector<Point3F> gSkinVerts;
std::vector<Point3F> gSkinNorms;

/// Shared data of a mesh: its own n elements (of unitsPer 32-bit units) read
/// into the block, or the parent's. Returns false when the data are bad.
template <class T>
bool readShared(S32 parent, U32 n, bool skip, BlockArray<T> SharedSlot::*table, BlockArray<T>& out, U32 unitsPer)
{
   static_assert(sizeof(T) % 4 == 0, "shared data are whole words");
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   if (parent < 0)
   {
      // The product is checked in 64 bits because the 32-bit one below could wrap: 0x60000000
      // elements of 3 words would come out as only 0x20000000 words.
      if (!alloc.fits32(U64(n) * unitsPer))
         return false;
      out.set(alloc.copyToShape32(n * unitsPer, true), n);
      if (alloc.failed())
         return false;
      // Recorded even for a skipped mesh, since later meshes may still name this slot as their
      // parent.
      if (gCurrentSlot >= 0 && U32(gCurrentSlot) < gShared.size())
         gShared[gCurrentSlot].*table = out;
      return true;
   }
   // A parent must be an earlier slot and hold at least what this mesh uses.
   if (U32(parent) >= gShared.size() || parent >= gCurrentSlot)
   {
      alloc.fail("a mesh names a parent that is not an earlier mesh");
      return false;
   }
   const SharedSlot& slot = gShared[parent];
   const BlockArray<T>& source = slot.*table;
   if (n > source.size())
   {
      alloc.fail("a mesh uses more shared data than its parent holds");
      return false;
   }
   // The parent was skipped but this mesh is kept, so it needs its own copy in shape memory. In
   // the other cases it points at the parent's block and reserves nothing. Either way the result
   // goes into this mesh's own slot, which lets a later mesh name this one as its parent in turn.
   if (!slot.dataCopied && !skip)
   {
      T* copy = reinterpret_cast<T*>(alloc.allocShape32(n * unitsPer));
      if (alloc.failed())
         return false;
      if (copy && n)
         std::memcpy(copy, source.address(), std::size_t(n) * sizeof(T));
      out.set(copy ? copy : source.address(), n);
   }
   else
      out.set(source.address(), n);
   if (gCurrentSlot >= 0 && U32(gCurrentSlot) < gShared.size())
      gShared[gCurrentSlot].*table = out;
   return true;
}

/// Reserves the words of a mesh object (aligned for its pointers) and builds
/// it there, or in the kind's scratch object.
template <class M> M* placeMesh(bool useScratch)
{
   // One object per mesh kind, destroyed and rebuilt on each use, so a scratch mesh is valid only
   // until the next one of its kind.
   static M scratch;
   gShapeAlloc.alignTo(alignof(M) > 4 ? 8 : 4);
   // The space is reserved before useScratch is looked at, so the sizing pass counts the object
   // although it is built elsewhere. The size is rounded up to whole words: 150 bytes would take
   // 152.
   void* at = gShapeAlloc.allocShape8(U32((sizeof(M) + 3) & ~3u));
   if (useScratch || !at)
   {
      scratch.~M();
      return new (&scratch) M;
   }
   return new (at) M;
}

// Any type other than Triangles is handled as a strip.
bool isStrip(U32 matIndex) { return (matIndex & MeshPrimitive::TypeMask) != MeshPrimitive::Triangles; }
} // namespace

void TSMesh::initSharedTables(U32 slotCount)
{
   gShared.assign(slotCount, SharedSlot());
   gCurrentSlot = 0;
}

void TSMesh::setCurrentSlot(S32 slot) { gCurrentSlot = slot; }

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void TSMesh::freeSharedTables() { std::vector<SharedSlot>().swap(gShared); }

// The centre is that of the box, not the mean of the points, and the radius reaches the farthest
// point rather than a box corner. For (0,1,0), (4,1,0), (2,0,0) and (2,2,0) the centre is (2,1,0)
// and the radius 2, although the corners lie about 2.24 away. No points give a zero box, centre
// and radius.
void TSMesh::computeBounds(const Point3F* points, U32 count, const MatrixF& transform, Box3F& bounds, Point3F* center,
                           F32* radius)
{
   if (!count || !points)
   {
      bounds = Box3F(0, 0, 0, 0, 0, 0);
      if (center)
         center->set(0, 0, 0);
      if (radius)
         *radius = 0.0f;
      return;
   }
   Point3F p;
   transform.mulPoint(points[0], &p);
   bounds.min = bounds.max = p;
   for (U32 i = 1; i < count; i++)
   {
      transform.mulPoint(points[i], &p);
      bounds.min.set(std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y), std::min(bounds.min.z, p.z));
      bounds.max.set(std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y), std::max(bounds.max.z, p.z));
   }
   const Point3F c = bounds.getCenter();
   if (center)
      *center = c;
   if (radius)
   {
      F32 largest = 0.0f;
      // A second pass is needed because the centre is known only after every point has widened the
      // box.
      for (U32 i = 0; i < count; i++)
      {
         transform.mulPoint(points[i], &p);
         const F32 dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
         largest = std::max(largest, dx * dx + dy * dy + dz * dz);
      }
      *radius = std::sqrt(largest);
   }
}

// A negative frame measures all vertices. Otherwise only that frame's run counts: with 10 vertices
// per frame and 25 in all, frame 1 covers 10 to 19, while frame 2 would need 30 and so yields
// empty bounds.
void TSMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius)
{
   const Point3F* start = verts.address();
   U32 count = verts.size();
   if (frame >= 0)
   {
      const U64 first = U64(frame) * U64(std::max(vertsPerFrame, 0));
      count = first + U64(std::max(vertsPerFrame, 0)) <= verts.size() ? U32(std::max(vertsPerFrame, 0)) : 0;
      start = count ? start + first : nullptr;
   }
   computeBounds(start, count, transform, box, center, radius);
}

// A strip of 6 indices counts as 4 triangles and a list of 7 as 2. Strips with fewer than two
// indices are held at zero so that they cannot lower the total.
S32 TSMesh::getNumPolys() const
{
   S32 count = 0;
   for (const MeshPrimitive& p : primitives)
      count += isStrip(p.matIndex) ? std::max(S32(p.numElements) - 2, 0) : S32(p.numElements) / 3;
   return count;
}

// Strips of three or more indices are copied whole, shorter ones yield no primitive, and triangle
// lists are cut to a multiple of three. Each primitive gets its own run in outIndices with a new
// start, so input primitives that share indices end up with separate copies.
void TSMesh::convertToStandard(const MeshPrimitive* in, U32 count, const U16* inIndices,
                               std::vector<MeshPrimitive>& outPrims, std::vector<U16>& outIndices)
{
   constexpr U32 MinStripSize = 1;
   std::vector<U16> pending;
   U32 previous = 0;
   auto flush = [&](U32 material)
   {
      MeshPrimitive p;
      p.start = U16(outIndices.size());
      p.numElements = U16(pending.size());
      p.matIndex = material & ~MeshPrimitive::Strip;
      outPrims.push_back(p);
      outIndices.insert(outIndices.end(), pending.begin(), pending.end());
      pending.clear();
   };
   for (U32 i = 0; i < count; i++)
   {
      const MeshPrimitive& p = in[i];
      const U16* idx = inIndices + p.start;
      if (i && p.matIndex != previous && !pending.empty())
         flush(previous);
      previous = p.matIndex;
      const bool strip = isStrip(p.matIndex);
      if (!strip || p.numElements >= 3)
      {
         MeshPrimitive out;
         out.start = U16(outIndices.size());
         out.numElements = 0;
         out.matIndex = p.matIndex;
         outPrims.push_back(out);
      }
      if (strip && p.numElements >= 3)
      {
         outIndices.insert(outIndices.end(), idx, idx + p.numElements);
         outPrims.back().numElements = p.numElements;
      }
      else if (strip)
      {
         // A strip too short to draw on its own: its triangles join the pending list.
         for (U32 j = 2; j < p.numElements && p.numElements > MinStripSize; j++)
         {
            const bool odd = (j & 1) != 0;
            pending.push_back(idx[odd ? j - 1 : j - 2]);
            pending.push_back(idx[odd ? j - 2 : j - 1]);
            pending.push_back(idx[j]);
         }
      }
      else
      {
         const U32 whole = p.numElements - p.numElements % 3;
         outIndices.insert(outIndices.end(), idx, idx + whole);
         outPrims.back().numElements = U16(whole);
      }
   }
   if (!pending.empty())
      flush(previous);
}

// Turns strips into separate triangles and joins neighbouring primitives that differ only in their
// type bits. Only the last output primitive is considered for joining, which keeps the drawing
// order: materials A, A, B, A give three primitives, not two.
void TSMesh::convertToTriangles(const MeshPrimitive* in, U32 count, const U16* inIndices,
                                std::vector<MeshPrimitive>& outPrims, std::vector<U16>& outIndices)
{
   constexpr U32 KindBits = MeshPrimitive::TypeMask;
   for (U32 i = 0; i < count; i++)
   {
      const MeshPrimitive& p = in[i];
      const U16* idx = inIndices + p.start;
      const U32 material = p.matIndex & ~KindBits;
      if (outPrims.empty() || (outPrims.back().matIndex & ~KindBits) != material)
      {
         MeshPrimitive out;
         out.start = U16(outIndices.size());
         out.numElements = 0;
         out.matIndex = material | MeshPrimitive::Triangles;
         outPrims.push_back(out);
      }
      MeshPrimitive& out = outPrims.back();
      const std::size_t before = outIndices.size();
      if (isStrip(p.matIndex))
      {
         for (U32 j = 2; j < p.numElements; j++)
         {
            // Every other triangle of a strip runs the opposite way round, so its first two
            // corners are swapped to keep one winding. The strip 5, 6, 7, 8 becomes 5, 6, 7 and 7,
            // 6, 8.
            const bool odd = (j & 1) != 0;
            const U16 a = idx[odd ? j - 1 : j - 2], b = idx[odd ? j - 2 : j - 1], c = idx[j];
            // Triangles with a repeated index cover no area; strips use them to join separate
            // runs.
            if (a == b || b == c || a == c)
               continue;
            outIndices.push_back(a);
            outIndices.push_back(b);
            outIndices.push_back(c);
         }
      }
      else
      {
         const U32 whole = p.numElements - p.numElements % 3;
         outIndices.insert(outIndices.end(), idx, idx + whole);
      }
      out.numElements = U16(out.numElements + (outIndices.size() - before));
   }
}

bool TSMesh::isSkipped(bool skip) const { return skip; }

// Reads the part common to standard, skinned and sorted meshes, in stored order. On false the
// caller must stop, because the read position no longer matches the layout it expects.
bool TSMesh::assembleBase(bool skip, bool forceStandardPrimitives)
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   const S32 version = TSShape::smReadVersion;
   alloc.checkGuard();

   numFrames = alloc.get32();
   numMatFrames = alloc.get32();
   parentMesh = alloc.get32();
   mBounds.min.set(alloc.getF32(), alloc.getF32(), alloc.getF32());
   mBounds.max.set(alloc.getF32(), alloc.getF32(), alloc.getF32());
   mCenter.set(alloc.getF32(), alloc.getF32(), alloc.getF32());
   mRadius = F32(alloc.get32());
   if (alloc.failed())
      return false;

   const U32 numVerts = alloc.getU32();
   if (!readShared(parentMesh, numVerts, skip, &SharedSlot::verts, verts, 3))
      return false;
   const U32 numTVerts = alloc.getU32();
   if (!readShared(parentMesh, numTVerts, skip, &SharedSlot::tverts, tverts, 2))
      return false;
   if (!readShared(parentMesh, numVerts, skip, &SharedSlot::norms, norms, 3))
      return false;
   // One byte per vertex, present only when the mesh owns its data. The bytes still have to be
   // consumed to keep later byte reads in step.
   if (parentMesh < 0 && version >= 22)
      alloc.getPointer8(numVerts); // encoded normals are not kept
   encodedNorms.set(nullptr, 0);

   const U32 numPrims = alloc.getU32();
   // Checked before inPrims is sized, so a damaged count is refused instead of asking for a huge
   // allocation.
   if (!alloc.fits16(U64(numPrims) * 2) || !alloc.fits32(numPrims))
      return false;
   const S16* primPairs = alloc.getPointer16(numPrims * 2);
   const S32* primMats = alloc.getPointer32(numPrims);
   const U32 numIndices = alloc.getU32();
   if (!alloc.fits16(numIndices))
      return false;
   const S16* rawIndices = alloc.getPointer16(numIndices);

   std::vector<MeshPrimitive> inPrims(numPrims);
   for (U32 i = 0; i < numPrims; i++)
   {
      // The values are stored as signed shorts but mean 0 to 65535: a start of 40000 arrives as
      // -25536 and the cast restores it.
      inPrims[i].start = U16(primPairs[i * 2]);
      inPrims[i].numElements = U16(primPairs[i * 2 + 1]);
      inPrims[i].matIndex = U32(primMats[i]);
      if (U32(inPrims[i].start) + inPrims[i].numElements > numIndices)
      {
         alloc.fail("a primitive runs past the end of its mesh's indices");
         return false;
      }
   }
   std::vector<MeshPrimitive> outPrims;
   std::vector<U16> outIndices;
   const U16* inIndices = reinterpret_cast<const U16*>(rawIndices);
   if (smUseTriangles && !forceStandardPrimitives)
      convertToTriangles(inPrims.data(), numPrims, inIndices, outPrims, outIndices);
   else
      convertToStandard(inPrims.data(), numPrims, inIndices, outPrims, outIndices);
   // Conversion can lengthen the list, since a strip of 100 indices becomes up to 294, and starts
   // and counts were narrowed to 16 bits on the way. Refusing longer lists here keeps wrapped
   // values out of the shape.
   if (outIndices.size() > 0xFFFF)
   {
      alloc.fail("a mesh's converted primitives need more than 65535 indices");
      return false;
   }
   MeshPrimitive* primsAt = reinterpret_cast<MeshPrimitive*>(alloc.allocShape32(U32(outPrims.size()) * 2));
   U16* indicesAt = reinterpret_cast<U16*>(alloc.allocShape16(U32(outIndices.size())));
   // An odd number of 16-bit indices ends in the middle of a word, and word data may follow.
   alloc.align32();
   if (alloc.failed())
      return false;
   if (primsAt && !outPrims.empty())
      std::memcpy(primsAt, outPrims.data(), outPrims.size() * sizeof(MeshPrimitive));
   if (indicesAt && !outIndices.empty())
      std::memcpy(indicesAt, outIndices.data(), outIndices.size() * sizeof(U16));
   // The measuring and skipped passes keep the converted lists nowhere; a
   // scratch mesh keeps only the counts.
   primitives.set(primsAt, U32(outPrims.size()));
   indices.set(indicesAt, U32(outIndices.size()));

   const U32 numMerge = alloc.getU32();
   if (!alloc.fits16(numMerge))
      return false;
   mergeIndices.set(alloc.copyToShape16(numMerge, true), numMerge);
   alloc.align32();

   vertsPerFrame = alloc.get32();
   // The stored word is ORed onto the kind set by assembleMesh(), so it can add flags but cannot
   // clear the kind's bits.
   meshType = (meshType & TypeMask) | alloc.getU32();
   alloc.checkGuard();
   if (alloc.failed())
      return false;

   // The sizing pass and skipped meshes are left out because they have no kept data to check.
   if (!alloc.inSizingPass() && !skip && !validateBase())
      return false;
   // For these versions the bounds are worked out from the vertices of all frames, replacing the
   // values read above.
   if (version < 19 && !alloc.inSizingPass())
      computeBounds(MatrixF(true), mBounds, -1, &mCenter, &mRadius);
   return true;
}

// Checks the limits that drawing relies on, with products taken in 64 bits. Three frames of 10
// vertices need at least 30 vertices. Indices count from the start of a frame, so they are held
// against vertsPerFrame and not the total: here index 9 passes and 10 is refused. Sorted meshes
// have frames of varying size and are checked in their own assemble().
bool TSMesh::validateBase() const
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0)
   {
      alloc.fail("a mesh has a negative frame or vertex count");
      return false;
   }
   if (getMeshType() == SortedMeshType)
      return true; // sorted meshes address their vertices per frame
   // A skinned mesh draws its rebuilt initial vertices (checked with the skin).
   if (getMeshType() != SkinMeshType && (U64(numFrames) * U64(vertsPerFrame) > verts.size() ||
                                         (tverts.size() && U64(numMatFrames) * U64(vertsPerFrame) > tverts.size())))
   {
      alloc.fail("a mesh's frames run past its vertices");
      return false;
   }
   for (const U16 index : indices)
      if (index >= U32(vertsPerFrame))
      {
         alloc.fail("a mesh index names a vertex outside its frame");
         return false;
      }
   const U32 merge = mergeIndices.size();
   for (const U16 index : mergeIndices)
      if (index >= U32(vertsPerFrame) || merge > U32(vertsPerFrame))
      {
         alloc.fail("a merge index names a vertex outside its frame");
         return false;
      }
   return true;
}

void TSMesh::assemble(bool skip) { assembleBase(skip, false); }

// Returns null for a skipped or failed mesh, a decal or an unknown type. A skipped mesh is still
// read in full, which moves the buffers on and fills its shared slot. During sizing the result is
// a scratch object, so it must not be kept.
TSMesh* TSMesh::assembleMesh(U32 type, bool skip, DecalMesh** decalOut)
{
   if (decalOut)
      *decalOut = nullptr;
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   const bool scratch = skip || alloc.inSizingPass();
   TSMesh* mesh = nullptr;
   switch (type)
   {
   case StandardMeshType:
      mesh = placeMesh<TSMesh>(scratch);
      break;
   case SkinMeshType:
      mesh = placeMesh<TSSkinMesh>(scratch);
      break;
   case SortedMeshType:
      mesh = placeMesh<TSSortedMesh>(scratch);
      break;
   case DecalMeshType:
   {
      static DecalMesh scratchDecal;
      alloc.alignTo(8);
      void* at = alloc.allocShape8(U32((sizeof(DecalMesh) + 3) & ~3u));
      DecalMesh* decal = (scratch || !at) ? new (&scratchDecal) DecalMesh : new (at) DecalMesh;
      alloc.setSkip(skip);
      decal->assemble(skip);
      alloc.setSkip(false);
      // A decal record is not a mesh: it is handed out beside the slot, which
      // stays empty, so no mesh operation is ever called on it.
      if (decalOut)
         *decalOut = (skip || alloc.failed()) ? nullptr : decal;
      return nullptr;
   }
   default:
      return nullptr;
   }
   // Has to be set between construction and assemble(): assembleBase() adds the stored flags to
   // it, and validateBase() chooses its checks by it.
   mesh->meshType = type;
   // Switched on only after the object's own space was reserved, so it covers just the data that
   // assemble() reads, and switched off again before the next mesh.
   alloc.setSkip(skip);
   mesh->assemble(skip);
   alloc.setSkip(false);
   if (gCurrentSlot >= 0 && U32(gCurrentSlot) < gShared.size())
      gShared[gCurrentSlot].dataCopied = !skip;
   return (skip || alloc.failed()) ? nullptr : mesh;
}

//------------------------------------------------------------------------------
// Skinned meshes

void TSSkinMesh::computeBounds(const MatrixF& transform, Box3F& box, S32, Point3F* center, F32* radius)
{
   // The initial vertices are measured because verts may point at positions rebuilt for some pose.
   // The frame is ignored, as there is only one set of them.
   TSMesh::computeBounds(initialVerts.address(), initialVerts.size(), transform, box, center, radius);
}

// Subtracting half the bit pattern from the constant halves and negates the exponent, which gives
// a first guess that one Newton step refines. For 4.0 the guess is about 0.483 and the result
// about 0.499, against an exact 0.5. The input must be positive. memcpy reads the bits without
// breaking the aliasing rules.
F32 TSSkinMesh::fastInverseSqrt(F32 squaredLength)
{
   S32 bits;
   std::memcpy(&bits, &squaredLength, sizeof(bits));
   bits = S32(0x5F375A84) - (bits >> 1);
   F32 y;
   std::memcpy(&y, &bits, sizeof(y));
   return y * (1.5f - 0.5f * squaredLength * y * y);
}

void TSSkinMesh::updateSkin(const MatrixF* nodeTransforms, U32 nodeCount)
{
   const U32 bones = initialTransforms.size();
   std::vector<MatrixF> boneTransforms(bones);
   for (U32 i = 0; i < bones; i++)
   {
      // A bone without a usable node keeps its initial transform, so nodeTransforms is never read
      // outside nodeCount.
      const S32 node = i < nodeIndex.size() ? nodeIndex[i] : -1;
      if (node >= 0 && U32(node) < nodeCount)
         boneTransforms[i].mul(nodeTransforms[node], initialTransforms[i]);
      else
         boneTransforms[i] = initialTransforms[i];
   }
   gSkinVerts.resize(initialVerts.size());
   gSkinNorms.resize(initialNorms.size());
   // Set after the resize, which may move the storage. All skinned meshes share these arrays, so
   // the pointers and contents hold only until updateSkin() runs for another mesh.
   verts.set(gSkinVerts.data(), U32(gSkinVerts.size()));
   norms.set(gSkinNorms.data(), U32(gSkinNorms.size()));

   S32 previous = -1;
   // The indices are used unchecked here because assemble() has refused any outside the mesh.
   // boneIndex and weight were read with the same count as vertexIndex.
   for (U32 k = 0; k < vertexIndex.size(); k++)
   {
      const S32 v = vertexIndex[k];
      const MatrixF& t = boneTransforms[boneIndex[k]];
      const F32 g = weight[k];
      // The sum restarts whenever the vertex changes, so all influences of a vertex must stand
      // together. The order 3, 3, 5 works, while 3, 5, 3 would lose the first share of vertex 3.
      if (k == 0 || v != previous)
      {
         gSkinVerts[v].set(0, 0, 0);
         gSkinNorms[v].set(0, 0, 0);
      }
      previous = v;
      Point3F p, n;
      t.mulPoint(initialVerts[v], &p);
      t.mulVector(initialNorms[v], &n);
      gSkinVerts[v].set(gSkinVerts[v].x + p.x * g, gSkinVerts[v].y + p.y * g, gSkinVerts[v].z + p.z * g);
      gSkinNorms[v].set(gSkinNorms[v].x + n.x * g, gSkinNorms[v].y + n.y * g, gSkinNorms[v].z + n.z * g);
   }
   for (Point3F& n : gSkinNorms)
   {
      const F32 l = n.x * n.x + n.y * n.y + n.z * n.z;
      // Normals that nearly cancel out, with a length of 0.1 or less, are left as they are;
      // scaling them up would only magnify noise.
      if (l > 0.01f)
      {
         const F32 k = fastInverseSqrt(l);
         n.set(n.x * k, n.y * k, n.z * k);
      }
   }
}

void TSSkinMesh::assemble(bool skip)
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   if (!assembleBase(skip, false))
      return;
   const S32 version = TSShape::smReadVersion;

   const U32 numVerts = alloc.getU32();
   // These use the same shared tables as the base vertices and normals, so the slot ends up
   // holding the initial ones. A child's base arrays are therefore taken from, and limited by,
   // this set.
   if (!readShared(parentMesh, numVerts, skip, &SharedSlot::verts, initialVerts, 3) ||
       !readShared(parentMesh, numVerts, skip, &SharedSlot::norms, initialNorms, 3))
      return;
   if (parentMesh < 0 && version >= 22)
      alloc.getPointer8(numVerts);
   const U32 numBones = alloc.getU32();
   if (!readShared(parentMesh, numBones, skip, &SharedSlot::initialTransforms, initialTransforms, 16))
      return;
   const U32 numInfluences = alloc.getU32();
   if (!readShared(parentMesh, numInfluences, skip, &SharedSlot::vertexIndex, vertexIndex, 1) ||
       !readShared(parentMesh, numInfluences, skip, &SharedSlot::boneIndex, boneIndex, 1) ||
       !readShared(parentMesh, numInfluences, skip, &SharedSlot::weight, weight, 1))
      return;
   const U32 numNodes = alloc.getU32();
   if (!readShared(parentMesh, numNodes, skip, &SharedSlot::nodeIndex, nodeIndex, 1))
      return;
   alloc.checkGuard();
   if (alloc.failed() || alloc.inSizingPass() || skip)
      return;

   if (nodeIndex.size() < initialTransforms.size())
      return alloc.fail("a skinned mesh has fewer bone nodes than bones");
   // validateBase() held the indices below vertsPerFrame. Together with this test, every index is
   // sure to name a rebuilt vertex.
   if (U32(vertsPerFrame) > initialVerts.size())
      return alloc.fail("a skinned mesh draws more vertices than it has");
   // The casts turn negative values into very large ones, so -1 fails the same test as an index
   // that is too high.
   for (U32 k = 0; k < vertexIndex.size(); k++)
      if (U32(vertexIndex[k]) >= initialVerts.size() || U32(boneIndex[k]) >= initialTransforms.size())
         return alloc.fail("a skin influence names a vertex or bone the mesh lacks");
   // Repeated from assembleBase(), which ran before the initial vertices had been read.
   if (version < 19)
      computeBounds(MatrixF(true), mBounds, -1, &mCenter, &mRadius);
}

//------------------------------------------------------------------------------
// Sorted meshes

S32 TSSortedMesh::nextCluster(S32 c, const Point3F& camera) const
{
   // Chooses the side of the cluster's plane that the camera is on; equal links need no test. With
   // normal (0,0,1) and k of 2, a camera at z = 5 goes to the front cluster, and one at z = 2,
   // exactly on the plane, to the back. A negative result means that no cluster follows.
   const Cluster& cluster = clusters[c];
   if (cluster.frontCluster == cluster.backCluster)
      return cluster.frontCluster;
   const F32 d = cluster.normal.x * camera.x + cluster.normal.y * camera.y + cluster.normal.z * camera.z;
   return cluster.k < d ? cluster.frontCluster : cluster.backCluster;
}

S32 TSSortedMesh::getNumPolys() const
{
   if (clusters.empty())
      return 0;
   S32 count = 0;
   // Clusters were checked for cycles when read; the walk also stops after
   // visiting every cluster once.
   U32 visits = 0;
   for (S32 c = 0; c >= 0 && U32(c) < clusters.size() && visits <= clusters.size(); c = clusters[c].frontCluster)
   {
      visits++;
      for (S32 p = clusters[c].startPrimitive; p < clusters[c].endPrimitive; p++)
         count += S32(primitives[p].numElements) - 2;
   }
   return count;
}

// A cluster is 0 while unseen, 1 while on the current path and 2 once both its links are done.
// Reaching a 1 closes a loop, whereas reaching a 2 only means that two paths meet, which is
// allowed. The explicit stack keeps long chains from using up the call stack.
bool TSSortedMesh::hasCycle(const Cluster* list, U32 count)
{
   // Depth-first colouring over the front and back links.
   std::vector<U8> state(count, 0);
   std::vector<std::pair<S32, U8>> stack;
   for (U32 root = 0; root < count; root++)
   {
      if (state[root])
         continue;
      stack.push_back({S32(root), 0});
      state[root] = 1;
      while (!stack.empty())
      {
         auto& [c, edge] = stack.back();
         if (edge == 2)
         {
            state[c] = 2;
            stack.pop_back();
            continue;
         }
         const S32 next = edge == 0 ? list[c].frontCluster : list[c].backCluster;
         // Advanced before push_back(), which may move the stack's storage and leave c and edge
         // dangling.
         edge++;
         if (next < 0 || U32(next) >= count)
            continue;
         if (state[next] == 1)
            return true;
         if (state[next] == 0)
         {
            state[next] = 1;
            stack.push_back({next, 0});
         }
      }
   }
   return false;
}

void TSSortedMesh::assemble(bool skip)
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   // Standard primitives are forced because clusters name primitives by number, and joining them
   // into triangle lists would shift those numbers.
   if (!assembleBase(skip, true))
      return;
   const U32 numClusters = alloc.getU32();
   // A cluster takes eight words; the product is checked in 64 bits before the 32-bit one is used.
   if (!alloc.fits32(U64(numClusters) * 8))
      return;
   clusters.set(alloc.copyToShape32(numClusters * 8, true), numClusters);
   BlockArray<S32>* lists[] = {&startCluster, &firstVerts, &numVerts, &firstTVerts};
   for (BlockArray<S32>* list : lists)
   {
      const U32 n = alloc.getU32();
      if (!alloc.fits32(n))
         return;
      list->set(alloc.copyToShape32(n, true), n);
   }
   alwaysWriteDepth = alloc.get32() != 0;
   alloc.checkGuard();
   if (alloc.failed() || alloc.inSizingPass() || skip)
      return;

   const S32 clusterCount = S32(clusters.size());
   // Negative links are accepted as the end of a path, and a cluster with equal start and end
   // simply has no primitives.
   for (const Cluster& c : clusters)
      if (c.startPrimitive < 0 || c.startPrimitive > c.endPrimitive || U32(c.endPrimitive) > primitives.size() ||
          c.frontCluster >= clusterCount || c.backCluster >= clusterCount)
         return alloc.fail("a sorted mesh's cluster names primitives or clusters it lacks");
   // A walk that follows the links until one is negative would never finish on a loop.
   if (hasCycle(clusters.address(), clusters.size()))
      return alloc.fail("a sorted mesh's clusters link back to themselves");
   for (const S32 s : startCluster)
      if (s >= clusterCount)
         return alloc.fail("a sorted mesh starts a frame at a cluster it lacks");
   if (firstVerts.size() < startCluster.size() || numVerts.size() < startCluster.size())
      return alloc.fail("a sorted mesh lacks the vertex ranges of its frames");
   // Holds the highest index plus one, which is the number of vertices a frame must be able to
   // reach from its first. With a highest index of 9, a frame starting at vertex 20 needs at least
   // 30 vertices.
   U32 largestIndex = 0;
   for (const U16 index : indices)
      largestIndex = std::max<U32>(largestIndex, index + 1u);
   for (U32 f = 0; f < firstVerts.size(); f++)
      if (firstVerts[f] < 0 || (f < numVerts.size() && numVerts[f] < 0) ||
          U64(firstVerts[f]) + largestIndex > verts.size() ||
          (f < numVerts.size() && U64(firstVerts[f]) + U64(numVerts[f]) > verts.size()))
         return alloc.fail("a sorted mesh's frame runs past its vertices");
   for (const S32 first : firstTVerts)
      if (first < 0 || U64(first) + largestIndex > tverts.size())
         return alloc.fail("a sorted mesh's texture frame runs past its coordinates");
}

//------------------------------------------------------------------------------
// Decal meshes

void DecalMesh::assemble(bool)
{
   ShapeAssemblyBuffers& alloc = gShapeAlloc;
   const S32 version = TSShape::smReadVersion;
   // The older layout wraps the record in extra words and guards, here and after the indices. None
   // are kept, but they must be consumed for the counts that follow to be read from the right
   // place.
   if (version < 20)
   {
      alloc.checkGuard();
      alloc.getPointer32(15);
   }
   const U32 numPrims = alloc.getU32();
   if (!alloc.fits16(U64(numPrims) * 2) || !alloc.fits32(numPrims))
      return;
   MeshPrimitive* prims = reinterpret_cast<MeshPrimitive*>(alloc.allocShape32(numPrims * 2));
   // Each value is read even when prims is null, so the read position moves on equally whether or
   // not there is memory to fill.
   for (U32 i = 0; i < numPrims; i++)
   {
      MeshPrimitive p;
      p.start = alloc.getU16();
      p.numElements = alloc.getU16();
      p.matIndex = alloc.getU32();
      if (prims)
         prims[i] = p;
   }
   primitives.set(prims, numPrims);
   alloc.align32();
   const U32 numIndices = alloc.getU32();
   if (!alloc.fits16(numIndices))
      return;
   indices.set(alloc.copyToShape16(numIndices), numIndices);
   alloc.align32();
   if (version < 20)
   {
      alloc.getPointer32(3);
      alloc.checkGuard();
   }
   const U32 numFrames = alloc.getU32();
   if (!alloc.fits32(numFrames))
      return;
   startPrimitive.set(alloc.copyToShape32(numFrames), numFrames);
   // Each frame has four words for S and four for T, hence the factor of eight in the check. Older
   // versions leave both arrays empty, so their size must be looked at before use.
   if (version >= 19)
   {
      if (!alloc.fits32(U64(numFrames) * 8))
         return;
      texgenS.set(alloc.copyToShape32(numFrames * 4), numFrames);
      texgenT.set(alloc.copyToShape32(numFrames * 4), numFrames);
   }
   else
   {
      texgenS.set(nullptr, 0);
      texgenT.set(nullptr, 0);
   }
   materialIndex = alloc.get32();
   alloc.checkGuard();
   if (alloc.failed() || alloc.inSizingPass())
      return;
   // The sum is taken in 32 bits, so a start near 65535 cannot wrap round and pass.
   for (const MeshPrimitive& p : primitives)
      if (U32(p.start) + p.numElements > indices.size())
         return alloc.fail("a decal primitive runs past its indices");
}
