#pragma once
// One drawable, animatable copy of a shape. The shape keeps the shared data
// (nodes, objects, meshes, details, sequences); an instance keeps what differs
// between two copies on screen: node transforms, per-object visibility and
// frames, animation threads, chosen detail and fade, trigger states and,
// when asked for, its own material list.
#include <vector>

#include "core/resManager.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mQuat.h"
#include "shapes/tsIntegerSet.h"
#include "shapes/tsShape.h"
#include "shapes/tsTransform.h"

class GBitmap;
class TSMaterialList;
class TSMesh;
class TSSequenceThread;

/// Working arrays of node animation, one entry per node, shared by every
/// instance in turn. They grow to the largest node count animated and never
/// shrink, so animating allocates nothing once they are large enough.
struct NodeAnimationScratch
{
   std::vector<QuatF> rotations;
   std::vector<Point3F> translations;
   /// The thread that set each node's rotation, translation and scale in the
   /// last animation (null for the default).
   std::vector<TSSequenceThread*> rotationThreads;
   std::vector<TSSequenceThread*> translationThreads;
   std::vector<TSSequenceThread*> scaleThreads;
   /// Current scale in the animated shape's scale kind (only that one is used).
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<ArbitraryScale> arbitraryScales;

   /// Rotation, translation and thread arrays hold at least count entries.
   void grow(U32 count);
   /// The scale array of the kind (ShapeSequence scale bits) holds at least count entries.
   void growScales(U32 scaleKind, U32 count);
};

class TSShapeInstance final
{
 public:
   /// Work the next animation of a sub-shape must do: what its sequences
   /// animate, and the threads' own changes.
   using enum ShapeSequence::DirtyFlags;
   enum : U32
   {
      ThreadDirty = 0x40,
      AllDirtyMask = 0x7F
   };
   /// Set in a mesh's type word when one of its primitives' materials has a detail map.
   enum : U32
   {
      MeshHasDetailMap = 0x40000000
   };

   /// Base of the per-object records; its operations draw nothing.
   struct ObjectInstance
   {
      /// Draws the object's mesh for an object-detail index.
      virtual void render(S32 objectDetail, TSMaterialList* materials)
      {
         (void)objectDetail;
         (void)materials;
      }
      virtual ~ObjectInstance() = default;
      /// Draws the same mesh again with its detail map.
      virtual void renderDetailMap(S32 objectDetail, TSMaterialList* materials)
      {
         (void)objectDetail;
         (void)materials;
      }
   };

   struct MeshObjectInstance : ObjectInstance
   {
      /// Node whose transform places the object; -1 draws in the current GL transform.
      S32 nodeIndex = -1;
      /// The object's first entry in the shape's mesh pointers; null without meshes.
      TSMesh** meshList = nullptr;
      const ShapeObject* object = nullptr;
      S32 frame = 0;
      S32 matFrame = 0;
      F32 visible = 1.0f;

      /// The mesh for an object-detail index, or null.
      TSMesh* getMesh(S32 objectDetail) const;

      void render(S32 objectDetail, TSMaterialList* materials) override;
      void renderDetailMap(S32 objectDetail, TSMaterialList* materials) override;
   };

   /// An animated-texture material of the shape and the frame it shows.
   struct IflMaterialInstance
   {
      const ShapeIflMaterial* iflMaterial = nullptr;
      S32 frame = -1;
   };

   //---------------------------------------------------------------------------
   // Fields

   /// Keeps the shape's resource locked while the instance lives.
   Resource<TSShape> hShape;
   TSShape* mShape = nullptr;
   TSMaterialList* mMaterialList = nullptr;
   bool mOwnMaterialList = false;
   std::vector<MeshObjectInstance> mMeshObjects;
   std::vector<IflMaterialInstance> mIflMaterialInstances;
   /// Each node's transform in shape space after the last animation.
   std::vector<MatrixF> mNodeTransforms;

   /// The pose running cross-fades start from (filled only while one runs).
   std::vector<PackedQuat> mNodeReferenceRotations;
   std::vector<Point3F> mNodeReferenceTranslations;
   std::vector<F32> mNodeReferenceUniformScales;
   /// Aligned scales, or the factors of arbitrary scales.
   std::vector<Point3F> mNodeReferenceScaleFactors;
   std::vector<PackedQuat> mNodeReferenceArbitraryScaleRots;

   S32 mCurrentDetailLevel = 0;
   F32 mCurrentIntraDetailLevel = 1.0f;
   bool mAlphaAlways = false;
   F32 mAlphaAlwaysValue = 1.0f;

   /// Every thread, owned; sorted by the thread-order rule when dirty.
   std::vector<TSSequenceThread*> mThreadList;
   /// The threads now cross-fading (not owned), each once.
   std::vector<TSSequenceThread*> mTransitionThreads;
   bool mScaleCurrentlyAnimated = false;
   BitSet192 mTransitionRotationNodes;
   BitSet192 mTransitionTranslationNodes;
   BitSet192 mTransitionScaleNodes;

   /// Bit n-1 holds trigger state n.
   U32 mTriggerStates = 0;
   /// One word per sub-shape (the dirty bits above).
   std::vector<U32> mDirtyFlags;
   /// Highest detail level holding a mesh drawn with a detail map; -1 for none.
   S32 mMaxDetailMapDL = -1;

   /// The shared working arrays of node animation.
   static NodeAnimationScratch smScratch;

   /// The one scale kind a flags word stands for (ShapeSequence::UniformScale,
   /// AlignedScale or ArbitraryScale; the widest wins), 0 for none.
   static U32 scaleKindOf(U32 flags);
   /// The scale kind node animation stores (the widest any sequence uses).
   U32 getShapeScaleKind() const { return mShape ? scaleKindOf(mShape->mFlags) : 0; }

   //---------------------------------------------------------------------------
   // Construction and state

   /// Locks the resource and prepares an instance of its shape.
   TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials);
   /// An instance of a shape the caller keeps alive (no resource lock).
   TSShapeInstance(TSShape* shape, bool loadMaterials);
   /// Removes every thread (last first), deletes an owned material list and
   /// releases the resource. Not virtual: nothing derives from an instance.
   ~TSShapeInstance();
   TSShapeInstance(const TSShapeInstance&) = delete;
   TSShapeInstance& operator=(const TSShapeInstance&) = delete;

   /// Resets the state, builds the per-object and per-node arrays, marks
   /// detail-mapped meshes, animates every detail once, builds billboards and
   /// checks the collision detail levels' object names.
   void prepareInstance(bool loadMaterials);
   /// Takes a list (not owned) for drawing; the shape's own list also gets its
   /// IFL files read. The list's textures are loaded from the shape's folder.
   void assignMaterialList(TSMaterialList* list);
   /// Replaces the list by a copy the instance owns (first call only).
   void makeOwnMaterialList();
   TSMaterialList* getMaterialList() const { return mMaterialList; }
   TSShape* getShape() const { return mShape; }
   /// The folder of the shape's resource ("" without one).
   const char* getShapeFolder() const;

   void selectDetailLevel(S32 detailLevel, F32 intraDetail);
   S32 currentDetailLevel() const { return mCurrentDetailLevel; }
   F32 intraDetailLevel() const { return mCurrentIntraDetailLevel; }
   S32 countDetailLevels() const;
   void setFadeAlpha(F32 alpha);

   /// Reads trigger state n (1 to 32, taken modulo 32), clearing it when asked.
   bool triggerState(U32 stateNum, bool clearState);
   void setTriggerBits(U32 mask, bool on);

   void markDirty(U32 mask);
   void clearDirty(U32 mask);

   //---------------------------------------------------------------------------
   // Drawing (in the renderer's file)

   /// Draws one detail level; -1 draws nothing.
   virtual void renderDetail(S32 detailLevel, F32 intraDetail);
   /// Draws the current detail level, cross-faded with the next when inside its fade range.
   virtual void renderCurrent();
   void setRenderStatics(S32 detailLevel, F32 intraDetail);
   void clearRenderStatics();
   void chooseTexturing(S32 detailLevel, F32 intraDetail);
   void renderDetailMapPass();
   /// Selects the level, animates it and takes a snapshot.
   GBitmap* renderToBitmap(U32 width, U32 height, bool mip, MatrixF& camera, S32 detailLevel, F32 intraDetail,
                           bool highQuality);
   /// An RGBA image of the current detail with coverage in alpha; null
   /// without a window. The camera matrix is changed.
   GBitmap* snapshot(U32 width, U32 height, bool mip, MatrixF& camera, bool highQuality);

   //---------------------------------------------------------------------------
   // Threads

   /// A new thread on sequence 0 at position 0; null when the shape has no sequences.
   TSSequenceThread* createThread();
   void removeThread(TSSequenceThread* thread);
   /// Plays a sequence at once from a position.
   void setThreadSequence(TSSequenceThread* thread, S32 sequence, F32 position);
   /// Cross-fades from the thread's pose to a sequence over the duration.
   void crossfadeThreadSequence(TSSequenceThread* thread, S32 sequence, F32 position, F32 duration, bool continuePlay);
   void endTransition(TSSequenceThread* thread);
   /// Captures the current pose as the start of the running cross-fades.
   void refreshTransitionReference();
   void recheckScaleAnimation();
   /// Non-blend threads before blend threads, then by priority, highest first.
   void sortThreads();

   //---------------------------------------------------------------------------
   // Animation

   void animateCurrentDetail() { animateDetail(mCurrentDetailLevel); }
   void animateDetail(S32 detailLevel);
   void refreshNodeTransforms(bool force);
   void animateSubShapeNodes(S32 subShape);
   void animateVisibility(S32 subShape);
   void animateObjectFrames(S32 subShape);
   void animateMaterialFrames(S32 subShape);
   void animateIflFrames();

   void animateThreadScales(TSSequenceThread* thread, S32 first, S32 end, BitSet192& decided);
   void applyNodeScales(S32 first, S32 end);
   void blendTransitions(S32 first, S32 end);
   void applyBlendThread(TSSequenceThread* thread, S32 first, S32 end);

 private:
   void checkCollisionDetails();
   /// Which object value an object-state walk decides.
   enum class ObjectValue
   {
      Visibility,
      Frame,
      MatFrame
   };
   void animateObjectValues(S32 subShape, ObjectValue value);
   /// Marks every mesh of the shape whose materials use a detail map.
   void markDetailMappedMeshes();
};

/// One sequence played on an instance: a position advanced by time, the two
/// key frames around it, triggers fired as they are passed, and cross-fades
/// from the previous sequence.
class TSSequenceThread
{
 public:
   explicit TSSequenceThread(TSShapeInstance* owner);

   S32 priority = 0;
   TSShapeInstance* owner = nullptr;
   /// Index of the sequence played (the shape's sequence list may grow by
   /// imports, so no pointer into it is kept).
   S32 sequenceIndex = 0;
   F32 pos = 0.0f;
   F32 timeScale = 1.0f;
   S32 keyNum1 = 0;
   S32 keyNum2 = 0;
   F32 keyPos = 0.0f;

   bool inTransition = false;
   F32 transitionDuration = 0.0f;
   F32 transitionPos = 0.0f;
   F32 transitionDirection = 1.0f;
   /// 1 when the new sequence plays on during the cross-fade, 0 when it holds.
   F32 transitionTargetScale = 1.0f;
   BitSet192 transitionRotationNodes;
   BitSet192 transitionTranslationNodes;
   BitSet192 transitionScaleNodes;
   S32 oldSequence = 0;
   F32 oldPos = 0.0f;

   /// The last advance: position before and after, and how often it wrapped.
   F32 pathStart = 0.0f;
   F32 pathEnd = 0.0f;
   S32 pathLoops = 0;
   bool makePath = false;

   void advanceByTime(F32 seconds);
   void advancePosition(F32 delta);
   /// The cross-fade's duration while one runs, else the sequence's.
   F32 duration() const;
   void setTimeScale(F32 scale) { timeScale = scale; }
   F32 getTimeScale() const { return timeScale; }
   void assignSequence(S32 sequenceNum, F32 position);
   void beginTransition(S32 sequenceNum, F32 position, F32 duration, bool continuePlay);
   void pickKeyframes(F32 position);
   void fireTriggers();
   void fireTriggersBetween(F32 from, F32 to);

   /// The sequence played (null only when the shape has none).
   const ShapeSequence* getSequence() const;
   S32 getSequenceIndex() const { return sequenceIndex; }
   F32 getPosition() const { return pos; }
   bool isInTransition() const { return inTransition; }
   bool isBlend() const;
   bool isCyclic() const;
   /// True when the sequence has key frames to read.
   bool hasKeys() const;

 private:
   /// Takes sequence k (its low 24 bits), its priority and trigger flag, and a start position.
   void takeSequence(S32 sequenceNum, F32 position);
};
