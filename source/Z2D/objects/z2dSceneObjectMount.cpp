// Link points and mounting: named spots in an object's local space that follow
// its pose, and children that sit on them rigidly or are pulled towards them.
#include <cmath>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

namespace
{
// Each axis is compared within the isZero tolerance instead of exactly, so points that differ by
// rounding alone count as the same.
bool samePoint(const z2dVector& a, F32 x, F32 y) { return Z2D::isZero(a.x - x) && Z2D::isZero(a.y - y); }
} // namespace

//------------------------------------------------------------------------------
// Link points

z2dLinkPoint* z2dSceneObject::findLinkPoint(U32 id)
{
   // Ids are unique because addLinkPoint hands out unused ones, so the first match is the answer.
   // The pointer leads into the vector itself and holds until a point is added or erased.
   for (U32 i = 0; i < mLinkPoints.size(); i++)
      if (mLinkPoints[i].id == id)
         return &mLinkPoints[i];
   return nullptr;
}

// Fills in the world position from the local one. Local coordinates are in half sizes, so 1 is an
// edge. With half size (10, 5), flip X on, no turn and position (100, 50), the local point (0.5,
// -1) becomes (-5, -5) and ends at (95, 45).
void z2dSceneObject::placeLinkPoint(z2dLinkPoint& point, const z2dVector& position) const
{
   // Mirrored by the flips, across the half size, turned by the mount frame.
   const z2dVector& half = mPhysics.getHalfSize();
   const z2dVector local((mFlipX ? -point.localX : point.localX) * half.x,
                         (mFlipY ? -point.localY : point.localY) * half.y);
   const z2dVector world = local.mulMatrix(mMountFrame) + position;
   point.worldX = world.x;
   point.worldY = world.y;
}

void z2dSceneObject::calculateMountNodes(const z2dVector& position)
{
   if (mLinkPoints.empty())
      return;
   PROFILE_SCOPE(Z2D_z2dSceneObject_calculateMountNodes);
   // The frame is set once before the loop because placeLinkPoint reads it for each point. Adding
   // the mount rotation lets the link points turn about the object without changing the object's
   // own rotation.
   mMountFrame.setRotation(mPhysics.getRotation() + mMountRotation);
   for (U32 i = 0; i < mLinkPoints.size(); i++)
      placeLinkPoint(mLinkPoints[i], position);
}

// Points are shared by place: asking again for a local point that exists returns its id and adds a
// reference. Each call therefore needs its own removeMountNode.
U32 z2dSceneObject::addLinkPoint(const z2dVector& localPoint)
{
   for (U32 i = 0; i < mLinkPoints.size(); i++)
      if (samePoint(localPoint, mLinkPoints[i].localX, mLinkPoints[i].localY))
      {
         mLinkPoints[i].references++;
         return mLinkPoints[i].id;
      }
   // The lowest id no link point uses.
   U32 id = 1;
   // With ids 1 and 3 in use this stops at 2. Counting from 1 leaves 0 free to mean no link point.
   while (findLinkPoint(id))
      id++;
   z2dLinkPoint point = {id, 1, localPoint.x, localPoint.y, 0.0f, 0.0f};
   // Placed at once, so that the world position can be read, or a child sent to it, before the
   // next calculateMountNodes.
   placeLinkPoint(point, mPhysics.getPosition());
   mLinkPoints.push_back(point);
   return id;
}

// Moves a point but keeps its id and references, so children mounted on it follow at their next
// updateMount. Returns false for an unknown id.
bool z2dSceneObject::setLinkPoint(U32 id, const z2dVector& localPoint)
{
   z2dLinkPoint* point = findLinkPoint(id);
   if (!point)
      return false;
   point->localX = localPoint.x;
   point->localY = localPoint.y;
   placeLinkPoint(*point, mPhysics.getPosition());
   return true;
}

// Gives back one reference and erases the point with the last one. A point that was added once and
// carries one child has two, so it outlives a single call.
void z2dSceneObject::removeMountNode(U32 id)
{
   for (U32 i = 0; i < mLinkPoints.size(); i++)
      if (mLinkPoints[i].id == id)
      {
         if (--mLinkPoints[i].references == 0)
            mLinkPoints.erase(i);
         return;
      }
   Con::printWarning("z2dSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", S32(id));
}

// Ignores the reference counts. Children still mounted find their point gone at their next
// updateMount and dismount there.
void z2dSceneObject::removeAllLinkPoints() { mLinkPoints.clear(); }

// Gives the world position as last placed. An unknown id gives the zero vector, which a caller
// can't tell from a point at the origin.
z2dVector z2dSceneObject::getLinkPoint(U32 id)
{
   const z2dLinkPoint* point = findLinkPoint(id);
   return point ? z2dVector(point->worldX, point->worldY) : z2dVector::zero;
}

z2dVector z2dSceneObject::getLocalLinkPoint(U32 id)
{
   const z2dLinkPoint* point = findLinkPoint(id);
   return point ? z2dVector(point->localX, point->localY) : z2dVector::zero;
}

//------------------------------------------------------------------------------
// Mounting

S32 z2dSceneObject::mount(z2dSceneObject* parent, U32 nodeId, F32 mountForce, bool trackRotation, bool sendToMount,
                          bool owned, bool inheritAttributes)
{
   // The checks down to the scene comparison change nothing, so a refusal by one of them leaves an
   // earlier mount in place.
   if (!parent)
   {
      Con::printWarning("z2dSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   z2dLinkPoint* node = parent->findLinkPoint(nodeId);
   if (!node)
   {
      Con::printWarning("z2dSceneObject::mount() - '%d' is not in a valid mount node!", S32(nodeId));
      return -1;
   }
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", getIdText());
      return -1;
   }
   if (parent == this)
   {
      Con::printWarning("z2dSceneObject::mount() - Cannot mount to myself! ('%s')", getIdText());
      return -1;
   }
   if (!parent->getSceneGraph())
   {
      Con::printWarning("z2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdText());
      return -1;
   }
   if (parent->getSceneGraph() != scene)
   {
      Con::printWarning("z2dSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdText());
      return -1;
   }
   if (isMountActive())
      dismount();
   // Walks up the active mounts above the new parent to refuse a loop. With A on B and B on C,
   // mounting C on A climbs from A through B to C and fails, since each object's place would
   // otherwise depend on itself.
   for (z2dSceneObject* up = parent; up; up = up->isMountActive() ? up->getMountParent() : nullptr)
      if (up == this)
      {
         Con::printWarning("z2dSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')",
                           parent->getIdText());
         return -1;
      }

   // Directly behind the parent, so that the parent moves first each tick.
   scene->moveBehindInIntegration(this, parent);
   mMountParent = parent;
   mMountOffset = z2dVector(node->localX, node->localY);
   mMountForce = mountForce;
   // The child's rotation at this moment becomes its angle relative to the parent, which
   // updateMount adds to the parent's when rotation is tracked.
   mMountAngle = mPhysics.getRotation();
   mMountTrackRotation = trackRotation;
   mMountOwned = owned;
   mMountInheritAttributes = inheritAttributes;
   mMountNodeId = nodeId;

   // The mount is recorded on the parent in three places: this counted entry, the link point's
   // reference and the list of children. dismount has to undo all three.
   parent->addMountReference(this);
   node->references++;
   // Without this the child stays where it is and updateMount closes the gap, at once or by force.
   if (sendToMount)
      setPosition(z2dVector(node->worldX, node->worldY));
   parent->mMountedChildren.push_back(this);
   return S32(nodeId);
}

S32 z2dSceneObject::mountByOffset(z2dSceneObject* parent, const z2dVector& localOffset, F32 mountForce,
                                  bool trackRotation, bool sendToMount, bool owned, bool inheritAttributes)
{
   // A null parent is passed on so that mount prints the warning, before the parent is used here.
   if (!parent)
      return mount(parent, 0, mountForce, trackRotation, sendToMount, owned, inheritAttributes);
   const U32 before = parent->mLinkPoints.size();
   const U32 id = parent->addLinkPoint(localOffset);
   // For a new point, addLinkPoint and mount make two references, and one remains after dismount.
   // For an existing point, or when mount fails, the reference taken above is given back.
   const S32 result = mount(parent, id, mountForce, trackRotation, sendToMount, owned, inheritAttributes);
   // The link point's own reference is kept only for a point made here that
   // a child now uses.
   if (result < 0 || parent->mLinkPoints.size() == before)
      parent->removeMountNode(id);
   return result;
}

// One entry per child. A remounted child finds its old entry, which dismount left at zero, and
// raises it again.
void z2dSceneObject::addMountReference(z2dSceneObject* child)
{
   for (U32 i = 0; i < mMountReferences.size(); i++)
      if (mMountReferences[i].object == child)
      {
         mMountReferences[i].count++;
         return;
      }
   mMountReferences.push_back({child, 1});
}

// Appends the children that still hold a count and empties the list. dismount copes with a missing
// entry, as its search then simply finds nothing.
void z2dSceneObject::takeMountReferences(Vector<z2dSceneObject*>& children)
{
   for (U32 i = 0; i < mMountReferences.size(); i++)
      if (mMountReferences[i].count)
         children.push_back(mMountReferences[i].object);
   mMountReferences.clear();
}

// Needs the object to be in a scene still, so it has to run before the object leaves it. Returns
// false if nothing was undone.
bool z2dSceneObject::dismount()
{
   if (!getSceneGraph())
   {
      Con::printWarning("z2dSceneObject::dismount - Object '%s' is not in a SceneGraph!.", getIdText());
      return false;
   }
   z2dSceneObject* parent = mMountParent;
   if (!parent)
      return false;
   // A link point the parent has already dropped needs no release.
   if (parent->findLinkPoint(mMountNodeId))
      parent->removeMountNode(mMountNodeId);
   for (U32 i = 0; i < parent->mMountReferences.size(); i++)
      if (parent->mMountReferences[i].object == this && parent->mMountReferences[i].count)
      {
         parent->mMountReferences[i].count--;
         break;
      }
   for (U32 i = 0; i < parent->mMountedChildren.size(); i++)
      if (parent->mMountedChildren[i] == this)
      {
         parent->mMountedChildren.erase(i);
         break;
      }
   mMountParent = nullptr;
   return true;
}

// While mounted, the offset is the parent's link point, so other children on that point move too.
// Unmounted, the value is kept for resolveMountAfterLoad.
void z2dSceneObject::setMountOffset(const z2dVector& localOffset)
{
   if (mMountParent)
      mMountParent->setLinkPoint(mMountNodeId, localOffset);
   else
      mMountOffset = localOffset;
}

void z2dSceneObject::updateMount(F32 elapsed)
{
   if (!isMountActive())
      return;
   PROFILE_SCOPE(Z2D_z2dSceneObject_updateMount);
   z2dSceneObject* parent = mMountParent;
   const z2dLinkPoint* node = parent->findLinkPoint(mMountNodeId);
   if (!node)
   {
      // The parent dropped every link point: there is nothing left to follow.
      dismount();
      return;
   }
   mMountOffset = z2dVector(node->localX, node->localY);
   // The drift is written back to the link point, or it would be lost when the offset is read
   // again at the next update. The point is then looked up again for its new world position.
   if (mOffsetFromVelocity && mPhysics.isMoving())
   {
      mMountOffset = mMountOffset + mPhysics.getLinearVelocity() * elapsed;
      setMountOffset(mMountOffset);
      node = parent->findLinkPoint(mMountNodeId);
   }

   const z2dVector position = mPhysics.getPosition();
   const z2dVector link(node->worldX, node->worldY);
   z2dVector target = link;
   const z2dVector gap = link - position;
   // With zero force, or with the child already there, the target stays the link itself, which
   // makes the mount rigid.
   if (!samePoint(position, link.x, link.y) && !(gap.lengthSquared() < Z2D::ZeroThreshold) && !Z2D::isZero(mMountForce))
   {
      // Pulled part of the way, faster the further away.
      const F32 distance = gap.length();
      // Force 2, distance 10 and 0.1 elapsed give a step of 2. Force 10 would give a step of 10,
      // which is not below the distance, so the child lands on the link instead of passing it.
      z2dVector step = gap;
      step.scaleToLength(mMountForce * distance * elapsed);
      if (step.length() < distance)
         target = position + step;
   }
   mPhysics.setTickPosition(target);

   if (mMountTrackRotation)
   {
      // A parent at 45 with mount rotation 10 and a child mounted at 30 give 85.
      const F32 angle = parent->getRotation() + parent->getMountRotation() + mMountAngle;
      mPhysics.setTickRotation(angle);
      if (std::fabs(mPhysics.getRotation() - angle) >= Z2D::ZeroThreshold)
         setRotation(angle);
   }
   else
      mPhysics.rollTickRotation();

   // Copied at each update, so values set on the child itself last until the next one.
   if (mMountInheritAttributes)
   {
      setEnabled(parent->isEnabled());
      setVisible(parent->getVisible());
      setFlip(parent->getFlipX(), parent->getFlipY());
      setPaused(parent->getPaused());
   }
   updateSpatialConfig(false);
}

// Ignores a parent the child has since left. An owned child asks for its own deletion along with
// the parent; others are just released.
void z2dSceneObject::onMountParentRemoved(z2dSceneObject* parent)
{
   if (mMountParent != parent)
      return;
   if (mMountOwned)
      safeDelete();
   dismount();
}

// Restores a mount from dynamic fields: the child's mountToID names the mountID of its parent, and
// 0 means there is none. If several objects match, each mount replaces the one before, so the last
// successful one stays.
void z2dSceneObject::resolveMountAfterLoad()
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene || !getFieldDictionary())
      return;
   const S32 mountTo = platformAtoi(getFieldText(StringTable_insert("mountToID"), nullptr));
   if (!mountTo)
      return;
   StringTableEntry mountId = StringTable_insert("mountID");
   for (z2dSceneObject* object = scene->getFirstSceneObject(); object; object = scene->getNextSceneObject(object))
      if (object != this && platformAtoi(object->getFieldText(mountId, nullptr)) == mountTo)
         mountByOffset(object, mMountOffset, mMountForce, mMountTrackRotation, true, mMountOwned,
                       mMountInheritAttributes);
}
