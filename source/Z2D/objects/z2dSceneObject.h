#pragma once
// The base class of everything that lives in a 2D scene. It carries an
// embedded rigid body (z2dPhysics: position, size, rotation, velocities,
// forces, material and collision shapes) and adds scene membership, draw
// state, collision flags and masks, world limits, mounting, lifetime, timers,
// an attached GUI control and its object-stream block.
//
// Virtual operations introduced here, in their order, are the names every 2D
// class overrides. Those whose behaviour comes with later work (collision,
// world limits, mounting, rendering, copies, the stream body) have the marked
// minimal behaviour until then.
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/base/z2dConventions.h"
#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/scene/z2dSceneContainer.h"
#include "Z2D/scene/z2dSceneDebugStats.h"
#include "Z2D/objects/z2dSceneObjectParent.h"
#include "Z2D/base/z2dStream.h"
#include "Z2D/base/z2dVector.h"
#include "math/mColor.h"
#include "math/mRect.h"

class GuiControl;
class z2dCollisionMaterialDatablock;
class z2dSceneGraph;
class z2dSceneObjectDatablock;
class z2dSceneObjectGroup;
class SimSet;
struct GuiInputEvent;

/// One mount node of a scene object.
struct z2dLinkPoint
{
   U32 id;
   U32 references;
   /// -1..+1 across the object.
   F32 localX;
   F32 localY;
   F32 worldX;
   F32 worldY;
};

/// How many mounts a child has on an object.
struct z2dMountReference
{
   z2dSceneObject* object;
   U32 count;
};

class z2dSceneObject : public z2dSceneObjectParent
{
 public:
   typedef z2dSceneObjectParent Parent;

   z2dSceneObject();
   ~z2dSceneObject() override;

   // SimObject operations.
   bool onAdd() override;
   void onRemove() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   void copyStateTo(SimObject* target) override;

   // Behaviours.
   /// The scene object reads its behaviour fields itself, once it is in its scene.
   bool deferAddBehaviors() override { return true; }
   /// The first behaviour instance made from the named template, or null.
   BehaviorInstance* findBehavior(StringTableEntry templateName);

   // Operations of the 2D classes, in their order.
   virtual void resolveMountAfterLoad();
   virtual void onCollision(z2dCollisionStatus* status);
   virtual void setArea(const z2dVector& corner1, const z2dVector& corner2);
   virtual void setPosition(const z2dVector& position);
   virtual void setRotation(F32 degrees);
   virtual void setFlip(bool flipX, bool flipY);
   virtual void setFlipX(bool flipX);
   virtual void setFlipY(bool flipY);
   virtual void setSize(const z2dVector& size);
   virtual void setCollisionPolyCustom(U32 count, const z2dVector* points);
   virtual void safeDelete();
   virtual bool copy(z2dSceneObject* from, bool copyDynamicFields);
   virtual bool isPointInObject(const z2dVector& worldPoint);
   virtual bool extensionQuery(U32 query, void* data1, void* data2);
   virtual void extensionNotify(U32 notify, void* data);
   virtual void onMountParentRemoved(z2dSceneObject* parent);
   virtual void updateSpatialConfig(bool updateMountNodes);
   virtual void onMouseEvent(const char* callbackName, const GuiInputEvent& event, const z2dVector& worldPoint);
   virtual Vector<z2dPhysics*>& getCollisionPhysicsList();
   /// The shapes a sender's swept area can meet; objects made of many
   /// shapes (tile layers) answer with those under the area only.
   virtual Vector<z2dPhysics*>& getCollisionShapes(const RectF& /*sweptArea*/) { return getCollisionPhysicsList(); }
   virtual bool checkCollisionSend(F32 elapsed, z2dCollisionStatus& status, z2dSceneDebugStats* stats);
   virtual void processCollisionStatus(z2dCollisionStatus* status, z2dSceneDebugStats* stats);
   virtual void processAllCollisionStatus(Vector<z2dCollisionStatus>& list, z2dSceneDebugStats* stats);
   virtual bool calculateCustomCollision(F32 elapsed, z2dCollisionStatus* status);
   virtual void resolveCustomCollision(z2dCollisionStatus* status);
   virtual void onScriptCollision(z2dCollisionStatus* status, bool received);
   virtual bool castCollision(F32 elapsed, z2dCollisionStatus* status);
   virtual bool castCollisionList(F32 elapsed);
   virtual void interpolateObject(F32 delta);
   virtual void preIntegrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats);
   virtual void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats);
   virtual void onUpdate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats);
   virtual void updateLocalPhysics(F32 elapsed, z2dSceneDebugStats* stats);
   virtual void renderObject(const RectF& viewPort, const RectF& viewIntersection);
   virtual bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder);
   virtual bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId);
   /// Gives the objects this one writes inside its own blocks in a scene
   /// file (a tile map's layers) serialise ids of their own, from next on,
   /// for the save under writeKey; the id after the last one given.
   virtual U32 numberInnerObjects(U32 /*writeKey*/, U32 next) { return next; }

   // Scene membership.
   z2dSceneGraph* getSceneGraph() const;
   void setSceneGraph(z2dSceneGraph* scene);
   /// Scene time of the object's scene; 0 in none.
   F32 getSceneTime() const;
   z2dSceneObjectGroup* getSceneObjectGroup() const { return mSceneObjectGroup; }
   void setSceneObjectGroup(z2dSceneObjectGroup* group) { mSceneObjectGroup = group; }
   z2dSceneObject* getNextSceneObject() const { return mNext; }
   z2dSceneObject* getPreviousSceneObject() const { return mPrevious; }
   /// Unlinked when both links point at the object itself.
   bool isLinked() const { return mNext != this; }
   void linkAfter(z2dSceneObject* object);
   void linkBefore(z2dSceneObject* object);
   void unlink();
   z2dContainerState& getContainerState() { return mContainer; }
   S32 getDrawOrderSerial() const { return mDrawOrderSerial; }
   void setDrawOrderSerial(S32 serial) { mDrawOrderSerial = serial; }
   /// Asks for the lines the render list's gates read (enabled, deletion,
   /// visibility and layer, serial and masks), a few objects ahead of them.
   void prefetchRenderGates() const
   {
      __builtin_prefetch(&mEnabled);
      __builtin_prefetch(&mSafeDeletePending);
      __builtin_prefetch(&mVisible);
      __builtin_prefetch(&mLayer);
      __builtin_prefetch(&mDrawOrderSerial);
      __builtin_prefetch(&mGroupMask);
   }
   /// Asks for the lines the render view's draw loop and a plain sprite's
   /// drawing read: the class, the tick and scope flags, the blending, the
   /// world clip and scene, and the first line of a derived class's fields.
   void prefetchDrawLines() const
   {
      __builtin_prefetch(this);
      __builtin_prefetch(&mFirstTickDone);
      __builtin_prefetch(&mAlwaysInScope);
      __builtin_prefetch(&mBlendingEnabled);
      __builtin_prefetch(&mWorldClipRect);
      __builtin_prefetch(&mSceneGraph);
      __builtin_prefetch(reinterpret_cast<const char*>(this) + sizeof(z2dSceneObject));
   }

   // Life.
   bool getChildObject() const { return mChildObject; }
   void setChildObject(bool child) { mChildObject = child; }
   bool getSafeDeletePending() const { return mSafeDeletePending; }
   void setSafeDeletePending(bool pending) { mSafeDeletePending = pending; }
   bool getDeleteReady() const { return mDeleteReady; }
   void setDeleteReady(bool ready) { mDeleteReady = ready; }
   bool getFirstTickDone() const { return mFirstTickDone; }
   void setFirstTickDone(bool done) { mFirstTickDone = done; }
   bool getUpdateCallback() const { return mUpdateCallback; }
   void setUpdateCallback(bool on) { mUpdateCallback = on; }
   /// Seconds left; a value not above 0 stops the countdown.
   void setLifetime(F32 seconds);
   F32 getLifetime() const { return mLifetime; }
   bool getLifetimeActive() const { return mLifetimeActive; }
   U32 getTimerEventId() const { return mTimerEventId; }
   void setTimerEventId(U32 id) { mTimerEventId = id; }
   /// Queued while the game's camera sees the object, then reset or deleted.
   void viewSafeReset(F32 time, bool recursive, bool upMountChain);
   void viewSafeDelete(F32 time, bool recursive, bool upMountChain);
   void recursiveSafeReset();
   void recursiveSafeDelete();

   // Draw state and queries.
   bool getVisible() const { return mVisible; }
   void setVisible(bool visible) { mVisible = visible; }
   bool getPaused() const { return mPaused; }
   void setPaused(bool paused) { mPaused = paused; }
   bool getPickable() const { return mPickable; }
   void setPickable(bool pickable) { mPickable = pickable; }
   bool getAlwaysInScope() const { return mAlwaysInScope; }
   void setAlwaysInScope(bool always) { mAlwaysInScope = always; }
   bool getUseMouseEvents() const { return mUseMouseEvents; }
   void setUseMouseEvents(bool use) { mUseMouseEvents = use; }
   bool getMouseLocked() const { return mMouseLocked; }
   void setMouseLockedFlag(bool locked) { mMouseLocked = locked; }
   /// 0 to 31, else a warning and nothing changes.
   void setLayer(U32 layer);
   S32 getLayer() const { return mLayer; }
   U32 getLayerMask() const { return mLayerMask; }
   void setGroup(U32 group);
   S32 getGraphGroup() const { return mGraphGroup; }
   U32 getGroupMask() const { return mGroupMask; }
   void setSortPoint(const z2dVector& point) { mSortPoint = point; }
   const z2dVector& getSortPoint() const { return mSortPoint; }
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }
   U32 getDebugMask() const { return mDebugMask; }
   void setDebugMask(U32 mask) { mDebugMask = mask; }

   // Collision flags and masks.
   void setCollisionActive(bool send, bool receive);
   void setCollisionActiveSend(bool send);
   void setCollisionActiveReceive(bool receive);
   bool isCollisionActiveSend() const { return mCollisionActiveSend && !mCollisionSuppress; }
   bool isCollisionActiveReceive() const { return mCollisionActiveReceive && !mCollisionSuppress; }
   bool isCollisionPhysicsSend() const { return mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress(); }
   bool isCollisionPhysicsReceive() const { return mCollisionPhysicsReceive && !mPhysics.getPhysicsSuppress(); }
   void setCollisionPhysics(bool send, bool receive)
   {
      mCollisionPhysicsSend = send;
      mCollisionPhysicsReceive = receive;
   }
   /// The stored physics flags, whatever the physics suppression.
   bool getCollisionPhysicsSendFlag() const { return mCollisionPhysicsSend; }
   bool getCollisionPhysicsReceiveFlag() const { return mCollisionPhysicsReceive; }
   bool getCollisionSuppress() const { return mCollisionSuppress; }
   void setCollisionSuppress(bool suppress) { mCollisionSuppress = suppress; }
   U32 getCollisionLayers() const { return mCollisionLayers; }
   U32 getCollisionGroups() const { return mCollisionGroups; }
   void setCollisionMasks(U32 groups, U32 layers)
   {
      mCollisionGroups = groups;
      mCollisionLayers = layers;
   }
   bool getCollisionCallback() const { return mCollisionCallback; }
   void setCollisionCallback(bool callback) { mCollisionCallback = callback; }
   /// The receiving side's callback even without the dual-callback preference.
   bool getCollisionReceiveCallback() const { return mCollisionReceiveCallback; }
   void setCollisionReceiveCallback(bool callback) { mCollisionReceiveCallback = callback; }
   /// What castCollisionList found, earliest first, until cleared.
   const Vector<z2dCollisionStatus>& getCollisionStatuses() const { return mCollisionStatuses; }
   void clearCollisionStatuses() { mCollisionStatuses.clear(); }
   /// Takes over a material's values through the range-testing field setters.
   void setCollisionMaterial(const z2dCollisionMaterialDatablock& material);
   bool getSendAllowed() const { return mSendAllowed; }
   bool getReceiveAllowed() const { return mReceiveAllowed; }
   bool getTrigger() const { return mTrigger; }

   // Spatial state.
   z2dPhysics& getPhysics() { return mPhysics; }
   const z2dPhysics& getPhysics() const { return mPhysics; }
   const z2dVector& getPosition() const { return mPhysics.getPosition(); }
   const z2dVector& getSize() const { return mPhysics.getSize(); }
   const z2dVector& getHalfSize() const { return mPhysics.getHalfSize(); }
   F32 getRotation() const { return mPhysics.getRotation(); }
   /// World corners and bounds from the local corners at a position.
   void updateWorldClip(const z2dVector& position);
   z2dVector getWorldPoint(const z2dVector& localPoint) const;
   z2dVector getLocalPoint(const z2dVector& worldPoint) const;
   const RectF& getWorldClipRect() const { return mWorldClipRect; }
   /// The rectangle the container files the object under.
   const RectF& getContainerRect() const { return mContainerRect; }
   const RectF& getLocalClipRect() const { return mLocalClipRect; }
   const z2dVector& getLocalClipCorner(U32 index) const { return mLocalClipCorners[index & 3]; }
   const z2dVector& getWorldClipCorner(U32 index) const { return mWorldClipCorners[index & 3]; }
   void setLastPick(F32 fraction, const z2dVector& point, const z2dVector& normal)
   {
      mLastPickFraction = fraction;
      mLastPickPoint = point;
      mLastPickNormal = normal;
   }
   F32 getLastPickFraction() const { return mLastPickFraction; }
   const z2dVector& getLastPickPoint() const { return mLastPickPoint; }
   const z2dVector& getLastPickNormal() const { return mLastPickNormal; }

   // Motion as seen through mounts.
   z2dVector getLinearVelocity();
   F32 getAngularVelocity();
   z2dVector getContactPointVelocity(const z2dVector& worldPoint, bool limitAngular);
   /// The object's forces of one tick into its physics' net velocity.
   void applyForces(F32 elapsed);
   void setPivotRotation(F32 degrees, const z2dVector& localPivot);
   void setPivotVelocityToAngle(F32 degrees, const z2dVector& localPivot);
   void setPivotSizeVelocity(const z2dVector& targetSize, const z2dVector& localPivot, F32 rate);

   // Mounting.
   z2dSceneObject* getMountParent() const { return mMountParent; }
   bool isMounted() const { return mMountParent != nullptr; }
   /// Mounted and mount updates not paused.
   bool isMountActive() const { return mMountParent && !mPauseMountUpdates; }
   /// Mount-active and pulled with no force.
   bool isRigidMounted() const { return isMountActive() && Z2D::isZero(mMountForce); }
   bool getMountOwned() const { return isMounted() && mMountOwned; }
   bool getMountTrackRotation() const { return isMounted() && mMountTrackRotation; }
   F32 getMountRotation() const { return mMountRotation; }
   void setMountRotation(F32 degrees);
   void setAutoMountRotation(F32 degreesPerSecond);
   F32 getAutoMountRotation() const { return mAutoMountRotation; }
   /// Mounts on the parent's link point nodeId; the id, or -1 with a warning.
   S32 mount(z2dSceneObject* parent, U32 nodeId, F32 mountForce, bool trackRotation, bool sendToMount, bool owned,
             bool inheritAttributes);
   /// Mounts on a link point at a local point of the parent (made when none is there).
   S32 mountByOffset(z2dSceneObject* parent, const z2dVector& localOffset, F32 mountForce, bool trackRotation,
                     bool sendToMount, bool owned, bool inheritAttributes);
   /// False when not mounted (or, with a warning, in no scene).
   bool dismount();
   void updateMount(F32 elapsed);
   /// Mounted: moves the parent's link point; else stores the offset.
   void setMountOffset(const z2dVector& localOffset);
   const z2dVector& getMountOffset() const { return mMountOffset; }
   U32 getMountNodeId() const { return mMountNodeId; }
   F32 getMountForce() const { return mMountForce; }
   void setMountForce(F32 force) { mMountForce = force; }
   void setMountTrackRotation(bool track) { mMountTrackRotation = track; }
   void setMountOwned(bool owned) { mMountOwned = owned; }
   bool getMountInheritAttributes() const { return isMounted() && mMountInheritAttributes; }
   void setMountInheritAttributes(bool inherit) { mMountInheritAttributes = inherit; }
   void setPauseMountUpdates(bool pause) { mPauseMountUpdates = pause; }
   void setMountOffsetFromVelocity(bool on) { mOffsetFromVelocity = on; }
   /// Recomputes every link point's world position.
   void calculateMountNodes(const z2dVector& position);
   /// A link point at a local point (-1..+1 across the object); an existing
   /// one at the same point gains a reference. Its id (the lowest free, from 1).
   U32 addLinkPoint(const z2dVector& localPoint);
   /// False when no link point has the id.
   bool setLinkPoint(U32 id, const z2dVector& localPoint);
   /// Drops one reference; the link point goes with its last.
   void removeMountNode(U32 id);
   void removeAllLinkPoints();
   z2dLinkPoint* findLinkPoint(U32 id);
   /// (0, 0) for an unknown id.
   z2dVector getLinkPoint(U32 id);
   z2dVector getLocalLinkPoint(U32 id);
   const Vector<z2dLinkPoint>& getLinkPoints() const { return mLinkPoints; }
   const Vector<z2dSceneObject*>& getMountedChildren() const { return mMountedChildren; }
   const Vector<z2dMountReference>& getMountReferences() const { return mMountReferences; }
   /// Empties the references, handing back the children that still count.
   void takeMountReferences(Vector<z2dSceneObject*>& children);

   /// The path this object follows, or null (one path at a time).
   SimObject* getAttachedPath() const { return mAttachedPath; }
   void setAttachedPath(SimObject* path) { mAttachedPath = path; }

   // World limit.
   enum
   {
      WorldLimitEdges = 4
   };
   /// An unknown mode, or an area wider or higher than an edge body for any
   /// mode but OFF, is refused with a warning.
   void setWorldLimit(S32 mode, const z2dVector& min, const z2dVector& max, bool callback);
   /// One corner alone, as its field sets it.
   void setWorldLimitCorner(bool maximum, const z2dVector& corner);
   /// 25 times the object's size around it, keeping mode and callback.
   void setDefaultWorldLimit();
   S32 getWorldLimitMode() const { return mWorldLimitMode; }
   const z2dVector& getWorldLimitMin() const { return mWorldLimitMin; }
   const z2dVector& getWorldLimitMax() const { return mWorldLimitMax; }
   bool getWorldLimitCallback() const { return mWorldLimitCallback; }
   const z2dPhysics& getWorldLimitBody(U32 edge) const { return mWorldLimitBodies[edge % WorldLimitEdges]; }
   void updateWorldLimit(F32 elapsed);
   void resolveWorldLimit(z2dCollisionStatus& status, StringTableEntry edgeName);

   // Drawing and blending (z2dSceneObjectRender.cpp).
   /// Applies the blending state before a subclass draws its picture.
   void setBlendOptions();
   /// The debug bits this object draws: its own mask or-ed with its scene's.
   U32 getCombinedDebugMask() const;
   bool getBlendingEnabled() const { return mBlendingEnabled; }
   S32 getSrcBlendFactor() const { return mSrcBlendFactor; }
   S32 getDstBlendFactor() const { return mDstBlendFactor; }
   void setBlending(bool enabled, S32 srcFactor, S32 dstFactor)
   {
      mBlendingEnabled = enabled;
      mSrcBlendFactor = srcFactor;
      mDstBlendFactor = dstFactor;
   }
   /// The mask rotation object becomes the scene object of that name, or this
   /// object when none has it.
   void setUseMaskRotation(bool use, const char* objectName);
   bool getUseMaskRotation() const { return mUseMaskRotation; }
   /// The object whose rotation turns a mask; this object when it is gone.
   z2dSceneObject* getMaskRotationObject();
   void setMaskRotationOffset(F32 degrees) { mMaskRotationOffset = degrees; }
   F32 getMaskRotationOffset() const { return mMaskRotationOffset; }
   void setBlendColour(const ColorF& colour) { mBlendColor = colour; }
   const ColorF& getBlendColour() const { return mBlendColor; }
   void setAlphaVelocity(F32 velocity) { mAlphaVelocity = velocity; }
   F32 getAlphaVelocity() const { return mAlphaVelocity; }

   // Attached GUI control (its placement comes with the scene window).
   void updateAttachedGui();
   /// Keeps the control over the object in the scene window; the control
   /// becomes the window's child unless it is already.
   void attachGui(GuiControl* control, SimObject* sceneWindow, bool sizeControl);
   void detachGui();
   /// Moves (and with the size flag, sizes) the attached control to the
   /// object's place in the window; detaches from a window of another scene.
   void placeAttachedGui();
   /// The scene window whose camera follows this object, or null.
   SimObject* getCameraMountWindow() const { return mCameraMountWindow; }
   void setCameraMountWindow(SimObject* window) { mCameraMountWindow = window; }

   // Configuration.
   /// Applies a z2dSceneObjectDatablock by name; none (or "NONE") leaves it.
   void setConfigDatablock(const char* name);
   z2dSceneObjectDatablock* getConfigDatablock() const { return mConfigDataBlock; }

   // Stream bookkeeping.
   U32 getLastWriteKey() const { return mLastWriteKey; }
   U32 getStreamSerialId() const { return mStreamSerialId; }
   void setStreamSerialId(U32 id) { mStreamSerialId = id; }
   static z2dStreamBlockTable<z2dSceneObject>& getStreamTable();

   // Copies (z2dSceneObjectSeams.cpp).
   /// A new registered object of the same class in this object's scene, or null.
   z2dSceneObject* clone(bool copyFields);
   /// A new registered object given every property and behaviour, or null.
   z2dSceneObject* cloneWithBehaviors();
   /// Reads one object's block, written by saveCopy, into this object.
   bool loadCopy(const char* fileName);
   bool saveCopy(const char* fileName);

   /// Scene objects removed from the object manager or destroyed so far in
   /// the program (z2dObjectWatch reads it). A delete from a callback removes
   /// at once but frees later, so removal is what counts.
   static U32 getGoneCount() { return smGoneCount; }

   static void declareFields();
   DECLARE_CONOBJECT(z2dSceneObject);

 protected:
   // What every tick phase reads of every object comes first, next to the
   // base's enabled switch, so that walking the scene touches few lines.
   z2dSceneObject* mNext;
   z2dSceneObject* mPrevious;
   /// The scene's walk serial of the last walk that reached this object, or
   /// of the walk it joined the list during: that walk passes it by.
   U32 mWalkStamp;
   bool mFirstTickDone;
   bool mSafeDeletePending;
   bool mDeleteReady;
   bool mPaused;
   bool mPauseMountUpdates;
   bool mMountOwned;
   bool mUpdateCallback;
   z2dSceneObject* mMountParent;

   /// Classes that must not collide clear these.
   void setSendAllowed(bool allowed) { mSendAllowed = allowed; }
   void setReceiveAllowed(bool allowed) { mReceiveAllowed = allowed; }
   /// Trigger objects set this: they sense collisions but take no response.
   void setTrigger(bool trigger) { mTrigger = trigger; }

   z2dSceneObjectDatablock* mConfigDataBlock;
   Vector<z2dSceneObject*> mPotentialCollisions;
   Vector<z2dCollisionStatus> mCollisionStatuses;
   bool mChildObject;
   bool mPickable;
   bool mSendAllowed;
   bool mReceiveAllowed;
   bool mAlwaysInScope;
   U32 mDebugMask;
   U32 mStreamSerialId;
   F32 mLastPickFraction;
   z2dVector mLastPickNormal;
   z2dVector mLastPickPoint;
   U32 mTimerEventId;
   SimObject* mCameraMountWindow;
   z2dVector mMountOffset;
   U32 mMountNodeId;
   F32 mMountForce;
   bool mOffsetFromVelocity;
   Vector<z2dSceneObject*> mMountedChildren;
   F32 mBaseVelocityAdaptionFactor;
   F32 mMountVelocityTime;
   z2dVector mMountLinearVelocity;
   F32 mMountAngularVelocity;
   F32 mAlphaVelocity;
   bool mCollisionReceiveCallback;
   bool mWantsCollisionCallback;
   bool mWantsCollisionReceiveCallback;
   F32 mMaskRotationOffset;
   bool mUseMaskRotation;
   /// Held so that its deletion leaves nothing dangling.
   SimObjectPtr<z2dSceneObject> mMaskRotationObject;
   bool mMountTrackRotation;
   F32 mMountAngle;
   bool mMountInheritAttributes;
   Vector<z2dLinkPoint> mLinkPoints;
   Vector<Point2F> mLinkPointsImage;
   SimObjectRef mAttachedPath;
   bool mTrigger;
   bool mVisible;
   F32 mMountRotation;
   bool mFlipX;
   bool mFlipY;
   z2dVector mSortPoint;
   S32 mLayer;
   S32 mGraphGroup;
   F32 mLifetime;
   bool mLifetimeActive;
   S32 mWorldLimitMode;
   z2dVector mWorldLimitMin;
   z2dVector mWorldLimitMax;
   bool mWorldLimitCallback;
   F32 mAutoMountRotation;
   bool mAutoMountRotationActive;
   bool mCollisionActiveSend;
   bool mCollisionActiveReceive;
   bool mCollisionPhysicsSend;
   bool mCollisionPhysicsReceive;
   U32 mCollisionLayers;
   U32 mCollisionGroups;
   bool mCollisionCallback;
   bool mCollisionSuppress;
   bool mBlendingEnabled;
   S32 mSrcBlendFactor;
   S32 mDstBlendFactor;
   ColorF mBlendColor;
   bool mUseMouseEvents;
   bool mMouseLocked;
   /// Held so that deleting the control or the window detaches it.
   SimObjectRef mAttachedGuiControl;
   SimObjectRef mAttachedGuiWindow;
   bool mAttachedGuiSizeControl;
   S32 mDrawOrderSerial;
   // The masks, rectangle and state the container reads for every candidate
   // of its queries, side by side so that a candidate costs few cache lines.
   U32 mLayerMask;
   U32 mGroupMask;
   RectF mContainerRect;
   z2dContainerState mContainer;
   z2dVector mLocalClipCorners[4];
   z2dVector mWorldClipCorners[4];
   RectF mLocalClipRect;
   RectF mWorldClipRect;
   F32 mWorldClipBounds[4];
   z2dMatrix2x2 mMountFrame;
   SimObjectRef mSceneGraph;
   z2dSceneObjectGroup* mSceneObjectGroup;
   z2dPhysics mPhysics;
   z2dPhysics mWorldLimitBodies[WorldLimitEdges];
   z2dCollisionStatus mWorldLimitStatuses[WorldLimitEdges];
   StringTableEntry mWorldLimitEdgeNames[WorldLimitEdges];
   Vector<z2dMountReference> mMountReferences;
   Vector<z2dPhysics*> mCollisionPhysicsList;
   U32 mLastWriteKey;
   U32 mHeaderId;

 private:
   friend class z2dSceneGraph;
   friend struct z2dSceneObjectStreamBody;

   /// Every hit of the container's potential receivers over a step, into the
   /// status list; with earliestOnly, hits that come after one already found
   /// may be left out (the caller keeps only the first found of the earliest).
   U32 findCollisionStatuses(F32 elapsed, z2dCollisionStatus& status, bool skipPendingDelete, bool earliestOnly);
   bool resolvesAsSender() const;
   /// The contact history and (when tellScript) the script callbacks of one
   /// collision; false when they deleted either object or released its body.
   bool reportCollision(z2dCollisionStatus& status, z2dSceneDebugStats* stats, bool tellScript);
   /// processCollisionStatus, with the script callbacks left out when the
   /// script has been told of that contact already; false when the callbacks
   /// deleted either object or released the body hit, and nothing responded.
   bool respondToCollision(z2dCollisionStatus& status, z2dSceneDebugStats* stats, bool tellScript);
   void setupWorldLimitBodies();
   void placeWorldLimitEdges();
   void placeLinkPoint(z2dLinkPoint& point, const z2dVector& position) const;
   void addMountReference(z2dSceneObject* child);
   /// Calls `visit` for each child mounted here when the walk began and still
   /// mounted here at its turn, in mounting order; ends if this object goes.
   template <class Visit> void walkMountedChildren(Visit&& visit);

   static U32 smGoneCount;
};

/// Whether a scene object seen before a script callback still exists after
/// it: scripts may delete any object at once, and the collision and target
/// callbacks run in the middle of a tick.
class z2dObjectWatch
{
 public:
   explicit z2dObjectWatch(const z2dSceneObject* object)
       : mObject(object), mId(object ? object->getId() : 0), mGone(z2dSceneObject::getGoneCount())
   {
   }
   /// Cheap while no scene object has gone since the watch began. A watch on
   /// no object has nothing to lose.
   bool alive() const { return !mObject || mGone == z2dSceneObject::getGoneCount() || lookUp(); }

 private:
   bool lookUp() const;

   const z2dSceneObject* mObject;
   SimObjectId mId;
   U32 mGone;
};
