#pragma once
// The game's hub object: the level's main objects (camera, player,
// statistics, achievements, level object, scene graph), the time-scale copy,
// the sound distances and the table of the sixteen named level layers.
#include <memory>
#include <vector>

#include "sim/scriptObject.h"

class MirnCamera;
class MirnPlayer;
class Statistics;
class z2dSceneGraph;

struct LayerData
{
   S32 layer = 0;
   F32 blending = 0.0f;
   F32 speedFactor = 0.0f;
   /// Held: a node deleted later leaves the record without one.
   SimObjectRef layerNode;
   StringTableEntry name = nullptr;
   S32 index = 0;
};

class ScriptGlobals : public ScriptObject
{
 public:
   typedef ScriptObject Parent;

   enum
   {
      LayerCount = 16
   };

   ScriptGlobals();
   ~ScriptGlobals() override;
   void onRemove() override;

   void updateLayerData();
   void storeLayerNodes();
   void clearLayerData();
   /// The record of an interned layer name, or null.
   LayerData* getLayerData(StringTableEntry name);
   LayerData* getLayerDataAt(U32 index) { return index < mLayers.size() ? mLayers[index].get() : nullptr; }
   U32 getLayerDataCount() const { return U32(mLayers.size()); }
   StringTableEntry getLayerName(U32 index) const { return index < LayerCount ? mLayerNames[index] : nullptr; }

   MirnCamera* getCamera() const;
   MirnPlayer* getPlayer() const;
   Statistics* getStatistics() const;
   SimObject* getAchievements() const { return mAchievements; }
   SimObject* getCurrentLevelObject() const { return mCurrentLevelObject; }
   z2dSceneGraph* getSceneGraph() const;
   void setCamera(SimObject* object) { mCamera = object; }
   void setPlayer(SimObject* object) { mPlayer = object; }
   void setStatistics(SimObject* object) { mStatistics = object; }
   void setAchievements(SimObject* object) { mAchievements = object; }

   F32 getTimeScale() const { return mTimeScale; }
   void setTimeScale(F32 scale) { mTimeScale = scale; }
   F32 getCameraMountForce() const { return mCameraMountForce; }
   F32 getFullVolumeDistance() const { return mFullVolumeDistance; }
   F32 getStartDistance() const { return mStartDistance; }
   F32 getFadeRange() const { return mFadeRange; }

   static void declareFields();
   DECLARE_CONOBJECT(ScriptGlobals);

 private:
   std::vector<std::unique_ptr<LayerData>> mLayers;
   StringTableEntry mLayerNames[LayerCount];
   SimObjectRef mCamera;
   SimObjectRef mPlayer;
   SimObjectRef mStatistics;
   SimObjectRef mAchievements;
   // Held, so that deleting the level or the scene first leaves nothing dangling.
   SimObjectRef mCurrentLevelObject;
   SimObjectRef mSceneGraph;
   F32 mTimeScale;
   F32 mCameraMountForce;
   F32 mFullVolumeDistance;
   F32 mStartDistance;
   F32 mFadeRange;
};

/// The current hub object; null while none exists.
extern ScriptGlobals* gScriptGlobals;
