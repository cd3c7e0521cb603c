// Script methods of the scene object: membership and state, the timer and
// update callback, safe deletion, and motion through mounts and pivots.
#include <cmath>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/objects/z2dSceneObjectGroup.h"
#include "Z2D/objects/z2dSceneObjectTimerEvent.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/consoleRegistration.h"
#include "gui/guiTypes.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"

using Z2DScript::flagArgument;
using Z2DScript::formatVector;

// Script receives the event as three strings: the modifier bits as a decimal number, the world
// point as "x y", and the click count.
void z2dSceneObject::onMouseEvent(const char* callbackName, const GuiInputEvent& event, const z2dVector& worldPoint)
{
   char modifier[16];
   // Sized for the longest pair of 32-bit floats: a sign, 39 digits and ".000000" make 47
   // characters, so two of them, a space and the terminator need 96.
   char point[96];
   char clicks[16];
   platformSprintf(modifier, sizeof(modifier), "%d", S32(event.modifier));
   platformSprintf(point, sizeof(point), "%f %f", double(worldPoint.x), double(worldPoint.y));
   platformSprintf(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   // The count of 4 covers the callback name and its three arguments. The callback may delete this
   // object, so nothing here touches it afterwards.
   Con::executeMethodArgs(this, 4, callbackName, modifier, point, clicks);
}

//------------------------------------------------------------------------------
// Membership and state

ConsoleMethod(z2dSceneObject, addToScene, void, 3, 3, "")
{
   if (z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject(argv[2])))
      scene->addToScene(object, true);
   else
      Con::printWarning("z2dSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", argv[2]);
}

ConsoleMethod(z2dSceneObject, removeFromScene, void, 2, 2, "")
{
   // The scene is taken from the object itself, so script need not name it; an object outside a
   // scene gets the warning.
   if (z2dSceneGraph* scene = object->getSceneGraph())
      scene->removeFromScene(object);
   else
      Con::printWarning("z2dSceneObject::removeFromScene() - Object is not in Scene! (%s)", object->getIdText());
}

ConsoleMethod(z2dSceneObject, getSceneGraph, S32, 2, 2, "")
{
   z2dSceneGraph* scene = object->getSceneGraph();
   // Scripts refer to objects by id, and 0 stands for no scene.
   return scene ? S32(scene->getId()) : 0;
}

ConsoleMethod(z2dSceneObject, getSceneObjectGroup, S32, 2, 2, "")
{
   z2dSceneObjectGroup* group = object->getSceneObjectGroup();
   return group ? S32(group->getId()) : 0;
}

ConsoleMethod(z2dSceneObject, setEnabled, void, 3, 3, "")
{
   object->setEnabled(platformAtob(argv[2]));
   // Comes second so that the update sees the new enabled state.
   object->updateSpatialConfig(true);
}

ConsoleMethod(z2dSceneObject, getRenderPosition, const char*, 2, 2, "")
{
   return formatVector(object->getPhysics().getRenderPosition());
}

//------------------------------------------------------------------------------
// Timer, update callback and deletion

ConsoleMethod(z2dSceneObject, setTimerOn, void, 3, 3, "")
{
   // Cancelling the pending event first keeps one timer per object: a second setTimerOn restarts
   // the timer with the new period.
   if (object->getTimerEventId())
      Sim::cancelQueuedEvent(object->getTimerEventId());
   // A negative period would wrap to a time already past and run the timer
   // again and again within one call; below 1 ms the event raises it to 1 ms.
   const F32 asked = platformAtof(argv[2]);
   // Fractions are cut, so 250.7 gives 250, while 0.5, -5 and text that reads as 0 all give 0. The
   // upper bound keeps the conversion in range: as a float S32_MAX rounds to 2147483648, which
   // still fits a U32.
   const U32 period = asked >= 1.0f ? U32(mathMinF(asked, F32(S32_MAX))) : 0;
   // The id is kept because setTimerOff and the next setTimerOn need it to cancel the event.
   object->setTimerEventId(Sim::queueEvent(object, new z2dSceneObjectTimerEvent(period), Sim::currentTime() + period));
}

ConsoleMethod(z2dSceneObject, setTimerOff, void, 2, 2, "")
{
   if (object->getTimerEventId())
   {
      Sim::cancelQueuedEvent(object->getTimerEventId());
      // An id of 0 means no timer. Left in place, the cancelled id would make getIsTimerRunning
      // still answer true.
      object->setTimerEventId(0);
   }
}

ConsoleMethod(z2dSceneObject, getIsTimerRunning, bool, 2, 2, "") { return object->getTimerEventId() != 0; }

ConsoleMethod(z2dSceneObject, enableUpdateCallback, void, 2, 2, "") { object->setUpdateCallback(true); }

ConsoleMethod(z2dSceneObject, disableUpdateCallback, void, 2, 2, "") { object->setUpdateCallback(false); }

ConsoleMethod(z2dSceneObject, safeDelete, void, 2, 2, "") { object->safeDelete(); }

ConsoleMethod(z2dSceneObject, viewSafeReset, void, 2, 5, "")
{
   // Arguments left out are passed as 1, false and false; viewSafeDelete uses the same layout and
   // defaults.
   object->viewSafeReset(argc > 2 ? platformAtof(argv[2]) : 1.0f, flagArgument(argc, argv, 3, false),
                         flagArgument(argc, argv, 4, false));
}

ConsoleMethod(z2dSceneObject, viewSafeDelete, void, 2, 5, "")
{
   object->viewSafeDelete(argc > 2 ? platformAtof(argv[2]) : 1.0f, flagArgument(argc, argv, 3, false),
                          flagArgument(argc, argv, 4, false));
}

ConsoleMethod(z2dSceneObject, recursiveDelete, void, 2, 2, "") { object->recursiveSafeDelete(); }

ConsoleMethod(z2dSceneObject, behavior, S32, 3, 3, "")
{
   // findBehavior is given a string table entry, not the raw argument text, so the name is
   // interned first. The result is the instance's id, or 0 when none is found.
   SimObject* found = object->findBehavior(StringTable_insert(argv[2]));
   return found ? S32(found->getId()) : 0;
}

//------------------------------------------------------------------------------
// Motion

ConsoleMethod(z2dSceneObject, getLinearVelocity, const char*, 2, 2, "")
{
   return formatVector(object->getLinearVelocity());
}

ConsoleMethod(z2dSceneObject, getLinearVelocityX, F32, 2, 2, "") { return object->getLinearVelocity().x; }

ConsoleMethod(z2dSceneObject, getLinearVelocityY, F32, 2, 2, "") { return object->getLinearVelocity().y; }

ConsoleMethod(z2dSceneObject, setLinearVelocityX, void, 3, 3, "")
{
   // The velocity is set as a whole, so the other component is read back: (3, 4) with a new x of
   // 10 becomes (10, 4).
   object->getPhysics().setLinearVelocity(z2dVector(platformAtof(argv[2]), object->getLinearVelocity().y));
}

ConsoleMethod(z2dSceneObject, setLinearVelocityY, void, 3, 3, "")
{
   object->getPhysics().setLinearVelocity(z2dVector(object->getLinearVelocity().x, platformAtof(argv[2])));
}

ConsoleMethod(z2dSceneObject, getLinearVelocityPolar, const char*, 2, 2, "")
{
   const z2dVector velocity = object->getLinearVelocity();
   // The angle in degrees comes first and the speed second; for a velocity of (3, 4) the second
   // word is 5.
   return Con::formatToReturnBuffer("%f %f", double(velocity.angleDegrees()), double(velocity.length()));
}

ConsoleMethod(z2dSceneObject, getAngularVelocity, F32, 2, 2, "") { return object->getAngularVelocity(); }

ConsoleMethod(z2dSceneObject, getContactPointVelocity, const char*, 3, 4, "")
{
   // The point is one argument of two words, "x y". The optional flag defaults to true here,
   // unlike the false used by the view-safe methods.
   return formatVector(object->getContactPointVelocity(vector2FromWords(argv[2]), flagArgument(argc, argv, 3, true)));
}

ConsoleMethod(z2dSceneObject, setPivotRotation, void, 4, 4, "")
{
   // The number comes first and the vector second, as one "x y" argument; setPivotVelocityToAngle
   // takes the same shape.
   object->setPivotRotation(platformAtof(argv[2]), vector2FromWords(argv[3]));
}

ConsoleMethod(z2dSceneObject, setPivotVelocityToAngle, void, 4, 4, "")
{
   object->setPivotVelocityToAngle(platformAtof(argv[2]), vector2FromWords(argv[3]));
}

ConsoleMethod(z2dSceneObject, setPivotSizeVelocity, void, 5, 5, "")
{
   // Two "x y" arguments and then a number, all required.
   object->setPivotSizeVelocity(vector2FromWords(argv[2]), vector2FromWords(argv[3]), platformAtof(argv[4]));
}

ConsoleMethod(z2dSceneObject, setForwardSpeed, void, 3, 3, "")
{
   const F32 speed = platformAtof(argv[2]);
   // Zero passes this check and stops the object; a negative speed leaves the velocity unchanged.
   if (speed < 0.0f)
   {
      Con::printWarning("z2dSceneObject::setForwardSpeed() - Negative speed is not allowed!");
      return;
   }
   // An object that is not forward-only is left alone without a message. Otherwise the whole
   // velocity is replaced, so any x component is lost: (3, 4) with speed 10 becomes (0, 10).
   if (object->getPhysics().getForwardOnly())
      object->getPhysics().setLinearVelocity(z2dVector(0.0f, speed));
}
