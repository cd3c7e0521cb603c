#pragma once
// The shared, read-only description of a 3D model, loaded from a ".dts"
// file: node tree, objects with a mesh per detail level, decals, details,
// sequences with their key data, names and a material list. Every drawn copy
// is an instance that refers to one shape.
#include <vector>

#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "math/mBox.h"
#include "math/mPoint.h"
#include "shapes/tsIntegerSet.h"
#include "shapes/tsMesh.h"
#include "shapes/tsTransform.h"

class Stream;
class TSMaterialList;
class TSShapeInstance;
class BillboardDetail;

struct ShapeNode
{
   S32 nameIndex;
   S32 parentIndex;
   S32 firstObject;
   S32 firstChild;
   S32 nextSibling;
};

struct ShapeObject
{
   S32 nameIndex;
   S32 numMeshes;
   S32 startMeshIndex;
   S32 nodeIndex;
   S32 nextSibling;
   S32 firstDecal;
};

struct ShapeDecal
{
   S32 nameIndex;
   S32 numMeshes;
   S32 startMeshIndex;
   S32 objectIndex;
   S32 nextSibling;
};

struct ShapeIflMaterial
{
   S32 nameIndex;
   S32 materialSlot;
   S32 firstFrame;
   S32 firstFrameOffTimeIndex;
   S32 numFrames;
};

struct ShapeDetail
{
   S32 nameIndex;
   S32 subShapeNum;
   S32 objectDetailNum;
   F32 size;
   F32 averageError;
   F32 maxError;
   S32 polyCount;
};

struct ShapeObjectState
{
   F32 vis;
   S32 frameIndex;
   S32 matFrameIndex;
};

struct ShapeDecalState
{
   S32 frameIndex;
};

struct ShapeTrigger
{
   enum : U32
   {
      StateOn = 1u << 31,
      InvertOnReverse = 1u << 30,
      StateMask = (1u << 30) - 1
   };
   U32 state;
   F32 pos;
};

struct ShapeSequence
{
   enum : U32
   {
      UniformScale = 0x1,
      AlignedScale = 0x2,
      ArbitraryScale = 0x4,
      AnyScale = 0x7,
      Blend = 0x8,
      Cyclic = 0x10,
      MakePath = 0x20
   };
   /// What a sequence animates; the shape instance's dirty flags use the same bits.
   enum DirtyFlags : U32
   {
      TransformDirty = 0x01,
      VisDirty = 0x02,
      FrameDirty = 0x04,
      MatFrameDirty = 0x08,
      DecalDirty = 0x10,
      IflDirty = 0x20
   };

   S32 nameIndex = -1;
   S32 numKeyframes = 0;
   F32 duration = 0.0f;
   S32 baseRotation = 0;
   S32 baseTranslation = 0;
   S32 baseScale = 0;
   S32 baseObjectState = 0;
   S32 baseDecalState = 0;
   S32 firstGroundFrame = 0;
   S32 numGroundFrames = 0;
   S32 firstTrigger = 0;
   S32 numTriggers = 0;
   F32 toolBegin = 0.0f;
   BitSet192 rotationMatters;
   BitSet192 translationMatters;
   BitSet192 scaleMatters;
   BitSet192 visMatters;
   BitSet192 frameMatters;
   BitSet192 matFrameMatters;
   BitSet192 decalMatters;
   BitSet192 iflMatters;
   S32 priority = 0;
   U32 flags = 0;
   U32 dirtyFlags = 0;

   /// The stored form of the current read version (the name index only in a
   /// shape file). False when the stream ends early or a set is malformed.
   bool read(Stream& stream, bool readNameIndex = true);
   U32 getScaleKind() const { return flags & AnyScale; }
};

class TSShape : public ResourceInstance
{
 public:
   enum : S32
   {
      CurrentVersion = 24
   };
   enum : U32
   {
      AnyScale = 0x7,
      IflInit = 0x40,
      HasTranslucency = 0x80
   };

   BlockArray<ShapeNode> nodes;
   BlockArray<ShapeObject> objects;
   BlockArray<ShapeDecal> decals;
   BlockArray<ShapeIflMaterial> iflMaterials;
   BlockArray<ShapeObjectState> objectStates;
   BlockArray<ShapeDecalState> decalStates;

   BlockArray<S32> subShapeFirstNode;
   BlockArray<S32> subShapeFirstObject;
   BlockArray<S32> subShapeFirstDecal;
   BlockArray<S32> subShapeNumNodes;
   BlockArray<S32> subShapeNumObjects;
   BlockArray<S32> subShapeNumDecals;

   BlockArray<ShapeDetail> details;
   BlockArray<PackedQuat> defaultRotations;
   BlockArray<Point3F> defaultTranslations;
   BlockArray<S32> subShapeFirstTranslucentObject;
   BlockArray<TSMesh*> meshes;
   /// The decal record of each decal mesh slot (the slot itself stays null);
   /// decals are read but not drawn.
   Vector<DecalMesh*> decalMeshes;
   BlockArray<F32> alphaIn;
   BlockArray<F32> alphaOut;

   Vector<ShapeSequence> sequences;
   Vector<PackedQuat> nodeRotations;
   Vector<Point3F> nodeTranslations;
   Vector<F32> nodeUniformScales;
   Vector<Point3F> nodeAlignedScales;
   Vector<PackedQuat> nodeArbitraryScaleRots;
   Vector<Point3F> nodeArbitraryScaleFactors;
   Vector<PackedQuat> groundRotations;
   Vector<Point3F> groundTranslations;
   Vector<ShapeTrigger> triggers;
   Vector<F32> iflFrameOffTimes;
   Vector<BillboardDetail*> billboardDetails;
   Vector<StringTableEntry> names;

   S8* mMemoryBlock = nullptr;
   TSMaterialList* materialList = nullptr;

   F32 radius = 0.0f;
   F32 tubeRadius = 0.0f;
   Point3F center;
   Box3F bounds;

   U32 mExporterVersion = 0;
   F32 mSmallestVisibleSize = 0.0f;
   S32 mSmallestVisibleDL = 0;
   S32 mReadVersion = -1;
   U32 mFlags = 0;

   bool mExportMerge = false;
   Vector<S32> mPreviousMerge;
   S32 mMergeBufferSize = 0;

   /// Set once a shape constructor has imported all its sequence files into
   /// this shape, so that later constructors of the same shape import nothing.
   bool mSequencesConstructed = false;

   /// The version of the file being read; every assembly step consults it.
   static S32 smReadVersion;
   /// Details finer than this many are not loaded ($pref::TS::skipLoadDLs).
   static S32 smNumSkipLoadDetails;
   /// Binds $pref::TS::skipLoadDLs and $pref::TS::UseTriangles.
   static void bindPreferences();

   TSShape() = default;
   ~TSShape() override;

   /// Reads a whole ".dts" file; false (with a console error) for a file
   /// that cannot be read or whose data do not hold together.
   bool readFromStream(Stream& stream);
   /// The name of the file the error messages of the next read name.
   static void setReadName(const char* name);
   static const char* getReadName();

   /// Appends the nodes' key data, sequences and triggers of a sequence file
   /// (".dsq"), its nodes matched to this shape's by name. False, with a
   /// console error, when the file does not fit the shape or is damaged.
   bool importSequences(Stream& stream);
   /// Reads a stored name (a U32 length and its bytes, at most 255) and gives
   /// the index of the equal name (any case); with addName a name not there
   /// yet is appended. -1 for an empty name, a name not found, or a name that
   /// cannot be read (too long or cut short: the stream's status says so).
   S32 readNameIndex(Stream& stream, bool addName);

   /// Derives the trees, scale kind, alphas, polygon counts, merge offsets
   /// and translucency after a read or a sequence import.
   void setUp();
   /// Reads each IFL material's file from the folder (once).
   void loadIflFiles(const char* folder);
   /// Makes the billboard details' objects for an instance (once).
   void createBillboardDetails(TSShapeInstance* instance);

   S32 findNode(S32 nameIndex) const;
   S32 findObject(S32 nameIndex) const;
   S32 findDetail(S32 nameIndex) const;
   S32 findSequence(S32 nameIndex) const;
   S32 findNode(const char* name) const { return findNode(findName(name)); }
   S32 findDetail(const char* name) const { return findDetail(findName(name)); }
   S32 findSequence(const char* name) const { return findSequence(findName(name)); }
   /// Index of the name equal to the text without regard to case, or -1.
   S32 findName(const char* name) const;
   S32 lookupName(const char* name) const { return findName(name); }
   const char* getName(S32 nameIndex) const;
   const char* nameAt(S32 nameIndex) const { return getName(nameIndex); }

   /// The mesh-skipping test of the assembly, with its two cursors.
   bool checkSkip(S32 meshNum, S32& curObject, S32& curDecal, S32 skipDL) const;

   /// The shape's own translucency scan (set-up's last step).
   void initMaterialList();

   /// The number of bytes of the data block (for tests and benchmarks).
   S32 getDataBlockSize() const { return mDataBlockSize; }

 private:
   friend class TSShapeOldRead;
   bool assembleShape();
   bool fixupOldGroundFrames(S32 numNodes);
   bool validate(const std::vector<U8>& slotKinds);
   /// Why a sequence's sets, key data, ground frames or triggers do not fit
   /// the shape's tables and arrays, or null when they do.
   const char* checkSequence(const ShapeSequence& seq) const;
   void initObjects();
   void computeAlphas();
   void computePolyCounts();
   void computeMergeBuffer();

   S32 mDataBlockSize = 0;
   /// The kind of every mesh slot (decal records share the slot table).
   std::vector<U8> mMeshKinds;
};

/// Bytes between the stream's position and its end, or U32_MAX when it cannot tell.
U32 shapeStreamBytesLeft(Stream& stream);
/// The resource manager's create function for ".dts" files.
ResourceInstance* constructTSShape(Stream& stream);
/// Registers ".dts" with the resource manager.
void registerShapeResources(class ResManager* manager);
