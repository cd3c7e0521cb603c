// The particle simulation of an emitter: how many particles each tick
// emits, how a new particle starts, how each changes over its life, the
// between-tick interpolation and the particles' own collisions.
#include <cmath>

#include "Z2D/base/z2dGeometry.h"
#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "platform/profiler.h"

namespace
{
// Magnitudes below this count as zero when testing forces, spin, leftover emission time and the
// velocity component along a hit normal.
constexpr F32 Epsilon = 0.0001f;
constexpr U32 MaxEmissionPerUpdate = 10000;

bool isZero(F32 value) { return std::fabs(value) < Epsilon; }

/// A uniform draw in the range ordered low to high; an empty range gives its value.
F32 drawBetween(F32 a, F32 b)
{
   // Equal ends return before the generator is touched, so a zero-width range does not advance the
   // shared random sequence.
   if (a == b)
      return a;
   // Corners can arrive in either order, so the ends are swapped when needed to give randF its low
   // value first.
   return a < b ? gSceneRandom.randF(a, b) : gSceneRandom.randF(b, a);
}

// The age passed here is the effect's age, not the particle's: these graphs are sampled once, at
// birth.
F32 bvs(const z2dGraphField& base, const z2dGraphField& variation, const z2dGraphField& scale, F32 age)
{
   return z2dGraphField::calcBaseVariationScaled(base, variation, scale, age);
}

/// A particle's colour at the normalised age, each part within its graph's range.
[[gnu::always_inline]] inline ColorF lifeColour(const z2dParticleLifeGraphs& g, F32 t)
{
   // Alpha is the product of the emitter's visibility and the effect's visibility scale, both read
   // at the particle's own normalised age, then clamped to the visibility graph's range.
   return ColorF(g.red.graph->clampValue(g.red.at(t)), g.green.graph->clampValue(g.green.at(t)),
                 g.blue.graph->clampValue(g.blue.at(t)),
                 g.visibility.graph->clampValue(g.visibility.at(t) * g.visibilityScale.at(t)));
}
} // namespace

// Ages and compacts the live particles first and emits afterwards, so a particle born in this tick
// is not also aged by it. Without a parent effect nothing happens, since the graphs and the effect
// age come from there.
void z2dParticleEmitter::integrateParticles(F32, F32 elapsed, z2dSceneDebugStats* stats)
{
   z2dParticleEffect* effect = getParentEffect();
   if (!effect)
      return;

   z2dParticleLifeGraphs graphs;
   readLifeGraphs(graphs);
   // Newest first, as the random draws have always come; the survivors close
   // up toward the newest, so the live slots stay one run, oldest first.
   U32 kept = mEndSlot;
   // With slots 0 to 3 live and slot 1 expired, 3 and 2 stay put, 1 is skipped and 0 moves to 1,
   // so the first live slot becomes 1.
   for (U32 slot = mEndSlot; slot-- > mFirstSlot;)
   {
      z2dParticle& particle = mParticles[slot];
      particle.age += elapsed;
      // A single particle never expires by age, but a life of zero drops either kind, which also
      // keeps the division by life below from dividing by zero. An age exactly equal to life
      // survives for one last update at 1.
      if ((!mSingleParticle && particle.life < particle.age) || particle.life == 0.0f)
         continue;
      if (--kept != slot)
         moveParticle(slot, kept);
      const z2dParticle& moved = mParticles[kept];
      // The update writes colour and quad by slot, so it must run after the move and be given the
      // new slot.
      updateParticle(kept, moved.age / moved.life, elapsed, graphs);
   }
   mFirstSlot = kept;

   if (!mEmissionStopped)
   {
      if (mSingleParticle)
      {
         // A single-particle emitter ignores the quantity graphs and only refills when its one
         // particle is gone.
         if (getActiveParticleCount() == 0)
            emitParticle(graphs);
      }
      else
      {
         // Time keeps accumulating over ticks that emit nothing, so a rate of 2 per second still
         // emits about every half second however short the ticks are.
         mTimeSinceLastEmission += elapsed;
         const F32 age = effect->getEffectAge();
         const F32 halfVariation = mQuantityVar.getGraphValue(age) * 0.5f;
         const F32 quantityScale = Con::getFloatVariable("$pref::Z2D::particleEngineQuantityScale", 1.0f);
         // The clamp comes after scaling, so neither the preference nor the effect's scale can
         // push the rate outside the base graph's range. A base of 10 with variation 4 draws 8 to
         // 12; a combined scale of 0.5 makes that 4 to 6.
         const F32 rate = mQuantityBase.clampValue(
             (mQuantityBase.getGraphValue(age) + gSceneRandom.randF(-halfVariation, halfVariation)) *
             (quantityScale * effect->mQuantityScale.getGraphValue(age)));
         const F32 due = mTimeSinceLastEmission * rate;
         // Graph bounds come from files too: a loaded range can make the rate
         // huge, and one update must not try to emit without bound.
         U32 count = due > 0.0f ? (due < F32(MaxEmissionPerUpdate) ? U32(std::floor(due)) : MaxEmissionPerUpdate) : 0;
         // The first emission is exactly one particle whatever is due, so a fresh emitter shows
         // something at once.
         if (mFirstEmission)
         {
            mFirstEmission = false;
            count = 1;
         }
         if (count > 0)
         {
            // Only the time paid for by the emitted particles is removed. At rate 50 with 0.05
            // seconds gathered, 2.5 are due, 2 are emitted and 0.01 seconds carry over. A forced
            // first emission may cost more than was gathered, or have a zero rate; both leave
            // zero.
            F32 left = rate > 0.0f ? mTimeSinceLastEmission - F32(count) / rate : 0.0f;
            if (left < 0.0f || isZero(left))
               left = 0.0f;
            mTimeSinceLastEmission = left;
            for (U32 i = 0; i < count; i++)
               emitParticle(graphs);
         }
      }
   }

   if (stats)
   {
      stats->particlesFree += getAllocatedParticleCount();
      stats->particlesUsed += getActiveParticleCount();
   }
}

// Gathers the graphs once per update so the particle walk need not look them up again. The parent
// effect is dereferenced unchecked, so callers must have one.
void z2dParticleEmitter::readLifeGraphs(z2dParticleLifeGraphs& g) const
{
   const z2dParticleEffect& e = *getParentEffect();
   g.sizeX.set(mSizeXLife);
   g.sizeY.set(mSizeYLife);
   g.speed.set(mSpeedLife);
   g.spin.set(mSpinLife);
   g.fixedForce.set(mFixedForceLife);
   g.randomMotion.set(mRandomMotionLife);
   g.red.set(mRedLife);
   g.green.set(mGreenLife);
   g.blue.set(mBlueLife);
   g.visibility.set(mVisibilityLife);
   g.visibilityScale.set(e.mVisibilityScale);
   // When none of the five inputs varies, one colour is computed here and shared by every
   // particle, instead of five graph reads for each.
   g.constantColour =
       g.red.constant && g.green.constant && g.blue.constant && g.visibility.constant && g.visibilityScale.constant;
   if (g.constantColour)
      g.colour = lifeColour(g, 0.0f);
}

// Samples the effect-age graphs once to fix the particle's base values, then finishes with a
// zero-time update that fills in the derived state. The slot may hold an old particle's data, so
// what the update reads must be set first.
void z2dParticleEmitter::initialiseParticle(U32 slot, const z2dParticleLifeGraphs& graphs)
{
   z2dParticle& p = mParticles[slot];
   z2dParticleEffect& e = *getParentEffect();
   const F32 a = e.getEffectAge();
   p.movedByCollision = false;

   // Position.
   if (mSingleParticle || mEmitterType == POINT)
      p.position = mAttachPositionToEmitter ? z2dVector(0.0f, 0.0f) : e.getPosition();
   else
   {
      // Corner 0 to 1 gives the x range and corner 0 to 3 the y range, so the emission area is a
      // rectangle in the effect's local space.
      const z2dVector& c0 = e.getLocalClipCorner(0);
      const z2dVector& c1 = e.getLocalClipCorner(1);
      const z2dVector& c3 = e.getLocalClipCorner(3);
      z2dVector local;
      switch (mEmitterType)
      {
      case LINEX:
         local.set(drawBetween(c0.x, c1.x), (c0.y + c3.y) * 0.5f);
         break;
      case LINEY:
         local.set((c0.x + c1.x) * 0.5f, drawBetween(c0.y, c3.y));
         break;
      default:
         local.x = drawBetween(c0.x, c1.x);
         local.y = drawBetween(c0.y, c3.y);
         break;
      }
      const z2dVector origin = mAttachPositionToEmitter ? z2dVector(0.0f, 0.0f) : e.getPosition();
      // With both attachments the offset stays in local space. Otherwise the effect's rotation at
      // birth is baked into the position, around zero when only the position is attached.
      if (mAttachPositionToEmitter && mAttachRotationToEmitter)
         p.position = local + origin;
      else
         p.position = Z2DGeometry::transformPointToWorld(e.getPhysics().getRotationMatrix(), local, origin);
   }

   // Life and the base values the life graphs scale.
   p.age = 0.0f;
   p.life = bvs(mParticleLifeBase, mParticleLifeVar, e.mParticleLifeScale, a);
   p.baseSizeX = bvs(mSizeXBase, mSizeXVar, e.mSizeXScale, a);
   // With a fixed aspect the Y size graphs are not sampled at all.
   p.baseSizeY = mFixedAspect ? p.baseSizeX : bvs(mSizeYBase, mSizeYVar, e.mSizeYScale, a);
   p.size.set(-1.0f, -1.0f);
   p.baseSpeed = mSingleParticle ? 0.0f : bvs(mSpeedBase, mSpeedVar, e.mSpeedScale, a);
   p.baseSpin = bvs(mSpinBase, mSpinVar, e.mSpinScale, a);
   p.baseFixedForce = bvs(mFixedForceBase, mFixedForceVar, e.mFixedForceScale, a);
   p.baseRandomMotion = mSingleParticle ? 0.0f : bvs(mRandomMotionBase, mRandomMotionVar, e.mRandomMotionScale, a);

   // Emission direction.
   F32 emissionAngle = 0.0f;
   if (mSingleParticle)
      p.velocity.set(0.0f, 0.0f);
   else
   {
      F32 force, angle, halfArc;
      if (mUseEffectEmission)
      {
         force = z2dGraphField::calcBaseVariation(e.mEmissionForceBase, e.mEmissionForceVar, a);
         angle = z2dGraphField::calcBaseVariation(e.mEmissionAngleBase, e.mEmissionAngleVar, a);
         halfArc = z2dGraphField::calcBaseVariation(e.mEmissionArcBase, e.mEmissionArcVar, a) * 0.5f;
      }
      else
      {
         force = z2dGraphField::calcBaseVariation(mEmissionForceBase, mEmissionForceVar, a);
         angle = z2dGraphField::calcBaseVariation(mEmissionAngleBase, mEmissionAngleVar, a);
         halfArc = z2dGraphField::calcBaseVariation(mEmissionArcBase, mEmissionArcVar, a) * 0.5f;
      }
      // Adding the effect's rotation makes the emission direction turn with it.
      if (mLinkEmissionRotation)
         angle += e.getRotation();
      // The arc is centred on the angle: angle 90 with arc 40 draws from 70 to 110. The remainder
      // keeps its sign, so -30 stays -30.
      emissionAngle = std::fmod(gSceneRandom.randF(angle - halfArc, angle + halfArc), 360.0f);
      const F32 r = mathDegToRad(emissionAngle);
      // Angles run from negative y toward positive x: 0 gives (0, -force) and 90 gives (force, 0).
      p.velocity.set(std::sin(r) * force, -std::cos(r) * force);
   }

   // Start rotation.
   switch (mParticleOrientationMode)
   {
   case ALIGNED:
      // This start value only lasts when the particle is not kept aligned; otherwise the update at
      // the end derives rotation from velocity.
      p.rotation = std::fmod(emissionAngle - mAlignAngleOffset, 360.0f);
      if (mInverseRotation)
         p.rotation = -p.rotation;
      break;
   case RANDOM:
      p.rotation = std::fmod(
          gSceneRandom.randF(mRandomAngleOffset - mRandomArc * 0.5f, mRandomAngleOffset + mRandomArc * 0.5f), 360.0f);
      break;
   default:
      p.rotation = std::fmod(mFixedAngleOffset, 360.0f);
      break;
   }

   mColours[slot] = graphs.constantColour ? graphs.colour : lifeColour(graphs, 0.0f);

   if (mUsingAnimation)
      particleController(slot).playAnimation(mAnimationName, false, -1, false);

   // A last size that no ordinary size matches makes the first update build the quad matrix even
   // for a particle that does not spin.
   p.lastSize.set(-1.0f, -1.0f);
   // All positions start equal, so interpolation cannot draw a streak from wherever the slot's
   // former particle was.
   p.previousTickPosition = p.currentTickPosition = p.renderPosition = p.position;
   updateParticle(slot, 0.0f, 0.0f, graphs);
}

namespace
{
void buildQuadMatrix(z2dParticle& p)
{
   const F32 r = mathDegToRad(p.rotation);
   const F32 c = std::cos(r);
   const F32 s = std::sin(r);
   // Combines rotation and size in one 2 by 2 matrix. At 90 degrees and size 2 by 1, corner (1, 1)
   // lands at (1, -2).
   p.quadMatrix[0] = c * p.size.x;
   p.quadMatrix[1] = s * p.size.y;
   p.quadMatrix[2] = -s * p.size.x;
   p.quadMatrix[3] = c * p.size.y;
}

// The position is added apart from the matrix, so interpolation can re-place a quad without any
// trigonometry.
void placeCorners(z2dParticleQuad& quad, const z2dParticle& p, const z2dParticleEmitter& emitter, const z2dVector& at)
{
   const F32* m = p.quadMatrix;
   for (U32 i = 0; i < 4; i++)
   {
      const z2dVector& c = emitter.getQuadCorner(i);
      quad.worldCorners[i].set(m[0] * c.x + m[1] * c.y + at.x, m[2] * c.x + m[3] * c.y + at.y);
   }
}
} // namespace

// Inlined into the update's walk, where it runs for every particle each frame.
[[gnu::always_inline]] inline void z2dParticleEmitter::updateParticle(U32 slot, F32 t, F32 dt,
                                                                       const z2dParticleLifeGraphs& g)
{
   z2dParticle& p = mParticles[slot];
   // Must precede any movement: the last tick's end becomes the start point for interpolation.
   p.previousTickPosition = p.currentTickPosition;
   p.renderPosition = p.currentTickPosition;

   // Life graphs multiply the birth value and the result is clamped to the base graph's range, so
   // a base of 4 at life scale 0.5 gives 2 if the range allows it.
   const F32 sizeX = mSizeXBase.clampValue(g.sizeX.at(t) * p.baseSizeX);
   p.size.set(sizeX, mFixedAspect ? sizeX : mSizeYBase.clampValue(g.sizeY.at(t) * p.baseSizeY));
   p.speed = mSpeedBase.clampValue(g.speed.at(t) * p.baseSpeed);
   const bool keepAligned = mParticleOrientationMode == ALIGNED && mAlignKeepAligned;
   if (!keepAligned)
      p.spin = g.spin.at(t) * p.baseSpin;
   p.fixedForce = mFixedForceBase.clampValue(g.fixedForce.at(t) * p.baseFixedForce);
   p.randomMotion = mRandomMotionBase.clampValue(g.randomMotion.at(t) * p.baseRandomMotion);
   mColours[slot] = g.constantColour ? g.colour : lifeColour(g, t);

   if (mUsingAnimation)
      particleController(slot).updateAnimation(dt);

   if (!mSingleParticle)
   {
      // Random motion changes velocity rather than position, so its effect accumulates from tick
      // to tick.
      if (!isZero(p.randomMotion))
      {
         const F32 half = p.randomMotion * 0.5f;
         const F32 rx = gSceneRandom.randF(-half, half);
         const F32 ry = gSceneRandom.randF(-half, half);
         p.velocity = p.velocity + z2dVector(rx, ry) * dt;
      }
      if (!isZero(p.fixedForce))
         p.velocity = p.velocity + mFixedForceDirection * (p.fixedForce * dt);
      // A particle that hit something was already placed at its contact point by
      // checkParticleCollisions; moving it again would carry it past that point.
      if (!p.movedByCollision)
         p.position = p.position + p.velocity * (p.speed * dt);
   }

   if (!keepAligned)
   {
      const bool spinning = !isZero(p.spin);
      if (spinning)
         p.rotation = std::fmod(p.rotation + p.spin * dt, 360.0f);
      // The trigonometry is skipped while neither rotation nor size has changed.
      if (spinning || p.size.x != p.lastSize.x || p.size.y != p.lastSize.y)
         buildQuadMatrix(p);
   }
   else
   {
      // Inverts the direction formula used at birth: velocity (1, 0) gives 90, so with no offset
      // the rotation is -90 and the quad's negative y side leads.
      F32 d = mathRadToDeg(std::atan2(p.velocity.x, -p.velocity.y));
      if (d < 0.0f)
         d += 360.0f;
      p.rotation = -d - mAlignAngleOffset;
      buildQuadMatrix(p);
   }
   p.lastSize = p.size;

   placeCorners(mQuads[slot], p, *this, p.position);
   p.currentTickPosition = p.position;
}

void z2dParticleEmitter::interpolateParticles(F32 delta)
{
   for (U32 slot = mFirstSlot; slot < mEndSlot; slot++)
   {
      z2dParticle& p = mParticles[slot];
      // Delta counts back from the current tick: 0 is the current position, 1 the previous. From
      // 10 to 20, a delta of 0.25 gives 17.5. Rotation and size are not interpolated.
      p.renderPosition = p.previousTickPosition * delta + p.currentTickPosition * (1.0f - delta);
      placeCorners(mQuads[slot], p, *this, p.renderPosition);
   }
}

//------------------------------------------------------------------------------
// Collisions

namespace
{
struct LineHits
{
   Vector<z2dSceneObject*> objects;
};

void collectLineHit(z2dSceneObject* object, void* data) { static_cast<LineHits*>(data)->objects.push_back(object); }
} // namespace

// Casts each particle's coming move as a line against the scene, using the effect's layers, groups
// and response. Returns true when anything was hit, killed particles included.
bool z2dParticleEmitter::checkParticleCollisions(z2dParticleEffect* effect, F32 elapsed)
{
   z2dSceneGraph* scene = effect ? effect->getSceneGraph() : nullptr;
   if (!scene)
      return false;
   const z2dPhysics& physics = effect->getPhysics();
   const S32 response = physics.getCollisionResponse();
   bool anyHit = false;
   LineHits hits;

   // Newest first; a killed particle's slot is closed up as in the update.
   U32 kept = mEndSlot;
   for (U32 slot = mEndSlot; slot-- > mFirstSlot;)
   {
      z2dParticle* p = &mParticles[slot];
      // Cleared on every check, so a particle is held back from its normal move only after a fresh
      // hit.
      p->movedByCollision = false;
      const z2dVector start = p->position;
      const z2dVector end = start + p->velocity * (p->speed * elapsed);
      hits.objects.clear();
      scene->getContainer().findObjectsAlongLine(start, end, effect->getCollisionLayers(), effect->getCollisionGroups(),
                                                 false, &collectLineHit, &hits, effect);
      // The earliest hit along the move.
      F32 bestFraction = 2.0f;
      z2dVector bestNormal;
      for (U32 i = 0; i < hits.objects.size(); i++)
      {
         z2dVector normal;
         F32 fraction = 0.0f;
         // The container only supplies candidates; the ray cast decides. The strict comparison
         // keeps the first found when two hits tie.
         if (hits.objects[i]->getPhysics().castRay(start, end, normal, fraction) && fraction < bestFraction)
         {
            bestFraction = fraction;
            bestNormal = normal;
         }
      }
      // The starting value of 2 lies beyond the end of the move, so it means no hit.
      if (bestFraction <= 1.0f)
      {
         anyHit = true;
         p->position = start + (end - start) * bestFraction;
         const F32 d = p->velocity.dot(bestNormal);
         // Skipping the rest leaves the slot uncounted, so an older survivor overwrites it or it
         // falls before the first live slot.
         if (response == 5) // KILL
            continue;
         switch (response)
         {
         case 2: // BOUNCE
            // Velocity (3, 4) against normal (0, -1) gives d of -4. Restitution 1 turns it into
            // (3, -4), and 0.5 leaves (3, 0).
            if (!isZero(d))
               p->velocity = p->velocity - bestNormal * (2.0f * d * physics.getRestitution());
            break;
         case 3: // CLAMP
            // Removes just the part along the normal, so the particle slides: (3, 4) against (0,
            // -1) becomes (3, 0).
            if (!isZero(d))
               p->velocity = p->velocity - bestNormal * d;
            break;
         case 4: // STICKY
            p->velocity.set(0.0f, 0.0f);
            break;
         default:
            break;
         }
         p->movedByCollision = true;
      }
      // The move comes last because the pointer above still refers to the old slot.
      if (--kept != slot)
         moveParticle(slot, kept);
   }
   mFirstSlot = kept;
   return anyHit;
}
