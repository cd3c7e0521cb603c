// Tile-layer and tile-map stream blocks from arbitrary bytes. The first byte
// picks the block: even, a layer's "2DTL" block into a layer of the scene's
// tile map; odd, a map's "2DTM" block (its layers then read whole layer
// streams). The scene has an image map of six frames ("TileCells") and a
// two-frame animation ("TileSpin") so that cells get made. Seeds:
// tests/data/z2d/tiles/*.bin with a leading 0 byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

namespace
{
z2dTileMap* gMap = nullptr;

void setUp()
{
   StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   TextureManager::create();
   ResManager::create();
   Sim::startUp();
   GBitmap bitmap(96, 64, false, GBitmap::RGBA);
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 96; x++)
         bitmap.writePixel(x, y, ColorI(U8(x), U8(y), 0, 255));
   // A folder of its own: the resource manager lists every file below a path
   // it is given, and /tmp can hold millions.
   char folder[] = "/tmp/plxTileFuzzXXXXXX";
   if (!mkdtemp(folder))
      return;
   const std::string image = std::string(folder) + "/cells.png";
   FileStream stream;
   if (stream.open(image.c_str(), FileStream::Write))
      bitmap.encodePng(stream, false);
   stream.close();
   ResourceManager->addPath(folder);
   Con::evaluate(("new z2dImageMapDatablock(TileCells) { imageName = \"" + image +
                  "\"; imageMode = CELL; "
                  "cellWidth = 32; cellHeight = 32; };"
                  "new z2dAnimationDatablock(TileSpin) { imageMap = TileCells; animationFrames = \"0 1\"; "
                  "animationTime = 1; };"
                  "new z2dSceneGraph(FuzzScene);")
                     .c_str(),
                 false, nullptr);
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("FuzzScene"));
   gMap = scene ? dynamic_cast<z2dTileMap*>(scene->getGlobalTileMap()) : nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool ready = (setUp(), true);
   (void)ready;
   if (!gMap || size < 1)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   if ((data[0] & 1) == 0)
   {
      z2dTileLayer* layer =
          dynamic_cast<z2dTileLayer*>(Sim::lookupObjectById(SimObjectId(gMap->createTileLayer(1, 1, 1.0f, 1.0f))));
      if (!layer)
         return 0;
      z2dTileLayer::getStreamTable().loadBlock(layer, stream, gMap->getSceneGraph(), nullptr, false);
      // What was read is used: picked, listed for collision and reset.
      U32 column = 0, row = 0;
      layer->pickTile(z2dVector(0.5f, 0.5f), column, row);
      layer->getCollisionShapes(layer->getWorldClipRect());
      layer->resetLayer();
   }
   else
   {
      z2dTileMap::getStreamTable().loadBlock(gMap, stream, gMap->getSceneGraph(), nullptr, false);
   }
   gMap->deleteAllLayers();
   return 0;
}
