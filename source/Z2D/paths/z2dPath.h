#pragma once
// A scene object that holds a closed ring of nodes and moves other scene
// objects (its followers) along straight lines or curves through them, tick
// by tick, with script callbacks on arrival. Its position and size are the
// box of its nodes; moving or resizing the path moves or scales the nodes.
#include "Z2D/objects/z2dSceneObject.h"

class z2dPath : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   enum PathType : S32
   {
      Linear = 0,
      Bezier,
      Catmull,
      Custom
   };
   enum FollowMode : S32
   {
      Wrap = 0,
      Reverse,
      Restart
   };

   struct Node
   {
      F32 x;
      F32 y;
      /// Degrees.
      F32 rotation;
      /// Length of the curve arms, world units.
      F32 weight;
      /// Lengths of the curve segments from this node to its successor.
      F32 bezierLength;
      F32 catmullLength;
      z2dVector position() const { return z2dVector(x, y); }
   };

   struct Follower
   {
      z2dPath* path;
      SimObjectPtr<z2dSceneObject> object;
      S32 sourceNode;
      S32 destinationNode;
      S32 startNode;
      /// -1 stands for the last node.
      S32 endNode;
      F32 speed;
      S32 initialDirection;
      S32 direction;
      bool orient;
      S32 loopCount;
      /// 0 or less runs for ever.
      S32 loops;
      F32 segmentDistance;
      S32 followMode;
      F32 rotationOffset;
      SimObjectId objectId;
      /// The path's attach count when it was attached: a tick's walk skips
      /// followers attached during it, even where one takes a freed one's place.
      U32 serial;
   };

   z2dPath();
   ~z2dPath() override;

   void onRemove() override;
   void onWatchedDeleted(SimObject* object) override;
   void writeFields(Stream& stream, U32 tabStop) override;
   void resolveMountAfterLoad() override;
   void setPosition(const z2dVector& position) override;
   void setSize(const z2dVector& size) override;
   void preIntegrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;

   /// Inserts before node index, or appends for an index outside the ring;
   /// returns the node count.
   S32 addNode(const z2dVector& position, F32 rotation, F32 weight, S32 index);
   /// Erases node index when it exists; returns the node count.
   S32 removeNode(S32 index);
   /// Detaches every follower and empties the ring.
   void clear();

   void attachObject(z2dSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode, S32 endNode,
                     S32 followMode, S32 loops, bool sendToStart);
   void detachObject(z2dSceneObject* object);

   // Per-follower setters: each stores its value and resets the follower.
   void setStartNode(z2dSceneObject* object, S32 node);
   void setEndNode(z2dSceneObject* object, S32 node);
   void setSpeed(z2dSceneObject* object, F32 speed);
   void setMoveForward(z2dSceneObject* object, bool forward);
   void setOrient(z2dSceneObject* object, bool orient);
   void setRotationOffset(z2dSceneObject* object, F32 degrees);
   void setLoops(z2dSceneObject* object, S32 loops);
   void setFollowMode(z2dSceneObject* object, S32 mode);

   /// The follower record of an object, or null.
   Follower* findFollower(const z2dSceneObject* object) const;
   U32 getFollowerCount() const { return mFollowers.size(); }
   const Follower& getFollower(U32 index) const { return *mFollowers[index]; }

   S32 getPathType() const { return mPathType; }
   void setPathType(S32 type) { mPathType = type; }
   U32 getNodeCount() const { return mNodes.size(); }
   const Node& getNode(U32 index) const { return mNodes[index]; }

   /// The point at u (0..1) of a segment from node a to node b, travelled in
   /// a direction (+1 forwards through the ring, -1 backwards).
   z2dVector curvePoint(S32 type, S32 a, S32 b, S32 direction, F32 u) const;

   static void declareFields();
   DECLARE_CONOBJECT(z2dPath);

 private:
   static bool setPathTypeField(void* object, const char* data);

   /// Any index into the ring: -1 is the last node, others wrap.
   S32 wrapIndex(S32 index) const;
   bool isValidNode(S32 index) const { return index >= 0 && index < S32(mNodes.size()); }
   void recalculateLengths(S32 index);
   void calculateNodeLengths(S32 index);
   void updateBounds();
   void validateFollowers();
   void sendToNode(Follower& follower, S32 node);
   void resetFollower(Follower& follower);
   void freeFollower(U32 index);
   /// One follower's tick; false when a callback removed the path.
   bool updateFollower(Follower* follower, F32 elapsed);
   bool isFollowerListed(const Follower* follower) const;

   S32 mPathModeEnum;
   S32 mPathType;
   bool mPathFinished;
   F32 mNodeMarkerHalfSize;
   Vector<Follower*> mFollowers;
   Vector<Node> mNodes;
   /// Raised by each attach.
   U32 mAttachSerial;
};

namespace Z2DPathNames
{
extern const EnumTable pathTypeTable;
extern const EnumTable followModeTable;
/// 0 for a name outside the table (no regard to case).
S32 pathTypeFromName(const char* name);
S32 followModeFromName(const char* name);
/// "" for a value without a name.
const char* pathTypeToName(S32 type);
const char* followModeToName(S32 mode);
} // namespace Z2DPathNames
