// A grid part on a scene of the part and two masks, with the two controllers
// as script objects: sliding with the grid value, the fade cycle and its
// direction, and controllers or masks that are missing or go away.
#include "gameTestEnvironment.h"

#include "game/behaviors/beVanishingGrid.h"
#include "Z2D/objects/z2dSceneObject.h"

using namespace gametest;

namespace
{
// Drives a grid part by hand: each test sets the controllers' values, calls the part's handlers
// directly and reads back velocity, fade state, mask alpha and collision suppression. No physics
// step runs here, so a velocity is set but the part stays where SetUp put it. The script state is
// shared, so steps within a test build on the ones before.
class VanishingGridTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("new BeVanishingGridPartTemplate(BeVanishingGridPart);"
           "BeVanishingGridPart.addBehaviorField(masks, \"\", string, \"MaskA MaskB Missing\");"
           "BeVanishingGridPart.addBehaviorField(origPosition, \"\", string, \"100 0\");"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Part) { scenegraph = World; dir = -2; };"
           "new z2dSceneObject(MaskA) { scenegraph = World; };"
           "new z2dSceneObject(MaskB) { scenegraph = World; };"
           "new Smoother(GridEase); new Smoother(FadeEase);"
           "new ScriptObject(vanishingGridController) { smoother = GridEase; curValue = 10; curPercentage = 0; };"
           "new ScriptObject(fadeController) { smoother = FadeEase; curValue = 1; };"
           "function fadeController::startFade(%this, %in) { $fades = $fades @ %in; }"
           "$fades = \"\";"
           "$g = BeVanishingGridPart.createInstance(); Part.addBehavior($g);"
           "Part.setPosition(\"75 0\");");
      part = dynamic_cast<BeVanishingGridPartInstance*>(Sim::lookupObject(eval("return $g;").c_str()));
      owner = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Part"));
      // A fatal failure here makes gtest skip the test body, so the tests use both pointers
      // unchecked.
      ASSERT_TRUE(part && owner);
   }
   void step(const char* percentage)
   {
      eval(std::string("vanishingGridController.curPercentage = ") + percentage + "; $g.onUpdateTick32ms();");
   }
   /// The fade smoother's run ended (1) or still running (0).
   void fadeEnds(bool ended)
   {
      // The init and start calls clear an earlier finish; setIsFinished then ends the run without
      // moving the clock.
      eval("FadeEase.init(1, 0, 1, \"LIN\"); FadeEase.start();");
      if (ended)
         eval("FadeEase.setIsFinished();");
   }
   F32 alpha(const char* mask) { return std::stof(eval(std::string("return ") + mask + ".getBlendAlpha();")); }

   // Belongs to the script side. It must be looked up again whenever $g is given a new instance,
   // or the checks read the old one.
   BeVanishingGridPartInstance* part = nullptr;
   z2dSceneObject* owner = nullptr;
};

TEST_F(VanishingGridTest, SlidesAlongItsAxisWithTheGridValue)
{
   eval("$g.onLevelLoadFinished();");
   EXPECT_EQ(part->getMaskCount(), 2u);
   step("0");
   // Target 80 less position 75 leaves 5 units, covered in one 32 ms tick: 5 * 31.25 = 156.25.
   EXPECT_NEAR(owner->getPhysics().getLinearVelocity().x, 156.25f, 1e-3f);
   EXPECT_EQ(owner->getPhysics().getLinearVelocity().y, 0.0f);
   eval("Part.translateY = true; $g.origPosition = \"0 30\"; $g.onLevelLoadFinished(); $g.onUpdateTick32ms();");
   EXPECT_EQ(owner->getPhysics().getLinearVelocity().x, 0.0f);
   // On the y axis the part sits at 0 and its target is 30 - 20 = 10, giving 312.5.
   EXPECT_NEAR(owner->getPhysics().getLinearVelocity().y, (-20 + 30) * 31.25f, 1e-3f);
}

TEST_F(VanishingGridTest, FadesOutAndInAsThePercentagePassesItsBands)
{
   // An alpha of 0.4 differs from the 1 of SetUp, so the mask checks show that the value was
   // really copied.
   eval("GridEase.init(1, 0, 1, \"LIN\"); GridEase.start(true); fadeController.curValue = 0.4;"
        "$g.onLevelLoadFinished();");
   // The grid runs reversed and the part vanishes to the right: out it goes.
   step("0.5");
   EXPECT_EQ(part->getFadeState(), 1);
   EXPECT_EQ(eval("return $fades;"), "0");
   fadeEnds(false);
   step("0.6");
   EXPECT_EQ(part->getFadeState(), 1);
   EXPECT_FLOAT_EQ(alpha("MaskA"), 0.4f);
   EXPECT_FLOAT_EQ(alpha("MaskB"), 0.4f);
   // A fade still running when the percentage leaves the band waits.
   step("0.3");
   EXPECT_EQ(part->getFadeState(), 1);
   fadeEnds(true);
   step("0.5");
   // State 3 is fully faded out: the fade's end is noticed on a step, which also turns the part's
   // collisions off.
   EXPECT_EQ(part->getFadeState(), 3);
   EXPECT_TRUE(owner->getCollisionSuppress());

   step("0.1");
   EXPECT_EQ(part->getFadeState(), 3);
   // From state 3, 0.1 changes nothing while 0.3 starts the fade in, logged as the "1" after the
   // earlier "0".
   step("0.3");
   EXPECT_EQ(part->getFadeState(), 2);
   EXPECT_EQ(eval("return $fades;"), "01");
   eval("fadeController.curValue = 0.8;");
   fadeEnds(true);
   // The finished fade in returns the part to state 0, with the masks at the controller's last
   // value and collisions on again.
   step("0.45");
   EXPECT_EQ(part->getFadeState(), 0);
   EXPECT_FLOAT_EQ(alpha("MaskA"), 0.8f);
   EXPECT_FALSE(owner->getCollisionSuppress());
}

TEST_F(VanishingGridTest, DirectionSettingsAndMissingObjects)
{
   // In the four vanishLeft rows a fade starts exactly when vanishLeft and reverse differ.
   const struct
   {
      const char* setting;
      bool reverse;
      S32 state;
   } cases[] = {
       {"Part.vanishLeft = false;", false, 0}, {"Part.vanishLeft = false;", true, 1},
       {"Part.vanishLeft = true;", false, 1},  {"Part.vanishLeft = true;", true, 0},
       {"Part.dontVanish = 1;", true, 0},
   };
   for (const auto& c : cases)
   {
      // A new instance per case starts from state 0, so a fade begun by the previous case does not
      // carry over.
      eval(std::string("Part.dontVanish = 0;") + c.setting + "GridEase.init(1, 0, 1, \"LIN\"); GridEase.start(" +
           (c.reverse ? "true" : "false") + "); $g = BeVanishingGridPart.createInstance(); Part.addBehavior($g);" +
           "$g.onLevelLoadFinished();");
      part = dynamic_cast<BeVanishingGridPartInstance*>(Sim::lookupObject(eval("return $g;").c_str()));
      step("0.5");
      EXPECT_EQ(part->getFadeState(), c.state) << c.setting << c.reverse;
      // Sliding does not depend on the fade: the part moves in each case, whether it vanishes or
      // not.
      EXPECT_NE(owner->getPhysics().getLinearVelocity().x, 0.0f);
   }

   // A controller whose smoother names nothing: the part slides and waits.
   eval("vanishingGridController.smoother = \"\"; $g = BeVanishingGridPart.createInstance(); Part.addBehavior($g);"
        "Part.dontVanish = 0; Part.vanishLeft = false; $g.onLevelLoadFinished();");
   part = dynamic_cast<BeVanishingGridPartInstance*>(Sim::lookupObject(eval("return $g;").c_str()));
   step("0.5");
   EXPECT_EQ(part->getFadeState(), 0);

   // Masks and controllers deleted by the level are not reached.
   fadeEnds(false);
   eval("vanishingGridController.smoother = GridEase; MaskA.delete();");
   part = dynamic_cast<BeVanishingGridPartInstance*>(Sim::lookupObject(eval("return $g;").c_str()));
   // GridEase still runs reversed from the last table row, so with vanishLeft false this step
   // starts the fade out. The next one runs with the fade under way, when the masks are given
   // their alpha and MaskA is already gone.
   step("0.5");
   step("0.5");
   EXPECT_EQ(part->getFadeState(), 1);
   // The velocity left by the earlier steps is cleared first; otherwise the zero check could not
   // tell whether the step had set one. Losing the fade controller alone is enough to stop the
   // sliding.
   eval("Part.setLinearVelocity(\"0 0\"); fadeController.delete();");
   step("0.5");
   EXPECT_TRUE(owner->getPhysics().getLinearVelocity().isZero());
   // No controllers at level load: the part stays at rest.
   eval("vanishingGridController.delete(); $g.onLevelLoadFinished(); $g.onUpdateTick32ms();");
   EXPECT_TRUE(owner->getPhysics().getLinearVelocity().isZero());
}
} // namespace
