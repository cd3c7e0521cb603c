#pragma once
// Zoom behaviours: level objects that steer the camera's zoom by where the
// camera is. A smoother that the scripts set up with the zoom values turns
// the camera's progress across a zone, or toward a point, into a zoom.
#include "game/behaviors/gameBehavior.h"

class Smoother;

/// The owner is a zone: crossing it left to right (or top to bottom) fades
/// the zoom from one value to the other.
class BeZoomFaderInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeZoomFaderInstance(BehaviorTemplate* fromTemplate = nullptr);
   void onRemove() override;

   /// 0 at the owner's left (top) edge, 1 at its right (bottom) edge, clamped.
   F32 getProgress(const z2dVector& worldPoint) const;
   void updateZoomFader();

   static void declareFields();
   DECLARE_CONOBJECT(BeZoomFaderInstance);

 private:
   bool mVertical;
   F32 mLeftTopZoom;
   F32 mRightBottomZoom;
   // Owned; held so that deleting it first leaves nothing dangling.
   SimObjectRef mSmoother;
};

/// The owner is a point of interest: the zoom eases toward targetZoomFactor
/// from farRadius in and reaches it inside nearRadius.
class BeZoomScalingInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeZoomScalingInstance(BehaviorTemplate* fromTemplate = nullptr);
   void onRemove() override;

   F32 getZoomFactor(const z2dVector& worldPoint);
   void updateZoomScaling();

   static void declareFields();
   DECLARE_CONOBJECT(BeZoomScalingInstance);

 private:
   F32 mTargetZoomFactor;
   F32 mOuterZoomFactor;
   F32 mNearRadius;
   F32 mFarRadius;
   // Owned; held so that deleting it first leaves nothing dangling.
   SimObjectRef mSmoother;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeZoomFader);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeZoomScaling);
