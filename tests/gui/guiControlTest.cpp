// GuiControl: defaults, sizing rules, hit testing, the wake/sleep life cycle
// with its profile references, keyboard focus, tab order, actions and the
// script interface.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guiCanvasSupport.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "gui/guiControl.h"
#include "platform/frameAllocator.h"
#include "platform/keyCodes.h"
#include "sim/scriptObject.h"
#include "sim/simBase.h"

namespace
{
using canvastest::recordLine;
using canvastest::sawLine;

// Returns the shared list by reference, so the clear() in SetUp empties the list itself and not a
// copy of it.
std::vector<std::string>& consoleLines() { return canvastest::lines(); }
} // namespace

/// A control that counts the notifications it gets and can refuse to wake.
class GuiProbeCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;
   S32 childResizedCalls = 0;
   S32 childAddedCalls = 0;
   S32 loseFocusCalls = 0;
   // When set, onWake answers false without calling the parent. GuiControl::awaken then counts the
   // wake as failed and deletes the control, so a pointer to it must not be used afterwards.
   bool refuseWake = false;

   // Counts before forwarding. The sizing tests read this counter to learn whether a setBounds on
   // a child reached its parent, and forwarding keeps the normal GuiControl reaction in place.
   void childResized(GuiControl* child) override
   {
      childResizedCalls++;
      Parent::childResized(child);
   }
   // Counts only and does not forward. The count stays at zero for a child that was deleted
   // because its wake failed, which is how the wake test proves that the notification comes after
   // a successful wake.
   void onChildAdded(GuiControl*) override { childAddedCalls++; }
   void onLoseFirstResponder() override { loseFocusCalls++; }
   bool onWake() override { return refuseWake ? false : Parent::onWake(); }
   DECLARE_CONOBJECT(GuiProbeCtrl);
};
// Makes the class known to the console, so script text such as new GuiProbeCtrl(Probe) can create
// it. The class name also matters to profiles: an instance with no profile of its own picks up
// GuiProbeProfile when it wakes.
IMPLEMENT_CONOBJECT(GuiProbeCtrl);

// Fixture for the tests that need no window. The string table, frame allocator and console are set
// up once and stay for the whole process, while the Sim is started and shut down around each test,
// so names such as Root or Plain can be used again in the next one.
class GuiControlTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      // These three guards let the fixture run many times in one process: each service is created
      // only if an earlier test has not already done so.
      if (!_StringTable)
         StringTable::create();
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      if (!Con::isActive())
         Con::init();
      // The lines are emptied before the listener is added, so sawLine can only match output from
      // the current test.
      consoleLines().clear();
      Con::addOutputListener(recordLine);
      Sim::startUp();
   }
   void TearDown() override
   {
      // The Sim goes down first, which removes the objects a test left behind. The listener is
      // still attached at that point and is taken off last, balancing the add in SetUp.
      Sim::shutDown();
      Con::removeOutputListener(recordLine);
   }

   static const char* eval(const std::string& script) { return Con::evaluate(script.c_str(), false, nullptr); }

   // Looks a control up by name. The result is null both when no object has the name and when the
   // object is of another class, so a test that has to tell the two apart must ask
   // Sim::lookupObject itself.
   template <class T = GuiControl> static T* find(const char* name)
   {
      return dynamic_cast<T*>(Sim::lookupObject(name));
   }

   /// A registered control of the given class under parent (or in GuiGroup).
   template <class T = GuiControl>
   static T* make(const char* name, GuiControl* parent = nullptr, Point2I position = Point2I(0, 0),
                  Point2I extent = Point2I(64, 64))
   {
      T* control = new T;
      // Position and extent are written straight to the fields before registration, so no parent
      // is notified. Adding to the Sim then raises the extent to MinExtent, so a smaller size
      // asked for here does not survive.
      control->mPosition = position;
      control->mExtent = extent;
      // EXPECT is used and not ASSERT because the fatal form needs a function returning void. A
      // null name registers the control without one.
      EXPECT_TRUE(name ? control->addToSimNamed(name) : control->addToSim());
      if (parent)
         parent->addObject(control);
      return control;
   }

   // Registers a named profile, so that fields and setProfile calls can find it by that name. The
   // flags decide whether controls using it are tab stops and whether they may take the keyboard
   // focus.
   static GuiControlProfile* makeProfile(const char* name, bool tab = false, bool canKeyFocus = false)
   {
      GuiControlProfile* profile = new GuiControlProfile;
      profile->tab = tab;
      profile->canKeyFocus = canKeyFocus;
      EXPECT_TRUE(profile->addToSimNamed(name));
      return profile;
   }

   // Calls a console method the way script would. The vector holds the method name, then a slot
   // left blank for the object, then the arguments from index 2 on. The result is copied into a
   // std::string, so tests compare text and not pointers.
   static std::string method(SimObject* object, const char* name, std::vector<const char*> args = {})
   {
      std::vector<const char*> argv = {name, ""};
      argv.insert(argv.end(), args.begin(), args.end());
      return Con::execute(object, S32(argv.size()), argv.data());
   }
};

TEST_F(GuiControlTest, ScriptCreatedControlsHaveTheirDefaults)
{
   // Plain shows the untouched defaults. Probe asks for 2 by 1 with a minimum of 10 by 4, so
   // registration has to raise both axes.
   eval("new GuiControl(Plain);"
        "new GuiProbeCtrl(Probe) { Extent = \"2 1\"; MinExtent = \"10 4\"; };");
   GuiControl* plain = find("Plain");
   GuiControl* probe = find("Probe");
   ASSERT_NE(plain, nullptr);
   ASSERT_NE(probe, nullptr);

   EXPECT_EQ(plain->getExtent(), Point2I(64, 64));
   EXPECT_TRUE(plain->isVisible());
   EXPECT_FALSE(plain->isActive());
   EXPECT_TRUE(plain->mCanSave);
   EXPECT_EQ(plain->mTipHoverTime, 1000);
   EXPECT_TRUE(plain->mIsContainer) << "exactly GuiControl is a container";
   EXPECT_FALSE(probe->mIsContainer);
   EXPECT_EQ(probe->getExtent(), Point2I(10, 4)) << "the extent is raised to MinExtent on add";
   EXPECT_EQ(plain->getGroup(), Sim::lookupObject("GuiGroup"));

   // Only controls become children.
   eval("new ScriptObject(NotAControl); Plain.addGuiControl(NotAControl); Plain.addGuiControl(Probe);");
   // Two objects were offered to Plain but only Probe went in: the ScriptObject is refused, which
   // leaves exactly one child.
   ASSERT_EQ(plain->size(), 1u);
   EXPECT_EQ(plain->at(0), probe);
   EXPECT_EQ(std::string(method(probe, "getParent")), std::to_string(plain->getId()));
}

TEST_F(GuiControlTest, SetBoundsKeepsMinimumAndNotifiesOnlyOnSizeChange)
{
   // The parent is a probe so that its childResized counter shows which calls on the child are
   // reported upwards. Making and adding the child leaves that counter at zero.
   GuiProbeCtrl* parent = make<GuiProbeCtrl>("Parent", nullptr, Point2I(0, 0), Point2I(200, 200));
   GuiControl* child = make("Child", parent, Point2I(5, 5), Point2I(20, 20));

   // The default minimum is 8 by 2, so a request for 2 by 1 ends as 8 by 2. That still differs
   // from the old 20 by 20, so the parent is told once.
   child->setExtent(Point2I(2, 1));
   EXPECT_EQ(child->getExtent(), Point2I(8, 2));
   EXPECT_EQ(parent->childResizedCalls, 1);

   child->setPosition(Point2I(30, 40));
   EXPECT_EQ(child->getPosition(), Point2I(30, 40));
   EXPECT_EQ(parent->childResizedCalls, 1) << "same extent: moved without telling the parent";

   // Script "setPosition" writes the field only; "resize" and "setExtent" go through setBounds.
   method(child, "setPosition", {"1", "2"});
   EXPECT_EQ(parent->childResizedCalls, 1);
   EXPECT_EQ(method(child, "getPosition"), "1 2");
   method(child, "resize", {"3", "4", "50", "60"});
   EXPECT_EQ(parent->childResizedCalls, 2);
   method(child, "setExtent", {"51", "61"});
   EXPECT_EQ(parent->childResizedCalls, 3);
   EXPECT_EQ(method(child, "getExtent"), "51 61");
   // The centre is the position plus half the extent in whole numbers: 3 + 51 / 2 = 28 and 4 + 61
   // / 2 = 34.
   EXPECT_EQ(method(child, "getCenter"), "28 34");

   // A size margin shrinks every width set through setBounds.
   child->mSizeMargin.set(3, 7);
   // Only the first margin value takes effect here: the width becomes 40 - 3 = 37, while the
   // height stays 40 although the margin's second value is 7.
   child->setExtent(Point2I(40, 40));
   EXPECT_EQ(child->getExtent(), Point2I(37, 40));
}

// One row of the sizing table. Each number is used for both axes, so x is also y and w is also the
// height, and a single row checks the horizontal and the vertical rule together.
struct SizingCase
{
   const char* name;
   S32 rule;
   bool positionAbsolute;
   bool extentsAbsolute;
   S32 x, w; // child before
   S32 oldParent, newParent;
   S32 expectX, expectW; // child after
};

TEST_F(GuiControlTest, ParentResizeAppliesTheSizingRules)
{
   // With the parent growing from 100 to 150, "width" gives 30 + 50 = 80, "left" gives 10 + 50 =
   // 60 and "center" gives (150 - 20) / 2 = 65. In the wider case (99 - 100) / 2 must round down
   // to -1, where plain integer division would give 0. "relative" scales both edges: 10 and 40
   // become 20 and 80, so the width is 60. With the position held at 10, the right edge still
   // moves to 80 and the width is 70. A zero old width gives no ratio, so the child stays as it
   // was.
   const SizingCase cases[] = {
       {"right", horizResizeRight, false, false, 10, 30, 100, 150, 10, 30},
       {"width", horizResizeWidth, false, false, 10, 30, 100, 150, 10, 80},
       {"left", horizResizeLeft, false, false, 10, 30, 100, 150, 60, 30},
       {"center", horizResizeCenter, false, false, 10, 20, 100, 150, 65, 20},
       {"center wider than parent", horizResizeCenter, false, false, 0, 100, 120, 99, -1, 100},
       {"relative", horizResizeRelative, false, false, 10, 30, 100, 200, 20, 60},
       {"relative position absolute", horizResizeRelative, true, false, 10, 30, 100, 200, 10, 70},
       {"relative extents absolute", horizResizeRelative, false, true, 10, 30, 100, 200, 20, 30},
       {"relative from zero width", horizResizeRelative, false, false, 10, 30, 0, 200, 10, 30},
   };
   for (const SizingCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The same rule on both axes: the vertical table has the same values.
      GuiControl* parent = make(nullptr, nullptr, Point2I(0, 0), Point2I(c.oldParent, c.oldParent));
      // Registration has already raised the extent to the minimum, so the old size is written
      // again here. Otherwise the zero width row would start from 8 and never reach the case it is
      // meant for.
      parent->mExtent.set(c.oldParent, c.oldParent); // below MinExtent on purpose
      GuiControl* child = make(nullptr, parent, Point2I(c.x, c.x), Point2I(c.w, c.w));
      child->mHorizSizing = c.rule;
      child->mVertSizing = c.rule;
      child->mPositionAbsolute = c.positionAbsolute;
      child->mExtentsAbsolute = c.extentsAbsolute;
      // This is the step under test. The child's sizing rules and flags must be in place before
      // it, since they are applied while the parent changes size.
      parent->setExtent(Point2I(c.newParent, c.newParent));
      EXPECT_EQ(child->getPosition(), Point2I(c.expectX, c.expectX));
      EXPECT_EQ(child->getExtent(), Point2I(c.expectW, c.expectW));
      // Deleting the parent takes its child along, so each row starts with fresh controls.
      parent->deleteFromSim();
   }
}

TEST_F(GuiControlTest, HitTestingHonoursEdgesModalProfilesAndHiddenControls)
{
   // Two profiles that differ in their modal flag. Under and Over cover the same area, and the
   // later child lies on top, so swapping profiles between them shows which one the search stops
   // at.
   GuiControlProfile* modal = makeProfile("ModalProfile");
   GuiControlProfile* passThrough = makeProfile("PassProfile");
   passThrough->modal = false;

   GuiControl* root = make("Root", nullptr, Point2I(0, 0), Point2I(200, 200));
   GuiControl* under = make("Under", root, Point2I(10, 10), Point2I(50, 50));
   GuiControl* over = make("Over", root, Point2I(10, 10), Point2I(50, 50));
   root->setProfile(modal);
   under->setProfile(modal);
   over->setProfile(passThrough);

   // The point is in the parent's coordinates. The control starts at 10 and is 50 wide, so it
   // covers 10 to 59, and 60 is the first coordinate outside.
   EXPECT_TRUE(under->pointInControl(Point2I(59, 59)));
   EXPECT_FALSE(under->pointInControl(Point2I(60, 30))) << "the right edge is outside";
   EXPECT_FALSE(under->pointInControl(Point2I(30, 60))) << "the bottom edge is outside";

   EXPECT_EQ(root->findHitControl(Point2I(20, 20)), under) << "a non-modal control lets the mouse through";
   under->setProfile(passThrough);
   EXPECT_EQ(root->findHitControl(Point2I(20, 20)), root) << "nothing modal beneath: the parent";

   // Over is now modal but hidden, so visibility is the only thing that keeps it from being hit.
   // The search falls to Root because Under still has the pass-through profile.
   over->setProfile(modal);
   over->setVisible(false);
   EXPECT_EQ(root->findHitControl(Point2I(20, 20)), root);
   over->mAlwaysUseMouseEvents = true;
   EXPECT_EQ(root->findHitControl(Point2I(20, 20)), over) << "hidden but still hit-tested";

   // The same point is asked for twice. Starting at layer 2 leaves out Over on layer 3, while the
   // script call passes no layer and still finds it.
   over->setLayer(3);
   EXPECT_EQ(root->findHitControl(Point2I(20, 20), 2), root) << "layers above the initial layer are skipped";
   EXPECT_EQ(method(root, "findHitControl", {"20", "20"}), std::to_string(over->getId()));
}

TEST_F(GuiControlTest, CoordinatesConvertThroughEveryAncestor)
{
   GuiControl* root = make("Root", nullptr, Point2I(5, 7), Point2I(300, 300));
   GuiControl* mid = make("Mid", root, Point2I(10, 20), Point2I(100, 100));
   GuiControl* leaf = make("Leaf", mid, Point2I(1, 2), Point2I(10, 11));
   // Each level adds its own position: 5 + 10 + 1 = 16 across and 7 + 20 + 2 = 29 down. Going back
   // subtracts the same amounts, so the two calls undo each other.
   EXPECT_EQ(leaf->localToGlobalCoord(Point2I(0, 0)), Point2I(16, 29));
   EXPECT_EQ(leaf->globalToLocalCoord(Point2I(16, 29)), Point2I(0, 0));
   EXPECT_EQ(method(leaf, "getGlobalPosition"), "16 29");
   // The global centre adds half the leaf's 10 by 11 extent to 16, 29. The odd height is cut to 5,
   // which gives 21, 34.
   EXPECT_EQ(method(leaf, "getGlobalCenter"), "21 34");
   method(leaf, "setPositionGlobal", {"100", "100"});
   // The global target less the ancestors' offsets becomes the local position: 100 - 5 - 10 = 85
   // and 100 - 7 - 20 = 73.
   EXPECT_EQ(leaf->getPosition(), Point2I(85, 73));
}

TEST_F(GuiControlTest, RotatedBoundsAreTheBoxAroundTheTurnedCorners)
{
   EXPECT_EQ(GuiControl::rotatedBounds(RectI(10, 20, 40, 30), 0.0f), RectI(10, 20, 40, 30));
   // The box is built from whole halves around the centre. Half of 41 is 20 and half of 31 is 15,
   // so the sides come back as 40 and 30.
   EXPECT_EQ(GuiControl::rotatedBounds(RectI(10, 20, 41, 31), 0.0f), RectI(10, 20, 40, 30))
       << "odd sizes lose their last column and row";
   // The turn is about the centre, 20, 10. The half sizes 20 and 10 change places, so the box runs
   // from 20 - 10 = 10 across and from 10 - 20 = -10 down, and measures 20 by 40.
   EXPECT_EQ(GuiControl::rotatedBounds(RectI(0, 0, 40, 20), 90.0f), RectI(10, -10, 20, 40));
}

TEST_F(GuiControlTest, WakeAndSleepBalanceProfileReferences)
{
   // The profiles have to exist before the controls that name them are created, because a Profile
   // field is resolved when it is assigned.
   GuiControlProfile* def = makeProfile("GuiDefaultProfile");
   GuiControlProfile* probeProfile = makeProfile("GuiProbeProfile");
   GuiControlProfile* tip = makeProfile("TipProfile");
   eval("new GuiControl(Root) { new GuiProbeCtrl(Probe) { tooltipprofile = \"TipProfile\"; };"
        "  new GuiControl(Named) { Profile = \"NoSuchProfile\"; }; };");
   GuiControl* root = find("Root");
   ASSERT_NE(root, nullptr);
   GuiControl* probe = find("Probe");
   GuiControl* named = find("Named");

   // Assigning through the fields takes no reference while asleep.
   EXPECT_EQ(named->mProfile, def) << "an unknown profile name falls back to the default profile";
   EXPECT_EQ(def->getRefCount(), 0);
   EXPECT_EQ(tip->getRefCount(), 0);

   root->awaken();
   EXPECT_TRUE(probe->isAwake());
   EXPECT_EQ(probe->mProfile, probeProfile) << "found by the class name";
   EXPECT_EQ(root->mProfile, def) << "GuiControl has no GuiControlProfile: the default";
   // Root and Named both use the default profile, which makes two references. Probe holds one on
   // its own profile and a separate one on its tooltip profile.
   EXPECT_EQ(def->getRefCount(), 2);
   EXPECT_EQ(probeProfile->getRefCount(), 1);
   EXPECT_EQ(tip->getRefCount(), 1);

   // Swapping profiles while awake moves the reference.
   method(named, "setProfile", {"TipProfile"});
   // The awake control drops the old profile and takes the new one in the same call. TipProfile
   // then has two holders: Named, for its look, and Probe, for its tooltip.
   EXPECT_EQ(def->getRefCount(), 1);
   EXPECT_EQ(tip->getRefCount(), 2);
   // Writing the field from script while awake moves the reference just as setProfile does, unlike
   // the writes made earlier while asleep.
   eval("Named.Profile = \"GuiProbeProfile\";");
   EXPECT_EQ(tip->getRefCount(), 1);
   EXPECT_EQ(probeProfile->getRefCount(), 2);

   // The inspector releases and retakes them around its field writes.
   root->preInspectApply();
   EXPECT_TRUE(root->isAwake());
   // Root held the last reference on the default profile, so the count falls to zero although Root
   // stays awake. The post call must follow, or Root would later give back a reference it does not
   // hold.
   EXPECT_EQ(def->getRefCount(), 0);
   root->postInspectApply();
   EXPECT_EQ(def->getRefCount(), 1);

   root->sleep();
   EXPECT_FALSE(probe->isAwake());
   EXPECT_EQ(def->getRefCount(), 0);
   EXPECT_EQ(probeProfile->getRefCount(), 0);
   EXPECT_EQ(tip->getRefCount(), 0);

   // A child added to an awake parent wakes; removing it puts it to sleep.
   root->awaken();
   // Late is made without a parent and is therefore asleep. It wakes and takes its default profile
   // only when it joins the awake Root, and deleting it gives that reference back.
   GuiControl* late = make("Late");
   root->addObject(late);
   EXPECT_TRUE(late->isAwake());
   EXPECT_EQ(def->getRefCount(), 2);
   late->deleteFromSim();
   EXPECT_EQ(def->getRefCount(), 1);
   root->sleep();
   EXPECT_EQ(def->getRefCount(), 0);
}

TEST_F(GuiControlTest, WakingRunsChildrenFirstAndDeletesAControlThatFails)
{
   makeProfile("GuiDefaultProfile");
   // The script callbacks append each control's name to $order, with a minus sign for sleep, so
   // one string records the whole walk.
   eval("$order = \"\";"
        "function GuiControl::onWake(%this) { $order = $order @ %this.getName() @ \" \"; }"
        "function GuiControl::onSleep(%this) { $order = $order @ \"-\" @ %this.getName() @ \" \"; }"
        "new GuiControl(Root) { new GuiControl(A) { new GuiControl(A1); }; new GuiControl(B); };");
   GuiControl* root = find("Root");
   root->awaken();
   // Children come before their parent and siblings keep their order: A1 is done before A, then B,
   // and Root comes last. Sleeping follows the same order, not the reverse.
   EXPECT_STREQ(Con::getVariable("$order"), "A1 A B Root ");
   Con::setVariable("$order", "");
   root->sleep();
   EXPECT_STREQ(Con::getVariable("$order"), "-A1 -A -B -Root ");

   GuiProbeCtrl* refusing = make<GuiProbeCtrl>("Refusing");
   // The refusal must be set before the control joins the awake holder, because addObject wakes it
   // at once. From then on the control is deleted, so the test looks it up by name and does not
   // touch the pointer.
   refusing->refuseWake = true;
   GuiProbeCtrl* holder = make<GuiProbeCtrl>("Holder");
   holder->awaken();
   holder->addObject(refusing);
   EXPECT_EQ(Sim::lookupObject("Refusing"), nullptr) << "deleted after its failed wake";
   EXPECT_EQ(holder->childAddedCalls, 0);
   EXPECT_TRUE(sawLine("GuiControl::awaken: failed onWake for obj: Refusing"));
   holder->sleep();
}

TEST_F(GuiControlTest, ControlsCannotHoldTheirOwnAncestors)
{
   GuiControl* outer = make("Outer");
   GuiControl* inner = make("Inner", outer);
   // Both calls would close a loop in the tree, once through a descendant and once directly. They
   // are refused without any change, so Outer keeps no parent and Inner stays empty.
   inner->addObject(outer);
   outer->addObject(outer);
   EXPECT_EQ(outer->getParentControl(), nullptr);
   EXPECT_EQ(inner->size(), 0u);
}

TEST_F(GuiControlTest, FirstResponderIsRecordedByEveryAncestorAndClearedFromThem)
{
   GuiControlProfile* focus = makeProfile("FocusProfile", false, true);
   GuiProbeCtrl* root = make<GuiProbeCtrl>("Root");
   GuiControl* dialog = make("Dialog", root);
   GuiControl* edit = make("Edit", dialog);
   GuiControl* other = make("Other", dialog);
   for (GuiControl* control : {static_cast<GuiControl*>(root), dialog, edit, other})
      control->setProfile(focus);

   // The profile allows key focus, so being asleep is the only thing that stops the control here.
   edit->setFirstResponder();
   EXPECT_EQ(dialog->getFirstResponder(), nullptr) << "asleep controls take no focus";

   root->awaken();
   edit->setVisible(false);
   edit->setFirstResponder();
   EXPECT_NE(dialog->getFirstResponder(), edit) << "hidden controls take no focus";
   edit->setVisible(true);

   GuiInputEvent click;
   // A mouse press takes the focus by itself. The new responder is noted in Dialog and in Root, so
   // each level of the tree knows it.
   edit->onMouseDown(click);
   EXPECT_EQ(dialog->getFirstResponder(), edit);
   EXPECT_EQ(root->getFirstResponder(), edit);

   // The walk stops at the first ancestor that points elsewhere.
   root->mFirstResponder = other;
   // Dialog still points at Edit and is cleared. Root points at Other, so the walk ends there and
   // must leave that entry alone.
   edit->clearFirstResponder();
   EXPECT_EQ(dialog->getFirstResponder(), nullptr);
   EXPECT_EQ(root->getFirstResponder(), other);

   edit->makeFirstResponder(true);
   edit->setActive(false);
   EXPECT_EQ(root->getFirstResponder(), nullptr) << "an inactive control gives up the focus";
   edit->makeFirstResponder(true);
   // Deletion has to clear the ancestors' entries too, or Dialog and Root would be left pointing
   // at a destroyed control.
   edit->deleteFromSim();
   EXPECT_EQ(dialog->getFirstResponder(), nullptr);
   EXPECT_EQ(root->getFirstResponder(), nullptr);
   root->sleep();
}

TEST_F(GuiControlTest, TabOrderWalksTheTreeInChildOrder)
{
   // The tree is Top { A, Group { B, C }, D }. Top and Group use a profile that is no tab stop, so
   // the search must pass through them and still visit the controls inside.
   GuiControlProfile* stop = makeProfile("TabProfile", true, true);
   GuiControlProfile* plain = makeProfile("PlainProfile");
   GuiControl* top = make("Top");
   GuiControl* a = make("A", top);
   GuiControl* group = make("Group", top);
   GuiControl* b = make("B", group);
   GuiControl* c = make("C", group);
   GuiControl* d = make("D", top);
   top->setProfile(plain);
   group->setProfile(plain);
   for (GuiControl* control : {a, b, c, d})
   {
      control->setProfile(stop);
      control->setActive(true);
   }
   top->awaken();

   // The order is depth first: A, B, C, D. The steps from A to B and from C to D enter and leave
   // Group, and the backward search gives the same sequence in reverse.
   EXPECT_EQ(top->findFirstTabable(), a);
   EXPECT_EQ(top->findNextTabable(a), b);
   EXPECT_EQ(top->findNextTabable(b), c);
   EXPECT_EQ(top->findNextTabable(c), d);
   EXPECT_EQ(top->findNextTabable(d), nullptr) << "the canvas wraps to the first";
   EXPECT_EQ(top->findPrevTabable(d), c);
   EXPECT_EQ(top->findPrevTabable(b), a);
   EXPECT_EQ(top->findPrevTabable(a), nullptr);

   c->setActive(false);
   EXPECT_EQ(top->findNextTabable(b), d) << "inactive stops are skipped";
   d->setVisible(false);
   EXPECT_EQ(top->findLastTabable(), d) << "the last stop, even hidden";
   top->sleep();
}

TEST_F(GuiControlTest, ActionRunsTheCommandWithThisControlSet)
{
   eval("new GuiControl(Button) { Command = \"$ran = $ThisControl;\"; };"
        "new GuiControl(Plain);"
        "function Plain::onAction(%this) { $plainAction = %this; }");
   GuiControl* button = find("Button");
   GuiControl* plain = find("Plain");

   // The control is still inactive, so its Command must not run and $ran stays empty. After
   // setActive, the accelerator press runs the same Command.
   button->onAction();
   EXPECT_STREQ(Con::getVariable("$ran"), "") << "inactive controls do nothing";
   method(button, "setActive", {"1"});
   EXPECT_EQ(method(button, "isActive"), "1");
   button->acceleratorKeyPress(0);
   EXPECT_EQ(std::string(Con::getVariable("$ran")), std::to_string(button->getId()));

   plain->setActive(true);
   // Plain has no Command, so its action arrives at the script method found under the object's own
   // name, with the control's id as %this.
   plain->onAction();
   EXPECT_EQ(std::string(Con::getVariable("$plainAction")), std::to_string(plain->getId()));
}

TEST_F(GuiControlTest, UntakenReturnReleaseReachesTheRootOnly)
{
   eval("$enterUp = \"\";"
        "function GuiControl::onEnterUp(%this) { $enterUp = $enterUp @ %this.getName(); }"
        "new GuiControl(Root) { new GuiControl(Leaf); };");
   GuiInputEvent key;
   key.keyCode = KEY_RETURN;
   // Leaf does not handle the key, so the release is handed up to Root, which alone calls
   // onEnterUp. If Leaf called it as well, the text would read LeafRoot. The result is still
   // false, as nobody took the key.
   EXPECT_FALSE(find("Leaf")->onKeyUp(key));
   EXPECT_STREQ(Con::getVariable("$enterUp"), "Root");
   key.keyCode = KEY_TAB;
   // Another key goes the same way without calling onEnterUp, so the text must not grow to
   // RootRoot.
   find("Leaf")->onKeyUp(key);
   EXPECT_STREQ(Con::getVariable("$enterUp"), "Root");
   EXPECT_FALSE(find("Leaf")->onKeyDown(key));
}

TEST_F(GuiControlTest, VariableBindingsWriteAndReadTheGlobal)
{
   GuiControl* control = make("Bound");
   EXPECT_EQ(control->getVariable(), nullptr);
   // With no variable bound there is nowhere to write, and the call must simply do nothing.
   // Binding comes next, and only writes after it reach the global.
   control->setIntVariable(5);
   control->setConsoleVariable("$bound::value");
   control->setIntVariable(42);
   EXPECT_STREQ(Con::getVariable("$bound::value"), "42");
   control->setFloatVariable(0.5f);
   EXPECT_FLOAT_EQ(control->getFloatVariable(), 0.5f);
   control->setVariable("7");
   EXPECT_EQ(control->getIntVariable(), 7);
}

TEST_F(GuiControlTest, WritingSkipsControlsUnderAnUnsavableParent)
{
   eval("new GuiControl(Outer) { new GuiControl(Inner) { canSave = \"1\"; }; };");
   GuiControl* outer = find("Outer");
   GuiControl* inner = find("Inner");
   EXPECT_TRUE(inner->canSaveChain());
   method(outer, "setCanSave", {"0"});
   // Inner's own canSave is still set. The answer is false because the check also covers the
   // ancestors, and Outer now refuses.
   EXPECT_FALSE(inner->canSaveChain());
   EXPECT_FALSE(outer->canSaveChain());
}

namespace
{
/// The script text of an object as the engine writes it.
std::string writtenText(SimObject* object)
{
   // The buffer holds 64 KB, and the stream writes into it in place. The length of the result
   // comes from the stream position, so the unused zeros after the text are not part of it. An
   // object that writes nothing gives an empty string.
   std::vector<char> buffer(1 << 16, 0);
   MemStream stream(U32(buffer.size()), buffer.data());
   object->write(stream, 0, 0);
   return std::string(buffer.data(), stream.getPosition());
}
} // namespace

TEST_F(GuiControlTest, SavedGuiExecutesBackIntoTheSameControls)
{
   makeProfile("GuiDefaultProfile");
   makeProfile("PanelProfile");
   // Most fields get values other than their defaults, so a field lost in saving shows up when the
   // tree is built again. The block also holds two things that must not be written: a dynamic
   // field and a subtree with canSave off.
   eval("new GuiControl(SavedRoot) { Profile = \"PanelProfile\"; HorizSizing = \"relative\"; VertSizing = \"top\";"
        "  Position = \"10 20\"; Extent = \"300 200\"; MinExtent = \"12 6\"; Visible = \"0\";"
        "  Command = \"doIt();\"; Accelerator = \"ctrl s\"; tooltip = \"Tip\"; hovertime = 250;"
        "  BlendColor = \"1 2 3 4\"; dynamicNote = \"not saved\";"
        "  new GuiProbeCtrl(SavedChild) { Position = \"5 6\"; Extent = \"40 30\"; Variable = \"$saved\"; };"
        "  new GuiControl(Unsaved) { canSave = \"0\"; new GuiControl(UnsavedChild); };"
        "};");
   GuiControl* root = find("SavedRoot");
   ASSERT_NE(root, nullptr);
   const std::string text = writtenText(root);
   // Searching for this one word covers both names, since UnsavedChild contains it.
   EXPECT_EQ(text.find("Unsaved"), std::string::npos) << text;
   EXPECT_EQ(text.find("dynamicNote"), std::string::npos) << "dynamic fields of controls are not saved";
   EXPECT_EQ(writtenText(find("UnsavedChild")), "") << "an unsavable parent hides its subtree";

   const std::vector<std::string> fields = {"Profile",   "HorizSizing", "VertSizing", "Position",    "Extent",
                                            "MinExtent", "Visible",     "Command",    "Accelerator", "tooltip",
                                            "hovertime", "BlendColor",  "canSave"};
   std::vector<std::string> before;
   for (const std::string& field : fields)
   {
      // The texts are copied into strings because the object they come from is deleted before the
      // comparison.
      before.push_back(root->getFieldText(StringTable_insert(field.c_str()), nullptr));
      // An empty value here would make the later comparison pass for a field name that does not
      // exist, so each field must have some text first.
      EXPECT_NE(before.back(), "") << field;
   }
   const std::string childExtent = find("SavedChild")->getFieldText(StringTable_insert("Extent"), nullptr);

   // The originals must be gone before the text is run. Otherwise the lookup by name could find
   // the old Root and the test would prove nothing.
   root->deleteFromSim();
   ASSERT_EQ(find("SavedRoot"), nullptr);
   eval(text);
   root = find("SavedRoot");
   ASSERT_NE(root, nullptr) << text;
   for (size_t i = 0; i < fields.size(); i++)
      EXPECT_EQ(before[i], std::string(root->getFieldText(StringTable_insert(fields[i].c_str()), nullptr)))
          << fields[i];
   GuiProbeCtrl* child = find<GuiProbeCtrl>("SavedChild");
   ASSERT_NE(child, nullptr);
   EXPECT_EQ(child->getParentControl(), root);
   EXPECT_EQ(childExtent, std::string(child->getFieldText(StringTable_insert("Extent"), nullptr)));
   EXPECT_STREQ(child->getConsoleVariable(), "$saved");
   // Only SavedChild comes back, since the unsavable control was left out of the text.
   EXPECT_EQ(root->size(), 1u);
}

//------------------------------------------------------------------------------
// Rendering into a real GL context (skipped without a display).

#include <cstdlib>

#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "dgl/glTestWindow.h"
#include "harness/testEnvironment.h"

namespace
{
// Fixture for drawing into a real window. Controls are rendered by calling onRender directly,
// without a canvas and without waking them, and the results are read back as pixels.
class GuiControlDrawTest : public GLTestWindow
{
 protected:
   void SetUp() override
   {
      GLTestWindow::SetUp();
      // The base SetUp may skip the test when there is no display, and returning from it does not
      // end this function, so the state has to be asked for. None of the services below may be
      // started in that case.
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      ResManager::create();
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      dgl::resetModulationColor();
      // The clip rectangle starts as the whole window, so any narrower clipping seen in a test
      // comes from the rendering itself.
      dgl::applyClipRect(RectI(0, 0, Width, Height));
      started = true;
   }
   void TearDown() override
   {
      // TearDown runs even for a skipped test, so only a completed SetUp is undone. The Sim goes
      // first, so that controls and profiles are gone before the texture and resource managers
      // they draw on.
      if (started)
      {
         Sim::shutDown();
         TextureManager::preDestroy();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
         ResManager::destroy();
      }
      GLTestWindow::TearDown();
   }

   // Makes a control that paints its whole area in one colour. Each gets a profile of its own,
   // because the fill colour belongs to the profile and a shared one would recolour the others.
   static GuiControl* filled(const ColorI& colour, GuiControl* parent, const RectI& bounds)
   {
      GuiControlProfile* profile = new GuiControlProfile;
      EXPECT_TRUE(profile->addToSim());
      profile->opaque = true;
      profile->fillColor = colour;
      GuiControl* control = new GuiControl;
      control->mPosition = bounds.point;
      control->mExtent = bounds.extent;
      EXPECT_TRUE(control->addToSim());
      control->setProfile(profile);
      if (parent)
         parent->addObject(control);
      return control;
   }

   bool started = false;
};
} // namespace

TEST_F(GuiControlDrawTest, ChildrenDrawClippedToTheUpdateRectangle)
{
   const ColorI blue(0, 0, 255), green(0, 255, 0), red(255, 0, 0);
   GuiControl* root = filled(blue, nullptr, RectI(0, 0, Width, Height));
   filled(green, root, RectI(600, 400, 100, 100));
   GuiControl* hidden = filled(red, root, RectI(10, 10, 50, 50));
   hidden->setVisible(false);
   GuiControl* nested = filled(red, root, RectI(100, 100, 40, 40));
   filled(green, nested, RectI(10, 10, 10, 10));

   // The update rectangle ends at 620, 420, inside the green child that starts at 600, 400. Only
   // the child's first 20 by 20 pixels may appear. The blue expected at 625, 410 is Root's own
   // fill, which covers its full bounds.
   root->onRender(Point2I(0, 0), RectI(0, 0, 620, 420));
   EXPECT_EQ(pixel(610, 410), green);
   EXPECT_EQ(pixel(625, 410), blue) << "clipped to the update rectangle";
   EXPECT_EQ(pixel(610, 425), blue);
   EXPECT_EQ(pixel(20, 20), blue) << "hidden children are not drawn";
   EXPECT_EQ(pixel(105, 105), red);
   // The grandchild's place is the sum of both positions, 100 + 10 = 110, so it covers 110 to 119.
   // 115 falls inside it, while 125 is back on its red parent.
   EXPECT_EQ(pixel(115, 115), green) << "grandchildren draw at their canvas offset";
   EXPECT_EQ(pixel(125, 125), red);
}

/// A control that notes its drawing in a log and then runs, once, what the
/// test gave it (as a scene view's render pass runs script).
class GuiDrawHookCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;
   char tag = 0;
   std::string* log = nullptr;
   std::function<void()> onDraw;

   void onRender(Point2I offset, const RectI& updateRect) override
   {
      *log += tag;
      // The hook is moved to a local before it runs, and the member is then cleared, because a
      // moved-from std::function has no specified content. This makes it run once and keeps the
      // running closure alive whatever happens to the member.
      if (std::function<void()> hook = std::move(onDraw))
      {
         onDraw = nullptr;
         hook();
      }
      Parent::onRender(offset, updateRect);
   }
   DECLARE_CONOBJECT(GuiDrawHookCtrl);
};
IMPLEMENT_CONOBJECT(GuiDrawHookCtrl);

TEST_F(GuiControlDrawTest, DrawingOffersEachChildThereAtTheStartOnce)
{
   // What a child does to the tree in the middle of the drawing pass: take itself out, take the
   // next one out, add a new one, or delete the parent.
   enum Act
   {
      None,
      Self,
      Next,
      Add,
      Owner
   };
   struct Case
   {
      Act firstAct;
      Act secondAct;
      // When a removes itself, b must not be skipped: abc. When a removes b, b is no longer there
      // to draw: ac. A child added during the pass waits for the next one, so no d appears. When b
      // deletes the parent, the pass ends before c: ab.
      const char* drawn;
   } cases[] = {{Self, None, "abc"}, {Next, None, "ac"}, {Add, None, "abc"}, {None, Owner, "ab"}};
   for (const Case& test : cases)
   {
      // The children keep a pointer to this string, so it is declared before them and lives until
      // the end of the loop body, after they have been deleted.
      std::string log;
      GuiControl* root = filled(ColorI(0, 0, 255), nullptr, RectI(0, 0, Width, Height));
      GuiDrawHookCtrl* children[3];
      auto made = [&](char tag)
      {
         GuiDrawHookCtrl* child = new GuiDrawHookCtrl;
         child->tag = tag;
         child->log = &log;
         child->mExtent.set(20, 20);
         EXPECT_TRUE(child->addToSim());
         return child;
      };
      for (U32 i = 0; i < 3; i++)
      {
         children[i] = made(char('a' + i));
         root->addObject(children[i]);
      }
      auto act = [&](Act what, GuiDrawHookCtrl* self, GuiDrawHookCtrl* next) -> std::function<void()>
      {
         switch (what)
         {
         case Self:
            return [root, self] { root->removeObject(self); };
         case Next:
            return [root, next] { root->removeObject(next); };
         case Add:
            // The closure refers to made by reference, which holds because onRender runs it within
            // the same turn of the loop.
            return [&, root] { root->addObject(made('d')); };
         case Owner:
            return [root] { root->deleteFromSim(); };
         default:
            return nullptr;
         }
      };
      children[0]->onDraw = act(test.firstAct, children[0], children[1]);
      children[1]->onDraw = act(test.secondAct, children[1], children[2]);
      // The ids are taken before rendering because the pointers may be dead afterwards. Looking an
      // id up again tells whether the object still exists.
      const SimObjectId rootId = root->getId();
      const SimObjectId childIds[3] = {children[0]->getId(), children[1]->getId(), children[2]->getId()};
      root->onRender(Point2I(0, 0), RectI(0, 0, Width, Height));
      EXPECT_EQ(log, test.drawn);
      // A child taken out has no parent to take it along.
      for (SimObjectId id : childIds)
         if (SimObject* child = Sim::lookupObjectById(id); child && !child->getGroup())
            child->deleteFromSim();
      // In the last case a hook has already deleted the root. In the others, this also deletes the
      // children it still holds, including an added d.
      if (Sim::lookupObjectById(rootId))
         root->deleteFromSim();
   }
}

TEST_F(GuiControlDrawTest, JustifiedTextSitsLeftCentredOrRightInItsBox)
{
   // Sends the font cache into a scratch directory. Both settings come before the first use of the
   // font.
   setenv("XDG_DATA_HOME", plxtest::makeScratchDir("guiText").c_str(), 1);
   Con::setVariable("$GUI::fontCacheDirectory", "fonts");
   GuiControlProfile* profile = new GuiControlProfile;
   ASSERT_TRUE(profile->addToSim());
   profile->fontType = StringTable_insert("DejaVu Sans");
   profile->fontSize = 16;
   profile->fontColors[0] = ColorI(255, 255, 255);
   // The font type, size and colour are filled in before the reference is taken, and getFont is
   // expected to answer after it. The matching decRefCount stands at the end of the test.
   profile->incRefCount();
   ASSERT_NE(profile->getFont(), nullptr);
   const S32 textWidth = S32(profile->getFont()->measureText("HHHH"));

   GuiControl* control = new GuiControl;
   ASSERT_TRUE(control->addToSim());
   control->setProfile(profile);

   const Point2I offset(100, 100), extent(200, 40);
   struct Case
   {
      S32 justify;
      // Relative to the box. A text 40 pixels wide in the 200 pixel box would start at 80 when
      // centred and at 155 when set to the right, where a gap of 5 is kept.
      S32 expectedLeft;
   } cases[] = {{GuiControlProfile::LeftJustify, 0},
                {GuiControlProfile::CenterJustify, (extent.x - textWidth) / 2},
                {GuiControlProfile::RightJustify, extent.x - textWidth - 5}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.justify);
      clear();
      profile->justify = c.justify;
      control->renderJustifiedText(offset, extent, "HHHH");
      S32 first = -1, last = -1;
      // The scan begins 10 pixels before the box and goes 20 past its end, so text that sticks out
      // is also found. One bright pixel is enough to count a column, hence the break, and the
      // faint edges of glyphs fall below the limit.
      for (S32 x = 90; x < 320; x++)
         for (S32 y = 100; y < 140; y++)
            if (pixel(x, y).red > 128)
            {
               if (first < 0)
                  first = x;
               last = x;
               break;
            }
      ASSERT_GE(first, 0) << "no text drawn";
      // Glyphs sit a pixel or two inside their advance.
      EXPECT_NEAR(first, offset.x + c.expectedLeft, 3);
      EXPECT_NEAR(last, offset.x + c.expectedLeft + textWidth, 4);
   }
   profile->decRefCount();
}

//------------------------------------------------------------------------------
// Services reached through the process canvas.

#include "dgl/gFont.h"
#include "guiCanvasSupport.h"

namespace
{
class GuiControlOnCanvas : public canvastest::CanvasFixture
{
};
class GuiControlOnWindow : public canvastest::WindowCanvasFixture
{
};
} // namespace

TEST_F(GuiControlOnCanvas, FocusCursorAndMouseLockGoThroughTheCanvas)
{
   canvastest::eval(
       "new GuiControl(Screen) { Extent = \"640 480\";"
       "  new GuiControl(Field) { Profile = \"TestButtonProfile\"; Position = \"600 10\"; Extent = \"30 20\"; };"
       "  new GuiControl(Label) { Position = \"0 0\"; }; };");
   GuiControl* screen = canvastest::control("Screen");
   GuiControl* field = canvastest::control("Field");
   GuiControl* label = canvastest::control("Label");
   ASSERT_NE(field, nullptr);
   // Setting the content wakes the tree, which focus and mouse lock depend on.
   canvas->setContent(screen);
   ASSERT_TRUE(field->isAwake());

   field->setFirstResponder();
   EXPECT_TRUE(field->isFirstResponder());
   EXPECT_FALSE(label->isFirstResponder());

   // Field starts at 600, 10 and measures 30 by 20, so 629, 29 is its last pixel. 630 and 30 are
   // the first coordinates beyond it.
   moveTo(629, 29);
   EXPECT_TRUE(field->cursorInControl());
   moveTo(630, 15);
   EXPECT_FALSE(field->cursorInControl()) << "the right edge is outside";
   moveTo(610, 30);
   EXPECT_FALSE(field->cursorInControl()) << "the bottom edge is outside";

   field->mouseLock();
   EXPECT_TRUE(field->isMouseLocked());
   screen->removeObject(field);
   EXPECT_FALSE(field->isAwake());
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "a control going to sleep lets go of the mouse";
   EXPECT_FALSE(field->isFirstResponder());
   // Removal took the control out of the screen without deleting it, so the test deletes it
   // itself.
   field->deleteFromSim();
}

TEST_F(GuiControlOnWindow, TooltipsStayInsideTheWindow)
{
   canvastest::eval("new GuiControlProfile(TipLook) { fontType = \"DejaVu Sans\"; fontSize = 14;"
                    "  fillColor = \"0 0 255 255\"; borderColor = \"255 0 0 255\"; };"
                    "new GuiControl(TipScreen) { Profile = \"TipLook\"; tooltip = \"A tip of some length\"; };");
   GuiControl* screen = canvastest::control("TipScreen");
   EXPECT_FALSE(screen->renderTooltip(Point2I(0, 0))) << "asleep controls show none";
   canvas->setContent(screen);
   GFont* font = screen->mProfile->getFont();
   ASSERT_NE(font, nullptr);
   // The expected boxes are computed from the measured text, so the test does not depend on the
   // exact metrics of the installed font.
   const S32 w = S32(font->measureText("A tip of some length"));
   const S32 h = S32(font->getHeight());
   const ColorI blue(0, 0, 255, 255);
   // Reads one pixel of the back buffer, where the tooltip was just drawn. OpenGL counts rows from
   // the bottom, so y is turned over. Alpha is set to 255 so that only the colour channels are
   // compared.
   const auto pixel = [](S32 x, S32 y)
   {
      glFinish();
      U8 rgba[4] = {};
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, Platform::windowExtent().height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return ColorI(rgba[0], rgba[1], rgba[2], 255);
   };

   struct Case
   {
      Point2I cursor;
      Point2I box;
   } cases[] = {
       {Point2I(100, 100), Point2I(100, 122)},          // below and right of the cursor
       {Point2I(780, 100), Point2I(800 - w - 13, 122)}, // pulled back from the right edge
       {Point2I(100, 590), Point2I(100, 590 - h - 9)},  // above the cursor near the bottom
   };
   for (const Case& c : cases)
   {
      // Packs the cursor into one number for the failure message: 780, 100 reads as 780100.
      SCOPED_TRACE(c.cursor.x * 1000 + c.cursor.y);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      ASSERT_TRUE(screen->renderTooltip(c.cursor));
      // The points lie one pixel in from the top left corner, past the red border, and near the
      // bottom right corner. The two checks after them lie just outside, so a box that is too
      // large or misplaced fails as well.
      EXPECT_EQ(pixel(c.box.x + 1, c.box.y + 1), blue);
      EXPECT_EQ(pixel(c.box.x + w + 6, c.box.y + h + 2), blue);
      EXPECT_NE(pixel(c.box.x - 2, c.box.y + 1), blue);
      EXPECT_NE(pixel(c.box.x + w + 10, c.box.y + h + 2), blue);
   }
   EXPECT_EQ(screen->mTooltipProfile, screen->mProfile) << "the first tooltip takes the control's profile";
}
