// BeVanishingGridPart: sliding with the grid controller's value, and the
// fade-out, vanished, fade-in and shown states.
#include "game/behaviors/beVanishingGrid.h"

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "game/smoother.h"

// Slides one grid part by setting its velocity and fades its masks, using values that two
// controller objects publish as fields. Level load runs initGridPart, which gathers the settings,
// masks and controllers; until that has found both controllers, updateGridPart returns at once.
// Each 32 ms tick then moves the owner and steps a state machine from Shown through FadingOut,
// Vanished and FadingIn back to Shown. A fade is started by a script call on the fade controller,
// whose value is copied into the masks' alpha, and its smoother tells when the fade has ended.
IMPLEMENT_GAME_BEHAVIOR(BeVanishingGridPart);

namespace
{
/// Steps per second of the 32 ms tick that drives the parts.
constexpr F32 Rate = GameBehavior::Tick32msRate;

// A missing object or a null field text reads as 0.
F32 floatField(SimObject* object, StringTableEntry name)
{
   const char* text = object ? object->getFieldText(name, nullptr) : nullptr;
   return GameBehavior::readFloat(text);
}
} // namespace

BeVanishingGridPartInstance::BeVanishingGridPartInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mDir(0), mTranslateY(false), mVanishLeft(false), mDontVanish(false),
      mOrigPosition(0.0f, 0.0f), mFadeState(Shown), mCurValueName(StringTable_insert("curValue")),
      mCurPercentageName(StringTable_insert("curPercentage"))
{
}

BeVanishingGridPartInstance::~BeVanishingGridPartInstance() { mMasks.clear(); }

// Direction, axis and vanish settings come from the owner's fields, while the mask list and the
// origin come from this behaviour's own fields.
void BeVanishingGridPartInstance::initGridPart()
{
   z2dSceneObject* owner = getOwner();
   mDir = GameBehavior::readInt(GameFields::text(owner, "dir"));
   mTranslateY = GameBehavior::readBool(GameFields::text(owner, "translateY"));
   mDontVanish = GameBehavior::readBool(GameFields::text(owner, "dontVanish"));
   mVanishLeft = GameBehavior::readBool(GameFields::text(owner, "vanishLeft"));

   mMasks.clear();
   const char* masks = GameFields::text(this, "masks");
   const U32 count = stringWordCount(masks);
   for (U32 i = 0; i < count; i++)
      if (SimObject* mask = GameBehavior::lookupObject(stringWordAt(masks, S32(i))))
         mMasks.emplace_back(mask);

   mGridController = GameBehavior::lookupObject("vanishingGridController");
   mFadeController = GameBehavior::lookupObject("fadeController");
   mOrigPosition = vector2FromWords(GameFields::text(this, "origPosition"));
}

// Only alpha changes; each mask keeps its own red, green and blue. References that are empty or
// not scene objects are skipped.
void BeVanishingGridPartInstance::fadeMasks(F32 alpha)
{
   for (const SimObjectRef& ref : mMasks)
      if (z2dSceneObject* mask = dynamic_cast<z2dSceneObject*>(ref.get()))
      {
         ColorF colour = mask->getBlendColour();
         colour.alpha = alpha;
         mask->setBlendColour(colour);
      }
}

bool BeVanishingGridPartInstance::fadeFinished() const
{
   const Smoother* fade = dynamic_cast<const Smoother*>(mFadeSmoother.get());
   return fade && fade->isFinished();
}

void BeVanishingGridPartInstance::updateGridPart()
{
   SimObject* grid = mGridController.get();
   SimObject* fadeController = mFadeController.get();
   z2dSceneObject* owner = getOwner();
   if (!grid || !fadeController || !owner)
      return;
   const F32 value = floatField(grid, mCurValueName);
   if (mGridSmoother.isNull())
   {
      // A controller whose "smoother" names nothing leaves these unset; the
      // steps below that need them wait.
      mGridSmoother = GameBehavior::lookupObject(GameFields::text(grid, "smoother"));
      mFadeSmoother = GameBehavior::lookupObject(GameFields::text(fadeController, "smoother"));
   }

   // The velocity is the gap to the target times the tick rate, so one tick closes it. With mDir
   // -1, value 10, origin x 50 and the owner at 42, the target is 40 and the velocity is -2 *
   // 31.25 = -62.5. Working from the actual position keeps errors from adding up.
   const F32 offset = F32(mDir) * value;
   const z2dVector& position = owner->getPosition();
   if (mTranslateY)
      owner->getPhysics().setLinearVelocity(z2dVector(0.0f, (offset + mOrigPosition.y - position.y) * Rate));
   else
      owner->getPhysics().setLinearVelocity(z2dVector((offset + mOrigPosition.x - position.x) * Rate, 0.0f));

   if (mDontVanish || mMasks.empty())
      return;
   const F32 fade = floatField(fadeController, mCurValueName);
   const F32 percentage = floatField(grid, mCurPercentageName);
   // The gap between 0.45 and 0.2 keeps a part from flickering around one threshold. Exactly 0.45
   // falls into the lower band, and at 0.2 or below no state changes. A fade advances only while
   // the percentage stays in the band that started it.
   if (percentage > 0.45f)
   {
      if (mFadeState == Shown)
      {
         const Smoother* gridSmoother = dynamic_cast<const Smoother*>(mGridSmoother.get());
         // With mVanishLeft false the fade-out starts while the grid smoother runs in reverse;
         // with it true, while it runs forward.
         if (gridSmoother && gridSmoother->isReverse() != mVanishLeft)
         {
            // The masks are first touched on the next tick, because the fade value in hand was
            // read before startFade ran.
            mFadeState = FadingOut;
            Con::executeMethodArgs(fadeController, 2, "startFade", "0");
         }
      }
      else if (mFadeState == FadingOut)
      {
         fadeMasks(fade);
         if (fadeFinished())
         {
            mFadeState = Vanished;
            // Collisions stay on during the whole fade-out and, likewise, stay off until the
            // fade-in has ended.
            owner->setCollisionSuppress(true);
         }
      }
   }
   else if (percentage > 0.2f)
   {
      if (mFadeState == Vanished)
      {
         mFadeState = FadingIn;
         Con::executeMethodArgs(fadeController, 2, "startFade", "1");
      }
      else if (mFadeState == FadingIn)
      {
         fadeMasks(fade);
         if (fadeFinished())
         {
            mFadeState = Shown;
            owner->setCollisionSuppress(false);
         }
      }
   }
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeVanishingGridPart, onLevelLoadFinished, void, 2, 2) { object->initGridPart(); }
GameBehaviorMethod(BeVanishingGridPart, onUpdateTick32ms, void, 2, 2) { object->updateGridPart(); }
