#pragma once
// Levers, buttons and trigger zones: switch named objects and the objects
// found inside areas (on the main layers and on the parallax layers, through
// probe objects that follow each layer) on and off.
#include <vector>

#include "game/behaviors/gameBehavior.h"
#include "sim/simSet.h"

class z2dSceneObject;

class BeSwitchInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   enum
   {
      OnIndex = 0,
      OffIndex = 1,
      ToggleIndex = 2,
      AreaCount = 3
   };

   explicit BeSwitchInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeSwitchInstance() override;

   bool onAdd() override;
   void onRemove() override;

   /// Fills the named targets and builds the area probes (level loaded).
   void initSwitch();
   /// Takes the area targets, once the probes sit on their layers, and drops the probes.
   void collectAreaTargets();
   void switchTargets(U32 index, bool on);
   void switchOn();
   void switchOff();
   /// The first tick after loading: on and toggle targets start switched off.
   void switchOffAtStartTick();

   SimSet* getTargetSet(U32 index) const { return index < AreaCount ? mTargetSets[index].get() : nullptr; }
   SimSet* getProbeSet(U32 index) const { return index < AreaCount ? mProbeSets[index].get() : nullptr; }
   const Vector<StringTableEntry>& getSwitchBehaviors() const { return mSwitchBehaviors; }
   const Vector<StringTableEntry>& getExcludeBehaviors() const { return mExcludeBehaviors; }

   static void declareFields();
   DECLARE_CONOBJECT(BeSwitchInstance);

 private:
   void addTarget(SimObject* object, U32 index);
   void buildProbes(SimObject* area, U32 index);
   void collectArea(U32 index);
   U32 findTargets(z2dSceneObject* probe, U32 index, U32 layerMask, S32 mode);
   bool isTakenFromArea(SimObject* candidate);
   void enlargeTrigger(F32 speedFactor);
   void deleteProbes();
   void switchObject(SimObject* object, bool on);

   static void appendNames(Vector<StringTableEntry>& list, const char* text);
   static bool setSwitchBehaviors(void* object, const char* data);
   static bool setExcludeClasses(void* object, const char* data);
   static bool setExcludeBehaviors(void* object, const char* data);
   static bool setExcludeObjectsWitchBehaviors(void* object, const char* data);
   static const char* getNoText(void* object, const char* data);

   StringTableEntry mOns;
   StringTableEntry mOnContainer;
   StringTableEntry mOffs;
   StringTableEntry mOffContainer;
   StringTableEntry mToggles;
   bool mToggleInnerObjects;
   F32 mNearestZoomFactor;
   StringTableEntry mExcludeObjects;
   bool mSwitchOffAtStart;
   bool mCallPlay;
   /// Storage of the list fields, which keep their names in the lists and read as "".
   StringTableEntry mNoText;

   Vector<StringTableEntry> mSwitchBehaviors;
   Vector<StringTableEntry> mExcludeClasses;
   Vector<StringTableEntry> mExcludeBehaviors;
   Vector<StringTableEntry> mExcludeObjectsWitchBehaviors;

   SimSet mOnsSet;
   SimSet mOffsSet;
   SimSet mTogglesSet;
   SimSet mExcludeObjectsSet;
   SimObjectRef mOnContainerRef;
   SimObjectRef mOffContainerRef;
   std::vector<U8> mProbeLayers;
   /// Held, so that a set deleted by script first is never deleted twice.
   SimObjectPtr<SimSet> mProbeSets[AreaCount];
   SimObjectPtr<SimSet> mTargetSets[AreaCount];
   /// The layer-table index of each parallax probe of an area (member i + 1).
   std::vector<U8> mProbeLayerOf[AreaCount];
   SimObjectRef mTrigger;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeSwitch);
