// The scene window's mouse routing: GUI mouse events become script callbacks
// on the window (with the world point under the mouse) and on the scene
// objects under the mouse that ask for them, with enter and leave notices as
// the set of those objects changes.
#include <algorithm>
#include <vector>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "sim/simListWalk.h"

void z2dSceneWindow::declareFields()
{
   Parent::declareFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, z2dSceneWindow));
   addField("useWindowMouseEvents", TypeBool, Offset(mUseWindowMouseEvents, z2dSceneWindow));
   addField("useObjectMouseEvents", TypeBool, Offset(mUseObjectMouseEvents, z2dSceneWindow));

   Con::setIntVariable("$EventModifier::LSHIFT", 1);
   Con::setIntVariable("$EventModifier::RSHIFT", 2);
   Con::setIntVariable("$EventModifier::SHIFT", 3);
   Con::setIntVariable("$EventModifier::LCTRL", 4);
   Con::setIntVariable("$EventModifier::RCTRL", 8);
   Con::setIntVariable("$EventModifier::CTRL", 12);
   Con::setIntVariable("$EventModifier::LALT", 16);
   Con::setIntVariable("$EventModifier::RALT", 32);
   Con::setIntVariable("$EventModifier::ALT", 48);
}

void z2dSceneWindow::activateGrabber()
{
   Z2DGameHooks::grabber().activate(Con::getIntVariable("$settings::Controls::Sensitivity"), 1);
}

//------------------------------------------------------------------------------
// Handlers

void z2dSceneWindow::onMouseDown(const GuiInputEvent& event)
{
   if (mLockMouse)
      mouseLock();
   routeMouseEvent("onMouseDown", event);
}

void z2dSceneWindow::onMouseUp(const GuiInputEvent& event)
{
   if (mLockMouse)
      mouseUnlock();
   routeMouseEvent("onMouseUp", event);
}

void z2dSceneWindow::onMouseMove(const GuiInputEvent& event) { routeMouseEvent("onMouseMove", event); }

void z2dSceneWindow::onMouseDragged(const GuiInputEvent& event) { routeMouseEvent("onMouseDragged", event); }

void z2dSceneWindow::onRightMouseDown(const GuiInputEvent& event)
{
   if (mLockMouse)
      mouseLock();
   routeMouseEvent("onRightMouseDown", event);
}

void z2dSceneWindow::onRightMouseUp(const GuiInputEvent& event)
{
   if (mLockMouse)
      mouseUnlock();
   routeMouseEvent("onRightMouseUp", event);
}

void z2dSceneWindow::onRightMouseDragged(const GuiInputEvent& event) { routeMouseEvent("onRightMouseDragged", event); }

bool z2dSceneWindow::onMouseWheelUp(const GuiInputEvent& event)
{
   Parent::onMouseWheelUp(event);
   routeMouseEvent("onMouseWheelUp", event);
   return true;
}

bool z2dSceneWindow::onMouseWheelDown(const GuiInputEvent& event)
{
   Parent::onMouseWheelDown(event);
   routeMouseEvent("onMouseWheelDown", event);
   return true;
}

void z2dSceneWindow::onMouseEnter(const GuiInputEvent& event) { onWindowMouseEvent("onMouseEnter", event); }

void z2dSceneWindow::onMouseLeave(const GuiInputEvent& event) { onWindowMouseEvent("onMouseLeave", event); }

//------------------------------------------------------------------------------
// Routing

void z2dSceneWindow::routeMouseEvent(const char* callbackName, const GuiInputEvent& event)
{
   // Script run before (the base's handler, the window's own callback) may
   // have deleted the window: a deleted window routes nothing more.
   if (mUseWindowMouseEvents && !isRemoved())
      onWindowMouseEvent(callbackName, event);
   if (mUseObjectMouseEvents && !isRemoved())
      onObjectMouseEvent(callbackName, event);
}

void z2dSceneWindow::onWindowMouseEvent(const char* callbackName, const GuiInputEvent& event)
{
   calculateCamera(mCurrentCamera);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   Point2F world(F32(local.x), F32(local.y));
   if (mSceneGraph)
      world = windowToWorldPoint(world);
   char modifier[64];
   char position[64];
   char clicks[64];
   platformSprintf(modifier, sizeof(modifier), "%d", S32(event.modifier));
   platformSprintf(position, sizeof(position), "%f %f", world.x, world.y);
   platformSprintf(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   Con::executeMethodArgs(this, 4, callbackName, modifier, position, clicks);
}

void z2dSceneWindow::pickObjectsAtPoint(const Point2F& worldPoint, Vector<z2dSceneObject*>& out)
{
   out.clear();
   z2dSceneGraph* scene = mSceneGraph;
   if (!scene)
      return;
   scene->getContainer().findObjectsAtPoint(
       worldPoint, mObjectMouseLayerFilter, mObjectMouseGroupFilter, mObjectMouseInvisibleFilter,
       [](z2dSceneObject* object, void* userData)
       { static_cast<Vector<z2dSceneObject*>*>(userData)->push_back(object); },
       &out, nullptr, false);
   // The exact test of each object, then front to back: lower layers first,
   // within a layer the later-drawn (higher serial) first.
   Vector<z2dSceneObject*> hits;
   for (z2dSceneObject* object : out)
      if (object->isPointInObject(z2dVector(worldPoint)))
         hits.push_back(object);
   std::stable_sort(hits.begin(), hits.end(),
                    [](const z2dSceneObject* a, const z2dSceneObject* b)
                    {
                       if (a->getLayer() != b->getLayer())
                          return a->getLayer() < b->getLayer();
                       return a->getDrawOrderSerial() > b->getDrawOrderSerial();
                    });
   out = hits;
}

void z2dSceneWindow::onObjectMouseEvent(const char* callbackName, const GuiInputEvent& event)
{
   z2dSceneGraph* scene = mSceneGraph;
   if (!scene)
      return;
   // What the callbacks delete stays readable until the routing is done.
   Con::NativeFrameScope frame;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const z2dVector world(windowToWorldPoint(Point2F(F32(local.x), F32(local.y))));

   // Locked objects hear every event: each one locked when the event came
   // and still locked at its turn, in locking order.
   SimSet& lockedSet = scene->getMouseLockedSet();
   SimSetWalk<> locked(this, lockedSet);
   while (SimObject* member = locked.next([&](SimObject*) { return !scene->isRemoved(); }))
      if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(member))
         object->onMouseEvent(callbackName, event, world);
   if (isRemoved())
      return;

   Vector<z2dSceneObject*> found;
   pickObjectsAtPoint(Point2F(world.x, world.y), found);

   std::vector<SimObjectPtr<z2dSceneObject>> previous;
   for (U32 i = 0; i < mPickedObjects.size(); i++)
      if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(mPickedObjects.at(i)))
         previous.push_back(object);

   // An object deleted by a callback is null here; the window itself may go
   // too, and then tells no one more.
   auto usable = [this](z2dSceneObject* object)
   { return object && object->isProperlyAdded() && object->getUseMouseEvents() && !isRemoved(); };
   if (found.empty())
   {
      for (auto& object : previous)
         if (usable(object))
            object->onMouseEvent("onMouseLeave", event, world);
      mPickedObjects.removeAllObjects();
      return;
   }

   std::vector<SimObjectPtr<z2dSceneObject>> current;
   for (z2dSceneObject* object : found)
      current.push_back(object);
   auto contains = [](const std::vector<SimObjectPtr<z2dSceneObject>>& list, z2dSceneObject* object)
   {
      for (const auto& entry : list)
         if (entry == object)
            return true;
      return false;
   };
   for (auto& object : previous)
      if (object && !contains(current, object) && usable(object))
         object->onMouseEvent("onMouseLeave", event, world);
   // The objects found under the mouse hear their enter and the event even
   // when an earlier one's callback takes them out of the scene: each one
   // kept below then hears its leave at the next event, after its enter.
   for (auto& object : current)
      if (object && !contains(previous, object) && usable(object))
         object->onMouseEvent("onMouseEnter", event, world);
   for (auto& object : current)
      if (usable(object) && !object->getMouseLocked())
         object->onMouseEvent(callbackName, event, world);
   if (isRemoved())
      return;

   mPickedObjects.removeAllObjects();
   for (auto& object : current)
      if (usable(object))
         mPickedObjects.addObject(object);
}
