// The tile layer's grid and cells: tile setters, resizing, pan and wrap,
// picking, the editor aids' state and the layer-file field.
#include "Z2D/tiles/z2dTileLayer.h"

#include <cmath>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/tiles/z2dTileGrid.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "sim/simBase.h"

// Keeps a layer's grid of cells and everything that changes it: creation, resizing, tile setters,
// panning, picking and loading through the layer-file field. A cell joins a tile node obtained
// from the owning tile map, which describes the picture and may be shared, with a collision body
// of its own. The setters save a cell's flags, script and polygon, release it, place the new node
// and put the saved state back. An empty cell is a null entry, and the counts must match the
// allocated array because loops and index sums rely on them. Each tick stores two pan positions,
// between which drawing interpolates.
IMPLEMENT_CONOBJECT(z2dTileLayer);

z2dTileLayer::z2dTileLayer()
    : mLayerFile(StringTable_insert("")), mTileCountX(0), mTileCountY(0), mTileSizeX(0.0f), mTileSizeY(0.0f),
      mTileGrid(nullptr), mOwner(nullptr), mWrapX(false), mWrapY(false), mPanPosition(0.0f, 0.0f), mAutoPan(0.0f, 0.0f),
      mPreTickPan(0.0f, 0.0f), mPostTickPan(0.0f, 0.0f), mRenderPan(0.0f, 0.0f), mGridActive(false),
      mScriptIconActive(false), mCustomIconActive(false), mCursorIconActive(false), mCursorBlinkPeriod(0.25f),
      mCursorBlinkCountdown(0.0f), mCursorShown(true), mCursorX(0), mCursorY(0),
      mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   // A layer only receives collisions, and stays where it is put: forces
   // (the scene's gravity among them) never move it.
   setSendAllowed(false);
   mPhysics.setImmovable(true);
   mHeaderId = Z2DStream::headerId("2DTL");
}

// onRemove has already emptied the cells of a layer that was registered, but the array itself
// lives until here. For a layer that never was registered, freeGrid releases the cells as well.
z2dTileLayer::~z2dTileLayer()
{
   freeGrid();
   mCollisionDebugList.clear();
   mTileIcons.set(nullptr);
}

void z2dTileLayer::declareFields()
{
   // Writing this field goes through setLayerFileField, so assigning a name can replace the whole
   // grid instead of merely storing a string.
   addSingleAccessorField("LayerFile", TypeFilename, Offset(mLayerFile, z2dTileLayer), &setLayerFileField, nullptr);
   Parent::declareFields();
}

bool z2dTileLayer::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Passing the pan to its own setter brings the tick and render copies into line with it, so the
   // first interpolated frame does not slide in from another position.
   setPanPosition(mPanPosition.x, mPanPosition.y);
   return true;
}

void z2dTileLayer::onRemove()
{
   clearLayer();
   Parent::onRemove();
}

// The cells are not copied one by one: the target receives the file name and loads its tiles from
// that file when it can reach a tile map. With an empty name it keeps the grid it has.
void z2dTileLayer::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   if (z2dTileLayer* layer = dynamic_cast<z2dTileLayer*>(target))
      setLayerFileField(layer, mLayerFile);
}

U32 z2dTileLayer::getCollisionUpdateCounter() { return 1; }

//------------------------------------------------------------------------------
// Grid

bool z2dTileLayer::isValidCount(U32 countX, U32 countY)
{
   // The product is taken in 64 bits because 65536 by 65536 would wrap to 0 in 32 and pass the
   // limit. Callers can therefore multiply accepted counts as U32.
   return countX && countY && U64(countX) * U64(countY) <= U64(MaxTileCells);
}

// The return value speaks of the position, not of a tile: an empty cell inside the grid gives true
// with a null cell. Callers that need a tile must test both.
bool z2dTileLayer::getTileCell(U32 column, U32 row, cTileCell*& cell) const
{
   cell = nullptr;
   if (!mTileGrid || column >= mTileCountX || row >= mTileCountY)
      return false;
   cell = gridEntry(column, row);
   return true;
}

// Takes the grid entry by reference so that it can null it. Calling it on an empty entry does
// nothing.
void z2dTileLayer::releaseCell(cTileCell*& cell)
{
   if (!cell)
      return;
   cTileCell* gone = cell;
   // The entry is emptied before any clean-up runs, so code reached from the calls below finds no
   // half-deleted cell in the grid.
   cell = nullptr;
   if (mOwner)
      mOwner->releaseTileNode(gone->mpTileNode);
   // A collision walk whose callback cleared the tile may still hold its body:
   // it goes when the native frames return, and is passed by until then.
   gone->mpPhysics->markReleased();
   // The body is handed over as void*, so the callback must cast it back to z2dPhysics for the
   // right destructor to run.
   Sim::freeWhenSafe(gone->mpPhysics, [](void* body) { delete static_cast<z2dPhysics*>(body); });
   delete gone;
}

// Empties the cells but keeps the array, counts and tile size, so tiles can be placed again
// straight away.
void z2dTileLayer::clearLayer()
{
   if (!mTileGrid)
      return;
   const U32 count = mTileCountX * mTileCountY;
   for (U32 i = 0; i < count; i++)
      releaseCell(mTileGrid[i]);
}

void z2dTileLayer::freeGrid()
{
   // The cells must go while the array and counts still stand, because clearLayer uses both to
   // find them.
   clearLayer();
   delete[] mTileGrid;
   mTileGrid = nullptr;
   // Counts without a grid would send saves and copies into cells that are gone.
   mTileCountX = mTileCountY = 0;
}

// Replaces the grid with an empty one. The old grid goes first, so refused counts leave the layer
// with no grid at all. 0 by 0 is accepted and means no grid, while 0 by 5 is refused.
void z2dTileLayer::createLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   freeGrid();
   // Counts from files and scripts: the product must neither overflow nor
   // ask for more than a layer may hold.
   if ((countX || countY) && !isValidCount(countX, countY))
   {
      Con::printWarning("z2dTileLayer::createLayer() - Invalid Tile Count [%u/%u]; at most %u tiles!", countX, countY,
                        U32(MaxTileCells));
      mTileCountX = mTileCountY = 0;
      return;
   }
   mTileCountX = countX;
   mTileCountY = countY;
   mTileSizeX = sizeX;
   mTileSizeY = sizeY;
   const U32 count = countX * countY;
   if (count)
   {
      mTileGrid = new cTileCell*[count];
      for (U32 i = 0; i < count; i++)
         mTileGrid[i] = nullptr;
   }
}

// Keeps the tiles in the overlap of the old and new sizes at their column and row, and releases
// the rest. Going from 4 by 3 to 6 by 2 keeps 4 by 2 cells and drops the third row. A refused size
// leaves the layer untouched, and a layer without a grid stays without one.
void z2dTileLayer::resizeLayer(U32 countX, U32 countY)
{
   if (countX == 0 || countY == 0)
   {
      Con::printWarning("z2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!");
      return;
   }
   if ((countX == mTileCountX && countY == mTileCountY) || !mTileGrid)
      return;
   if (!isValidCount(countX, countY))
   {
      Con::printWarning("z2dTileLayer::resizeLayer() - Invalid Tile Count [%u/%u]; at most %u tiles!", countX, countY,
                        U32(MaxTileCells));
      return;
   }
   cTileCell** grid = new cTileCell*[countX * countY];
   for (U32 i = 0; i < countX * countY; i++)
      grid[i] = nullptr;
   const U32 keepX = countX < mTileCountX ? countX : mTileCountX;
   const U32 keepY = countY < mTileCountY ? countY : mTileCountY;
   for (U32 y = 0; y < keepY; y++)
      for (U32 x = 0; x < keepX; x++)
      {
         // Rows have a new length, so the index changes although column and row do not: cell (1,
         // 1) moves from 1 + 1 * 4 = 5 to 1 + 1 * 6 = 7 when the width goes from 4 to 6.
         grid[x + y * countX] = gridEntry(x, y);
         // Clearing the source hands ownership to the new array; otherwise the release loop below
         // would destroy the cells just moved.
         gridEntry(x, y) = nullptr;
      }
   // What did not move over lies outside the new size.
   for (U32 i = 0; i < mTileCountX * mTileCountY; i++)
      releaseCell(mTileGrid[i]);
   delete[] mTileGrid;
   mTileGrid = grid;
   // The counts change last, since gridEntry and the release loop need the old ones.
   mTileCountX = countX;
   mTileCountY = countY;
}

void z2dTileLayer::clearTile(U32 column, U32 row)
{
   cTileCell* cell = nullptr;
   // The grid entry itself is passed, not the local copy: releaseCell nulls what it is given, and
   // nulling the copy would leave a dangling pointer in the grid.
   if (getTileCell(column, row, cell) && cell)
      releaseCell(gridEntry(column, row));
}

// The negated comparisons also turn away NaN. Without a grid any size is taken, as no cell uses it
// yet.
void z2dTileLayer::setTileSize(F32 x, F32 y)
{
   // Picking, drawing and collision divide by the tile size of a grid.
   if (mTileGrid && (!(x > 0.0f) || !(y > 0.0f)))
   {
      Con::printWarning("z2dTileLayer::setTileSize() - Invalid Tile Size [%f/%f]", double(x), double(y));
      return;
   }
   mTileSizeX = x;
   mTileSizeY = y;
   if (!mTileGrid)
      return;
   // Each body holds its own size, so the tiles already placed must be told of the new one.
   for (U32 i = 0; i < mTileCountX * mTileCountY; i++)
      if (mTileGrid[i])
         mTileGrid[i]->mpPhysics->setSize(z2dVector(x, y));
}

//------------------------------------------------------------------------------
// Tile setters

z2dTileLayer::cTileCell* z2dTileLayer::placeNode(U32 column, U32 row, z2dTileMap::cRootTileNode* node)
{
   // Column and row must be inside the grid, and the caller has already counted the node's use.
   // Whatever still stands in the entry is released; for the tile setters it is empty by now.
   cTileCell*& entry = gridEntry(column, row);
   releaseCell(entry);
   cTileCell* cell = new cTileCell;
   cell->mpTileNode = node;
   cell->mScript = StringTable_insert("");
   cell->mCustomData = StringTable_insert("");
   char name[32];
   // The body is named after its cell, so column 3, row 7 gives "3 7". Resizing keeps column and
   // row, so the name stays right.
   platformSprintf(name, sizeof(name), "%d %d", S32(column), S32(row));
   cell->mpPhysics = new z2dPhysics;
   z2dPhysics& body = *cell->mpPhysics;
   body.initialise(this, name);
   body.setAutoMassInertia(false);
   body.setImmovable(true);
   body.setSize(z2dVector(mTileSizeX, mTileSizeY));
   // A new tile collides as a four-cornered shape filling its cell, until restoreCell or a later
   // call gives it a custom polygon.
   body.setCollisionPolyPrimitive(4);
   body.setCollisionDetection(Z2DNames::DetectionPolygon);
   // The entry is filled once the body is complete, so the grid holds no cell without a finished
   // body.
   entry = cell;
   return cell;
}

// Copies what must outlive the cell, since the setters release it straight afterwards. For an
// empty position just the two strings are set, to empty ones, so that restoreCell has valid values
// to pass on.
void z2dTileLayer::keepCell(U32 column, U32 row, KeptCell& kept) const
{
   cTileCell* cell = gridEntry(column, row);
   kept.script = kept.customData = StringTable_insert("");
   if (!cell)
      return;
   kept.flipX = cell->mFlipX;
   kept.flipY = cell->mFlipY;
   kept.collisionActive = cell->mCollisionActive;
   kept.script = cell->mScript;
   kept.customData = cell->mCustomData;
   kept.stood = true;
   kept.birth = cell->mpPhysics->getBirth();
   // The polygon is kept only for a tile with collision switched on; restoreCell applies the same
   // test.
   if (kept.collisionActive)
      kept.polygon = cell->mpPhysics->getCollisionPolyLocal();
}

// Must follow placeNode: it reads the cell's body directly, and the setters it calls refuse an
// empty position. Going through setTileScript also clears mScriptActioned, so the kept script
// counts as not yet run.
void z2dTileLayer::restoreCell(U32 column, U32 row, const KeptCell& kept)
{
   // A tile given a new picture where one stood is still that tile.
   if (kept.stood)
      gridEntry(column, row)->mpPhysics->carryOnBirth(kept.birth);
   setTileFlip(column, row, kept.flipX, kept.flipY);
   setTileCollisionActive(column, row, kept.collisionActive);
   setTileScript(column, row, kept.script);
   setTileCustomData(column, row, kept.customData);
   if (kept.collisionActive && !kept.polygon.empty())
      setTileCollisionPolyCustom(column, row, kept.polygon.size(), kept.polygon.address());
}

// Puts one frame of an image map into a cell while keeping the old tile's flips, script, data and
// collision. The old tile is released before the name and frame are checked, so a false return for
// those reasons leaves the cell empty; a bad position changes nothing.
bool z2dTileLayer::setStaticTile(U32 column, U32 row, const char* imageMapName, U32 frame)
{
   cTileCell* old = nullptr;
   if (!getTileCell(column, row, old))
   {
      Con::printWarning("z2dTileLayer::setStaticTile() - Invalid Tile Position! (%d, %d)", S32(column), S32(row));
      return false;
   }
   KeptCell kept;
   keepCell(column, row, kept);
   releaseCell(gridEntry(column, row));
   z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(imageMapName));
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning("z2dTileLayer::setStaticTile() - z2dImageMapDatablock Datablock is invalid! (%s)",
                        imageMapName);
      return false;
   }
   if (frame >= map->getFrameCount())
   {
      Con::printWarning("z2dTileLayer::setStaticTile() - Invalid Frame selected for z2dImageMapDatablock Datablock! "
                        "(%s, %d)",
                        imageMapName, S32(frame));
      return false;
   }
   if (!mOwner)
   {
      Con::printWarning("z2dTileLayer::setStaticTile() - Layer is not in a Tile Map!");
      return false;
   }
   // Cells showing the same map and frame share one node, so a large area of one tile needs a
   // single node whose use count is the number of cells.
   z2dTileMap::cStaticTileNode* node = mOwner->findStaticTileNode(map, frame);
   if (!node)
   {
      node = mOwner->createStaticTileNode();
      node->mImageMap.set(map);
      node->mFrame = frame;
   }
   // The count goes up for each cell placed, whether the node was found or has just been created.
   node->mUseCount++;
   placeNode(column, row, node);
   restoreCell(column, row, kept);
   return true;
}

// Works like setStaticTile, with the same release before the checks. Cells that share a node also
// share its animation controller and so run in step; forceUnique skips the search and gives the
// cell a controller of its own.
bool z2dTileLayer::setAnimatedTile(U32 column, U32 row, const char* animationName, bool forceUnique)
{
   cTileCell* old = nullptr;
   if (!getTileCell(column, row, old))
   {
      Con::printWarning("z2dTileLayer::setAnimatedTile() - Invalid Tile Position! (%d, %d)", S32(column), S32(row));
      return false;
   }
   KeptCell kept;
   keepCell(column, row, kept);
   releaseCell(gridEntry(column, row));
   z2dAnimationDatablock* animation = dynamic_cast<z2dAnimationDatablock*>(Sim::lookupObject(animationName));
   if (!z2dBaseDatablock::isUsable(animation))
   {
      Con::printWarning("z2dTileLayer::setAnimatedTile() - Invalid z2dAnimationDatablock datablock (%s)",
                        animationName);
      return false;
   }
   if (!mOwner)
   {
      Con::printWarning("z2dTileLayer::setAnimatedTile() - Layer is not in a Tile Map!");
      return false;
   }
   z2dTileMap::cAnimationTileNode* node = forceUnique ? nullptr : mOwner->findAnimationTileNode(animation);
   if (!node)
   {
      node = mOwner->createAnimationTileNode(animationName);
      node->mUnique = forceUnique;
   }
   node->mUseCount++;
   placeNode(column, row, node);
   restoreCell(column, row, kept);
   return true;
}

// Returns the new tile object's id, or 0 on failure. Unlike the other two setters it never looks
// for an existing node, because each active tile is an object with its own state.
S32 z2dTileLayer::setActiveTile(U32 column, U32 row, const char* className, const char* datablockName)
{
   cTileCell* old = nullptr;
   if (!getTileCell(column, row, old))
   {
      Con::printWarning("z2dTileLayer::setActiveTile() - Invalid Tile Position! (%d, %d)", S32(column), S32(row));
      return 0;
   }
   KeptCell kept;
   keepCell(column, row, kept);
   releaseCell(gridEntry(column, row));
   // A layer without an owner yields a null node too, so both failures end in the one warning
   // below.
   z2dTileMap::cActiveTileNode* node = mOwner ? mOwner->createActiveTileNode(className, datablockName) : nullptr;
   if (!node)
   {
      Con::printWarning("z2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
      return 0;
   }
   node->mUseCount++;
   placeNode(column, row, node);
   restoreCell(column, row, kept);
   z2dActiveTile* tile = node->mActiveTile;
   return tile ? S32(tile->getId()) : 0;
}

// Shared front end of the small setters. It returns null both outside the grid and at an empty
// position, with a different warning for each, and puts the calling method's name into the
// message.
z2dTileLayer::cTileCell* z2dTileLayer::cellForSetter(const char* method, U32 column, U32 row) const
{
   cTileCell* cell = nullptr;
   if (!getTileCell(column, row, cell))
   {
      Con::printWarning("z2dTileLayer::%s() - Invalid Tile Position! (%d, %d)", method, S32(column), S32(row));
      return nullptr;
   }
   if (!cell)
      Con::printWarning("z2dTileLayer::%s() - Empty Tile Position! (%d, %d)", method, S32(column), S32(row));
   return cell;
}

bool z2dTileLayer::setTileScript(U32 column, U32 row, const char* script)
{
   cTileCell* cell = cellForSetter("setTileScript", column, row);
   if (!cell)
      return false;
   cell->mScript = StringTable_insert(script ? script : "", true);
   // A new script has not run yet, whatever the old one did.
   cell->mScriptActioned = false;
   return true;
}

bool z2dTileLayer::setTileCustomData(U32 column, U32 row, const char* text)
{
   cTileCell* cell = cellForSetter("setTileCustomData", column, row);
   if (!cell)
      return false;
   cell->mCustomData = StringTable_insert(text ? text : "", true);
   return true;
}

bool z2dTileLayer::setTileFlip(U32 column, U32 row, bool flipX, bool flipY)
{
   cTileCell* cell = cellForSetter("setTileFlip", column, row);
   if (!cell)
      return false;
   cell->mFlipX = flipX;
   cell->mFlipY = flipY;
   return true;
}

// Describes a tile as text, for example "static grass 3" for frame 3 of a map named grass, or
// "active z2dGunTurret". An empty cell, a bad position and a node whose map or object is gone all
// give an empty string.
const char* z2dTileLayer::getTileType(U32 column, U32 row) const
{
   cTileCell* cell = nullptr;
   if (!getTileCell(column, row, cell) || !cell)
      return "";
   char text[256];
   text[0] = 0;
   z2dTileMap::cRootTileNode* node = cell->mpTileNode;
   switch (node->mNodeType)
   {
   case z2dTileMap::StaticNode:
   {
      const z2dTileMap::cStaticTileNode* s = static_cast<const z2dTileMap::cStaticTileNode*>(node);
      z2dImageMapDatablock* map = s->mImageMap.get();
      if (map)
         platformSprintf(text, sizeof(text), "static %s %d", map->getName() ? map->getName() : map->getIdText(),
                         S32(s->mFrame));
      break;
   }
   case z2dTileMap::AnimationNode:
      platformSprintf(
          text, sizeof(text), "animated %s",
          static_cast<const z2dTileMap::cAnimationTileNode*>(node)->mAnimationController->getAnimationName());
      break;
   case z2dTileMap::ActiveNode:
      if (z2dActiveTile* tile = static_cast<const z2dTileMap::cActiveTileNode*>(node)->mActiveTile)
         platformSprintf(text, sizeof(text), "active %s", tile->getClassName());
      break;
   default:
      break;
   }
   // The text sits in a local array, so it is copied to the console's return buffer before that
   // array disappears.
   return Con::copyToReturnBuffer(text);
}

// Puts the layer back to its starting state without changing which tiles stand where: scripts
// count as not run, animations start over and active tiles are initialised again. For a
// z2dTestTile that means a new random colour and phase.
void z2dTileLayer::resetLayer()
{
   if (!mTileGrid)
      return;
   for (U32 i = 0; i < mTileCountX * mTileCountY; i++)
   {
      cTileCell* cell = mTileGrid[i];
      if (!cell)
         continue;
      cell->mScriptActioned = false;
      z2dTileMap::cRootTileNode* node = cell->mpTileNode;
      if (node->mNodeType == z2dTileMap::AnimationNode)
      {
         z2dAnimationController* controller = static_cast<z2dTileMap::cAnimationTileNode*>(node)->mAnimationController;
         // A controller without an animation name has nothing to restart.
         if (controller->getAnimationName() && *controller->getAnimationName())
            controller->playAnimation(controller->getAnimationName(), false, -1, false);
      }
      else if (node->mNodeType == z2dTileMap::ActiveNode)
      {
         if (z2dActiveTile* tile = static_cast<z2dTileMap::cActiveTileNode*>(node)->mActiveTile)
            tile->initialise();
      }
   }
}

//------------------------------------------------------------------------------
// Pan, wrap and picking

void z2dTileLayer::setPanPosition(F32 x, F32 y)
{
   mPanPosition.set(x, y);
   // All three copies jump with the pan, so a set position shows at once; leaving the tick values
   // alone would make the layer glide there.
   mPreTickPan = mPostTickPan = mRenderPan = mPanPosition;
}

void z2dTileLayer::setAutoPanPolar(F32 degrees, F32 speed)
{
   const F32 radians = F32(std::fmod(degrees, 360.0f)) * (F32(M_PI) / 180.0f);
   // Zero degrees pans towards negative y and angles turn towards positive x: 0 at speed 5 gives
   // (0, -5) and 90 gives (5, 0). The fmod before it makes 450 behave as 90.
   mAutoPan.set(std::sin(radians) * speed, -std::cos(radians) * speed);
}

void z2dTileLayer::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   if (!Z2D::isZero(mAutoPan.x))
      mPanPosition.x += mAutoPan.x * elapsed;
   if (!Z2D::isZero(mAutoPan.y))
      mPanPosition.y += mAutoPan.y * elapsed;
   if (mCursorIconActive)
   {
      mCursorBlinkCountdown -= elapsed;
      if (mCursorBlinkCountdown <= 0.0f)
      {
         // The cursor flips at most once per tick, however long the tick. With a period of 0.25
         // and ticks of 0.032 it flips on the eighth, when 0.256 has passed.
         mCursorBlinkCountdown = mCursorBlinkPeriod;
         mCursorShown = !mCursorShown;
      }
   }
   // The old end position must be saved before the new one replaces it. The render pan starts from
   // that old end, which is where interpolateObject puts it for a delta of 1.
   mPreTickPan = mPostTickPan;
   mPostTickPan = mPanPosition;
   mRenderPan = mPreTickPan;
   Parent::integrateObject(sceneTime, elapsed, stats);
}

void z2dTileLayer::interpolateObject(F32 delta)
{
   // Delta is the share of the tick still to come: 1 gives the earlier pan, 0 the later one. With
   // 10 before, 14 after and delta 0.25, the result is 2.5 + 10.5 = 13.
   mRenderPan = mPreTickPan * delta + mPostTickPan * (1.0f - delta);
   Parent::interpolateObject(delta);
}

// Finds the cell under a world point by measuring along the layer's own edges, so a rotated layer
// works too. It uses the current pan, not the interpolated one. With tiles of 10 and a pan of 25,
// the base is 2 and the fraction 0.5; a point 12 units in measures 17 from the shifted origin, so
// ix is 1 and the column 3.
bool z2dTileLayer::pickTile(const z2dVector& worldPoint, U32& column, U32& row) const
{
   if (!mTileGrid || !(mTileSizeX > 0.0f) || !(mTileSizeY > 0.0f))
      return false;
   const Z2DTiles::AxisStart sx = Z2DTiles::axisStart(mPanPosition.x, mTileSizeX, mTileCountX);
   const Z2DTiles::AxisStart sy = Z2DTiles::axisStart(mPanPosition.y, mTileSizeY, mTileCountY);
   z2dVector xAxis = getWorldClipCorner(1) - getWorldClipCorner(0);
   z2dVector yAxis = getWorldClipCorner(3) - getWorldClipCorner(0);
   const F32 width = xAxis.length();
   const F32 height = yAxis.length();
   // The edge lengths are divisors just below, so a layer with no area is turned away here.
   if (!(width > 0.0f) || !(height > 0.0f))
      return false;
   const z2dVector xUnit = xAxis / width;
   const z2dVector yUnit = yAxis / height;
   // The first tile is partly panned out of view, so the grid's origin lies outside corner 0 by
   // the hidden part of that tile.
   const z2dVector origin =
       getWorldClipCorner(0) - (xUnit * (mTileSizeX * sx.fraction) + yUnit * (mTileSizeY * sy.fraction));
   // A point outside the layer's own area misses, whatever the pan.
   const z2dVector inArea = worldPoint - getWorldClipCorner(0);
   const F32 ax = inArea.dot(xUnit);
   const F32 ay = inArea.dot(yUnit);
   if (ax < 0.0f || ay < 0.0f || ax >= width || ay >= height)
      return false;
   const z2dVector d = worldPoint - origin;
   const F32 lx = d.dot(xUnit);
   const F32 ly = d.dot(yUnit);
   // Cutting off the decimals works as rounding down here, because the area test has already ruled
   // out negative distances.
   const S64 ix = Z2DTiles::toIndex(F64(lx) / mTileSizeX);
   const S64 iy = Z2DTiles::toIndex(F64(ly) / mTileSizeY);
   // The unwrapped index is needed for this test, since a wrapped one always looks valid. With 8
   // columns, base 7 and ix 2 give 9: a miss without wrapping, column 1 with it.
   if (!mWrapX && (sx.base + ix < 0 || sx.base + ix >= S64(mTileCountX)))
      return false;
   if (!mWrapY && (sy.base + iy < 0 || sy.base + iy >= S64(mTileCountY)))
      return false;
   column = Z2DTiles::wrapIndex(S64(sx.wrapped) + ix, mTileCountX);
   row = Z2DTiles::wrapIndex(S64(sy.wrapped) + iy, mTileCountY);
   return true;
}

//------------------------------------------------------------------------------
// Editor aids

void z2dTileLayer::setCursorIconActive(bool on, F32 period)
{
   mCursorIconActive = on;
   mCursorBlinkPeriod = period;
   // The blink restarts with the cursor shown, so switching it on is visible at once for a full
   // period.
   mCursorBlinkCountdown = period;
   mCursorShown = true;
}

void z2dTileLayer::setCursorPosition(U32 column, U32 row)
{
   mCursorX = column;
   mCursorY = row;
   // Restarting the period keeps the cursor shown while it is being moved, instead of letting it
   // blink out between steps.
   mCursorBlinkCountdown = mCursorBlinkPeriod;
   mCursorShown = true;
}

void z2dTileLayer::setTileIcons(const char* imageMapName)
{
   z2dImageMapDatablock* map = dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(imageMapName));
   if (!z2dBaseDatablock::isUsable(map))
   {
      Con::printWarning("z2dTileLayer::setTileIcons() - z2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return;
   }
   // At least two frames are required, and a map that fails either check leaves the icons set
   // earlier in place.
   if (map->getFrameCount() < 2)
   {
      Con::printWarning("z2dTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! "
                        "(%s)",
                        S32(map->getFrameCount()), 2, imageMapName);
      return;
   }
   mTileIcons.set(map);
}

//------------------------------------------------------------------------------
// The layer-file field

bool z2dTileLayer::setLayerFileField(void* object, const char* data)
{
   z2dTileLayer* layer = static_cast<z2dTileLayer*>(object);
   const char* value = data ? data : "";
   // A single dash clears the stored name but leaves the tiles alone.
   if (platformStricmp(value, "-") == 0)
   {
      layer->mLayerFile = StringTable_insert("");
      return false;
   }
   z2dSceneGraph* scene = layer->getSceneGraph();
   bool rejoin = false;
   // A layer may get its file name before it belongs to a scene with a tile map; the scene being
   // loaded then supplies the map.
   if (!scene || !dynamic_cast<z2dTileMap*>(scene->getGlobalTileMap()))
   {
      scene = z2dSceneGraph::getLevelLoadingScene();
      rejoin = true;
   }
   z2dTileMap* map = scene ? dynamic_cast<z2dTileMap*>(scene->getGlobalTileMap()) : nullptr;
   // With no name or no map there is nothing to load, so just the name is stored and the existing
   // cells stay.
   if (!*value || !map)
   {
      layer->mLayerFile = StringTable_insert(value);
      return false;
   }
   layer->freeGrid();
   layer->createLayer(1, 1, 1.0f, 1.0f);
   // The layer joins the map before loading because the tile setters need an owner to supply their
   // nodes.
   if (layer->getOwner() != map)
      map->addTileLayer(layer);
   if (rejoin)
      layer->clearLayer();
   layer->loadTileLayer(value);
   return false;
}
