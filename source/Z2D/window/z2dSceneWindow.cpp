// The scene window's camera: the calculation of the view from the camera
// area, zoom, view limits and rotation; moves with their curves and undo
// history; shake; following a scene object; the fixed tick.
#include "Z2D/window/z2dSceneWindow.h"

#include <cmath>

#include "Z2D/base/z2dConventions.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "platform/platform.h"

IMPLEMENT_CONOBJECT(z2dSceneWindow);

namespace
{
// An exact comparison without tolerance: areas that differ by the last float bit count as
// different and are worth a move.
bool equalArea(const RectF& a, const RectF& b) { return a.point == b.point && a.extent == b.extent; }
} // namespace

// Anything but "LINEAR" in upper or lower case gives the sigmoid curve, a null name included.
S32 z2dSceneWindow::interpolationModeFromName(const char* name)
{
   return name && platformStricmp(name, "LINEAR") == 0 ? Linear : Sigmoid;
}

z2dSceneWindow::z2dSceneWindow()
    : mAngularVelocity(0.0f), mCameraRotation(0.0f), mCameraHistoryLimit(64), mInterpolationTime(2.0f),
      mMoveTimePrevious(0.0f), mMoveTimeCurrent(0.0f), mMoveTimeRender(0.0f), mMoveTimeTotal(0.0f),
      mCameraMoving(false), mMountPositionPrevious(0.0f, 0.0f), mMountPosition(0.0f, 0.0f), mRotationPrevious(0.0f),
      mRotationCurrent(0.0f), mCameraMounted(false), mMountOffset(0.0f, 0.0f), mMountLinkPointId(0), mMountForce(0.0f),
      mViewLimitOn(false), mViewLimitMin(0.0f, 0.0f), mViewLimitMax(0.0f, 0.0f), mViewLimitSize(0.0f, 0.0f),
      mShakeOn(false), mShakeTimeLeft(0.0f), mShakeMagnitude(0.0f), mShakeDecay(0.0f), mShakeOffset(0.0f, 0.0f),
      mInterpolationMode(Sigmoid), mRenderLayerMask(Z2D::AllMask), mRenderGroupMask(Z2D::AllMask), mLockMouse(false),
      mUseWindowMouseEvents(true), mUseObjectMouseEvents(false), mObjectMouseGroupFilter(Z2D::AllMask),
      mObjectMouseLayerFilter(Z2D::AllMask), mObjectMouseInvisibleFilter(false), mDebugText{},
      mDebugTextColour(1.0f, 1.0f, 1.0f, 1.0f), mDebugBannerColour(0.0f, 0.0f, 1.0f, 0.5f)
{
   // Moves, rotation and shake advance in processTick, so the window has to ask for ticks.
   setProcessTicks(true);
}

z2dSceneWindow::~z2dSceneWindow()
{
   mCameraHistory.clear();
   mDebugFont.unlock();
}

bool z2dSceneWindow::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An area of 100 by 75 centred on the origin, so its corner lies at (-50, -37.5).
   setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
   setCurrentCameraZoom(1.0f);
   mMoveTimePrevious = mMoveTimeCurrent = mMoveTimeRender = mMoveTimeTotal = 0.0f;
   setDebugFont("Lucida Console", 12, mDebugTextColour, mDebugBannerColour);
   return true;
}

void z2dSceneWindow::onRemove()
{
   resetSceneGraph();
   Parent::onRemove();
}

//------------------------------------------------------------------------------
// Camera calculation

void z2dSceneWindow::calculateCamera(CameraState& camera)
{
   // The zoom shrinks the area about its centre: zoom 2 gives a factor of 0.5 and turns 100 by 75
   // at (-50, -37.5) into 50 by 37.5 at (-25, -18.75). A zoom of zero or below is passed through
   // to avoid the division, and with an ordinary area the size check below then catches it.
   const F32 factor = camera.zoom > 0.0f ? 1.0f / camera.zoom : camera.zoom;
   const RectF& area = camera.area;
   RectF view(area.point.x + (area.extent.x - area.extent.x * factor) * 0.5f,
              area.point.y + (area.extent.y - area.extent.y * factor) * 0.5f, area.extent.x * factor,
              area.extent.y * factor);
   // The negated comparison also catches NaN. One bad axis replaces both, so the scale further
   // down is worked out from a positive size.
   if (!(view.extent.x > 0.0f) || !(view.extent.y > 0.0f))
      view.extent.set(1.0f, 1.0f);

   Point2F worldMin = view.point;
   Point2F worldMax(view.point.x + view.extent.x, view.point.y + view.extent.y);
   if (mViewLimitOn)
   {
      // Moves one axis of the view into the limits without changing its size.
      auto limitAxis = [](F32& min, F32& max, F32 limitMin, F32 limitMax, F32 limitSize)
      {
         const F32 extent = max - min;
         if (extent > limitSize)
         {
            // A view larger than the limits cannot fit, so it is centred on them: limits -50 to 50
            // and a view from -20 to 120 give -70 to 70.
            const F32 centre = limitMin + limitSize * 0.5f;
            min = centre - extent * 0.5f;
            max = centre + extent * 0.5f;
         }
         else
         {
            // As the view fits here, at most one of the two terms is non-zero. With limits -50 to
            // 50 a view from 30 to 70 shifts by -20 and becomes 10 to 50.
            const F32 shift = mathMaxF(0.0f, limitMin - min) + mathMinF(0.0f, limitMax - max);
            min += shift;
            max += shift;
         }
      };
      limitAxis(worldMin.x, worldMax.x, mViewLimitMin.x, mViewLimitMax.x, mViewLimitSize.x);
      limitAxis(worldMin.y, worldMax.y, mViewLimitMin.y, mViewLimitMax.y, mViewLimitSize.y);
      view.set(worldMin, Point2F(worldMax.x - worldMin.x, worldMax.y - worldMin.y));
   }
   camera.worldMin = worldMin;
   camera.worldMax = worldMax;
   // A window of no pixels has nothing to map onto; keep the scale finite.
   const F32 width = F32(getMax(getExtent().x, 1));
   const F32 height = F32(getMax(getExtent().y, 1));
   // Taken from the limited view before it is turned, so the scale does not change with the
   // rotation: 100 units across 800 pixels are 0.125 units per pixel.
   camera.unitsPerPixel.set((worldMax.x - worldMin.x) / width, (worldMax.y - worldMin.y) / height);

   // What the scene draws: the bounding box of the view turned about its centre.
   if (mCameraRotation != 0.0f)
   {
      const F64 radians = F64(mCameraRotation) * M_PI_D / 180.0;
      // Absolute values make the box come out positive in every quadrant. At 90 degrees a view of
      // 100 by 75 needs a box of 75 by 100. The limits were applied before this step, so the
      // turned box may reach past them.
      const F32 c = F32(std::fabs(std::cos(radians)));
      const F32 s = F32(std::fabs(std::sin(radians)));
      const F32 w = view.extent.x * c + view.extent.y * s;
      const F32 h = view.extent.x * s + view.extent.y * c;
      const Point2F centre(view.point.x + view.extent.x * 0.5f, view.point.y + view.extent.y * 0.5f);
      view.set(Point2F(centre.x - w * 0.5f, centre.y - h * 0.5f), Point2F(w, h));
   }
   camera.viewRect = view;
   camera.rotation = mCameraRotation;
}

F32 z2dSceneWindow::interpolate(F32 a, F32 b, F32 t) const
{
   switch (mInterpolationMode)
   {
   case Linear:
      // Returning the end values outright keeps the ends exact and stops the line from running
      // past them.
      if (t <= 0.0f)
         return a;
      if (t >= 1.0f)
         return b;
      return (1.0f - t) * a + t * b;
   case Sigmoid:
   {
      // Maps t from 0..1 onto -1..1, so that the middle of the move falls on the steepest part of
      // the curve.
      const F32 s = mathClampF((t - 0.5f) * 2.0f, -1.0f, 1.0f);
      // e one float step above the float nearest to it, as the curve was tuned with.
      const F32 e = 2.71828198f;
      // Most of the change happens around the middle: t of 0.25 gives about 0.0006, 0.5 gives 0.5
      // and 0.75 about 0.9994. At t of 1 the result is still a hair short of b, which is why
      // completeCameraMove copies the target.
      const F32 d = mathClampF(1.0f / (std::pow(e, -15.0f * s) + 1.0f), 0.0f, 1.0f);
      return (1.0f - d) * a + d * b;
   }
   default:
      return a;
   }
}

// The area stores its corner, while positions are given as centres; this undoes the conversion
// made in setCurrentCameraPosition.
Point2F z2dSceneWindow::getCurrentCameraPosition() const
{
   const RectF& area = mCurrentCamera.area;
   return Point2F(area.point.x + area.extent.x * 0.5f, area.point.y + area.extent.y * 0.5f);
}

//------------------------------------------------------------------------------
// Setters

void z2dSceneWindow::stopMoveIfRunning()
{
   if (mCameraMoving)
      stopCameraMove();
}

void z2dSceneWindow::setCurrentCameraArea(const RectF& area)
{
   // While mounted, updateMount and interpolateMount write the area's corner, so a position set
   // here would be overwritten.
   if (mCameraMounted)
   {
      Con::printWarning("z2dSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!");
      return;
   }
   stopMoveIfRunning();
   mCurrentCamera.area = area;
   // The target follows along, so that a startCameraMove without a new target finds nothing to do
   // instead of heading for an old one.
   mTargetCamera = mCurrentCamera;
}

void z2dSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (mCameraMounted)
   {
      Con::printWarning("z2dSceneWindow::setCurrentCameraPosition - Cannot use this command when camera is mounted!");
      return;
   }
   stopMoveIfRunning();
   mCurrentCamera.area.set(Point2F(x - width * 0.5f, y - height * 0.5f), Point2F(width, height));
   mTargetCamera = mCurrentCamera;
}

void z2dSceneWindow::setTargetCameraArea(const RectF& area)
{
   if (mCameraMounted)
   {
      Con::printWarning("z2dSceneWindow::setTargetCameraArea - Cannot use this command when camera is mounted!");
      return;
   }
   // Has to come before the new area is stored: stopping a move sets the whole target to the
   // current camera and would wipe it out.
   stopMoveIfRunning();
   mTargetCamera.area = area;
}

void z2dSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (mCameraMounted)
   {
      Con::printWarning("z2dSceneWindow::setTargetCameraPosition - Cannot use this command when camera is mounted!");
      return;
   }
   stopMoveIfRunning();
   mTargetCamera.area.set(Point2F(x - width * 0.5f, y - height * 0.5f), Point2F(width, height));
}

// Allowed while mounted, unlike the area setters, because the mount steers the position and leaves
// the zoom alone.
void z2dSceneWindow::setCurrentCameraZoom(F32 zoom)
{
   stopMoveIfRunning();
   mCurrentCamera.zoom = zoom;
   mTargetCamera = mCurrentCamera;
}

void z2dSceneWindow::setTargetCameraZoom(F32 zoom)
{
   // Stops first for the same reason as setTargetCameraArea: the stop overwrites the target, zoom
   // included.
   stopMoveIfRunning();
   mTargetCamera.zoom = zoom;
}

//------------------------------------------------------------------------------
// Moves

void z2dSceneWindow::startCameraMove(F32 seconds)
{
   const RectF& target = mTargetCamera.area;
   const RectF& current = mCurrentCamera.area;
   // A mounted camera may still run a move that changes nothing but the zoom, so the refusal
   // depends on the areas being different.
   if (mCameraMounted && !equalArea(target, current))
   {
      Con::printWarning("z2dSceneWindow::startCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   // Returns before the history is touched, so an empty move does not cost an undo step.
   if (equalArea(target, current) && mTargetCamera.zoom == mCurrentCamera.zoom)
   {
      mCameraMoving = false;
      return;
   }
   stopMoveIfRunning();
   mInterpolationTime = seconds;
   mMoveTimePrevious = mMoveTimeCurrent = mMoveTimeRender = mMoveTimeTotal = 0.0f;
   mSourceCamera = mCurrentCamera;
   mCameraMoving = true;
   // The history holds the camera at the start of the move, also for a move
   // that completes at once, so that undo returns to where the camera was.
   mCameraHistory.push_back(mSourceCamera);
   // With the default limit of 64, the 65th entry pushes out the oldest.
   if (S32(mCameraHistory.size()) > mCameraHistoryLimit)
      mCameraHistory.erase(U32(0));
   // A zero time finishes here and does not wait for a tick, where updateCameraMove would divide
   // by it.
   if (Z2D::isZero(seconds))
      completeCameraMove();
}

void z2dSceneWindow::updateCameraMove()
{
   const F32 t = mMoveTimeRender / mInterpolationTime;
   // The tolerance ends the move when rounding leaves t just under 1. Completing it there puts the
   // camera exactly on the target.
   if (t > 1.0f || Z2D::isZero(t - 1.0f))
   {
      completeCameraMove();
      return;
   }
   const RectF& from = mSourceCamera.area;
   const RectF& to = mTargetCamera.area;
   // Corner, size and zoom run on the same curve. Half a second into a move of two seconds t is
   // 0.25: from x 0 to 100 the linear mode stands at 25, the sigmoid at about 0.06.
   mCurrentCamera.area.set(
       Point2F(interpolate(from.point.x, to.point.x, t), interpolate(from.point.y, to.point.y, t)),
       Point2F(interpolate(from.extent.x, to.extent.x, t), interpolate(from.extent.y, to.extent.y, t)));
   mCurrentCamera.zoom = interpolate(mSourceCamera.zoom, mTargetCamera.zoom, t);
}

void z2dSceneWindow::stopCameraMove()
{
   if (!mCameraMoving)
      return;
   mMoveTimePrevious = mMoveTimeCurrent = mMoveTimeRender = mMoveTimeTotal;
   // A stopped move keeps the camera where it is and gives up the target, in contrast to
   // completeCameraMove, which jumps to it.
   mTargetCamera = mCurrentCamera;
   mCameraMoving = false;
}

void z2dSceneWindow::completeCameraMove()
{
   if (!mCameraMoving)
      return;
   mMoveTimePrevious = mMoveTimeCurrent = mMoveTimeRender = mMoveTimeTotal;
   // The whole state is copied, so area and zoom end on the target's values and not on the last
   // interpolated ones.
   mCurrentCamera = mTargetCamera;
   mCameraMoving = false;
}

void z2dSceneWindow::undoCameraMove(F32 seconds)
{
   if (mCameraMounted)
   {
      Con::printWarning("z2dSceneWindow::undoCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   if (mCameraHistory.empty())
      return;
   // Must run before source and target are set, since the stop writes to the target.
   stopMoveIfRunning();
   mInterpolationTime = seconds;
   mMoveTimePrevious = mMoveTimeCurrent = mMoveTimeRender = mMoveTimeTotal = 0.0f;
   mCameraMoving = true;
   mSourceCamera = mCurrentCamera;
   // The entry is taken off the history and the undo adds none of its own, so repeated calls walk
   // further back and there is no way forward again.
   mTargetCamera = mCameraHistory.last();
   mCameraHistory.pop_back();
   if (Z2D::isZero(seconds))
      completeCameraMove();
}

//------------------------------------------------------------------------------
// Shake

void z2dSceneWindow::startCameraShake(F32 magnitude, F32 seconds)
{
   // Both values have to be zero for this to act as a stop. A magnitude with zero time still
   // starts a shake, which the next tick ends.
   if (Z2D::isZero(seconds) && Z2D::isZero(magnitude))
   {
      stopCameraShake();
      return;
   }
   // Decay is worked out so that the strength reaches zero as the time runs out: magnitude 10 over
   // 2 seconds loses 5 per second. The sign of the magnitude is dropped.
   mShakeOn = true;
   mShakeMagnitude = std::fabs(magnitude);
   mShakeTimeLeft = seconds;
   // A zero time ends the shake at the next tick; the decay then has no use.
   mShakeDecay = Z2D::isZero(seconds) ? 0.0f : std::fabs(magnitude) / seconds;
}

void z2dSceneWindow::stopCameraShake()
{
   mShakeOn = false;
   // Without this the view would stay displaced by the last offset.
   mShakeOffset.set(0.0f, 0.0f);
}

//------------------------------------------------------------------------------
// Mounting

z2dSceneObject* z2dSceneWindow::getMountObject() const { return mMountObject; }

// Gives the corner the camera area should have for the mounted point to be at its centre. With no
// object it returns the present mount position, so the camera would stay put.
Point2F z2dSceneWindow::mountGoal()
{
   z2dSceneObject* object = mMountObject;
   Point2F point = mMountPosition;
   if (object)
   {
      // The link point's world position; recomputed from the object when the
      // link point has gone.
      bool found = false;
      const Vector<z2dLinkPoint>& points = object->getLinkPoints();
      for (U32 i = 0; i < points.size(); i++)
         if (points[i].id == mMountLinkPointId)
         {
            point.set(points[i].worldX, points[i].worldY);
            found = true;
            break;
         }
      if (!found)
      {
         const z2dVector world = object->getWorldPoint(z2dVector(mMountOffset.x, mMountOffset.y));
         point.set(world.x, world.y);
      }
      const Point2F& size = mCurrentCamera.area.extent;
      // From centre to corner: a point at (10, 20) and an area of 100 by 75 give (-40, -17.5).
      point.set(point.x - size.x * 0.5f, point.y - size.y * 0.5f);
   }
   return point;
}

void z2dSceneWindow::mount(z2dSceneObject* object, const Point2F& offset, F32 force, bool sendToMount)
{
   if (!object)
      return;
   // Dismounting first gives back the link point held on the former object, which would be lost
   // once the members below are overwritten.
   if (mCameraMounted)
      dismount();
   else
      stopMoveIfRunning();
   mMountOffset = offset;
   mMountForce = force;
   mMountObject = object;
   // The link point is taken here and given back in dismount, so the two calls have to stay
   // paired.
   mMountLinkPointId = object->addLinkPoint(z2dVector(offset.x, offset.y));
   object->setCameraMountWindow(this);
   mCameraMounted = true;
   // Needs the object and link point set above, because mountGoal reads them. Without the jump the
   // camera stays where it is and updateMount brings it over, at once if the force is zero.
   if (sendToMount)
      mCurrentCamera.area.point = mountGoal();
   // Both positions start equal, so that interpolateMount does not blend from a place left over
   // from an earlier mount.
   mMountPositionPrevious = mMountPosition = mCurrentCamera.area.point;
}

void z2dSceneWindow::dismount()
{
   if (!mCameraMounted)
      return;
   if (z2dSceneObject* object = mMountObject)
   {
      // Give back the link point reference the mount took.
      object->removeMountNode(mMountLinkPointId);
      // The object's pointer is cleared only if it still names this window; another window may
      // have mounted on the object since.
      if (object->getCameraMountWindow() == this)
         object->setCameraMountWindow(nullptr);
   }
   mMountObject = nullptr;
   mCameraMounted = false;
   mMountPositionPrevious = mMountPosition = mCurrentCamera.area.point;
}

void z2dSceneWindow::dismountMe(z2dSceneObject* object)
{
   // With no mount the test is passed over and dismount returns without effect, so no warning
   // appears in that case.
   if (mCameraMounted && object != getMountObject())
   {
      Con::printWarning("z2dSceneWindow::dismountMe() - Object is not mounted by the camera!");
      return;
   }
   dismount();
}

void z2dSceneWindow::updateMount(F32 elapsed)
{
   if (!mCameraMounted)
      return;
   if (!getMountObject())
   {
      // The object went without leaving a scene first.
      dismount();
      return;
   }
   // The old goal becomes the start of this tick, and the camera is set to it. The frames in
   // between are filled in by interpolateMount.
   mMountPositionPrevious = mMountPosition;
   mCurrentCamera.area.point = mMountPosition;
   const Point2F goal = mountGoal();
   // Zero force means a rigid mount that is at the goal after one tick.
   if (Z2D::isZero(mMountForce))
      mMountPosition = goal;
   else
   {
      // The share of the remaining way covered in this tick: a force of 5 and 0.1 seconds cover
      // half. Above 1 the goal is taken directly, since the camera would otherwise overshoot and
      // swing.
      const F32 f = elapsed * mMountForce;
      if (f > 1.0f)
         mMountPosition = goal;
      else
         mMountPosition.set(mMountPositionPrevious.x + (goal.x - mMountPositionPrevious.x) * f,
                            mMountPositionPrevious.y + (goal.y - mMountPositionPrevious.y) * f);
   }
}

void z2dSceneWindow::interpolateMount(F32 delta)
{
   if (!mCameraMounted)
      return;
   // Delta is the part of the tick still to come: 1 gives the previous position and 0 the new one.
   mCurrentCamera.area.point.set((1.0f - delta) * mMountPosition.x + delta * mMountPositionPrevious.x,
                                 (1.0f - delta) * mMountPosition.y + delta * mMountPositionPrevious.y);
}

//------------------------------------------------------------------------------
// View limits and rotation

void z2dSceneWindow::setViewLimitOn(const Point2F& corner1, const Point2F& corner2)
{
   // The corners may come in any order: (50, -10) and (-50, 30) give a minimum of (-50, -10), a
   // maximum of (50, 30) and a size of (100, 40). calculateCamera relies on the minimum being the
   // smaller.
   mViewLimitMin.set(mathMinF(corner1.x, corner2.x), mathMinF(corner1.y, corner2.y));
   mViewLimitMax.set(mathMaxF(corner1.x, corner2.x), mathMaxF(corner1.y, corner2.y));
   mViewLimitSize.set(mViewLimitMax.x - mViewLimitMin.x, mViewLimitMax.y - mViewLimitMin.y);
   mViewLimitOn = true;
}

// The tick values are set too, or a window that is turning would go back to its old angle at the
// next interpolation.
void z2dSceneWindow::setRotation(F32 degrees) { mCameraRotation = mRotationPrevious = mRotationCurrent = degrees; }

//------------------------------------------------------------------------------
// Tick

void z2dSceneWindow::processTick()
{
   const F32 elapsed = Z2D::TickSeconds;
   if (mCameraMoving)
   {
      mMoveTimeTotal += elapsed;
      mMoveTimePrevious = mMoveTimeCurrent;
      mMoveTimeCurrent = mMoveTimeTotal;
      // The picture starts the tick at the previous time and interpolateTick carries it towards
      // the current one. A move therefore completes by the rendered time, which can lag the total
      // by one tick.
      mMoveTimeRender = mMoveTimePrevious;
      updateCameraMove();
   }
   if (mAngularVelocity != 0.0f)
   {
      // Just the two ends are stepped here; the angle that is drawn changes in interpolateTick.
      mRotationPrevious = mRotationCurrent;
      mRotationCurrent += mAngularVelocity * elapsed;
   }
   if (mShakeOn)
   {
      // The time is counted down before it is tested, so a shake that runs out in this tick stops
      // at once and does not decay further.
      mShakeTimeLeft -= elapsed;
      if (mShakeTimeLeft > 0.0f)
         mShakeMagnitude = mathMaxF(mShakeMagnitude - mShakeDecay * elapsed, 0.0f);
      else
         stopCameraShake();
   }
}

void z2dSceneWindow::interpolateTick(F32 delta)
{
   if (mCameraMoving)
   {
      // As with the mount, delta runs from 1 at the previous time to 0 at the current one. The
      // move can also complete here, between two ticks.
      mMoveTimeRender = (1.0f - delta) * mMoveTimeCurrent + delta * mMoveTimePrevious;
      updateCameraMove();
   }
   // Skipped without angular velocity, so an angle set by setRotation stays exactly as given.
   if (mAngularVelocity != 0.0f)
      mCameraRotation = (1.0f - delta) * mRotationCurrent + delta * mRotationPrevious;
}

// Empty because the camera's motion is driven by ticks and their interpolation, not by the frame
// time.
void z2dSceneWindow::advanceTime(F32) {}
