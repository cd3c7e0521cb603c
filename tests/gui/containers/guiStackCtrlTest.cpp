// The stack control's layout: vertical and horizontal stacking tables, hidden
// children, shrinking to the children, and no nested layout while one runs.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiStackCtrl.h"

using namespace canvastest;
using namespace containertest;

/// Counts how often it is given bounds.
class GuiCountingCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;
   // Counts from creation on, so a test sets it to 0 before the change it wants to measure.
   S32 boundsCalls = 0;
   using Parent::setBounds;
   // Declaring this hides other base functions of the same name, which is why the using line above
   // brings them back. The call is passed on after counting, so the control behaves in a layout
   // like a plain one.
   void setBounds(const Point2I& position, const Point2I& extent) override
   {
      boundsCalls++;
      Parent::setBounds(position, extent);
   }
   DECLARE_CONOBJECT(GuiCountingCtrl);
};
// Registers the class with the console, so that test scripts can create it by name.
IMPLEMENT_CONOBJECT(GuiCountingCtrl);

namespace
{
// Tests here compare bounds as text, in the order x, y, width, height. Only the check for a nested
// layout needs the C++ object itself.
class Stack : public CanvasFixture
{
 protected:
   GuiStackControl* stack() { return dynamic_cast<GuiStackControl*>(control("Stack")); }
   void makeStack(const std::string& fields, const std::string& children)
   {
      // The fields come before the children in the script, so the stack's own settings are written
      // ahead of the child blocks.
      eval("new GuiControl(Screen) { new GuiStackControl(Stack) { " + fields + " " + children +
           " }; }; Canvas.setContent(Screen);");
   }
};

// Three different widths and heights make a swapped order or a mixed-up axis visible. Without
// padding they add up to 120 across and 90 down.
const char* const ThreeChildren = R"(
   new GuiControl(A) { Extent = "30 20"; };
   new GuiControl(B) { Extent = "40 30"; };
   new GuiControl(C) { Extent = "50 40"; };
)";

struct StackCase
{
   const char* name;
   const char* fields;
   const char* a;
   const char* b;
   const char* c;
   // The bounds of the stack itself after the layout, which may differ from the extent given in
   // the fields.
   const char* stack;
};

TEST_F(Stack, LayoutTable)
{
   // With a padding of 5 the tops are 0, 20 + 5 = 25 and 25 + 30 + 5 = 60, and the total is 60 +
   // 40 + 5 = 105. The horizontal row with 2 ends at 74 + 50 + 2 = 126. The reversed rows count
   // back from the far edge: 200 - 20 = 180, 180 - 30 = 150, 150 - 40 = 110.
   const StackCase cases[] = {
       {"vertical with padding: the stack becomes the total, trailing padding included",
        "Extent = \"100 10\"; Padding = 5;", "0 0 100 20", "0 25 100 30", "0 60 100 40", "0 0 100 105"},
       {"a vertical stack taller than its children shrinks to them", "Extent = \"100 500\";", "0 0 100 20",
        "0 20 100 30", "0 50 100 40", "0 0 100 90"},
       {"horizontal: each keeps its width and takes the stack's height; the stack grows",
        "StackingType = Horizontal; Extent = \"50 60\"; Padding = 2;", "0 0 30 60", "32 0 40 60", "74 0 50 60",
        "0 0 126 60"},
       {"a horizontal stack wider than its children keeps its width", "StackingType = Horizontal; Extent = \"400 60\";",
        "0 0 30 60", "30 0 40 60", "70 0 50 60", "0 0 400 60"},
       {"dynamic and wider than high stacks horizontally", "StackingType = Dynamic; Extent = \"300 60\";", "0 0 30 60",
        "30 0 40 60", "70 0 50 60", "0 0 300 60"},
       {"bottom to top: the first child sits at the bottom", "VertStacking = \"Bottom to Top\"; Extent = \"100 200\";",
        "0 180 100 20", "0 150 100 30", "0 110 100 40", "0 0 100 200"},
       {"right to left: the first child sits at the right",
        "StackingType = Horizontal; HorizStacking = \"Right to Left\"; Extent = \"300 60\";", "270 0 30 60",
        "230 0 40 60", "180 0 50 60", "0 0 300 60"},
   };
   for (const StackCase& c : cases)
   {
      makeStack(c.fields, ThreeChildren);
      EXPECT_EQ(boundsOf("A"), c.a) << c.name;
      EXPECT_EQ(boundsOf("B"), c.b) << c.name;
      EXPECT_EQ(boundsOf("C"), c.c) << c.name;
      EXPECT_EQ(boundsOf("Stack"), c.stack) << c.name;
      // The names are used again in the next round, so this set has to go first.
      eval("Screen.delete();");
   }
}

TEST_F(Stack, HiddenChildrenTakeNoRoomAndKeepTheirBounds)
{
   makeStack("Extent = \"100 10\";", R"(
      new GuiControl(A) { Extent = "30 20"; };
      new GuiControl(Hidden) { Position = "7 7"; Extent = "33 33"; Visible = false; };
      new GuiControl(C) { Extent = "50 40"; };
   )");
   EXPECT_EQ(boundsOf("C"), "0 20 100 40");
   EXPECT_EQ(boundsOf("Hidden"), "7 7 33 33");
   eval("Hidden.setVisible(true);"); // a child's visibility change re-stacks
   // Once visible it takes its place in child order: it loses its own position, gets the stack's
   // width and keeps only its height of 33. C then starts at 20 + 33 = 53.
   EXPECT_EQ(boundsOf("Hidden"), "0 20 100 33");
   EXPECT_EQ(boundsOf("C"), "0 53 100 40");
   EXPECT_EQ(boundsOf("Stack"), "0 0 100 93");
}

TEST_F(Stack, NeverSmallerThanMinExtentAndReStackedOnEveryChange)
{
   makeStack("Extent = \"100 10\"; MinExtent = \"24 80\";", "new GuiControl(A) { Extent = \"30 20\"; };");
   // The only child is 20 high, so the minimum of 80 decides the height. With B added, 20 + 70 =
   // 90 is above it.
   EXPECT_EQ(boundsOf("Stack"), "0 0 100 80");
   eval("Stack.addGuiControl(new GuiControl(B) { Extent = \"10 70\"; });");
   EXPECT_EQ(boundsOf("Stack"), "0 0 100 90");
   eval("Stack.reorderChild(B.getId(), A.getId());");
   // B is now first, and its 70 pixels set the top of A.
   EXPECT_EQ(boundsOf("A"), "0 70 100 20");
   eval("B.setExtent(100, 100);");
   EXPECT_EQ(boundsOf("A"), "0 100 100 20") << "a child that grows pushes the next one down";
   eval("B.delete();");
   EXPECT_EQ(boundsOf("A"), "0 0 100 20");
   // With B gone the children need only 20 again, and the height falls back to the minimum.
   EXPECT_EQ(boundsOf("Stack"), "0 0 100 80");
}

TEST_F(Stack, AChildResizedByTheLayoutStartsNoSecondLayout)
{
   makeStack("Extent = \"100 10\";", R"(
      new GuiCountingCtrl(A) { Extent = "30 20"; };
      new GuiCountingCtrl(B) { Extent = "40 30"; };
   )");
   auto* a = dynamic_cast<GuiCountingCtrl*>(control("A"));
   auto* b = dynamic_cast<GuiCountingCtrl*>(control("B"));
   // Building the GUI has already placed both children, so the counters start again here.
   a->boundsCalls = b->boundsCalls = 0;
   eval("Stack.setExtent(150, 10);");
   EXPECT_EQ(a->boundsCalls, 1) << "each child is placed once although each reports its new size";
   EXPECT_EQ(b->boundsCalls, 1);
   EXPECT_EQ(boundsOf("B"), "0 20 150 30");
   // While this is set, the stack accepts a new extent but leaves its children where they are.
   stack()->setResizing(true);
   eval("Stack.setExtent(60, 10);");
   EXPECT_EQ(boundsOf("B"), "0 20 150 30") << "held while the inspector fills the stack";
   stack()->setResizing(false);
   eval("Stack.updateStack();");
   // The width of 60 comes from the call made during the hold. It was kept, and only the layout
   // had to be caught up.
   EXPECT_EQ(boundsOf("B"), "0 20 60 30");
}
} // namespace
