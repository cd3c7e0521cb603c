#pragma once
// The geometry of one object at one detail level, built in place inside the
// shape's data block while the shape is read: standard, skinned, sorted and
// decal meshes, with the vertex data they share with a parent mesh.
#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "platform/types.h"

class TSMaterialList;

/// A pointer into the shape data block with a count of elements.
template <class T> struct BlockArray
{
   T* mAddress = nullptr;
   U32 mCount = 0;

   void set(void* address, U32 count)
   {
      mAddress = static_cast<T*>(address);
      mCount = address ? count : 0;
   }
   U32 size() const { return mCount; }
   bool empty() const { return mCount == 0; }
   T* address() const { return mAddress; }
   T& operator[](U32 i) { return mAddress[i]; }
   const T& operator[](U32 i) const { return mAddress[i]; }
   T* begin() const { return mAddress; }
   T* end() const { return mAddress + mCount; }
};

struct MeshPrimitive
{
   enum : U32
   {
      Triangles = 0,
      Strip = 1u << 30,
      Fan = 2u << 30,
      TypeMask = 3u << 30,
      Indexed = 1u << 29,
      NoMaterial = 1u << 28,
      MaterialMask = (1u << 28) - 1
   };
   U16 start;
   U16 numElements;
   U32 matIndex;
};
static_assert(sizeof(MeshPrimitive) == 8, "a primitive is two words");

class TSMesh
{
 public:
   enum : U32
   {
      StandardMeshType = 0,
      SkinMeshType = 1,
      DecalMeshType = 2,
      SortedMeshType = 3,
      NullMeshType = 4,
      TypeMask = 7,
      Billboard = 1u << 31,
      BillboardZAxis = 1u << 29,
      UseEncodedNormals = 1u << 28
   };

   U32 meshType = StandardMeshType;
   Box3F mBounds;
   Point3F mCenter;
   F32 mRadius = 0.0f;
   S32 parentMesh = -1;
   S32 numFrames = 0;
   S32 numMatFrames = 0;
   S32 vertsPerFrame = 0;
   BlockArray<Point3F> verts;
   BlockArray<Point3F> norms;
   BlockArray<Point2F> tverts;
   BlockArray<MeshPrimitive> primitives;
   BlockArray<U8> encodedNorms;
   BlockArray<U16> indices;
   BlockArray<U16> mergeIndices;
   S32 mergeBufferStart = 0;

   TSMesh() = default;
   TSMesh(const TSMesh&) = delete;
   TSMesh& operator=(const TSMesh&) = delete;

   /// Drawing belongs to the renderer; the mesh data is what it draws.
   virtual void render(S32 frame, S32 matFrame, TSMaterialList* materials);
   /// Bounds of one frame's vertices (all vertices for a negative frame) under the transform.
   virtual void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame = -1, Point3F* center = nullptr,
                              F32* radius = nullptr);
   virtual S32 getNumPolys() const;
   virtual void assemble(bool skip);
   virtual ~TSMesh() = default;

   U32 getMeshType() const { return meshType & TypeMask; }
   /// Bounds of any set of points (the rule every mesh kind uses).
   static void computeBounds(const Point3F* points, U32 count, const MatrixF& transform, Box3F& bounds, Point3F* center,
                             F32* radius);

   /// Reads the mesh record of the given kind for the current mesh slot; the
   /// object is built in the block, or in a scratch object when the mesh is
   /// skipped or the pass only measures. Null for an empty slot or a failure;
   /// a decal record comes back through decalOut.
   static TSMesh* assembleMesh(U32 meshType, bool skip, class DecalMesh** decalOut = nullptr);

   /// Sizes and clears the parent tables before a shape's meshes are read.
   static void initSharedTables(U32 slotCount);
   /// The slot the next assembled mesh fills (its parent-table entry).
   static void setCurrentSlot(S32 slot);
   static void freeSharedTables();

   /// Triangle lists instead of strips ($pref::TS::UseTriangles).
   static bool smUseTriangles;

   /// Turns strips, fans and lists into the drawn primitive lists (counted and written).
   static void convertToStandard(const MeshPrimitive* in, U32 count, const U16* inIndices,
                                 std::vector<MeshPrimitive>& outPrims, std::vector<U16>& outIndices);
   static void convertToTriangles(const MeshPrimitive* in, U32 count, const U16* inIndices,
                                  std::vector<MeshPrimitive>& outPrims, std::vector<U16>& outIndices);

 protected:
   /// The shared record of every mesh kind; false when the data are bad.
   bool assembleBase(bool skip, bool forceStandardPrimitives);
   /// Checks that primitives, indices and frames stay inside the arrays.
   bool validateBase() const;
   bool isSkipped(bool skip) const;
};

class TSSkinMesh : public TSMesh
{
 public:
   BlockArray<F32> weight;
   BlockArray<S32> boneIndex;
   BlockArray<S32> vertexIndex;
   BlockArray<S32> nodeIndex;
   BlockArray<MatrixF> initialTransforms;
   BlockArray<Point3F> initialVerts;
   BlockArray<Point3F> initialNorms;

   void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   void computeBounds(const MatrixF& transform, Box3F& bounds, S32 frame = -1, Point3F* center = nullptr,
                      F32* radius = nullptr) override;
   void assemble(bool skip) override;

   /// Rebuilds the vertices and normals from the given node transforms (one
   /// per shape node, nodeCount of them) into the shared scratch arrays.
   void updateSkin(const MatrixF* nodeTransforms, U32 nodeCount);
   /// The approximate inverse square root the rebuild normalises with.
   static F32 fastInverseSqrt(F32 squaredLength);
};

class TSSortedMesh : public TSMesh
{
 public:
   struct Cluster
   {
      S32 startPrimitive;
      S32 endPrimitive;
      Point3F normal;
      F32 k;
      S32 frontCluster;
      S32 backCluster;
   };

   BlockArray<Cluster> clusters;
   BlockArray<S32> startCluster;
   BlockArray<S32> firstVerts;
   BlockArray<S32> numVerts;
   BlockArray<S32> firstTVerts;
   bool alwaysWriteDepth = false;

   void render(S32 frame, S32 matFrame, TSMaterialList* materials) override;
   S32 getNumPolys() const override;
   void assemble(bool skip) override;

   /// The next cluster after c for a camera at the given point.
   S32 nextCluster(S32 c, const Point3F& camera) const;
   /// True when following front and back links from any cluster can come back to it.
   static bool hasCycle(const Cluster* clusters, U32 count);
};

/// The record of a decal; decals are read but not drawn.
class DecalMesh
{
 public:
   TSMesh* targetMesh = nullptr;
   BlockArray<MeshPrimitive> primitives;
   BlockArray<U16> indices;
   BlockArray<S32> startPrimitive;
   BlockArray<Point4F> texgenS;
   BlockArray<Point4F> texgenT;
   S32 materialIndex = 0;

   void assemble(bool skip);
};
