// The zoom behaviours: the camera's place mapped to a progress, and the
// smoother's curve from progress to zoom.
#include "game/behaviors/beZoom.h"

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/smoother.h"
#include "math/mMathFn.h"

// Turns the camera's position into a zoom on each onUpdateFrame10 call, in two ways. The fader
// maps the position inside its owner's box to a progress from 0 to 1 and lets its smoother turn
// that into the zoom. The scaling behaviour uses the distance to its owner instead, with fixed
// zooms outside the far radius and inside the near one and a curve between them. Each instance
// owns its smoother and deletes it when removed.
IMPLEMENT_GAME_BEHAVIOR(BeZoomFader);
IMPLEMENT_GAME_BEHAVIOR(BeZoomScaling);

namespace
{
// Gives null for an empty reference as well as for an object of another class, so callers need one
// test.
Smoother* asSmoother(const SimObjectRef& ref) { return dynamic_cast<Smoother*>(ref.get()); }
} // namespace

//------------------------------------------------------------------------------
// Fader

BeZoomFaderInstance::BeZoomFaderInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mVertical(false), mLeftTopZoom(1.0f), mRightBottomZoom(0.5f)
{
}

void BeZoomFaderInstance::declareFields()
{
   Parent::declareFields();
   addField("vertical", TypeBool, Offset(mVertical, BeZoomFaderInstance));
   addField("leftTopZoom", TypeF32, Offset(mLeftTopZoom, BeZoomFaderInstance));
   addField("rightBottomZoom", TypeF32, Offset(mRightBottomZoom, BeZoomFaderInstance));
   addRefField<BeZoomFaderInstance, &BeZoomFaderInstance::mSmoother>("smoother",
                                                                     Offset(mSmoother, BeZoomFaderInstance));
}

void BeZoomFaderInstance::onRemove()
{
   deleteOwned(mSmoother);
   Parent::onRemove();
}

F32 BeZoomFaderInstance::getProgress(const z2dVector& worldPoint) const
{
   z2dSceneObject* owner = getOwner();
   if (!owner)
      return 0.0f;
   const z2dVector local = owner->getLocalPoint(worldPoint);
   // Local coordinates run from -1 to 1 across the owner, so 0.5 becomes (0.5 + 1) * 0.5 = 0.75,
   // and a point far to the left at -3 gives -1, clamped to 0.
   return mathClampF(((mVertical ? local.y : local.x) + 1.0f) * 0.5f, 0.0f, 1.0f);
}

void BeZoomFaderInstance::updateZoomFader()
{
   MirnCamera* camera = GameBehavior::camera();
   Smoother* smoother = asSmoother(mSmoother);
   // getProgress answers 0 without an owner, which would set the zoom for the left or top edge;
   // leaving here keeps the camera as it is.
   if (!camera || !smoother || !getOwner())
      return;
   smoother->computeValues(getProgress(camera->getPosition()));
   camera->setZoom(smoother->getValue(0));
}

//------------------------------------------------------------------------------
// Scaling

BeZoomScalingInstance::BeZoomScalingInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mTargetZoomFactor(0.5f), mOuterZoomFactor(1.0f), mNearRadius(0.5f), mFarRadius(1.0f)
{
}

void BeZoomScalingInstance::declareFields()
{
   Parent::declareFields();
   addField("targetZoomFactor", TypeF32, Offset(mTargetZoomFactor, BeZoomScalingInstance));
   addField("outerZoomFactor", TypeF32, Offset(mOuterZoomFactor, BeZoomScalingInstance));
   addField("nearRadius", TypeF32, Offset(mNearRadius, BeZoomScalingInstance));
   addField("farRadius", TypeF32, Offset(mFarRadius, BeZoomScalingInstance));
   addRefField<BeZoomScalingInstance, &BeZoomScalingInstance::mSmoother>("smoother",
                                                                         Offset(mSmoother, BeZoomScalingInstance));
}

void BeZoomScalingInstance::onRemove()
{
   deleteOwned(mSmoother);
   Parent::onRemove();
}

// Not const, since it moves the smoother to the progress of the given point. Scripts can call it
// too, with any point.
F32 BeZoomScalingInstance::getZoomFactor(const z2dVector& worldPoint)
{
   z2dSceneObject* owner = getOwner();
   if (!owner)
      return mOuterZoomFactor;
   const F32 distance = (owner->getPosition() - worldPoint).length();
   // The two range tests also protect the division below: when both radii are equal, every
   // distance returns from one of them.
   if (distance >= mFarRadius)
      return mOuterZoomFactor;
   if (distance < mNearRadius)
      return mTargetZoomFactor;
   // Progress is 0 at the far radius and 1 at the near one. With radii 0.5 and 1 and distance 0.75
   // it is -0.25 / -0.5 = 0.5, and the straight fallback between zooms 1 and 0.5 gives 0.75.
   const F32 progress = (distance - mFarRadius) / (mNearRadius - mFarRadius);
   Smoother* smoother = asSmoother(mSmoother);
   // Without the scripts' smoother the zoom goes straight from one value to the other.
   if (!smoother)
      return mOuterZoomFactor + (mTargetZoomFactor - mOuterZoomFactor) * progress;
   smoother->computeValues(progress);
   return smoother->getValue(0);
}

void BeZoomScalingInstance::updateZoomScaling()
{
   MirnPlayer* player = GameBehavior::player();
   MirnCamera* camera = GameBehavior::camera();
   // While the player is dead or missing, the camera keeps the zoom it has.
   if (!player || player->getIsDead() || !camera)
      return;
   const F32 zoom = getZoomFactor(camera->getPosition());
   // Skips the call when the zoom is already in place, as on most frames spent wholly outside or
   // inside the radii.
   if (zoom != camera->getCurrentCameraZoom())
      camera->setZoom(zoom);
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeZoomFader, onUpdateFrame10, void, 2, 2) { object->updateZoomFader(); }

GameBehaviorMethod(BeZoomScaling, onUpdateFrame10, void, 2, 2) { object->updateZoomScaling(); }
// argv[2] is the first script argument, after the method name and the object; it holds the point
// as one "x y" text.
GameBehaviorMethod(BeZoomScaling, getZoomFactor, F32, 3, 3) { return object->getZoomFactor(vector2FromWords(argv[2])); }
