#pragma once
// A tile layer: a scene object that shows a rectangular grid of equally sized
// tiles. Its object area is the window onto the grid; the grid starts at the
// area's first corner, is offset by a pan position that may move by itself
// (auto-pan), and may repeat along either axis (wrap). Each grid position is
// empty or holds a cell that points at a node of the owning tile map and
// carries its own collision body, flips, a script that fires when the cell
// is first drawn and a free custom-data text.
#include <vector>

#include "Z2D/tiles/z2dTileMap.h"

class z2dTileLayer : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   enum : U32
   {
      /// The most cells a layer may have (2048 x 2048): file and script counts
      /// beyond it are refused before any grid is made.
      MaxTileCells = 2048u * 2048u,
      MaxCollisionEdges = 64,
   };

   struct cTileCell
   {
      U32 mUpdateStamp = 0;
      z2dTileMap::cRootTileNode* mpTileNode = nullptr;
      z2dPhysics* mpPhysics = nullptr;
      bool mCollisionActive = false;
      bool mFlipX = false;
      bool mFlipY = false;
      bool mScriptActioned = false;
      StringTableEntry mScript = nullptr;
      StringTableEntry mCustomData = nullptr;
   };

   z2dTileLayer();
   ~z2dTileLayer() override;

   bool onAdd() override;
   void onRemove() override;
   void copyStateTo(SimObject* target) override;
   void setFlip(bool, bool) override {}
   void setFlipX(bool) override {}
   void setFlipY(bool) override {}
   void setCollisionPolyCustom(U32 count, const z2dVector* points) override;
   Vector<z2dPhysics*>& getCollisionShapes(const RectF& area) override;
   bool checkCollisionSend(F32 elapsed, z2dCollisionStatus& status, z2dSceneDebugStats* stats) override;
   void interpolateObject(F32 delta) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   // Owner.
   /// Null once the map is deleted (a layer removed from its map keeps it).
   z2dTileMap* getOwner() const { return mOwner; }
   void setOwner(z2dTileMap* map) { mOwner = map; }

   // Grid and cells.
   /// False without a grid or for a position outside the counts.
   bool getTileCell(U32 column, U32 row, cTileCell*& cell) const;
   /// Whether a grid of these counts may be made (neither 0, within MaxTileCells).
   static bool isValidCount(U32 countX, U32 countY);
   /// Counts beyond MaxTileCells are refused with a warning (no grid is made).
   void createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   void resizeLayer(U32 countX, U32 countY);
   void clearLayer();
   /// Releases every cell and frees the grid.
   void freeGrid();
   void clearTile(U32 column, U32 row);
   bool setStaticTile(U32 column, U32 row, const char* imageMapName, U32 frame);
   bool setAnimatedTile(U32 column, U32 row, const char* animationName, bool forceUnique);
   S32 setActiveTile(U32 column, U32 row, const char* className, const char* datablockName);
   bool setTileScript(U32 column, U32 row, const char* script);
   bool setTileCustomData(U32 column, U32 row, const char* text);
   bool setTileCollisionActive(U32 column, U32 row, bool active);
   bool setTileCollisionPolyPrimitive(U32 column, U32 row, U32 edges);
   bool setTileCollisionPolyCustom(U32 column, U32 row, U32 count, const z2dVector* points);
   bool setTileCollisionScale(U32 column, U32 row, const z2dVector& scale);
   bool setTileFlip(U32 column, U32 row, bool flipX, bool flipY);
   /// "" for an invalid or empty position.
   const char* getTileType(U32 column, U32 row) const;
   const char* getTileCollision(U32 column, U32 row) const;
   void resetLayer();
   bool pickTile(const z2dVector& worldPoint, U32& column, U32& row) const;

   U32 getTileCountX() const { return mTileCountX; }
   U32 getTileCountY() const { return mTileCountY; }
   F32 getTileSizeX() const { return mTileSizeX; }
   F32 getTileSizeY() const { return mTileSizeY; }
   /// Sizes not above 0 are refused with a warning while the layer has a grid.
   void setTileSize(F32 x, F32 y);

   // View.
   void setWrap(bool x, bool y)
   {
      mWrapX = x;
      mWrapY = y;
   }
   bool getWrapX() const { return mWrapX; }
   bool getWrapY() const { return mWrapY; }
   void setPanPosition(F32 x, F32 y);
   const z2dVector& getPanPosition() const { return mPanPosition; }
   const z2dVector& getRenderPan() const { return mRenderPan; }
   void setAutoPan(F32 x, F32 y) { mAutoPan.set(x, y); }
   void setAutoPanPolar(F32 degrees, F32 speed);
   const z2dVector& getAutoPan() const { return mAutoPan; }

   // Editor aids.
   void setGridActive(bool on) { mGridActive = on; }
   void setScriptIconActive(bool on) { mScriptIconActive = on; }
   void setCustomIconActive(bool on) { mCustomIconActive = on; }
   void setCursorIconActive(bool on, F32 period = 0.25f);
   void setCursorPosition(U32 column, U32 row);
   bool getCursorShown() const { return mCursorShown; }
   void setTileIcons(const char* imageMapName);
   z2dImageMapDatablock* getTileIcons() const { return mTileIcons; }

   // Files.
   bool saveTileLayer(const char* fileName);
   bool loadTileLayer(const char* fileName);
   StringTableEntry getLayerFile() const { return mLayerFile; }

   /// Value of the collision-update counter bodies are stamped with.
   static U32 getCollisionUpdateCounter();

   static z2dStreamBlockTable<z2dTileLayer>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dTileLayer);

   // Read by the stream handlers.
   bool readCells(Stream& stream, U32 version);
   bool writeCells(Stream& stream, U32 writeKey);

 private:
   friend class z2dTileLayerRenderer;

   cTileCell*& gridEntry(U32 column, U32 row) const { return mTileGrid[column + row * mTileCountX]; }
   void releaseCell(cTileCell*& cell);
   /// The common end of the three tile setters: the node goes into a fresh cell.
   cTileCell* placeNode(U32 column, U32 row, z2dTileMap::cRootTileNode* node);
   /// What a tile setter keeps of the cell it replaces.
   struct KeptCell
   {
      bool flipX = false, flipY = false, collisionActive = false;
      StringTableEntry script = nullptr, customData = nullptr;
      Vector<z2dVector> polygon;
      /// The number of the body of the tile that stood there, if any.
      bool stood = false;
      U64 birth = 0;
   };
   void keepCell(U32 column, U32 row, KeptCell& kept) const;
   void restoreCell(U32 column, U32 row, const KeptCell& kept);
   /// A cell for a setter: null after the invalid/empty warning.
   cTileCell* cellForSetter(const char* method, U32 column, U32 row) const;
   void renderAxisAligned(const RectF& viewPort, const RectF& visible);
   void renderPlain();
   void renderRotated(const RectF& viewPort, const RectF& visible);
   /// What one draw of the layer keeps from tile to tile (see the renderer).
   struct DrawState;
   /// Draws a cell's picture over a quad (corners TL, TR, BR, BL).
   void drawPicture(DrawState& state, cTileCell* cell, const F32 quad[8], const RectF& viewPort, const RectF& visible,
                    const RectF* clip);
   /// Icons, script and collision debug of a drawn cell; false when the
   /// script deleted the layer.
   bool drawCellExtras(DrawState& state, U32 column, U32 row, const F32 quad[8], const RectF* clip);

   static bool setLayerFileField(void* object, const char* data);

   StringTableEntry mLayerFile;
   U32 mTileCountX;
   U32 mTileCountY;
   F32 mTileSizeX;
   F32 mTileSizeY;
   cTileCell** mTileGrid;
   SimObjectPtr<z2dTileMap> mOwner;
   bool mWrapX;
   bool mWrapY;
   z2dVector mPanPosition;
   z2dVector mAutoPan;
   z2dVector mPreTickPan;
   z2dVector mPostTickPan;
   z2dVector mRenderPan;
   bool mGridActive;
   bool mScriptIconActive;
   bool mCustomIconActive;
   bool mCursorIconActive;
   F32 mCursorBlinkPeriod;
   F32 mCursorBlinkCountdown;
   bool mCursorShown;
   U32 mCursorX;
   U32 mCursorY;
   z2dImageMapLock mTileIcons;
   std::vector<z2dPhysics> mCollisionDebugList;
   U32 mLastSerialiseKey;
};
