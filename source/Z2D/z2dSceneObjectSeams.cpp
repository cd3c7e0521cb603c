// Operations of the scene object whose behaviour comes with later work:
// collisions and world limits, mounting and link points, drawing, copies and
// the attached GUI control. Until then each has the minimal behaviour noted.
#include "Z2D/z2dNameTables.h"
#include "Z2D/z2dSceneGraph.h"
#include "Z2D/z2dSceneObject.h"
#include "console/console.h"

//------------------------------------------------------------------------------
// Collisions: nothing is found, so the integrate step moves objects freely.

Vector<z2dPhysics*>& z2dSceneObject::getCollisionPhysicsList() { return mCollisionPhysicsList; }

bool z2dSceneObject::checkCollisionSend(F32, z2dCollisionStatus&, z2dSceneDebugStats*) { return false; }

void z2dSceneObject::processCollisionStatus(z2dCollisionStatus*, z2dSceneDebugStats*) {}

void z2dSceneObject::processAllCollisionStatus(Vector<z2dCollisionStatus>&, z2dSceneDebugStats*) {}

bool z2dSceneObject::calculateCustomCollision(F32, z2dCollisionStatus*) { return false; }

void z2dSceneObject::resolveCustomCollision(z2dCollisionStatus*) {}

void z2dSceneObject::onScriptCollision(z2dCollisionStatus*, bool) {}

bool z2dSceneObject::castCollision(F32, z2dCollisionStatus*) { return false; }

U32 z2dSceneObject::castCollisionList(F32) { return 0; }

void z2dSceneObject::onCollision(z2dCollisionStatus*) {}

//------------------------------------------------------------------------------
// World limits: the values are kept; the edge test comes with collisions.

void z2dSceneObject::setWorldLimit(S32 mode, const z2dVector& min, const z2dVector& max, bool callback)
{
   if (mode < Z2DNames::WorldLimitOff || mode >= Z2DNames::WorldLimitInvalid)
   {
      Con::printWarning("z2dSceneObject::setWorldLimit - Invalid World Limit!");
      return;
   }
   const F32 maximum = 10000.0f;
   if (mode != Z2DNames::WorldLimitOff && (max.x - min.x > maximum || max.y - min.y > maximum))
   {
      Con::printWarning("z2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                        double(maximum));
      return;
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = min;
   mWorldLimitMax = max;
   mWorldLimitCallback = callback;
}

void z2dSceneObject::updateWorldLimit(F32) {}

//------------------------------------------------------------------------------
// Mounting and link points: no object mounts yet; link points are kept.

void z2dSceneObject::resolveMountAfterLoad() {}

void z2dSceneObject::onMountParentRemoved(z2dSceneObject*) { dismount(); }

void z2dSceneObject::dismount()
{
   mMountParent = nullptr;
   mMountNodeId = 0;
}

void z2dSceneObject::updateMount(F32) {}

void z2dSceneObject::calculateMountNodes(const z2dVector& position)
{
   const z2dVector& half = mPhysics.getHalfSize();
   for (U32 i = 0; i < mLinkPoints.size(); i++)
   {
      z2dLinkPoint& point = mLinkPoints[i];
      const z2dVector local(point.localX * half.x, point.localY * half.y);
      const z2dVector world = local.mulMatrix(mMountFrame) + position;
      point.worldX = world.x;
      point.worldY = world.y;
   }
}

U32 z2dSceneObject::addLinkPoint(const z2dVector& localPoint)
{
   U32 id = 1;
   for (U32 i = 0; i < mLinkPoints.size(); i++)
      if (mLinkPoints[i].id >= id)
         id = mLinkPoints[i].id + 1;
   z2dLinkPoint point = {id, 0, localPoint.x, localPoint.y, 0.0f, 0.0f};
   mLinkPoints.push_back(point);
   calculateMountNodes(mPhysics.getPosition());
   return id;
}

void z2dSceneObject::removeAllLinkPoints() { mLinkPoints.clear(); }

//------------------------------------------------------------------------------
// Drawing, copies, the attached GUI control and extensions.

void z2dSceneObject::renderObject(const RectF&, const RectF&) {}

bool z2dSceneObject::copy(z2dSceneObject*, bool) { return false; }

void z2dSceneObject::copyStateTo(SimObject* target) { Parent::copyStateTo(target); }

void z2dSceneObject::updateAttachedGui() {}

bool z2dSceneObject::extensionQuery(U32, void*, void*) { return false; }

void z2dSceneObject::extensionNotify(U32, void*) {}
