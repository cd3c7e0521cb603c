#pragma once
// Objects that a server mirrors on its clients. Each marks the parts of its
// state that changed in a 32-bit dirty mask; every connection that ghosts it
// sends those parts by priority and learns from the packet notifies what to
// send again.
#include "math/mPoint.h"
#include "net/netConnection.h"
#include "sim/simObject.h"

class NetConnection;
struct GhostInfo;

/// What a ghost's priority may take into account about the viewer.
struct CameraScopeQuery
{
   NetObject* camera;
   Point3F pos;
   Point3F orientation;
   F32 fov;
   F32 sinFov;
   F32 cosFov;
   F32 visibleDistance;
};

class NetObject : public SimObject
{
 public:
   typedef SimObject Parent;

   enum NetFlags : U32
   {
      IsGhost = BIT(1),
      ScopeAlways = BIT(6),
      ScopeLocal = BIT(7),
      Ghostable = BIT(8)
   };

   NetObject();
   ~NetObject() override;

   bool onAdd() override;
   void onRemove() override;

   /// Higher is sent first.
   virtual F32 updatePriority(CameraScopeQuery* focus, U32 updateMask, S32 updateSkips);
   /// Writes the parts of the mask it can; returns the bits still to send.
   virtual U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   virtual void readUpdate(NetConnection* connection, BitStream* stream);

   void markDirty(U32 bits);
   /// Hands every dirty object's bits to its ghost records and empties the list.
   static void flushDirtyObjects();

   void setScopeAlways();
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   bool isScopeable() const { return (mNetFlags & Ghostable) && !(mNetFlags & IsGhost); }
   bool isGhostAlways() const { return (mNetFlags & ScopeAlways) != 0; }
   U32 getNetFlags() const { return mNetFlags; }
   void setNetFlags(U32 flags) { mNetFlags |= flags; }
   void clearNetFlags(U32 flags) { mNetFlags &= ~flags; }
   S32 getNetIndex() const { return mNetIndex; }
   void setNetIndex(S32 index) { mNetIndex = index; }
   NetObject* getServerObject() const { return mServerObject; }
   void setServerObject(NetObject* object) { mServerObject = object; }
   U32 getDirtyMask() const { return mDirtyMaskBits; }

   DECLARE_CONOBJECT(NetObject);

 protected:
   U32 mDirtyMaskBits = 0;
   NetObject* mPrevDirtyList = nullptr;
   NetObject* mNextDirtyList = nullptr;
   SimObjectPtr<NetObject> mServerObject;
   U32 mNetFlags = 0;
   S32 mNetIndex = -1;
   GhostInfo* mFirstObjectRef = nullptr;

   static NetObject* smDirtyList;

   friend class NetConnection;

 private:
   void removeFromDirtyList();
};
