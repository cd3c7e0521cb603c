// The game camera: eased and instant turns across 0, half turns, snapping to
// quarter turns, the axes after a finish, free rotation's ramp, the view test
// and the grabber hook that does nothing.
#include "gameTestEnvironment.h"

#include "Z2D/scene/z2dGameHooks.h"
#include "game/mirnCamera.h"
#include "game/scriptGlobals.h"
#include "game/smoother.h"

using namespace gametest;

namespace
{
// A camera with a 20 by 20 view and a watcher that writes down the rotation events. No time passes
// by itself: a turn advances only when a test sets the clock and triggers the frame event.
class CameraTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // Each event adds its name and a space to $events, so the text shows order and number at
      // once. The camera gets its two smoothers from the script, since turning and zooming run on
      // them.
      eval("$events = \"\"; $firstKeys = 0;"
           "function Watcher::onRotationStart(%this) { $events = $events @ \"start \"; }"
           "function Watcher::onRotationFinish(%this) { $events = $events @ \"finish \"; }"
           "function Watcher::onRotationSnap(%this) { $events = $events @ \"snap \"; }"
           "function firstKeyPressed() { $firstKeys++; }"
           "new ScriptObject(Watch) { class = Watcher; };"
           "subscribeToEvents(Watch, \"onRotationStart onRotationFinish onRotationSnap\");"
           "new ScriptGlobals(Globals);"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(View) { scenegraph = World; Size = \"20 20\"; };"
           "new MirnCamera(Cam) { scenegraph = World; viewWindow = View; viewWindowSize = \"20 20\"; };"
           "Cam.smoother = new Smoother(); Cam.zoomSmoother = new Smoother();"
           "Globals.setCamera(Cam);");
      camera = dynamic_cast<MirnCamera*>(Sim::lookupObject("Cam"));
      // A fatal failure in SetUp keeps the test body from running, so the tests can use the
      // pointer unchecked.
      ASSERT_NE(camera, nullptr);
   }
   /// Frames of the given length until the rotation ends (at most a limit).
   std::vector<float> runFrames(float start, float frame, int limit = 200)
   {
      // The clock moves before the event is triggered and the angle is read after it, so the last
      // entry is the angle at which the turn ended. The start must match the clock at which the
      // turn began. If the camera is not turning the list is empty, and back() must not be called
      // on it.
      std::vector<float> angles;
      float clock = start;
      for (int i = 0; i < limit && camera->getIsRotating(); i++)
      {
         clock += frame;
         setClock(clock);
         eval("triggerEvent(onUpdateFrame10);");
         angles.push_back(camera->getCurrentRotation());
      }
      return angles;
   }
   void expectAxes(const z2dVector& h, const z2dVector& v)
   {
      EXPECT_NEAR(camera->getHorizontalVector().x, h.x, 1e-6f);
      EXPECT_NEAR(camera->getHorizontalVector().y, h.y, 1e-6f);
      EXPECT_NEAR(camera->getVerticalVector().x, v.x, 1e-6f);
      EXPECT_NEAR(camera->getVerticalVector().y, v.y, 1e-6f);
   }
   // Belongs to the object manager; it is no longer valid once a test deletes Cam.
   MirnCamera* camera = nullptr;
};

TEST_F(CameraTest, EasedTurnTakesTheShortWayAcrossZero)
{
   eval("Cam.setCameraRotation(10);");
   setClock(1);
   eval("Cam.rotateToAngle(350, false);");
   // The target is kept unwrapped: from 10 to 350 the short way is -20, which gives -10. The
   // current angle is wrapped, so the same turn ends at 350.
   EXPECT_FLOAT_EQ(camera->getTargetRotation(), -10.0f);
   EXPECT_EQ(eval("return getField(Cam.actualRotationParameters, 1);"), "-10.000000");
   const std::vector<float> angles = runFrames(1, 0.02f);
   ASSERT_FALSE(angles.empty());
   bool passedZero = false;
   // Leaves out the last angle, which is compared with a rounding tolerance below.
   for (size_t i = 0; i + 1 < angles.size(); i++)
   {
      EXPECT_TRUE(angles[i] <= 10.0f || angles[i] >= 350.0f) << angles[i];
      passedZero |= angles[i] > 359.0f && angles[i] < 360.0f;
   }
   EXPECT_TRUE(passedZero);
   EXPECT_FLOAT_EQ(angles.back(), 350.0f);
   EXPECT_EQ(eval("return $events;"), "start finish ");
   EXPECT_EQ(eval("return $firstKeys;"), "1");
   EXPECT_EQ(eval("return Cam.getIsRotating();"), "0");
   EXPECT_EQ(eval("return onUpdateFrame10.isMember(Cam);"), "0");
}

TEST_F(CameraTest, HalfTurnsTakeLongerAndInstantTurnsOneFrame)
{
   setClock(0);
   eval("Cam.rotateToAngle(180, false);");
   // The curve starts 15 % in, of a 0.5 s turn made 1.85 times as long.
   EXPECT_NEAR(std::stof(eval("return Cam.smoother.getTimeLeft();")), 0.85f * 0.925f, 1e-5f);
   // What is left of the turn, about 0.79 s, takes some 50 frames of 0.016 s, well under the limit
   // of 200.
   EXPECT_FLOAT_EQ(runFrames(0, 0.016f).back(), 180.0f);
   // Half a turn reverses both axes, but the camera still counts as horizontal.
   expectAxes(z2dVector(-1, 0), z2dVector(0, -1));
   EXPECT_EQ(eval("return Cam.isHorizontal;"), "1");

   eval("Cam.rotateToAngle(270, true);");
   EXPECT_EQ(runFrames(1, 0.016f).size(), 1u);
   EXPECT_FLOAT_EQ(camera->getCurrentRotation(), 270.0f);
   // A second start while turning only leaves the frame event.
   eval("Cam.rotateToAngle(0, true); Cam.startRotation();");
   EXPECT_EQ(eval("return onUpdateFrame10.isMember(Cam);"), "0");
}

TEST_F(CameraTest, AxesAfterAQuarterTurn)
{
   eval("Cam.setCameraRotation(90); Cam.finishRotation();");
   // At 90 degrees the horizontal axis is (0, -1), so the horizontal component of "3 5" is 3 * 0 +
   // 5 * -1 = -5.
   expectAxes(z2dVector(0, -1), z2dVector(1, 0));
   EXPECT_EQ(eval("return Cam.isHorizontal;"), "0");
   // The 2D layer's components follow the camera's axes.
   EXPECT_EQ(eval("return getHorizontalComponent(\"3 5\");"), "-5");
   EXPECT_EQ(eval("return z2dVectorCompare(absRot(\"1 0\"), \"0 -1\");"), "1");
}

TEST_F(CameraTest, SnappingToTheNearestQuarterTurn)
{
   // Snapping takes 0.6 s per quarter turn, in proportion to the way left: 44.9 / 90 * 0.6 =
   // 0.2993, and 30 degrees from 300 to 270 take 0.2. Exactly 45 goes up to 90.
   const struct
   {
      float from;
      float to;
      float duration;
   } cases[] = {{44.9f, 0.0f, 0.2993333f}, {45.0f, 90.0f, 0.3f}, {0.0f, 0.0f, 0.0f}, {300.0f, 270.0f, 0.2f}};
   for (const auto& c : cases)
   {
      setClock(10);
      camera->setCameraRotation(c.from);
      // The rotation is started first so that the snap has a turn to finish.
      eval("Cam.startRotation(); Cam.snapToClosestAngle();");
      EXPECT_NEAR(camera->getSmoother()->getDuration(), c.duration, 1e-4f) << c.from;
      const std::vector<float> angles = runFrames(10, 0.01f);
      // Even the row of zero length needs one frame to finish; without it there would be no last
      // angle to read.
      EXPECT_NEAR(angles.back(), c.to, 1e-3f) << c.from;
      EXPECT_FALSE(camera->getIsRotating());
   }
   // A free rotation finishes where it is.
   eval("Cam.setCameraRotation(33); Cam.startRotation(); Cam.freeRotation = true; Cam.snapToClosestAngle();");
   EXPECT_FLOAT_EQ(camera->getCurrentRotation(), 33.0f);
   EXPECT_FALSE(camera->getIsRotating());
}

TEST_F(CameraTest, FreeRotationRampsUpOverTheFirstFifthOfASecond)
{
   eval("new ScriptObject(frameStats) { duration = 0.05; };"
        "Cam.rotationDirection = 1; Cam.startRotation();");
   // At 0.05 s a frame the ramp lasts four frames, each adding a quarter of the full step of 7.5
   // degrees, which is 150 degrees a second.
   const float expected[] = {1.875f, 3.75f, 5.625f, 7.5f, 7.5f, 7.5f};
   for (float step : expected)
   {
      // Steps are compared, not angles. They add up to 33.75 degrees, so no wrap at 360 disturbs
      // the difference.
      const float before = camera->getCurrentRotation();
      eval("Cam.onUpdateFreeRotation();");
      EXPECT_NEAR(camera->getCurrentRotation() - before, step, 1e-4f);
   }
}

TEST_F(CameraTest, ViewTestByShape)
{
   eval("Cam.updateViewWindow();"
        "new z2dSceneObject(Near) { scenegraph = World; Size = \"7.0710678 7.0710678\"; Position = \"12 0\"; };"
        "new z2dSceneObject(Small) { scenegraph = World; Size = \"1.4142136 1.4142136\"; Position = \"12 0\"; };");
   z2dSceneObject* nearObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Near"));
   z2dSceneObject* small = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Small"));
   // Collision circles enclose their boxes: radii 5 and 1; the view's is 14.1.
   ASSERT_NEAR(nearObject->getPhysics().getCollisionCircleRadius(), 5.0f, 1e-5f);
   ASSERT_NEAR(small->getPhysics().getCollisionCircleRadius(), 1.0f, 1e-5f);
   // The view reaches to x = 10 and both objects are centred at 12. Near's circle begins at 12 - 5
   // = 7 and counts as inside; Small's begins at 11 and does not, unless 3 is passed as the last
   // argument. Near's box spans about 8.5 to 15.5 and is not inside, although it overlaps the
   // edge. Shape names may be lower case, and a missing object gives 0.
   const struct
   {
      const char* call;
      const char* expected;
   } cases[] = {
       {"Cam.isInside(Near, CIRCLE, RECT)", "1"},     {"Cam.isInside(Small, CIRCLE, RECT)", "0"},
       {"Cam.isInside(Small, CIRCLE, RECT, 3)", "1"}, {"Cam.isInside(Near)", "1"},
       {"Cam.isInside(Near, CENTER, RECT)", "0"},     {"Cam.isInside(Near, RECT, RECT)", "0"},
       {"Cam.isInside(Near, circle, circle)", "1"},   {"Cam.isInside(NoSuchObject)", "0"},
       {"Cam.isInside(View, CENTER, RECT)", "1"},     {"Cam.isInside(View, bogus, bogus)", "1"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), c.expected) << c.call;
   // The scene core asks through its hook.
   EXPECT_TRUE(Z2DGameHooks::camera().isInsideView(nearObject, MirnCamera::CIRCLE, MirnCamera::RECT, 1.0f));
   EXPECT_EQ(Z2DGameHooks::camera().getGlobalsCamera(), camera);
}

TEST_F(CameraTest, ZoomAndTheGrabberThatDoesNothing)
{
   eval("$zooms = 0; function Watcher::onZoom(%this) { $zooms++; } subscribeToEvent(Watch, onZoom);"
        "Cam.updateViewWindow(); Cam.setZoom(2);");
   EXPECT_EQ(eval("return Cam.getZoom() SPC $zooms;"), "2 1");

   setClock(0);
   eval("Cam.isZooming = true; Cam.zoomSmoother.init(1, 2, 1, LIN, true); Cam.zoomSmoother.start();"
        "subscribeToEvent(Cam, onUpdateFrame20);");
   // Halfway through a linear second from 2 to 1 the zoom is 1.5.
   setClock(0.5f);
   eval("triggerEvent(onUpdateFrame20);");
   EXPECT_FLOAT_EQ(camera->getCurrentCameraZoom(), 1.5f);
   // Past the end the zoom must be exactly 1, the flag cleared and the camera out of the frame
   // event.
   setClock(2);
   eval("triggerEvent(onUpdateFrame20);");
   EXPECT_EQ(eval("return Cam.getZoom() SPC Cam.isZooming SPC onUpdateFrame20.isMember(Cam);"), "1 0 0");

   eval("Cam.setCameraRotation(30); subscribeToEvent(Cam, onUpdateFrame30);"
        "new z2dSceneWindow(Window) { extent = \"100 100\"; }; Window.setSceneGraph(World);"
        "Window.activateGrabber(); triggerEvent(onUpdateFrame30);");
   // With the grabber activated and its frame event raised, the angle must not move.
   EXPECT_FLOAT_EQ(camera->getCurrentRotation(), 30.0f);
   EXPECT_EQ(eval("return isGrabberActive();"), "0");

   // A smoother deleted first is not deleted again with the camera.
   eval("Cam.zoomSmoother.delete();");
   EXPECT_EQ(camera->getZoomSmoother(), nullptr);
   // Deleting the camera clears the hub's reference and deletes its smoothers.
   eval("$s = Cam.smoother; Cam.delete(); $gone = !isObject($s);");
   // $s was read before the deletion, because Cam.smoother cannot be asked for afterwards. From
   // here on the fixture's camera pointer must not be used.
   EXPECT_EQ(eval("return $gone;"), "1");
   EXPECT_EQ(Z2DGameHooks::camera().getGlobalsCamera(), nullptr);
}
} // namespace
