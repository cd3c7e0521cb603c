#pragma once
// BeVanishingGridPart: one part of a sliding grid. Two script objects drive
// all parts: "vanishingGridController" publishes the slide value and its
// percentage, "fadeController" a fade value. A part slides by its direction
// times the value and fades its masks out and in (switching its collisions
// off while gone) as the percentage passes 0.45 and 0.2.
#include <vector>

#include "game/behaviors/gameBehavior.h"

class Smoother;

class BeVanishingGridPartInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   enum FadeState
   {
      Shown = 0,
      FadingOut = 1,
      FadingIn = 2,
      Vanished = 3
   };

   explicit BeVanishingGridPartInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeVanishingGridPartInstance() override;

   /// Reads the owner's settings, the masks and the controllers (on level load).
   void initGridPart();
   /// The 32 ms step: slide, then fade.
   void updateGridPart();
   S32 getFadeState() const { return mFadeState; }
   U32 getMaskCount() const { return U32(mMasks.size()); }

   DECLARE_CONOBJECT(BeVanishingGridPartInstance);

 private:
   void fadeMasks(F32 alpha);
   /// The fade smoother's run has ended; false while it runs or while there is none.
   bool fadeFinished() const;

   S32 mDir;
   bool mTranslateY;
   bool mVanishLeft;
   bool mDontVanish;
   // Held references: a mask, controller or smoother deleted by the level
   // is skipped instead of being reached through a stale pointer.
   std::vector<SimObjectRef> mMasks;
   SimObjectRef mGridController;
   SimObjectRef mFadeController;
   SimObjectRef mGridSmoother;
   SimObjectRef mFadeSmoother;
   z2dVector mOrigPosition;
   S32 mFadeState;
   StringTableEntry mCurValueName;
   StringTableEntry mCurPercentageName;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeVanishingGridPart);
