#pragma once
// The GUI control through which the player sees a scene: a camera over one
// scene graph that pans, zooms, rotates, follows a scene object and shakes;
// the projection that draws the scene inside the control; mapping between
// window pixels and world units; and the mouse routed to the window's and the
// scene objects' script callbacks. The camera is timed by the engine's fixed
// ticks (the window is a tickable from construction on).
//
// The camera is in z2dSceneWindow.cpp, drawing and point mapping in
// z2dSceneWindowRender.cpp, mouse routing in z2dSceneWindowInput.cpp and the
// script methods in z2dSceneWindowScript.cpp.
#include "Z2D/window/z2dSceneWindowLink.h"
#include "Z2D/base/z2dVector.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gFont.h"
#include "gui/guiControl.h"
#include "math/mColor.h"
#include "math/mRect.h"

class z2dSceneGraph;
class z2dSceneObject;

class z2dSceneWindow : public GuiControl, public virtual ITickable, public z2dSceneWindowLink
{
 public:
   typedef GuiControl Parent;

   /// One camera: the area it looks at and what the last calculation made of it.
   struct CameraState
   {
      /// Upper-left corner and size, world units.
      RectF area = RectF(0.0f, 0.0f, 10.0f, 10.0f);
      /// Larger shows less.
      F32 zoom = 1.0f;
      /// The window's camera rotation at the last calculation (degrees).
      F32 rotation = 0.0f;
      /// The world rectangle handed to the scene (after zoom, limits and rotation).
      RectF viewRect = RectF(0.0f, 0.0f, 10.0f, 10.0f);
      /// The world box that fills the window (after zoom and limits, before rotation).
      Point2F worldMin = Point2F(0.0f, 0.0f);
      Point2F worldMax = Point2F(10.0f, 10.0f);
      Point2F unitsPerPixel = Point2F(1.0f, 1.0f);
   };

   enum InterpolationMode : S32
   {
      Linear = 0,
      Sigmoid = 1
   };
   /// "LINEAR" or "SIGMOID", case ignored; any other name is SIGMOID.
   static S32 interpolationModeFromName(const char* name);

   z2dSceneWindow();
   ~z2dSceneWindow() override;

   // SimObject and GuiControl operations.
   bool onAdd() override;
   void onRemove() override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   /// Turns the camera (not the control's rectangle).
   void setRotation(F32 degrees) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;

   // Operations added by the window, in their order.
   virtual void setSceneGraph(z2dSceneGraph* scene);
   void resetSceneGraph() override;
   virtual void setCurrentCameraArea(const RectF& area);
   virtual void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height);
   virtual void setTargetCameraArea(const RectF& area);
   virtual void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height);

   // ITickable: the camera's moves, turn and shake advance by the fixed tick.
   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   // z2dSceneWindowLink: what the scene and its objects ask of the window.
   void dismountCamera() override { dismount(); }
   void updateCameraMount(F32 elapsed) override { updateMount(elapsed); }
   void interpolateCameraMount(F32 delta) override { interpolateMount(delta); }

   // Camera (z2dSceneWindow.cpp).
   /// Fills the camera's results from its area and zoom, the view limits, the
   /// window extent and the camera rotation.
   void calculateCamera(CameraState& camera);
   void setCurrentCameraZoom(F32 zoom);
   void setTargetCameraZoom(F32 zoom);
   void setCameraInterpolationTime(F32 seconds) { mInterpolationTime = seconds; }
   F32 getCameraInterpolationTime() const { return mInterpolationTime; }
   void setCameraInterpolationMode(S32 mode) { mInterpolationMode = mode; }
   S32 getCameraInterpolationMode() const { return mInterpolationMode; }
   void startCameraMove(F32 seconds);
   void stopCameraMove();
   void completeCameraMove();
   void undoCameraMove(F32 seconds);
   bool getIsCameraMoving() const { return mCameraMoving; }
   U32 getCameraHistorySize() const { return mCameraHistory.size(); }
   const CameraState& getCameraHistoryEntry(U32 index) const { return mCameraHistory[index]; }
   void startCameraShake(F32 magnitude, F32 seconds);
   void stopCameraShake();
   bool getIsCameraShaking() const { return mShakeOn; }
   F32 getShakeMagnitude() const { return mShakeMagnitude; }
   const Point2F& getShakeOffset() const { return mShakeOffset; }
   /// Follows a link point at offset (object-local, -1..+1) on the object; a
   /// force of 0 is rigid. sendToMount puts the camera there at once.
   void mount(z2dSceneObject* object, const Point2F& offset, F32 force, bool sendToMount);
   void dismount();
   /// The object leaves its scene: dismounts when the camera follows it.
   void dismountMe(z2dSceneObject* object);
   void updateMount(F32 elapsed);
   void interpolateMount(F32 delta);
   void setMountForce(F32 force) { mMountForce = force; }
   bool getIsCameraMounted() const { return mCameraMounted; }
   z2dSceneObject* getMountObject() const;
   void setViewLimitOn(const Point2F& corner1, const Point2F& corner2);
   void setViewLimitOff() { mViewLimitOn = false; }
   bool getViewLimitOn() const { return mViewLimitOn; }
   void setAngularVelocity(F32 degreesPerSecond) { mAngularVelocity = degreesPerSecond; }
   F32 getAngularVelocity() const { return mAngularVelocity; }
   F32 getCameraRotation() const { return mCameraRotation; }
   const CameraState& getCurrentCamera() const { return mCurrentCamera; }
   const CameraState& getTargetCamera() const { return mTargetCamera; }
   /// The centre of the current camera area.
   Point2F getCurrentCameraPosition() const;
   /// One value from a to b at fraction t by the interpolation mode.
   F32 interpolate(F32 a, F32 b, F32 t) const;

   // Drawing and point mapping (z2dSceneWindowRender.cpp).
   z2dSceneGraph* getSceneGraph() const;
   Point2F windowToWorldPoint(const Point2F& windowPoint) const;
   Point2F worldToWindowPoint(const Point2F& worldPoint) const;
   /// The cursor in world units; the local pixel point without a scene; (0, 0) without a canvas.
   Point2F getMousePosition();
   void setMousePosition(const Point2F& worldPoint);
   /// Whether a world point falls inside the window.
   bool getIsWindowPoint(const Point2F& worldPoint) const;
   void setDebugFont(const char* fontName, S32 size, const ColorF& textColour, const ColorF& bannerColour);
   void setRenderMasks(U32 layerMask, U32 groupMask)
   {
      mRenderLayerMask = layerMask;
      mRenderGroupMask = groupMask;
   }
   U32 getRenderLayerMask() const { return mRenderLayerMask; }
   U32 getRenderGroupMask() const { return mRenderGroupMask; }
   void setDontRenderObject(z2dSceneObject* object);
   z2dSceneObject* getDontRenderObject() const;
   GFont* getDebugFont() const { return mDebugFont; }
   const ColorF& getDebugTextColour() const { return mDebugTextColour; }
   const ColorF& getDebugBannerColour() const { return mDebugBannerColour; }

   // Mouse routing (z2dSceneWindowInput.cpp).
   void setUseWindowMouseEvents(bool use) { mUseWindowMouseEvents = use; }
   bool getUseWindowMouseEvents() const { return mUseWindowMouseEvents; }
   void setUseObjectMouseEvents(bool use) { mUseObjectMouseEvents = use; }
   bool getUseObjectMouseEvents() const { return mUseObjectMouseEvents; }
   void setObjectMouseEventFilter(U32 groupMask, U32 layerMask, bool invisible)
   {
      mObjectMouseGroupFilter = groupMask;
      mObjectMouseLayerFilter = layerMask;
      mObjectMouseInvisibleFilter = invisible;
   }
   void setObjectMouseEventGroupFilter(U32 mask) { mObjectMouseGroupFilter = mask; }
   void setObjectMouseEventLayerFilter(U32 mask) { mObjectMouseLayerFilter = mask; }
   void setObjectMouseEventInvisibleFilter(bool invisible) { mObjectMouseInvisibleFilter = invisible; }
   U32 getObjectMouseEventGroupFilter() const { return mObjectMouseGroupFilter; }
   U32 getObjectMouseEventLayerFilter() const { return mObjectMouseLayerFilter; }
   bool getObjectMouseEventInvisibleFilter() const { return mObjectMouseInvisibleFilter; }
   void setLockMouse(bool lock) { mLockMouse = lock; }
   bool getLockMouse() const { return mLockMouse; }
   SimSet& getPickedObjects() { return mPickedObjects; }
   /// Arms the game's world grabber with the sensitivity setting.
   void activateGrabber();

   static void declareFields();
   DECLARE_CONOBJECT(z2dSceneWindow);

 private:
   void updateCameraMove();
   /// The world position of the followed link point, minus half the camera size.
   Point2F mountGoal();
   void stopMoveIfRunning();
   void renderDebugBanner(const RectI& updateRect);

   void routeMouseEvent(const char* callbackName, const GuiInputEvent& event);
   void onWindowMouseEvent(const char* callbackName, const GuiInputEvent& event);
   void onObjectMouseEvent(const char* callbackName, const GuiInputEvent& event);
   /// The routed objects under a world point, front to back.
   void pickObjectsAtPoint(const Point2F& worldPoint, Vector<z2dSceneObject*>& out);

   // Camera.
   F32 mAngularVelocity;
   F32 mCameraRotation;
   CameraState mCurrentCamera;
   CameraState mSourceCamera;
   CameraState mTargetCamera;
   Vector<CameraState> mCameraHistory;
   S32 mCameraHistoryLimit;
   F32 mInterpolationTime;
   F32 mMoveTimePrevious;
   F32 mMoveTimeCurrent;
   F32 mMoveTimeRender;
   F32 mMoveTimeTotal;
   bool mCameraMoving;
   Point2F mMountPositionPrevious;
   Point2F mMountPosition;
   F32 mRotationPrevious;
   F32 mRotationCurrent;
   bool mCameraMounted;
   /// Held so that its deletion leaves nothing dangling.
   SimObjectPtr<z2dSceneObject> mMountObject;
   Point2F mMountOffset;
   U32 mMountLinkPointId;
   F32 mMountForce;
   bool mViewLimitOn;
   Point2F mViewLimitMin;
   Point2F mViewLimitMax;
   Point2F mViewLimitSize;
   bool mShakeOn;
   F32 mShakeTimeLeft;
   F32 mShakeMagnitude;
   F32 mShakeDecay;
   Point2F mShakeOffset;
   S32 mInterpolationMode;

   // Drawing.
   SimObjectPtr<z2dSceneGraph> mSceneGraph;
   U32 mRenderLayerMask;
   U32 mRenderGroupMask;

   // Mouse routing.
   bool mLockMouse;
   bool mUseWindowMouseEvents;
   bool mUseObjectMouseEvents;
   U32 mObjectMouseGroupFilter;
   U32 mObjectMouseLayerFilter;
   bool mObjectMouseInvisibleFilter;
   SimSet mPickedObjects;

   /// Held so that its deletion leaves nothing dangling.
   SimObjectPtr<z2dSceneObject> mDontRenderObject;
   Resource<GFont> mDebugFont;
   char mDebugText[256];
   ColorF mDebugTextColour;
   ColorF mDebugBannerColour;
   F32 mDebugFpsMin = -1.0f;
   F32 mDebugFpsMax = 0.0f;
};
