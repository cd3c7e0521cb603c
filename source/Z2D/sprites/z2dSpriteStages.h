#pragma once
// The render-texture and mask stages of the sprites: per stage the scene
// object whose current picture is the stage texture, and the switches of the
// mask draw. The sprites draw their frame plainly or through these stages
// (z2dSpriteStages.cpp).
#include "Z2D/objects/z2dSceneObject.h"
#include "math/mColor.h"
#include "sim/simObject.h"

struct z2dSpriteFrame
{
   U32 texture = 0;
   /// minU, minV, maxU, maxV.
   F32 rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class z2dSpriteStages
{
 public:
   enum Kind
   {
      AnimatedSpriteStages,
      StaticSpriteStages,
      VectorShapeStages
   };
   static constexpr U32 MaxStages = 4;

   z2dSpriteStages(const char* className, Kind kind, U32 stageCount);

   /// An index above the last stage selects the last, a negative one stage 0.
   U32 clampStage(S32 stage) const;
   void setTexObjectName(const char* name, S32 stage);
   void setRenderTexture(bool enable, S32 stage);
   void setRepeatTexture(bool repeat, S32 stage) { mRepeat[clampStage(stage)] = repeat; }
   void setUsePositive(bool positive) { mUsePositive = positive; }
   void setTrackMaskFlip(z2dSceneObject* owner, bool value);
   void setTransformTexture(bool transform) { mTransformTexture = transform; }
   void setInvertMainTex(bool invert) { mInvertMainTex = invert; }

   bool getEnabled(U32 stage) const { return mEnabled[stage]; }
   z2dSceneObject* getTextureObject(U32 stage) const { return mObjects[stage]; }
   bool getUsePositive() const { return mUsePositive; }
   bool getMaskFlipX() const { return mMaskFlipX; }
   bool getMaskFlipY() const { return mMaskFlipY; }
   bool getTransformTexture() const { return mTransformTexture; }
   bool getInvertMainTex() const { return mInvertMainTex; }
   U32 getStageCount() const { return mStageCount; }

   /// Draws the main frame on the owner's four world corners, plainly or
   /// through the stages; the render mode used (0 plain), or -1 when nothing
   /// could be drawn.
   S32 draw(z2dSceneObject* owner, const z2dSpriteFrame& main);
   /// Whether `draw` takes its plain path with no state of its own between
   /// quads, so plain quads of one look can share a draw.
   bool drawsPlain() const { return !mEnabled[0] && !mInvertMainTex; }
   /// The plain path's state, then its quad added to the cache's waiting quads.
   void applyPlain(const z2dSpriteFrame& main);
   void addPlainQuad(z2dSceneObject* owner, const z2dSpriteFrame& main);

   /// The current picture of a sprite used as a stage texture; false when the
   /// object shows none.
   static bool getObjectFrame(z2dSceneObject* object, z2dSpriteFrame& out);

   /// Binds nothing: finds a stage's picture and colour and, with
   /// transformTexture, loads the active unit's texture matrix. False when the
   /// stage's texture object shows no picture.
   bool setupStage(z2dSceneObject* owner, U32 stage, z2dSpriteFrame& out, ColorF& colour);
   bool getRepeat(U32 stage) const { return mRepeat[stage]; }

 private:
   const char* mClassName;
   Kind mKind;
   U32 mStageCount;
   StringTableEntry mNames[MaxStages];
   /// Held so that a deleted texture object leaves nothing dangling.
   SimObjectPtr<z2dSceneObject> mObjects[MaxStages];
   bool mEnabled[MaxStages];
   bool mRepeat[MaxStages];
   bool mUsePositive;
   bool mMaskFlipX;
   bool mMaskFlipY;
   bool mTransformTexture;
   bool mInvertMainTex;
};

/// The stage script methods of one sprite class; the class has a member
/// `mStages` reachable through getStages().
#define Z2D_SPRITE_STAGE_METHODS(className, renderTextureMaxArgs)                                                      \
   ConsoleMethod(className, setTexObjectName, void, 3, 4, "(name [, stage]) The texture object of a stage.")           \
   {                                                                                                                   \
      object->getStages().setTexObjectName(argv[2], argc == 4 ? platformAtoi(argv[3]) : 0);                            \
   }                                                                                                                   \
   ConsoleMethod(className, setRenderTexture, void, 3, renderTextureMaxArgs, "(enable [, stage]) Enables a stage.")    \
   {                                                                                                                   \
      object->getStages().setRenderTexture(platformAtob(argv[2]), argc == 4 ? platformAtoi(argv[3]) : 0);              \
   }                                                                                                                   \
   ConsoleMethod(className, setRepeatTexture, void, 3, 4, "(repeat [, stage]) Wraps a stage texture.")                 \
   {                                                                                                                   \
      object->getStages().setRepeatTexture(platformAtob(argv[2]), argc == 4 ? platformAtoi(argv[3]) : 0);              \
   }                                                                                                                   \
   ConsoleMethod(className, setUsePositive, void, 3, 3, "(positive) The mask sense.")                                  \
   {                                                                                                                   \
      object->getStages().setUsePositive(platformAtob(argv[2]));                                                       \
   }                                                                                                                   \
   ConsoleMethod(className, setTrackMaskFlip, void, 3, 3, "(value) Mask flips follow the flips or are cleared.")       \
   {                                                                                                                   \
      object->getStages().setTrackMaskFlip(object, platformAtob(argv[2]));                                             \
   }                                                                                                                   \
   ConsoleMethod(className, setTransformTexture, void, 3, 3, "(transform) Maps stages through the object placement.")  \
   {                                                                                                                   \
      object->getStages().setTransformTexture(platformAtob(argv[2]));                                                  \
   }
