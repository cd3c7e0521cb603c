/*
 * Keeps scene objects and nested groups in a tree. The set holds the member list, while a scene
 * object or child group holds a link back to its group, and addObject and removeObject change both
 * sides. The link decides membership, so the static helpers read and write it for either kind.
 * addObject detaches the object from its old group or scene list, links it here, then hands it to
 * this group's scene graph if that differs from the old one. onRemove clears links that still
 * point here, and write fills in missing mount ids before saving.
 */
#include "Z2D/objects/z2dSceneObjectGroup.h"

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platform.h"

IMPLEMENT_CONOBJECT(z2dSceneObjectGroup);

z2dSceneObjectGroup::z2dSceneObjectGroup()
    : Parent(LinkClassField | LinkSuperclassField), mSceneGraph(nullptr), mParentGroup(nullptr)
{
}

void z2dSceneObjectGroup::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   Vector<z2dSceneObject*> objects;
   collectSceneObjects(objects);
   StringTableEntry mountId = StringTable_insert("mountID");
   for (U32 i = 0; i < objects.size(); i++)
   {
      const char* current = objects[i]->getFieldText(mountId, nullptr);
      // An id that is already set is kept, since mount links may refer to it. The number comes
      // from the position in the collected list, not from a count of missing ids: if the first two
      // objects have ids, the third still gets "3".
      if (current && current[0])
         continue;
      char text[16];
      platformSprintf(text, sizeof(text), "%d", S32(i + 1));
      objects[i]->setFieldText(mountId, nullptr, text);
   }
   SimSet::write(stream, tabStop, writeFlags);
}

bool z2dSceneObjectGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void z2dSceneObjectGroup::onRemove()
{
   // The script callback runs while the members are still listed and linked, so it can still walk
   // the group.
   Con::executeMethodArgs(this, 1, "onRemove");
   // The members outlive the group: none may keep pointing at it.
   for (U32 i = 0; i < size(); i++)
      if (getSceneObjectGroup(at(i)) == this)
         setSceneObjectGroup(at(i), nullptr);
   Parent::onRemove();
}

z2dSceneObjectGroup* z2dSceneObjectGroup::getSceneObjectGroup(SimObject* object)
{
   if (z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object))
      return sceneObject->getSceneObjectGroup();
   if (z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(object))
      return group->getParentGroup();
   return nullptr;
}

void z2dSceneObjectGroup::setSceneObjectGroup(SimObject* object, z2dSceneObjectGroup* group)
{
   if (z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object))
      sceneObject->setSceneObjectGroup(group);
   else if (z2dSceneObjectGroup* child = dynamic_cast<z2dSceneObjectGroup*>(object))
      child->setParentGroup(group);
}

z2dSceneGraph* z2dSceneObjectGroup::getSceneGraphOf(SimObject* object)
{
   if (z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object))
      return sceneObject->getSceneGraph();
   if (z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(object))
      return group->getSceneGraph();
   return nullptr;
}

bool z2dSceneObjectGroup::findChildObject(SimSet* group, SimObject* object)
{
   if (!group || !object)
      return false;
   for (U32 i = 0; i < group->size(); i++)
   {
      SimObject* member = group->at(i);
      if (member == object)
         return true;
      if (z2dSceneObjectGroup* nested = dynamic_cast<z2dSceneObjectGroup*>(member))
         if (findChildObject(nested, object))
            return true;
   }
   return false;
}

void z2dSceneObjectGroup::addObject(SimObject* object)
{
   // A group that has left the object manager no longer clears its members'
   // links to it, and an object that has left would stay listed.
   if (!object || isRemoved() || object->isRemoved())
      return;
   if (object == this)
   {
      Con::printError("z2dSceneObjectGroup::addObject - (%d) can't add self!", S32(getId()));
      return;
   }
   // Refusing a group that holds this one at any depth keeps the tree free of cycles, which
   // findChildObject needs for its recursion to end.
   if (z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(object))
      if (findChildObject(group, this))
      {
         Con::printError("z2dSceneObjectGroup::addObject - (%d) can't add parent!", S32(object->getId()));
         return;
      }
   z2dSceneObjectGroup* oldGroup = getSceneObjectGroup(object);
   z2dSceneGraph* oldScene = getSceneGraphOf(object);
   if (oldGroup == this)
      return;
   // A grouped object is not in the scene's top-level list, so one of the two is left, not both.
   // The qualified SimSet call takes the object off that list without going through an override in
   // the scene graph.
   if (oldGroup)
      oldGroup->removeObject(object);
   else if (oldScene)
      oldScene->SimSet::removeObject(object);
   z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object);
   z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(object);
   if (mSceneGraph && oldScene && mSceneGraph != oldScene)
   {
      // Joining a group of another scene takes the object out of its scene
      // first. Its "onRemoveFromScene" may delete it, this group or the scene
      // it joins, or place it somewhere itself: what the callbacks did stands.
      Con::NativeFrameScope frame;
      if (sceneObject)
      {
         // The warning the scene's own move would give.
         z2dSceneGraph::warnSceneOccupancy(sceneObject);
         oldScene->removeFromScene(sceneObject);
      }
      else if (group)
         oldScene->removeFromScene(group);
      if (isRemoved() || object->isRemoved() || getSceneObjectGroup(object) || getSceneGraphOf(object) ||
          (mSceneGraph && mSceneGraph->isRemoved()))
         return;
   }
   setSceneObjectGroup(object, this);
   Parent::addObject(object);
   // A move within one scene skips this step. An object that had no scene enters the group's scene
   // here, once it is linked and listed.
   if (mSceneGraph && mSceneGraph != oldScene)
   {
      if (sceneObject)
         mSceneGraph->addToScene(sceneObject, true);
      else if (group)
         mSceneGraph->addToScene(group);
   }
}

void z2dSceneObjectGroup::removeObject(SimObject* object)
{
   // Also turns away null, for which the lookup gives nullptr. The member's scene graph is left as
   // it was.
   if (getSceneObjectGroup(object) != this)
      return;
   setSceneObjectGroup(object, nullptr);
   Parent::removeObject(object);
}
