// The path-finding grid and its A* paths: cells and weights from the layer,
// the search, the path built back from the destination, smoothing, the
// questions by travelled distance, debug markers and the script methods.
#include "Z2D/paths/z2dPathGrid.h"

#include <cmath>
#include <string>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/shapes/z2dShapeVector.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// The grid keeps one cell per tile, and each path searches those shared cells, so a new search
// wipes the marks of the one before. A search runs from picked tiles through the heap to parent
// links in the cells, which are then turned into a list of nodes owned by the path. Nodes are
// stored in the grid's local space and turned into world points when asked for. Calls to the layer
// can run script, so the code checks afterwards that grid, path and layer still stand.
IMPLEMENT_CONOBJECT(pathGrid2d);
IMPLEMENT_CONOBJECT(pathAStar2d);

namespace
{
const F64 Pi = 3.141592653589793;

// One step of the search. The corner offsets count from the cell stepped to: for the step (1, -1),
// the corners (-1, 0) and (0, 1) lead to the cells (0, -1) and (1, 0) as seen from where the step
// began.
struct Neighbour
{
   S32 dx;
   S32 dy;
   F32 cost;
   // Corner cells, relative to the neighbour, that a diagonal step passes.
   S32 c1x, c1y, c2x, c2y;
};

// The four straight steps must stay ahead of the four diagonal ones: the search leaves out
// diagonals by stopping after four entries, and tests corners from index 4 on.
const Neighbour neighbours[8] = {
    {0, -1, 1.0f, 0, 0, 0, 0},       {1, 0, 1.0f, 0, 0, 0, 0},        {0, 1, 1.0f, 0, 0, 0, 0},
    {-1, 0, 1.0f, 0, 0, 0, 0},       {1, -1, 1.414214f, -1, 0, 0, 1}, {1, 1, 1.414214f, 0, -1, -1, 0},
    {-1, 1, 1.414214f, 0, -1, 1, 0}, {-1, -1, 1.414214f, 1, 0, 0, 1},
};

/// A tile layer read through its script methods.
class ScriptLayerSource : public pathGridLayerSource
{
 public:
   explicit ScriptLayerSource(z2dSceneObject* layer) : mLayer(layer) {}
   U32 getTileCountX() override { return count("getTileCountX"); }
   U32 getTileCountY() override { return count("getTileCountY"); }
   S32 getTileValue(U32 x, U32 y) override
   {
      // The layer may be gone by now; 0 then reads as a plain walkable tile.
      if (!mLayer)
         return 0;
      char cx[16], cy[16];
      platformSprintf(cx, sizeof(cx), "%u", x);
      platformSprintf(cy, sizeof(cy), "%u", y);
      return platformAtoi(Con::executeMethodArgs(mLayer, 3, "getTileCustomData", cx, cy));
   }
   bool pickTile(const z2dVector& point, S32& x, S32& y) override
   {
      if (!mLayer)
         return false;
      char px[32], py[32];
      platformSprintf(px, sizeof(px), "%f", double(point.x));
      platformSprintf(py, sizeof(py), "%f", double(point.y));
      const char* picked = Con::executeMethodArgs(mLayer, 3, "pickTile", px, py);
      // An answer that doesn't start with two whole numbers counts as a miss, and x and y may then
      // be partly written.
      return picked && sscanf(picked, "%d %d", &x, &y) == 2;
   }
   z2dVector getTileSize() override
   {
      if (!mLayer)
         return z2dVector(0, 0);
      const F32 x = platformAtof(Con::executeMethodArgs(mLayer, 1, "getTileSizeX"));
      const F32 y = platformAtof(Con::executeMethodArgs(mLayer, 1, "getTileSizeY"));
      return z2dVector(x, y);
   }

 private:
   U32 count(const char* method)
   {
      // A negative answer is raised to 0 before the cast, as it would otherwise become a huge
      // unsigned count.
      return mLayer ? U32(getMax(0, platformAtoi(Con::executeMethodArgs(mLayer, 1, method)))) : 0u;
   }
   SimObjectPtr<z2dSceneObject> mLayer;
};

// Takes text of at least two words; with fewer it returns false and leaves the point untouched.
bool readPoint(const char* text, z2dVector& point)
{
   if (stringWordCount(text) < 2)
      return false;
   point = vector2FromWords(text);
   return true;
}
} // namespace

//------------------------------------------------------------------------------
// The grid

pathGrid2d::pathGrid2d() : mWidth(0), mHeight(0), mSourceSerial(0), mDebugDraw(false), mNoDiagonals(false) {}

pathGrid2d::~pathGrid2d()
{
   deleteAllPaths();
   clearNodeMarkers();
}

bool pathGrid2d::setTileLayer(z2dSceneObject* layer)
{
   return setTileSource(std::make_unique<ScriptLayerSource>(layer), layer);
}

bool pathGrid2d::setTileSource(std::unique_ptr<pathGridLayerSource> source, z2dSceneObject* layer)
{
   mSource = std::move(source);
   // Each new source gets its own serial. Work begun under an older one compares its copy after
   // every script call and stops when they differ.
   const U32 serial = ++mSourceSerial;
   mTileLayer = layer;
   // The layer's script may delete the grid or give it another layer: this
   // one is then left as it stands.
   const U32 width = mSource ? mSource->getTileCountX() : 0;
   if (!keeps(serial))
      return false;
   const U32 height = mSource ? mSource->getTileCountY() : 0;
   if (!keeps(serial))
      return false;
   // Both counts are taken into locals first, so a call cut short by script changes neither the
   // size nor the cells.
   mWidth = width;
   mHeight = height;
   if (mWidth == 0 || mHeight == 0)
   {
      Con::printError("Tile Layer Size is invalid");
      mCells.clear();
      return false;
   }
   // The product is formed in size_t so that two large 32-bit counts don't overflow before the
   // cells are allocated.
   mCells.assign(size_t(mWidth) * mHeight, Cell());
   if (!initialiseCells())
      return false;
   // A layer its own script deleted takes no grid.
   if (layer && layer->isRemoved())
      return false;
   if (layer)
   {
      // Size and centre are matched to the layer, so that the grid's local range of -1 to 1 covers
      // the same area as the tiles.
      setSize(layer->getSize());
      mountByOffset(layer, z2dVector(0, 0), 0.0f, true, true, false, true);
   }
   return true;
}

// Puts each cell back to its unsearched state and reads walkability and weight afresh from the
// layer, which also drops values given through setWeight. Returns false when script ended the
// pass, leaving the cells partly renewed; without a source it changes nothing and returns true.
bool pathGrid2d::initialiseCells()
{
   if (!mSource)
      return true;
   const U32 serial = mSourceSerial;
   for (U32 y = 0; y < mHeight; y++)
      for (U32 x = 0; x < mWidth; x++)
      {
         // Read before the cell is touched: the layer's script may remove the
         // grid or give it another layer, which ends the pass.
         const S32 v = mSource->getTileValue(x, y);
         if (!keeps(serial))
            return false;
         Cell& cell = getCell(x, y);
         // A parent of -1 means not reached yet, and open at 1 means the search may still take the
         // cell.
         cell = {1, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f, 1, 0};
         // Values outside 0..10 are walkable with no extra cost, as 0 is.
         if (v == 10)
            cell.walkable = 0;
         else if (v >= 1 && v <= 9)
            cell.weight = U32(v);
      }
   return true;
}

// Changes one cell until initialiseCells next rereads the layer. As calculate does that after
// testing its two end cells, a value set here can block or free an end cell but adds nothing to
// the step costs of that search. Cells outside the grid are ignored.
void pathGrid2d::setWeight(S32 x, S32 y, S32 weight)
{
   if (!contains(x, y))
      return;
   Cell& cell = getCell(U32(x), U32(y));
   if (weight == 0)
   {
      cell.walkable = 1;
      cell.weight = 0;
   }
   else if (weight == 10)
      cell.walkable = 0;
   else if (weight >= 1 && weight <= 9)
   {
      cell.weight = U32(weight);
      cell.walkable = 1;
   }
   else
      cell.weight = 0;
}

// Maps a cell's middle to the local range of -1 to 1. With a width of 4, column 0 gives 0.5 * 2 /
// 4 - 1 = -0.75 and column 3 gives 0.75. The grid must have a size, since it divides by width and
// height.
z2dVector pathGrid2d::getLocalCellCentre(S32 x, S32 y) const
{
   return z2dVector((F32(x) + 0.5f) * 2.0f / F32(mWidth) - 1.0f, (F32(y) + 0.5f) * 2.0f / F32(mHeight) - 1.0f);
}

// Makes a path object, searches with it at once and lists it when a route was found. A failed path
// is deleted again, so the list gains no empty entries from here.
S32 pathGrid2d::createPath(const char* start, const char* destination, bool cutCorners, bool smooth)
{
   if (!mSource)
   {
      Con::printWarning("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
      return -1;
   }
   z2dVector from, to;
   if (!readPoint(start, from) || !readPoint(destination, to))
   {
      Con::printWarning("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
      return 0;
   }
   if (mDebugDraw)
      clearNodeMarkers();
   pathAStar2d* path = new pathAStar2d;
   path->setGrid(this, mNoDiagonals);
   if (!path->addToSim())
   {
      delete path;
      return 0;
   }
   // The layer's script may have deleted the grid or the path meanwhile.
   if (!path->calculate(from, to, cutCorners, smooth) || isRemoved() || path->isRemoved())
   {
      path->deleteFromSim();
      return 0;
   }
   mPaths.emplace_back(path);
   return S32(path->getId());
}

// Drops entries whose path was deleted elsewhere. Later entries move down, so an index can change
// between calls: with the second of three paths gone, the third moves from index 2 to 1. The
// public list methods call this first so that an index counts live paths.
void pathGrid2d::prunePaths()
{
   for (size_t i = 0; i < mPaths.size();)
      if (mPaths[i].isNull())
         mPaths.erase(mPaths.begin() + std::ptrdiff_t(i));
      else
         i++;
}

U32 pathGrid2d::getPathCount()
{
   prunePaths();
   return U32(mPaths.size());
}

pathAStar2d* pathGrid2d::getPath(U32 index)
{
   prunePaths();
   return index < mPaths.size() ? mPaths[index].get() : nullptr;
}

bool pathGrid2d::deletePath(S32 index)
{
   prunePaths();
   if (index < 0 || index >= S32(mPaths.size()))
   {
      Con::printWarning("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", index,
                        S32(mPaths.size()));
      return false;
   }
   pathAStar2d* path = mPaths[size_t(index)];
   // Taken off the list before the deletion, so that whatever the deletion sets off no longer
   // finds this path there.
   mPaths.erase(mPaths.begin() + index);
   path->deleteFromSim();
   return true;
}

void pathGrid2d::deletePathId(SimObjectId id)
{
   prunePaths();
   for (size_t i = 0; i < mPaths.size(); i++)
      if (mPaths[i]->getId() == id)
      {
         // The list was pruned just above, so the index still fits when deletePath prunes again.
         deletePath(S32(i));
         return;
      }
   Con::printWarning("pathGrid2d::deletePathId() - Invalid Path ID! (%d)", S32(id));
}

void pathGrid2d::deleteAllPaths()
{
   std::vector<SimObjectPtr<pathAStar2d>> paths;
   // The list is emptied before the first deletion, so code run by a deletion can't disturb this
   // loop. The null test covers a path that went while an earlier one was being deleted.
   paths.swap(mPaths);
   for (SimObjectPtr<pathAStar2d>& path : paths)
      if (!path.isNull())
         path->deleteFromSim();
}

void pathGrid2d::setDebugDraw(bool on)
{
   // Switching off removes the markers at once; switching on adds none for paths that already
   // exist.
   if (mDebugDraw && !on)
      clearNodeMarkers();
   mDebugDraw = on;
}

void pathGrid2d::addNodeMarker(const z2dVector& localPoint, F32 angle)
{
   if (!mDebugDraw || !mSource)
      return;
   // Asked first: the layer's script may delete the grid or end the drawing.
   const z2dVector tile = mSource->getTileSize();
   if (isRemoved() || !mDebugDraw)
      return;
   z2dShapeVector* marker = new z2dShapeVector;
   // A triangle with its tip at (0, -1), towards smaller y. That is the heading direction() calls
   // 0 degrees, so the node's angle can be used directly as the rotation.
   marker->setPolyCustom(3, "0 -1 1 1 -1 1");
   if (!marker->addToSim())
   {
      delete marker;
      return;
   }
   if (z2dSceneGraph* scene = getSceneGraph())
      scene->addToScene(marker, true);
   // A quarter of a tile wide and half a tile high: a tile of 8 by 8 gives a marker of 2 by 4.
   marker->setSize(z2dVector(tile.x * 0.25f, tile.y * 0.5f));
   marker->setLineColourString("0 0 255 1");
   marker->setFillColourString("0 0 255 1");
   marker->setRotation(angle);
   marker->mountByOffset(this, localPoint, 0.0f, false, true, true, false);
   marker->setFillMode(true);
   marker->setLineAlpha(0.5f);
   marker->setFillAlpha(0.25f);
   mNodeMarkers.emplace_back(marker);
}

void pathGrid2d::clearNodeMarkers()
{
   std::vector<SimObjectPtr<z2dSceneObject>> markers;
   // Swapped out first for the same reason as in deleteAllPaths.
   markers.swap(mNodeMarkers);
   for (SimObjectPtr<z2dSceneObject>& marker : markers)
      if (!marker.isNull())
         marker->deleteFromSim();
}

U32 pathGrid2d::getNodeMarkerCount()
{
   U32 count = 0;
   for (const SimObjectPtr<z2dSceneObject>& marker : mNodeMarkers)
      count += marker.isNull() ? 0 : 1;
   return count;
}

//------------------------------------------------------------------------------
// The A* path

pathAStar2d::pathAStar2d() : mSteps(0), mDistance(0.0f), mNoDiagonals(false) { mHeap.reserve(1025); }

pathAStar2d::~pathAStar2d() = default;

// The path takes its own copy of the diagonal setting, so a later change on the grid doesn't reach
// it, even when it searches again.
void pathAStar2d::setGrid(pathGrid2d* grid, bool noDiagonals)
{
   mGrid = grid;
   mNoDiagonals = noDiagonals;
}

// The heading in degrees from 0 up to 360, where 0 points to smaller y and 90 to larger x. From
// (0, 0) to (0, 1) gives 180; to (-1, 0), atan2 gives -90, which becomes 270. Two equal points
// give 0.
F32 pathAStar2d::direction(const z2dVector& from, const z2dVector& to)
{
   F64 angle = std::fmod(std::atan2(F64(to.x - from.x), F64(from.y - to.y)) * 180.0 / Pi, 360.0);
   if (angle < 0.0)
      angle += 360.0;
   return F32(angle);
}

// Adds a cell to a binary heap with the smallest f on top. Slot 0 is a filler, so the parent of
// slot i is i / 2 and its children are 2i and 2i + 1; the heap is therefore empty at size 1 or
// less.
void pathAStar2d::push(S32 x, S32 y, F32 f)
{
   if (mHeap.empty())
      mHeap.push_back({0, 0, 0.0f});
   mHeap.push_back({x, y, f});
   U32 i = mHeap.size() - 1;
   while (i > 1 && mHeap[i / 2].f > mHeap[i].f)
   {
      std::swap(mHeap[i / 2], mHeap[i]);
      i /= 2;
   }
}

// Takes out the entry with the smallest f; the caller must make sure there is one. The last entry
// moves to the top and sinks below smaller children. With a single entry left it is copied onto
// itself and then dropped.
pathAStar2d::HeapEntry pathAStar2d::pop()
{
   const HeapEntry top = mHeap[1];
   mHeap[1] = mHeap.last();
   mHeap.pop_back();
   const U32 count = mHeap.size();
   U32 i = 1;
   for (;;)
   {
      U32 child = i * 2;
      if (child >= count)
         break;
      // Going down to the smaller child keeps the order, since that child becomes the parent of
      // the other.
      if (child + 1 < count && mHeap[child + 1].f < mHeap[child].f)
         child++;
      if (!(mHeap[child].f < mHeap[i].f))
         break;
      std::swap(mHeap[child], mHeap[i]);
      i = child;
   }
   return top;
}

void pathAStar2d::reset()
{
   // Steps go with the nodes, so that nothing reads past an emptied path.
   mNodes.clear();
   mDistance = 0.0f;
   mSteps = 0;
}

// Searches from the start tile to the destination tile and fills the node list. Each way out with
// false empties the path first, so an earlier route doesn't outlive a failed search.
bool pathAStar2d::calculate(const z2dVector& start, const z2dVector& destination, bool cutCorners, bool smooth)
{
   pathGrid2d* grid = mGrid;
   if (!grid || !grid->hasLayer())
   {
      reset();
      return false;
   }
   if (grid->getDebugDraw())
      grid->clearNodeMarkers();
   pathGridLayerSource* source = grid->getSource();
   // The layer's script may delete the grid or this path, or give the grid
   // another layer: the search ends there.
   const U32 serial = grid->getSourceSerial();
   const auto stopped = [&] { return isRemoved() || !grid->keeps(serial); };
   S32 sx = -1, sy = -1, dx = -1, dy = -1;
   const bool startPicked = source->pickTile(start, sx, sy);
   if (stopped())
   {
      reset();
      return false;
   }
   const bool destinationPicked = source->pickTile(destination, dx, dy);
   if (stopped())
   {
      reset();
      return false;
   }
   if (!startPicked || !destinationPicked || !grid->contains(sx, sy) || !grid->contains(dx, dy))
   {
      Con::printWarning("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid");
      reset();
      return false;
   }
   // Judged on the cells as they stand, weights set since the last search included.
   if (!grid->getCell(U32(sx), U32(sy)).walkable || !grid->getCell(U32(dx), U32(dy)).walkable)
   {
      Con::printWarning("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked");
      reset();
      return false;
   }
   // A search that reached its destination leaves entries behind in the heap, which would mix with
   // this one.
   mHeap.clear();
   if (!grid->initialiseCells() || stopped())
   {
      reset();
      return false;
   }
   grid->clearNodeMarkers();

   const U32 directions = mNoDiagonals ? 4 : 8;
   // The start cell keeps its parent of -1 and the g of 0 that initialiseCells gave it.
   push(sx, sy, 0.0f);
   while (mHeap.size() > 1)
   {
      const HeapEntry at = pop();
      pathGrid2d::Cell& current = grid->getCell(U32(at.x), U32(at.y));
      // A cell that got cheaper is pushed again and its older entry stays in the heap. Closing the
      // cell at its first pop fixes its g, so a later pop of the same cell finds nothing cheaper
      // and changes nothing.
      current.open = 0;
      const F32 g = current.g;
      for (U32 i = 0; i < directions; i++)
      {
         const Neighbour& n = neighbours[i];
         const S32 nx = at.x + n.dx;
         const S32 ny = at.y + n.dy;
         if (!grid->contains(nx, ny))
            continue;
         // Unless corners may be cut, a diagonal step needs both cells beside it to be inside the
         // grid and walkable.
         if (i >= 4 && !cutCorners)
         {
            const S32 ax = nx + n.c1x, ay = ny + n.c1y, bx = nx + n.c2x, by = ny + n.c2y;
            if (!grid->contains(ax, ay) || !grid->contains(bx, by) || !grid->getCell(U32(ax), U32(ay)).walkable ||
                !grid->getCell(U32(bx), U32(by)).walkable)
               continue;
         }
         pathGrid2d::Cell& next = grid->getCell(U32(nx), U32(ny));
         // The search ends as soon as a popped cell touches the destination, without waiting for
         // the destination itself to be popped. Routes still in the heap aren't compared, and the
         // destination's own weight isn't counted.
         if (nx == dx && ny == dy)
         {
            next.open = 1;
            next.g = g + n.cost;
            next.h = 0.0f;
            next.f = next.g;
            next.parentX = F32(at.x);
            next.parentY = F32(at.y);
            buildPath(start, dx, dy, sx, sy);
            if (smooth)
               smoothPath();
            return true;
         }
         if (next.walkable != 1 || next.open != 1)
            continue;
         // For example, a diagonal step from g 2 into a cell of weight 3 gives 2 + 1.414 + 3 =
         // 6.414. If that cell lies 3 columns and 4 rows from the destination, h is 5 and f is
         // 11.414.
         const F32 g2 = g + n.cost + F32(next.weight);
         const F32 ex = F32(nx - dx), ey = F32(ny - dy);
         // Straight-line distance can't exceed the real remaining cost, since each step costs at
         // least its own length in cells.
         const F32 h = mathSqrt(ex * ex + ey * ey);
         const F32 f = g2 + h;
         // The parent test is needed because an unreached cell has a g of 0, which no new cost
         // could undercut.
         if (next.parentX == -1.0f || g2 < next.g)
         {
            push(nx, ny, f);
            next.open = 1;
            next.g = g2;
            next.h = h;
            next.f = f;
            next.parentX = F32(at.x);
            next.parentY = F32(at.y);
         }
      }
   }
   // The heap ran out, so no route leads to the destination.
   reset();
   return false;
}

// Follows the parent links from the destination and inserts each node at the front, so the list
// ends up in travel order. A node holds the heading and world length of the segment that leaves
// it. The destination's parent must be set before the call.
void pathAStar2d::buildPath(const z2dVector& start, S32 destX, S32 destY, S32 startX, S32 startY)
{
   pathGrid2d* grid = mGrid;
   mNodes.clear();
   mDistance = 0.0f;
   S32 cx = destX, cy = destY;
   pathGrid2d::Cell* cell = &grid->getCell(U32(cx), U32(cy));
   z2dVector childWorld = grid->getWorldCellCentre(cx, cy);
   {
      const z2dVector parentWorld = grid->getWorldCellCentre(S32(cell->parentX), S32(cell->parentY));
      const z2dVector local = grid->getLocalCellCentre(cx, cy);
      // The last node has no segment after it, so it takes the heading of arrival and a length of
      // 0. It sits at the centre of the destination's cell, not at the exact point asked for.
      mNodes.insert(0, {local.x, local.y, direction(parentWorld, childWorld), 0.0f});
   }
   // Back along the parents to the start cell; each step costs at least one
   // cell, so the walk ends within the grid's cell count.
   for (size_t guard = size_t(grid->getWidth()) * grid->getHeight(); guard > 0; guard--)
   {
      const S32 px = S32(cell->parentX), py = S32(cell->parentY);
      if (px < 0 || py < 0)
         break;
      cx = px;
      cy = py;
      cell = &grid->getCell(U32(cx), U32(cy));
      // The start cell gets no node of its own; the exact start point is inserted after the loop
      // instead. A route over start, one cell between and destination thus has three nodes and two
      // steps.
      if (cx == startX && cy == startY)
         break;
      const z2dVector world = grid->getWorldCellCentre(cx, cy);
      const F32 length = (childWorld - world).length();
      mDistance += length;
      const z2dVector local = grid->getLocalCellCentre(cx, cy);
      mNodes.insert(0, {local.x, local.y, direction(world, childWorld), length});
      childWorld = world;
   }
   const F32 length = (start - childWorld).length();
   mDistance += length;
   const z2dVector local = grid->getLocalPoint(start);
   mNodes.insert(0, {local.x, local.y, direction(start, childWorld), length});
   mSteps = mNodes.size() - 1;
   // Marking comes last because it can run script, which should find nodes, distance and steps
   // that agree.
   markNodes();
}

// Joins neighbouring segments whose headings, rounded to whole degrees, differ by less than 5. The
// index stays put after a merge, so a whole straight run folds into its first node: headings 90,
// 90, 90 with lengths 1, 1, 1 become one node of length 3. The last node is not merged away.
void pathAStar2d::smoothPath()
{
   for (U32 i = 0; i + 2 < mNodes.size();)
   {
      const F32 a = mathFloor(mNodes[i].angle + 0.5f);
      const F32 b = mathFloor(mNodes[i + 1].angle + 0.5f);
      if (mathFabs(a - b) < 5.0f)
      {
         // Lengths are added rather than measured again, so they still sum to mDistance, which
         // findSegment works with.
         mNodes[i].length += mNodes[i + 1].length;
         mNodes.erase(i + 1);
      }
      else
         i++;
   }
   mSteps = mNodes.size() - 1;
   pathGrid2d* grid = mGrid;
   if (grid && grid->getDebugDraw())
   {
      // buildPath marked the nodes before they were merged, so those markers are replaced.
      grid->clearNodeMarkers();
      markNodes();
   }
}

void pathAStar2d::markNodes()
{
   pathGrid2d* grid = mGrid;
   if (!grid || !grid->getDebugDraw())
      return;
   // Each marker asks the layer's script, which may change or delete this path or the grid.
   for (U32 i = 0; i < mNodes.size() && !isRemoved() && !grid->isRemoved(); i++)
      grid->addNodeMarker(z2dVector(mNodes[i].localX, mNodes[i].localY), mNodes[i].angle);
}

// Empties the heap and resets the cells that the grid's paths share, weights from setWeight
// included. The path's own nodes, distance and steps stay, so it can still be followed.
bool pathAStar2d::clear()
{
   mHeap.clear();
   if (pathGrid2d* grid = mGrid)
   {
      grid->initialiseCells();
      grid->clearNodeMarkers();
   }
   return true;
}

// The index must be valid, as it isn't checked here. The point follows the grid's present
// placement; once the grid is gone the bare local point is returned.
z2dVector pathAStar2d::getNodeWorld(U32 index) const
{
   pathGrid2d* grid = mGrid;
   const Node& node = mNodes[index];
   const z2dVector local(node.localX, node.localY);
   return grid ? grid->getWorldPoint(local) : local;
}

// Must pass before a point or angle is asked for: the last test ensures at least one segment with
// a node at both ends, which findSegment and its callers index without checking.
bool pathAStar2d::checkDistance(F32 distance) const
{
   // The distance scripts read back is rounded to a few decimals: a hair
   // past the end still means the end.
   if (distance > mDistance + 0.001f * getMax(1.0f, mDistance))
   {
      Con::printWarning("pathAStar2d::getCurrentNode( distance ) - greater than path distance");
      return false;
   }
   if (distance < 0.0f)
   {
      Con::printWarning("pathAStar2d::getCurrentNode( distance ) - less than zero");
      return false;
   }
   return !mNodes.empty() && mSteps > 0 && mSteps < mNodes.size();
}

// Finds the segment that holds a distance and sets t to the share of it already covered. With
// lengths 2 and 3, distance 4 gives segment 1 and t = (4 - 2) / 3, about 0.67. A distance exactly
// on a node, such as 2, counts as the end of the segment before it.
U32 pathAStar2d::findSegment(F32 distance, F32& t) const
{
   F32 before = 0.0f;
   for (U32 i = 0; i < mSteps; i++)
   {
      const F32 length = mNodes[i].length;
      if (before + length >= distance)
      {
         t = length > 0.0f ? (distance - before) / length : 0.0f;
         return i;
      }
      before += length;
   }
   // Rounding of the running sum can leave the full distance past the last
   // node's sum: that is the end of the last segment.
   t = 1.0f;
   return mSteps - 1;
}

z2dVector pathAStar2d::getLinearPoint(F32 distance) const
{
   // Brings a distance that checkDistance let through by its slack back to the path's end.
   distance = getMin(distance, mDistance);
   F32 t = 0.0f;
   const U32 i = findSegment(distance, t);
   return z2dVector::lerp(getNodeWorld(i), getNodeWorld(i + 1), t);
}

// A Catmull-Rom curve through the nodes: t = 0 gives p1 and t = 1 gives p2, while p0 and p3 shape
// the bend. t comes from straight segment lengths, so equal distances aren't exactly equal arcs on
// the curve.
z2dVector pathAStar2d::getSplinePoint(F32 distance) const
{
   distance = getMin(distance, mDistance);
   F32 t = 0.0f;
   const U32 i = findSegment(distance, t);
   const U32 last = mNodes.size() - 1;
   // At either end of the path the missing outer node is replaced by the end node itself.
   const z2dVector p0 = getNodeWorld(i == 0 ? 0 : i - 1);
   const z2dVector p1 = getNodeWorld(i);
   const z2dVector p2 = getNodeWorld(i + 1);
   const z2dVector p3 = getNodeWorld(i + 1 == last ? i + 1 : i + 2);
   const F32 t2 = t * t;
   const F32 t3 = t2 * t;
   auto axis = [&](F32 a, F32 b, F32 c, F32 d)
   {
      return 0.5f *
             (2.0f * b + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 + (3.0f * b - a - 3.0f * c + d) * t3);
   };
   return z2dVector(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y));
}

// Takes the heading between two points 10 units apart along the path, so it turns gradually around
// a corner. Near the end it looks back instead: at 95 on a path of 100 it uses the points at 85
// and 95.
F32 pathAStar2d::getLinearAngle(F32 distance) const
{
   F32 a = distance, b = distance + 10.0f;
   if (b > mDistance)
   {
      a = distance - 10.0f;
      b = distance;
   }
   return direction(getLinearPoint(getMax(a, 0.0f)), getLinearPoint(b));
}

F32 pathAStar2d::getSplineAngle(F32 distance) const
{
   F32 a = distance, b = distance + 10.0f;
   if (b > mDistance)
   {
      a = distance - 10.0f;
      b = distance;
   }
   return direction(getSplinePoint(getMax(a, 0.0f)), getSplinePoint(b));
}

//------------------------------------------------------------------------------
// Script methods of the grid

ConsoleMethod(pathGrid2d, getTileLayer, S32, 2, 2, "() The tile layer's id; 0 when none is set.")
{
   z2dSceneObject* layer = object->getTileLayer();
   return layer ? S32(layer->getId()) : 0;
}

ConsoleMethod(pathGrid2d, setTileLayer, bool, 3, 3, "(layer) Lays the grid over a tile layer.")
{
   z2dSceneObject* layer = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[2]));
   // The layer answers through its script methods: a tile layer or an object
   // that offers the same ones.
   if (!layer || !(layer->isMemberOfClass("z2dTileLayer") || layer->isMethod("getTileCountX")))
   {
      Con::printWarning("pathGrid2d::setTileLayer - Couldn't find object '%s'.", argv[2]);
      return false;
   }
   return object->setTileLayer(layer);
}

ConsoleMethod(pathGrid2d, setDebugDraw, void, 3, 3, "(on) Marks the nodes of the paths made from now on.")
{
   object->setDebugDraw(platformAtob(argv[2]));
}

ConsoleMethod(pathGrid2d, clearSymbols, void, 2, 2, "() Deletes the node markers.")
{
   // With debug drawing off there is nothing to do, as setDebugDraw removed the markers when it
   // was switched off.
   if (object->getDebugDraw())
      object->clearNodeMarkers();
}

ConsoleMethod(pathGrid2d, setDiagonalMovement, void, 3, 3, "(on) Whether paths made from now on step diagonally.")
{
   object->setNoDiagonals(!platformAtob(argv[2]));
}

ConsoleMethod(pathGrid2d, createPath, S32, 6, 8,
              "(start, destination, cutCorners, smooth) A path between two world points: its id, 0 when none is "
              "found, -1 without a tile layer.")
{
   return object->createPath(argv[2], argv[3], platformAtob(argv[4]), platformAtob(argv[5]));
}

ConsoleMethod(pathGrid2d, deletePath, bool, 3, 3, "(index) Deletes a path of the list.")
{
   return object->deletePath(platformAtoi(argv[2]));
}

ConsoleMethod(pathGrid2d, deletePathId, void, 3, 3, "(id) Deletes the listed path with that id.")
{
   object->deletePathId(SimObjectId(platformAtoi(argv[2])));
}

ConsoleMethod(pathGrid2d, deleteAllPaths, void, 2, 2, "() Deletes every listed path.") { object->deleteAllPaths(); }

ConsoleMethod(pathGrid2d, getPathCount, S32, 2, 2, "() How many paths are listed.")
{
   return S32(object->getPathCount());
}

ConsoleMethod(pathGrid2d, getPath, S32, 3, 3, "(index) The id of a listed path; -1 outside the list.")
{
   const S32 index = platformAtoi(argv[2]);
   // A negative index is caught before the cast, which would turn it into a large positive one.
   pathAStar2d* path = index >= 0 ? object->getPath(U32(index)) : nullptr;
   if (!path)
   {
      Con::printWarning("pathGrid2d::getPath( index ) - Invalid Path '%d'! Currently '%d' Paths available.", index,
                        S32(object->getPathCount()));
      return -1;
   }
   return S32(path->getId());
}

ConsoleMethod(pathGrid2d, setWeight, void, 5, 5, "(x, y, weight) The cost of a cell until the next search.")
{
   object->setWeight(platformAtoi(argv[2]), platformAtoi(argv[3]), platformAtoi(argv[4]));
}

//------------------------------------------------------------------------------
// Script methods of the path

ConsoleMethod(pathAStar2d, calculate, bool, 4, 6, "(start, destination, [cutCorners], [smooth]) Searches again.")
{
   z2dVector from, to;
   if (!readPoint(argv[2], from) || !readPoint(argv[3], to))
   {
      Con::printWarning("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
      return false;
   }
   // Arguments left out count as false, so by default corners aren't cut and the route isn't
   // smoothed.
   return object->calculate(from, to, argc > 4 && platformAtob(argv[4]), argc > 5 && platformAtob(argv[5]));
}

ConsoleMethod(pathAStar2d, clear, bool, 2, 2, "() Resets the grid's search state.") { return object->clear(); }

ConsoleMethod(pathAStar2d, getSteps, S32, 2, 2, "() Node count - 1.") { return S32(object->getSteps()); }

ConsoleMethod(pathAStar2d, getDistance, F32, 2, 2, "() The path's length, world units.")
{
   return object->getDistance();
}

ConsoleMethod(pathAStar2d, getSplineAngle, S32, 3, 3, "(distance) The heading along the spline.")
{
   const F32 d = platformAtof(argv[2]);
   // The heading loses its fraction, so 89.9 becomes 89. Headings aren't negative, so -1 clearly
   // marks a distance outside the path.
   return object->checkDistance(d) ? S32(object->getSplineAngle(d)) : -1;
}

ConsoleMethod(pathAStar2d, getLinearAngle, S32, 3, 3, "(distance) The heading along the straight segments.")
{
   const F32 d = platformAtof(argv[2]);
   return object->checkDistance(d) ? S32(object->getLinearAngle(d)) : -1;
}

ConsoleMethod(pathAStar2d, getSplineWorld, const char*, 3, 3, "(distance) The point on the spline.")
{
   const F32 d = platformAtof(argv[2]);
   if (!object->checkDistance(d))
      return "false";
   const z2dVector p = object->getSplinePoint(d);
   return Con::formatToReturnBuffer("%f %f", double(p.x), double(p.y));
}

ConsoleMethod(pathAStar2d, getLinearWorld, const char*, 3, 3, "(distance) The point on the straight segments.")
{
   const F32 d = platformAtof(argv[2]);
   if (!object->checkDistance(d))
      return "false";
   const z2dVector p = object->getLinearPoint(d);
   return Con::formatToReturnBuffer("%f %f", double(p.x), double(p.y));
}

ConsoleMethod(pathAStar2d, getNodeWorldCoords, const char*, 3, 3, "(index) A node's world point.")
{
   const S32 index = platformAtoi(argv[2]);
   // Unlike getPathCoordsList, this also reaches the last node, whose index equals getSteps.
   if (index < 0 || index >= S32(object->getNodes().size()))
   {
      Con::printError("pathAStar2d::getNodeWorldCoords() - node %d does not exist.", index);
      return "InvalidNode";
   }
   const z2dVector p = object->getNodeWorld(U32(index));
   return Con::formatToReturnBuffer("%f %f", double(p.x), double(p.y));
}

ConsoleMethod(pathAStar2d, getPathCoordsList, const char*, 2, 2, "() The world points of the nodes but the last.")
{
   std::string list;
   for (U32 i = 0; i < object->getSteps() && i < object->getNodes().size(); i++)
   {
      const z2dVector p = object->getNodeWorld(i);
      // Each formatted point is copied into the string at once, so the list doesn't depend on the
      // return buffer keeping earlier results.
      list += Con::formatToReturnBuffer("%f %f ", double(p.x), double(p.y));
   }
   // Removes the space after the last point; an empty path has none to remove.
   if (!list.empty())
      list.pop_back();
   return Con::copyToReturnBuffer(list.c_str());
}
