#pragma once
// Path finding over a tile layer: pathGrid2d lays one walkable cell with a
// movement cost over each tile (costs from the tiles' custom data) and owns
// the A* paths (pathAStar2d) found on it. Both are scene objects so that the
// grid can ride on the layer's transform: cell centres map to world points
// wherever the layer is moved, turned or scaled.
#include <memory>
#include <vector>

#include "Z2D/objects/z2dSceneObject.h"

class pathAStar2d;

/// What the grid reads of the layer it covers.
class pathGridLayerSource
{
 public:
   virtual ~pathGridLayerSource() = default;
   virtual U32 getTileCountX() = 0;
   virtual U32 getTileCountY() = 0;
   /// The cell's custom data as an integer; 0 without any.
   virtual S32 getTileValue(U32 x, U32 y) = 0;
   /// The cell under a world point; false when the point misses the layer.
   virtual bool pickTile(const z2dVector& worldPoint, S32& x, S32& y) = 0;
   virtual z2dVector getTileSize() = 0;
};

class pathGrid2d : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   struct Cell
   {
      U8 open;
      F32 g;
      F32 h;
      F32 f;
      F32 parentX;
      F32 parentY;
      U8 walkable;
      U32 weight;
   };

   pathGrid2d();
   ~pathGrid2d() override;

   /// Covers a tile layer, read through its script methods; false with an
   /// error when it has no tiles.
   bool setTileLayer(z2dSceneObject* layer);
   /// Covers a layer read through a source the grid takes over (the layer
   /// object, when given, is mounted on and reported by getTileLayer).
   bool setTileSource(std::unique_ptr<pathGridLayerSource> source, z2dSceneObject* layer);
   z2dSceneObject* getTileLayer() const { return mTileLayer; }
   pathGridLayerSource* getSource() const { return mSource.get(); }
   bool hasLayer() const { return mSource != nullptr; }
   /// Counts the layers set: the layer's methods may be script, which may
   /// give the grid another layer while it reads this one.
   U32 getSourceSerial() const { return mSourceSerial; }
   /// Still registered and reading the layer of that serial.
   bool keeps(U32 serial) const { return !isRemoved() && mSourceSerial == serial; }

   U32 getWidth() const { return mWidth; }
   U32 getHeight() const { return mHeight; }
   Cell& getCell(U32 x, U32 y) { return mCells[size_t(y) * mWidth + x]; }
   bool contains(S32 x, S32 y) const { return U32(x) < mWidth && U32(y) < mHeight; }
   /// Every cell back to its template, then walkable and weight from the layer;
   /// false when a layer's script removed the grid or changed its layer.
   bool initialiseCells();
   void setWeight(S32 x, S32 y, S32 weight);

   /// The centre of a cell in the layer's -1..+1 space, and in the world.
   z2dVector getLocalCellCentre(S32 x, S32 y) const;
   z2dVector getWorldCellCentre(S32 x, S32 y) const { return getWorldPoint(getLocalCellCentre(x, y)); }

   /// The path's id, 0 when no path was found, -1 without a layer.
   S32 createPath(const char* start, const char* destination, bool cutCorners, bool smooth);
   bool deletePath(S32 index);
   void deletePathId(SimObjectId id);
   void deleteAllPaths();
   /// Paths still alive, in creation order.
   U32 getPathCount();
   pathAStar2d* getPath(U32 index);

   bool getNoDiagonals() const { return mNoDiagonals; }
   void setNoDiagonals(bool on) { mNoDiagonals = on; }
   bool getDebugDraw() const { return mDebugDraw; }
   void setDebugDraw(bool on);
   /// A marker for a path node, while debug draw is on.
   void addNodeMarker(const z2dVector& localPoint, F32 angle);
   void clearNodeMarkers();
   U32 getNodeMarkerCount();

   DECLARE_CONOBJECT(pathGrid2d);

 private:
   /// Drops the entries of paths deleted by other means.
   void prunePaths();

   U32 mWidth;
   U32 mHeight;
   SimObjectPtr<z2dSceneObject> mTileLayer;
   std::unique_ptr<pathGridLayerSource> mSource;
   U32 mSourceSerial;
   std::vector<Cell> mCells;
   std::vector<SimObjectPtr<pathAStar2d>> mPaths;
   std::vector<SimObjectPtr<z2dSceneObject>> mNodeMarkers;
   bool mDebugDraw;
   bool mNoDiagonals;
};

class pathAStar2d : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   struct Node
   {
      F32 localX;
      F32 localY;
      /// Degrees clockwise from up, towards the next node.
      F32 angle;
      /// World distance to the next node.
      F32 length;
   };

   struct HeapEntry
   {
      S32 x;
      S32 y;
      F32 f;
   };

   pathAStar2d();
   ~pathAStar2d() override;

   void setGrid(pathGrid2d* grid, bool noDiagonals);
   pathGrid2d* getGrid() const { return mGrid; }

   bool calculate(const z2dVector& start, const z2dVector& destination, bool cutCorners, bool smooth);
   bool clear();

   U32 getSteps() const { return mSteps; }
   F32 getDistance() const { return mDistance; }
   const Vector<Node>& getNodes() const { return mNodes; }
   z2dVector getNodeWorld(U32 index) const;

   /// False with a warning for a distance outside 0 .. the path's distance.
   bool checkDistance(F32 distance) const;
   z2dVector getLinearPoint(F32 distance) const;
   z2dVector getSplinePoint(F32 distance) const;
   F32 getLinearAngle(F32 distance) const;
   F32 getSplineAngle(F32 distance) const;

   /// Degrees clockwise from up, in 0..360.
   static F32 direction(const z2dVector& from, const z2dVector& to);

   DECLARE_CONOBJECT(pathAStar2d);

 private:
   void push(S32 x, S32 y, F32 f);
   HeapEntry pop();
   void buildPath(const z2dVector& start, S32 destX, S32 destY, S32 startX, S32 startY);
   void smoothPath();
   void markNodes();
   /// The segment holding a distance and the fraction along it.
   U32 findSegment(F32 distance, F32& t) const;
   /// Empties the path after a failed search.
   void reset();

   U32 mSteps;
   F32 mDistance;
   SimObjectPtr<pathGrid2d> mGrid;
   Vector<Node> mNodes;
   Vector<HeapEntry> mHeap;
   bool mNoDiagonals;
};
