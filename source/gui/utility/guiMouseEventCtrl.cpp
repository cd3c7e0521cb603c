// Mouse events to script.
#include "gui/utility/guiMouseEventCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/event.h"
#include "platform/platform.h"

// Forwards mouse events to script methods of the same names, each handler going through
// sendEvent(). Script receives three strings: the modifier bits, the position as "x y" and the
// click count. When lockMouse is set, pressing either button also locks the mouse and releasing it
// unlocks.
IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

GuiMouseEventCtrl::GuiMouseEventCtrl() : mLockMouse(false) {}

// Besides the field, this sets global script variables, so they belong to the class and not to one
// control. Scripts can test the modifier argument against them.
void GuiMouseEventCtrl::declareFields()
{
   Parent::declareFields();
   addField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl));

   // The modifier bits the callbacks pass, by name for scripts.
   Con::setIntVariable("$EventModifier::LSHIFT", SI_LSHIFT);
   Con::setIntVariable("$EventModifier::RSHIFT", SI_RSHIFT);
   Con::setIntVariable("$EventModifier::SHIFT", SI_SHIFT);
   Con::setIntVariable("$EventModifier::LCTRL", SI_LCTRL);
   Con::setIntVariable("$EventModifier::RCTRL", SI_RCTRL);
   Con::setIntVariable("$EventModifier::CTRL", SI_CTRL);
   Con::setIntVariable("$EventModifier::LALT", SI_LALT);
   Con::setIntVariable("$EventModifier::RALT", SI_RALT);
   Con::setIntVariable("$EventModifier::ALT", SI_ALT);
}

// The count of 4 includes the method name. The buffers fit the longest 32-bit values: two numbers
// of 11 characters, a space and the terminator take 24 of the 32 in point.
void GuiMouseEventCtrl::sendEvent(const char* method, const GuiInputEvent& event)
{
   char modifier[16], point[32], clicks[16];
   platformSprintf(modifier, sizeof(modifier), "%d", event.modifier);
   platformSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   platformSprintf(clicks, sizeof(clicks), "%d", event.mouseClickCount);
   Con::executeMethodArgs(this, 4, method, modifier, point, clicks);
}

void GuiMouseEventCtrl::onMouseDown(const GuiInputEvent& event)
{
   // Locks before the call, so the script method already runs with the mouse held.
   if (mLockMouse)
      mouseLock();
   sendEvent("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiInputEvent& event)
{
   // Unlocks before the call, so the lock is given up by the time script reacts to the release.
   if (mLockMouse)
      mouseUnlock();
   sendEvent("onMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   if (mLockMouse)
      mouseLock();
   sendEvent("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   if (mLockMouse)
      mouseUnlock();
   sendEvent("onRightMouseUp", event);
}

// Motion, enter and leave events are only reported; they leave the lock as it is.
void GuiMouseEventCtrl::onMouseMove(const GuiInputEvent& event) { sendEvent("onMouseMove", event); }
void GuiMouseEventCtrl::onMouseDragged(const GuiInputEvent& event) { sendEvent("onMouseDragged", event); }
void GuiMouseEventCtrl::onMouseEnter(const GuiInputEvent& event) { sendEvent("onMouseEnter", event); }
void GuiMouseEventCtrl::onMouseLeave(const GuiInputEvent& event) { sendEvent("onMouseLeave", event); }
void GuiMouseEventCtrl::onRightMouseDragged(const GuiInputEvent& event) { sendEvent("onRightMouseDragged", event); }
