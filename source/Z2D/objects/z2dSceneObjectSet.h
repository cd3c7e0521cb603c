#pragma once
// A set of scene objects that is moved, sized, turned, mirrored and re-layered
// as one: the members keep their places relative to one another. The set
// refers to its members and does not own them. Members may be sets or groups
// themselves; every operation works on the scene objects found by walking
// them. The set keeps the bounding area of those objects, recomputed on every
// membership change and after each move, resize or turn of the set.
#include "Z2D/base/z2dVector.h"
#include "core/tVector.h"
#include "math/mRect.h"
#include "sim/simSet.h"

class z2dSceneObject;

class z2dSceneObjectSet : public SimSet
{
 public:
   typedef SimSet Parent;

   explicit z2dSceneObjectSet(U8 namespaceLinkMask = 0);

   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   /// The scene objects among the members, those of nested sets and groups in
   /// their place, in member order.
   void collectSceneObjects(Vector<z2dSceneObject*>& list);
   void calculateSetArea();
   const RectF& getArea() const { return mArea; }
   z2dVector getCentre() const;
   z2dVector getSize() const { return z2dVector(mArea.extent.x, mArea.extent.y); }

   /// Moves the objects so that the set's centre lands on the point.
   void setPosition(const z2dVector& centre);
   /// Scales the objects' sizes and offsets from the centre to the new extent.
   void setSize(const z2dVector& size);
   /// Turns the objects about the centre.
   void rotate(F32 radians);
   /// Turns by the difference to the angle the set has been turned to.
   void setRotation(F32 degrees);
   /// A single scene object's rotation, else the set's.
   F32 getRotation();
   /// Mirrors every object about the vertical (x) or horizontal (y) centre line.
   void flipX();
   void flipY();
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }
   void setGraphGroup(S32 group);
   void setLayer(S32 layer);
   /// The objects' common graph group or layer, 0 when they differ.
   S32 getGraphGroup();
   S32 getLayer();

   DECLARE_CONOBJECT(z2dSceneObjectSet);

 private:
   void flip(bool horizontal);

   RectF mArea;
   F32 mRotation;
   bool mFlipX;
   bool mFlipY;
   S32 mGraphGroup;
   S32 mLayer;
};
