// Containers and lists whose own callbacks delete them: a child's resize
// script deleting the container while it lays its children out, and a list's
// selection script closing its dialog. Nothing may touch the deleted control
// afterwards (the sanitizer build reports any read of it), the deletion
// happens, and the canvas goes on working.
#include <gtest/gtest.h>

#include <string>

#include "containers/containerTestSupport.h"
#include "guiControlsSupport.h"

using namespace canvastest;

namespace
{
// The controls are built and woken first, and only then is a callback allowed to delete Box, so
// that the deletion falls in the middle of Box's own work. One test walks a table of containers
// and lists through that sequence; the other reaches the same situation through a wheel step.
// Afterwards script is asked whether Box still exists.
class CallbackDeletion : public PlayerInput<CanvasFixture>
{
};

/// A child whose resize deletes "Box" once armed.
const char* const KillerChild =
    "new GuiScriptNotifyCtrl(Kid) { onResize = true; position = \"0 0\"; extent = \"40 20\"; "
    "horizSizing = \"width\"; vertSizing = \"height\"; };";

// The parts are used in order: controls are created and woken, setup runs, $armed is set, then
// trigger runs. An empty trigger stands for pressing the Delete key.
struct DeletionCase
{
   const char* name;
   /// The controls inside "Screen"; "Box" is the control that goes away.
   std::string controls;
   /// Script run once the controls are awake.
   const char* setup;
   /// What makes the callback run.
   const char* trigger;
};

TEST_F(CallbackDeletion, ContainersAndListsSurviveBeingDeletedByTheirOwnCallbacks)
{
   // A window needs its frame images to wake; a list takes keys with a profile that lets it.
   containertest::setImageVariable("frame", "window");
   // $frame must be set before this runs, since the window profile reads it on creation. The
   // profiles are made outside the loop and serve the cases that name them.
   eval("new GuiControlProfile(WindowProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; bitmap = $frame; };"
        "new GuiControlProfile(KeyListProfile : GuiDefaultProfile) { canKeyFocus = true; };");
   // A std::string, so that the literals in the table can be joined to it with +.
   const std::string kid = KillerChild;
   // Kid sizes with its parent in both directions, so resizing the container reaches Kid's
   // onResize, which deletes that container. Some cases add a plain GuiControl after Kid, which
   // leaves the layout loop another child to visit once Box is gone. Two cases write to $log from
   // code that would run after the deletion, onParentResized and the text list's command, so an
   // empty $log proves they were not reached.
   const DeletionCase cases[] = {
       {"a stack laying out its children", "new GuiStackControl(Box) { extent = \"100 100\"; " + kid + " };", "",
        "Box.updateStack();"},
       {"a stack stacking bottom to top",
        "new GuiStackControl(Box) { VertStacking = \"Bottom to Top\"; extent = \"100 100\"; " + kid + " };", "",
        "Box.updateStack();"},
       {"a control array resized: its children follow its new size",
        "new GuiControlArrayControl(Box) { colCount = 1; colSizes = \"50\"; extent = \"100 100\"; " + kid +
            " new GuiControl(); };",
        "", "Box.resize(0, 0, 200, 150);"},
       {"a dynamic control array refreshing",
        "new GuiDynamicCtrlArrayControl(Box) { extent = \"200 100\"; " + kid + " new GuiControl(); };", "",
        "Box.refresh();"},
       {"a frame set placing its frames", "new GuiFrameSetCtrl(Box) { extent = \"200 100\"; " + kid + " };", "",
        "Box.addColumn();"},
       {"a frame set resized", "new GuiFrameSetCtrl(Box) { extent = \"200 100\"; " + kid + " };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"a plain control resized", "new GuiControl(Box) { extent = \"200 100\"; " + kid + " new GuiControl(); };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"a scroll control resized", "new GuiScrollCtrl(Box) { extent = \"200 100\"; " + kid + " };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"a tab book resized",
        "new GuiTabBookCtrl(Box) { extent = \"200 100\"; new GuiTabPageCtrl(Page) { " + kid + " }; };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"a window resized", "new GuiWindowCtrl(Box) { profile = WindowProfile; extent = \"200 100\"; " + kid + " };",
        "", "Box.resize(0, 0, 300, 200);"},
       {"a rollout resized", "new GuiRolloutCtrl(Box) { extent = \"200 100\"; " + kid + " };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"an auto-scroll control resized", "new GuiAutoScrollCtrl(Box) { extent = \"200 100\"; " + kid + " };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"a form resized", "new GuiFormCtrl(Box) { extent = \"200 100\"; " + kid + " };", "",
        "Box.resize(0, 0, 300, 200);"},
       {"a pane expanding", "new GuiPaneControl(Box) { extent = \"200 100\"; " + kid + " };", "Box.setCollapsed(true);",
        "Box.setCollapsed(false);"},
       {"a notify control whose own resize deletes it as its parent resizes",
        "new GuiControl(Outer) { extent = \"200 100\"; new GuiScriptNotifyCtrl(Box) { onResize = true; "
        "onParentResized = true; horizSizing = \"width\"; extent = \"100 50\"; }; };",
        "function Box::onResize(%this) { if ($armed) %this.delete(); }"
        "function Box::onParentResized(%this) { $log = \"reached\"; }",
        "Outer.resize(0, 0, 300, 100);"},
       {"a list box selecting a range (Shift+click)", "new GuiListBoxCtrl(Box) { AllowMultipleSelections = true; };",
        "Box.addItem(\"a\"); Box.addItem(\"b\"); Box.addItem(\"c\");"
        "function Box::onSelect(%this, %index, %text) { if ($armed) %this.delete(); }",
        "Box.setCurSelRange(0, 2);"},
       {"a text list whose selection closes the dialog",
        "new GuiTextListCtrl(Box) { command = \"$log = $log @ \\\"command\\\";\"; };",
        "Box.addRow(1, \"a\"); Box.addRow(2, \"b\");"
        "function Box::onSelect(%this, %id, %text) { if ($armed) %this.delete(); }",
        "Box.setSelectedRow(1);"},
       {"a text list whose Delete key deletes it", "new GuiTextListCtrl(Box) { profile = KeyListProfile; };",
        "Box.addRow(1, \"a\"); Box.setSelectedRow(0); Box.makeFirstResponder(true);"
        "function Box::onDeleteKey(%this, %id) { if ($armed) %this.delete(); }",
        ""},
   };
   for (const DeletionCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // $armed is false while the screen wakes, because the first layout may already resize Kid
      // and would delete Box before the trigger.
      eval(std::string("$armed = false; $log = \"\"; new GuiControl(Screen) { extent = \"640 480\"; ") + c.controls +
           " }; Canvas.setContent(Screen);");
      // The setup follows setContent since it calls methods on Box, which has to exist by then.
      eval(std::string("function Kid::onResize(%this) { if ($armed) Box.delete(); }") + c.setup);
      // Without this check a Box lost during setup would also satisfy the isObject test below,
      // although the trigger had done nothing.
      ASSERT_EQ(eval("return isObject(Box);"), "1");
      eval("$armed = true;");
      // The Delete key case has made Box the first responder in its setup, so the key press goes
      // to it.
      if (c.trigger[0])
         eval(c.trigger);
      else
         keys("del");
      EXPECT_EQ(eval("return isObject(Box);"), "0") << "the callback ran and deleted the control";
      EXPECT_EQ(eval("return $log;"), "") << "nothing of the deleted control ran after its deletion";
      // The next case uses the names Screen, Box and Kid again, so the old objects have to go
      // first.
      eval("Screen.delete();");
   }
   // The canvas still takes and lays out new controls.
   eval("new GuiControl(Screen) { extent = \"640 480\"; new GuiStackControl(After) { new GuiControl(); }; };"
        "Canvas.setContent(Screen);");
   EXPECT_EQ(eval("return After.isAwake();"), "1");
}

TEST_F(CallbackDeletion, AScrolledChildsMouseMoveMayDeleteTheScrollControlOnAWheelStep)
{
   eval(R"(
      new GuiControl(Screen) { extent = "640 480";
         new GuiScrollCtrl(Box) { extent = "200 100";
            new GuiMouseEventCtrl(Inner) { extent = "180 400"; };
         };
      };
      Canvas.setContent(Screen);
   )");
   // The cursor is placed before onMouseMove is defined, otherwise this move would already delete
   // Box. The wheel step then scrolls Inner, 400 high in a view of 100, under the resting cursor,
   // and the mouse move that follows deletes the scroll control while it is still handling the
   // wheel.
   moveTo(60, 60);
   eval("function Inner::onMouseMove(%this) { Box.delete(); }");
   wheel(-1.0f);
   EXPECT_EQ(eval("return isObject(Box);"), "0");
}
} // namespace
