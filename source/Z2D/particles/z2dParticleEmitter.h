#pragma once
// One particle source inside a particle effect: its emission settings, its 32
// graphs, the image-map frame or animation its particles show, and the pool
// of its live particles. It borrows the effect's position, rotation and area.
// Emission and update are in z2dParticleEmission.cpp, drawing in
// z2dParticleRender.cpp, the stream block in z2dParticleStream.cpp and the
// script methods in z2dParticleScript.cpp.
#include <memory>
#include <vector>

#include "Z2D/sprites/z2dAnimationDatablock.h"
#include "Z2D/particles/z2dGraphField.h"
#include "Z2D/base/z2dVector.h"
#include "math/mColor.h"
#include "sim/simObject.h"

class z2dParticleEffect;
struct z2dSceneDebugStats;

/// The fields of one particle that its update reads and writes, in one
/// compact record; the corners and colour that drawing reads are kept in
/// arrays of their own, and the animation controller in a third.
struct z2dParticle
{
   F32 life = 0.0f;
   F32 age = 0.0f;
   z2dVector position;
   z2dVector velocity;
   F32 rotation = 0.0f;
   F32 quadMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   z2dVector lastSize;
   z2dVector size;
   F32 speed = 0.0f;
   F32 spin = 0.0f;
   F32 fixedForce = 0.0f;
   F32 randomMotion = 0.0f;
   F32 baseSizeX = 0.0f;
   F32 baseSizeY = 0.0f;
   F32 baseSpeed = 0.0f;
   F32 baseSpin = 0.0f;
   F32 baseFixedForce = 0.0f;
   F32 baseRandomMotion = 0.0f;
   z2dVector previousTickPosition;
   z2dVector currentTickPosition;
   z2dVector renderPosition;
   bool movedByCollision = false;
};

/// A particle's quad in the world (or the effect, when attached).
struct z2dParticleQuad
{
   z2dVector worldCorners[4];
};

/// One life graph as an update reads it: a graph of one value at every time
/// is read once for all the particles, not once a particle.
struct z2dLifeGraph
{
   const z2dGraphField* graph = nullptr;
   F32 value = 0.0f;
   bool constant = true;

   void set(const z2dGraphField& field)
   {
      graph = &field;
      constant = field.isConstant();
      value = constant ? field.getGraphValue(0.0f) : 0.0f;
   }
   F32 at(F32 time) const { return constant ? value : graph->getGraphValue(time); }
};

/// The graphs a particle's update reads, taken once for all the particles of
/// an update; with all the colour graphs constant, the colour is too.
struct z2dParticleLifeGraphs
{
   z2dLifeGraph sizeX, sizeY, speed, spin, fixedForce, randomMotion;
   z2dLifeGraph red, green, blue, visibility, visibilityScale;
   bool constantColour = false;
   ColorF colour;
};

class z2dParticleEmitter : public SimObject
{
 public:
   typedef SimObject Parent;

   enum OrientationMode : S32
   {
      ALIGNED = 0,
      FIXED = 1,
      RANDOM = 2
   };
   enum EmitterType : S32
   {
      POINT = 0,
      LINEX = 1,
      LINEY = 2,
      AREA = 3
   };
   enum : U32
   {
      PoolBlockSize = 16,
      GraphCount = 32
   };

   z2dParticleEmitter();
   ~z2dParticleEmitter() override;

   void copyStateTo(SimObject* target) override;

   /// Called by the effect right after registering the emitter.
   void setupEmitter(z2dParticleEffect* effect, const char* name);
   z2dParticleEffect* getParentEffect() const;

   // State driven by the effect.
   void playEmitter(bool resetParticles);
   void stopEmitter();
   void freeAllParticles();
   /// Copies settings and graphs (not name, visibility, flips or particles).
   void copyTo(z2dParticleEmitter& target);

   // Simulation (z2dParticleEmission.cpp).
   void integrateParticles(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats);
   void interpolateParticles(F32 delta);
   bool checkParticleCollisions(z2dParticleEffect* effect, F32 elapsed);
   /// Places a new particle after the newest and initialises it; its index
   /// among the live particles is 0.
   void emitParticle();

   // Drawing (z2dParticleRender.cpp).
   void renderParticles();

   // Stream block and files (z2dParticleStream.cpp).
   bool saveStream(Stream& stream, U32 writeKey);
   bool loadStream(Stream& stream);
   bool saveEmitter(const char* fileName);
   bool loadEmitter(const char* fileName);
   bool readBody(Stream& stream, U32 version);
   bool writeBody(Stream& stream, U32 writeKey);
   static z2dStreamBlockTable<z2dParticleEmitter>& getStreamTable();

   // Graphs.
   const Vector<z2dGraphEntry>& getGraphList() const { return mGraphList; }
   z2dGraphField* findGraph(const char* name) const { return Z2DGraphList::find(mGraphList, name); }
   /// False (and no selection) for a name that finds no graph.
   bool selectGraph(const char* name);
   z2dGraphField* getSelectedGraph() const { return mSelectedGraph; }

   // Particles.
   U32 getActiveParticleCount() const { return mEndSlot - mFirstSlot; }
   /// Particle records in blocks of PoolBlockSize, a block more whenever the
   /// live particles outgrow them; never fewer (the statistics' free count).
   U32 getAllocatedParticleCount() const { return mPoolRecords; }
   /// The live particle `n` places from the newest: 0 is the newest and
   /// getActiveParticleCount() - 1 the oldest. Emitting or updating moves them.
   z2dParticle& getParticle(U32 n) { return mParticles[mEndSlot - 1 - n]; }
   const z2dParticleQuad& getParticleQuad(U32 n) const { return mQuads[mEndSlot - 1 - n]; }
   const ColorF& getParticleColour(U32 n) const { return mColours[mEndSlot - 1 - n]; }

   // Settings.
   void setVisible(bool visible);
   bool getVisible() const { return mVisible; }
   void setEmitterName(const char* name) { mEmitterName = StringTable_insert(name ? name : ""); }
   StringTableEntry getEmitterName() const { return mEmitterName; }
   void setFixedForceAngle(F32 degrees);
   F32 getFixedForceAngle() const { return mFixedForceAngle; }
   const z2dVector& getFixedForceDirection() const { return mFixedForceDirection; }
   void setPivotPoint(F32 x, F32 y);
   const z2dVector& getPivotPoint() const { return mPivotPoint; }
   const z2dVector& getQuadCorner(U32 index) const { return mQuadCorners[index & 3]; }
   bool setImageMap(const char* name, U32 frame);
   z2dImageMapDatablock* getImageMap() const;
   StringTableEntry getImageMapName() const { return mImageMapName; }
   U32 getImageMapFrame() const { return mImageMapFrame; }
   bool setAnimationName(const char* name);
   StringTableEntry getAnimationName() const { return mAnimationName; }
   bool getUsingAnimation() const { return mUsingAnimation; }
   z2dAnimationController& getController() { return mController; }
   void setSingleParticle(bool single);
   bool getSingleParticle() const { return mSingleParticle; }
   void setAttachPositionToEmitter(bool attach);
   bool getAttachPositionToEmitter() const { return mAttachPositionToEmitter; }
   void setBlending(bool enabled, U32 srcFactor, U32 dstFactor)
   {
      mBlending = enabled;
      mSrcBlendFactor = srcFactor;
      mDstBlendFactor = dstFactor;
   }
   bool getBlending() const { return mBlending; }
   U32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   U32 getDstBlendFactor() const { return mDstBlendFactor; }
   bool getEmissionStopped() const { return mEmissionStopped; }
   F32 getTimeSinceLastEmission() const { return mTimeSinceLastEmission; }

   /// Names of the enumerations, read ignoring case.
   static S32 orientationModeFromName(const char* name);
   static const char* orientationModeName(S32 mode);
   static S32 emitterTypeFromName(const char* name);
   static const char* emitterTypeName(S32 type);

   // Plain settings, stored as set.
   bool mFixedAspect;
   S32 mParticleOrientationMode;
   F32 mAlignAngleOffset;
   bool mAlignKeepAligned;
   F32 mRandomAngleOffset;
   F32 mRandomArc;
   F32 mFixedAngleOffset;
   S32 mEmitterType;
   bool mUseEffectEmission;
   bool mLinkEmissionRotation;
   bool mIntenseParticles;
   bool mAttachRotationToEmitter;
   bool mFirstInFrontOrder;
   bool mUseEmitterCollisions;
   bool mInverseRotation;
   bool mFlipX;
   bool mFlipY;

   // The graphs, in the order of the graph list.
   z2dGraphField mParticleLifeBase, mParticleLifeVar;
   z2dGraphField mQuantityBase, mQuantityVar;
   z2dGraphField mSizeXBase, mSizeXVar, mSizeXLife;
   z2dGraphField mSizeYBase, mSizeYVar, mSizeYLife;
   z2dGraphField mSpeedBase, mSpeedVar, mSpeedLife;
   z2dGraphField mSpinBase, mSpinVar, mSpinLife;
   z2dGraphField mFixedForceBase, mFixedForceVar, mFixedForceLife;
   z2dGraphField mRandomMotionBase, mRandomMotionVar, mRandomMotionLife;
   z2dGraphField mEmissionForceBase, mEmissionForceVar;
   z2dGraphField mEmissionAngleBase, mEmissionAngleVar;
   z2dGraphField mEmissionArcBase, mEmissionArcVar;
   z2dGraphField mRedLife, mGreenLife, mBlueLife, mVisibilityLife;

   DECLARE_CONOBJECT(z2dParticleEmitter);

 private:
   void addGraph(const char* name, z2dGraphField& graph, F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
   void emitParticle(const z2dParticleLifeGraphs& graphs);
   void readLifeGraphs(z2dParticleLifeGraphs& graphs) const;
   void initialiseParticle(U32 slot, const z2dParticleLifeGraphs& graphs);
   void updateParticle(U32 slot, F32 normalisedAge, F32 elapsed, const z2dParticleLifeGraphs& graphs);
   /// The slot after the newest particle, moving the live ones to the front
   /// of the arrays or growing them when the end is reached.
   U32 takeSlot();
   /// Moves a particle's fields to another slot.
   void moveParticle(U32 from, U32 to);
   z2dAnimationController& particleController(U32 slot);

   /// Held so that deleting the effect leaves no dangling owner.
   SimObjectPtr<z2dParticleEffect> mParentEffect;
   StringTableEntry mEmitterName;
   z2dVector mQuadCorners[4];
   F32 mTimeSinceLastEmission;
   bool mEmissionStopped;
   bool mVisible;
   bool mFirstEmission;
   z2dGraphField* mSelectedGraph;
   StringTableEntry mSelectedGraphName;
   Vector<z2dGraphEntry> mGraphList;
   // The particles, one slot of each array apiece; the live ones fill the
   // slots from mFirstSlot up to mEndSlot, oldest first, so the update and
   // the drawing walk each array in order.
   std::vector<z2dParticle> mParticles;
   std::vector<z2dParticleQuad> mQuads;
   std::vector<ColorF> mColours;
   // Made when an animated emitter first uses the slot; moves swap them.
   std::vector<std::unique_ptr<z2dAnimationController>> mControllers;
   U32 mFirstSlot;
   U32 mEndSlot;
   U32 mPoolRecords;
   z2dVector mFixedForceDirection;
   F32 mFixedForceAngle;
   z2dAnimationController mController;
   z2dImageMapLock mImageMap;
   U32 mImageMapFrame;
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationName;
   bool mUsingAnimation;
   z2dVector mPivotPoint;
   bool mSingleParticle;
   bool mAttachPositionToEmitter;
   bool mBlending;
   U32 mSrcBlendFactor;
   U32 mDstBlendFactor;
   U32 mLastSerialiseKey;

   friend class z2dParticleEmitterStream;
};
