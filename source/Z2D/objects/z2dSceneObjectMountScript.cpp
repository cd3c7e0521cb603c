// Script methods of the scene object for link points and mounting.
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/consoleRegistration.h"
#include "sim/simBase.h"

using Z2DScript::flagArgument;
using Z2DScript::formatVector;

namespace
{
/// A local point given as one argument of two words, or as x and y; none
/// gives (0, 0). False for any other form; next is the argument after it.
bool pointArguments(S32 argc, const char** argv, S32 first, z2dVector& point, S32& next)
{
   // Set first, so the form without arguments yields the object's centre.
   point = z2dVector::zero;
   next = first;
   if (first >= argc)
      return true;
   // The word count tells the forms apart. From argument 3, "0.5 -1" takes one place and leaves
   // next at 4, while 0.5 and -1 given separately take two and leave it at 5. An x without a y is
   // refused.
   const U32 words = stringWordCount(argv[first]);
   if (words == 2)
   {
      point = vector2FromWords(argv[first]);
      next = first + 1;
      return true;
   }
   if (words == 1 && first + 1 < argc)
   {
      point = z2dVector(platformAtof(argv[first]), platformAtof(argv[first + 1]));
      next = first + 2;
      return true;
   }
   return false;
}

/// The ids of the children mounted on the object, or only of those on one link point.
const char* childIds(const z2dSceneObject* object, const U32* linkId)
{
   Z2DScript::IdList list("z2dSceneObject::getAllMountedChildren() - Too many children to return to scripts!");
   // A null linkId lets each child through. The filter is tested before add, so children on other
   // link points take no room in the list, and the loop ends at the first id that add refuses.
   for (z2dSceneObject* child : object->getMountedChildren())
      if ((!linkId || child->getMountNodeId() == *linkId) && !list.add(S32(child->getId())))
         break;
   return list.result();
}
} // namespace

// argc counts the method name and the object too, so script arguments begin at argv[2]. The
// optional ones after the offset are force, track rotation, send to mount, owned and inherit
// attributes.
ConsoleMethod(z2dSceneObject, mount, S32, 3, 10, "")
{
   // The cast gives null both for an unknown name and for an object of another type, so one check
   // covers both.
   z2dSceneObject* parent = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   if (!parent)
   {
      Con::printWarning("z2dSceneObject::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   z2dVector offset;
   S32 next = 3;
   // The limit of 10 fits an offset given as x and y. An offset in one argument ends the list one
   // place earlier, at 9, so a tenth entry would be surplus and is refused.
   if (!pointArguments(argc, argv, 3, offset, next) || (next == 4 && argc > 9))
   {
      Con::printWarning("z2dSceneObject::mount() - Invalid number of parameters!");
      return -1;
   }
   // A missing force means 0, which updateMount treats as a rigid mount. Missing flags count as
   // true.
   const F32 force = next < argc ? platformAtof(argv[next]) : 0.0f;
   const S32 id = object->mountByOffset(
       parent, offset, force, flagArgument(argc, argv, next + 1, true), flagArgument(argc, argv, next + 2, true),
       flagArgument(argc, argv, next + 3, true), flagArgument(argc, argv, next + 4, true));
   // Link point ids start at 1 and failure is -1. The parent is refreshed before the child because
   // the child's place derives from the parent's link points.
   if (id >= 0)
   {
      parent->updateSpatialConfig(true);
      object->updateSpatialConfig(true);
   }
   return id;
}

ConsoleMethod(z2dSceneObject, mountToLinkpoint, S32, 3, 10, "")
{
   z2dSceneObject* parent = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   if (!parent)
   {
      Con::printWarning("z2dSceneObject::mountToLinkpoint() - Couldn't find/Invalid object '%s'.", argv[2]);
      return -1;
   }
   // Without an id this becomes 0, which addLinkPoint does not hand out, so the lookup below fails
   // with a warning.
   const U32 id = argc > 3 ? U32(platformAtoi(argv[3])) : 0;
   if (!parent->findLinkPoint(id))
   {
      Con::printWarning("z2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID %d on object %s", S32(id),
                        argv[2]);
      return -1;
   }
   // Mounting again on the same point returns early, so a new force or new flags in this call are
   // not applied. The setters below change them on a live mount.
   if (object->getMountParent() == parent && object->getMountNodeId() == id)
   {
      Con::printWarning("z2dSceneObject::mountToLinkpoint() - Already mounted to %s at linkpoint %d", argv[2], S32(id));
      return S32(id);
   }
   // The link point takes exactly one argument here, so the later ones sit at fixed places, unlike
   // in mount.
   const S32 result = object->mount(parent, id, argc > 4 ? platformAtof(argv[4]) : 0.0f,
                                    flagArgument(argc, argv, 5, true), flagArgument(argc, argv, 6, true),
                                    flagArgument(argc, argv, 7, true), flagArgument(argc, argv, 8, true));
   if (result >= 0)
   {
      parent->updateSpatialConfig(true);
      object->updateSpatialConfig(true);
   }
   return result;
}

ConsoleMethod(z2dSceneObject, dismount, void, 2, 2, "") { object->dismount(); }

ConsoleMethod(z2dSceneObject, getIsMounted, bool, 2, 2, "") { return object->isMounted(); }

// With no arguments the point is the object's centre. A place that already has a link point
// returns the existing id with one more reference.
ConsoleMethod(z2dSceneObject, addLinkPoint, S32, 2, 4, "")
{
   z2dVector point;
   S32 next = 2;
   // next must land on argc, so that leftovers are refused: "0.5 1" followed by another value
   // leaves next at 3 with argc at 4.
   if (!pointArguments(argc, argv, 2, point, next) || next != argc)
   {
      Con::printWarning("z2dSceneObject::addLinkPoint() - Invalid number of parameters!");
      return -1;
   }
   return S32(object->addLinkPoint(point));
}

// At least four entries are required, so the form without a point can't occur here. An unknown id
// is ignored without a message.
ConsoleMethod(z2dSceneObject, setLinkPoint, void, 4, 5, "")
{
   z2dVector point;
   S32 next = 3;
   if (!pointArguments(argc, argv, 3, point, next) || next != argc)
   {
      Con::printWarning("z2dSceneObject::setLinkPoint() - Invalid number of parameters!");
      return;
   }
   object->setLinkPoint(U32(platformAtoi(argv[2])), point);
}

// Gives back one reference. A point added once with one mounted child survives the first call; a
// second call erases it, and the child lets go at its next mount update.
ConsoleMethod(z2dSceneObject, removeLinkPoint, void, 3, 3, "") { object->removeMountNode(U32(platformAtoi(argv[2]))); }

ConsoleMethod(z2dSceneObject, removeAllLinkPoints, void, 2, 2, "") { object->removeAllLinkPoints(); }

ConsoleMethod(z2dSceneObject, getLinkPoint, const char*, 3, 3, "")
{
   return formatVector(object->getLinkPoint(U32(platformAtoi(argv[2]))));
}

ConsoleMethod(z2dSceneObject, getLocalLinkPoint, const char*, 3, 3, "")
{
   return formatVector(object->getLocalLinkPoint(U32(platformAtoi(argv[2]))));
}

// Ids come in stored order, not by number: a reused low id stands at the end because addLinkPoint
// appends.
ConsoleMethod(z2dSceneObject, getAllLinkpointIDs, const char*, 2, 2, "")
{
   Z2DScript::IdList list("z2dSceneObject::getAllLinkpointIDs() - Too many linkpoint IDs to return to scripts!");
   for (const z2dLinkPoint& point : object->getLinkPoints())
      if (!list.add(S32(point.id)))
         break;
   return list.result();
}

// Counts points, not references, so adding the same place twice counts once.
ConsoleMethod(z2dSceneObject, getLinkCount, S32, 2, 2, "") { return S32(object->getLinkPoints().size()); }

// An id without children, or one that doesn't exist, yields a list with no ids and no warning.
ConsoleMethod(z2dSceneObject, getChildrenOfLinkpoint, const char*, 3, 3, "")
{
   const U32 id = U32(platformAtoi(argv[2]));
   return childIds(object, &id);
}

ConsoleMethod(z2dSceneObject, getAllMountedChildren, const char*, 2, 2, "") { return childIds(object, nullptr); }

ConsoleMethod(z2dSceneObject, getMountedChildren, const char*, 2, 2, "") { return childIds(object, nullptr); }

//------------------------------------------------------------------------------
// Settings of a live mount: they act only while the object is mounted and its
// mount updates run; otherwise setters do nothing and getters give 0.

ConsoleMethod(z2dSceneObject, getMountedParent, S32, 2, 2, "")
{
   return object->isMountActive() ? S32(object->getMountParent()->getId()) : 0;
}

// updateMount reads the force at each run, and 0 makes the mount rigid.
ConsoleMethod(z2dSceneObject, setMountForce, void, 3, 3, "")
{
   if (object->isMountActive())
      object->setMountForce(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, getMountForce, F32, 2, 2, "")
{
   return object->isMountActive() ? object->getMountForce() : 0.0f;
}

ConsoleMethod(z2dSceneObject, setMountTrackRotation, void, 3, 3, "")
{
   if (object->isMountActive())
      object->setMountTrackRotation(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getMountTrackRotation, bool, 2, 2, "")
{
   return object->isMountActive() && object->getMountTrackRotation();
}

// Decides what happens in onMountParentRemoved: an owned child is deleted with its parent, any
// other stays in the scene.
ConsoleMethod(z2dSceneObject, setMountOwned, void, 3, 3, "")
{
   if (object->isMountActive())
      object->setMountOwned(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getMountOwned, bool, 2, 2, "")
{
   return object->isMountActive() && object->getMountOwned();
}

// Switching this off stops the copying, but the values last taken from the parent stay on the
// child.
ConsoleMethod(z2dSceneObject, setMountInheritAttributes, void, 3, 3, "")
{
   if (object->isMountActive())
      object->setMountInheritAttributes(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getMountInheritAttributes, bool, 2, 2, "")
{
   return object->isMountActive() && object->getMountInheritAttributes();
}

// Has no check for an active mount, since a mount whose updates are paused is not active and such
// a check would keep it from being resumed.
ConsoleMethod(z2dSceneObject, setPauseUpdateMount, void, 3, 3, "")
{
   object->setPauseMountUpdates(platformAtob(argv[2]));
}

// Can be set before mounting. While it is on, updateMount moves the link point by the child's
// velocity, which also shifts other children on that point.
ConsoleMethod(z2dSceneObject, setUpdateMountOffsetFromVelocity, void, 3, 3, "")
{
   object->setMountOffsetFromVelocity(platformAtob(argv[2]));
}
