// The canvas: input dispatch to the controls, dialog layers, the per-frame
// render pass with tooltip and cursor, and the canvas's script interface.
#include "gui/guiCanvas.h"

#include <cmath>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/dgl.h"
#include "dgl/gTexManager.h"
#include "platform/gameHooks.h"
#include "gui/guiTypes.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformTimer.h"
#include "platform/platformVideo.h"
#include "platform/profiler.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

// Routes platform input to the controls, keeps the stack of layers and draws it frame by frame.
// Mouse events go to the control holding the mouse lock, or else to one found under the cursor;
// keys go to the first responder, then to Tab handling, then to the accelerator table. The child
// list is the stack, with the content first and the top dialog last, and after a change
// refreshLayers brings the accelerators and the mouse target up to date. Callbacks may run script
// that deletes controls or the canvas, hence the many checks of isRemoved and SimObjectPtr.
GuiCanvas* Canvas = nullptr;

IMPLEMENT_CONOBJECT(GuiCanvas);

namespace
{
// The game shell reaches the canvas through its hook table.
struct ShellHooks
{
   // Runs during static initialisation, before there is a canvas, so the lambdas read Canvas when
   // they are called. Only exists copes with a null Canvas; the other hooks use it directly, so a
   // caller has to ask exists first.
   ShellHooks()
   {
      GameHooks::Canvas& hooks = GameHooks::canvas();
      hooks.exists = [] { return Canvas != nullptr; };
      hooks.processInputEvent = [](const InputEvent& event) { return Canvas->processInputEvent(event); };
      hooks.processMouseMotion = [](const MouseMotionEvent& event) { Canvas->processMouseMotion(event); };
      hooks.renderFrame = [](bool preRenderOnly, bool bufferSwap) { Canvas->renderFrame(preRenderOnly, bufferSwap); };
      hooks.reset = [] { Canvas->resetUpdateRegions(); };
      hooks.extent = [](S32& width, S32& height)
      {
         width = Canvas->getExtent().x;
         height = Canvas->getExtent().y;
      };
   }
} gShellHooks;
} // namespace

namespace
{
S32 truncToInt(F32 v) { return S32(v); }

bool profileIsModal(GuiControl* ctrl) { return ctrl && ctrl->mProfile && ctrl->mProfile->modal; }

/// Modifier bits with both sides of a pressed shift, control or alt key set.
U32 foldModifiers(U32 modifier)
{
   // findAccelerator compares modifiers for equality. With only the left shift down, the event
   // carries one of the two shift bits; folding sets both, so it matches an accelerator registered
   // with SI_SHIFT.
   U32 folded = modifier;
   if (modifier & SI_SHIFT)
      folded |= SI_SHIFT;
   if (modifier & SI_CTRL)
      folded |= SI_CTRL;
   if (modifier & SI_ALT)
      folded |= SI_ALT;
   return folded;
}
} // namespace

GuiCanvas::GuiCanvas()
    : mMouseSensitivity(1.0f), mCursorEnabled(true), mShowCursor(true), mRenderFront(false), mCursorPt(0.0f, 0.0f),
      mLastCursorPt(0, 0), mLastCursorEnabled(false), mMouseControlClicked(false), mMouseButtonDown(false),
      mMouseRightButtonDown(false), mMouseMiddleButtonDown(false), mLastEvent(), mLastMouseClickCount(0),
      mLeftMouseLast(false), mMiddleMouseLast(false), mRightMouseLast(false), mLastMouseDownPoint(0.0f, 0.0f),
      mLastMouseDownTime(0), mDoubleClickWidth(Input::doubleClickWidth()),
      mDoubleClickHeight(Input::doubleClickHeight()), mDoubleClickTime(Input::doubleClickTime()),
      mHoverControlStart(Platform::realTimeMs()), mHoverPosition(0, 0), mTooltipShown(false), mHoverLeftControlTime(0)
{
   mPosition.set(0, 0);
   mExtent.set(640, 480);
   // Set by hand because the canvas is the root: preRenderTree starts from it and skips any
   // control that is not awake, together with its children.
   mAwake = true;
   const RectI bounds(mPosition, mExtent);
   mOldUpdateRects[0] = bounds;
   mOldUpdateRects[1] = bounds;
   mCurUpdateRect = bounds;
   mHoverPosition = getCursorPos();
}

GuiCanvas::~GuiCanvas()
{
   // After onRemove this no longer matches; it covers a canvas that is destroyed without having
   // been removed, as when its registration fails.
   if (Canvas == this)
      setProcessCanvas(nullptr);
}

void GuiCanvas::onRemove()
{
   Parent::onRemove();
   // A delete from a callback frees the canvas later: the process has no
   // canvas from now on all the same.
   if (Canvas == this)
      setProcessCanvas(nullptr);
}

void GuiCanvas::setProcessCanvas(GuiCanvas* canvas)
{
   // Both pointers stand for the one canvas and have to change together.
   Canvas = canvas;
   smCanvas = canvas;
}

//------------------------------------------------------------------------------
// Focus, cursor state and mouse lock

void GuiCanvas::setFirstResponder(GuiControl* child)
{
   // Remembered before the parent replaces it, so that the old control is told only once the
   // change is done, and only if the focus really moved.
   GuiControl* oldResponder = mFirstResponder;
   Parent::setFirstResponder(child);
   if (oldResponder && mFirstResponder != oldResponder)
      oldResponder->onLoseFirstResponder();
}

void GuiCanvas::setCursor(GuiCursor* cursor)
{
   mDefaultCursor = cursor;
   if (mShowCursor)
      Input::showSystemCursor(true);
}

void GuiCanvas::setCursorON(bool onOff)
{
   // The hovered control is dropped without an onMouseLeave. While the cursor is off, mouse events
   // are not handled here, and once it is on again the next move starts with an onMouseEnter.
   mCursorEnabled = onOff;
   if (!mCursorEnabled)
      mMouseControl = nullptr;
}

void GuiCanvas::setCursorPos(const Point2I& pt)
{
   mCursorPt.set(F32(pt.x), F32(pt.y));
   Input::placeCursor(pt.x, pt.y);
}

void GuiCanvas::showCursor(bool state)
{
   mShowCursor = state;
   Input::showSystemCursor(state);
}

void GuiCanvas::mouseLock(GuiControl* lockingControl)
{
   // The first lock holds: a second control can't take the mouse until the holder has released it.
   if (mMouseCapturedControl)
      return;
   mMouseCapturedControl = lockingControl;
   // The hovered control will get no more moves while another one holds the lock, so it is told
   // now that the mouse has left.
   if (mMouseControl && mMouseControl != mMouseCapturedControl)
   {
      GuiInputEvent event;
      event.mousePoint = getCursorPos();
      mMouseControl->onMouseLeave(event);
   }
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl)
{
   // Only the holder can release the lock; a call from any other control changes nothing.
   if (mMouseCapturedControl != lockingControl)
      return;

   GuiInputEvent event;
   event.mousePoint = getCursorPos();
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   // The mouse may have been let go over another control, which has heard nothing during the lock,
   // so its onMouseEnter is sent here. If the holder itself is under the cursor, nothing needs to
   // be sent.
   if (hit != mMouseCapturedControl)
   {
      mMouseControl = hit;
      mMouseControlClicked = false;
      if (mMouseControl)
         mMouseControl->onMouseEnter(event);
   }
   mMouseCapturedControl = nullptr;
}

//------------------------------------------------------------------------------
// Input

S32 GuiCanvas::findAccelerator(U32 keyCode, U32 modifier) const
{
   // The first match wins. rebuildAccelerators fills the table from the top layer down, so a
   // dialog's key hides the same key in a layer below it.
   for (size_t i = 0; i < mAcceleratorMap.size(); i++)
   {
      const GuiAcceleratorKey& key = mAcceleratorMap[i];
      // An entry whose control was deleted since the table was built is skipped.
      if (key.keyCode == keyCode && key.modifier == modifier && key.ctrl)
         return S32(i);
   }
   return -1;
}

bool GuiCanvas::processInputEvent(const InputEvent* event)
{
   // The first responder sees the raw event of any device before everything else, and can keep it
   // from all the handling below.
   if (mFirstResponder && mFirstResponder->onInputEvent(*event))
      return true;

   if (event->deviceType == KeyboardDeviceType)
   {
      mLastEvent.character = event->ascii;
      mLastEvent.modifier = event->modifier;
      mLastEvent.keyCode = U8(event->objInst);
      const U32 folded = foldModifiers(event->modifier);

      if (event->action == SI_MAKE)
      {
         if (mFirstResponder && mFirstResponder->onKeyDown(mLastEvent))
            return true;

         // Tab moves forward only without modifiers, and Shift+Tab moves back. If the focus does
         // not move, the key goes on to the accelerators like any other.
         if (isCursorON() && event->objInst == KEY_TAB && size() > 0)
         {
            bool moved = false;
            if (event->modifier & SI_SHIFT)
               moved = tabPrev();
            else if (event->modifier == 0)
               moved = tabNext();
            if (moved)
               return true;
         }

         const S32 i = findAccelerator(event->objInst, folded);
         if (i >= 0)
         {
            GuiControl* ctrl = mAcceleratorMap[i].ctrl;
            ctrl->acceleratorKeyPress(mAcceleratorMap[i].index);
            return true;
         }
         return false;
      }
      if (event->action == SI_BREAK)
      {
         if (mFirstResponder && mFirstResponder->onKeyUp(mLastEvent))
            return true;
         const S32 i = findAccelerator(event->objInst, folded);
         if (i >= 0)
         {
            GuiControl* ctrl = mAcceleratorMap[i].ctrl;
            ctrl->acceleratorKeyRelease(mAcceleratorMap[i].index);
            return true;
         }
         return false;
      }
      if (event->action == SI_REPEAT)
      {
         // For a repeat the accelerator comes before the first responder, the reverse of the order
         // for a press, and the event counts as handled even if nobody wanted it.
         const S32 i = findAccelerator(event->objInst, folded);
         if (i >= 0)
         {
            GuiControl* ctrl = mAcceleratorMap[i].ctrl;
            ctrl->acceleratorKeyPress(mAcceleratorMap[i].index);
            return true;
         }
         if (mFirstResponder)
            mFirstResponder->onKeyRepeat(mLastEvent);
         return true;
      }
      return false;
   }

   if (event->deviceType == MouseDeviceType && mCursorEnabled)
   {
      mLastEvent.modifier = event->modifier;

      if (event->objType == SI_BUTTON)
      {
         mLastEvent.mousePoint = getCursorPos();
         mLastMouseDownPoint = mCursorPt;

         // Each of the three buttons has its own flag, so a press of a different button does not
         // continue a double click. Further buttons are left unhandled.
         bool* clickedLast = nullptr;
         if (event->objInst == KEY_BUTTON0)
            clickedLast = &mLeftMouseLast;
         else if (event->objInst == KEY_BUTTON0 + 1)
            clickedLast = &mRightMouseLast;
         else if (event->objInst == KEY_BUTTON0 + 2)
            clickedLast = &mMiddleMouseLast;
         else
            return false;

         if (event->action == SI_MAKE)
         {
            const U32 now = Platform::virtualTimeMs();
            // With a double-click time of 500, left presses at 1000, 1200 and 1900 count as 1, 2
            // and 1, since the last comes 700 after the one before. Moving too far clears the
            // flag, which also starts again at 1.
            if (!*clickedLast)
            {
               *clickedLast = true;
               mLastMouseClickCount = 1;
            }
            else if (now - mLastMouseDownTime > mDoubleClickTime)
               mLastMouseClickCount = 1;
            else
               mLastMouseClickCount++;
            mLastMouseDownTime = now;
            mLastEvent.mouseClickCount = mLastMouseClickCount;

            if (event->objInst == KEY_BUTTON0)
               rootMouseDown(mLastEvent);
            else if (event->objInst == KEY_BUTTON0 + 1)
               rootRightMouseDown(mLastEvent);
            else
               rootMiddleMouseDown(mLastEvent);
         }
         else if (event->action == SI_BREAK)
         {
            if (event->objInst == KEY_BUTTON0)
               rootMouseUp(mLastEvent);
            else if (event->objInst == KEY_BUTTON0 + 1)
               rootRightMouseUp(mLastEvent);
            else
               rootMiddleMouseUp(mLastEvent);
         }
         return true;
      }

      if (event->objType == SI_XAXIS || event->objType == SI_YAXIS)
      {
         F32& axis = event->objType == SI_XAXIS ? mCursorPt.x : mCursorPt.y;
         // An 800 pixel wide canvas allows 0 to 799. An event that leaves the whole pixel
         // unchanged is taken as handled without bothering any control.
         const S32 limit = (event->objType == SI_XAXIS ? mExtent.x : mExtent.y) - 1;
         const S32 oldCoord = truncToInt(axis);
         S32 coord = truncToInt(axis + mMouseSensitivity * event->fValue);
         coord = getMax(0, getMin(coord, limit));
         axis = F32(coord);
         if (coord == oldCoord)
            return true;

         mLastEvent.mousePoint = getCursorPos();
         // During journal playback no real mouse moves the system cursor, so it is made to follow
         // the recorded position.
         if (Game && Game->isJournalPlaying())
            Input::placeCursor(mLastEvent.mousePoint.x, mLastEvent.mousePoint.y);

         if (mMouseButtonDown)
            rootMouseDragged(mLastEvent);
         else if (mMouseRightButtonDown)
            rootRightMouseDragged(mLastEvent);
         else if (mMouseMiddleButtonDown)
            rootMiddleMouseDragged(mLastEvent);
         else
            rootMouseMove(mLastEvent);
         return true;
      }

      if (event->objType == SI_ZAXIS)
      {
         mLastEvent.mousePoint = getCursorPos();
         // A value of exactly zero counts as up.
         if (event->fValue >= 0.0f)
            rootMouseWheelUp(mLastEvent);
         else
            rootMouseWheelDown(mLastEvent);
         // Wheel events also reach the action maps.
         return false;
      }
      return false;
   }
   return false;
}

void GuiCanvas::processMouseMoveEvent(const MouseMotionEvent* event)
{
   if (!mCursorEnabled)
      return;

   mLastEvent.modifier = event->modifier;
   // The cursor covers a share of the way to the reported position. From 100 to a reported 200, a
   // sensitivity of 0.5 gives 150, while 1.0 lands on 200.
   mCursorPt.x += (F32(event->xPos) - mCursorPt.x) * mMouseSensitivity;
   mCursorPt.y += (F32(event->yPos) - mCursorPt.y) * mMouseSensitivity;

   // The variable works in the negative: true, also the default, leaves the position unclamped, so
   // it may lie outside the canvas. Only false limits it to the canvas.
   if (!Con::getBoolVariable("$pref::Gui::noClampCorvidCursorToWindow", true))
   {
      mCursorPt.x = F32(getMax(0, getMin(truncToInt(mCursorPt.x), mExtent.x - 1)));
      mCursorPt.y = F32(getMax(0, getMin(truncToInt(mCursorPt.y), mExtent.y - 1)));
   }

   mLastEvent.mousePoint = getCursorPos();

   // Measured from the last button event. With a double-click width of 4, a move of 5 pixels
   // clears the flags and the next press counts as a first click, while a move of 4 does not.
   if (std::abs(truncToInt(mLastMouseDownPoint.x - mCursorPt.x)) > mDoubleClickWidth ||
       std::abs(truncToInt(mLastMouseDownPoint.y - mCursorPt.y)) > mDoubleClickHeight)
   {
      mLeftMouseLast = false;
      mMiddleMouseLast = false;
      mRightMouseLast = false;
   }

   // With several buttons held, the left one decides the kind of drag, then the right, then the
   // middle.
   if (mMouseButtonDown)
      rootMouseDragged(mLastEvent);
   else if (mMouseRightButtonDown)
      rootRightMouseDragged(mLastEvent);
   else if (mMouseMiddleButtonDown)
      rootMiddleMouseDragged(mLastEvent);
   else
      rootMouseMove(mLastEvent);
}

void GuiCanvas::findMouseControl(const GuiInputEvent& event)
{
   if (size() == 0)
   {
      mMouseControl = nullptr;
      return;
   }
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   if (hit != mMouseControl)
   {
      // The old control hears of the leave before the new one hears of the enter. As long as the
      // same control stays under the cursor, neither is sent.
      if (mMouseControl)
         mMouseControl->onMouseLeave(event);
      mMouseControl = hit;
      hit->onMouseEnter(event);
   }
}

void GuiCanvas::refreshMouseControl()
{
   // Layers can change beneath a cursor that is not moving, so an event holding just the current
   // position stands in for a mouse move.
   GuiInputEvent event;
   event.mousePoint = getCursorPos();
   findMouseControl(event);
}

// During a lock only the holder hears of enter and leave, while mMouseControl silently follows
// what is under the cursor. With A holding the lock, a move from A to B tells A it was left, from
// B to C sends nothing, and from C back to A tells A it was entered. Buttons use this to cancel
// and resume a press.
void GuiCanvas::checkLockMouseMove(const GuiInputEvent& event)
{
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   if (hit == mMouseControl)
      return;
   if (mMouseControl == mMouseCapturedControl)
      mMouseCapturedControl->onMouseLeave(event);
   else if (hit == mMouseCapturedControl)
      mMouseCapturedControl->onMouseEnter(event);
   mMouseControl = hit;
}

void GuiCanvas::rootMouseDown(const GuiInputEvent& event)
{
   mMouseButtonDown = true;
   if (mMouseCapturedControl)
      mMouseCapturedControl->onMouseDown(event);
   else
   {
      // Walk the layers from the top; a modeless layer lets the click through.
      for (S32 i = S32(size()) - 1; i >= 0; i--)
      {
         GuiControl* layer = static_cast<GuiControl*>(at(U32(i)));
         GuiControl* hit = layer->findHitControl(event.mousePoint, -1);
         // An inactive control that is not modal is passed over and the next lower layer is tried.
         // An inactive modal one still takes the click, which keeps it from the layers below.
         if (hit->isActive() || profileIsModal(hit))
         {
            hit->onMouseDown(event);
            break;
         }
      }
   }
   if (mMouseControl)
      mMouseControlClicked = true;
}

void GuiCanvas::rootMouseUp(const GuiInputEvent& event)
{
   mMouseButtonDown = false;
   if (mMouseCapturedControl)
      mMouseCapturedControl->onMouseUp(event);
   else
   {
      // Looked up afresh, so without a lock the release goes to the control under the cursor now,
      // which need not be the one that was pressed.
      findMouseControl(event);
      if (mMouseControl)
         mMouseControl->onMouseUp(event);
   }
}

void GuiCanvas::dispatchMove(const GuiInputEvent& event, MouseMove kind)
{
   GuiControl* target = nullptr;
   if (mMouseCapturedControl)
   {
      checkLockMouseMove(event);
      // Read after checkLockMouseMove, whose enter and leave callbacks may end the lock; the null
      // check below then drops the move.
      target = mMouseCapturedControl;
   }
   else
   {
      findMouseControl(event);
      target = mMouseControl;
   }
   if (!target)
      return;
   switch (kind)
   {
   case MoveMove:
      target->onMouseMove(event);
      break;
   case MoveDragged:
      target->onMouseDragged(event);
      break;
   case MoveRightDragged:
      target->onRightMouseDragged(event);
      break;
   case MoveMiddleDragged:
      target->onMiddleMouseDragged(event);
      break;
   }
}

void GuiCanvas::rootMouseMove(const GuiInputEvent& event) { dispatchMove(event, MoveMove); }
void GuiCanvas::rootMouseDragged(const GuiInputEvent& event) { dispatchMove(event, MoveDragged); }
void GuiCanvas::rootRightMouseDragged(const GuiInputEvent& event) { dispatchMove(event, MoveRightDragged); }
void GuiCanvas::rootMiddleMouseDragged(const GuiInputEvent& event) { dispatchMove(event, MoveMiddleDragged); }

// A template because the handlers differ in their return type; the result is thrown away. A lock
// holder gets the event directly, without the enter and leave tracking that dispatchMove does.
template <typename Result>
void GuiCanvas::sendToMouseTarget(const GuiInputEvent& event, Result (GuiControl::*handler)(const GuiInputEvent&))
{
   if (mMouseCapturedControl)
      (mMouseCapturedControl->*handler)(event);
   else
   {
      findMouseControl(event);
      if (mMouseControl)
         (mMouseControl->*handler)(event);
   }
}

void GuiCanvas::rootRightMouseDown(const GuiInputEvent& event)
{
   mMouseRightButtonDown = true;
   sendToMouseTarget(event, &GuiControl::onRightMouseDown);
}

void GuiCanvas::rootRightMouseUp(const GuiInputEvent& event)
{
   mMouseRightButtonDown = false;
   sendToMouseTarget(event, &GuiControl::onRightMouseUp);
}

void GuiCanvas::rootMiddleMouseDown(const GuiInputEvent& event)
{
   mMouseMiddleButtonDown = true;
   sendToMouseTarget(event, &GuiControl::onMiddleMouseDown);
}

void GuiCanvas::rootMiddleMouseUp(const GuiInputEvent& event)
{
   mMouseMiddleButtonDown = false;
   sendToMouseTarget(event, &GuiControl::onMiddleMouseUp);
}

void GuiCanvas::rootMouseWheelUp(const GuiInputEvent& event) { sendToMouseTarget(event, &GuiControl::onMouseWheelUp); }

void GuiCanvas::rootMouseWheelDown(const GuiInputEvent& event)
{
   sendToMouseTarget(event, &GuiControl::onMouseWheelDown);
}

bool GuiCanvas::tabNext()
{
   if (size() == 0)
      return false;
   // Only the top layer is searched, so Tab can't move the focus into a layer beneath a dialog.
   // Past the last control the search wraps round to the first.
   GuiControl* top = static_cast<GuiControl*>(last());
   GuiControl* current = mFirstResponder;
   GuiControl* next = top->findNextTabable(current, true);
   if (!next)
      next = top->findFirstTabable();
   // If the only control that can take the focus already has it, nothing moved, and false lets the
   // key go on to the accelerators.
   if (!next || next == current)
      return false;
   next->setFirstResponder();
   return true;
}

bool GuiCanvas::tabPrev()
{
   if (size() == 0)
      return false;
   GuiControl* top = static_cast<GuiControl*>(last());
   GuiControl* current = mFirstResponder;
   GuiControl* prev = top->findPrevTabable(current, true);
   if (!prev)
      prev = top->findLastTabable(true);
   if (!prev || prev == current)
      return false;
   prev->setFirstResponder();
   // The focus change runs script, which may delete the control that had it.
   if (current && !current->isRemoved())
      current->onLoseFirstResponder();
   return true;
}

void GuiCanvas::addAcceleratorKey(GuiControl* ctrl, U32 index, U32 keyCode, U32 modifier)
{
   // A key code of 0 stands for no key, so no entry is made for it.
   if (!ctrl || keyCode == 0)
      return;
   GuiAcceleratorKey key;
   key.ctrl = ctrl;
   key.index = S32(index);
   key.keyCode = keyCode;
   key.modifier = modifier;
   mAcceleratorMap.push_back(key);
}

//------------------------------------------------------------------------------
// Layers

GuiControl* GuiCanvas::getContent() { return size() > 0 ? static_cast<GuiControl*>(first()) : nullptr; }

// Fills the table from the top layer alone, or from the top down to and including the first modal
// layer. With a content, a modal dialog and a modeless panel above it, the second way takes in the
// panel and the dialog but not the content.
void GuiCanvas::rebuildAccelerators(bool allLayersToModal)
{
   mAcceleratorMap.clear();
   if (size() == 0)
      return;
   if (!allLayersToModal)
   {
      static_cast<GuiControl*>(last())->buildAcceleratorMap();
      return;
   }
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* layer = static_cast<GuiControl*>(at(U32(i)));
      layer->buildAcceleratorMap();
      if (profileIsModal(layer))
         break;
   }
}

// Replaces the bottom of the stack. Dialogs pushed at layer 0 leave with the old content, while
// those on other layers stay open above the new one. Setting the current content again does
// nothing.
void GuiCanvas::setContent(GuiControl* gui)
{
   if (!gui || gui->isRemoved() || (size() > 0 && first() == gui))
      return;

   // Layer-0 controls other than the new content go back to the GUI group,
   // the topmost first, until none is left: their onSleep may move, push or
   // delete any control, the new content and the canvas too, and a layer-0
   // control it pushes goes as well.
   SimObjectPtr<GuiControl> content(gui);
   {
      // Keeps deleted controls' memory, so that no new control is mistaken
      // for the new content.
      Con::NativeFrameScope frame;
      while (!isRemoved())
      {
         GuiControl* ctrl = nullptr;
         // Searched again from the top after each removal, since the callbacks may have changed
         // the list and an index kept from before could point at another control.
         for (U32 i = size(); i-- > 0 && !ctrl;)
         {
            GuiControl* child = static_cast<GuiControl*>(at(i));
            if (child != gui && child->mLayer == 0 && !child->isRemoved())
               ctrl = child;
         }
         if (!ctrl)
            break;
         removeObject(ctrl);
         GuiControl::returnToGuiGroup(ctrl);
      }
   }
   if (isRemoved())
      return;

   if (!content.isNull())
      if (GuiControl* responder = gui->findFirstTabable())
         responder->setFirstResponder();

   // Focus and wake callbacks may delete it.
   if (!content.isNull() && (size() == 0 || first() != gui))
   {
      addObject(gui);
      // addObject puts the content at the end, above the dialogs that stayed open. Moving it to
      // the front makes it the bottom layer, which is also where getContent looks for it.
      if (!content.isNull() && size() >= 2)
         reOrder(gui, first());
   }

   refreshLayers(true);
   fitLayersToWindow();
}

// Needed after a change to the child list: the accelerator table and mMouseControl would otherwise
// still describe the old stack.
void GuiCanvas::refreshLayers(bool allLayersToModal)
{
   resetUpdateRegions();
   rebuildAccelerators(allLayersToModal);
   refreshMouseControl();
}

void GuiCanvas::pushDialogControl(GuiControl* gui, S32 layer)
{
   if (gui->isRemoved())
      return;
   // Set before addObject, because its callbacks and the ordering below depend on the layer the
   // dialog is meant for.
   gui->mLayer = layer;
   // Its onWake and its push callbacks may delete it: what follows each is
   // for a dialog that still exists.
   addObject(gui);
   if (gui->isRemoved())
   {
      refreshLayers(false);
      return;
   }

   // Above every dialog of its own layer, below the higher layers.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at(i));
      // The dialog starts at the end and moves in front of the first control with a higher layer.
      // Pushing layer 3 onto layers 0, 0, 5 gives 0, 0, 3, 5; pushing another 5 finds nothing
      // higher and stays on top.
      if (ctrl->mLayer > gui->mLayer)
      {
         reOrder(gui, ctrl);
         break;
      }
   }

   gui->onDialogPush();
   if (gui->isRemoved())
   {
      refreshLayers(false);
      return;
   }

   if (GuiControl* responder = gui->findFirstTabable())
      responder->setFirstResponder();

   refreshLayers(false);
   // Focus callbacks run script too.
   if (gui->isRemoved())
      return;

   if (profileIsModal(gui))
      Input::pushCursorShape(CursorArrow);

   gui->onPostDialogPush();
}

// A null control stands for the top layer. A control that is not on the canvas is not removed, and
// the layers are left as they are.
void GuiCanvas::popDialogControl(GuiControl* gui)
{
   if (size() == 0)
      return;

   if (gui)
   {
      if (profileIsModal(gui))
         Input::popCursorShape();
      if (!isMember(gui))
         return;
   }
   else
      gui = static_cast<GuiControl*>(last());

   // Its onDialogPop and onSleep may delete it.
   gui->onDialogPop();
   if (!gui->isRemoved())
   {
      removeObject(gui);
      GuiControl::returnToGuiGroup(gui);
   }

   if (size() > 0)
   {
      GuiControl* top = static_cast<GuiControl*>(last());
      // The focus returns to the control that the uncovered layer remembers as its own first
      // responder, not to its first tabable one.
      if (top->mFirstResponder)
         top->mFirstResponder->setFirstResponder();
   }

   refreshLayers(false);
}

void GuiCanvas::popDialogControl(S32 layer)
{
   // Searched from the top, so of several dialogs with this layer number the uppermost goes, and
   // only that one. If no control has exactly this number, nothing happens.
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at(U32(i)));
      if (ctrl->mLayer == layer)
      {
         popDialogControl(ctrl);
         return;
      }
   }
}

void GuiCanvas::fitLayersToWindow()
{
   const WindowExtent window = Platform::windowExtent();
   // A window without an area would shrink all the layers to nothing, so the last good size is
   // kept.
   if (window.width == 0 || window.height == 0)
      return;
   const Point2I size(window.width, window.height);
   mPosition.set(0, 0);
   mExtent = size;
   // Layers that already fill the window are left alone. renderFrame calls this each time, and
   // resizing them regardless would run their onResize script on every frame.
   const RectI screen(Point2I(0, 0), size);
   // A resize runs script (a control's onResize), which may pop or delete
   // layers.
   for (SimObjectPtr<GuiControl>& ctrl : childControls())
      if (!ctrl.isNull() && ctrl->getGroup() == this && RectI(ctrl->mPosition, ctrl->mExtent) != screen)
         ctrl->setBounds(Point2I(0, 0), size);
   resetUpdateRegions();
}

//------------------------------------------------------------------------------
// Rendering

void GuiCanvas::addUpdateRegion(Point2I pos, Point2I ext)
{
   // A width of zero marks the region as empty, which is how buildUpdateUnion leaves it. The first
   // rectangle then replaces the region instead of being joined to a point at 0, 0.
   if (mCurUpdateRect.extent.x == 0)
      mCurUpdateRect.set(pos, ext);
   else
      mCurUpdateRect.unionRects(RectI(pos, ext));
}

void GuiCanvas::resetUpdateRegions()
{
   const RectI bounds(mPosition, mExtent);
   mOldUpdateRects[0] = bounds;
   mOldUpdateRects[1] = bounds;
   mCurUpdateRect = bounds;
}

// Joins the regions of this frame and the two before it, because with swapped buffers the one
// being drawn into may hold an older picture. If three frames change A, B and C, the third redraws
// all of them and keeps B and C for the next.
void GuiCanvas::buildUpdateUnion(RectI* updateUnion)
{
   *updateUnion = mOldUpdateRects[0];
   updateUnion->unionRects(mOldUpdateRects[1]);
   updateUnion->unionRects(mCurUpdateRect);
   mOldUpdateRects[0] = mOldUpdateRects[1];
   mOldUpdateRects[1] = mCurUpdateRect;
   mCurUpdateRect.set(0, 0, 0, 0);
}

void GuiCanvas::swapBuffers()
{
   PROFILE_SCOPE(SwapBuffers);
   // Drawing into the front buffer is visible at once, so there is nothing to swap.
   if (!mRenderFront)
      Video::swapBuffers();
}

void GuiCanvas::paint()
{
   resetUpdateRegions();
   if (TextureManager::isDisplayActive())
      renderFrame(false, true);
}

void GuiCanvas::preRenderTree(GuiControl* ctrl)
{
   // A sleeping or removed control is skipped with its whole subtree.
   if (!ctrl->isAwake() || ctrl->isRemoved())
      return;
   // Preparing a child may run script (a reflow's callbacks, an expression
   // shown) that moves, adds or deletes children, or deletes this control.
   SimListWalk<GuiControl> children(ctrl, *ctrl);
   while (GuiControl* child = children.next([ctrl](GuiControl* c) { return c->group == ctrl; }))
      preRenderTree(child);
   // The children come first, so a control's own onPreRender finds them already prepared.
   if (!ctrl->isRemoved())
      ctrl->onPreRender();
}

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   // The swap comes first: what appears now was drawn by the previous call, and this call's
   // drawing waits in the back buffer for the next swap.
   if (bufferSwap)
      swapBuffers();

   RectI screenRect;
   {
      PROFILE_SCOPE(CanvasPreRender);
      glDrawBuffer(mRenderFront ? GL_FRONT : GL_BACK);
      const WindowExtent window = Platform::windowExtent();
      if (window.width == 0 || window.height == 0)
         return;
      screenRect.set(0, 0, window.width, window.height);
      fitLayersToWindow();
      preRenderTree(this);
   }

   // Such a call still fits the layers to the window and runs every onPreRender it reaches, but
   // draws nothing.
   if (preRenderOnly)
      return;

   // Sets the current and both older rectangles to the full canvas, so the union below covers all
   // of it. The cursor rectangles can only add parts beyond the edges, which intersectWith cuts
   // off again.
   resetUpdateRegions();

   PROFILE_SCOPE(CanvasRenderControls);

   GuiCursor* cursor = nullptr;
   bool show = true;
   // The lock holder chooses the cursor even when the pointer is over another control. A control
   // that names none gets the default cursor, and one that clears show hides it.
   if (GuiControl* target = mMouseCapturedControl ? mMouseCapturedControl.get() : mMouseControl.get())
      target->getCursor(cursor, show, mLastEvent);
   const Point2I cursorPos = getCursorPos();
   if (!cursor)
      cursor = mDefaultCursor;

   // The place where the cursor was and the place where it is now both need redrawing, with 2
   // pixels to spare on each side. A 32 by 32 cursor at 100, 100 with its hot spot at 0, 0 gives a
   // rectangle at 98, 98 of 36 by 36.
   if (mLastCursorEnabled && mLastCursor)
      addUpdateRegion(mLastCursorPt - mLastCursor->getHotSpot() - Point2I(2, 2),
                      mLastCursor->getExtent() + Point2I(4, 4));
   if (show && cursor)
      addUpdateRegion(cursorPos - cursor->getHotSpot() - Point2I(2, 2), cursor->getExtent() + Point2I(4, 4));
   mLastCursorPt = cursorPos;
   mLastCursorEnabled = show;
   mLastCursor = cursor;

   RectI updateUnion;
   buildUpdateUnion(&updateUnion);
   if (!updateUnion.intersectWith(screenRect))
      return;

   // Drawing may run script (a scene view's render pass) that pops, pushes
   // or deletes layers, or the canvas.
   SimListWalk<GuiControl> layers(this, *this);
   while (GuiControl* layer = layers.next([this](GuiControl* c) { return c->group == this; }))
   {
      // Set anew for each layer, since the one drawn before may have changed the clip rectangle or
      // the culling state.
      dgl::applyClipRect(updateUnion);
      glDisable(GL_CULL_FACE);
      layer->onRender(layer->mPosition, updateUnion);
   }
   if (isRemoved())
      return;

   if (mMouseControl)
   {
      const U32 now = Platform::realTimeMs();
      if (mMouseControl == mHoverControl)
      {
         const U32 hoverTime = U32(mMouseControl->mTipHoverTime);
         // A tip waits for the full hover time unless another was closed shortly before. With a
         // time of 1000, a control entered at 5000 shows its tip from 6000 on; if a tip was closed
         // at 4800, this one appears on the next frame.
         if (!mTooltipShown && now - mHoverControlStart < hoverTime && now - mHoverLeftControlTime > hoverTime)
         {
            // Not rested long enough yet.
         }
         else
         {
            // The position is fixed when the tip first appears, so the tip does not follow the
            // cursor while it stays open.
            if (!mTooltipShown)
               mHoverPosition = cursorPos;
            mTooltipShown = mMouseControl->renderTooltip(mHoverPosition, nullptr);
         }
      }
      else
      {
         if (mTooltipShown)
         {
            mHoverLeftControlTime = now;
            mTooltipShown = false;
         }
         mHoverControl = mMouseControl;
         mHoverControlStart = now;
      }
   }

   // Restored because the layers or the tooltip may have set a clip rectangle of their own, which
   // would cut the cursor off.
   dgl::applyClipRect(updateUnion);

   // Drawn while the canvas shows its cursor and the control under it does not hide it.
   if (mCursorEnabled && mShowCursor && show)
   {
      // With neither a control's cursor nor a default one, a red square of 2 by 2 pixels marks the
      // position.
      if (!cursor)
         dgl::fillRect(RectI(cursorPos.x, cursorPos.y, 2, 2), ColorI(255, 0, 0, 255));
      else
         cursor->render(cursorPos - cursor->getHotSpot());
   }
}

//------------------------------------------------------------------------------
// Creation and script interface

bool GuiCanvas::createCanvas(const char* windowTitle)
{
   AssertISV(!Canvas, "CreateCanvas: canvas has already been instantiated");
   if (Canvas)
      return false; // the assert report chose to go on: keep the one canvas
   Platform::initVideo(800, 600, windowTitle);
   // Without a video device no canvas is made, and script gets false.
   if (!Video::currentDevice())
      return false;
   return installProcessCanvas(new GuiCanvas);
}

bool GuiCanvas::installProcessCanvas(GuiCanvas* canvas)
{
   // The canvas is published only once it is registered, so the hooks never see one that failed. A
   // failed one has no other owner and is deleted here.
   if (!canvas->addToSimNamed("Canvas"))
   {
      delete canvas;
      return false;
   }
   setProcessCanvas(canvas);
   return true;
}

ConsoleFunction(createCanvas, bool, 2, 2, "(string windowTitle) Opens the window and creates the canvas.")
{
   return GuiCanvas::createCanvas(argv[1]);
}

ConsoleFunction(setCanvasTitle, void, 2, 2, "(string title) Sets the window title.")
{
   // An empty title is ignored and the window keeps its old one.
   if (argv[1] && argv[1][0])
      Platform::setWindowTitle(argv[1]);
}

namespace
{
GuiControl* findControlArg(const char* methodName, const char* text)
{
   // An unknown name and an object that is not a control both end as null and print the same
   // error, so callers only have to test for null.
   GuiControl* ctrl = dynamic_cast<GuiControl*>(Sim::lookupObject(text));
   if (!ctrl)
      Con::printError("%s(): Invalid control: %s", methodName, text);
   return ctrl;
}
} // namespace

ConsoleMethod(GuiCanvas, getContent, S32, 2, 2, "() The id of the content control, -1 when none.")
{
   GuiControl* content = object->getContent();
   // No content is reported as -1, whereas getMouseControl reports no control as 0.
   return content ? S32(content->getId()) : -1;
}

ConsoleMethod(GuiCanvas, setContent, void, 3, 3, "(GuiControl ctrl) Makes the control the content.")
{
   // An empty argument is passed over in silence; only a name that can't be resolved prints an
   // error.
   if (!argv[2][0])
      return;
   if (GuiControl* gui = findControlArg(argv[0], argv[2]))
      object->setContent(gui);
}

ConsoleMethod(GuiCanvas, pushDialog, void, 3, 4, "(GuiControl ctrl, int layer=0) Pushes a dialog.")
{
   GuiControl* gui = findControlArg(argv[0], argv[2]);
   if (!gui)
      return;
   const S32 layer = argc == 4 ? platformAtoi(argv[3]) : 0;
   object->pushDialogControl(gui, layer);
}

ConsoleMethod(GuiCanvas, popDialog, void, 2, 3, "(GuiControl ctrl=top) Pops a dialog.")
{
   if (argc == 3)
   {
      if (GuiControl* gui = findControlArg(argv[0], argv[2]))
         object->popDialogControl(gui);
   }
   else
      object->popDialogControl(S32(0));
}

ConsoleMethod(GuiCanvas, popLayer, void, 2, 3, "(int layer=0) Pops the top dialog of a layer.")
{
   object->popDialogControl(S32(argc == 3 ? platformAtoi(argv[2]) : 0));
}

ConsoleMethod(GuiCanvas, cursorOn, void, 2, 2, "() The GUI takes mouse input.") { object->setCursorON(true); }
ConsoleMethod(GuiCanvas, cursorOff, void, 2, 2, "() Mouse input goes to the action maps.")
{
   object->setCursorON(false);
}

ConsoleMethod(GuiCanvas, setCursor, void, 3, 3, "(GuiCursor cursor) Sets the default cursor.")
{
   // An empty argument removes the default cursor, while a name that is not a cursor prints an
   // error and keeps the present one.
   if (!argv[2][0])
   {
      object->setCursor(nullptr);
      return;
   }
   GuiCursor* cursor = dynamic_cast<GuiCursor*>(Sim::lookupObject(argv[2]));
   if (!cursor)
   {
      Con::printError("%s is not a valid cursor.", argv[2]);
      return;
   }
   object->setCursor(cursor);
}

ConsoleMethod(GuiCanvas, renderFront, void, 3, 3, "(bool front) Renders into the front buffer.")
{
   object->setRenderFront(platformAtob(argv[2]));
}

ConsoleMethod(GuiCanvas, showCursor, void, 2, 2, "() Shows the cursor.") { object->showCursor(true); }
ConsoleMethod(GuiCanvas, hideCursor, void, 2, 2, "() Hides the cursor.") { object->showCursor(false); }
ConsoleMethod(GuiCanvas, isCursorOn, bool, 2, 2, "() True while the GUI takes mouse input.")
{
   return object->isCursorON();
}

ConsoleMethod(GuiCanvas, setDoubleClickDelay, void, 3, 3, "(int ms) The double-click time.")
{
   object->setDoubleClickDelay(U32(platformAtoi(argv[2])));
}

ConsoleMethod(GuiCanvas, setDoubleClickMoveBuffer, void, 4, 4, "(int x, int y) The double-click rectangle.")
{
   // Fractions are cut off, so "4.9" sets 4.
   object->setDoubleClickMoveBuffer(S32(platformAtof(argv[2])), S32(platformAtof(argv[3])));
}

ConsoleMethod(GuiCanvas, repaint, void, 2, 2, "() Redraws the canvas now.") { object->paint(); }
ConsoleMethod(GuiCanvas, reset, void, 2, 2, "() Marks the whole canvas for redrawing.")
{
   object->resetUpdateRegions();
}

ConsoleMethod(GuiCanvas, getCursorPos, const char*, 2, 2, "() The cursor position \"x y\".")
{
   const Point2I pos = object->getCursorPos();
   return Con::formatToReturnBuffer("%d %d", pos.x, pos.y);
}

ConsoleMethod(GuiCanvas, setCursorPos, void, 3, 4, "(\"x y\" | int x, int y) Moves the cursor.")
{
   // Starts at 0, 0 so that a coordinate missing from the one-string form has a value: "50" moves
   // the cursor to 50, 0.
   Point2I pos(0, 0);
   if (argc == 4)
      pos.set(platformAtoi(argv[2]), platformAtoi(argv[3]));
   else
      platformSscanf(argv[2], "%d %d", &pos.x, &pos.y);
   object->setCursorPos(pos);
}

ConsoleMethod(GuiCanvas, getMouseControl, S32, 2, 2, "() The id of the control under the cursor, 0 when none.")
{
   GuiControl* ctrl = object->getMouseControl();
   return ctrl ? S32(ctrl->getId()) : 0;
}
