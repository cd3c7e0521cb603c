// The switch behaviour: which objects an area gives (exclusions, parallax
// layers), named targets and nested sets, the order and kind of the calls at
// level start and when switched, and objects deleted before the switch.
#include "gameTestEnvironment.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/behaviors/beSwitch.h"
#include "sim/simSet.h"

using namespace gametest;

namespace
{
class BeSwitchTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$log = \"\";"
           "function noteCall(%t) { $log = $log @ %t @ \" \"; }"
           "new BeSwitchTemplate(BeSwitch);"
           "new BehaviorTemplate(A); new BehaviorTemplate(B); new BehaviorTemplate(C);"
           "function A::switchOn(%this) { noteCall(%this.owner.getName() @ \".A.on\"); }"
           "function A::switchOff(%this) { noteCall(%this.owner.getName() @ \".A.off\"); }"
           "function A::play(%this) { noteCall(%this.owner.getName() @ \".A.play\"); }"
           "function B::switchOn(%this) { noteCall(%this.owner.getName() @ \".B.on\"); }"
           "function B::switchOff(%this) { noteCall(%this.owner.getName() @ \".B.off\"); }"
           "function C::switchOn(%this) { noteCall(%this.owner.getName() @ \".C.on\"); }"
           "function C::switchOff(%this) { noteCall(%this.owner.getName() @ \".C.off\"); }"
           "function z2dSceneObject::ownerSwitchOn(%this) { noteCall(%this.getName() @ \".on\"); }"
           "function z2dSceneObject::ownerSwitchOff(%this) { noteCall(%this.getName() @ \".off\"); }"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Lever) { scenegraph = World; Position = \"-500 0\"; };"
           "new z2dSceneObject(Area) { scenegraph = World; Size = \"100 100\"; };"
           "function thing(%name, %pos, %behaviors, %layer)"
           "{"
           "   %o = new z2dSceneObject(%name) { scenegraph = World; Position = %pos; Size = \"4 4\"; Layer = %layer; };"
           "   for (%i = 0; %i < getWordCount(%behaviors); %i++)"
           "      %o.addBehavior(getWord(%behaviors, %i).createInstance());"
           "   return %o;"
           "}");
   }

   /// Attaches a switch with these field assignments, loads the level and takes the area targets.
   BeSwitchInstance* makeSwitch(const std::string& fields)
   {
      eval("$s = BeSwitch.createInstance(); " + fields +
           " Lever.addBehavior($s);"
           "$s.onLevelLoadFinished(); $s.onUpdateFirstTick10();");
      return dynamic_cast<BeSwitchInstance*>(Sim::lookupObject(eval("return $s;").c_str()));
   }

   /// The names of a set's members, in order or sorted (an area's pick order is the scene's).
   static std::string members(SimSet* set, bool sorted = false)
   {
      std::vector<std::string> names;
      for (SimObject* object : *set)
         names.push_back(object->getName() ? object->getName() : object->getIdText());
      if (sorted)
         std::sort(names.begin(), names.end());
      std::string text;
      for (const std::string& name : names)
         text += name + " ";
      return text;
   }
};

TEST_F(BeSwitchTest, AreaTakesObjectsByTheirBehaviours)
{
   struct Case
   {
      const char* fields;
      const char* taken;
   } cases[] = {
       // Only excluded behaviours: left out; one more: taken.
       {"$s.excludeBehaviors = \"A B\";", "AC "},
       // More behaviours than the list has names: taken.
       {"$s.excludeBehaviors = \"A\";", "AB AC "},
       {"$s.excludeObjectsWitchBehaviors = \"C\";", "AB "},
       {"$s.switchBehaviors = \"C\";", "AC "},
       {"$s.excludeObjects = \"AB\";", "AC "},
       {"$s.excludeClasses = \"Heavy\";", "AB "},
   };
   eval("thing(AB, \"10 10\", \"A B\"); thing(AC, \"-10 10\", \"A C\"); AC.class = Heavy;"
        "thing(Bare, \"0 0\", \"\"); thing(Far, \"300 0\", \"A C\");");
   for (const Case& c : cases)
   {
      BeSwitchInstance* sw = makeSwitch(std::string("$s.onContainer = Area;") + c.fields);
      ASSERT_NE(sw, nullptr);
      EXPECT_EQ(members(sw->getTargetSet(0), true), c.taken) << c.fields;
      // The probes are gone once the targets are taken, and the owner escapes other switches.
      EXPECT_EQ(sw->getProbeSet(0), nullptr);
      EXPECT_EQ(eval("return Lever.escapeSwitch;"), "1");
      eval("Lever.removeBehavior($s);");
   }
   // An object with no behaviour is never taken from an area, but can be named.
   BeSwitchInstance* sw = makeSwitch("$s.onContainer = Area; $s.ons = \"Bare NoSuchThing\";");
   EXPECT_EQ(members(sw->getTargetSet(0), true), "AB AC Bare ");
}

TEST_F(BeSwitchTest, NamedSetsGiveTheirLeavesAndListsOnlyGrow)
{
   eval("thing(P, \"0 0\"); thing(Q, \"0 0\"); thing(R, \"0 0\"); thing(S, \"0 0\");"
        "new SimSet(Inner) { }; Inner.add(R); Inner.add(S);"
        "new SimSet(Outer) { }; Outer.add(P); Outer.add(Inner); Outer.add(Q);");
   BeSwitchInstance* sw = makeSwitch("$s.ons = Outer; $s.switchBehaviors = A; $s.switchBehaviors = \"B\";");
   EXPECT_EQ(members(sw->getTargetSet(0)), "P R S Q ");
   ASSERT_EQ(sw->getSwitchBehaviors().size(), 2u);
   EXPECT_STREQ(sw->getSwitchBehaviors()[0], "A");
   EXPECT_STREQ(sw->getSwitchBehaviors()[1], "B");
   EXPECT_EQ(eval("return $s.switchBehaviors;"), "");
}

TEST_F(BeSwitchTest, SwitchCallsInOrder)
{
   struct Case
   {
      const char* fields;
      const char* script;
      const char* log;
   } cases[] = {
       // Level start: on and toggle targets off, off targets left alone.
       {"", "$s.onUpdateFirstTick30();", "On.off On.A.off On.B.off Tog.off Tog.A.off Tog.B.off "},
       {"$s.switchOffAtStart = false;", "$s.onUpdateFirstTick30();", ""},
       // Off later: toggles only.
       {"", "$s.switchOff();", "Tog.off Tog.A.off Tog.B.off "},
       {"", "$s.switchOn();", "On.on On.A.on On.B.on Off.off Off.A.off Off.B.off Tog.on Tog.A.on Tog.B.on "},
       {"$s.switchBehaviors = B;", "$s.switchOn(1);", "On.on On.B.on Off.off Off.B.off Tog.on Tog.B.on "},
       {"$s.excludeBehaviors = B;", "$s.switchOff();", "Tog.off Tog.A.off "},
       // Play: "play" on a scene object's behaviours (those that have it), "switchOn" on a behaviour target.
       {"$s.callPlay = true; $s.ons = \"On\" SPC Tog.getBehavior(A);", "$s.switchOn();",
        "On.on On.A.play Tog.A.on Off.off Off.A.off Off.B.off Tog.on Tog.A.play "},
   };
   eval("thing(On, \"0 0\", \"A B\"); thing(Off, \"0 0\", \"A B\"); thing(Tog, \"0 0\", \"A B\");");
   for (const Case& c : cases)
   {
      makeSwitch(std::string("$s.ons = On; $s.offs = Off; $s.toggles = Tog;") + c.fields);
      eval("$log = \"\";");
      eval(c.script);
      EXPECT_EQ(eval("return $log;"), c.log) << c.fields << " " << c.script;
      eval("Lever.removeBehavior($s);");
   }
}

TEST_F(BeSwitchTest, ParallaxProbesSearchTheirOwnLayers)
{
   // Six parallax layers of their own; a probe follows its layer by script.
   eval("new ScriptGlobals(Globals);"
        "$LAYERbackground_3 = 21; $LAYERbackground_2 = 20; $LAYERbackground_1 = 19;"
        "$LAYERforeground_1 = 3; $LAYERforeground_2 = 2; $LAYERforeground_3 = 1;"
        "$LAYER_SPEEDFACTORbackground_2 = 0.5;"
        "Globals.updateLayerData();"
        "function z2dSceneObject::initLayerPosition(%this, %layer)"
        "{ noteCall(%layer); if (%layer $= \"background_2\") %this.Position = \"200 0\"; }"
        "function z2dSceneObject::addDependentBehavior(%this, %name) { return new ScriptObject(); }"
        "thing(Back, \"200 0\", \"A\", 20); thing(BackAtArea, \"0 0\", \"A\", 20);"
        "thing(Front, \"10 0\", \"A\", 0); thing(MainFar, \"200 0\", \"A\", 0);");
   BeSwitchInstance* sw = makeSwitch("$s.onContainer = Area;");
   EXPECT_EQ(eval("return $log;"), "background_3 background_2 background_1 foreground_1 foreground_2 foreground_3 ");
   EXPECT_EQ(members(sw->getTargetSet(0)), "Back Front ");
   eval("deleteVariables(\"$LAYER*\");");
}

TEST_F(BeSwitchTest, OwnAreaTogglesAndWidensItsTrigger)
{
   // A parallax layer moving at half the camera's speed widens a 10 x 20 trigger
   // by 200 x 0.5 / (20 - 10) + 1 = 11; a layer moving with the camera has no
   // finite widening and leaves it.
   struct Case
   {
      const char* speedFactor;
      const char* triggerSize;
   } cases[] = {{"0.5", "110.000 220.000"}, {"1", "10.000 20.000"}, {"0", "10.000 20.000"}};
   for (const Case& c : cases)
   {
      eval(std::string("deleteVariables(\"$LAYER*\");"
                       "$LAYERbackground_3 = 21; $LAYERbackground_2 = 20; $LAYERbackground_1 = 19;"
                       "$LAYERforeground_1 = 3; $LAYERforeground_2 = 2; $LAYERforeground_3 = 1;"
                       "$LAYER_SPEEDFACTORbackground_2 = ") +
           c.speedFactor +
           ";"
           "if (!isObject(Globals)) new ScriptGlobals(Globals); Globals.updateLayerData();"
           "if (!isObject(Cam)) new MirnCamera(Cam) { scenegraph = World; viewWindowSize = \"200 150\"; };"
           "Globals.setCamera(Cam);"
           "function z2dSceneObject::addDependentBehavior(%this, %name) { return \"\"; }"
           "function z2dSceneObject::initLayerPosition(%this, %layer) {}"
           "if (!isObject(Leaf)) thing(Leaf, \"-500 0\", \"A\", 20);"
           "if (isObject(Trig)) Trig.delete(); new z2dSceneObject(Trig) { scenegraph = World; Size = \"10 20\"; "
           "CollisionDetectionMode = POLYGON; };"
           "new BehaviorTemplate(BeActivate); Lever.Size = \"20 20\";"
           "if (!Lever.getBehavior(BeActivate)) Lever.addBehavior(BeActivate.createInstance());"
           "Lever.getBehavior(BeActivate).trigger = Trig;");
      BeSwitchInstance* sw = makeSwitch("$s.toggleInnerObjects = true;");
      EXPECT_EQ(members(sw->getTargetSet(2)), "Leaf ") << c.speedFactor;
      EXPECT_EQ(eval("return Trig.delaySwitchOff SPC Trig.Size;"), std::string("1 ") + c.triggerSize) << c.speedFactor;
      eval("Lever.removeBehavior($s);");
   }
   eval("deleteVariables(\"$LAYER*\");");
}

TEST_F(BeSwitchTest, DeletingTargetsSetsOrOwnerFirstIsSafe)
{
   eval("thing(On, \"0 0\", \"A\"); thing(Gone, \"0 0\", \"A\");");
   BeSwitchInstance* sw = makeSwitch("$s.ons = \"On Gone\"; $s.onContainer = Area;");
   ASSERT_EQ(sw->getTargetSet(0)->size(), 2u);
   eval("Gone.delete(); $log = \"\"; $s.switchOn();");
   EXPECT_EQ(eval("return $log;"), "On.on On.A.on ");
   // A target set deleted by script, then the owner with its switch.
   sw->getTargetSet(1)->deleteFromSim();
   EXPECT_EQ(sw->getTargetSet(1), nullptr);
   eval("Lever.delete();");
   EXPECT_EQ(eval("return isObject($s);"), "0");
}
} // namespace
