// Script methods of the scene object for its state flags, placement (position,
// size, area, point conversion), orientation, sort point and layers.
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "sim/simBase.h"

using Z2DScript::formatFour;
using Z2DScript::formatVector;
using Z2DScript::soleVectorArgument;

//------------------------------------------------------------------------------
// State flags

ConsoleMethod(z2dSceneObject, setVisible, void, 3, 3, "") { object->setVisible(platformAtob(argv[2])); }

ConsoleMethod(z2dSceneObject, getVisible, bool, 2, 2, "") { return object->getVisible(); }

// On an active mount that inherits attributes, the next mount update replaces this with the
// parent's value. The same goes for visibility and the flips.
ConsoleMethod(z2dSceneObject, setPaused, void, 3, 3, "") { object->setPaused(platformAtob(argv[2])); }

ConsoleMethod(z2dSceneObject, getPaused, bool, 2, 2, "") { return object->getPaused(); }

ConsoleMethod(z2dSceneObject, setMouseLocked, void, 3, 3, "")
{
   // The set of locked objects belongs to the scene, so without a scene the flag is left alone as
   // well; otherwise the two could disagree.
   z2dSceneGraph* scene = object->getSceneGraph();
   if (!scene)
   {
      Con::printError("z2dSceneObject::setMouseLocked - Object is not in a scenegraph!");
      return;
   }
   const bool locked = platformAtob(argv[2]);
   SimSet& set = scene->getMouseLockedSet();
   // The set is touched only when the state really changes, so locking twice adds the object once.
   if (locked && !object->getMouseLocked())
      set.addObject(object);
   else if (!locked && object->getMouseLocked())
      set.removeObject(object);
   // Stored last because the tests above compare the request with the old flag.
   object->setMouseLockedFlag(locked);
}

ConsoleMethod(z2dSceneObject, getMouseLocked, bool, 2, 2, "") { return object->getMouseLocked(); }

ConsoleMethod(z2dSceneObject, getIsChild, bool, 2, 2, "") { return object->getChildObject(); }

ConsoleMethod(z2dSceneObject, setUseMouseEvents, void, 3, 3, "") { object->setUseMouseEvents(platformAtob(argv[2])); }

ConsoleMethod(z2dSceneObject, getUseMouseEvents, bool, 2, 2, "") { return object->getUseMouseEvents(); }

// Returns the path's id, or 0 when the object is attached to none.
ConsoleMethod(z2dSceneObject, getAttachedToPath, S32, 2, 2, "")
{
   SimObject* path = object->getAttachedPath();
   return path ? S32(path->getId()) : 0;
}

//------------------------------------------------------------------------------
// Placement

ConsoleMethod(z2dSceneObject, setArea, void, 3, 6, "")
{
   // Two corners can come as one argument of four words, two arguments of two words or four
   // numbers. Other shapes, such as three arguments, change nothing and print a warning.
   z2dVector corner1, corner2;
   if (argc == 3 && stringWordCount(argv[2]) == 4)
   {
      // The second parameter is the word to start from: "10 20 30 40" gives the corners (10, 20)
      // and (30, 40).
      corner1 = vector2FromWords(argv[2], 0);
      corner2 = vector2FromWords(argv[2], 2);
   }
   else if (argc == 4 && stringWordCount(argv[2]) == 2 && stringWordCount(argv[3]) == 2)
   {
      corner1 = vector2FromWords(argv[2]);
      corner2 = vector2FromWords(argv[3]);
   }
   else if (argc == 6)
   {
      corner1 = z2dVector(platformAtof(argv[2]), platformAtof(argv[3]));
      corner2 = z2dVector(platformAtof(argv[4]), platformAtof(argv[5]));
   }
   else
   {
      Con::printWarning("z2dSceneObject::setArea() - Invalid number of parameters!");
      return;
   }
   object->setArea(corner1, corner2);
}

ConsoleMethod(z2dSceneObject, getArea, const char*, 2, 2, "")
{
   // The rectangle holds an origin and an extent, so the far corner is their sum: origin (10, 20)
   // with extent (30, 40) is returned as 10, 20, 40 and 60.
   const RectF& area = object->getWorldClipRect();
   return formatFour(area.point.x, area.point.y, area.point.x + area.extent.x, area.point.y + area.extent.y);
}

ConsoleMethod(z2dSceneObject, getAreaMin, const char*, 2, 2, "")
{
   // The origin of the rectangle is its lower corner on both axes, so it needs no sum, unlike
   // getAreaMax.
   return formatVector(object->getWorldClipRect().point);
}

ConsoleMethod(z2dSceneObject, getAreaMax, const char*, 2, 2, "")
{
   const RectF& area = object->getWorldClipRect();
   return formatVector(z2dVector(area.point.x + area.extent.x, area.point.y + area.extent.y));
}

// Takes one argument of two words, or x and y. On an active mount the new place lasts until the
// next mount update, which puts the object back on its link point or starts pulling it there.
ConsoleMethod(z2dSceneObject, setPosition, void, 3, 4, "")
{
   z2dVector position;
   // The warning text goes in with the call, so a failure just returns here and leaves the object
   // where it was.
   if (!soleVectorArgument(argc, argv, position, "z2dSceneObject::setPosition() - Invalid number of parameters!"))
      return;
   object->setPosition(position);
   // Refreshes the derived spatial state now, so that a script reading it right after the move
   // doesn't have to wait for the next tick.
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getPosition, const char*, 2, 2, "") { return formatVector(object->getPosition()); }

ConsoleMethod(z2dSceneObject, setPositionX, void, 3, 3, "")
{
   // setPosition takes both axes, so the current y is read back and passed along unchanged.
   object->setPosition(z2dVector(platformAtof(argv[2]), object->getPosition().y));
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, setPositionY, void, 3, 3, "")
{
   object->setPosition(z2dVector(object->getPosition().x, platformAtof(argv[2])));
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getPositionX, F32, 2, 2, "") { return object->getPosition().x; }

ConsoleMethod(z2dSceneObject, getPositionY, F32, 2, 2, "") { return object->getPosition().y; }

ConsoleMethod(z2dSceneObject, setSize, void, 3, 4, "")
{
   z2dVector size;
   // The form is chosen by the words in the first argument: "4 3" must stand alone, while a single
   // number may be followed by the height.
   const U32 words = stringWordCount(argv[2]);
   if (words == 2 && argc == 3)
      size = vector2FromWords(argv[2]);
   else if (words == 1)
   {
      size.x = platformAtof(argv[2]);
      // A width without a height makes a square: 5 gives 5 by 5.
      size.y = argc > 3 ? platformAtof(argv[3]) : size.x;
   }
   else
   {
      Con::printWarning("z2dSceneObject::setSize() - Invalid number of parameters!");
      return;
   }
   // Link points are stored in half sizes, so they spread or close up with the object and mounted
   // children move with them.
   object->setSize(size);
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getSize, const char*, 2, 2, "") { return formatVector(object->getSize()); }

// The size setters of one axis come in two kinds: setSizeX and setSizeY leave
// the derived spatial state to the next tick, setWidth and setHeight refresh it.
static void setSizeAxis(z2dSceneObject* object, bool height, F32 value, bool refresh)
{
   // Reads the whole size first so that the other axis survives: 4 by 3 with height set to 5
   // becomes 4 by 5.
   z2dVector size = object->getSize();
   (height ? size.y : size.x) = value;
   object->setSize(size);
   if (refresh)
      object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, setSizeX, void, 3, 3, "") { setSizeAxis(object, false, platformAtof(argv[2]), false); }

ConsoleMethod(z2dSceneObject, setSizeY, void, 3, 3, "") { setSizeAxis(object, true, platformAtof(argv[2]), false); }

ConsoleMethod(z2dSceneObject, setWidth, void, 3, 3, "") { setSizeAxis(object, false, platformAtof(argv[2]), true); }

ConsoleMethod(z2dSceneObject, setHeight, void, 3, 3, "") { setSizeAxis(object, true, platformAtof(argv[2]), true); }

ConsoleMethod(z2dSceneObject, getSizeX, F32, 2, 2, "") { return object->getSize().x; }

// Same value as getSizeX; the two names differ in their setters, where setWidth also refreshes the
// spatial state.
ConsoleMethod(z2dSceneObject, getWidth, F32, 2, 2, "") { return object->getSize().x; }

ConsoleMethod(z2dSceneObject, getSizeY, F32, 2, 2, "") { return object->getSize().y; }

ConsoleMethod(z2dSceneObject, getHeight, F32, 2, 2, "") { return object->getSize().y; }

// Bad arguments give an empty string, which a script can tell from a real point because that has
// two numbers.
ConsoleMethod(z2dSceneObject, getLocalPoint, const char*, 3, 4, "")
{
   z2dVector point;
   if (!soleVectorArgument(argc, argv, point, "z2dSceneObject::getLocalPoint() - Invalid number of parameters!"))
      return "";
   return formatVector(object->getLocalPoint(point));
}

ConsoleMethod(z2dSceneObject, getWorldPoint, const char*, 3, 4, "")
{
   z2dVector point;
   if (!soleVectorArgument(argc, argv, point, "z2dSceneObject::getWorldPoint() - Invalid number of parameters!"))
      return "";
   return formatVector(object->getWorldPoint(point));
}

// Bad arguments return false, the same as a point outside the object, so the printed warning is
// what tells them apart.
ConsoleMethod(z2dSceneObject, getIsPointInObject, bool, 3, 4, "")
{
   z2dVector point;
   if (!soleVectorArgument(argc, argv, point, "z2dSceneObject::getIsPointInObject() - Invalid number of parameters!"))
      return false;
   return object->isPointInObject(point);
}

//------------------------------------------------------------------------------
// Orientation and sort point

ConsoleMethod(z2dSceneObject, setRotation, void, 3, 3, "")
{
   // On an active mount that tracks rotation, updateMount works out the rotation afresh from the
   // parent's, so a value set here is not kept.
   object->setRotation(platformAtof(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getRotation, F32, 2, 2, "") { return object->getRotation(); }

ConsoleMethod(z2dSceneObject, getRenderRotation, F32, 2, 2, "") { return object->getPhysics().getRenderRotation(); }

// Turns the link points and not the object: with rotation 30 and mount rotation 15, the link
// points are placed at 45 while the object stays at 30. Children that track rotation have it added
// to their angle as well.
ConsoleMethod(z2dSceneObject, setMountRotation, void, 3, 3, "")
{
   object->setMountRotation(platformAtof(argv[2]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getMountRotation, F32, 2, 2, "") { return object->getMountRotation(); }

ConsoleMethod(z2dSceneObject, setAutoRotation, void, 3, 3, "")
{
   object->getPhysics().setAutoRotation(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, getAutoRotation, F32, 2, 2, "") { return object->getPhysics().getAutoRotation(); }

// The mount rotation belongs to the object itself, so this goes to the object, while
// setAutoRotation goes to its physics.
ConsoleMethod(z2dSceneObject, setAutoMountRotation, void, 3, 3, "")
{
   object->setAutoMountRotation(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObject, getAutoMountRotation, F32, 2, 2, "") { return object->getAutoMountRotation(); }

// Also mirrors the link points: one at local (0.5, 0) is placed on the opposite side, and a child
// mounted there goes with it.
ConsoleMethod(z2dSceneObject, setFlipX, void, 3, 3, "")
{
   object->setFlipX(platformAtob(argv[2]));
   object->updateSpatialConfig(true);
}

// Negates the local y of link points in the same way, so children above the centre change places
// with those below.
ConsoleMethod(z2dSceneObject, setFlipY, void, 3, 3, "")
{
   object->setFlipY(platformAtob(argv[2]));
   object->updateSpatialConfig(true);
}

// Both flips are set before the one refresh, so no spatial state is derived with just one of them
// changed.
ConsoleMethod(z2dSceneObject, setFlip, void, 4, 4, "")
{
   object->setFlip(platformAtob(argv[2]), platformAtob(argv[3]));
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getFlipX, bool, 2, 2, "") { return object->getFlipX(); }

ConsoleMethod(z2dSceneObject, getFlipY, bool, 2, 2, "") { return object->getFlipY(); }

ConsoleMethod(z2dSceneObject, getFlip, const char*, 2, 2, "")
{
   // The flags are written as 0 or 1, X first: an object flipped along X alone gives "1 0".
   return Con::formatToReturnBuffer("%d %d", S32(object->getFlipX()), S32(object->getFlipY()));
}

// Unlike the placement setters, this one asks for no spatial refresh.
ConsoleMethod(z2dSceneObject, setSortPoint, void, 3, 4, "")
{
   z2dVector point;
   if (!soleVectorArgument(argc, argv, point, "z2dSceneObject::setSortPoint() - Invalid number of parameters!"))
      return;
   object->setSortPoint(point);
}

ConsoleMethod(z2dSceneObject, setSortPointX, void, 3, 3, "")
{
   // The sort point is set as a whole, so the current y is read back to keep it; setSortPointY
   // does the same with x.
   object->setSortPoint(z2dVector(platformAtof(argv[2]), object->getSortPoint().y));
}

ConsoleMethod(z2dSceneObject, setSortPointY, void, 3, 3, "")
{
   object->setSortPoint(z2dVector(object->getSortPoint().x, platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneObject, getSortPoint, const char*, 2, 2, "") { return formatVector(object->getSortPoint()); }

ConsoleMethod(z2dSceneObject, getSortPointX, F32, 2, 2, "") { return object->getSortPoint().x; }

ConsoleMethod(z2dSceneObject, getSortPointY, F32, 2, 2, "") { return object->getSortPoint().y; }

//------------------------------------------------------------------------------
// Layers and graph groups

ConsoleMethod(z2dSceneObject, setLayer, void, 3, 3, "") { object->setLayer(U32(platformAtoi(argv[2]))); }

ConsoleMethod(z2dSceneObject, getLayer, S32, 2, 2, "") { return object->getLayer(); }

// The number is read as signed and then cast, so -1 reaches setGroup as 4294967295. Text that is
// no number reads as 0 and selects group 0.
ConsoleMethod(z2dSceneObject, setGraphGroup, void, 3, 3, "") { object->setGroup(U32(platformAtoi(argv[2]))); }

ConsoleMethod(z2dSceneObject, getGraphGroup, S32, 2, 2, "") { return object->getGraphGroup(); }
