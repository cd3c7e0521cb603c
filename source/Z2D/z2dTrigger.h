#pragma once
// A scene object without physical presence that turns the collisions it
// takes part in into "onEnter", "onStay" and "onLeave" script events, by
// comparing the objects that touched it this tick with those of the last.
#include "Z2D/z2dSceneObject.h"

class z2dTrigger : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   /// An object that touched the trigger, under the id it had then.
   struct Contact
   {
      SimObjectId id;
      z2dSceneObject* object;
   };

   z2dTrigger();

   bool onAdd() override;
   void copyStateTo(SimObject* target) override;
   void onCollision(z2dCollisionStatus* status) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void onUpdate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   bool getEnterCallback() const { return mEnterCallback; }
   bool getStayCallback() const { return mStayCallback; }
   bool getLeaveCallback() const { return mLeaveCallback; }
   void setEnterCallback(bool on) { mEnterCallback = on; }
   void setStayCallback(bool on) { mStayCallback = on; }
   void setLeaveCallback(bool on) { mLeaveCallback = on; }

   static z2dStreamBlockTable<z2dTrigger>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dTrigger);

 private:
   typedef Vector<Contact> ContactSet;

   static bool contains(const ContactSet& set, SimObjectId id);
   /// Fires one event for each entry; false when a callback deleted the trigger.
   bool fire(const char* event, const ContactSet& list);

   U32 mLastSerialiseKey;
   bool mEnterCallback;
   bool mStayCallback;
   bool mLeaveCallback;
   ContactSet mSets[2];
   ContactSet mEnterList;
   ContactSet mStayList;
   ContactSet mLeaveList;
   U32 mCurrentSet;
};
