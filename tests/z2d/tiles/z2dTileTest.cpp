// Tile maps and layers: node sharing, the layer list, cells and their
// setters, resizing, pan, wrap and picking, the cursor, the layer-file
// field, tile collision, the stream blocks against golden files, and the
// script forms.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Z2D/tiles/z2dActiveTile.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "core/memStream.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "z2dTileTestSupport.h"

using z2dtest::countLines;
using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
// Each test runs against a freshly started Sim holding the tile resources, one scene named
// TileScene and that scene's global tile map. Tests build layers through layer(), act on them
// directly or by script, and check both the state and the console lines seen by sawLine. The
// scene's name matters, because script strings in the tests refer to it.
class Z2DTileTest : public z2dtest::Z2DFixture
{
 protected:
   // Both pointers are borrowed: the fixture deletes neither, and they are not to be used once
   // TearDown has shut the Sim down.
   z2dSceneGraph* scene = nullptr;
   z2dTileMap* map = nullptr;

   // The map is taken from the scene, so the scene has to exist first. A fatal failure here keeps
   // the test body from running, which is why the tests use map without checking it.
   void SetUp() override
   {
      Z2DFixture::SetUp();
      z2dtest::makeTileResources();
      scene = makeScene("TileScene");
      map = z2dtest::globalTileMap(scene);
      ASSERT_NE(map, nullptr);
   }

   // The Sim goes down before the tile resources are dropped, so no layer or datablock of the test
   // outlives it while still using them. It is started again before the base class does its own
   // teardown.
   void TearDown() override
   {
      Sim::shutDown();
      Sim::startUp();
      z2dtest::dropTileResources();
      Z2DFixture::TearDown();
   }

   // Makes a layer of square tiles in the shared map and turns the id that createTileLayer returns
   // into a pointer. The layer stays in the map, so a test that makes several also has them all in
   // the map's node and controller lists.
   z2dTileLayer* layer(U32 countX, U32 countY, F32 size = 10.0f)
   {
      z2dTileLayer* made = z2dtest::layerOf(map, map->createTileLayer(countX, countY, size, size));
      // An ASSERT cannot be used in a function that returns a value, so a failed creation is
      // reported here and the null pointer still reaches the caller.
      EXPECT_NE(made, nullptr);
      return made;
   }

   // Looked up by name on each call, so no pointer is kept across tests. The result is null if the
   // name is not registered or belongs to another type.
   static z2dImageMapDatablock* cells() { return dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject("TileCells")); }
};

// Gives the file's contents as a U8 vector the caller may change. The stream tests need a writable
// data pointer, and some of them damage a byte on purpose.
std::vector<U8> readGolden(const char* name)
{
   const std::string text = plxtest::readFile(plxtest::dataPath(std::string("z2d/tiles/") + name));
   return std::vector<U8>(text.begin(), text.end());
}

/// The layer's own block (header, version, body) read from bytes.
bool loadLayerBlock(z2dTileLayer* layer, std::vector<U8> bytes)
{
   // The bytes are taken by value so that the stream has a writable buffer that lives until
   // loading ends. The two flags open the stream for reading, and saveLayerBlock passes them the
   // other way round for writing.
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return z2dTileLayer::getStreamTable().loadBlock(layer, stream, layer->getSceneGraph(), nullptr, false);
}

// Writes the layer's block into a buffer of 65536 bytes and cuts it to what was written, so a test
// layer's block has to fit that size. A new write key is drawn for each call because a key already
// used can make an object write nothing more, as the active tile test shows.
std::vector<U8> saveLayerBlock(z2dTileLayer* layer)
{
   std::vector<U8> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   EXPECT_TRUE(z2dTileLayer::getStreamTable().saveBlock(layer, stream, Z2DStream::newWriteKey(), 0));
   buffer.resize(stream.getPosition());
   return buffer;
}

TEST_F(Z2DTileTest, CellsOfOneFrameShareOneNodeAcrossLayersUntilTheLastIsCleared)
{
   z2dTileLayer* a = layer(2, 2);
   z2dTileLayer* b = layer(2, 2);
   // Locks are counted against this starting value, since the datablock may already be held
   // elsewhere. What matters is the difference: one more while the node exists, however many cells
   // use it, and none after it is gone.
   const U32 locksBefore = cells()->getLockCount();
   ASSERT_TRUE(a->setStaticTile(0, 0, "TileCells", 3));
   ASSERT_TRUE(b->setStaticTile(1, 1, "TileCells", 3));
   ASSERT_EQ(map->getNodes().size(), 1u);
   EXPECT_EQ(map->getNodes()[0]->mUseCount, 2u);
   EXPECT_EQ(cells()->getLockCount(), locksBefore + 1);
   // Clearing one of the two users lowers the count from 2 to 1 and must leave the node alive,
   // because the other layer's cell still points to it.
   a->clearTile(0, 0);
   ASSERT_EQ(map->getNodes().size(), 1u);
   EXPECT_EQ(map->getNodes()[0]->mUseCount, 1u);
   b->clearTile(1, 1);
   EXPECT_TRUE(map->getNodes().empty());
   EXPECT_EQ(cells()->getLockCount(), locksBefore);
}

// The last argument of setAnimatedTile chooses between joining the map's shared node for that
// animation (false) and getting a node of its own (true).
TEST_F(Z2DTileTest, OneControllerDrivesEveryCellOfAnAnimationOncePerTick)
{
   z2dTileLayer* grid = layer(10, 10);
   for (U32 y = 0; y < 10; y++)
      for (U32 x = 0; x < 10; x++)
         ASSERT_TRUE(grid->setAnimatedTile(x, y, "TileSpin", false));
   ASSERT_EQ(map->getControllers().size(), 1u);
   z2dAnimationController* shared = map->getControllers()[0];
   // If each of the 100 cells advanced the controller, these ticks would add 100 x 0.16 = 16
   // seconds of animation instead of 0.16.
   runTicks(10);
   // Ten ticks of 16 ms: one advance each, not a hundred.
   EXPECT_NEAR(shared->getAnimationTime(), 0.16f, 0.02f);

   // A private node stays private: later cells never join it, also after
   // the layer is read back from its block.
   ASSERT_TRUE(grid->setAnimatedTile(0, 0, "TileSpin", true));
   // Cell (1, 0) asks for a shared node again and must find the old one, not the private one just
   // made for (0, 0). That leaves two controllers: the shared one and the private one.
   ASSERT_TRUE(grid->setAnimatedTile(1, 0, "TileSpin", false));
   EXPECT_EQ(map->getControllers().size(), 2u);
   const std::vector<U8> bytes = saveLayerBlock(grid);
   // The copy lives in the same map, so its shared cells join the existing controller and its one
   // private cell brings a new one: 2 + 1 = 3. The shared cell set afterwards adds none.
   z2dTileLayer* copy = layer(1, 1);
   ASSERT_TRUE(loadLayerBlock(copy, bytes));
   EXPECT_EQ(map->getControllers().size(), 3u);
   ASSERT_TRUE(copy->setAnimatedTile(2, 0, "TileSpin", false));
   EXPECT_EQ(map->getControllers().size(), 3u);
}

TEST_F(Z2DTileTest, TheLayerListKeepsOrderOnDeletionAndMovesTheLastOnRemoval)
{
   const S32 ids[3] = {map->createTileLayer(1, 1, 1, 1), map->createTileLayer(1, 1, 1, 1),
                       map->createTileLayer(1, 1, 1, 1)};
   // deleteTileLayer takes an index into the list, not an id. The later layers move down, so [0,
   // 1, 2] becomes [1, 2], and the layer object itself is gone from the Sim.
   map->deleteTileLayer(0);
   ASSERT_EQ(map->getTileLayerCount(), 2u);
   EXPECT_EQ(map->getTileLayer(0), ids[1]);
   EXPECT_EQ(map->getTileLayer(1), ids[2]);
   EXPECT_EQ(Sim::lookupObjectById(SimObjectId(ids[0])), nullptr);

   const S32 third = map->createTileLayer(1, 1, 1, 1);
   // removeTileLayer takes the layer itself and fills the gap with the last entry: [1, 2, third]
   // becomes [third, 2]. Code that holds a list index across a removal may therefore find another
   // layer there.
   map->removeTileLayer(z2dtest::layerOf(map, ids[1]));
   EXPECT_EQ(map->getTileLayer(0), third);
   EXPECT_EQ(map->getTileLayer(1), ids[2]);
   EXPECT_EQ(map->getTileLayer(3), -1);
   EXPECT_TRUE(sawLine("z2dTileMap::getTileLayer() - Invalid Tile Layer '3'!  Currently '2' Layers available."));

   struct Case
   {
      U32 cx, cy;
      F32 sx, sy;
      const char* warning;
   };
   // In the last case the product is 2^32 + 65536, which wraps to 65536 in 32 bits. A check on the
   // wrapped product alone would see a modest grid, so the refusal has to notice the overflow.
   const Case refused[] = {
       {0, 4, 16, 16, "z2dTileMap::createTileLayer() - Invalid Tile Count [0/4]"},
       {4, 4, 0, 16, "z2dTileMap::createTileLayer() - Invalid Tile Size [0.000000/16.000000]"},
       {65536, 65537, 1, 1, "z2dTileMap::createTileLayer() - Invalid Tile Count [65536/65537]"},
   };
   for (const Case& c : refused)
   {
      // A refused creation answers 0, whereas getTileLayer answers -1 for a bad index. The two
      // failure values are not interchangeable.
      EXPECT_EQ(map->createTileLayer(c.cx, c.cy, c.sx, c.sy), 0);
      EXPECT_TRUE(sawLine(c.warning)) << c.warning;
   }
   EXPECT_EQ(map->getTileLayerCount(), 2u);

   // Saving needs a layer before it needs a scene.
   z2dTileMap loose;
   EXPECT_FALSE(loose.saveTileMap("nowhere.tmap"));
   EXPECT_TRUE(sawLine("z2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!"));
}

TEST_F(Z2DTileTest, CellSettersCheckPositionsAndAReplacedTileKeepsItsCellSettings)
{
   z2dTileLayer* grid = layer(3, 2);
   EXPECT_TRUE(grid->setStaticTile(2, 1, "TileCells", 0));
   EXPECT_FALSE(grid->setStaticTile(3, 0, "TileCells", 0));
   EXPECT_TRUE(sawLine("z2dTileLayer::setStaticTile() - Invalid Tile Position! (3, 0)"));
   z2dTileLayer::cTileCell* cell = nullptr;
   // U32(-1) is 4294967295, what a script's -1 becomes as an unsigned column. It must be refused
   // by the range check and not wrap round to a valid cell.
   EXPECT_FALSE(grid->getTileCell(U32(-1), 0, cell));
   // Position (0, 0) is inside the grid but holds no tile, so there is nothing to attach a script
   // to. This is refused with a different warning from a position outside the grid.
   EXPECT_FALSE(grid->setTileScript(0, 0, "x"));
   EXPECT_TRUE(sawLine("z2dTileLayer::setTileScript() - Empty Tile Position! (0, 0)"));

   // A replaced tile keeps script, flip and custom triangle; the script fires anew.
   const z2dVector triangle[3] = {z2dVector(-1, -1), z2dVector(1, -1), z2dVector(0, 1)};
   ASSERT_TRUE(grid->setTileScript(2, 1, "go"));
   ASSERT_TRUE(grid->setTileFlip(2, 1, true, false));
   ASSERT_TRUE(grid->setTileCollisionActive(2, 1, true));
   ASSERT_TRUE(grid->setTileCollisionPolyCustom(2, 1, 3, triangle));
   // getTileCell returns true for any position inside the grid, also an empty one, and then sets
   // the pointer to null. Both parts of the condition are needed before the cell is used.
   ASSERT_TRUE(grid->getTileCell(2, 1, cell) && cell);
   // Marked by hand as already fired, so that the check after the replacement proves the mark was
   // reset and not merely never set.
   cell->mScriptActioned = true;
   ASSERT_TRUE(grid->setStaticTile(2, 1, "TileCells", 5));
   // The pointer is fetched again because replacing a tile may replace its cell, and the old
   // pointer must not be relied on afterwards.
   ASSERT_TRUE(grid->getTileCell(2, 1, cell) && cell);
   EXPECT_STREQ(cell->mScript, "go");
   EXPECT_FALSE(cell->mScriptActioned);
   EXPECT_TRUE(cell->mFlipX);
   EXPECT_TRUE(cell->mCollisionActive);
   EXPECT_EQ(cell->mpPhysics->getCollisionPolyLocal().size(), 3u);
   EXPECT_STREQ(grid->getTileType(2, 1), "static TileCells 5");

   // A frame past the last leaves the position empty, also where a tile was.
   EXPECT_FALSE(grid->setStaticTile(2, 1, "TileCells", 6));
   EXPECT_TRUE(sawLine(
       "z2dTileLayer::setStaticTile() - Invalid Frame selected for z2dImageMapDatablock Datablock! (TileCells, 6)"));
   // The call succeeds with a null cell: the position is valid but now empty. Frames 0 to 5 exist,
   // so 6 is the first one refused, and the old tile's node goes too because this cell was its
   // last user.
   ASSERT_TRUE(grid->getTileCell(2, 1, cell));
   EXPECT_EQ(cell, nullptr);
   EXPECT_TRUE(map->getNodes().empty());
}

TEST_F(Z2DTileTest, ResizingKeepsTheCellsThatStillFit)
{
   z2dTileLayer* grid = layer(4, 4);
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
      {
         // The column number serves as the frame, so the 16 cells share four nodes with four uses
         // each. The custom data records each cell's original column and row.
         ASSERT_TRUE(grid->setStaticTile(x, y, "TileCells", x));
         ASSERT_TRUE(grid->setTileCustomData(x, y, (std::to_string(x) + " " + std::to_string(y)).c_str()));
      }
   // The grid gets narrower and taller in one step. Counting row by row, cell (1, 2) is number 9
   // with four columns but number 5 with two, so cells have to be carried over by column and row
   // and not by flat index.
   grid->resizeLayer(2, 5);
   EXPECT_EQ(grid->getTileCountX(), 2u);
   EXPECT_EQ(grid->getTileCountY(), 5u);
   for (U32 y = 0; y < 5; y++)
      for (U32 x = 0; x < 2; x++)
      {
         z2dTileLayer::cTileCell* cell = nullptr;
         ASSERT_TRUE(grid->getTileCell(x, y, cell));
         // Row 4 is new and must come up empty, while rows 0 to 3 keep their own data.
         if (y == 4)
            EXPECT_EQ(cell, nullptr);
         else
         {
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(std::string(cell->mCustomData), std::to_string(x) + " " + std::to_string(y));
         }
      }
   // Frames 2 and 3 lived only in the released columns.
   EXPECT_EQ(map->getNodes().size(), 2u);
   // Two columns of four rows remain, so the two nodes share eight uses. A cell released without
   // giving up its node would make this sum too high.
   EXPECT_EQ(map->getNodes()[0]->mUseCount + map->getNodes()[1]->mUseCount, 8u);
   // A zero in either axis refuses the whole resize, so the height stays at 5 and does not become
   // 3.
   grid->resizeLayer(0, 3);
   EXPECT_TRUE(sawLine("z2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!"));
   EXPECT_EQ(grid->getTileCountY(), 5u);
}

TEST_F(Z2DTileTest, PolarAutoPanTurnsFromUpClockwise)
{
   z2dTileLayer* grid = layer(1, 1);
   // 450 is 360 + 90, so a full extra turn must give the same direction, to the right.
   for (F32 degrees : {90.0f, 450.0f})
   {
      grid->setAutoPanPolar(degrees, 10.0f);
      EXPECT_NEAR(grid->getAutoPan().x, 10.0f, 1e-4f);
      EXPECT_NEAR(grid->getAutoPan().y, 0.0f, 1e-4f);
   }
   grid->setAutoPanPolar(0.0f, 10.0f);
   // Y grows downwards, so an upward pan of 10 is -10 in y.
   EXPECT_NEAR(grid->getAutoPan().y, -10.0f, 1e-4f);
}

TEST_F(Z2DTileTest, PickingFollowsPanAndWrap)
{
   // Three 10-unit columns over an area of 30 x 10 whose first corner is (0, 0).
   z2dTileLayer* grid = layer(3, 1);
   grid->setArea(z2dVector(0, 0), z2dVector(30, 10));
   grid->updateSpatialConfig(false);
   // The pan is added to the point's offset in the area. With -5, the point 2.5 falls at -2.5,
   // which is column -1: column 2 when wrapped, nothing otherwise. The point 12.5 falls at 7.5, in
   // column 0, and 24 at 19, in column 1.
   grid->setPanPosition(-5.0f, 0.0f);
   struct Case
   {
      F32 x;
      bool wrap;
      bool hit;
      U32 column;
   };
   // The last case shows that the area's right edge does not belong to it: x = 30 misses even with
   // wrap on, just as -1 does on the left.
   const Case cases[] = {
       {2.5f, true, true, 2},   // before column 0: the repeat of column 2
       {2.5f, false, false, 0}, // ... which is nothing without wrap
       {12.5f, true, true, 0},  {12.5f, false, true, 0},
       {24.0f, false, true, 1}, {-1.0f, true, false, 0}, // outside the area
       {30.0f, true, false, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.x);
      grid->setWrap(c.wrap, false);
      // 99 is no valid column or row here, so a hit that forgets to write its result cannot pass
      // by chance.
      U32 column = 99, row = 99;
      EXPECT_EQ(grid->pickTile(z2dVector(c.x, 5.0f), column, row), c.hit);
      if (c.hit)
      {
         EXPECT_EQ(column, c.column);
         EXPECT_EQ(row, 0u);
      }
   }

   // Auto-pan of -1 tile per second, wrapped: the column under a point
   // cycles 0, 2, 1, ... second by second, however far the pan has run.
   grid->setWrap(true, false);
   grid->setPanPosition(0.0f, 0.0f);
   grid->setAutoPan(-10.0f, 0.0f);
   std::vector<U32> seen;
   // No ticks run in this loop, so the auto-pan does not move the layer and the pan is set by hand
   // to where it would be after that many seconds.
   for (U32 second = 0; second < 12; second++)
   {
      U32 column = 0, row = 0;
      grid->setPanPosition(-10.0f * F32(second), 0.0f);
      ASSERT_TRUE(grid->pickTile(z2dVector(5.0f, 5.0f), column, row));
      seen.push_back(column);
   }
   // The column at second i is -i brought into 0 to 2. For i = 1 this is 3 - 1 = 2, for i = 2 it
   // is 1, and for i = 3 the outer remainder turns 3 into 0.
   for (U32 i = 0; i < seen.size(); i++)
      EXPECT_EQ(seen[i], (3 - i % 3) % 3) << i;
   const F32 before = grid->getPanPosition().x;
   // 60 ticks of 16 ms are 0.96 seconds, which at -10 units per second moves the pan by -9.6 from
   // wherever the loop left it.
   runTicks(60);
   EXPECT_NEAR(grid->getPanPosition().x, before - 9.6f, 0.2f);
}

TEST_F(Z2DTileTest, TheCursorBlinksAndShowsAtOnceWhenMoved)
{
   z2dTileLayer* grid = layer(3, 3);
   grid->setCursorIconActive(true);
   EXPECT_TRUE(grid->getCursorShown());
   // 17 x 16 ms = 272 ms, past the first phase of 250 ms but well before a second one would end at
   // 500 ms and show the cursor again.
   runTicks(17); // over 0.25 s: one phase is over
   EXPECT_FALSE(grid->getCursorShown());
   // The cursor is in its hidden phase here, so seeing it without another tick shows that the move
   // itself brings it back.
   grid->setCursorPosition(1, 1);
   EXPECT_TRUE(grid->getCursorShown());
}

TEST_F(Z2DTileTest, LayerFileMinusEmptiesTheFieldAndLeavesTheTiles)
{
   z2dTileLayer* grid = layer(2, 2);
   ASSERT_TRUE(grid->setStaticTile(0, 0, "TileCells", 0));
   // The field takes a lone "-" as an empty file name and does not try to load it as a path. The
   // tile set before proves the grid was neither reloaded nor cleared.
   grid->setFieldText(StringTable_insert("LayerFile"), nullptr, "-");
   EXPECT_STREQ(grid->getLayerFile(), "");
   EXPECT_STREQ(grid->getTileType(0, 0), "static TileCells 0");
}

TEST_F(Z2DTileTest, OnlyActiveTileClassesAreMadeForCells)
{
   z2dTileLayer* grid = layer(2, 1);
   // Counted before the attempts, so that an object made first and rejected afterwards would show
   // up if it were left behind.
   const S32 objects = Sim::getObjectCount();
   for (const char* foreign : {"z2dSceneGraph", "SimObject", "NoSuchClass", "z2dTileLayer"})
   {
      SCOPED_TRACE(foreign);
      EXPECT_EQ(grid->setActiveTile(0, 0, foreign, ""), 0);
      EXPECT_TRUE(sawLine(std::string("z2dTileMap::createActiveTileNode() - Couldn't create z2dActiveTile class (") +
                          foreign + ")"));
   }
   EXPECT_EQ(Sim::getObjectCount(), objects);
   // On success the new tile's Sim id comes back, whereas a refusal gives 0.
   const S32 id = grid->setActiveTile(1, 0, "z2dTestTile", "");
   z2dTestTile* tile = dynamic_cast<z2dTestTile*>(Sim::lookupObjectById(SimObjectId(id)));
   ASSERT_NE(tile, nullptr);
   EXPECT_STREQ(grid->getTileType(1, 0), "active z2dTestTile");
   // The map ticks it: brightness rises from its phase and wraps once a second.
   const F32 phase = tile->getPhase();
   // 25 x 16 ms = 0.4 seconds of pulse. Brightness is the fraction of phase plus pulse, so a phase
   // of 0.8 would give 1.2 and hence 0.2.
   runTicks(25);
   EXPECT_NEAR(tile->getPulse(), 0.4f, 0.02f);
   EXPECT_NEAR(tile->getBrightness(), std::fmod(phase + tile->getPulse(), 1.0f), 1e-4f);
   // The active tile belongs to its cell, so clearing the cell deletes the object. A pointer such
   // as tile is dead from here on.
   grid->clearTile(1, 0);
   EXPECT_EQ(Sim::lookupObjectById(SimObjectId(id)), nullptr);
}

TEST_F(Z2DTileTest, CollisionListsOnlyTheActiveTilesUnderTheAreaAtTheirPlaces)
{
   // Ten 10-unit columns, five rows, a wall of collision tiles along row 3.
   z2dTileLayer* grid = layer(10, 5);
   grid->setArea(z2dVector(0, 0), z2dVector(100, 50));
   grid->updateSpatialConfig(false);
   for (U32 x = 0; x < 10; x++)
   {
      ASSERT_TRUE(grid->setStaticTile(x, 3, "TileCells", 0));
      // Column 4 gets a tile but stays inactive, so a missing body there shows that the flag is
      // obeyed and not merely that the cell is empty.
      ASSERT_TRUE(grid->setTileCollisionActive(x, 3, x != 4));
   }
   // The rectangle is position and size: it covers x from 22 to 47 and y from 25 to 35, which
   // touches columns 2, 3 and 4 of row 3. A body sits at its tile's centre, so column 2 is at (25,
   // 35).
   Vector<z2dPhysics*>& shapes = grid->getCollisionShapes(RectF(22, 25, 25, 10));
   ASSERT_EQ(shapes.size(), 2u); // columns 2 and 3; column 4 is not active
   EXPECT_EQ(shapes[0]->getPosition(), z2dVector(25, 35));
   EXPECT_EQ(shapes[1]->getPosition(), z2dVector(35, 35));
   EXPECT_TRUE(grid->getCollisionShapes(RectF(22, 0, 25, 20)).empty());
   EXPECT_TRUE(grid->getCollisionShapes(RectF(200, 30, 10, 10)).empty());

   // Turned by 30 degrees the bodies turn with the layer.
   grid->setRotation(30.0f);
   // The new rotation has to be worked into the layer's bounds before getWorldClipRect is asked
   // for them.
   grid->updateSpatialConfig(false);
   Vector<z2dPhysics*>& turned = grid->getCollisionShapes(grid->getWorldClipRect());
   ASSERT_FALSE(turned.empty());
   for (z2dPhysics* body : turned)
      EXPECT_NEAR(body->getRotation(), 30.0f, 1e-4f);
   // Ten columns less the inactive column 4.
   EXPECT_EQ(turned.size(), 9u);

   // Panned by half its width without wrap, nothing past the last column.
   grid->setPanPosition(50.0f, 0.0f);
   Vector<z2dPhysics*>& panned = grid->getCollisionShapes(grid->getWorldClipRect());
   EXPECT_EQ(panned.size(), 5u); // columns 5 to 9
}

TEST_F(Z2DTileTest, ABoxLandsOnTheTileFloorAndSlidesAlongIt)
{
   // A floor of twenty 10-unit tiles whose top is y = 100, one tile missing
   // far to the right; a box dropped above it while moving right.
   z2dTileLayer* floor = layer(20, 1);
   floor->setArea(z2dVector(0, 100), z2dVector(200, 110));
   floor->updateSpatialConfig(false);
   // The floor does not send collisions, it only receives them. The box is the one that sends, so
   // the contact is found from its side.
   floor->setCollisionActive(false, true);
   // All twenty cells carry a body, which gives the box solid ground from x = 0 to 200.
   for (U32 x = 0; x < 20; x++)
   {
      ASSERT_TRUE(floor->setStaticTile(x, 0, "TileCells", 0));
      ASSERT_TRUE(floor->setTileCollisionActive(x, 0, true));
   }
   // Y grows downwards, so this force pulls the box towards the floor.
   scene->setConstantForce(z2dVector(0, 50), true);
   eval("$box = new z2dSceneObject() { scenegraph = TileScene; Position = \"20 80\"; Size = \"10 10\"; "
        "CollisionActiveSend = true; CollisionDetectionMode = POLYGON; CollisionResponseMode = CLAMP; "
        "LinearVelocity = \"10 0\"; };");
   z2dSceneObject* box = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(eval("return $box;").c_str()));
   ASSERT_NE(box, nullptr);
   // 180 x 16 ms = 2.88 seconds. The box starts at x = 20 with speed 10 and should end near 48.8,
   // having crossed the seams between several tiles. Catching on a seam would cost it speed and
   // fail the checks below.
   runTicks(180); // about three seconds
   // Resting on the floor (its bottom at 100) and still sliding to the right.
   EXPECT_NEAR(box->getPosition().y, 95.0f, 0.6f);
   EXPECT_GT(box->getPosition().x, 40.0f);
   EXPECT_LT(box->getPosition().x, 200.0f);
   EXPECT_NEAR(box->getPhysics().getLinearVelocity().x, 10.0f, 0.5f);
}

TEST_F(Z2DTileTest, CollisionSettingsAndTheLayerWidePolygon)
{
   z2dTileLayer* grid = layer(2, 2);
   for (U32 y = 0; y < 2; y++)
      for (U32 x = 0; x < 2; x++)
         ASSERT_TRUE(grid->setStaticTile(x, y, "TileCells", 0));
   // The collision text starts with the active flag, then the x and y scale, then the number of
   // corners. A new tile is thus inactive with a four-cornered polygon.
   EXPECT_EQ(std::string(grid->getTileCollision(0, 0)).substr(0, 2), "0 ");
   EXPECT_TRUE(std::string(grid->getTileCollision(0, 0)).find(" 4 ") != std::string::npos);

   // Each scale has to be above 0 and at most 1, and one bad axis refuses the pair.
   EXPECT_FALSE(grid->setTileCollisionScale(0, 0, z2dVector(1.5f, 1.0f)));
   EXPECT_TRUE(sawLine("Collision Scales cannot be greater than one! '1.500000,1.000000'."));
   EXPECT_FALSE(grid->setTileCollisionScale(0, 0, z2dVector(0.0f, 1.0f)));
   EXPECT_TRUE(sawLine("Collision Scales must be greater than zero! '0.000000,1.000000'."));
   EXPECT_FALSE(grid->setTileCollisionPolyPrimitive(0, 0, 65));
   EXPECT_TRUE(sawLine("Cannot generate a 65 edged collision polygon.  Maximum is 64!"));

   // The top-left half of the layer: tile (0, 0) whole, (1, 0) and (0, 1) a
   // triangle each, (1, 1) untouched.
   const z2dVector half[3] = {z2dVector(-1, -1), z2dVector(1, -1), z2dVector(-1, 1)};
   grid->setCollisionPolyCustom(3, half);
   z2dTileLayer::cTileCell* cell = nullptr;
   // Indexed by row first. The inactive tile (1, 1) keeps its four default corners, so its 4 does
   // not mean it was covered.
   const U32 expected[2][2] = {{4, 3}, {3, 4}};
   for (U32 y = 0; y < 2; y++)
      for (U32 x = 0; x < 2; x++)
      {
         ASSERT_TRUE(grid->getTileCell(x, y, cell) && cell);
         EXPECT_EQ(cell->mCollisionActive, !(x == 1 && y == 1)) << x << " " << y;
         EXPECT_EQ(cell->mpPhysics->getCollisionPolyLocal().size(), expected[y][x]) << x << " " << y;
      }
}

TEST_F(Z2DTileTest, LayerBlocksLoadFromGoldenFilesAndSaveBackTheSame)
{
   // The warning about old versions depends on this preference, and the check for it below needs
   // it switched on.
   Con::setVariable("$pref::Z2D::warnFileDeprecated", "1");
   // Version 3 comes first on purpose of the warning check: while it is tested, no line from the
   // version 2 load can be in the log yet.
   for (const char* name : {"tileLayerV3.bin", "tileLayerV2.bin"})
   {
      SCOPED_TRACE(name);
      const bool v3 = std::string(name) == "tileLayerV3.bin";
      // The layer starts with one cell, so the size of 3 x 1 checked below can only come from the
      // block.
      z2dTileLayer* grid = layer(1, 1);
      ASSERT_TRUE(loadLayerBlock(grid, readGolden(name)));
      EXPECT_EQ(grid->getTileCountX(), 3u);
      EXPECT_EQ(grid->getTileCountY(), 1u);
      EXPECT_EQ(grid->getTileSizeX(), 16.0f);
      EXPECT_TRUE(grid->getWrapX());
      EXPECT_FALSE(grid->getWrapY());
      EXPECT_EQ(grid->getPanPosition(), z2dVector(8.0f, 0.0f));
      // The drawn pan has to jump to the loaded value at once and not wait for a tick to catch up.
      EXPECT_EQ(grid->getRenderPan(), z2dVector(8.0f, 0.0f));
      EXPECT_EQ(grid->getAutoPan(), z2dVector(0.0f, -2.0f));
      z2dTileLayer::cTileCell* cell = nullptr;
      ASSERT_TRUE(grid->getTileCell(0, 0, cell));
      EXPECT_EQ(cell, nullptr);
      EXPECT_STREQ(grid->getTileType(1, 0), "static TileCells 4");
      ASSERT_TRUE(grid->getTileCell(1, 0, cell) && cell);
      // A version 2 block leaves the custom data empty, while the other cell fields checked here
      // load the same from both versions.
      EXPECT_STREQ(cell->mCustomData, v3 ? "gem" : "");
      EXPECT_STREQ(cell->mScript, "go");
      EXPECT_TRUE(cell->mScriptActioned && cell->mCollisionActive && cell->mFlipX && !cell->mFlipY);
      EXPECT_STREQ(cell->mpPhysics->getName(), "1 0");
      EXPECT_EQ(cell->mpPhysics->getOwner(), grid);
      EXPECT_STREQ(grid->getTileType(2, 0), "animated TileSpin");
      ASSERT_TRUE(grid->getTileCell(2, 0, cell) && cell);
      EXPECT_TRUE(cell->mFlipY);
      EXPECT_TRUE(static_cast<z2dTileMap::cAnimationTileNode*>(cell->mpTileNode)->mUnique);
      EXPECT_EQ(sawLine("z2dTileLayer::loadStream() - Loading Deprecated Version 2! (Save as higher version!)"), !v3);

      // Saved, read into another layer and saved again: the same bytes, and
      // the structure of the format table where no body is involved.
      const std::vector<U8> saved = saveLayerBlock(grid);
      z2dTileLayer* again = layer(1, 1);
      ASSERT_TRUE(loadLayerBlock(again, saved));
      EXPECT_EQ(saveLayerBlock(again), saved);
      // Compared with the version 3 file in both rounds, because a layer read from version 2 is
      // saved as version 3.
      const std::vector<U8> golden = readGolden("tileLayerV3.bin");
      // The sum is 43 bytes. The comparison skips the first 8, leaving 35, and the framing is
      // checked separately below by its id and by the version byte that follows it. The first
      // record is a single byte because cell (0, 0) is empty.
      const size_t head = 8 + 8 + 8 + 2 + 16 + 1; // framing, counts, sizes, wraps, pans, first record
      ASSERT_GT(saved.size(), head);
      EXPECT_TRUE(std::equal(golden.begin() + 8, golden.begin() + head, saved.begin() + 8));
      EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "2DTL");
      EXPECT_EQ(saved[4], 3);
   }
}

TEST_F(Z2DTileTest, ALoadedCellBodyKeepsEveryFieldItsBlockHolds)
{
   z2dTileLayer* grid = layer(2, 1);
   ASSERT_TRUE(grid->setStaticTile(1, 0, "TileCells", 0));
   const z2dVector triangle[3] = {z2dVector(-1, -1), z2dVector(1, -1), z2dVector(0, 1)};
   ASSERT_TRUE(grid->setTileCollisionPolyCustom(1, 0, 3, triangle));
   // The two scales differ, so a loader that swapped the axes would be caught.
   ASSERT_TRUE(grid->setTileCollisionScale(1, 0, z2dVector(0.5f, 0.75f)));
   z2dTileLayer::cTileCell* cell = nullptr;
   ASSERT_TRUE(grid->getTileCell(1, 0, cell) && cell);
   // Set directly on the cell's body. The values are compared exactly after loading, which holds
   // because the block keeps the floats without rounding.
   cell->mpPhysics->setFriction(0.7f);
   cell->mpPhysics->setRestitution(0.2f);

   z2dTileLayer* again = layer(1, 1);
   ASSERT_TRUE(loadLayerBlock(again, saveLayerBlock(grid)));
   z2dTileLayer::cTileCell* loaded = nullptr;
   ASSERT_TRUE(again->getTileCell(1, 0, loaded) && loaded);
   const z2dPhysics& body = *loaded->mpPhysics;
   ASSERT_EQ(body.getCollisionPolyLocal().size(), 3u);
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(body.getCollisionPolyLocal()[i], triangle[i]) << i;
   EXPECT_EQ(body.getCollisionPolyScale(), z2dVector(0.5f, 0.75f));
   EXPECT_EQ(body.getFriction(), 0.7f);
   EXPECT_EQ(body.getRestitution(), 0.2f);
   // It answers to its new layer and its tile.
   EXPECT_EQ(body.getOwner(), again);
   EXPECT_STREQ(body.getName(), "1 0");
   const std::string before = grid->getTileCollision(1, 0);
   EXPECT_EQ(std::string(again->getTileCollision(1, 0)), before);
}

TEST_F(Z2DTileTest, DamagedLayerBlocksAreRefusedWithoutAGridOrAForeignObject)
{
   struct Case
   {
      const char* file;
      const char* warning;
   };
   // 65536 x 65537 overflows 32 bits, but 1000 x 1000 does not, so the second count has to be
   // refused for another reason than overflow.
   const Case cases[] = {
       {"tileLayerV4.bin", "z2dTileLayer::loadStream() - Could not find handler for Version 4!"},
       {"tileLayerHuge.bin", "z2dTileLayer::loadStream() - Invalid Tile Count [65536/65537]!"},
       {"tileLayerShort.bin", "z2dTileLayer::loadStream() - Invalid Tile Count [1000/1000]!"},
       {"tileLayerForeign.bin", "Couldn't create z2dActiveTile class (z2dSceneGraph)"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      z2dTileLayer* grid = layer(1, 1);
      // Taken after the layer is made, so the layer itself is not part of the difference.
      const S32 objects = Sim::getObjectCount();
      EXPECT_FALSE(loadLayerBlock(grid, readGolden(c.file)));
      EXPECT_TRUE(sawLine(c.warning));
      // At most one cell may remain: either the starting grid or none, but no grid of the size the
      // damaged block asked for.
      EXPECT_LE(grid->getTileCountX() * grid->getTileCountY(), 1u);
      EXPECT_EQ(Sim::getObjectCount(), objects);
   }
   // Every cut of a good block fails cleanly.
   const std::vector<U8> good = readGolden("tileLayerV3.bin");
   // Cuts run from an empty stream upwards in steps of 7 bytes and stop short of the full length,
   // so the complete block, which would load, is never tried.
   for (size_t length = 0; length < good.size(); length += 7)
   {
      z2dTileLayer* grid = layer(1, 1);
      EXPECT_FALSE(loadLayerBlock(grid, std::vector<U8>(good.begin(), good.begin() + length))) << length;
   }
}

TEST_F(Z2DTileTest, AFailedLayerFileLoadLeavesALayerThatSavesAndClones)
{
   // Layer and map files land in a preferences folder of this test's own.
   const char* data = std::getenv("XDG_DATA_HOME");
   // Copied at once, because the pointer from getenv may stop being valid when the variable is
   // set. Later the pointer is only compared with null.
   const std::string savedData = data ? data : "";
   ::setenv("XDG_DATA_HOME", plxtest::makeScratchDir("tileLayerPrefs").c_str(), 1);

   z2dTileLayer* source = layer(3, 2);
   ASSERT_TRUE(source->setStaticTile(1, 1, "TileCells", 2));
   // Saving also records the full path in the layer's file field, which is read back below to find
   // the file on disk.
   ASSERT_TRUE(source->saveTileLayer("layers/good.lyr"));
   // The same file with its layer block at a version no reader knows.
   const std::string goodPath = source->getLayerFile();
   std::string bytes = plxtest::readFile(goodPath);
   const size_t block = bytes.find("2DTL");
   ASSERT_NE(block, std::string::npos);
   // The version follows the four letters of the block id, lowest byte first, so this one byte
   // turns version 3 into 4.
   bytes[block + 4] = 4;
   // Drops the 8 characters of "good.lyr" and keeps the folder.
   const std::string refusedPath = goodPath.substr(0, goodPath.size() - 8) + "refused.lyr";
   ASSERT_TRUE(plxtest::writeFile(refusedPath, bytes));

   const char* files[] = {"layers/missing.lyr", refusedPath.c_str()};
   for (const char* file : files)
   {
      SCOPED_TRACE(file);
      z2dTileLayer* failed = layer(3, 2);
      // The layer holds a tile before the load, so the zero counts below show that a failed load
      // empties a filled layer, for a missing file as well as for a refused one.
      ASSERT_TRUE(failed->setStaticTile(2, 1, "TileCells", 1));
      EXPECT_FALSE(failed->loadTileLayer(file));
      // No grid and no cells: nothing is left to count either.
      EXPECT_EQ(failed->getTileCountX(), 0u);
      EXPECT_EQ(failed->getTileCountY(), 0u);
      z2dTileLayer::cTileCell* cell = nullptr;
      // With no columns or rows, even (0, 0) is outside the grid, so the call fails instead of
      // giving a null cell.
      EXPECT_FALSE(failed->getTileCell(0, 0, cell));

      EXPECT_TRUE(failed->saveTileLayer("layers/afterFailure.lyr"));
      // The map is saved with the emptied layer in it, next to the intact source layer.
      ASSERT_TRUE(map->saveTileMap("layers/afterFailure.map"));
      EXPECT_GT(plxtest::readFile(getPrefsPath("layers/afterFailure.map")).size(), 0u);
      z2dSceneObject* copy = failed->clone(false);
      ASSERT_NE(copy, nullptr);
      EXPECT_EQ(dynamic_cast<z2dTileLayer*>(copy)->getTileCountX(), 0u);

      // The emptied layer takes a good file again.
      EXPECT_TRUE(failed->loadTileLayer("layers/good.lyr"));
      EXPECT_STREQ(failed->getTileType(1, 1), "static TileCells 2");
      // Both are removed so that the next round's map file does not contain layers left from this
      // one.
      copy->deleteFromSim();
      failed->deleteFromSim();
   }
   // A variable that was not set must be removed again, since an empty value is not the same as
   // none.
   if (data)
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
   else
      ::unsetenv("XDG_DATA_HOME");
}

TEST_F(Z2DTileTest, ActiveTileBlocksMatchTheGoldenFile)
{
   z2dTestTile tile;
   std::vector<U8> bytes = readGolden("testTile.bin");
   MemStream in(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(tile.loadStream(in, nullptr));
   EXPECT_EQ(tile.getPulse(), 0.25f);
   std::vector<U8> buffer(64);
   MemStream out(U32(buffer.size()), buffer.data(), false, true);
   const U32 key = Z2DStream::newWriteKey();
   ASSERT_TRUE(tile.saveStream(out, key, nullptr));
   // The second call reports success but adds no bytes, so the buffer still equals one golden
   // block.
   ASSERT_TRUE(tile.saveStream(out, key, nullptr)); // the same key writes nothing more
   buffer.resize(out.getPosition());
   EXPECT_EQ(buffer, bytes);

   z2dGunTurret turret;
   std::vector<U8> turretBytes(64);
   MemStream turretOut(U32(turretBytes.size()), turretBytes.data(), false, true);
   ASSERT_TRUE(turret.saveStream(turretOut, Z2DStream::newWriteKey(), nullptr));
   EXPECT_EQ(turretOut.getPosition(), 16u);

   // Damages the first byte of the id. The tile has loaded this very block before, so the refusal
   // can only be due to that byte.
   bytes[0] = 'X';
   MemStream bad(U32(bytes.size()), bytes.data(), true, false);
   EXPECT_FALSE(tile.loadStream(bad, nullptr));
   EXPECT_TRUE(sawLine("z2dActiveTile::loadStream() - Invalid Stream Header ID!"));
}

// The calls build on each other: setFrame fails because the turret has no image map yet, and the
// refused maps before the good one must not count as one.
TEST_F(Z2DTileTest, TurretScriptMethodsCheckTheirArguments)
{
   eval("$t = new z2dGunTurret();");
   EXPECT_EQ(eval("return $t.setFrame(0);"), "0");
   EXPECT_TRUE(sawLine("z2dGunTurret::setFrame() - Cannot set Frame without existing z2dImageMapDatablock Datablock!"));
   EXPECT_EQ(eval("return $t.setImageMap(NoMap);"), "0");
   EXPECT_TRUE(sawLine("z2dGunTurret::setImageMap() - z2dImageMapDatablock Datablock is invalid! (NoMap)"));
   EXPECT_EQ(eval("return $t.setImageMap(TileCells, 6);"), "0");
   EXPECT_TRUE(
       sawLine("z2dGunTurret::setImageMap() - Invalid Frame #6 for z2dImageMapDatablock Datablock! (TileCells)"));
   EXPECT_EQ(eval("return $t.setImageMap(TileCells, 5);"), "1");
   // The first name belongs to no object at all. The second is a real object, but a scene is not
   // something in a scene, so it is refused as well.
   EXPECT_EQ(eval("return $t.setTrackObject(nothing);"), "0");
   EXPECT_EQ(eval("return $t.setTrackObject(TileScene);"), "0");
   EXPECT_TRUE(sawLine("z2dGunTurret::setTrackObject() - Track Object is invalid! (TileScene)"));
   z2dSceneObject* target = makeObject();
   target->assignName("Target");
   EXPECT_EQ(eval("return $t.setTrackObject(Target);"), "1");
   z2dGunTurret* turret = dynamic_cast<z2dGunTurret*>(Sim::lookupObject(eval("return $t;").c_str()));
   ASSERT_NE(turret, nullptr);
   EXPECT_EQ(turret->getTrackObject(), target);
   // The turret must let go of a target that is deleted, otherwise it would go on following a dead
   // pointer.
   target->deleteFromSim();
   EXPECT_EQ(turret->getTrackObject(), nullptr);
}

TEST_F(Z2DTileTest, ScriptFormsOfPositionsSizesAndPolygons)
{
   eval("$map = TileScene.getGlobalTileMap();");
   struct Case
   {
      const char* script;
      const char* result;
   };
   // The cases run in order and share $map and $l: from the third case on, $l is the 4 x 4 layer
   // made there, and tiles set by one case are used by later ones. Moving or removing a case can
   // change the results after it. A frame left out means 0, and a single number for a size or
   // scale applies to both axes.
   const Case cases[] = {
       {"$l = $map.createTileLayer(\"4 4 16 16\"); return $l.getTileCount() SPC $l.getTileSize();",
        "4 4 16.000000 16.000000"},
       {"$l = $map.createTileLayer(\"4 4\", \"16 8\"); return $l.getTileSize();", "16.000000 8.000000"},
       {"$l = $map.createTileLayer(4, 4, 16, 16); return $l.getTileCountX();", "4"},
       {"$l.setStaticTile(\"2 3\", TileCells, 4); return $l.getTileType(2, 3);", "static TileCells 4"},
       {"$l.setStaticTile(2, 3, TileCells); return $l.getTileType(\"2 3\");", "static TileCells 0"},
       {"return $l.setStaticTile(\"2 3\", TileCells, 4, 5);", "0"},
       {"return $l.setTileCollisionActive(2, 3);", "0"},
       {"$l.setTileSize(8); return $l.getTileSize();", "8.000000 8.000000"},
       {"$l.setTileSize(\"8 4\"); return $l.getTileSize();", "8.000000 4.000000"},
       {"$l.setTileSize(8, 4); return $l.getTileSize();", "8.000000 4.000000"},
       {"$l.setStaticTile(1, 2, TileCells); $l.setTileCollisionScale(\"1 2 0.5\"); "
        "return getWords($l.getTileCollision(1, 2), 1, 2);",
        "0.500000 0.500000"},
       {"$l.setStaticTile(0, 0, TileCells); $l.setTileCollisionPolyCustom(\"0 0\", 3, \"-1 -1\", \"1 -1\", \"0 1\"); "
        "return getWord($l.getTileCollision(0, 0), 3);",
        "3"},
       {"$l.setTileCollisionPolyPrimitive(0, 0, 5); $l.setTileCollisionPolyCustom(\"0 0\", 3, \"-1 -1 1 -1 0 1\"); "
        "return getWord($l.getTileCollision(0, 0), 3);",
        "3"},
       {"return $l.setTileCollisionPolyCustom(0, 0, 2, \"-1 -1\");", "0"},
       {"return $l.pickTile(\"-100 -100\");", ""},
       {"return $map.getTileLayer(99);", "-1"},
       {"$l.setTileScript(0, 0, \"hello\", \"ignored\"); return $l.getTileScript(0, 0);", "hello"},
       {"$l.setTileFlip(\"0 0\", 1, 0); return $l.getTileFlip(0, 0);", "1 0"},
       {"return $l.getTileScriptActioned(0, 0);", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.script), c.result) << c.script;
   // These two lines come from the call with one argument too many and the one that lacks its on
   // or off value.
   EXPECT_TRUE(sawLine("z2dTileLayer::setStaticTile() - Invalid number of parameters!"));
   EXPECT_TRUE(sawLine("z2dTileLayer::setTileCollisionActive() - Invalid number of parameters!"));
   // Picking outside the layer is an ordinary miss: it gives an empty string and must not write to
   // the console.
   EXPECT_EQ(countLines("z2dTileLayer::pickTile()"), 0);
}
} // namespace
