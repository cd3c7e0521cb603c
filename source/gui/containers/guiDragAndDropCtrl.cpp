// Dragging a payload and telling the drop targets under it.
#include "gui/containers/guiDragAndDropCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiContainerSupport.h"
#include "gui/guiCanvas.h"
#include "platform/platform.h"

// Carries its first child control, the payload, under the pointer and reports to whichever
// controls define the drag methods. startDragging takes the mouse lock and the grab offset, each
// drag event moves the control and sends exit, enter and dragged calls, and the release sends the
// drop. Targets are looked up separately for each method, so one control may take the enter call
// and another the drop. mLastTarget carries the entered target from one drag event to the next.
IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

GuiDragAndDropControl::GuiDragAndDropControl() : mDeleteOnMouseUp(false), mOffset(0, 0) {}

void GuiDragAndDropControl::declareFields()
{
   Parent::declareFields();
   addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl));
}

void GuiDragAndDropControl::startDragging(Point2I offset)
{
   if (GuiCanvas* canvas = getCanvas())
   {
      // Whoever holds the mouse is told that the pointer left and gives up the lock before this
      // control takes it.
      if (GuiControl* locked = canvas->getMouseLockedControl())
      {
         GuiInputEvent blank;
         locked->onMouseLeave(blank);
         canvas->mouseUnlock(locked);
      }
   }
   mouseLock();
   setFirstResponder();
   // A new drag starts with no target entered, so the first one found gets an enter call even if
   // the last drag ended over it.
   mLastTarget = nullptr;
   mOffset = offset;
}

GuiControl* GuiDragAndDropControl::findDragTarget(const Point2I& point, const char* method)
{
   GuiControl* parent = getParentControl();
   if (!guiContainer::firstChildControl(this) || !parent)
      return nullptr;
   // Hidden for the search, so that the payload never finds itself.
   const bool visible = mVisible;
   mVisible = false;
   GuiControl* hit = parent->findHitControl(parent->globalToLocalCoord(point), -1);
   mVisible = visible;
   // The control hit need not define the method itself: the nearest one going up its parents that
   // does becomes the target.
   for (GuiControl* control = hit; control; control = control->getParentControl())
      if (control->isMethod(method))
         return control;
   return nullptr;
}

void GuiDragAndDropControl::sendDragEvent(GuiControl* target, const char* method)
{
   // Looked up for each call, as an earlier callback may have removed the payload. A null target
   // is accepted, so callers pass search results straight on.
   GuiControl* payload = guiContainer::firstChildControl(this);
   if (!target || !payload)
      return;
   // Targets receive the centre of this control, not the pointer: position 100, 70 with extent 64
   // x 32 is sent as "132 86".
   const Point2I centre = mPosition + mExtent / 2;
   char payloadId[16], centreText[32];
   platformSprintf(payloadId, sizeof(payloadId), "%d", S32(payload->getId()));
   platformSprintf(centreText, sizeof(centreText), "%d %d", centre.x, centre.y);
   Con::executeMethodArgs(target, 3, method, payloadId, centreText);
}

// The offset keeps the grabbed spot under the pointer: pressing at 120, 80 on a control at 100, 70
// gives 20, 10, and dragging to 150, 90 moves it to 130, 80.
void GuiDragAndDropControl::onMouseDown(const GuiInputEvent& event) { startDragging(event.mousePoint - mPosition); }

void GuiDragAndDropControl::onMouseDragged(const GuiInputEvent& event)
{
   mPosition = event.mousePoint - mOffset;
   // Script may delete controls, this one included, from any callback.
   SimObjectPtr<GuiDragAndDropControl> self(this);
   GuiControl* enter = findDragTarget(event.mousePoint, "onControlDragEnter");
   if (enter != mLastTarget.get())
   {
      // The exit call may delete the control about to be entered. This pointer then turns null,
      // and the enter call is skipped.
      SimObjectPtr<GuiControl> entering(enter);
      if (!mLastTarget.isNull())
         sendDragEvent(mLastTarget, "onControlDragExit");
      if (self.isNull())
         return;
      sendDragEvent(entering, "onControlDragEnter");
      if (self.isNull())
         return;
      // Stored only after both calls, since the exit call still needs the old target. Over no
      // target this becomes null.
      mLastTarget = entering.get();
   }
   // Searched afresh, because the callbacks above may have changed what lies under the pointer.
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControl::onMouseUp(const GuiInputEvent& event)
{
   mouseUnlock();
   SimObjectPtr<GuiDragAndDropControl> self(this);
   sendDragEvent(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
   // The drop callback may already have deleted this control, so the pointer is tested before the
   // member is read.
   if (!self.isNull() && mDeleteOnMouseUp)
      deleteFromSim();
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4, "([x, y]) Starts carrying the payload.")
{
   Point2I offset(0, 0);
   // The object and the method name count as the first two arguments. A lone x is ignored, and the
   // offset 0, 0 then puts the top left corner at the pointer.
   if (argc >= 4)
      offset.set(platformAtoi(argv[2]), platformAtoi(argv[3]));
   object->startDragging(offset);
}
