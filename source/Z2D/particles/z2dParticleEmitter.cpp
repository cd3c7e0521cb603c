// The particle emitter's set-up, graphs, particle pool and settings.
#include "Z2D/particles/z2dParticleEmitter.h"

#include <cmath>

#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/particles/z2dParticleEffect.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// Builds an emitter with default settings and a list of named graphs, then manages which particles
// are live and how they are stored. Live particles occupy one contiguous slot range, mFirstSlot up
// to mEndSlot, shared by four parallel arrays. Emission takes the slot at the end of that range,
// and clearing the particles just collapses it. Several setters also keep derived data in step,
// such as the force direction and the quad corners, or clear or shift the live particles, so
// copying goes through them where that matters. The parent effect may be null, and code here that
// needs it tests for that.
IMPLEMENT_CONOBJECT(z2dParticleEmitter);

namespace
{
// A name's position is its OrientationMode value, so the order must follow the enumeration. The
// count passed to nameIndex and the range check in orientationModeName must change with the table;
// gEmitterTypeNames below works the same way with EmitterType.
const char* const gOrientationNames[] = {"ALIGNED", "FIXED", "RANDOM"};
const char* const gEmitterTypeNames[] = {"POINT", "LINEX", "LINEY", "AREA"};

// Linear search ignoring case. A null name fails the loop condition at once, so it gives the
// fallback just as an unknown name does.
S32 nameIndex(const char* const* names, S32 count, const char* name, S32 fallback)
{
   for (S32 i = 0; name && i < count; i++)
      if (platformStricmp(names[i], name) == 0)
         return i;
   return fallback;
}
} // namespace

S32 z2dParticleEmitter::orientationModeFromName(const char* name)
{
   return nameIndex(gOrientationNames, 3, name, FIXED);
}
const char* z2dParticleEmitter::orientationModeName(S32 mode)
{
   // A mode outside 0 to 2 gives an empty string instead of reading past the table.
   return mode >= 0 && mode < 3 ? gOrientationNames[mode] : "";
}
S32 z2dParticleEmitter::emitterTypeFromName(const char* name) { return nameIndex(gEmitterTypeNames, 4, name, POINT); }
const char* z2dParticleEmitter::emitterTypeName(S32 type)
{
   return type >= 0 && type < 4 ? gEmitterTypeNames[type] : "";
}

z2dParticleEmitter::z2dParticleEmitter()
    : mFixedAspect(true), mParticleOrientationMode(FIXED), mAlignAngleOffset(0.0f), mAlignKeepAligned(false),
      mRandomAngleOffset(0.0f), mRandomArc(360.0f), mFixedAngleOffset(0.0f), mEmitterType(POINT),
      mUseEffectEmission(true), mLinkEmissionRotation(false), mIntenseParticles(false), mAttachRotationToEmitter(false),
      mFirstInFrontOrder(false), mUseEmitterCollisions(true), mInverseRotation(false), mFlipX(false), mFlipY(false),
      mEmitterName(StringTable_insert("")), mTimeSinceLastEmission(0.0f), mEmissionStopped(false), mVisible(true),
      mFirstEmission(false), mSelectedGraph(nullptr), mSelectedGraphName(StringTable_insert("")), mFirstSlot(0),
      mEndSlot(0), mPoolRecords(0), mFixedForceDirection(0.0f, -1.0f), mFixedForceAngle(0.0f), mImageMapFrame(0),
      mImageMapName(StringTable_insert("")), mAnimationName(StringTable_insert("")), mUsingAnimation(false),
      mPivotPoint(0.5f, 0.5f), mSingleParticle(false), mAttachPositionToEmitter(false), mBlending(true),
      mSrcBlendFactor(0x0302), mDstBlendFactor(0x0303), mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   // The numbers are the longest time, the lowest value, the highest value and the default:
   // sizex_life runs to time 1, between -100 and 100, starting at 1. Registration order matters,
   // because copyTo pairs the graphs of two emitters by index.
   addGraph("particlelife_base", mParticleLifeBase, 1000, 0, 1000, 2);
   addGraph("particlelife_var", mParticleLifeVar, 1000, 0, 2000, 0);
   addGraph("quantity_base", mQuantityBase, 1000, 0, 1000, 10);
   addGraph("quantity_var", mQuantityVar, 1000, 0, 2000, 0);
   addGraph("sizex_base", mSizeXBase, 1000, 0, 1000, 2);
   addGraph("sizex_var", mSizeXVar, 1000, 0, 2000, 0);
   addGraph("sizex_life", mSizeXLife, 1, -100, 100, 1);
   addGraph("sizey_base", mSizeYBase, 1000, 0, 1000, 2);
   addGraph("sizey_var", mSizeYVar, 1000, 0, 2000, 0);
   addGraph("sizey_life", mSizeYLife, 1, -100, 100, 1);
   addGraph("speed_base", mSpeedBase, 1000, 0, 1000, 10);
   addGraph("speed_var", mSpeedVar, 1000, 0, 2000, 0);
   addGraph("speed_life", mSpeedLife, 1, -100, 100, 1);
   addGraph("spin_base", mSpinBase, 1000, -3600, 3600, 0);
   addGraph("spin_var", mSpinVar, 1000, 0, 2000, 0);
   addGraph("spin_life", mSpinLife, 1, -100, 100, 1);
   addGraph("fixedforce_base", mFixedForceBase, 1000, -1000, 1000, 0);
   addGraph("fixedforce_var", mFixedForceVar, 1000, 0, 2000, 0);
   addGraph("fixedforce_life", mFixedForceLife, 1, -100, 100, 1);
   addGraph("randommotion_base", mRandomMotionBase, 1000, 0, 1000, 0);
   addGraph("randommotion_var", mRandomMotionVar, 1000, 0, 2000, 0);
   addGraph("randommotion_life", mRandomMotionLife, 1, -100, 100, 1);
   addGraph("emissionforce_base", mEmissionForceBase, 1000, -1000, 1000, 5);
   addGraph("emissionforce_var", mEmissionForceVar, 1000, 0, 2000, 0);
   addGraph("emissionangle_base", mEmissionAngleBase, 1000, -3600, 3600, 0);
   addGraph("emissionangle_var", mEmissionAngleVar, 1000, 0, 720, 0);
   addGraph("emissionarc_base", mEmissionArcBase, 1000, 0, 360, 360);
   addGraph("emissionarc_var", mEmissionArcVar, 1000, 0, 720, 0);
   addGraph("red_life", mRedLife, 1, 0, 1, 1);
   addGraph("green_life", mGreenLife, 1, 0, 1, 1);
   addGraph("blue_life", mBlueLife, 1, 0, 1, 1);
   addGraph("visibility_life", mVisibilityLife, 1, 0, 1, 1);
   setFixedForceAngle(0.0f);
   // The initialiser list sets only the pivot itself; this call derives the four quad corners from
   // it.
   setPivotPoint(0.5f, 0.5f);
}

// This only empties the slot range; the arrays and the controllers they own are released by their
// own destructors.
z2dParticleEmitter::~z2dParticleEmitter() { freeAllParticles(); }

void z2dParticleEmitter::addGraph(const char* name, z2dGraphField& graph, F32 maxTime, F32 minValue, F32 maxValue,
                                  F32 defaultValue)
{
   graph.setBounds(maxTime, minValue, maxValue, defaultValue);
   // The list points at graphs that are members of this emitter, so its entries are valid only as
   // long as the emitter is.
   mGraphList.push_back(z2dGraphEntry{StringTable_insert(name), &graph});
}

void z2dParticleEmitter::setupEmitter(z2dParticleEffect* effect, const char* name)
{
   mParentEffect = effect;
   setEmitterName(name);
}

z2dParticleEffect* z2dParticleEmitter::getParentEffect() const { return mParentEffect; }

bool z2dParticleEmitter::selectGraph(const char* name)
{
   // The result replaces the earlier selection even when it is null, so a failed lookup does not
   // leave the old graph selected.
   mSelectedGraph = Z2DGraphList::select(mGraphList, name, "z2dParticleEmitter", mSelectedGraphName);
   return mSelectedGraph != nullptr;
}

//------------------------------------------------------------------------------
// Pool

U32 z2dParticleEmitter::takeSlot()
{
   U32 capacity = U32(mParticles.size());
   if (mEndSlot == capacity)
   {
      // Room at the end again: the live particles move to the front, into
      // arrays twice as long when they fill more than half. Each move is paid
      // for by at least as many emissions before the next.
      const U32 live = mEndSlot - mFirstSlot;
      // With 16 slots, 12 live particles give 24 > 16 and the arrays grow to 32; with 6 live, 12
      // is not above 16, so they only move to slots 0 to 5 and slot 6 is handed out next. Growing
      // reallocates the arrays, so a reference to a particle must not be held across an emission.
      if (live * 2 > capacity || capacity == 0)
      {
         capacity = capacity == 0 ? U32(PoolBlockSize) : capacity * 2;
         mParticles.resize(capacity);
         mQuads.resize(capacity);
         mColours.resize(capacity);
         mControllers.resize(capacity);
      }
      // Walking upwards is safe for overlapping ranges: the target index is never above the
      // source, so no particle is overwritten before it has been moved.
      for (U32 i = 0; i < live; i++)
         moveParticle(mFirstSlot + i, i);
      mFirstSlot = 0;
      mEndSlot = live;
   }
   // Tested before the new particle is counted: with 16 live and 16 records, the seventeenth
   // raises the figure to 32. This count is separate from the array capacity and does not fall
   // when particles are freed.
   if (mEndSlot - mFirstSlot == mPoolRecords)
      mPoolRecords += PoolBlockSize;
   return mEndSlot++;
}

// The plain fields are copied and the source slot keeps stale values. The controllers are swapped,
// so the one displaced from the target stays available for reuse in the source slot.
void z2dParticleEmitter::moveParticle(U32 from, U32 to)
{
   mParticles[to] = mParticles[from];
   mQuads[to] = mQuads[from];
   mColours[to] = mColours[from];
   mControllers[to].swap(mControllers[from]);
}

// Creates the slot's controller on first use. A later particle in the same slot gets the existing
// controller back, still holding its earlier state.
z2dAnimationController& z2dParticleEmitter::particleController(U32 slot)
{
   std::unique_ptr<z2dAnimationController>& controller = mControllers[slot];
   if (!controller)
      controller = std::make_unique<z2dAnimationController>();
   return *controller;
}

// Reads the life graphs for this one particle; a caller emitting several can read them once and
// use the overload below.
void z2dParticleEmitter::emitParticle()
{
   z2dParticleLifeGraphs graphs;
   readLifeGraphs(graphs);
   emitParticle(graphs);
}

void z2dParticleEmitter::emitParticle(const z2dParticleLifeGraphs& graphs) { initialiseParticle(takeSlot(), graphs); }

// Constant time: the arrays, their controllers and mPoolRecords are kept, and the next emission
// starts again at slot 0.
void z2dParticleEmitter::freeAllParticles() { mFirstSlot = mEndSlot = 0; }

//------------------------------------------------------------------------------
// State

void z2dParticleEmitter::playEmitter(bool resetParticles)
{
   // Restarts the emission clock. Without resetParticles the particles already live carry on
   // beside the new ones.
   mTimeSinceLastEmission = 0.0f;
   if (resetParticles)
      freeAllParticles();
   mEmissionStopped = false;
   mFirstEmission = true;
}

void z2dParticleEmitter::stopEmitter()
{
   mEmissionStopped = true;
   // A single particle never dies of age: it would keep the effect waiting.
   if (mSingleParticle)
      freeAllParticles();
}

void z2dParticleEmitter::setVisible(bool visible)
{
   // Hiding discards the live particles, so showing the emitter again starts from an empty pool.
   mVisible = visible;
   if (!visible)
      freeAllParticles();
}

void z2dParticleEmitter::setFixedForceAngle(F32 degrees)
{
   mFixedForceAngle = degrees;
   const F32 radians = mathDegToRad(degrees);
   // A unit vector: 0 degrees gives (0, -1), 90 gives (1, 0) and 180 gives (0, 1).
   mFixedForceDirection.set(std::sin(radians), -std::cos(radians));
}

void z2dParticleEmitter::setPivotPoint(F32 x, F32 y)
{
   mPivotPoint.set(x, y);
   // The corners of a unit quad relative to the pivot, so a pivot of (0.5, 0.5) gives -0.5 to 0.5
   // on both axes and (0, 0) gives 0 to 1. They go round the quad in the same order as the u and v
   // arrays in renderParticles.
   mQuadCorners[0].set(-x, -y);
   mQuadCorners[1].set(1.0f - x, -y);
   mQuadCorners[2].set(1.0f - x, 1.0f - y);
   mQuadCorners[3].set(-x, 1.0f - y);
}

z2dImageMapDatablock* z2dParticleEmitter::getImageMap() const
{
   // Usability is tested on every call, not just when the map is set; renderParticles draws
   // nothing when this returns null.
   z2dImageMapDatablock* map = mImageMap;
   return z2dBaseDatablock::isUsable(map) ? map : nullptr;
}

bool z2dParticleEmitter::setImageMap(const char* name, U32 frame)
{
   if (!name || !*name)
      return false;
   // An object of another class casts to null and is rejected below. All checks come before the
   // first assignment, so a failed call leaves the current image, mode and particles as they were.
   z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(name));
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning("z2dParticleEmitter::setImageMap() - z2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames count from zero: a map of 4 frames accepts 0 to 3.
   if (frame >= map->getFrameCount())
   {
      Con::printWarning(
          "z2dParticleEmitter::setImageMap() - Invalid Frame #%d for z2dImageMapDatablock Datablock! (%s)", S32(frame),
          name);
      return false;
   }
   mUsingAnimation = false;
   mImageMapName = StringTable_insert(name);
   mImageMap.set(map);
   mImageMapFrame = frame;
   freeAllParticles();
   return true;
}

bool z2dParticleEmitter::setAnimationName(const char* name)
{
   // The mode and the stored name change only once the controller has accepted the animation.
   if (!name || !mController.playAnimation(name, false, -1, false))
      return false;
   mUsingAnimation = true;
   mAnimationName = StringTable_insert(name);
   return true;
}

void z2dParticleEmitter::setSingleParticle(bool single)
{
   mSingleParticle = single;
   freeAllParticles();
}

void z2dParticleEmitter::setAttachPositionToEmitter(bool attach)
{
   // Without an effect, or when the setting does not change, only the flag is stored; shifting on
   // a repeated call would apply the offset twice.
   z2dParticleEffect* effect = getParentEffect();
   if (effect && attach != mAttachPositionToEmitter)
   {
      // Particles keep their place on screen: world to effect-local or back.
      const z2dVector offset = attach ? -effect->getPosition() : effect->getPosition();
      // With the effect at (100, 40), attaching turns a particle at (110, 50) into (10, 10), and
      // detaching adds (100, 40) back.
      for (U32 slot = mFirstSlot; slot < mEndSlot; slot++)
      {
         z2dParticle& p = mParticles[slot];
         p.position = p.position + offset;
         p.previousTickPosition = p.previousTickPosition + offset;
         p.currentTickPosition = p.currentTickPosition + offset;
         p.renderPosition = p.renderPosition + offset;
         // Drawing reads these corners and not the particle's position, so they must be shifted as
         // well.
         for (z2dVector& corner : mQuads[slot].worldCorners)
            corner = corner + offset;
      }
   }
   mAttachPositionToEmitter = attach;
}

void z2dParticleEmitter::copyTo(z2dParticleEmitter& target)
{
   target.mFixedAspect = mFixedAspect;
   // Set through the setter so that the target's direction vector is derived again; setPivotPoint
   // below does the same for the corners.
   target.setFixedForceAngle(mFixedForceAngle);
   target.mParticleOrientationMode = mParticleOrientationMode;
   target.mAlignAngleOffset = mAlignAngleOffset;
   target.mAlignKeepAligned = mAlignKeepAligned;
   target.mRandomAngleOffset = mRandomAngleOffset;
   target.mRandomArc = mRandomArc;
   target.mFixedAngleOffset = mFixedAngleOffset;
   target.mEmitterType = mEmitterType;
   if (*mImageMapName)
      target.setImageMap(mImageMapName, mImageMapFrame);
   if (*mAnimationName)
      target.setAnimationName(mAnimationName);
   // Must follow the two calls above, since each switches the mode when it succeeds. An emitter
   // that holds both names but shows its image would otherwise leave the target animated.
   target.mUsingAnimation = mUsingAnimation;
   target.setPivotPoint(mPivotPoint.x, mPivotPoint.y);
   target.mUseEffectEmission = mUseEffectEmission;
   target.mLinkEmissionRotation = mLinkEmissionRotation;
   target.mIntenseParticles = mIntenseParticles;
   target.mSingleParticle = mSingleParticle;
   target.mAttachPositionToEmitter = mAttachPositionToEmitter;
   target.mAttachRotationToEmitter = mAttachRotationToEmitter;
   target.mFirstInFrontOrder = mFirstInFrontOrder;
   target.mBlending = mBlending;
   target.mSrcBlendFactor = mSrcBlendFactor;
   target.mDstBlendFactor = mDstBlendFactor;
   target.mUseEmitterCollisions = mUseEmitterCollisions;
   // Both lists were filled by the same constructor, so equal indices mean the same graph. The
   // contents are copied, and the target's list goes on pointing at its own members.
   for (U32 i = 0; i < mGraphList.size(); i++)
      mGraphList[i].graph->copyTo(*target.mGraphList[i].graph);
}

void z2dParticleEmitter::copyStateTo(SimObject* target)
{
   // The base state is copied for any target; the emitter settings follow only if the target is an
   // emitter too.
   Parent::copyStateTo(target);
   if (z2dParticleEmitter* emitter = dynamic_cast<z2dParticleEmitter*>(target))
      copyTo(*emitter);
}
