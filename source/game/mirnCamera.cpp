/*
 * Turns and zooms the view, keeping the scene window, the view object and the script fields in
 * step. For a turn, rotateToAngle arms a smoother and subscribes the camera to onUpdateFrame10,
 * and startRotation marks the turn as running. Each onUpdateFrame10 then passes the eased angle to
 * setCameraRotation, until finishRotation or a snap event closes the turn. Zoom steps in the same
 * manner from its own smoother, through onUpdateFrame20 and setZoom. The events raised on the way
 * can run script that deletes the camera, which is why several methods test isRemoved before going
 * on.
 */
#include "game/mirnCamera.h"

#include <cmath>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/iTickable.h"
#include "game/eventSet.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/grabberHook.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "game/smoother.h"
#include "platform/platform.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(MirnCamera);

namespace
{
/// The part of an eased rotation's curve that is skipped: it starts 15 % in.
constexpr F32 RotationCurveOffset = 0.15f;

/// What the scene core asks of the game camera: the view test and the camera
/// whose step follows every scene object's.
class CameraHooks : public z2dCameraHooks
{
 public:
   // Registration happens when the global below is constructed. The destructor withdraws it, so
   // the scene core is not left with a pointer to a destroyed object.
   CameraHooks() { Z2DGameHooks::setCameraHooks(this); }
   ~CameraHooks() override { Z2DGameHooks::setCameraHooks(nullptr); }
   bool isInsideView(z2dSceneObject* object, S32 kind, S32 flag, F32 factor) override
   {
      MirnCamera* camera = gScriptGlobals ? gScriptGlobals->getCamera() : nullptr;
      // Without script globals or a camera, nothing counts as inside the view.
      return camera && camera->isInsideView(object, kind, flag, factor);
   }
   z2dSceneObject* getGlobalsCamera() override { return gScriptGlobals ? gScriptGlobals->getCamera() : nullptr; }
};
CameraHooks gCameraHooks;
} // namespace

// Names are compared without regard to case. Null and unknown names both fall back to CENTER.
S32 MirnCamera::shapeFromName(const char* name)
{
   if (name && !platformStricmp(name, "RECT"))
      return RECT;
   if (name && !platformStricmp(name, "CIRCLE"))
      return CIRCLE;
   return CENTER;
}

// The two axis vectors start as finishRotation would leave them for an angle of 0, so they agree
// with mCurrentRotation before the first turn.
MirnCamera::MirnCamera()
    : mTimeToRotate(0.5f), mLastRotation(0.0f), mLastFrameRotation(0.0f), mLastDeltaRotation(0.0f),
      mTotalRotation(0.0f), mHorizontalVector(1.0f, 0.0f), mVerticalVector(0.0f, 1.0f), mMaxHeight(450.0f),
      mMinHeight(90.0f), mMaxZoom(2.0f), mMinZoom(0.4f), mDefaultCameraHeight(180.0f), mCurrentRotation(0.0f),
      mIsHorizontal(false), mIsRotating(false), mIsZooming(false), mCurrentCameraZoom(1.0f), mLastZoomTime(0.0f),
      mViewWindowSize(0.0f, 0.0f), mScreenRatio(0.0f), mTargetRotation(0.0f), mRotate(true), mFreeRotation(false),
      mRotationDirection(0), mSchwindelOffset(0.0f), mRotationAtLastSnap(0.0f), mSnap(false), mFreeRotationTime(0.0f),
      mViewHalfWidth(0.0f), mViewHalfHeight(0.0f), mCirclesSize(0.0f, 0.0f)
{
}

MirnCamera::~MirnCamera() = default;

void MirnCamera::declareFields()
{
   // Each entry ties a script name to a member's offset and names no setter. Writing such a field
   // therefore turns no window and raises no event; setCameraRotation and setZoom do that.
   Parent::declareFields();
   addField("timeToRotate", TypeF32, Offset(mTimeToRotate, MirnCamera));
   addField("lastRotation", TypeF32, Offset(mLastRotation, MirnCamera));
   addField("lastFrameRotation", TypeF32, Offset(mLastFrameRotation, MirnCamera));
   addField("lastDeltaRotation", TypeF32, Offset(mLastDeltaRotation, MirnCamera));
   addField("totalRotation", TypeF32, Offset(mTotalRotation, MirnCamera));
   addField("horizontalVector", TypePoint2F, Offset(mHorizontalVector, MirnCamera));
   addField("verticalVector", TypePoint2F, Offset(mVerticalVector, MirnCamera));
   addField("maxHeight", TypeF32, Offset(mMaxHeight, MirnCamera));
   addField("minHeight", TypeF32, Offset(mMinHeight, MirnCamera));
   addField("maxZoom", TypeF32, Offset(mMaxZoom, MirnCamera));
   addField("minZoom", TypeF32, Offset(mMinZoom, MirnCamera));
   addField("defaultCameraHeight", TypeF32, Offset(mDefaultCameraHeight, MirnCamera));
   addField("currentRotation", TypeF32, Offset(mCurrentRotation, MirnCamera));
   addField("isHorizontal", TypeBool, Offset(mIsHorizontal, MirnCamera));
   addField("isRotating", TypeBool, Offset(mIsRotating, MirnCamera));
   addField("isZooming", TypeBool, Offset(mIsZooming, MirnCamera));
   addField("currentCameraZoom", TypeF32, Offset(mCurrentCameraZoom, MirnCamera));
   addField("lastZoomTime", TypeF32, Offset(mLastZoomTime, MirnCamera));
   addField("viewWindowSize", TypePoint2F, Offset(mViewWindowSize, MirnCamera));
   addField("screenRatio", TypeF32, Offset(mScreenRatio, MirnCamera));
   addField("targetRotation", TypeF32, Offset(mTargetRotation, MirnCamera));
   addField("rotate", TypeBool, Offset(mRotate, MirnCamera));
   addField("freeRotation", TypeBool, Offset(mFreeRotation, MirnCamera));
   addField("rotationDirection", TypeS32, Offset(mRotationDirection, MirnCamera));
   addField("schwindelOffset", TypeF32, Offset(mSchwindelOffset, MirnCamera));
   // Held references: deleting the object first leaves none dangling.
   addField("viewWindow", TypeRealSimObjectPtr, Offset(mViewWindow, MirnCamera));
   addField("sceneWindow", TypeRealSimObjectPtr, Offset(mSceneWindow, MirnCamera));
   addField("smoother", TypeRealSimObjectPtr, Offset(mSmoother, MirnCamera));
   addField("zoomSmoother", TypeRealSimObjectPtr, Offset(mZoomSmoother, MirnCamera));
}

// The camera takes both smoothers along when it is removed, so neither may be shared with an
// object that outlives it.
void MirnCamera::onRemove()
{
   // The references clear themselves when a smoother was deleted first.
   if (SimObject* smoother = mSmoother)
      smoother->deleteFromSim();
   if (SimObject* smoother = mZoomSmoother)
      smoother->deleteFromSim();
   Parent::onRemove();
}

// The references can hold an object of another type, since script sets them through the fields.
// The casts turn that case into null, the same as an empty reference, and callers test for it.
Smoother* MirnCamera::getSmoother() const { return dynamic_cast<Smoother*>(mSmoother.get()); }
Smoother* MirnCamera::getZoomSmoother() const { return dynamic_cast<Smoother*>(mZoomSmoother.get()); }
z2dSceneObject* MirnCamera::getViewWindow() const { return dynamic_cast<z2dSceneObject*>(mViewWindow.get()); }

// Looked up afresh at each call: the scene's main window comes first, then the first window in its
// list. The result is null while the camera is in no scene, so callers have to test it.
z2dSceneWindow* MirnCamera::findSceneWindow() const
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
      return nullptr;
   if (z2dSceneWindow* window = dynamic_cast<z2dSceneWindow*>(scene->getMainSceneWindow()))
      return window;
   return dynamic_cast<z2dSceneWindow*>(scene->getSceneWindows().first());
}

//------------------------------------------------------------------------------
// Rotation

void MirnCamera::startRotation()
{
   // The script function runs before this method changes any state.
   Con::executeFunctionArgs(1, "firstKeyPressed");
   // The script may have deleted the camera: then no turn starts.
   if (isRemoved())
      return;
   // A start during a running turn stops the eased steps but keeps the turn's starting angle and
   // totals, and raises no second onRotationStart.
   if (mIsRotating)
   {
      GameEvents::unsubscribeObjectFromEvent(this, "onUpdateFrame10");
      return;
   }
   // mLastRotation keeps the angle at which this turn began, while mLastFrameRotation moves on
   // with every step.
   mLastRotation = mLastFrameRotation = mRotationAtLastSnap = mCurrentRotation;
   mTotalRotation = mLastDeltaRotation = 0.0f;
   mFreeRotationTime = 0.0f;
   mIsRotating = true;
   GameEvents::triggerEvent("onRotationStart");
}

void MirnCamera::setCameraRotation(F32 angle)
{
   mLastFrameRotation = mCurrentRotation;
   mCurrentRotation = GameMath::negModulo(angle, 360.0f);
   // The difference is taken the short way, so a step from 350 to 10 counts as +20 and not as
   // -340. The signed steps add up in mTotalRotation, which can pass 360 in a long turn.
   mLastDeltaRotation = GameMath::shortestAngleDifference(mLastFrameRotation, mCurrentRotation);
   mTotalRotation += mLastDeltaRotation;
   // With mRotate off, the angle, the totals and the event still go on, and just the picture stays
   // still.
   if (mRotate)
      setViewWindowRotation(mCurrentRotation);
   GameEvents::triggerEvent("onRotationUpdate");
}

void MirnCamera::setViewWindowRotation(F32 angle)
{
   // The window and the view object turn in opposite directions. mSchwindelOffset goes to the
   // window alone, so it alters neither the stored rotation nor the area used by the view test.
   if (z2dSceneWindow* window = findSceneWindow())
      window->setRotation(angle + mSchwindelOffset);
   if (z2dSceneObject* view = getViewWindow())
      view->setRotation(-angle);
}

void MirnCamera::finishRotation()
{
   mIsRotating = false;
   mSnap = false;
   // The axes are rebuilt from unit vectors instead of being turned further, so rounding does not
   // pile up over many turns. setCameraRotation leaves them alone, so during a turn they still
   // describe the last finished angle.
   mHorizontalVector = z2dVector(1.0f, 0.0f);
   mHorizontalVector.rotateReverse(mCurrentRotation);
   mVerticalVector = z2dVector(0.0f, 1.0f);
   mVerticalVector.rotateReverse(mCurrentRotation);
   mCurrentRotation = GameMath::normaliseAngle(mCurrentRotation);
   // Uses whole degrees, the fraction dropped: 0 and 180 count as horizontal, 90 and 270 do not.
   mIsHorizontal = S32(mCurrentRotation) % 180 == 0;
   GameEvents::triggerEvent("onRotationFinish");
}

void MirnCamera::rotateToAngle(F32 angle, F32 duration, bool snap)
{
   mSnap = snap;
   const F32 d = GameMath::shortestAngleDifference(mCurrentRotation, angle);
   // The target is left unwrapped so that the easing runs the short way through 0. From 350 to 10,
   // d is 20 and the target 370, which setCameraRotation later stores as 10.
   mTargetRotation = mCurrentRotation + d;
   if (mTargetRotation == mCurrentRotation)
      duration = 0.0f;
   // A half turn takes 1.85 times as long: 0.5 s becomes 0.925 s.
   if (std::fabs(d) == 180.0f)
      duration += duration * (1.0f - RotationCurveOffset);
   if (Smoother* smoother = getSmoother())
   {
      smoother->init(duration, {mCurrentRotation}, {mTargetRotation}, Smoother::SMOOTH, true, false, false);
      smoother->start(false, RotationCurveOffset, false);
   }
   else
      Con::printWarning("MirnCamera::rotateToAngle - set the camera's smoother first!");
   // This subscription is what brings the steps: raising the event calls the script method of the
   // same name, which leads to onUpdateFrame10.
   GameEvents::subscribeObjectToEvent(this, "onUpdateFrame10");
}

void MirnCamera::rotateToAngle(F32 angle, bool instant)
{
   const F32 current = mCurrentRotation;
   rotateToAngle(angle, instant ? 0.0f : mTimeToRotate, false);
   char text[96];
   platformSprintf(text, sizeof(text), "%f\t%f\t%f", double(current), double(mTargetRotation),
                   double(RotationCurveOffset));
   // The start angle, target and curve offset are stored as tab-separated text before
   // startRotation, so that listeners to onRotationStart can already read them.
   setFieldText(StringTable_insert("actualRotationParameters"), nullptr, text);
   startRotation();
}

void MirnCamera::onUpdateFrame10()
{
   Smoother* smoother = getSmoother();
   if (!smoother)
      return;
   smoother->updateValues();
   // The value is applied before the finish test, so the last step still reaches the window.
   setCameraRotation(smoother->getValue(0));
   // The update's listeners may have deleted the camera or its smoother.
   if (isRemoved() || smoother->isRemoved() || !smoother->isFinished())
      return;
   // Unsubscribing comes before the closing events. A listener that begins a new turn there
   // subscribes again, and a later unsubscribe would cancel that turn.
   GameEvents::unsubscribeObjectFromEvent(this, "onUpdateFrame10");
   mRotationAtLastSnap = mCurrentRotation;
   // A snap turn raises just its event and leaves mIsRotating and mSnap set, so the turn stays
   // open until finishRotation is called.
   if (mSnap)
      GameEvents::triggerEvent("onRotationSnap");
   else
      finishRotation();
}

void MirnCamera::onUpdateFreeRotation()
{
   SimObject* frameStats = Sim::lookupObject("frameStats");
   const F32 dt = platformAtof(GameFields::text(frameStats, "duration"));
   mFreeRotationTime += dt;
   // The speed climbs to its full 150 degrees a second over 0.2 s. When mFreeRotationTime reaches
   // 0.1 the ramp is 0.5, and a frame of 0.02 s turns 1.5 degrees. The sign of mRotationDirection
   // picks the way, and 0 holds the angle.
   const F32 ramp = getMin(mFreeRotationTime / 0.2f, 1.0f);
   setCameraRotation(mCurrentRotation + dt * 150.0f * F32(mRotationDirection) * ramp);
}

void MirnCamera::snapToClosestAngle()
{
   // With free rotation on, the turn ends at whatever angle it has reached.
   if (mFreeRotation)
   {
      finishRotation();
      return;
   }
   GameEvents::unsubscribeObjectFromEvent(this, "onUpdateFrame30");
   // m is how far the angle lies past the last quarter turn. At 100 it is 10, so the target is 90;
   // at 140 it is 50, so the target is 180. Exactly 45 goes up.
   const F32 m = std::fmod(mCurrentRotation, 90.0f);
   const F32 target = m < 45.0f ? mCurrentRotation - m : mCurrentRotation + 90.0f - m;
   // The time grows with the distance, which is at most 45 degrees: 40 degrees take about 0.27 s
   // and 45 take 0.3 s. startRotation is not called, so the totals of the running turn carry on.
   rotateToAngle(target, std::fabs(target - mCurrentRotation) / 45.0f * 0.3f, false);
}

void MirnCamera::onUpdateFrame30() { GrabberHook::frameStep(); }

//------------------------------------------------------------------------------
// Zoom and view

void MirnCamera::setZoom(F32 zoom)
{
   mCurrentCameraZoom = zoom;
   if (z2dSceneWindow* window = findSceneWindow())
      window->setCurrentCameraZoom(zoom);
   // Must follow the window's zoom change, because updateViewWindow reads the zoom back from the
   // window.
   updateViewWindow();
   mLastZoomTime = ITickable::getLastTickTime();
   GameEvents::triggerEvent("onZoom");
   if (isRemoved())
      return;
   if (mIsRotating)
      if (MirnPlayer* player = gScriptGlobals ? gScriptGlobals->getPlayer() : nullptr)
         player->updateSpeedHintScale();
}

void MirnCamera::onUpdateFrame20()
{
   Smoother* smoother = getZoomSmoother();
   if (!smoother)
      return;
   smoother->updateValues();
   setZoom(smoother->getValue(0));
   if (isRemoved() || smoother->isRemoved())
      return;
   if (smoother->isFinished())
   {
      // The flag and the subscription are cleared before the event, so a listener can start the
      // next zoom without having it undone here.
      mIsZooming = false;
      GameEvents::unsubscribeObjectFromEvent(this, "onUpdateFrame20");
      GameEvents::triggerEvent("onZoomFinished");
   }
}

void MirnCamera::updateViewWindow()
{
   z2dSceneObject* view = getViewWindow();
   if (!view || !getSceneGraph())
      return;
   z2dSceneWindow* window = findSceneWindow();
   const F32 z = window ? window->getCurrentCamera().zoom : 1.0f;
   // mViewWindowSize is the size at zoom 1. For 800 by 600, a zoom of 2 leaves 400 by 300, since
   // zooming in shows less of the world.
   view->setSize(z2dVector(mViewWindowSize.x / z, mViewWindowSize.y / z));
   // The half sizes are kept for isInsideView, whose rectangle test depends on this method having
   // run since the last zoom change.
   mViewHalfWidth = view->getSize().x * 0.5f;
   mViewHalfHeight = view->getSize().y * 0.5f;
}

bool MirnCamera::isInsideView(z2dSceneObject* object, S32 objectShape, S32 viewShape, F32 factor)
{
   z2dSceneObject* view = getViewWindow();
   if (!object || !view)
      return false;
   const z2dVector offset = object->getPosition() - view->getPosition();
   const F32 viewRadius = view->getPhysics().getCollisionCircleRadius();
   const F32 objectRadius = object->getPhysics().getCollisionCircleRadius();
   // The object is tested as a point or a circle; RECT as the object's shape gives false. For the
   // view, any shape other than RECT is treated as its collision circle.
   switch (objectShape)
   {
   case CENTER:
      if (viewShape == RECT)
         return view->isPointInObject(object->getPosition());
      return offset.length() < viewRadius;
   case CIRCLE:
      if (viewShape == RECT)
      {
         z2dVector v = offset;
         // Brings the offset into the turned view's own axes. At 0 and 180 the turn can be left
         // out, because a half turn just flips the signs and fabs drops them below.
         if (S32(mCurrentRotation) % 180 != 0)
            v.rotateReverse(mCurrentRotation);
         // The factor scales the object's radius, so a value above 1 counts the object as inside
         // while it is still further out.
         const F32 r = objectRadius * factor;
         return std::fabs(v.x) < mViewHalfWidth + r && std::fabs(v.y) < mViewHalfHeight + r;
      }
      return offset.length() < viewRadius + objectRadius * factor;
   default:
      return false;
   }
}

// The references are found by name at the time of the call, so this has to run again after a level
// change to pick up the new objects.
void MirnCamera::onLevelLoadFinished()
{
   mGrabCircles = Sim::lookupObject("grabCircles");
   mHintCircles = Sim::lookupObject("hintCircles");
   mCirclesSize = vector2FromWords(Con::getVariable("$circlesSize"), 0);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(MirnCamera, rotateToAngle, void, 4, 4, "(angle, instant) Eases the world to an angle.")
{
   object->rotateToAngle(platformAtof(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(MirnCamera, startRotation, void, 2, 2, "()") { object->startRotation(); }

ConsoleMethod(MirnCamera, finishRotation, void, 2, 2, "()") { object->finishRotation(); }

ConsoleMethod(MirnCamera, snapToClosestAngle, void, 2, 2, "() Ends a free rotation on the nearest quarter turn.")
{
   object->snapToClosestAngle();
}

ConsoleMethod(MirnCamera, onUpdateFreeRotation, void, 2, 2, "()") { object->onUpdateFreeRotation(); }

ConsoleMethod(MirnCamera, onUpdateFrame10, void, 2, 2, "()") { object->onUpdateFrame10(); }

ConsoleMethod(MirnCamera, onUpdateFrame20, void, 2, 2, "()") { object->onUpdateFrame20(); }

ConsoleMethod(MirnCamera, onUpdateFrame30, void, 2, 2, "()") { object->onUpdateFrame30(); }

ConsoleMethod(MirnCamera, setCameraRotation, void, 3, 3, "(angle)")
{
   object->setCameraRotation(platformAtof(argv[2]));
}

ConsoleMethod(MirnCamera, setViewWindowRotation, void, 3, 3, "(angle)")
{
   object->setViewWindowRotation(platformAtof(argv[2]));
}

ConsoleMethod(MirnCamera, setZoom, void, 3, 3, "(zoom)") { object->setZoom(platformAtof(argv[2])); }

ConsoleMethod(MirnCamera, updateViewWindow, void, 2, 2, "()") { object->updateViewWindow(); }

ConsoleMethod(MirnCamera, isInside, bool, 3, 6, "(object[, objectShape, viewShape, factor]) The view test.")
{
   z2dSceneObject* target = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   if (!target)
      return false;
   // With no options the test asks whether the object's centre lies within the view's circle. The
   // factor matters only when the object's shape is CIRCLE.
   const S32 objectShape = argc > 3 ? MirnCamera::shapeFromName(argv[3]) : MirnCamera::CENTER;
   const S32 viewShape = argc > 4 ? MirnCamera::shapeFromName(argv[4]) : MirnCamera::CIRCLE;
   const F32 factor = argc > 5 ? platformAtof(argv[5]) : 1.0f;
   return object->isInsideView(target, objectShape, viewShape, factor);
}

ConsoleMethod(MirnCamera, getIsRotating, bool, 2, 2, "()") { return object->getIsRotating(); }

ConsoleMethod(MirnCamera, getCurrentRotation, F32, 2, 2, "()") { return object->getCurrentRotation(); }

ConsoleMethod(MirnCamera, getLastRotation, F32, 2, 2, "()") { return object->getLastRotation(); }

ConsoleMethod(MirnCamera, getZoom, F32, 2, 2, "()") { return object->getCurrentCameraZoom(); }

ConsoleMethod(MirnCamera, onLevelLoadFinished, void, 2, 2, "() Looks up the grabber's hint objects.")
{
   object->onLevelLoadFinished();
}
