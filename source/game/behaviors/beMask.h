#pragma once
// A mask over a texture object: the owner's first render-texture stage shows
// the texture object's picture, and copies of texture objects are placed so
// that a repeating picture shows unchanged inside the mask.
#include "game/behaviors/gameBehavior.h"

class z2dSceneObject;
struct LayerData;

class BeMaskInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeMaskInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeMaskInstance() override;

   void switchOn();
   void switchOff();
   void applyProtoObject();
   void onLevelLoadFinished10();
   void link();
   /// A copy of the texture object at the repeat place nearest to the owner;
   /// null when there is no texture object or the copy cannot be made.
   z2dSceneObject* cloneTexture(bool noMount);
   void collectObjectsInBehavior();

   /// The layer-table record named by the layer field, found again on every
   /// call: the table's records are rebuilt when the level's layers change.
   LayerData* getLayerData() const;
   z2dSceneObject* getTextureObject() const;
   z2dSceneObject* getProtoObject() const;

   static void declareFields();
   DECLARE_CONOBJECT(BeMaskInstance);

 private:
   /// A copy of a texture source of the prototype, scaled and placed for the owner.
   z2dSceneObject* copyForPrototype(z2dSceneObject* source, z2dSceneObject* prototype);

   static bool setLayerField(void* object, const char* data);
   static bool setProtoObjectField(void* object, const char* data);
   static bool setTextureObjectField(void* object, const char* data);

   StringTableEntry mLayer;
   /// Index of the layer record; -1 for none.
   S32 mLayerIndex;
   S32 mLayerModification;
   StringTableEntry mProtoObjectName;
   SimObjectRef mProtoObject;
   StringTableEntry mTextureObjectName;
   SimObjectRef mTextureObject;
   bool mTrackTextureAngle;
   bool mParallaxScrollTexture;
   bool mUsePositive;
   bool mDontCollide;
   bool mUseTexBlending;
   bool mNoLayerBlending;
   bool mSetParallaxSize;
   bool mUseMaskRotationForTexture;
   bool mUseOnlyParallaxing;
   bool mMountTexture;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeMask);
