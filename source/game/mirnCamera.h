#pragma once
// The game camera: owner of the world's rotation. The physics never turns;
// the camera turns the view, eases rotations to an angle or snaps a free
// rotation to the nearest quarter turn, keeps the zoom and the view window
// (the scene object that marks the visible area), and tells everyone which
// world directions are "horizontal" and "vertical" for the player.
#include "Z2D/objects/z2dSceneObject.h"

class Smoother;
class z2dSceneWindow;

class MirnCamera : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   /// Shapes of the view test.
   enum Shape
   {
      CENTER = 0,
      RECT = 1,
      CIRCLE = 2
   };
   /// A shape by name (any case); unknown names are CENTER.
   static S32 shapeFromName(const char* name);

   MirnCamera();
   ~MirnCamera() override;
   void onRemove() override;

   // Rotation.
   void startRotation();
   void finishRotation();
   /// The rotation-update step: the new angle, its change, the view and the event.
   void setCameraRotation(F32 angle);
   void setViewWindowRotation(F32 angle);
   /// Eased rotation to an angle over a duration; snap raises "onRotationSnap"
   /// at the end instead of finishing.
   void rotateToAngle(F32 angle, F32 duration, bool snap);
   /// The script form: the camera's own duration, or none when instant.
   void rotateToAngle(F32 angle, bool instant);
   void snapToClosestAngle();
   void onUpdateFreeRotation();
   void onUpdateFrame10();
   void onUpdateFrame20();
   void onUpdateFrame30();

   // Zoom and view.
   void setZoom(F32 zoom);
   void updateViewWindow();
   bool isInsideView(z2dSceneObject* object, S32 objectShape, S32 viewShape, F32 factor);
   void onLevelLoadFinished();

   const z2dVector& getHorizontalVector() const { return mHorizontalVector; }
   const z2dVector& getVerticalVector() const { return mVerticalVector; }
   F32 getCurrentRotation() const { return mCurrentRotation; }
   F32 getLastRotation() const { return mLastRotation; }
   F32 getLastDeltaRotation() const { return mLastDeltaRotation; }
   F32 getTotalRotation() const { return mTotalRotation; }
   F32 getRotationAtLastSnap() const { return mRotationAtLastSnap; }
   F32 getCurrentCameraZoom() const { return mCurrentCameraZoom; }
   bool getIsRotating() const { return mIsRotating; }
   bool getFreeRotation() const { return mFreeRotation; }
   F32 getTargetRotation() const { return mTargetRotation; }
   Smoother* getSmoother() const;
   Smoother* getZoomSmoother() const;
   z2dSceneObject* getViewWindow() const;
   /// The scene window that shows the camera's scene, or null.
   z2dSceneWindow* findSceneWindow() const;

   static void declareFields();
   DECLARE_CONOBJECT(MirnCamera);

 private:
   F32 mTimeToRotate;
   F32 mLastRotation;
   F32 mLastFrameRotation;
   F32 mLastDeltaRotation;
   F32 mTotalRotation;
   z2dVector mHorizontalVector;
   z2dVector mVerticalVector;
   F32 mMaxHeight;
   F32 mMinHeight;
   F32 mMaxZoom;
   F32 mMinZoom;
   F32 mDefaultCameraHeight;
   F32 mCurrentRotation;
   bool mIsHorizontal;
   bool mIsRotating;
   bool mIsZooming;
   F32 mCurrentCameraZoom;
   F32 mLastZoomTime;
   z2dVector mViewWindowSize;
   F32 mScreenRatio;
   F32 mTargetRotation;
   bool mRotate;
   bool mFreeRotation;
   S32 mRotationDirection;
   F32 mSchwindelOffset;
   SimObjectRef mViewWindow;
   SimObjectRef mSceneWindow;
   SimObjectRef mSmoother;
   SimObjectRef mZoomSmoother;

   F32 mRotationAtLastSnap;
   bool mSnap;
   F32 mFreeRotationTime;
   F32 mViewHalfWidth;
   F32 mViewHalfHeight;
   SimObjectRef mGrabCircles;
   SimObjectRef mHintCircles;
   z2dVector mCirclesSize;
};
