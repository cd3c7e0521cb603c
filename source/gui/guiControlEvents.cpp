// GuiControl input: mouse and key handlers, keyboard focus and tab order,
// accelerators, the control's action, and the script interface of controls.
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "gui/guiControl.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

#include "gui/guiCanvas.h"

namespace
{
// Routes input and keyboard focus through the tree of controls. Mouse moves, wheel turns and keys
// climb through getParentControl() until an override or the root ends them, while the tab
// searches, the accelerator build and controlIsChild() walk down through the children. Focus is
// recorded as mFirstResponder on the ancestors, up to the root, and isFirstResponder() compares
// against the canvas's copy. The last, previous and next tab searches share the static
// smPrevResponder, which their outermost call resets. The console methods at the end convert
// script strings and hand them to the control's members.
GuiControl* canvasControl() { return static_cast<GuiControl*>(GuiControl::getCanvas()); }
} // namespace

//------------------------------------------------------------------------------
// Mouse

bool GuiControl::onInputEvent(const InputEvent&) { return false; }

void GuiControl::onMouseUp(const GuiInputEvent&) { callbackIfDefined("onMouseUp"); }

void GuiControl::onMouseDown(const GuiInputEvent&)
{
   // Without canKeyFocus a click leaves the focus where it was; setFirstResponder() further
   // requires the control to be awake, visible and to have a parent.
   if (mProfile && mProfile->canKeyFocus)
      setFirstResponder();
}

void GuiControl::onMouseMove(const GuiInputEvent& event)
{
   // The climb also stops here, so a hidden or sleeping control keeps its ancestors from seeing
   // the move.
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParentControl())
      parent->onMouseMove(event);
}

bool GuiControl::onMouseWheelUp(const GuiInputEvent& event)
{
   // Returning true reports the wheel turn as handled, so it goes no further up from a hidden or
   // sleeping control. A visible, awake root returns false instead, meaning that nobody used it.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParentControl();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParentControl();
   return parent ? parent->onMouseWheelDown(event) : false;
}

// These defaults end the event here: unlike moves, wheel turns and keys, drags, enter and leave
// and the right and middle buttons are not passed to the parent.
void GuiControl::onMouseDragged(const GuiInputEvent&) {}
void GuiControl::onMouseEnter(const GuiInputEvent&) {}
void GuiControl::onMouseLeave(const GuiInputEvent&) {}
void GuiControl::onRightMouseDown(const GuiInputEvent&) {}
void GuiControl::onRightMouseUp(const GuiInputEvent&) {}
void GuiControl::onRightMouseDragged(const GuiInputEvent&) {}
void GuiControl::onMiddleMouseDown(const GuiInputEvent&) {}
void GuiControl::onMiddleMouseUp(const GuiInputEvent&) {}
void GuiControl::onMiddleMouseDragged(const GuiInputEvent&) {}

// False tells the caller that the control did not take the editor's event; a subclass with its own
// editing behaviour overrides these.
bool GuiControl::onMouseDownEditor(const GuiInputEvent&, Point2I) { return false; }
bool GuiControl::onRightMouseDownEditor(const GuiInputEvent&, Point2I) { return false; }
bool GuiControl::onMouseUpEditor(const GuiInputEvent&, Point2I) { return false; }
bool GuiControl::onMouseDraggedEditor(const GuiInputEvent&, Point2I) { return false; }
bool GuiControl::onRightMouseUpEditor(const GuiInputEvent&, Point2I) { return false; }

void GuiControl::mouseLock()
{
   if (smCanvas)
      smCanvas->mouseLock(this);
}

void GuiControl::mouseUnlock()
{
   if (smCanvas)
      smCanvas->mouseUnlock(this);
}

// Compares with this control itself, so a lock held by a child does not count.
bool GuiControl::isMouseLocked() { return smCanvas && smCanvas->getMouseLockedControl() == this; }

void GuiControl::getCursor(GuiCursor*&, bool&, const GuiInputEvent&)
{
   // A cursor shape pushed by a window or frame border goes once the mouse
   // is elsewhere.
   if (smCursorChanged != -1 && !isMouseLocked())
   {
      // Popping and resetting to -1 go together: the reset keeps the next call from popping a
      // second time for one push. While this control holds the mouse lock the shape stays, as
      // during a drag that leaves its border.
      Input::popCursorShape();
      smCursorChanged = -1;
   }
}

//------------------------------------------------------------------------------
// Keys

bool GuiControl::onKeyDown(const GuiInputEvent& event)
{
   GuiControl* parent = getParentControl();
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::onKeyUp(const GuiInputEvent& event)
{
   // With a parent the key is passed on and the parent's answer returned, so the Return handling
   // below runs on the root of the tree, not on the control that had the key.
   if (GuiControl* parent = getParentControl())
      return parent->onKeyUp(event);
   // The script method is called on the root itself, and the key is still reported as not handled.
   if (event.keyCode == KEY_RETURN)
      Con::executeMethodArgs(this, 1, "onEnterUp");
   return false;
}

// Goes through the virtual onKeyDown(), so a subclass that handles key presses gets repeats the
// same way without overriding this too.
bool GuiControl::onKeyRepeat(const GuiInputEvent& event) { return onKeyDown(event); }

//------------------------------------------------------------------------------
// First responder

void GuiControl::setFirstResponder()
{
   // Any failed condition leaves the current focus untouched, without telling the caller.
   if (!mAwake || !mVisible || !mProfile || !mProfile->canKeyFocus)
      return;
   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   // The record starts at the parent, so the control does not name itself in its own
   // mFirstResponder. clearFirstResponder() starts at the same place.
   parent->setFirstResponder(this);
   setUpdate();
}

void GuiControl::setFirstResponder(GuiControl* firstResponder)
{
   // A null or unfocusable argument changes nothing at this level, so this cannot be used to clear
   // the focus; the call still climbs to the parent. For a focusable control, each ancestor that
   // runs this base version ends up naming it, the canvas included.
   if (firstResponder && firstResponder->mProfile && firstResponder->mProfile->canKeyFocus)
      mFirstResponder = firstResponder;
   if (GuiControl* parent = getParentControl())
      parent->setFirstResponder(firstResponder);
}

void GuiControl::makeFirstResponder(bool value)
{
   if (value)
      setFirstResponder();
   else
      clearFirstResponder();
}

void GuiControl::clearFirstResponder()
{
   for (GuiControl* parent = getParentControl(); parent; parent = parent->getParentControl())
   {
      // Stops at the first ancestor that names another control: focus has moved on there, and the
      // newer record must survive. If the parent names this control but the grandparent names
      // another, the parent alone is cleared.
      if (parent->mFirstResponder != this)
         break;
      parent->mFirstResponder = nullptr;
   }
}

bool GuiControl::isFirstResponder() { return smCanvas && canvasControl()->mFirstResponder == this; }

void GuiControl::onLoseFirstResponder() { setUpdate(); }

bool GuiControl::controlIsChild(GuiControl* child)
{
   // A control counts as its own child here, so callers that need a strict descendant must compare
   // the pointers first. The search covers any depth, but does not enter children that are not
   // controls.
   if (child == this)
      return true;
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* control = dynamic_cast<GuiControl*>(at(i)))
         if (control->controlIsChild(child))
            return true;
   return false;
}

//------------------------------------------------------------------------------
// Tab order

GuiControl* GuiControl::findFirstTabable()
{
   // Children are asked before the control itself, so a tabable container is returned only when
   // nothing inside it qualifies. Each container on the way back up records the result as its
   // mFirstResponder.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(i));
      if (!child)
         continue;
      if (GuiControl* tabable = child->findFirstTabable())
      {
         mFirstResponder = tabable;
         return tabable;
      }
   }
   if (mProfile && mProfile->tab && mAwake && mVisible)
      return this;
   return nullptr;
}

GuiControl* GuiControl::findLastTabable(bool firstCall)
{
   // The recursive calls pass false to keep the running candidate; an outer call that passed false
   // would start from what an earlier search left behind.
   if (firstCall)
      smPrevResponder = nullptr;
   // The walk visits a control before its children and overwrites the candidate each time, so the
   // one visited last wins. The recursive calls' return values are not needed, since the result
   // travels in smPrevResponder.
   if (mProfile && mProfile->tab)
      smPrevResponder = this;
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->findLastTabable(false);
   mFirstResponder = smPrevResponder;
   return smPrevResponder;
}

GuiControl* GuiControl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   // With tabable siblings A, B, C and B current, A is stored first and returned when the walk
   // reaches B. With A current nothing is stored yet, so the result is null, as it is when
   // curResponder is not in this tree.
   if (curResponder == this)
      return smPrevResponder;
   // Recorded before the children are walked, so a tabable container comes just before its first
   // tabable child.
   if (mProfile && mProfile->tab && mAwake && mVisible && mActive)
      smPrevResponder = this;

   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         found = child->findPrevTabable(curResponder, false);
   mFirstResponder = found;
   return found;
}

GuiControl* GuiControl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   // Here smPrevResponder serves as a flag: once curResponder is met it is non-null, and the next
   // control that qualifies is returned. With siblings A, B, C and B current, A is passed over, B
   // sets the flag and C is returned; with C current the result is null. The children of
   // curResponder are searched before its later siblings.
   if (curResponder == this)
      smPrevResponder = this;
   else if (smPrevResponder && mProfile && mProfile->tab && mAwake && mVisible && mActive)
      return this;

   GuiControl* found = nullptr;
   for (U32 i = 0; i < size() && !found; i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         found = child->findNextTabable(curResponder, false);
   // Null is stored too when nothing was found below, so a search rewrites mFirstResponder on the
   // containers it walks through.
   mFirstResponder = found;
   return found;
}

//------------------------------------------------------------------------------
// Accelerators, action, messages

void GuiControl::buildAcceleratorMap()
{
   // Hidden and inactive controls are registered as well; onAction() checks mActive when the key
   // is pressed.
   addAccelerator();
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         child->buildAcceleratorMap();
}

void GuiControl::addAccelerator()
{
   if (!mAcceleratorKey || !mAcceleratorKey[0])
      return;
   InputEventDescriptor descriptor = {};
   // Text that cannot be parsed, or that gives event code 0, registers nothing.
   if (!ActionMap::createEventDescriptor(mAcceleratorKey, &descriptor) || descriptor.eventCode == 0)
      return;
   if (smCanvas)
      smCanvas->addAcceleratorKey(this, 0, descriptor.eventCode, descriptor.modifiers);
}

void GuiControl::acceleratorKeyPress(U32) { onAction(); }

void GuiControl::acceleratorKeyRelease(U32) {}

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // The command replaces the script method: onAction is called on the object only when the
   // command is null or empty.
   if (mConsoleCommand && mConsoleCommand[0])
      execConsoleCallback();
   else
      Con::executeMethodArgs(this, 1, "onAction");
}

void GuiControl::messageSiblings(S32 message)
{
   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   for (U32 i = 0; i < parent->size(); i++)
   {
      GuiControl* sibling = dynamic_cast<GuiControl*>(parent->at(i));
      if (sibling && sibling != this)
         sibling->onMessage(this, message);
   }
}

void GuiControl::onMessage(GuiControl*, S32) {}

void GuiControl::onDialogPush() { callbackIfDefined("onDialogPush"); }

void GuiControl::onPostDialogPush() { callbackIfDefined("onPostDialogPush"); }

void GuiControl::onDialogPop() { callbackIfDefined("onDialogPop"); }

//------------------------------------------------------------------------------
// Script methods

namespace
{
// The text lives in the console's return buffer, so use or copy it before that buffer is used
// again.
const char* pointText(const Point2I& point) { return Con::formatToReturnBuffer("%d %d", point.x, point.y); }
} // namespace

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool) Whether the control is written to GUI files.")
{
   object->setCanSave(platformAtob(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4,
              "(x, y) True when the point in the parent's coordinates is inside.")
{
   // The script arguments start at argv[2], and the declared counts include the two entries before
   // them: 4, 4 means exactly two arguments.
   return object->pointInControl(Point2I(platformAtoi(argv[2]), platformAtoi(argv[3])));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(control) Adds a child control.")
{
   if (GuiControl* control = dynamic_cast<GuiControl*>(Sim::lookupObject(argv[2])))
      object->addObject(control);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4, "(child, before) Moves a child in front of another.")
{
   // Both arguments are converted to numeric ids, unlike addGuiControl, which passes the text
   // itself to the lookup. Nothing moves unless both are controls.
   GuiControl* child = dynamic_cast<GuiControl*>(Sim::lookupObjectById(SimObjectId(platformAtoi(argv[2]))));
   GuiControl* before = dynamic_cast<GuiControl*>(Sim::lookupObjectById(SimObjectId(platformAtoi(argv[3]))));
   if (child && before)
      object->reOrder(child, before);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The id of the parent control, 0 when none.")
{
   GuiControl* parent = object->getParentControl();
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(value) Sets the control's value.")
{
   object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "() The control's value.")
{
   const char* value = object->getScriptValue();
   // Script gets an empty string in place of a null pointer.
   return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool) Makes the control take input or not.")
{
   object->setActive(platformAtob(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "() True when the control takes input.") { return object->isActive(); }

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool) Shows or hides the control.")
{
   object->setVisible(platformAtob(argv[2]));
}

ConsoleMethod(GuiControl, setAlwaysUseMousEvents, void, 3, 3, "(bool) Hit-test the control even while hidden.")
{
   object->mAlwaysUseMouseEvents = platformAtob(argv[2]);
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(bool) Takes or gives up the keyboard focus.")
{
   object->makeFirstResponder(platformAtob(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "() True when the control is shown.") { return object->isVisible(); }

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "() True while the control is awake.") { return object->isAwake(); }

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(profile) Gives the control another profile.")
{
   if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::lookupObject(argv[2])))
      object->setProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(x, y, w, h) Moves and sizes the control.")
{
   object->setBounds(Point2I(platformAtoi(argv[2]), platformAtoi(argv[3])),
                     Point2I(platformAtoi(argv[4]), platformAtoi(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "() The position in the parent, \"x y\".")
{
   return pointText(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "() The centre in the parent's coordinates, \"x y\".")
{
   // The halves are whole numbers: with a width of 101 and x at 150, the centre is 150 + 50 = 200.
   // setCenter subtracts the same truncated half, so 200 leads back to 150.
   return pointText(object->getPosition() + object->getExtent() / 2);
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(x, y) Moves the control so that its centre is at the point.")
{
   const Point2I& extent = object->getExtent();
   object->setPosition(Point2I(platformAtoi(argv[2]) - extent.x / 2, platformAtoi(argv[3]) - extent.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() The centre in canvas coordinates, \"x y\".")
{
   return pointText(object->localToGlobalCoord(Point2I(0, 0)) + object->getExtent() / 2);
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() The top-left in canvas coordinates, \"x y\".")
{
   return pointText(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "(x, y) Moves the control's canvas top-left to the point.")
{
   const Point2I global = object->localToGlobalCoord(Point2I(0, 0));
   const Point2I target(platformAtoi(argv[2]), platformAtoi(argv[3]));
   // Shifting by the difference avoids working out the ancestors' offsets. With x at 10, a canvas
   // x of 110 and a target of 150, the shift is 40 and x becomes 50. The member is written
   // directly, so setPosition() overrides do not run.
   object->mPosition += target - global;
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(x, y) Sets the position without resizing or notifying.")
{
   // Bypasses the virtual setPosition(); the script methods resize and setCenter go through the
   // virtual setters instead.
   object->mPosition.set(platformAtoi(argv[2]), platformAtoi(argv[3]));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "() The size, \"w h\".")
{
   return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(w, h) Sizes the control.")
{
   object->setExtent(Point2I(platformAtoi(argv[2]), platformAtoi(argv[3])));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "() The smallest size, \"w h\".")
{
   return pointText(object->getMinExtent());
}

ConsoleMethod(GuiControl, findHitControl, S32, 4, 4, "(x, y) The id of the control under a point of this control.")
{
   // The point is relative to this control, whereas the script method pointInControl takes one
   // relative to the parent. The result is 0 when nothing is hit.
   GuiControl* hit = object->findHitControl(Point2I(platformAtoi(argv[2]), platformAtoi(argv[3])), -1);
   return hit ? S32(hit->getId()) : 0;
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "() Takes the keyboard focus.")
{
   object->setFirstResponder();
}

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2, "() The script file the control was made in.")
{
   return object->getScriptFile() ? object->getScriptFile() : "";
}
