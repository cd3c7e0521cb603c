// The pairs of behaviour template and instance: instances made from a
// template's fields, methods reached through the template's namespace, the
// kinds of object reference, collision hooks and the calls into the scripts.
#include "gameTestEnvironment.h"

#include "game/behaviors/gameBehavior.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "core/iTickable.h"

using namespace gametest;

/// A behaviour made only for these tests.
class BeProbeInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;
   explicit BeProbeInstance(BehaviorTemplate* fromTemplate = nullptr) : Parent(fromTemplate) {}

   // When failAdd is set the parent's onAdd is not run at all, and the false result makes the
   // registration fail.
   bool onAdd() override { return !failAdd && Parent::onAdd(); }
   // Returning true claims the collision, so this instance's own onCollision script function is
   // not called. The count is raised before the owner is deleted.
   bool handleCollision(z2dCollisionStatus*) override
   {
      handled++;
      if (deleteOwnerOnCollision)
         getOwner()->deleteFromSim();
      return true;
   }

   // The parent's fields are declared first. The test of the field list relies on that and on the
   // order of the four fields here.
   static void declareFields()
   {
      Parent::declareFields();
      addField("count", TypeS32, Offset(count, BeProbeInstance));
      addRefField<BeProbeInstance, &BeProbeInstance::target>("target", Offset(target, BeProbeInstance));
      // This field has two members behind it: the reference, and the name that was assigned, which
      // is kept while no object has that name.
      addNamedRefField<BeProbeInstance, &BeProbeInstance::named, &BeProbeInstance::namedName>(
          "named", Offset(named, BeProbeInstance));
      addField("held", TypeRealSimObjectPtr, Offset(held, BeProbeInstance));
   }
   // Looks the kept name up again, so a reference assigned before its object existed can be filled
   // in later.
   void collect() { collectNamedRef(named, namedName); }

   // Static, so that it can be set before createInstance makes the object. It outlives a test, and
   // SetUp has to clear it.
   static inline bool failAdd = false;
   // Differs from the template's default of 90, so a test can tell that the template's value was
   // applied.
   S32 count = 7;
   SimObjectRef target;
   SimObjectRef named;
   StringTableEntry namedName = nullptr;
   SimObjectRef held;
   int handled = 0;
   bool deleteOwnerOnCollision = false;

   DECLARE_CONOBJECT(BeProbeInstance);
};
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeProbe);
IMPLEMENT_GAME_BEHAVIOR(BeProbe);

// The limits of 2 and 2 count the method name and the object, so the script call takes no further
// arguments.
GameBehaviorMethod(BeProbe, twice, S32, 2, 2) { return object->count * 2; }
GameBehaviorMethod(BeProbe, collect, void, 2, 2) { object->collect(); }

namespace
{
class BehaviorPatternTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      BeProbeInstance::failAdd = false;
      // The template gives count, which is a C++ field of the instance, and colour, which has no
      // C++ member, so both ways of taking over a default are covered.
      eval("new BeProbeTemplate(BeProbe);"
           "BeProbe.addBehaviorField(count, \"\", int, 90);"
           "BeProbe.addBehaviorField(colour, \"\", string, \"red\");"
           "new z2dSceneObject(Rock);");
   }
   void TearDown() override
   {
      // Runs while the console still exists, hence before the base TearDown. Only the last test
      // activates this package.
      eval("deactivatePackage(BehaviorPatternHooks);");
      GameFixture::TearDown();
   }
   // Makes an instance through script and returns its C++ object, or null if that fails. A second
   // call overwrites $probe, but the earlier instance lives on in the group.
   BeProbeInstance* make()
   {
      // Held by the root group until a test attaches it, so none is left over.
      return dynamic_cast<BeProbeInstance*>(
          Sim::lookupObject(eval("$probe = BeProbe.createInstance(); RootGroup.add($probe); return $probe;").c_str()));
   }
};

TEST_F(BehaviorPatternTest, InstancesTakeTheTemplatesFieldsAndReachItsMethods)
{
   BeProbeInstance* probe = make();
   ASSERT_NE(probe, nullptr);
   const std::string id = probe->getIdText();
   EXPECT_EQ(probe->count, 90);
   EXPECT_EQ(eval("return " + id + ".colour;"), "red");
   EXPECT_EQ(eval("return " + id + ".getClassName();"), "BeProbeInstance");
   EXPECT_EQ(eval("return " + id + ".getTemplateName();"), "BeProbe");
   EXPECT_EQ(eval("return " + id + ".twice();"), "180");
   EXPECT_EQ(eval("return " + id + ".isMethod(twice);"), "1");
   // Called on the template object a method does not run on the wrong object.
   EXPECT_EQ(eval("return BeProbe.twice();"), "0");
   EXPECT_EQ(countLines("is not an instance of this behavior"), 1);
   // createInstance needs a template object; called on an instance it gives 0 and no new object.
   EXPECT_EQ(eval("return " + id + ".createInstance();"), "0");

   // The instance's own fields come after those of every behaviour instance.
   const AbstractClassRep::FieldList& fields = probe->getFieldList();
   std::vector<std::string> names;
   // Entries without a name or with a negative type are left out of the comparison.
   for (const auto& field : fields)
      if (field.pFieldname && field.type >= 0)
         names.push_back(field.pFieldname);
   const std::vector<std::string> head = {"template", "Owner", "wantsCollisionCallback",
                                          "wantsCollisionReceiveCallback"};
   // Four names are taken from each end below, so eight are needed for the two ranges not to
   // overlap.
   ASSERT_GE(names.size(), 8u);
   EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), head);
   EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
             (std::vector<std::string>{"count", "target", "named", "held"}));
   // The C++ parent is GameBehaviorInstance, yet the class registered as parent for the console is
   // BehaviorInstance.
   EXPECT_EQ(BeProbeInstance::getParentStaticClassRep(), BehaviorInstance::getStaticClassRep());
   EXPECT_EQ(BeProbeTemplate::getParentStaticClassRep(), BehaviorTemplate::getStaticClassRep());

   // An instance that cannot be registered is not kept.
   BeProbeInstance::failAdd = true;
   EXPECT_EQ(eval("return BeProbe.createInstance();"), "0");
}

TEST_F(BehaviorPatternTest, ObjectReferencesOfEachKind)
{
   BeProbeInstance* probe = make();
   ASSERT_NE(probe, nullptr);
   const std::string id = probe->getIdText();
   // Both references are assigned by name and read back as that name, though one uses the helper
   // for references and the other a plain engine field type.
   eval("$p = " + id + "; new ScriptObject(Stone); $p.target = Stone; $p.held = Stone;");
   EXPECT_EQ(eval("return $p.target;"), "Stone");
   EXPECT_EQ(eval("return $p.held;"), "Stone");
   // Deleting the object clears both references.
   eval("Stone.delete();");
   EXPECT_EQ(eval("return $p.target;"), "");
   EXPECT_EQ(eval("return $p.held;"), "");
   EXPECT_EQ(probe->target.get(), nullptr);
   // A name that finds nothing yet, found once the level made the object.
   eval("$p.named = Later;");
   EXPECT_EQ(eval("return $p.named;"), "");
   // The object must exist before collect runs, since collect is what looks the name up again.
   eval("new ScriptObject(Later); $p.collect();");
   EXPECT_EQ(eval("return $p.named;"), "Later");
   // By id, and no name at all.
   eval("$p.target = Later.getId();");
   EXPECT_EQ(eval("return $p.target;"), "Later");
   eval("$p.target = \"\";");
   EXPECT_EQ(probe->target.get(), nullptr);
}

TEST_F(BehaviorPatternTest, CollisionHandlersSuppressOnlyTheirOwnScriptCallback)
{
   // BeProbe gets an onCollision as well, so a missing suppression would show up as "probe " in
   // $heard. Ear is a plain template without a C++ handler.
   eval("function BeProbe::onCollision(%this) { $heard = $heard @ \"probe \"; }"
        "new BehaviorTemplate(Ear); function Ear::onCollision(%this) { $heard = $heard @ \"ear \"; }"
        "new z2dSceneObject(Other); $heard = \"\";");
   BeProbeInstance* probe = make();
   // This instance never asks for collision callbacks, so its handler must not be reached.
   BeProbeInstance* quiet = make();
   z2dSceneObject* rock = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Rock"));
   ASSERT_TRUE(probe && quiet && rock);
   eval(std::string("Rock.addBehavior(") + probe->getIdText() + ");");
   eval(std::string("Rock.addBehavior(") + quiet->getIdText() + ");");
   eval("$e = Ear.createInstance(); $e.wantsCollisionCallback = true; Rock.addBehavior($e);");
   probe->setFieldText(StringTable_insert("wantsCollisionCallback"), nullptr, "1");

   z2dCollisionStatus status;
   status.sourceObject = rock;
   status.destinationObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Other"));
   rock->onScriptCollision(&status, false);
   EXPECT_EQ(probe->handled, 1);
   EXPECT_EQ(quiet->handled, 0);
   // The probe's handler claimed the collision for itself alone, and Ear's script function still
   // ran.
   EXPECT_EQ(eval("return $heard;"), "ear ");

   // A handler that removes its owner ends the walk.
   eval("$heard = \"\";");
   // The probe was attached before Ear, so Rock is deleted before the walk reaches Ear and $heard
   // stays empty. After the next call rock must not be used, and the checks go through script.
   probe->deleteOwnerOnCollision = true;
   rock->onScriptCollision(&status, false);
   EXPECT_EQ(eval("return isObject(Rock);"), "0");
   EXPECT_EQ(eval("return $heard;"), "");
}

TEST_F(BehaviorPatternTest, HelpersForEveryBehaviour)
{
   // Text is true if it is "true" in either case or a number other than zero. 0.5 counts as true,
   // so the number is not cut to an integer first.
   const struct
   {
      const char* text;
      bool value;
   } bools[] = {{"TRUE", true}, {"true", true}, {"1", true}, {"0.5", true},   {"-2", true},
                {"0", false},   {"abc", false}, {"", false}, {"false", false}};
   for (const auto& c : bools)
      EXPECT_EQ(GameBehavior::readBool(c.text), c.value) << c.text;
   EXPECT_EQ(GameBehavior::readFloat("abc"), 0.0f);
   EXPECT_EQ(GameBehavior::readFloat("2.5"), 2.5f);

   // The rate is 0 until a tick duration is set, so this check has to come before the call below.
   EXPECT_EQ(GameBehavior::scriptTickRate(), 0.0f);
   ITickable::setScriptTickDuration(1.0f / 66.0f);
   // The rate is the inverse of the duration, 1 / (1/66) = 66, compared with a tolerance for float
   // rounding.
   EXPECT_NEAR(GameBehavior::scriptTickRate(), 66.0f, 1e-3f);
   EXPECT_NEAR(GameBehavior::tickRate(false), 66.0f, 1e-3f);
   // Passing true ignores the script's duration: 31.25 ticks a second, or 32 ms each.
   EXPECT_EQ(GameBehavior::tickRate(true), 31.25f);

   BeProbeInstance* probe = make();
   eval(std::string("Rock.addBehavior(") + probe->getIdText() + ");");
   SimObject* rock = Sim::lookupObject("Rock");
   // The template name is matched without regard to case.
   EXPECT_EQ(GameBehavior::findBehavior(rock, "beprobe"), probe);
   EXPECT_TRUE(GameBehavior::hasBehavior(rock, "BeProbe"));
   EXPECT_FALSE(GameBehavior::hasBehavior(rock, "BeNeverNamed"));
   EXPECT_FALSE(GameBehavior::hasBehavior(nullptr, "BeProbe"));
   EXPECT_EQ(probe->getOwner(), rock);

   // A function the scripts lack is reported, not fatal.
   GameBehavior::playGameEventSound(rock, "thud");
   EXPECT_EQ(countLines("playGameEventSound: Unknown command."), 1);
   // In a package, gone again after the test, so that the lack above is seen whatever ran before.
   eval("$calls = \"\";"
        "package BehaviorPatternHooks {"
        "function playGameEventSound(%o, %s) { $calls = $calls @ \"game \" @ %o @ \" \" @ %s @ \";\"; }"
        "function playDistanceEventSound(%o, %s, %p) { $calls = $calls @ \"far \" @ %s @ \" \" @ %p @ \";\"; }"
        "function copyBehaviorFields(%t, %a, %b) { $calls = $calls @ \"copy \" @ %t @ (%a == %b) @ \";\"; }"
        "}; activatePackage(BehaviorPatternHooks);"
        "function z2dSceneObject::addDependentBehavior(%this, %t)"
        "{ %b = %t.createInstance(); %this.addBehavior(%b); return %b; }"
        "function BeProbe::setBehaviorCollisionCallback(%this, %f) { %this.wantsCollisionCallback = %f; }");
   GameBehavior::playGameEventSound(rock, "thud");
   GameBehavior::playDistanceEventSound(rock, "crack", "0.2");
   GameBehavior::copyBehaviorFields("BeProbe", probe, probe);
   // The object arrives as its id, and the other arguments as the text given. The 1 after BeProbe
   // is the result of %a == %b, since the same probe was passed twice.
   EXPECT_EQ(eval("return $calls;"), "game " + std::string(rock->getIdText()) + " thud;far crack 0.2;copy BeProbe1;");
   // The script method behind this call creates and attaches the instance, and the object it
   // returns comes back as a C++ pointer. It is defined outside the package, so deactivating the
   // package does not remove it.
   BehaviorInstance* added = GameBehavior::addDependentBehavior(rock, "BeProbe");
   ASSERT_NE(added, nullptr);
   EXPECT_EQ(added->getBehaviorOwner(), rock);
   // The flag is switched by the script method defined above, and both directions are checked.
   GameBehavior::setBehaviorCollisionCallback(probe, true);
   EXPECT_TRUE(probe->wantsCollisionCallback());
   GameBehavior::setBehaviorCollisionCallback(probe, false);
   EXPECT_FALSE(probe->wantsCollisionCallback());
}
} // namespace
