// Tile map and tile layer stream blocks ("2DTM", "2DTL"), the per-cell
// record, and the layer-file save and load. Every count read is checked
// against what is left of the stream before anything is made from it.
#include <cmath>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/base/z2dStreamChain.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "sim/simBase.h"

namespace
{
/// Bytes left to read.
U32 remaining(Stream& stream)
{
   // The comparison guards the unsigned subtraction: a position of 12 in a stream of 10 gives 0
   // here, where 10 - 12 would wrap to 4294967294 and let a huge count pass the checks below.
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return size > position ? size - position : 0;
}

// The array reference fixes the buffer at 256 chars at compile time. The text is emptied before
// the read, so the buffer starts as an empty string and holds nothing from the previous cell, and
// the stream status decides the result.
bool readText(Stream& stream, char (&text)[256])
{
   text[0] = 0;
   stream.readString(text);
   return stream.getStatus() == Stream::StreamOk;
}

// A missing object and an object without a name are both stored as an empty string, so the record
// keeps its shape either way.
const char* objectName(SimObject* object) { return object && object->getName() ? object->getName() : ""; }

/// The smallest stored layer: its scene-object block's id and framing, and
/// its own header, version, counts, sizes, flags and pans.
constexpr U32 MinLayerBytes = 4 + 8 + 8 + 8 + 8 + 2 + 16;

// Makes the stored layers one by one and lets each read its own block. On a failure the layers
// attached so far stay with the map, including the one whose read failed; nothing is rolled back
// here.
bool loadMapVersion2(z2dTileMap* map, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded,
                     bool keepDrawOrder)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // A count with the top bit set would be negative as a signed number. It is treated like zero:
   // the block counts as read and the map gets no layers.
   if (count == 0 || (count & 0x80000000u))
      return true;
   // MinLayerBytes adds up to 54, so with 1000 bytes left 18 layers (972) pass and 19 (1026) are
   // refused. The product is taken in 64 bits because 100000000 layers times 54 would wrap in 32.
   if (U64(count) * MinLayerBytes > remaining(stream))
   {
      Con::printWarning("z2dTileMap::loadStream() - Layer count %u is more than the stream holds!", count);
      return false;
   }
   for (U32 i = 0; i < count; i++)
   {
      // The order matters: the layer knows its owner before it is registered, and it is attached
      // to the map before its stream is read.
      z2dTileLayer* layer = new z2dTileLayer;
      layer->setOwner(map);
      if (!layer->addToSim())
      {
         // The layer is not attached yet, so it has to be deleted here. After attachLoadedLayer
         // the failure path no longer deletes it.
         delete layer;
         return false;
      }
      map->attachLoadedLayer(layer);
      // Listed with the load's objects, so that a mount on the layer finds it.
      if (loaded)
         loaded->add(layer);
      // A load without a scene falls back to the scene graph the map itself is in.
      if (!layer->loadStream(stream, scene ? scene : map->getSceneGraph(), loaded, keepDrawOrder))
         return false;
   }
   return true;
}

// Writes the count and then the layers in index order, which is the order loadMapVersion2 attaches
// them in.
bool saveMapVersion2(z2dTileMap* map, Stream& stream, U32 writeKey, U32 serialiseId)
{
   if (!stream.write(map->getTileLayerCount()))
      return false;
   // When numberInnerObjects has numbered the layers for this write key, each is saved under its
   // own serial id. Otherwise they are saved under the id given for the map.
   const bool ownIds = map->layersNumberedFor(writeKey);
   for (U32 i = 0; i < map->getTileLayerCount(); i++)
   {
      z2dTileLayer* layer = map->getTileLayerObject(i);
      if (!layer->saveStream(stream, writeKey, ownIds ? layer->getStreamSerialId() : serialiseId))
         return false;
   }
   return true;
}

// The fixed part of a layer record, with the members in stream order. It is read whole into this
// struct so that nothing reaches the layer before the values are checked.
struct LayerHead
{
   U32 countX = 0, countY = 0;
   F32 sizeX = 0, sizeY = 0;
   bool wrapX = false, wrapY = false;
   F32 panX = 0, panY = 0, autoX = 0, autoY = 0;
};

// Shared by the version 2 and version 3 handlers. Their heads are the same, and the version
// matters only to readCells, where the cell records differ.
bool loadLayer(z2dTileLayer* layer, Stream& stream, U32 version)
{
   LayerHead h;
   if (!stream.read(&h.countX) || !stream.read(&h.countY) || !stream.read(&h.sizeX) || !stream.read(&h.sizeY) ||
       !stream.read(&h.wrapX) || !stream.read(&h.wrapY) || !stream.read(&h.panX) || !stream.read(&h.panY) ||
       !stream.read(&h.autoX) || !stream.read(&h.autoY))
      return false;
   // Every position takes at least its presence flag.
   const U64 cells = U64(h.countX) * U64(h.countY);
   // The 64-bit product keeps large counts honest: 65536 by 65536 is 4294967296 cells, which would
   // be 0 in 32 bits and slip through. With 500 bytes left, 20 by 30 cells are refused, since 600
   // presence flags cannot follow. A product of zero skips isValidCount.
   if ((cells && !z2dTileLayer::isValidCount(h.countX, h.countY)) || cells > remaining(stream))
   {
      Con::printWarning("z2dTileLayer::loadStream() - Invalid Tile Count [%u/%u]!", h.countX, h.countY);
      return false;
   }
   // Written as a negated "greater than" so that NaN is refused along with zero and negative
   // sizes. A layer without cells may carry any size.
   if (cells && (!(h.sizeX > 0.0f) || !(h.sizeY > 0.0f) || !std::isfinite(h.sizeX) || !std::isfinite(h.sizeY)))
   {
      Con::printWarning("z2dTileLayer::loadStream() - Invalid Tile Size [%f/%f]!", double(h.sizeX), double(h.sizeY));
      return false;
   }
   if (!std::isfinite(h.panX) || !std::isfinite(h.panY) || !std::isfinite(h.autoX) || !std::isfinite(h.autoY))
   {
      Con::printWarning("z2dTileLayer::loadStream() - Invalid Pan Position!");
      return false;
   }
   // The grid has to be made before the cells are read, because readCells takes its loop bounds
   // from the layer's own tile counts and places tiles at those positions.
   layer->createLayer(h.countX, h.countY, h.sizeX, h.sizeY);
   layer->setWrap(h.wrapX, h.wrapY);
   layer->setPanPosition(h.panX, h.panY);
   layer->setAutoPan(h.autoX, h.autoY);
   return layer->readCells(stream, version);
}

// Version 2 cell records have no custom data string. The unnamed parameters are there to match the
// handler signature.
bool loadLayerVersion2(z2dTileLayer* layer, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return loadLayer(layer, stream, 2);
}

bool loadLayerVersion3(z2dTileLayer* layer, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   return loadLayer(layer, stream, 3);
}

// The writes must keep the order in which loadLayer reads: counts, sizes, wrap flags, pan, auto
// pan, then the cells. Changing the order or a type here needs a new version with its own load
// function.
bool saveLayerVersion3(z2dTileLayer* layer, Stream& stream, U32 writeKey, U32)
{
   const z2dVector& pan = layer->getPanPosition();
   const z2dVector& autoPan = layer->getAutoPan();
   if (!stream.write(layer->getTileCountX()) || !stream.write(layer->getTileCountY()) ||
       !stream.write(layer->getTileSizeX()) || !stream.write(layer->getTileSizeY()) ||
       !stream.write(layer->getWrapX()) || !stream.write(layer->getWrapY()) || !stream.write(pan.x) ||
       !stream.write(pan.y) || !stream.write(autoPan.x) || !stream.write(autoPan.y))
      return false;
   return layer->writeCells(stream, writeKey);
}

z2dStreamHandlerRegistration<z2dTileMap> gTileMapVersion2(2, &loadMapVersion2, &saveMapVersion2);
// Version 2 layers have a load function but no save function, so they can be read while layers are
// written as version 3.
z2dStreamHandlerRegistration<z2dTileLayer> gTileLayerVersion2(2, &loadLayerVersion2, nullptr);
z2dStreamHandlerRegistration<z2dTileLayer> gTileLayerVersion3(3, &loadLayerVersion3, &saveLayerVersion3);
} // namespace

z2dStreamBlockTable<z2dTileMap>& z2dTileMap::getStreamTable()
{
   // A function-local static is built at the first call, so the table can be asked for while other
   // file-scope objects are still being constructed.
   static z2dStreamBlockTable<z2dTileMap> table("z2dTileMap", "2DTM", 2, {{2, 0, nullptr, nullptr}});
   return table;
}

z2dStreamBlockTable<z2dTileLayer>& z2dTileLayer::getStreamTable()
{
   static z2dStreamBlockTable<z2dTileLayer> table("z2dTileLayer", "2DTL", 3,
                                                  {{2, 1, nullptr, nullptr}, {3, 0, nullptr, nullptr}});
   return table;
}

bool z2dTileMap::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dTileMap, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

// Gives the layers consecutive serial ids and returns the first one left free: with next at 10 and
// three layers they get 10, 11 and 12, and the caller goes on from 13.
U32 z2dTileMap::numberInnerObjects(U32 writeKey, U32 next)
{
   // The key is remembered so that these ids count for this one write; saveMapVersion2 asks about
   // it before it uses them.
   mLayersNumberedKey = writeKey;
   for (z2dTileLayer* layer : mLayers)
      layer->setStreamSerialId(next++);
   return next;
}

bool z2dTileMap::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dTileMap, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

bool z2dTileLayer::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dTileLayer, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dTileLayer::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dTileLayer, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Cell records

bool z2dTileLayer::writeCells(Stream& stream, U32 writeKey)
{
   // Columns are the outer loop, so a grid of 2 by 3 is stored as (0,0), (0,1), (0,2), (1,0) and
   // so on. No coordinates are written, which is why readCells has to walk in the same order.
   for (U32 x = 0; x < mTileCountX; x++)
      for (U32 y = 0; y < mTileCountY; y++)
      {
         cTileCell* cell = gridEntry(x, y);
         // The presence flag is the whole record of an empty position. The size check in loadLayer
         // relies on it being there for every position.
         stream.write(cell != nullptr);
         if (!cell)
            continue;
         z2dTileMap::cRootTileNode* node = cell->mpTileNode;
         // The node type selects the layout of what follows, so the values of these enumerators
         // are part of the file format.
         if (!stream.write(node->mNodeType))
            return false;
         switch (node->mNodeType)
         {
         case z2dTileMap::StaticNode:
         {
            z2dTileMap::cStaticTileNode* s = static_cast<z2dTileMap::cStaticTileNode*>(node);
            // The image map goes out by name, not by id, and setStaticTile gets that name back
            // when the cell is read.
            stream.writeString(objectName(s->mImageMap.get()));
            if (!stream.write(s->mFrame))
               return false;
            break;
         }
         case z2dTileMap::AnimationNode:
         {
            z2dTileMap::cAnimationTileNode* a = static_cast<z2dTileMap::cAnimationTileNode*>(node);
            stream.writeString(objectName(a->mAnimationController->getAnimation()));
            // A node asked for as private stays private when read back, even
            // while one cell shows it.
            if (!stream.write(a->mUnique))
               return false;
            break;
         }
         case z2dTileMap::ActiveNode:
         {
            z2dActiveTile* tile = static_cast<z2dTileMap::cActiveTileNode*>(node)->mActiveTile;
            // Class and datablock names come first because readCells needs both to create the tile
            // before the tile can read its own data. Without a tile two empty strings are written
            // and the save then fails.
            stream.writeString(tile ? tile->getClassName() : "");
            stream.writeString(tile ? objectName(tile->getDatablock()) : "");
            z2dActiveTileStreamContext context;
            context.scene = getSceneGraph();
            if (!tile || !tile->saveStream(stream, writeKey, &context))
               return false;
            break;
         }
         default:
            return false;
         }
         // From here on the record is the same for the three node types: the physics body, the two
         // strings and the four flags.
         if (!cell->mpPhysics->saveStream(stream, writeKey, 0))
            return false;
         stream.writeString(cell->mCustomData);
         stream.writeString(cell->mScript);
         if (!stream.write(cell->mScriptActioned) || !stream.write(cell->mCollisionActive) ||
             !stream.write(cell->mFlipX) || !stream.write(cell->mFlipY))
            return false;
      }
   return true;
}

bool z2dTileLayer::readCells(Stream& stream, U32 version)
{
   // Two buffers serve the whole grid. The first takes the image map, animation or class name and
   // later the custom data, the second the datablock name and later the script.
   char first[256], second[256];
   for (U32 x = 0; x < mTileCountX; x++)
      for (U32 y = 0; y < mTileCountY; y++)
      {
         bool present = false;
         if (!stream.read(&present))
            return false;
         if (!present)
            continue;
         U32 type = 0;
         if (!stream.read(&type))
            return false;
         switch (type)
         {
         case z2dTileMap::StaticNode:
         {
            U32 frame = 0;
            // The short circuit means the tile is placed only once both its values were read.
            if (!readText(stream, first) || !stream.read(&frame) || !setStaticTile(x, y, first, frame))
               return false;
            break;
         }
         case z2dTileMap::AnimationNode:
         {
            bool unique = false;
            if (!readText(stream, first) || !stream.read(&unique) || !setAnimatedTile(x, y, first, unique))
               return false;
            break;
         }
         case z2dTileMap::ActiveNode:
         {
            if (!readText(stream, first) || !readText(stream, second))
               return false;
            // setActiveTile hands back an object id, not a pointer. The lookup and cast yield null
            // when no active tile has that id, and the read then fails before the tile's data is
            // touched.
            const S32 id = setActiveTile(x, y, first, second);
            z2dActiveTile* tile = dynamic_cast<z2dActiveTile*>(Sim::lookupObjectById(SimObjectId(id)));
            z2dActiveTileStreamContext context;
            context.scene = getSceneGraph();
            if (!tile || !tile->loadStream(stream, &context))
               return false;
            break;
         }
         default:
            Con::printWarning("z2dTileLayer::loadStream() - Invalid Tile Type %u at (%u, %u)!", type, x, y);
            return false;
         }
         // The cell is looked up after the switch because it is the setters above that fill this
         // position.
         cTileCell* cell = gridEntry(x, y);
         if (!cell || !cell->mpPhysics->loadStream(stream, getSceneGraph(), nullptr, false))
            return false;
         // The body keeps every field it read (its polygon among them) and
         // answers to its layer and tile whatever the file says.
         char name[32];
         // Two 32-bit numbers, the space and the terminator need at most 24 chars, so 32 are
         // enough. The cell at column 3, row 7 gets the name "3 7".
         platformSprintf(name, sizeof(name), "%d %d", S32(x), S32(y));
         cell->mpPhysics->setOwner(this, name);
         // Reading this string from a version 2 record would take the script text for custom data
         // and shift everything after it.
         if (version >= 3)
         {
            if (!readText(stream, first))
               return false;
            // The text goes into the string table because the buffer is overwritten by the next
            // cell, while the cell keeps the pointer.
            cell->mCustomData = StringTable_insert(first, true);
         }
         if (!readText(stream, second))
            return false;
         cell->mScript = StringTable_insert(second, true);
         // The flags are read into locals first, so a stream that ends among them leaves the
         // cell's own flags as they were.
         bool actioned = false, collision = false, flipX = false, flipY = false;
         if (!stream.read(&actioned) || !stream.read(&collision) || !stream.read(&flipX) || !stream.read(&flipY))
            return false;
         cell->mScriptActioned = actioned;
         cell->mCollisionActive = collision;
         cell->mFlipX = flipX;
         cell->mFlipY = flipY;
      }
   return true;
}

//------------------------------------------------------------------------------
// Layer files

bool z2dTileLayer::saveTileLayer(const char* fileName)
{
   z2dTileMap* owner = mOwner;
   if (!owner)
      return false;
   z2dSceneGraph* scene = owner->getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
      return false;
   }
   // Written where every script write goes.
   StringTableEntry written = ScriptFilePaths::writePath(fileName ? fileName : "");
   // When no write path results, the given name is used just for the warning; the test below
   // refuses to open anything without a resolved path.
   const char* path = written ? written : (fileName ? fileName : "");
   FileStream stream;
   if (!ResourceManager || !written || !ResourceManager->openFileForWrite(stream, path))
   {
      Con::printWarning("z2dTileMap::saveTileLayer() - Could not open File '%s' for Tile-Layer Save.", path);
      return false;
   }
   // A new key marks this as a write of its own, apart from earlier saves of the same scene.
   const bool saved = saveStream(stream, scene->newSerialiseKey(), 0);
   // Closed before the result is looked at, so the failure path closes it too and onLayerSaved
   // runs with the file already finished.
   stream.close();
   if (!saved)
   {
      Con::printWarning("z2dTileMap::saveTileLayer() - Could not Save to Stream '%s' for Tile-Layer Save.", path);
      return false;
   }
   Con::executeMethodArgs(this, 1, "onLayerSaved");
   // The resolved path is remembered, not the name the caller passed, and only after a successful
   // save.
   mLayerFile = StringTable_insert(path);
   return true;
}

bool z2dTileLayer::loadTileLayer(const char* fileName)
{
   if (!mOwner)
   {
      Con::printError("Cannot load tile layer! Layer not in a valid tile map.");
      return false;
   }
   StringTableEntry found = ScriptFilePaths::readPath(fileName ? fileName : "");
   const char* path = found ? found : (fileName ? fileName : "");
   // The old tiles go before the file is opened, so a file that cannot be opened also leaves the
   // layer without its former grid.
   freeGrid();
   Stream* stream = ResourceManager ? ResourceManager->openStream(path) : nullptr;
   if (!stream)
   {
      Con::printWarning("z2dTileMap::loadTileLayer() - Could not Open File '%s' for Tile-Layer Load.", path);
      return false;
   }
   // Lives for this one load and gathers the objects it makes, as the map's load does for its
   // layers.
   z2dLoadedObjects loaded;
   const bool ok = loadStream(*stream, getSceneGraph(), &loaded, true);
   // The stream came from the resource manager and is returned to it whether or not the read
   // succeeded.
   ResourceManager->closeStream(stream);
   if (!ok)
   {
      Con::printWarning("z2dTileMap::loadTileLayer() - Could not Read from Stream '%s' for Tile-Layer Load.", path);
      return false;
   }
   resetLayer();
   mLayerFile = StringTable_insert(path);
   return true;
}
