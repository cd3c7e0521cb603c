// The scene object's spatial state (corners, clip rectangles, the container
// rectangle, local and world points) and what it does in each tick phase.
#include <xmmintrin.h>

#include <cmath>
#include <utility>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/base/z2dFourLanes.h"
#include "Z2D/base/z2dGeometry.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/window/z2dSceneWindowLink.h"
#include "console/console.h"
#include "platform/profiler.h"

//------------------------------------------------------------------------------
// Placement

void z2dSceneObject::setPosition(const z2dVector& position)
{
   mPhysics.setPosition(position);
   // A moved object does not slide from its old place between ticks.
   mPhysics.resetTickPosition();
}

void z2dSceneObject::setRotation(F32 degrees)
{
   mPhysics.setRotation(degrees);
   mPhysics.resetTickRotation();
   // The mount frame turns with the object, offset by mMountRotation: a rotation of 30 with a
   // mount rotation of 15 puts the frame at 45. The angle is read back from the physics so that
   // both work from the value it holds.
   mMountFrame.setRotation(mPhysics.getRotation() + mMountRotation);
}

void z2dSceneObject::setSize(const z2dVector& size)
{
   mPhysics.setSize(size);
   mPhysics.resetTickSize();
}

void z2dSceneObject::setArea(const z2dVector& corner1, const z2dVector& corner2)
{
   // The corners may come in any order. (4, 1) and (0, 3) give low (0, 1) and high (4, 3), so the
   // object is centred on (2, 2) with size (4, 2). The rotation is cleared because the area is
   // aligned to the axes.
   const z2dVector low(mathMinF(corner1.x, corner2.x), mathMinF(corner1.y, corner2.y));
   const z2dVector high(mathMaxF(corner1.x, corner2.x), mathMaxF(corner1.y, corner2.y));
   setRotation(0.0f);
   setPosition((low + high) * 0.5f);
   setSize(high - low);
}

void z2dSceneObject::setFlip(bool flipX, bool flipY)
{
   if (flipX == mFlipX && flipY == mFlipY)
      return;
   mFlipX = flipX;
   mFlipY = flipY;
   // Both steps need the new flags in place. The dirty mark matters because updateSpatialConfig,
   // which swaps the corners for a flip, does nothing to them while the spatials are unmarked.
   mPhysics.generateCollisionPoly();
   mPhysics.setSpatialsDirty();
}

void z2dSceneObject::setFlipX(bool flipX) { setFlip(flipX, mFlipY); }

void z2dSceneObject::setFlipY(bool flipY) { setFlip(mFlipX, flipY); }

void z2dSceneObject::setCollisionPolyCustom(U32 count, const z2dVector* points)
{
   // Every point is checked before any is handed on, so one bad coordinate leaves the current
   // polygon as it was. The limits themselves, -1 and 1, are accepted.
   for (U32 i = 0; i < count; i++)
      if (points[i].x < -1.0f || points[i].x > 1.0f || points[i].y < -1.0f || points[i].y > 1.0f)
      {
         Con::printWarning("z2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to "
                           "+1! '(%f,%f)'",
                           double(points[i].x), double(points[i].y));
         return;
      }
   mPhysics.setCollisionPolyCustom(count, points);
}

bool z2dSceneObject::isPointInObject(const z2dVector& worldPoint)
{
   // The test is a ray of no length, starting and ending at the point. The normal and fraction are
   // required by castRay and discarded.
   z2dVector normal;
   F32 fraction;
   return mPhysics.castRay(worldPoint, worldPoint, normal, fraction);
}

//------------------------------------------------------------------------------
// Spatial state

void z2dSceneObject::updateSpatialConfig(bool updateMountNodes)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_updateSpatialConfig);
   // Done ahead of the early return, so mount nodes are recalculated on request even when the
   // object's own spatials are unchanged.
   if (updateMountNodes)
      calculateMountNodes(mPhysics.getPosition());
   z2dSceneGraph* scene = getSceneGraph();
   // A disabled object or one without a scene keeps its dirty mark, so the skipped work is done by
   // the first call after it is enabled and in a scene.
   if (!mPhysics.getSpatialsDirty() || !isEnabled() || !scene)
      return;

   const z2dVector& half = mPhysics.getHalfSize();
   const z2dVector& size = mPhysics.getSize();
   z2dVector corners[4] = {z2dVector(-half.x, -half.y), z2dVector(size.x - half.x, -half.y),
                           z2dVector(size.x - half.x, size.y - half.y), z2dVector(-half.x, size.y - half.y)};
   // Renderers map texture corners onto these in order: a flip mirrors the picture.
   if (mFlipX)
   {
      std::swap(corners[0], corners[1]);
      std::swap(corners[2], corners[3]);
   }
   if (mFlipY)
   {
      std::swap(corners[0], corners[3]);
      std::swap(corners[1], corners[2]);
   }
   for (U32 i = 0; i < 4; i++)
      mLocalClipCorners[i] = corners[i];
   // Built from the corners after any swap, so a flip makes the extent negative on that axis: half
   // size (2, 1) with mFlipX gives corner (2, -1) and extent (-4, 2).
   mLocalClipRect.set(corners[0], corners[2] - corners[0]);

   updateWorldClip(mPhysics.getPosition());

   mContainerRect = mWorldClipRect;
   const S32 mode = mPhysics.getCollisionDetection();
   if (mode == Z2DNames::DetectionFull || mode == Z2DNames::DetectionCircle)
   {
      // Grown to hold the collision circle.
      const F32 diameter = mPhysics.getCollisionCircleRadius() * 2.0f;
      // Each axis grows evenly on both sides, which keeps the rectangle's centre. With a diameter
      // of 10 and an extent of 6, the point moves back by 2 and the extent becomes 10.
      if (diameter > mContainerRect.extent.x)
      {
         mContainerRect.point.x -= (diameter - mContainerRect.extent.x) * 0.5f;
         mContainerRect.extent.x = diameter;
      }
      if (diameter > mContainerRect.extent.y)
      {
         mContainerRect.point.y -= (diameter - mContainerRect.extent.y) * 0.5f;
         mContainerRect.extent.y = diameter;
      }
   }
   // Comes after mContainerRect is final, since this is where the container is told of the new
   // placement. The dirty mark is cleared last, once everything derived from the spatials is up to
   // date.
   scene->getContainer().checkSceneObjectBins(this);
   mPhysics.clearSpatialsDirty();
}

// The position is a parameter because two callers need different ones: updateSpatialConfig passes
// the physics position and interpolateObject the render position. The local corners must already
// have been set by updateSpatialConfig.
void z2dSceneObject::updateWorldClip(const z2dVector& position)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_updateWorldClip);
   const z2dMatrix2x2& rotation = mPhysics.getRotationMatrix();
   // The four corners at once, lane by lane as transformPointToWorld turns
   // one; the bounds folded corner by corner in the same order as one at a
   // time, from the same starting values.
   static_assert(sizeof(z2dVector) == 2 * sizeof(F32), "a vector is two floats");
   // Each load takes two neighbouring corners as x, y, x, y. The shuffles below regroup them into
   // one register of four x values and one of four y values, in corner order.
   const __m128 first = _mm_loadu_ps(&mLocalClipCorners[0].x);
   const __m128 second = _mm_loadu_ps(&mLocalClipCorners[2].x);
   const __m128 x = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
   const __m128 y = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
   __m128 worldX, worldY;
   turnFourPoints(rotation, position, x, y, worldX, worldY);
   // Interleaves the results back into x, y pairs: corners 0 and 1 in the low half, 2 and 3 in the
   // high half, ready to be stored as vectors.
   const __m128 corners01 = _mm_unpacklo_ps(worldX, worldY);
   const __m128 corners23 = _mm_unpackhi_ps(worldX, worldY);
   _mm_storeu_ps(&mWorldClipCorners[0].x, corners01);
   _mm_storeu_ps(&mWorldClipCorners[2].x, corners23);
   __m128 low = _mm_set1_ps(F32_MAX);
   __m128 high = _mm_set1_ps(-F32_MAX);
   // The movehl brings a register's second corner down into the lower two lanes. Only those lanes
   // of low and high are read afterwards, lane 0 as x and lane 1 as y.
   for (const __m128 corner :
        {corners01, _mm_movehl_ps(corners01, corners01), corners23, _mm_movehl_ps(corners23, corners23)})
   {
      low = _mm_min_ps(low, corner);
      high = _mm_max_ps(high, corner);
   }
   const F32 minX = _mm_cvtss_f32(low);
   const F32 minY = _mm_cvtss_f32(_mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 1, 1, 1)));
   const F32 maxX = _mm_cvtss_f32(high);
   const F32 maxY = _mm_cvtss_f32(_mm_shuffle_ps(high, high, _MM_SHUFFLE(1, 1, 1, 1)));
   // The order here is minimum x, maximum x, minimum y, maximum y, unlike the rectangle's corner
   // and extent.
   mWorldClipBounds[0] = minX;
   mWorldClipBounds[1] = maxX;
   mWorldClipBounds[2] = minY;
   mWorldClipBounds[3] = maxY;
   mWorldClipRect.set(minX, minY, maxX - minX, maxY - minY);
}

z2dVector z2dSceneObject::getWorldPoint(const z2dVector& localPoint) const
{
   // Local points are in units of the half size, so -1 to 1 spans the object. With a half size of
   // (4, 2), local (1, -0.5) is (4, -1) before the turn and the move.
   const z2dVector& half = mPhysics.getHalfSize();
   const z2dVector scaled(localPoint.x * half.x, localPoint.y * half.y);
   return Z2DGeometry::transformPointToWorld(mPhysics.getRotationMatrix(), scaled, mPhysics.getPosition());
}

z2dVector z2dSceneObject::getLocalPoint(const z2dVector& worldPoint) const
{
   const z2dVector& half = mPhysics.getHalfSize();
   // The inverse of getWorldPoint, so the steps run backwards: move and turn are undone first,
   // then the half size is divided out. Neither half size may be zero.
   const z2dVector local =
       Z2DGeometry::transformPointToLocal(mPhysics.getRotationMatrix(), worldPoint, mPhysics.getPosition());
   return z2dVector(local.x / half.x, local.y / half.y);
}

//------------------------------------------------------------------------------
// Tick phases

void z2dSceneObject::preIntegrate(F32, F32, z2dSceneDebugStats*)
{
   // applyForces returns early for a rigidly mounted object, so forces gathered on it would never
   // be used up there and are dropped here.
   if (isRigidMounted())
      mPhysics.clearForces();
}

void z2dSceneObject::integrateObject(F32, F32 elapsed, z2dSceneDebugStats* stats)
{
   // Collision, target and world-limit callbacks may delete the object.
   const z2dObjectWatch self(this);
   // The first tick skips motion and collision; the flag is set further down, so they begin with
   // the second.
   if (mFirstTickDone)
   {
      updateLocalPhysics(elapsed, stats);
      if (!self.alive())
         return;
   }

   if (mAutoMountRotationActive)
      setMountRotation(mMountRotation + mAutoMountRotation * elapsed);

   if (mAlphaVelocity != 0.0f)
      mBlendColor.alpha = mathClampF(mBlendColor.alpha + mAlphaVelocity * elapsed, 0.0f, 1.0f);

   mPhysics.rollTickSize();
   if (mPhysics.getSizeVelocityActive())
      setSize(mPhysics.getSize());

   // A mounted object takes its placement from its mount through updateMount; only an unmounted
   // one rolls its own tick position and rotation.
   if (isMountActive())
      updateMount(elapsed);
   else
   {
      mPhysics.rollTickPosition();
      mPhysics.rollTickRotation();
   }

   if (mWorldLimitMode != Z2DNames::WorldLimitOff)
   {
      updateWorldLimit(elapsed);
      if (!self.alive())
         return;
   }

   mFirstTickDone = true;

   if (mLifetimeActive)
   {
      // With 0.05 left and ticks of 0.03, the first tick leaves 0.02 and the second reaches -0.01,
      // which is set to 0 before the delete. The statements below still use the object after
      // safeDelete.
      setLifetime(mLifetime - elapsed);
      if (mLifetime <= 0.0f)
      {
         setLifetime(0.0f);
         safeDelete();
      }
   }

   if (mAttachedGuiControl && mAttachedGuiWindow)
      updateAttachedGui();

   // Runs after every step that can move, turn or size the object, and with true so that its mount
   // nodes follow.
   updateSpatialConfig(true);

   // The cast of a null pointer gives null, so an object without a camera window skips this.
   if (z2dSceneWindowLink* window = dynamic_cast<z2dSceneWindowLink*>(mCameraMountWindow))
      window->updateCameraMount(elapsed);
}

void z2dSceneObject::onUpdate(F32, F32, z2dSceneDebugStats*)
{
   if (!getSceneGraph() || !mUpdateCallback)
      return;
   PROFILE_SCOPE(Z2D_z2dSceneObject_onUpdate);
   Con::executeMethodArgs(this, 1, "onUpdate");
}

void z2dSceneObject::applyForces(F32 elapsed)
{
   if (isRigidMounted())
      return;
   z2dSceneGraph* scene = getSceneGraph();
   const bool sceneForce = scene && scene->getConstantForceActive();
   if ((mPhysics.getConstantForceActive() || sceneForce) && !mPhysics.isImmovable() && !mPhysics.getPhysicsSuppress())
   {
      // Gravitic forces are multiplied by the mass, as weight is. For a mass of 2, a gravitic
      // scene force of (0, 10) and a plain force of (3, 0) of its own add up to (3, 20).
      z2dVector force = z2dVector::zero;
      if (sceneForce)
         force = scene->getConstantForce() * (scene->getConstantForceGravitic() ? mPhysics.getMass() : 1.0f);
      z2dVector own = mPhysics.getConstantForce();
      if (mPhysics.getConstantForceGravitic())
         own = own * mPhysics.getMass();
      mPhysics.addForce(force + own);
   }
   mPhysics.updateNetVelocity(elapsed);
}

void z2dSceneObject::updateLocalPhysics(F32 elapsed, z2dSceneDebugStats* stats)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_updateLocalPhysics);
   // Forces must be turned into velocity before the motion below uses it.
   applyForces(elapsed);
   mPhysics.updateGrossVelocity(elapsed);

   const z2dObjectWatch self(this);
   F32 remaining = elapsed;
   if (!isCollisionActiveSend())
   {
      mPhysics.updateSpatials(elapsed, false);
      if (!self.alive())
         return;
   }
   else
   {
      // A rigid response gets at least three passes, whatever smaller limit is configured.
      U32 maxIterations = mPhysics.getCollisionMaxIterations();
      if (mPhysics.getCollisionResponse() == Z2DNames::ResponseRigid && maxIterations < 3)
         maxIterations = 3;
      U32 iteration = 0;
      for (;;)
      {
         // Brings the clip and container rectangles up to the place the last pass left the object
         // in, before the next collision check.
         updateSpatialConfig(false);
         const F32 step = mPhysics.limitStepToPositionTarget(remaining);
         z2dCollisionStatus status;
         const bool hit = checkCollisionSend(step, status, stats);
         if (!self.alive())
            return;
         // A hit that was not handled, or one on an immovable object, is treated like a free step.
         if (hit && status.handled && !mPhysics.isImmovable())
         {
            if (!status.overlapping)
            {
               // The response has placed the body at its contact: turn only.
               mPhysics.updateSpatials(status.timeOfImpact, true);
               if (!self.alive())
                  return;
               // Only the time up to the contact is spent. With 0.03 remaining and an impact at
               // 0.01, the next pass has 0.02 to work with.
               remaining -= status.timeOfImpact;
            }
            else if (maxIterations == 1)
               maxIterations = 2;
            // An overlap uses up no time, which is why a limit of 1 has been raised to 2: another
            // pass can then follow it.
            iteration++;
            if (iteration >= maxIterations || !(remaining > 0.0f))
               break;
         }
         else
         {
            mPhysics.updateSpatials(step, false);
            if (!self.alive())
               return;
            remaining = 0.0f;
            break;
         }
      }
      // Time left over when the passes run out goes into turning only, without moving the object
      // further. After a free step it is zero.
      mPhysics.updateSpatials(remaining, true);
      if (!self.alive())
         return;
   }
   updateSpatialConfig(false);
}

void z2dSceneObject::interpolateObject(F32 delta)
{
   mPhysics.interpolatePosition(delta);
   mPhysics.interpolateRotation(delta);
   // Only the world clip follows the render placement. The container rectangle and the dirty mark
   // are left alone, so the container keeps the placement from the tick.
   updateWorldClip(mPhysics.getRenderPosition());
   if (mAttachedGuiControl && mAttachedGuiWindow)
      updateAttachedGui();
   if (z2dSceneWindowLink* window = dynamic_cast<z2dSceneWindowLink*>(mCameraMountWindow))
      window->interpolateCameraMount(delta);
}

//------------------------------------------------------------------------------
// Motion through mounts

z2dVector z2dSceneObject::getLinearVelocity()
{
   if (!isRigidMounted())
      return mPhysics.getLinearVelocity();
   const F32 sceneTime = getSceneTime();
   if (sceneTime > mMountVelocityTime)
   {
      mMountVelocityTime = sceneTime;
      // The parent is asked for the velocity at this object's position, so its turning and growth
      // count too. A parent that is rigidly mounted asks its own parent in turn.
      mMountLinearVelocity = mMountParent->getContactPointVelocity(mPhysics.getPosition(), false);
   }
   return mMountLinearVelocity;
}

F32 z2dSceneObject::getAngularVelocity()
{
   if (!(isMountActive() && mMountTrackRotation))
      return mPhysics.getAngularVelocity();
   const F32 sceneTime = getSceneTime();
   if (sceneTime > mMountVelocityTime)
   {
      mMountVelocityTime = sceneTime;
      // The automatic mount rotation turns this object relative to the parent, so it adds to the
      // parent's own rate.
      mMountAngularVelocity = mMountParent->getAngularVelocity() + mAutoMountRotation;
   }
   return mMountAngularVelocity;
}

z2dVector z2dSceneObject::getContactPointVelocity(const z2dVector& worldPoint, bool limitAngular)
{
   z2dVector v = getLinearVelocity();
   F32 w = getAngularVelocity();
   // The fraction is cut off before the comparison: 100.5 passes unchanged, while 150 becomes 1
   // and -150 becomes -1.
   if (limitAngular && std::trunc(std::fabs(w)) > 100.0f)
      w = w > 0.0f ? 1.0f : -1.0f;
   if (!mPhysics.getSizeVelocityActive() && w == 0.0f)
      return v;
   const z2dVector d = worldPoint - mPhysics.getPosition();
   if (mPhysics.getSizeVelocityActive())
   {
      // Growth is shared by opposite sides, hence the half. An unrotated object widening at 4 adds
      // (2, 0) at a point straight along +x from its centre and (-2, 0) at one along -x.
      z2dVector n = d;
      n.normalise();
      const z2dVector& sizeVelocity = mPhysics.getSizeVelocity();
      z2dVector s = sizeVelocity * 0.5f;
      s.rotate(mPhysics.getRotation());
      v = v + z2dVector(n.x * std::fabs(s.x) * Z2D::floatSign(sizeVelocity.x),
                        n.y * std::fabs(s.y) * Z2D::floatSign(sizeVelocity.y));
   }
   // The speed of a turning point is perpendicular to its offset and in radians: 90 degrees a
   // second at offset (2, 0) adds about (0, 3.14).
   if (w != 0.0f)
      v = v + z2dVector(-d.y, d.x) * (w * M_PI_F / 180.0f);
   return v;
}

void z2dSceneObject::setPivotRotation(F32 degrees, const z2dVector& localPivot)
{
   if (localPivot.isZero())
   {
      setRotation(degrees);
      return;
   }
   // Turns about the centre first, then shifts the object by however far the pivot drifted. For a
   // half turn about local (1, 0) at half size 1 and position (0, 0), the pivot goes from (1, 0)
   // to (-1, 0), so the object moves to (2, 0).
   const z2dVector before = getWorldPoint(localPivot);
   setRotation(degrees);
   const z2dVector after = getWorldPoint(localPivot);
   setPosition(mPhysics.getPosition() + before - after);
}

void z2dSceneObject::setPivotVelocityToAngle(F32 degrees, const z2dVector& localPivot)
{
   if (localPivot.isZero())
   {
      Con::printMessage("z2dSceneObject::setPivotVelocityToAngle is called with localPIvot 0 0!");
      return;
   }
   const F32 oldRotation = mPhysics.getRotation();
   const z2dVector before = getWorldPoint(localPivot);
   // A trial turn to measure the pivot's drift. It goes to the physics directly, past this class's
   // setRotation, so the tick rotation and mount frame are not touched, and the old angle is put
   // back at once.
   mPhysics.setRotation(degrees);
   const z2dVector after = getWorldPoint(localPivot);
   mPhysics.setRotation(oldRotation);
   const F32 rate = ITickable::getScriptTickRate();
   // Multiplying by the tick rate makes one tick cover the whole drift: a drift of 0.5 at a rate
   // of 30 needs a velocity of 15.
   mPhysics.setLinearVelocity((before - after) * rate);
   mPhysics.setAngularVelocity(rate * Z2D::shortestAngleDifference(oldRotation, degrees));
}

void z2dSceneObject::setPivotSizeVelocity(const z2dVector& targetSize, const z2dVector& localPivot, F32 rate)
{
   // The rate is the inverse of the time taken: from size (2, 2) to (4, 2) at rate 5 gives (10,
   // 0), which closes the gap in 0.2.
   mPhysics.setSizeVelocity((targetSize - mPhysics.getSize()) * rate);
   if (localPivot.isZero())
      return;
   // Moves the centre away from the pivot at half the growth rate. With size velocity (10, 0) and
   // the pivot at local (-1, 0), unrotated, the object moves at (5, 0), which cancels the -5 of
   // that edge and holds it still.
   z2dVector d = mPhysics.getPosition() - getWorldPoint(localPivot);
   d.normalise();
   const z2dVector& sizeVelocity = mPhysics.getSizeVelocity();
   mPhysics.setLinearVelocity(z2dVector(sizeVelocity.x * 0.5f * d.x, sizeVelocity.y * 0.5f * d.y));
}
