// Drag and drop: the drop zones' callbacks as the payload crosses them, a
// container answering for its children, and the drag control never being
// its own target.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiDragAndDropCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// The scene has two drop zones on the screen and a drag control lying on the canvas beside it. The
// script callbacks append to $log, and the tests start a drag with the button held, move the
// simulated mouse and compare the log. The order of the lines in $log is therefore part of what is
// tested.
class DragAndDrop : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // Each log line holds the zone, the event, 1 if the payload passed in is the control named
      // Payload, and the position. InB has no callbacks of its own, so that events over it must be
      // answered by its parent ZoneB. The callback on Drag would leave a line if the drag control
      // were ever taken as a target.
      eval(R"(
         $log = "";
         function logDrag(%this, %what, %payload, %at)
         {
            $log = $log @ %this.getName() SPC %what SPC (%payload == Payload.getId()) SPC %at @ "\n";
         }
         function ZoneA::onControlDragEnter(%this, %p, %at) { logDrag(%this, "enter", %p, %at); }
         function ZoneA::onControlDragExit(%this, %p, %at) { logDrag(%this, "exit", %p, %at); }
         function ZoneA::onControlDragged(%this, %p, %at) { logDrag(%this, "over", %p, %at); }
         function ZoneA::onControlDropped(%this, %p, %at) { logDrag(%this, "drop", %p, %at); }
         function ZoneB::onControlDragEnter(%this, %p, %at) { logDrag(%this, "enter", %p, %at); }
         function ZoneB::onControlDragExit(%this, %p, %at) { logDrag(%this, "exit", %p, %at); }
         function ZoneB::onControlDragged(%this, %p, %at) { logDrag(%this, "over", %p, %at); }
         function ZoneB::onControlDropped(%this, %p, %at) { logDrag(%this, "drop", %p, %at); }
         function Drag::onControlDropped(%this, %p, %at) { logDrag(%this, "drop on itself", %p, %at); }
         new GuiControl(Screen) {
            new GuiControl(ZoneA) { Position = "0 0"; Extent = "100 100"; };
            new GuiControl(ZoneB) { Position = "200 0"; Extent = "100 100";
               new GuiControl(InB) { Position = "10 10"; Extent = "50 50"; }; };
         };
         Canvas.setContent(Screen);
         new GuiDragAndDropControl(Drag) { Position = "400 300"; Extent = "20 20";
            new GuiControl(Payload) { Extent = "20 20"; }; };
         Canvas.add(Drag);
      )");
   }
   /// Presses at `from` and starts the drag there, as a control's onMouseDown would.
   void startAt(Point2I from, const char* startCall = "Drag.startDragging(10, 10);")
   {
      // The button goes down before the script call, so the drag begins during a press and the
      // later release can end it. The offsets (10, 10) match a pointer at (410, 310) on a control
      // at (400, 300).
      moveTo(from.x, from.y);
      mouseButton(KEY_BUTTON0, SI_MAKE);
      eval(startCall);
   }
};

TEST_F(DragAndDrop, CrossingZonesCallsExitAndEnterOnceAndTheDropLands)
{
   startAt(Point2I(410, 310));
   EXPECT_EQ(canvas->getMouseLockedControl(), control("Drag"));
   // The first move into ZoneA gives both an enter and an over line, the second just another over.
   // On the way to ZoneB, the exit of the old zone comes before the enter of the new one.
   moveTo(50, 50);
   moveTo(60, 50);
   moveTo(250, 50); // over ZoneB's child: ZoneB answers for it
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_EQ(eval("return $log;"), "ZoneA enter 1 50 50\n"
                                   "ZoneA over 1 50 50\n"
                                   "ZoneA over 1 60 50\n"
                                   "ZoneA exit 1 250 50\n"
                                   "ZoneB enter 1 250 50\n"
                                   "ZoneB over 1 250 50\n"
                                   "ZoneB drop 1 250 50\n");
   // The corner is the pointer less the offsets: 250 - 10 = 240 and 50 - 10 = 40.
   EXPECT_EQ(boundsOf("Drag"), "240 40 20 20") << "the pointer keeps its place on the control";
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   EXPECT_NE(control("Drag"), nullptr) << "kept without deleteOnMouseUp";
}

TEST_F(DragAndDrop, ThePressTakesTheMouseFromItsHolderAndTheDropCanDeleteTheControl)
{
   eval("Drag.deleteOnMouseUp = true;");
   // ZoneA holds the mouse before the drag starts, so startDragging() has to take the lock over
   // from it.
   canvas->mouseLock(control("ZoneA"));
   startAt(Point2I(410, 310), "Drag.startDragging();");
   EXPECT_EQ(canvas->getMouseLockedControl(), control("Drag"));
   moveTo(250, 50);
   EXPECT_EQ(boundsOf("Drag"), "250 50 20 20") << "without offsets the corner follows the pointer";
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // The name no longer resolves after the release, because the control has deleted itself.
   EXPECT_EQ(control("Drag"), nullptr);
   // The logged position is the corner plus half the 20 x 20 extent, (250 + 10, 50 + 10), and not
   // the pointer. In the test above the two coincide, because the offsets were that same half.
   EXPECT_NE(eval("return $log;").find("ZoneB drop 1 260 60"), std::string::npos) << eval("return $log;");
}

TEST_F(DragAndDrop, NothingIsCalledWithoutAPayloadOrOverEmptySpace)
{
   startAt(Point2I(410, 310));
   moveTo(500, 400); // over the screen only
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_EQ(eval("return $log;"), "") << "the drag control is never its own target";

   // The drag control is still there, as deleteOnMouseUp is off. Now it has nothing to deliver, so
   // even a drop on ZoneA leaves the log empty.
   eval("Payload.delete();");
   startAt(Point2I(410, 310));
   moveTo(50, 50);
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_EQ(eval("return $log;"), "");
}
} // namespace
