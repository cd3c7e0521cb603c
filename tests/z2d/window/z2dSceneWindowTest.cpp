// The scene window on a real GL context: the projection of a whole and a
// clipped redraw, point mapping through zoom, camera moves and shake on the
// fixed tick, objects hidden in one window, and mouse events routed to the
// window and the objects under the mouse, whose callbacks may delete the
// window, the objects or the scene.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/window/z2dSceneWindow.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "sim/simBase.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;

namespace
{
/// Records the projection in force while it is drawn.
F32 gProjection[16];
int gDraws = 0;

class ProjectionProbe : public z2dSceneObject
{
 public:
   void renderObject(const RectF& view, const RectF& clip) override
   {
      glGetFloatv(GL_PROJECTION_MATRIX, gProjection);
      gDraws++;
      z2dSceneObject::renderObject(view, clip);
   }
};

/// left, right, bottom, top of an orthographic projection matrix.
std::vector<F32> orthoPlanes()
{
   const F32 sx = gProjection[0], tx = gProjection[12], sy = gProjection[5], ty = gProjection[13];
   const F32 left = (-1.0f - tx) / sx, right = (1.0f - tx) / sx;
   const F32 bottom = (-1.0f - ty) / sy, top = (1.0f - ty) / sy;
   return {left, right, bottom, top};
}

void expectPlanes(const std::vector<F32>& expected)
{
   const std::vector<F32> got = orthoPlanes();
   for (size_t i = 0; i < 4; i++)
      EXPECT_NEAR(got[i], expected[i], 0.01f) << "plane " << i;
}

class Z2DSceneWindowTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;
   z2dSceneWindow* window = nullptr;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      gDraws = 0;
      scene = makeScene("WindowScene");
      window = new z2dSceneWindow;
      ASSERT_TRUE(window->addToSimNamed("SceneView"));
      // At (100, 50), 400 x 300 pixels, looking at (0, 0)-(100, 75).
      window->setBounds(Point2I(100, 50), Point2I(400, 300));
      window->setSceneGraph(scene);
      window->setCurrentCameraArea(RectF(0, 0, 100, 75));
   }

   void TearDown() override
   {
      // Script callbacks outlive the objects they were written for: a later
      // test's scene or window of the same name must not meet them.
      for (const char* name :
           {"WindowScene", "SceneView", "Target", "Deaf", "MouseView", "MouseObject", "Walker", "Badge"})
         if (Namespace* ns = Namespace::find(StringTable_insert(name)))
            ns->clearEntries();
      Namespace::trashCache();
      Z2DRenderFixture::TearDown();
   }

   ProjectionProbe* addProbe(const z2dVector& position, const char* name = nullptr)
   {
      ProjectionProbe* probe = new ProjectionProbe;
      probe->setSize(z2dVector(10, 10));
      probe->setPosition(position);
      EXPECT_TRUE(name ? probe->addToSimNamed(name) : probe->addToSim());
      scene->addToScene(probe, false);
      return probe;
   }

   GuiInputEvent mouseAt(S32 x, S32 y, U8 modifier = 0)
   {
      GuiInputEvent event;
      event.mousePoint.set(x, y);
      event.modifier = modifier;
      event.mouseClickCount = 1;
      return event;
   }
};

TEST_F(Z2DSceneWindowTest, AWholeAndAClippedRedrawProjectTheWorldUnderTheirPixels)
{
   addProbe(z2dVector(60, 45));
   runTicks(1);
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
   ASSERT_EQ(gDraws, 1);
   expectPlanes({0.0f, 100.0f, 75.0f, 0.0f});
   window->onRender(Point2I(100, 50), RectI(300, 200, 100, 75));
   ASSERT_EQ(gDraws, 2);
   expectPlanes({50.0f, 75.0f, 56.25f, 37.5f});
   EXPECT_EQ(scene->getCurrentRenderWindow(), nullptr) << "only set while the window draws";

   window->resetSceneGraph();
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
   EXPECT_EQ(gDraws, 2) << "nothing is drawn without a scene";
}

TEST_F(Z2DSceneWindowTest, ASceneDeletedByItsOwnDrawCallbackGoesOnceTheDrawIsDone)
{
   addProbe(z2dVector(60, 45));
   runTicks(1);
   eval("function WindowScene::onUpdateScene(%this) { %this.delete(); $stillThere = isObject(%this); }");
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
   EXPECT_EQ(eval("return $stillThere;"), "1");
   EXPECT_EQ(Sim::lookupObject("WindowScene"), nullptr);
   EXPECT_EQ(window->getSceneGraph(), nullptr);
   EXPECT_EQ(gDraws, 0) << "a deleted scene draws nothing more";
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
   EXPECT_EQ(gDraws, 0);
}

TEST_F(Z2DSceneWindowTest, ASceneDeletedByAMouseCallbackLeavesTheWindowEmpty)
{
   eval("function Target::onMouseEnter(%this) { %this.getSceneGraph().delete(); }");
   z2dSceneObject* target = addProbe(z2dVector(50, 37.5f), "Target");
   target->setUseMouseEvents(true);
   runTicks(1);
   window->setUseObjectMouseEvents(true);
   window->onMouseMove(mouseAt(300, 200));
   EXPECT_EQ(Sim::lookupObject("WindowScene"), nullptr);
   EXPECT_EQ(window->getSceneGraph(), nullptr);
   window->onMouseMove(mouseAt(302, 200));
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
   EXPECT_EQ(window->getPickedObjects().size(), 0u);
}

TEST_F(Z2DSceneWindowTest, PointsMapBothWaysThroughZoomAndTheWindowTest)
{
   window->calculateCamera(const_cast<z2dSceneWindow::CameraState&>(window->getCurrentCamera()));
   const Point2F world = window->windowToWorldPoint(Point2F(200, 150));
   EXPECT_FLOAT_EQ(world.x, 50.0f);
   EXPECT_FLOAT_EQ(world.y, 37.5f);
   const Point2F back = window->worldToWindowPoint(world);
   EXPECT_FLOAT_EQ(back.x, 200.0f);
   EXPECT_FLOAT_EQ(back.y, 150.0f);
   EXPECT_TRUE(window->getIsWindowPoint(window->windowToWorldPoint(Point2F(0, 0))));
   EXPECT_FALSE(window->getIsWindowPoint(window->windowToWorldPoint(Point2F(400, 0))));

   // Zoom 2 shows the middle half.
   window->setCurrentCameraZoom(2.0f);
   window->calculateCamera(const_cast<z2dSceneWindow::CameraState&>(window->getCurrentCamera()));
   const Point2F corner = window->windowToWorldPoint(Point2F(0, 0));
   EXPECT_FLOAT_EQ(corner.x, 25.0f);
   EXPECT_FLOAT_EQ(corner.y, 18.75f);

   // The script forms of the same mapping.
   EXPECT_EQ(eval("return SceneView.getWindowPoint(\"25 18.75\");"), "0.000000 0.000000");
   EXPECT_EQ(eval("return SceneView.getCanvasPoint(10, 20);"), "110 70");
   EXPECT_EQ(eval("return SceneView.getWorldPoint(1);"), "");
}

TEST_F(Z2DSceneWindowTest, MovesAndShakesRunOnTheFixedTick)
{
   window->setCameraInterpolationMode(z2dSceneWindow::Linear);
   window->setTargetCameraPosition(150.0f, 37.5f, 100.0f, 75.0f);
   window->startCameraMove(1.0f);
   EXPECT_TRUE(window->getIsCameraMoving());
   runTicks(32);
   const F32 halfway = window->getCurrentCameraPosition().x;
   EXPECT_GT(halfway, 90.0f);
   EXPECT_LT(halfway, 110.0f);
   runTicks(40);
   EXPECT_FALSE(window->getIsCameraMoving());
   EXPECT_FLOAT_EQ(window->getCurrentCameraPosition().x, 150.0f);
   window->undoCameraMove(0.0f);
   EXPECT_FLOAT_EQ(window->getCurrentCameraPosition().x, 50.0f);

   window->startCameraShake(10.0f, 1.0f);
   runTicks(31);
   EXPECT_NEAR(window->getShakeMagnitude(), 5.04f, 0.01f);
   runTicks(31);
   EXPECT_TRUE(window->getIsCameraShaking());
   runTicks(1);
   EXPECT_FALSE(window->getIsCameraShaking());
}

TEST_F(Z2DSceneWindowTest, AHiddenObjectIsHiddenInThisWindowOnlyAndNotHeldOnceDeleted)
{
   ProjectionProbe* probe = addProbe(z2dVector(50, 37.5f));
   runTicks(1);
   window->setDontRenderObject(probe);
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
   EXPECT_EQ(gDraws, 0);
   EXPECT_TRUE(probe->getVisible()) << "visible again after the window's draw";

   z2dSceneWindow* other = new z2dSceneWindow;
   ASSERT_TRUE(other->addToSim());
   other->setBounds(Point2I(0, 0), Point2I(400, 300));
   other->setSceneGraph(scene);
   other->setCurrentCameraArea(RectF(0, 0, 100, 75));
   other->onRender(Point2I(0, 0), RectI(0, 0, 400, 300));
   EXPECT_EQ(gDraws, 1);

   probe->deleteFromSim();
   EXPECT_EQ(window->getDontRenderObject(), nullptr);
   window->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
}

TEST_F(Z2DSceneWindowTest, MouseEventsReachTheWindowAndTheObjectsUnderTheMouse)
{
   eval("$log = \"\";"
        "function SceneView::onMouseMove(%this, %mod, %pos, %clicks) { $log = $log @ \"win:\" @ %mod @ \":\" @ %pos @ "
        "\";\"; }"
        "function Target::onMouseEnter(%this, %mod, %pos, %clicks) { $log = $log @ \"enter;\"; }"
        "function Target::onMouseMove(%this, %mod, %pos, %clicks) { $log = $log @ \"move;\"; }"
        "function Target::onMouseLeave(%this, %mod, %pos, %clicks) { $log = $log @ \"leave;\"; }"
        "function Deaf::onMouseEnter(%this, %mod, %pos, %clicks) { $log = $log @ \"deaf;\"; }");
   z2dSceneObject* target = addProbe(z2dVector(50, 37.5f), "Target");
   target->setUseMouseEvents(true);
   addProbe(z2dVector(20, 20), "Deaf");
   runTicks(1);

   // Defaults: only the window hears; the centre of the window is world (50, 37.5).
   window->onMouseMove(mouseAt(300, 200, 9));
   EXPECT_EQ(eval("return $log;"), "win:9:50.000000 37.500000;");

   window->setUseObjectMouseEvents(true);
   window->setUseWindowMouseEvents(false);
   eval("$log = \"\";");
   window->onMouseMove(mouseAt(300, 200));
   window->onMouseMove(mouseAt(302, 200));
   window->onMouseMove(mouseAt(100, 50));
   EXPECT_EQ(eval("return $log;"), "enter;move;move;leave;");

   // An object that does not use mouse events is never told, even under the mouse.
   eval("$log = \"\";");
   window->onMouseMove(mouseAt(100 + 80, 50 + 80));
   EXPECT_EQ(eval("return $log;"), "");
   EXPECT_EQ(window->getPickedObjects().size(), 0u);

   // A layer filter that leaves the target's layer out.
   window->setObjectMouseEventLayerFilter(1u << 3);
   window->onMouseMove(mouseAt(300, 200));
   EXPECT_EQ(eval("return $log;"), "");
}
// Each case: window MouseView shows MouseScene (in group MouseGroup), with
// MouseA and MouseB under the window's centre; the mouse moves there twice in
// one pass of the game's loop, and the window draws. The window's and the
// objects' mouse callbacks delete what the case names.
TEST_F(Z2DSceneWindowTest, MouseCallbacksMayDeleteTheWindowTheObjectsOrTheScene)
{
   eval("function mouseKill(%this, %what)"
        "{"
        "   if (!isObject(%this)) $ghosts++;"
        "   for (%i = 0; %i < getWordCount(%what); %i++)"
        "   {"
        "      %victim = getWord(%what, %i);"
        "      if (%victim $= \"self\") %victim = %this;"
        "      if (isObject(%victim)) %victim.delete();"
        "   }"
        "}"
        "function MouseView::onMouseMove(%this) { $windowEvents++; mouseKill(%this, $windowKills); }"
        "function MouseObject::onMouseEnter(%this) { $objectEvents++; mouseKill(%this, %this.kills); }"
        "function MouseObject::onMouseMove(%this) { $objectEvents++; mouseKill(%this, %this.kills); }");
   struct Case
   {
      const char* what;
      const char* windowKills;
      const char* objectKills;
      const char* expect;
   };
   const Case cases[] = {
       {"the window's callback deleting the window", "MouseView", "",
        "!isObject(MouseView) && $windowEvents == 1 && $objectEvents == 0"},
       {"the window's callback deleting the scene's group", "MouseGroup", "",
        "!isObject(MouseScene) && isObject(MouseView) && $windowEvents == 2 && $objectEvents == 0 && "
        "MouseView.getSceneGraph() == 0"},
       {"an object's enter deleting the window", "", "MouseView", "!isObject(MouseView) && $objectEvents == 1"},
       {"an object's enter deleting both objects", "", "self MouseA MouseB",
        "!isObject(MouseA) && !isObject(MouseB) && $objectEvents == 1 && isObject(MouseView)"},
       {"an object's enter deleting the scene's group", "", "MouseGroup",
        "!isObject(MouseScene) && !isObject(MouseA) && !isObject(MouseB) && $objectEvents == 1"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      eval(std::string("$windowEvents = 0; $objectEvents = 0; $ghosts = 0; $windowKills = \"") + c.windowKills +
           "\";"
           "new SimGroup(MouseGroup) { new z2dSceneGraph(MouseScene); };"
           "new z2dSceneWindow(MouseView);"
           "MouseView.setSceneGraph(MouseScene);"
           "MouseView.setUseObjectMouseEvents(true);"
           "for ($mi = 0; $mi < 2; $mi++)"
           "{"
           "   $mn = getWord(\"MouseA MouseB\", $mi);"
           "   $mo = new z2dSceneObject($mn) { class = MouseObject; kills = \"" +
           c.objectKills +
           "\"; };"
           "   $mo.setUseMouseEvents(true); $mo.setSize(\"10 10\"); $mo.setPosition(\"50 37.5\");"
           "   MouseScene.addToScene($mo);"
           "}");
      z2dSceneWindow* view = dynamic_cast<z2dSceneWindow*>(Sim::lookupObject("MouseView"));
      ASSERT_NE(view, nullptr);
      view->setBounds(Point2I(100, 50), Point2I(400, 300));
      view->setCurrentCameraArea(RectF(0, 0, 100, 75));
      runTicks(1);
      {
         Sim::LoopPassScope pass;
         view->onMouseMove(mouseAt(300, 200));
         if (!view->isRemoved())
            view->onMouseMove(mouseAt(302, 200));
         if (!view->isRemoved())
            view->onRender(Point2I(100, 50), RectI(100, 50, 400, 300));
      }
      EXPECT_EQ(eval(std::string("return (") + c.expect + ") && $ghosts == 0;"), "1")
          << eval("return $windowEvents SPC $objectEvents SPC $ghosts;");
      eval("for ($mi = 0; $mi < 4; $mi++) if (isObject($mn = getWord(\"MouseView MouseGroup MouseA MouseB\", $mi)))"
           " $mn.delete();");
   }
}

// The walks of one event over the objects under the mouse and over the
// mouse-locked objects: an object that a callback takes out of the scene or
// unlocks before its turn hears nothing, one locked meanwhile waits for the
// next event, and a window that a callback deletes routes no further.
TEST_F(Z2DSceneWindowTest, MouseWalksReachEachObjectStillThereAtItsTurnOnce)
{
   window->setUseObjectMouseEvents(true);
   eval("function Walker::onMouseEnter(%this) { $log = trim($log SPC \"enter\" @ %this.tag); walkAct(%this); }"
        "function Walker::onMouseMove(%this) { $log = trim($log SPC \"move\" @ %this.tag); walkAct(%this); }"
        "function Walker::onMouseLeave(%this) { $log = trim($log SPC \"leave\" @ %this.tag); }"
        "function walkAct(%this) { %act = %this.act; %this.act = \"\"; eval(%act); }"
        // A, B and C under the window's centre, front to back; D, E, F and G
        // away from it.
        "for ($wi = 0; $wi < 7; $wi++)"
        "{"
        "   $wt = getWord(\"A B C D E F G\", $wi);"
        "   $wo = new z2dSceneObject(\"Walk\" @ $wt) { class = Walker; tag = $wt; };"
        "   $wo.setUseMouseEvents(true); $wo.setSize(\"10 10\"); $wo.setLayer($wi);"
        "   $wo.setPosition($wi < 3 ? \"50 37.5\" : \"90 70\");"
        "   WindowScene.addToScene($wo);"
        "}"
        "WalkD.setMouseLocked(true); WalkE.setMouseLocked(true); WalkF.setMouseLocked(true);");
   runTicks(1);
   struct Case
   {
      const char* what;
      const char* acts;
      S32 x, y;
      const char* log;
   };
   const Case cases[] = {
       // The objects found under the mouse hear their enter and the event,
       // one taken out of the scene by an earlier one's enter too; the next
       // event tells it its leave.
       {"an object's enter taking the next one out of the scene",
        "WalkA.act = \"WindowScene.removeFromScene(WalkB);\";", 300, 200,
        "moveD moveE moveF enterA enterB enterC moveA moveB moveC"},
       {"the next event after it", "", 300, 200, "moveD moveE moveF leaveB moveA moveC"},
       {"a locked object unlocking the next one and locking another",
        "WalkD.act = \"WalkE.setMouseLocked(false); WalkG.setMouseLocked(true);\";", 100, 50,
        "moveD moveF leaveA leaveC"},
       {"a locked object deleting the window", "WalkD.act = \"SceneView.delete();\";", 100, 50, "moveD"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      eval(std::string("$log = \"\";") + c.acts);
      {
         Sim::LoopPassScope pass;
         window->onMouseMove(mouseAt(c.x, c.y));
      }
      EXPECT_EQ(eval("return $log;"), c.log);
   }
   window = nullptr;
}

// Interpolation moves an object's attached control, whose resize callback may
// take other objects out of the scene: the walk steps past them.
TEST_F(Z2DSceneWindowTest, InterpolationStepsPastObjectsAnAttachedControlTakesOut)
{
   eval("function Badge::onExtentChange(%this)"
        "{ $extents++; if (isObject($victim)) WindowScene.removeFromScene($victim); $victim = \"\"; }");
   z2dSceneObject* carrier = addProbe(z2dVector(50, 37.5f));
   z2dSceneObject* victim = addProbe(z2dVector(20, 20));
   z2dSceneWindow* badge = new z2dSceneWindow;
   ASSERT_TRUE(badge->addToSimNamed("Badge"));
   carrier->attachGui(badge, window, false);
   runTicks(1);
   eval(std::string("$extents = 0; $victim = ") + victim->getIdText() + ";");
   {
      Sim::LoopPassScope pass;
      scene->interpolateTick(0.5f);
   }
   EXPECT_EQ(victim->getSceneGraph(), nullptr);
   EXPECT_EQ(Con::getIntVariable("$extents"), 1);
}
} // namespace
