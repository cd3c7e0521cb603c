#pragma once
// A group gives scene objects a place in the scene's hierarchy: each object
// and each group belongs to at most one group, a group knows the group it sits
// in and the scene graph it belongs to. Scene graphs hold groups as top-level
// members; objects inside a group are not top-level members of the graph.
#include "Z2D/objects/z2dSceneObjectSet.h"

class z2dSceneGraph;

class z2dSceneObjectGroup : public z2dSceneObjectSet
{
 public:
   typedef z2dSceneObjectSet Parent;

   z2dSceneObjectGroup();

   bool onAdd() override;
   void onRemove() override;
   /// Joins the object to this group, out of its old group (or out of its
   /// scene graph's top-level list), and into this group's scene graph.
   void addObject(SimObject* object) override;
   /// Only for an object of this group; it does not return to the graph's list.
   void removeObject(SimObject* object) override;
   /// Gives every scene object inside that has none a "mountID" field (its
   /// place in the group, from 1), which mount links refer to, then writes
   /// the group as a set.
   void write(Stream& stream, U32 tabStop, U32 writeFlags) override;

   z2dSceneGraph* getSceneGraph() const { return mSceneGraph; }
   void setSceneGraph(z2dSceneGraph* scene) { mSceneGraph = scene; }
   z2dSceneObjectGroup* getParentGroup() const { return mParentGroup; }
   void setParentGroup(z2dSceneObjectGroup* group) { mParentGroup = group; }

   // Membership over any object: a scene object's group or a group's parent.
   static z2dSceneObjectGroup* getSceneObjectGroup(SimObject* object);
   static void setSceneObjectGroup(SimObject* object, z2dSceneObjectGroup* group);
   /// A scene object's scene graph or a group's scene graph field.
   static z2dSceneGraph* getSceneGraphOf(SimObject* object);
   /// The object is a member of the group or, at any depth, of a group in it.
   static bool findChildObject(SimSet* group, SimObject* object);

   DECLARE_CONOBJECT(z2dSceneObjectGroup);

 private:
   z2dSceneGraph* mSceneGraph;
   z2dSceneObjectGroup* mParentGroup;
};
