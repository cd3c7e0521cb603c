// Controls whose onWake deletes them or a control above them while they join
// an awake parent: the control that joins, the one it joins and every caller
// in between (a container laying its children out, the set's add, a script
// "new" placing a sub-object) must stop touching what went.
#include <gtest/gtest.h>

#include <string>

#include "guiCanvasSupport.h"
#include "sim/simBase.h"

using namespace canvastest;

namespace
{
class WakeDeletion : public CanvasFixture
{
};

const char* const kNames[] = {"Screen", "P", "C", "D"};
} // namespace

TEST_F(WakeDeletion, ControlsDeletedAsTheyWakeLeaveTheScriptRunning)
{
   struct Case
   {
      const char* what;
      /// Callbacks of the controls named C and P (namespaces of their names).
      const char* callbacks;
      /// Run with Screen, an empty control, as the canvas content.
      const char* script;
      /// The controls of kNames that exist afterwards.
      const char* exists;
      /// Screen's child count afterwards (-1: Screen is gone).
      S32 screenChildren;
   };
   const Case cases[] = {
       {"a control deleting itself before the rest of its class's onWake",
        "function C::onWake(%this) { %this.delete(); }", "Screen.add(new GuiTextCtrl(C));", "Screen", 0},
       {"a child deleting its parent as the parent wakes", "function C::onWake(%this) { P.delete(); }",
        "Screen.add(new GuiControl(P) { new GuiControl(C); new GuiControl(D); });", "Screen", 0},
       {"a child deleting the canvas content as its parent wakes", "function C::onWake(%this) { Screen.delete(); }",
        "Screen.add(new GuiControl(P) { new GuiControl(C); });", "", -1},
       {"a scroll control deleted by the child it takes", "function C::onWake(%this) { P.delete(); }",
        "Screen.add(new GuiScrollCtrl(P)); P.add(new GuiControl(C), new GuiControl(D));", "Screen D", 0},
       {"a stack deleted by the child it takes", "function C::onWake(%this) { P.delete(); }",
        "Screen.add(new GuiStackControl(P)); P.add(new GuiControl(C));", "Screen", 0},
       {"a stack deleted by the sub-object its \"new\" places in it",
        "function P::onAdd(%this) { Screen.add(%this); } function C::onWake(%this) { P.delete(); }",
        "$v = new GuiStackControl(P) { new GuiControl(C); new GuiControl(D); };", "Screen D", 0},
       {"a control deleting itself as it wakes during its own onAdd",
        "function C::onAdd(%this) { Screen.add(%this); } function C::onWake(%this) { %this.delete(); }",
        "$v = new GuiTextCtrl(C);", "Screen", 0},
   };

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Callbacks of earlier cases are emptied first.
      eval("function C::onWake(%this) {} function C::onAdd(%this) {} function P::onAdd(%this) {}");
      eval(c.callbacks);
      eval("new GuiControl(Screen) { extent = \"640 480\"; }; Canvas.setContent(Screen);");
      Con::setVariable("$v", "unset");
      eval(std::string(c.script) + " $after = \"ran\";");

      EXPECT_STREQ(Con::getVariable("$after"), "ran");
      if (std::string(c.script).find("$v") == 0)
      {
         EXPECT_STREQ(Con::getVariable("$v"), "0");
      }
      std::string exists;
      for (const char* name : kNames)
         if (Sim::lookupObject(name))
            exists += std::string(exists.empty() ? "" : " ") + name;
      EXPECT_EQ(exists, c.exists);
      EXPECT_EQ(eval("return isObject(Screen) ? Screen.getCount() : -1;"), std::to_string(c.screenChildren));

      for (const char* name : {"D", "C", "P", "Screen"})
         if (SimObject* object = Sim::lookupObject(name))
            object->deleteFromSim();
   }
}
