#pragma once
// Tile maps and tile layers. A tile map is a scene object that owns a list of
// tile layers and the tile nodes their cells point at: every cell that shows
// one image-map frame shares one static node, every cell that shows one
// animation shares one animation node (one controller drives them all)
// unless a private node was asked for, and each active tile has a node of
// its own. The map counts each node's cells and frees a node with its last
// cell. It draws nothing and never collides: its layers are scene objects of
// their own that draw and collide tile by tile.
#include "Z2D/tiles/z2dActiveTile.h"
#include "Z2D/sprites/z2dAnimationDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"

class z2dTileLayer;

class z2dTileMap : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   enum NodeType : U32
   {
      StaticNode = 0,
      AnimationNode = 1,
      ActiveNode = 2,
   };

   class cRootTileNode
   {
    public:
      explicit cRootTileNode(U32 type) : mNodeType(type), mUseCount(0) {}
      virtual ~cRootTileNode() = default;
      U32 mNodeType;
      U32 mUseCount;
   };

   class cStaticTileNode : public cRootTileNode
   {
    public:
      cStaticTileNode() : cRootTileNode(StaticNode), mFrame(0) {}
      ~cStaticTileNode() override { mImageMap.set(nullptr); }
      z2dImageMapLock mImageMap;
      U32 mFrame;
   };

   class cAnimationTileNode : public cRootTileNode
   {
    public:
      cAnimationTileNode() : cRootTileNode(AnimationNode), mAnimationController(nullptr), mUnique(false) {}
      z2dAnimationController* mAnimationController;
      /// Asked for as a private node: never handed to another cell.
      bool mUnique;
   };

   class cActiveTileNode : public cRootTileNode
   {
    public:
      cActiveTileNode() : cRootTileNode(ActiveNode) {}
      ~cActiveTileNode() override { mActiveTile = nullptr; }
      SimObjectPtr<z2dActiveTile> mActiveTile;
   };

   z2dTileMap();
   ~z2dTileMap() override;

   void onRemove() override;
   void onWatchedDeleted(SimObject* object) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;
   /// Each layer gets an id of its own, so that a mount on a layer names it.
   U32 numberInnerObjects(U32 writeKey, U32 next) override;
   /// Whether the layers carry ids of their own in the save under writeKey
   /// (a scene file's); otherwise they carry the map's (a tile-map file's).
   bool layersNumberedFor(U32 writeKey) const { return mLayersNumberedKey == writeKey; }

   // Nodes.
   cStaticTileNode* createStaticTileNode();
   cAnimationTileNode* createAnimationTileNode(const char* animationName);
   /// Null, with a warning, unless the class is an active-tile class.
   cActiveTileNode* createActiveTileNode(const char* className, const char* datablockName);
   cStaticTileNode* findStaticTileNode(z2dImageMapDatablock* imageMap, U32 frame);
   /// A shared node playing the animation; private nodes are never returned.
   cAnimationTileNode* findAnimationTileNode(z2dAnimationDatablock* animation);
   void releaseTileNode(cRootTileNode* node);
   const Vector<cRootTileNode*>& getNodes() const { return mNodes; }
   const Vector<z2dAnimationController*>& getControllers() const { return mControllers; }
   const Vector<z2dActiveTile*>& getActiveTiles() const { return mActiveTiles; }

   // Layers.
   S32 createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   void addTileLayer(z2dTileLayer* layer);
   void removeTileLayer(z2dTileLayer* layer);
   void deleteTileLayer(U32 index);
   void deleteTileLayerId(S32 id);
   void deleteAllLayers();
   S32 getTileLayer(U32 index) const;
   U32 getTileLayerCount() const { return mLayers.size(); }
   z2dTileLayer* getTileLayerObject(U32 index) const { return index < mLayers.size() ? mLayers[index] : nullptr; }
   void setAllLayersToParent();
   /// Joins a layer read from a stream (as addTileLayer, leaving no other map).
   void attachLoadedLayer(z2dTileLayer* layer);

   // Files.
   bool saveTileMap(const char* fileName);
   bool loadTileMap(const char* fileName);
   bool loadTileMapDataBlock(const char* name);

   static z2dStreamBlockTable<z2dTileMap>& getStreamTable();
   DECLARE_CONOBJECT(z2dTileMap);

 private:
   void freeUnusedNodes();

   Vector<z2dTileLayer*> mLayers;
   Vector<cRootTileNode*> mNodes;
   Vector<z2dAnimationController*> mControllers;
   Vector<z2dActiveTile*> mActiveTiles;
   U32 mLastSerialiseKey;
   U32 mLayersNumberedKey = Z2DStream::UnwrittenKey;
};
