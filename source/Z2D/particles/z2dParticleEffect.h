#pragma once
// A scene object that owns an ordered list of particle emitters and fifteen
// effect-wide graphs that scale or replace their values over the effect's
// life. It plays, stops, cycles or kills itself by its life mode and drives
// its emitters from the scene's tick, interpolation, render and collision
// phases. Its stream block and files are in z2dParticleStream.cpp, its
// script methods in z2dParticleScript.cpp.
#include <vector>

#include "Z2D/particles/z2dGraphField.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/objects/z2dSceneObject.h"

class z2dParticleEffect : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   enum LifeMode : S32
   {
      INFINITE = 0,
      CYCLE = 1,
      KILL = 2,
      STOP = 3
   };

   z2dParticleEffect();
   ~z2dParticleEffect() override;

   bool onAdd() override;
   void onRemove() override;
   void copyStateTo(SimObject* target) override;
   void resolveMountAfterLoad() override;
   void safeDelete() override;
   bool checkCollisionSend(F32 elapsed, z2dCollisionStatus& status, z2dSceneDebugStats* stats) override;
   void interpolateObject(F32 delta) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   // Emitters.
   /// Appends the emitter, or a new one made for this effect when null.
   z2dParticleEmitter* addEmitter(z2dParticleEmitter* emitter);
   void removeEmitter(SimObjectId id, bool deleteEmitter);
   void clearEmitters();
   U32 getEmitterCount() const { return U32(mEmitters.size()); }
   /// The emitter of a list entry; null when it was deleted elsewhere.
   z2dParticleEmitter* getEmitter(U32 index) const;
   S32 findEmitterObject(const char* name) const;
   /// 0 with a warning for an index out of range.
   SimObjectId getEmitterId(S32 index) const;
   void moveEmitter(S32 fromIndex, S32 toIndex);

   // Play state.
   bool playEffect(bool resetParticles);
   void stopEffect(bool waitForParticles, bool killEffect);
   bool getIsEffectPlaying() const { return mPlaying; }
   bool getWaiting() const { return mWaiting; }
   bool getKillWhenDone() const { return mKillWhenDone; }
   F32 getEffectAge() const { return mEffectAge; }
   void setEffectLifeMode(S32 mode, F32 time);
   S32 getEffectLifeMode() const { return mLifeMode; }
   F32 getEffectTime() const { return mEffectTime; }
   void setEffectCollisionStatus(bool status) { mUseEffectCollisions = status; }
   bool getEffectCollisionStatus() const { return mUseEffectCollisions; }
   bool moveEffectTo(F32 moveTime, F32 timeStep, U32& peakCount, F32& peakTime);
   bool findParticlePeak(F32 searchTime, F32 timeStep, U32 peakLimit, U32& peakCount, F32& peakTime);
   /// Live particles of every emitter still there.
   U32 getParticleCount() const;

   // Graphs.
   const Vector<z2dGraphEntry>& getGraphList() const { return mGraphList; }
   z2dGraphField* findGraph(const char* name) const { return Z2DGraphList::find(mGraphList, name); }
   bool selectGraph(const char* name);
   z2dGraphField* getSelectedGraph() const { return mSelectedGraph; }

   // Files (z2dParticleStream.cpp).
   bool saveEffect(const char* fileName);
   bool loadEffect(const char* fileName);
   StringTableEntry getEffectFile() const { return mEffectFile; }
   bool readBody(Stream& stream, U32 version);
   bool writeBody(Stream& stream, U32 writeKey);
   static z2dStreamBlockTable<z2dParticleEffect>& getStreamTable();

   static S32 lifeModeFromName(const char* name);
   static const char* lifeModeName(S32 mode);

   // The graphs, in the order of the graph list.
   z2dGraphField mParticleLifeScale, mQuantityScale, mSizeXScale, mSizeYScale, mSpeedScale, mSpinScale,
       mFixedForceScale, mRandomMotionScale, mVisibilityScale;
   z2dGraphField mEmissionForceBase, mEmissionForceVar, mEmissionAngleBase, mEmissionAngleVar, mEmissionArcBase,
       mEmissionArcVar;

   static void declareFields();
   DECLARE_CONOBJECT(z2dParticleEffect);

 private:
   struct EmitterEntry
   {
      SimObjectId id;
      /// Cleared when the emitter is deleted from script.
      SimObjectPtr<z2dParticleEmitter> emitter;
   };

   void addGraph(const char* name, z2dGraphField& graph, F32 minValue, F32 maxValue, F32 defaultValue);
   /// Shared by moveEffectTo and findParticlePeak; a peak limit of 0 means none.
   bool runAhead(F32 totalTime, F32 timeStep, bool limited, U32 peakLimit, U32& peakCount, F32& peakTime);
   void restartEmitters();

   static bool setEffectFileField(void* object, const char* data);
   static bool setEffectTimeField(void* object, const char* data);

   StringTableEntry mEffectFile;
   std::vector<EmitterEntry> mEmitters;
   bool mPlaying;
   F32 mEffectAge;
   F32 mEffectTime;
   bool mGraphsReady;
   bool mWaiting;
   bool mKillWhenDone;
   bool mUseEffectCollisions;
   U32 mEmitterCounter;
   z2dGraphField* mSelectedGraph;
   StringTableEntry mSelectedGraphName;
   Vector<z2dGraphEntry> mGraphList;
   S32 mLifeMode;
   U32 mLastSerialiseKey;
};
