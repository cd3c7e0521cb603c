// The GUI editor driven as a user drives it: clicks that pick, drags that move
// with and without snapping and axis lock, drops into containers, sizing
// knobs, marquees, keys; and the script side: justify, nudge, clipboard files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "../guiControlsSupport.h"
#include "console/consoleFunctions.h"
#include "gui/editor/guiControlListPopup.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiRulerCtrl.h"
#include "harness/testEnvironment.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

using namespace canvastest;

namespace
{
constexpr U8 Shift = 0x01;
constexpr U8 Ctrl = 0x04;

class Editor : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval(R"(
         new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new GuiControl(Root) { position = "0 0"; extent = "640 480";
               new GuiControl(A) { position = "13 20"; extent = "40 30"; };
               new GuiControl(B) { position = "100 20"; extent = "40 30"; };
               new GuiControl(Box) { position = "300 200"; extent = "200 150"; isContainer = true;
                  new GuiControl(Inner) { position = "10 10"; extent = "30 30"; };
               };
            };
            new GuiEditCtrl(Ed) { profile = EditorProfile; position = "0 0"; extent = "640 480"; };
         };
         Canvas.setContent(Screen);
         Ed.setRoot(Root);
         $log = "";
         function logged(%what) { $log = $log @ %what @ ";"; }
         function Ed::onClearSelected(%this) { logged("clear"); }
         function Ed::onAddSelected(%this, %id) { logged("add " @ %id.getName()); }
         function Ed::onRemoveSelected(%this, %id) { logged("remove " @ %id.getName()); }
         function Ed::onSelect(%this, %id) { logged("select " @ %id.getName()); }
         function Ed::onPreEdit(%this, %set) { logged("pre " @ %set.getCount()); }
         function Ed::onPostEdit(%this, %set) { logged("post " @ %set.getCount()); }
         function Ed::onSelectionParentChange(%this) { logged("parent"); }
         function Ed::onTrashSelection(%this, %set) { logged("trash " @ %set.getCount()); }
         function Ed::onDelete(%this) { logged("delete"); }
         function Ed::onAddNewCtrlSet(%this, %set) { logged("pasted " @ %set.getCount()); }
      )");
      editor = dynamic_cast<GuiEditCtrl*>(control("Ed"));
      ASSERT_NE(editor, nullptr);
      log();
   }

   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   std::string pos(const char* name) { return eval(std::string("return ") + name + ".position;"); }
   std::string ext(const char* name) { return eval(std::string("return ") + name + ".extent;"); }

   /// Moves the mouse with modifier bits held (a drag while a button is down).
   void dragTo(S32 x, S32 y, U8 modifier = 0)
   {
      MouseMotionEvent event;
      event.xPos = x;
      event.yPos = y;
      event.modifier = modifier;
      canvas->processMouseMotion(event);
   }
   void drag(S32 x1, S32 y1, S32 x2, S32 y2, U8 modifier = 0)
   {
      press(x1, y1, modifier);
      dragTo((x1 + x2) / 2, (y1 + y2) / 2, modifier);
      dragTo(x2, y2, modifier);
      release(modifier);
   }
   std::vector<std::string> selectedNames()
   {
      std::vector<std::string> names;
      for (GuiControl* c : editor->selection())
         names.push_back(c->getName() ? c->getName() : "");
      return names;
   }

   GuiEditCtrl* editor = nullptr;
};

TEST_F(Editor, FirstClickSelectsAndASecondPressDragsWithSnapping)
{
   eval("Ed.setSnapToGrid(8);");
   drag(20, 30, 25, 30);
   EXPECT_EQ(pos("A"), "13 20") << "a first press only selects";
   EXPECT_EQ(log(), "clear;add A;select A;");

   // Pressed again and dragged 5 to the right: 13 + 5 snaps down to 16.
   drag(20, 30, 25, 30);
   EXPECT_EQ(pos("A"), "16 16");
   EXPECT_EQ(log(), "pre 1;select A;post 1;");
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Pick);
}

/// A control that takes the editor's drags itself.
class DragTaker : public GuiControl
{
 public:
   bool onMouseDraggedEditor(const GuiInputEvent&, Point2I) override
   {
      ++drags;
      return true;
   }
   S32 drags = 0;
};

TEST_F(Editor, AControlThatTakesTheDragIsNotMoved)
{
   auto* taker = new DragTaker;
   taker->setPosition(Point2I(200, 20));
   taker->setExtent(Point2I(40, 30));
   ASSERT_TRUE(taker->addToSimNamed("Taker"));
   control("Root")->addObject(taker);
   drag(210, 30, 215, 30);
   // Pressed again and dragged within itself: it takes every step.
   drag(210, 30, 230, 30);
   EXPECT_GT(taker->drags, 0);
   EXPECT_EQ(pos("Taker"), "200 20");
}

TEST_F(Editor, ShiftClicksAddRemoveAndReplaceAcrossContainers)
{
   clickWith(20, 30, 0);
   clickWith(110, 30, Shift);
   EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "B"}));
   clickWith(20, 30, Shift);
   EXPECT_EQ(selectedNames(), (std::vector<std::string>{"B"}));
   log();
   // A control of another container replaces the selection and the add set.
   clickWith(320, 220, Shift);
   EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Inner"}));
   EXPECT_EQ(eval("return Ed.getCurrentAddSet() == Box.getId();"), "1");
   EXPECT_EQ(log(), "clear;add Inner;select Inner;");
}

TEST_F(Editor, ShiftDragLocksTheAxisNearTheStart)
{
   clickWith(20, 30, 0);
   press(20, 30, 0);
   dragTo(60, 34, Shift); // within 9 of the start vertically
   dragTo(80, 36, Shift);
   release(Shift);
   EXPECT_EQ(pos("A"), "73 20");
}

TEST_F(Editor, DragOverAContainerReparentsWithoutMovingOnScreen)
{
   clickWith(20, 30, 0);
   log();
   drag(20, 30, 350, 260);
   EXPECT_EQ(eval("return A.getGroup().getName();"), "Box");
   // Canvas position 343, 250 inside Box at 300, 200.
   EXPECT_EQ(pos("A"), "43 50");
   EXPECT_EQ(log(), "pre 1;parent;select A;post 1;");
   EXPECT_EQ(eval("return Ed.getCurrentAddSet() == Box.getId();"), "1");
}

TEST_F(Editor, LockedControlsStayPutInDragsAndSizing)
{
   // Every selected control locked: the drag moves nothing and changes no parent.
   eval("A.locked = true; B.locked = true;");
   clickWith(20, 30, 0);
   clickWith(110, 30, Shift);
   drag(20, 30, 350, 260);
   EXPECT_EQ(pos("A"), "13 20");
   EXPECT_EQ(pos("B"), "100 20");
   EXPECT_EQ(eval("return A.getGroup().getName();"), "Root");

   // One unlocked among them: only it moves.
   eval("B.locked = false;");
   drag(20, 30, 30, 40);
   EXPECT_EQ(pos("A"), "13 20");
   EXPECT_EQ(pos("B"), "110 30");

   // Sizing a locked control through its knob changes nothing.
   eval("Ed.select(A);");
   drag(56, 53, 90, 90);
   EXPECT_EQ(ext("A"), "40 30");
}

TEST_F(Editor, KnobsResizeAndClampToTheMinimumExtent)
{
   eval("A.minExtent = \"8 8\"; Ed.select(A);");
   log();
   // Bottom-right knob of 13,20 40x30 at (56, 53).
   drag(56, 53, 80, 70);
   EXPECT_EQ(pos("A"), "13 20");
   EXPECT_EQ(ext("A"), "67 50");
   EXPECT_EQ(log(), "pre 1;select A;select A;select A;post 1;");
   // The left knob pulled past the right edge stops at the minimum width.
   drag(9, 45, 200, 45);
   EXPECT_EQ(pos("A"), "72 20");
   EXPECT_EQ(ext("A"), "8 50");
}

// A control whose resize script deletes it ends the knob's step there: the
// editor tells its script nothing more of that control.
TEST_F(Editor, AKnobDragStopsAtAControlItsResizeScriptDeleted)
{
   eval("new GuiScriptNotifyCtrl(N) { position = \"13 100\"; extent = \"40 30\"; onResize = true; };"
        "Root.add(N); function N::onResize(%this) { logged(\"resize\"); %this.delete(); } Ed.select(N);");
   log();
   // Bottom-right knob of 13,100 40x30 at (56, 133). Input runs inside a
   // pass of the engine's loop, which keeps what script deletes in memory
   // until the pass is done.
   {
      Sim::LoopPassScope pass;
      drag(56, 133, 80, 150);
   }
   EXPECT_EQ(eval("return isObject(N);"), "0");
   const std::string steps = log();
   EXPECT_NE(steps.find("resize;"), std::string::npos) << steps;
   EXPECT_EQ(steps.find("select"), std::string::npos) << steps;
}

// The press's focus change runs the focused text field's validate, which may
// delete the root or the editor: the press goes no further.
TEST_F(Editor, APressWhoseFocusChangeDeletesTheRootOrTheEditorGoesNoFurther)
{
   eval("new GuiTextEditCtrl(Field) { profile = EditorProfile; position = \"600 450\"; extent = \"30 20\"; };"
        "Screen.add(Field);");
   struct Case
   {
      const char* validate;
      const char* gone;
      const char* setUp;
   };
   const Case cases[] = {
       {"Root.delete();", "Root", ""},
       // A new root under the editor, so that the press reaches the editor.
       {"Ed.delete();", "Ed",
        "new GuiControl(Root2) { position = \"0 0\"; extent = \"640 480\"; }; Screen.add(Root2);"
        "Screen.bringToFront(Root2); Ed.setRoot(Root2);"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.validate);
      eval(std::string(c.setUp) + "Field.validate = \"" + c.validate + "\"; Field.setFirstResponder();");
      {
         Sim::LoopPassScope pass;
         press(200, 300);
         release();
      }
      EXPECT_EQ(eval(std::string("return isObject(") + c.gone + ");"), "0");
   }
}

// A knob drag tells the add set of each resize once the control has told it
// too; the add set's script may then delete the control or the editor, which
// hears nothing more of that control.
TEST_F(Editor, AKnobDragStopsWhenTheAddSetsScriptDeletesTheControlOrTheEditor)
{
   // Heard even for a control that is gone.
   eval("function Ed::onSelect(%this, %id) { logged(\"select\"); }");
   for (const char* act : {"%child.delete();", "Ed.delete();"})
   {
      SCOPED_TRACE(act);
      eval(std::string(
               "if (isObject(NP)) NP.delete(); $told = 0;"
               "new GuiScriptNotifyCtrl(NP) { position = \"13 100\"; extent = \"200 100\"; onChildResized = true;"
               "   new GuiControl(NC) { position = \"0 0\"; extent = \"40 30\"; }; };"
               "Root.add(NP); Ed.select(NC);"
               "function NP::onChildResized(%this, %child)"
               "{ logged(\"childResized\"); $told = $told + 1; if ($told == 2) { ") +
           act + " } }");
      log();
      // Bottom-right knob of NC at (56, 133).
      {
         Sim::LoopPassScope pass;
         drag(56, 133, 80, 150);
      }
      const std::string steps = log();
      EXPECT_NE(steps.find("childResized;childResized;"), std::string::npos) << steps;
      EXPECT_EQ(steps.find("select"), std::string::npos) << steps;
   }
}

// The axis lock puts each control back to its own start point, although a
// resize script took another out of the selection (deselected or deleted).
TEST_F(Editor, TheAxisLockFindsEachControlsStartAfterTheSelectionShrinks)
{
   for (const char* act : {"Ed.removeSelection(%this);", "%this.delete();"})
   {
      SCOPED_TRACE(act);
      eval(std::string("if (isObject(NA)) NA.delete(); if (isObject(NB)) NB.delete();"
                       "new GuiScriptNotifyCtrl(NA) { position = \"13 100\"; extent = \"40 30\"; onResize = true; };"
                       "new GuiScriptNotifyCtrl(NB) { position = \"100 130\"; extent = \"40 30\"; };"
                       "Root.add(NA); Root.add(NB); $acted = 0;"
                       "function NA::onResize(%this) { if (!$acted) { $acted = 1; ") +
           act + " } }");
      clickWith(33, 115, 0);
      clickWith(120, 145, Shift);
      ASSERT_EQ(selectedNames(), (std::vector<std::string>{"NA", "NB"}));
      {
         Sim::LoopPassScope pass;
         press(33, 115, 0);
         dragTo(33, 145);        // both move down 30; NA leaves the selection
         dragTo(53, 117, Shift); // within 9 of the start vertically
         release(Shift);
      }
      EXPECT_EQ(eval("return $acted;"), "1");
      EXPECT_EQ(pos("NB"), "120 130");
   }
}

// Controls hidden while the drop target is found are shown again, whether the
// parent's script deselected them or deleted the editor meanwhile.
TEST_F(Editor, ControlsHiddenToFindTheDropTargetAreShownAgain)
{
   eval("new GuiScriptNotifyCtrl(NP) { position = \"13 300\"; extent = \"200 100\"; onChildResized = true;"
        "   isContainer = true;"
        "   new GuiControl(NA) { position = \"10 10\"; extent = \"40 30\"; };"
        "   new GuiControl(NB) { position = \"100 10\"; extent = \"40 30\"; }; };"
        "Root.add(NP);"
        "function NP::onChildResized(%this, %child) { if (!%child.visible) { $hidden = %child; eval($hideAct); } }");
   for (const char* act : {"Ed.removeSelection($hidden);", "Ed.delete();"})
   {
      SCOPED_TRACE(act);
      eval(std::string("$hideAct = \"") + act + "\";");
      // NA at canvas (23, 310), NB at (113, 310).
      clickWith(40, 325, 0);
      clickWith(130, 325, Shift);
      ASSERT_EQ(selectedNames(), (std::vector<std::string>{"NA", "NB"}));
      {
         Sim::LoopPassScope pass;
         drag(40, 325, 50, 330);
      }
      EXPECT_EQ(eval("return NA.visible SPC NB.visible;"), "1 1");
   }
}

TEST_F(Editor, MarqueePicksControlsWhollyInside)
{
   drag(5, 5, 145, 60);
   EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A", "B"}));
   eval("Ed.clearSelection();");
   drag(5, 5, 120, 60); // B sticks out
   EXPECT_EQ(selectedNames(), (std::vector<std::string>{"A"}));
}

TEST_F(Editor, RightClickChoosesTheAddSet)
{
   moveTo(320, 220);
   mouseButton(KEY_BUTTON0 + 1, SI_MAKE);
   mouseButton(KEY_BUTTON0 + 1, SI_BREAK);
   EXPECT_EQ(eval("return Ed.getCurrentAddSet() == Inner.getId();"), "1");
}

TEST_F(Editor, DeleteKeyTrashesTheSelectionButNotWithControl)
{
   clickWith(20, 30, 0);
   log();
   key(KEY_DELETE, SI_MAKE, Ctrl);
   EXPECT_EQ(eval("return A.getGroup().getName();"), "Root");
   key(KEY_DELETE, SI_MAKE, 0);
   EXPECT_EQ(eval("return A.getGroup() == Ed.getTrash();"), "1");
   EXPECT_EQ(log(), "trash 1;delete;");
   EXPECT_TRUE(selectedNames().empty());
}

TEST_F(Editor, JustifyModes)
{
   eval(R"(
      new GuiControl(C1) { position = "5 0"; extent = "20 10"; };
      new GuiControl(C2) { position = "50 100"; extent = "30 10"; };
      new GuiControl(C3) { position = "10 40"; extent = "190 10"; };
      Root.add(C1); Root.add(C2); Root.add(C3);
      Ed.clearSelection(); Ed.addSelection(C1.getId()); Ed.addSelection(C2.getId()); Ed.addSelection(C3.getId());
   )");
   eval("Ed.justify(5);");
   EXPECT_EQ(pos("C1") + "|" + pos("C3") + "|" + pos("C2"), "5 0|10 50|50 100");
   eval("Ed.justify(2);");
   EXPECT_EQ(pos("C1") + "|" + pos("C2") + "|" + pos("C3"), "180 0|170 100|10 50");
   eval("Ed.justify(1);");
   EXPECT_EQ(pos("C1") + "|" + pos("C2"), "95 0|90 100");
   eval("Ed.justify(4); Ed.justify(9);");
   EXPECT_EQ(pos("C1") + "|" + pos("C3"), "95 100|10 100");

   // One control: justify changes nothing; two: bringToFront changes nothing.
   eval("Ed.clearSelection(); Ed.addSelection(C1.getId()); Ed.justify(0);");
   EXPECT_EQ(pos("C1"), "95 100");
   eval("Ed.addSelection(C2.getId()); Ed.bringToFront();");
   EXPECT_EQ(eval("return Root.getObject(Root.getCount() - 1).getName();"), "C3");
   eval("Ed.clearSelection(); Ed.addSelection(C1.getId()); Ed.bringToFront();");
   EXPECT_EQ(eval("return Root.getObject(Root.getCount() - 1).getName();"), "C1");
   eval("Ed.pushToBack();");
   EXPECT_EQ(eval("return Root.getObject(0).getName();"), "C1");
}

TEST_F(Editor, NudgesMoveToTheNextGridLine)
{
   eval("Ed.setSnapToGrid(8); Ed.select(A); A.locked = true;");
   eval("Ed.moveSelection(1, 0);"); // 14 -> 16: locked controls nudge too
   EXPECT_EQ(pos("A"), "16 20");
   eval("Ed.moveSelection(-1, 0);"); // 15 -> 8
   EXPECT_EQ(pos("A"), "8 20");
   eval("Ed.setSnapToGrid(0); Ed.moveSelection(-3, 5);");
   EXPECT_EQ(pos("A"), "5 25");
}

TEST_F(Editor, ClipboardRoundTripAndItsLimits)
{
   eval("A.extent = \"41 31\"; Ed.select(A); Ed.addSelection(Box.getId());");
   eval("Ed.saveSelection(\"clip/copied.gui\"); $box = Box.getId();");
   EXPECT_EQ(eval("return isFile(\"clip/copied.gui\");"), "1");
   log();
   eval("Ed.setCurrentAddSet(Box); Ed.loadSelection(\"clip/copied.gui\");");
   EXPECT_EQ(eval("return $box.getCount();"), "3");
   EXPECT_EQ(eval("return $box.getObject(1).extent SPC $box.getObject(2).getObject(0).extent;"), "41 31 30 30");
   EXPECT_EQ(log(), "clear;clear;add A;add Box;pasted 2;");
   EXPECT_EQ(eval("return isObject(guiClipboard);"), "0");

   // Nothing selected: nothing is written.
   eval("Ed.clearSelection(); Ed.saveSelection(\"clip/none.gui\");");
   EXPECT_EQ(eval("return isFile(\"clip/none.gui\");"), "0");

   // A file that defines no clipboard set changes nothing and says nothing.
   const std::string plain = plxtest::makeScratchDir("editorClip") + "/plain.cs";
   std::ofstream(plain) << "$ranPlain = 1;\n";
   // Only the game's folders are read: a file elsewhere is not run.
   eval("$ranPlain = 0; Ed.loadSelection(\"" + plain + "\");");
   EXPECT_EQ(eval("return $ranPlain;"), "0");
   EXPECT_TRUE(sawLine("is not a file of the game's folders"));
   EXPECT_EQ(log(), "");
}

// The clipboard set is deleted once found, whatever its callbacks did: when
// script deletes it first, or deletes the editor in the middle of the paste.
TEST_F(Editor, ThePastedClipboardGoesWhateverTheCallbacksDo)
{
   // A clipboard file is plain text, which checked script files refuse (and
   // then refuse every later file): each paste here runs with the check off.
   Con::resetScriptExecution();
   eval("setScriptHashing(false);");
   struct Restore
   {
      ~Restore() { Con::resetScriptExecution(); }
   } restore;
   eval("Ed.select(A); Ed.saveSelection(\"clip/one.gui\");");
   eval("function Ed::onAddNewCtrlSet(%this, %set) { guiClipboard.delete(); }");
   // Called as native code is, with no script frame around it.
   editor->loadSelection("clip/one.gui");
   EXPECT_EQ(eval("return isObject(guiClipboard);"), "0");
   EXPECT_EQ(eval("return Root.getCount();"), "4");

   eval("function Ed::onAddSelected(%this, %id) { %this.delete(); }");
   eval("Ed.loadSelection(\"clip/one.gui\");");
   EXPECT_EQ(eval("return isObject(Ed) SPC isObject(guiClipboard);"), "0 0");
}

TEST(EditorGeometry, KnobsAndGridDots)
{
   Point2I knobs[8];
   GuiEditCtrl::knobPoints(RectI(10, 20, 40, 30), knobs);
   const Point2I expected[8] = {{6, 16}, {29, 16}, {53, 16}, {6, 53}, {29, 53}, {53, 53}, {6, 34}, {53, 34}};
   for (S32 i = 0; i < 8; i++)
      EXPECT_EQ(knobs[i], expected[i]) << i;
   const std::pair<S32, S32> dots[] = {{2, 8}, {4, 8}, {6, 6}, {3, 6}, {1, 4}, {10, 10}};
   for (const auto& [grid, spacing] : dots)
      EXPECT_EQ(GuiEditCtrl::gridDotSpacing(grid), spacing) << grid;
}
TEST(EditorRuler, TicksByContentCoordinate)
{
   // Content 30 (ruler x 5 with the content at -25): a short tick; 40 longer; 100 longest.
   const std::pair<S32, S32> ticks[] = {{30, 6},  {40, 4},   {100, 1}, {0, 1},  {-30, 6},
                                        {-40, 4}, {-100, 1}, {5, -1},  {-5, -1}};
   for (const auto& [content, start] : ticks)
      EXPECT_EQ(GuiEditorRuler::tickStart(content), start) << content;
}

TEST_F(Editor, ClassListHoldsControlClassesSorted)
{
   auto* list = new GuiControlListPopUp;
   ASSERT_TRUE(list->addToSim());
   std::vector<std::string> names;
   for (const auto& entry : list->mEntries)
   {
      names.push_back(entry.buf);
      EXPECT_EQ(entry.id, 0);
   }
   auto has = [&names](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
   EXPECT_TRUE(has("GuiControl"));
   EXPECT_TRUE(has("GuiEditCtrl"));
   EXPECT_TRUE(has("GuiButtonCtrl"));
   EXPECT_FALSE(has("GuiCanvas"));
   EXPECT_FALSE(has("GuiEffectCanvas"));
   EXPECT_FALSE(has("GuiInputCtrl"));
   EXPECT_FALSE(has("SimObject"));
   EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                              [](const std::string& a, const std::string& b)
                              { return platformStricmp(a.c_str(), b.c_str()) < 0; }));
   list->deleteFromSim();
}
} // namespace
