#pragma once
// A scene object without physical presence that turns the collisions it
// takes part in into "onEnter", "onStay" and "onLeave" script events, by
// comparing the objects that touched it this tick with those of the last.
#include <vector>

#include "Z2D/objects/z2dSceneObject.h"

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
   /// The objects that touched the trigger in one tick, each id once. Its
   /// order is the order of the events: bucket by bucket (the id modulo the
   /// bucket count, which grows through a fixed list of primes), the latest
   /// entry first within a bucket.
   class ContactSet
   {
    public:
      /// Adds the contact unless its id is there already.
      void insertUnique(const Contact& contact);
      bool contains(SimObjectId id) const;
      bool empty() const { return mCount == 0; }
      U32 size() const { return mCount; }
      /// Forgets every entry and the buckets.
      void clear();
      /// Every entry in set order.
      template <class F> void forEach(F&& visit) const
      {
         for (U32 head : mBuckets)
            for (U32 node = head; node != None; node = mNodes[node].next)
               visit(mNodes[node].contact);
      }

    private:
      static constexpr U32 None = ~0u;
      struct Node
      {
         U32 next;
         Contact contact;
      };
      void rehash();

      std::vector<U32> mBuckets;
      std::vector<Node> mNodes;
      U32 mCount = 0;
   };

   typedef Vector<Contact> ContactList;

   /// Fires one event for each entry; false when a callback deleted the trigger.
   bool fire(const char* event, const ContactList& list);

   U32 mLastSerialiseKey;
   bool mEnterCallback;
   bool mStayCallback;
   bool mLeaveCallback;
   ContactSet mSets[2];
   ContactList mEnterList;
   ContactList mStayList;
   ContactList mLeaveList;
   U32 mCurrentSet;
};
