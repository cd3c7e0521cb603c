/*
 * Applies one move, resize, turn, mirror or re-layering to a whole set of scene objects. The
 * geometric operations share a pattern: flatten the members into a list, take the centre from the
 * stored area, then give each object its new placement and refresh it with updateSpatialConfig.
 * The area is the union of the objects' world clip rectangles, so those must be refreshed before
 * calculateSetArea reads them. The script methods at the end parse their arguments and forward to
 * these operations.
 */
#include "Z2D/objects/z2dSceneObjectSet.h"

#include <cmath>

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "console/consoleRegistration.h"

IMPLEMENT_CONOBJECT(z2dSceneObjectSet);

z2dSceneObjectSet::z2dSceneObjectSet(U8 namespaceLinkMask)
    : Parent(namespaceLinkMask), mArea(0.0f, 0.0f, 0.0f, 0.0f), mRotation(0.0f), mFlipX(false), mFlipY(false),
      mGraphGroup(0), mLayer(0)
{
}

void z2dSceneObjectSet::addObject(SimObject* object)
{
   Parent::addObject(object);
   // The set's angle counts from its last membership change, so after an add the next
   // setRotation(30) turns everything by the full 30 degrees.
   mRotation = 0.0f;
   calculateSetArea();
}

void z2dSceneObjectSet::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   mRotation = 0.0f;
   calculateSetArea();
}

void z2dSceneObjectSet::collectSceneObjects(Vector<z2dSceneObject*>& list)
{
   // Appends without clearing, which lets nested sets share the caller's list through the
   // recursion. Members that are neither a scene object nor a set are passed over.
   for (U32 i = 0; i < size(); i++)
   {
      SimObject* member = at(i);
      if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(member))
         list.push_back(object);
      else if (z2dSceneObjectSet* set = dynamic_cast<z2dSceneObjectSet*>(member))
         set->collectSceneObjects(list);
   }
}

void z2dSceneObjectSet::calculateSetArea()
{
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   // Without objects the area collapses to zero at the origin, which also makes getCentre return
   // (0, 0).
   if (objects.empty())
   {
      mArea.set(0.0f, 0.0f, 0.0f, 0.0f);
      return;
   }
   // Starting from the first rectangle keeps the origin out of the union. Rectangles at (2, 1)
   // sized 2 x 2 and at (5, 0) sized 1 x 4 give an area at (2, 0) sized 4 x 4.
   const RectF& first = objects[0]->getWorldClipRect();
   F32 minX = first.point.x, minY = first.point.y;
   F32 maxX = minX + first.extent.x, maxY = minY + first.extent.y;
   for (U32 i = 1; i < objects.size(); i++)
   {
      const RectF& r = objects[i]->getWorldClipRect();
      minX = mathMinF(minX, r.point.x);
      minY = mathMinF(minY, r.point.y);
      maxX = mathMaxF(maxX, r.point.x + r.extent.x);
      maxY = mathMaxF(maxY, r.point.y + r.extent.y);
   }
   mArea.set(minX, minY, maxX - minX, maxY - minY);
}

z2dVector z2dSceneObjectSet::getCentre() const
{
   return z2dVector(mArea.point.x + mArea.extent.x * 0.5f, mArea.point.y + mArea.extent.y * 0.5f);
}

void z2dSceneObjectSet::setPosition(const z2dVector& centre)
{
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   // Read once before the loop, so that every object shifts by the same amount, centre - from.
   const z2dVector from = getCentre();
   for (z2dSceneObject* object : objects)
   {
      object->setPosition(centre + (object->getPosition() - from));
      object->updateSpatialConfig(true);
   }
   calculateSetArea();
}

void z2dSceneObjectSet::setSize(const z2dVector& size)
{
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   const F32 width = mArea.extent.x;
   const F32 height = mArea.extent.y;
   // Objects of no extent leave nothing to scale by.
   if (objects.empty() || !(width > 0.0f) || !(height > 0.0f))
      return;
   // The first pass stacks the objects on the old centre at their new sizes and notes each offset
   // as a fraction of the old extent. The second spreads them out again around the centre of the
   // area recalculated in between.
   const z2dVector centre = getCentre();
   Vector<z2dVector> offsets;
   for (z2dSceneObject* object : objects)
   {
      const z2dVector own = object->getSize();
      // An object turned a quarter takes the set's width along its height.
      const F32 turn = Z2D::wrapDegreesPositive(object->getRotation());
      const bool quarter =
          std::fabs(turn - 90.0f) < Z2D::ZeroThreshold || std::fabs(turn - 270.0f) < Z2D::ZeroThreshold;
      // In a set taken from 10 x 20 to 20 x 20, an upright 4 x 6 object becomes 8 x 6, while one
      // turned a quarter becomes 4 x 12, since its own height lies along the set's width.
      const z2dVector newSize = quarter ? z2dVector(own.x / height * size.y, own.y / width * size.x)
                                        : z2dVector(own.x / width * size.x, own.y / height * size.y);
      const z2dVector offset = object->getPosition() - centre;
      offsets.push_back(z2dVector(offset.x / width, offset.y / height));
      object->setPosition(centre);
      object->setSize(newSize);
      object->updateSpatialConfig(true);
   }
   calculateSetArea();
   const z2dVector newCentre = getCentre();
   for (U32 i = 0; i < objects.size(); i++)
   {
      objects[i]->setPosition(newCentre + z2dVector(offsets[i].x * size.x, offsets[i].y * size.y));
      objects[i]->updateSpatialConfig(true);
   }
   calculateSetArea();
}

void z2dSceneObjectSet::rotate(F32 radians)
{
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   const F32 degrees = Z2D::toDegrees(radians);
   // The pivot is fixed for the whole turn; recalculating the area inside the loop would shift it
   // from object to object.
   const z2dVector centre = getCentre();
   const F32 c = std::cos(radians);
   const F32 s = std::sin(radians);
   for (z2dSceneObject* object : objects)
   {
      const z2dVector d = object->getPosition() - centre;
      // At 90 degrees an offset of (2, 0) becomes (0, 2). The object's own rotation then grows by
      // the same angle, which keeps the arrangement rigid.
      object->setPosition(centre + z2dVector(d.x * c - d.y * s, d.x * s + d.y * c));
      object->setRotation(object->getRotation() + degrees);
      object->updateSpatialConfig(true);
   }
   mRotation += degrees;
   calculateSetArea();
}

// After a turn to 30, setRotation(50) turns by 20 more, because rotate adds each turn to
// mRotation.
void z2dSceneObjectSet::setRotation(F32 degrees) { rotate(Z2D::toRadians(degrees - mRotation)); }

F32 z2dSceneObjectSet::getRotation()
{
   // A lone member that is itself a set is not a scene object, so the outer set's own angle is
   // returned for it.
   if (size() == 1)
      if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(at(0)))
         return object->getRotation();
   return mRotation;
}

// Each object's own flip is toggled and its position reflected. mFlipX and mFlipY record whether
// the set has been mirrored an odd number of times, not the flips of its objects.
void z2dSceneObjectSet::flip(bool horizontal)
{
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   const z2dVector centre = getCentre();
   for (z2dSceneObject* object : objects)
   {
      z2dVector position = object->getPosition();
      if (horizontal)
      {
         object->setFlip(!object->getFlipX(), object->getFlipY());
         // With the centre at x 10, an object at 13 goes to 7.
         position.x = 2.0f * centre.x - position.x;
      }
      else
      {
         object->setFlip(object->getFlipX(), !object->getFlipY());
         position.y = 2.0f * centre.y - position.y;
      }
      object->setPosition(position);
      object->updateSpatialConfig(true);
   }
   (horizontal ? mFlipX : mFlipY) = !(horizontal ? mFlipX : mFlipY);
}

void z2dSceneObjectSet::flipX() { flip(true); }

void z2dSceneObjectSet::flipY() { flip(false); }

void z2dSceneObjectSet::setGraphGroup(S32 group)
{
   if (group == mGraphGroup)
      return;
   mGraphGroup = group;
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   for (z2dSceneObject* object : objects)
      object->setGroup(U32(group));
}

void z2dSceneObjectSet::setLayer(S32 layer)
{
   if (layer == mLayer)
      return;
   mLayer = layer;
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   for (z2dSceneObject* object : objects)
      object->setLayer(U32(layer));
}

namespace
{
/// The value every object shares, or 0 when they differ; `stored` when there
/// are none. The result is stored.
S32 commonValue(z2dSceneObjectSet* set, S32& stored, S32 (z2dSceneObject::*value)() const)
{
   Vector<z2dSceneObject*> objects;
   set->collectSceneObjects(objects);
   if (objects.empty())
      return stored;
   // The first value is the candidate. Once a mismatch sets it to 0 it stays 0, since every later
   // object either matches 0 or sets 0 again.
   stored = (objects[0]->*value)();
   for (U32 i = 1; i < objects.size(); i++)
      if ((objects[i]->*value)() != stored)
         stored = 0;
   return stored;
}
} // namespace

S32 z2dSceneObjectSet::getGraphGroup() { return commonValue(this, mGraphGroup, &z2dSceneObject::getGraphGroup); }

S32 z2dSceneObjectSet::getLayer() { return commonValue(this, mLayer, &z2dSceneObject::getLayer); }

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dSceneObjectSet, getPosition, const char*, 2, 2, "() The centre of the set.")
{
   return Z2DScript::formatVector(object->getCentre());
}

ConsoleMethod(z2dSceneObjectSet, getPositionX, F32, 2, 2, "() The x of the centre.") { return object->getCentre().x; }

ConsoleMethod(z2dSceneObjectSet, getPositionY, F32, 2, 2, "() The y of the centre.") { return object->getCentre().y; }

ConsoleMethod(z2dSceneObjectSet, setPositionX, void, 3, 3, "(x) Moves the set's centre along x.")
{
   // argv[2] is the first script argument. The other coordinate is passed back unchanged, so the
   // set moves along one axis.
   object->setPosition(z2dVector(platformAtof(argv[2]), object->getCentre().y));
}

ConsoleMethod(z2dSceneObjectSet, setPositionY, void, 3, 3, "(y) Moves the set's centre along y.")
{
   object->setPosition(z2dVector(object->getCentre().x, platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneObjectSet, getSize, const char*, 2, 2, "() Width and height of the set's area.")
{
   return Z2DScript::formatVector(object->getSize());
}

ConsoleMethod(z2dSceneObjectSet, getWidth, F32, 2, 2, "() The width of the set's area.") { return object->getSize().x; }

ConsoleMethod(z2dSceneObjectSet, getHeight, F32, 2, 2, "() The height of the set's area.")
{
   return object->getSize().y;
}

ConsoleMethod(z2dSceneObjectSet, setWidth, void, 3, 3, "(width) Scales the set to a width.")
{
   // Passing the current height back makes its scale factor 1.
   object->setSize(z2dVector(platformAtof(argv[2]), object->getSize().y));
}

ConsoleMethod(z2dSceneObjectSet, setHeight, void, 3, 3, "(height) Scales the set to a height.")
{
   object->setSize(z2dVector(object->getSize().x, platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneObjectSet, getRotation, F32, 2, 2, "() The angle the set has been turned to.")
{
   return object->getRotation();
}

ConsoleMethod(z2dSceneObjectSet, setRotation, void, 3, 3, "(degrees) Turns the set about its centre.")
{
   object->setRotation(platformAtof(argv[2]));
}

ConsoleMethod(z2dSceneObjectSet, setFlipX, void, 3, 3, "(any) Mirrors the set about its vertical centre line.")
{
   // The argument is demanded by the count but not read: each call toggles the mirroring.
   object->flipX();
}

ConsoleMethod(z2dSceneObjectSet, setFlipY, void, 3, 3, "(any) Mirrors the set about its horizontal centre line.")
{
   object->flipY();
}

ConsoleMethod(z2dSceneObjectSet, getFlipX, bool, 2, 2, "() Whether the set is mirrored horizontally.")
{
   return object->getFlipX();
}

ConsoleMethod(z2dSceneObjectSet, getFlipY, bool, 2, 2, "() Whether the set is mirrored vertically.")
{
   return object->getFlipY();
}

ConsoleMethod(z2dSceneObjectSet, setGraphGroup, void, 3, 3, "(group) Puts every object in a graph group.")
{
   object->setGraphGroup(platformAtoi(argv[2]));
}

ConsoleMethod(z2dSceneObjectSet, setLayer, void, 3, 3, "(layer) Puts every object on a layer.")
{
   object->setLayer(platformAtoi(argv[2]));
}

ConsoleMethod(z2dSceneObjectSet, getGraphGroup, S32, 2, 2, "() The objects' common graph group, 0 when they differ.")
{
   return object->getGraphGroup();
}

ConsoleMethod(z2dSceneObjectSet, getLayer, S32, 2, 2, "() The objects' common layer, 0 when they differ.")
{
   return object->getLayer();
}
