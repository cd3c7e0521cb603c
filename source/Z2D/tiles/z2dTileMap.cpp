// The tile map: its nodes, its layer list, its tick and its files.
#include "Z2D/tiles/z2dTileMap.h"

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "sim/simBase.h"

// Keeps the nodes that tiles show and the layers made of those tiles. Nodes are counted:
// releaseTileNode frees one, with its controller or active tile, when its last use goes. Layers
// are watched, so one deleted elsewhere drops out of the list through onWatchedDeleted. Each tick
// advances the shared animations once and then runs the active tiles. Saving needs a scene and at
// least one layer; loading deletes the present layers before it opens the file.
IMPLEMENT_CONOBJECT(z2dTileMap);

namespace
{
// Fills the gap with the last entry, so the order is not kept: taking B from A, B, C, D leaves A,
// D, C. Only the first match goes, and an item not in the list changes nothing. The item is passed
// by value, so overwriting its slot cannot alter what is being looked for.
template <class T> void removeSwap(Vector<T>& list, T item)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == item)
      {
         list[i] = list.last();
         list.pop_back();
         return;
      }
}

/// The console's expansion of a file name, the name itself when it fails.
const char* expandName(char (&buffer)[1024], const char* name)
{
   if (!Con::expandFilename(buffer, sizeof(buffer), name ? name : ""))
      platformSprintf(buffer, sizeof(buffer), "%s", name ? name : "");
   return buffer;
}
} // namespace

z2dTileMap::z2dTileMap() : mLastSerialiseKey(Z2DStream::UnwrittenKey)
{
   // Picking looks through the map to the objects on its layers, and the map
   // never collides.
   setPickable(false);
   setSendAllowed(false);
   setReceiveAllowed(false);
   // Its layers take its place (setAllLayersToParent): forces do not move it.
   mPhysics.setImmovable(true);
   mHeaderId = Z2DStream::headerId("2DTM");
}

z2dTileMap::~z2dTileMap()
{
   // Covers a map destroyed without onRemove; after onRemove the layer list is normally empty
   // already.
   deleteAllLayers();
   // Nodes still in use are left to the removed layers that show them: those
   // layers lose their owner with this map and free only their cells.
   mNodes.clear();
   mControllers.clear();
   mActiveTiles.clear();
}

void z2dTileMap::onRemove()
{
   // Done before the parent's removal, while the map is still in place for its layers to give
   // their nodes back.
   deleteAllLayers();
   Parent::onRemove();
}

// Compares addresses only, as the object is on its way out. The remaining layers keep their order.
// deleteTileLayer counts on this call to take a registered layer out of the list.
void z2dTileMap::onWatchedDeleted(SimObject* object)
{
   for (U32 i = 0; i < mLayers.size(); i++)
      if (static_cast<SimObject*>(mLayers[i]) == object)
      {
         mLayers.erase(i);
         break;
      }
   Parent::onWatchedDeleted(object);
}

//------------------------------------------------------------------------------
// Nodes

z2dTileMap::cStaticTileNode* z2dTileMap::createStaticTileNode()
{
   // Nothing here raises the use count. Whoever puts the node in a cell must do so, or
   // freeUnusedNodes will take it; image and frame are also left for the caller to fill in.
   cStaticTileNode* node = new cStaticTileNode;
   mNodes.push_back(node);
   return node;
}

z2dTileMap::cAnimationTileNode* z2dTileMap::createAnimationTileNode(const char* animationName)
{
   z2dAnimationController* controller = new z2dAnimationController;
   // The node is made whatever comes of the name; drawPicture skips a controller that has no image
   // map.
   controller->playAnimation(animationName, false, -1, false);
   // Listed separately from the node so that integrateObject can advance it without walking the
   // nodes.
   mControllers.push_back(controller);
   cAnimationTileNode* node = new cAnimationTileNode;
   node->mAnimationController = controller;
   mNodes.push_back(node);
   return node;
}

z2dTileMap::cActiveTileNode* z2dTileMap::createActiveTileNode(const char* className, const char* /*datablockName*/)
{
   // Names come from files and scripts: only an active-tile class is made,
   // so no other kind of object is ever created (and run) by a tile.
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className ? className : "");
   AbstractClassRep* base = AbstractClassRep::findClassRep("z2dActiveTile");
   z2dActiveTile* tile = nullptr;
   // The class is checked before anything is built, so an unsuitable constructor never runs. The
   // cast then confirms the result, and a null from either step ends in the warning below.
   if (rep && base && rep->isClass(base))
      tile = dynamic_cast<z2dActiveTile*>(AbstractClassRep::createByClassName(className));
   if (!tile)
   {
      Con::printWarning("z2dTileMap::createActiveTileNode() - Couldn't create z2dActiveTile class (%s)",
                        className ? className : "");
      return nullptr;
   }
   // A tile that failed to register is not in the simulation, so it is deleted directly instead of
   // through deleteFromSim.
   if (!tile->addToSim())
   {
      delete tile;
      Con::printWarning("z2dTileMap::createActiveTileNode() - Couldn't create z2dActiveTile class (%s)", className);
      return nullptr;
   }
   // Runs only after registration has succeeded, and before the tile is listed for the tick.
   tile->initialise();
   cActiveTileNode* node = new cActiveTileNode;
   node->mActiveTile = tile;
   mActiveTiles.push_back(tile);
   mNodes.push_back(node);
   return node;
}

// Lets cells with the same image and frame share one node. The search is linear and does not count
// a use; null means the caller has to create the node.
z2dTileMap::cStaticTileNode* z2dTileMap::findStaticTileNode(z2dImageMapDatablock* imageMap, U32 frame)
{
   for (cRootTileNode* node : mNodes)
      if (node->mNodeType == StaticNode)
      {
         cStaticTileNode* found = static_cast<cStaticTileNode*>(node);
         if (found->mImageMap.get() == imageMap && found->mFrame == frame)
            return found;
      }
   return nullptr;
}

z2dTileMap::cAnimationTileNode* z2dTileMap::findAnimationTileNode(z2dAnimationDatablock* animation)
{
   for (cRootTileNode* node : mNodes)
      if (node->mNodeType == AnimationNode)
      {
         cAnimationTileNode* found = static_cast<cAnimationTileNode*>(node);
         // Nodes marked mUnique are passed over, so this search never hands them out for sharing.
         if (!found->mUnique && found->mAnimationController->getAnimation() == animation)
            return found;
      }
   return nullptr;
}

void z2dTileMap::releaseTileNode(cRootTileNode* node)
{
   // The count drops by one on each call: from 2 to 1 returns here, from 1 to 0 goes on to free
   // the node. The pointer must not be used after the last release.
   if (!node || --node->mUseCount > 0)
      return;
   switch (node->mNodeType)
   {
   case StaticNode:
      static_cast<cStaticTileNode*>(node)->mImageMap.set(nullptr);
      break;
   case AnimationNode:
   {
      z2dAnimationController* controller = static_cast<cAnimationTileNode*>(node)->mAnimationController;
      // Taken off the list before it is deleted, because integrateObject walks that list on every
      // tick.
      removeSwap(mControllers, controller);
      delete controller;
      break;
   }
   case ActiveNode:
   {
      z2dActiveTile* tile = static_cast<cActiveTileNode*>(node)->mActiveTile;
      if (tile)
      {
         // Unlisted first, so the list never holds a tile that is already being deleted.
         removeSwap(mActiveTiles, tile);
         tile->deleteFromSim();
      }
      break;
   }
   default:
      break;
   }
   removeSwap(mNodes, node);
   delete node;
}

//------------------------------------------------------------------------------
// Layers

S32 z2dTileMap::createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dTileMap::createTileLayer() - Cannot process without SceneGraph!");
      return 0;
   }
   if (countX == 0 || countY == 0)
   {
      Con::printWarning("z2dTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", S32(countX), S32(countY));
      return 0;
   }
   // The negated comparison also turns away NaN.
   if (!(sizeX > 0.0f) || !(sizeY > 0.0f))
   {
      Con::printWarning("z2dTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", double(sizeX), double(sizeY));
      return 0;
   }
   if (!z2dTileLayer::isValidCount(countX, countY))
   {
      Con::printWarning("z2dTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", S32(countX), S32(countY));
      return 0;
   }
   z2dTileLayer* layer = new z2dTileLayer;
   // Owner and grid are in place before the layer is registered. Until registration succeeds the
   // layer is in neither the scene nor the list, so a plain delete is enough on failure.
   layer->setOwner(this);
   layer->createLayer(countX, countY, sizeX, sizeY);
   layer->setChildObject(true);
   if (!layer->addToSim())
   {
      delete layer;
      return 0;
   }
   scene->addToScene(layer, true);
   layer->setLayer(U32(getLayer()));
   // Watched and listed together: a listed layer that was not watched would leave a dangling
   // pointer when deleted elsewhere.
   watchDeletion(layer);
   mLayers.push_back(layer);
   // The id of the new layer, or 0 on any failure above. getTileLayer reports failure with -1
   // instead.
   return S32(layer->getId());
}

// Makes no check for a layer already listed; addTileLayer does that before it calls here.
void z2dTileMap::attachLoadedLayer(z2dTileLayer* layer)
{
   layer->setOwner(this);
   layer->setChildObject(true);
   if (z2dSceneGraph* scene = getSceneGraph())
      scene->addToScene(layer, true);
   watchDeletion(layer);
   mLayers.push_back(layer);
}

void z2dTileMap::addTileLayer(z2dTileLayer* layer)
{
   if (!layer)
      return;
   // Already ours: listing it twice would free its cells twice.
   for (z2dTileLayer* listed : mLayers)
      if (listed == layer)
         return;
   // The former map lets go first, so that the layer is never in two lists and its cells are
   // returned to the map that owns their nodes.
   if (z2dTileMap* other = layer->getOwner())
      if (other != this)
         other->removeTileLayer(layer);
   // A layer with cells from another map's nodes cannot keep them here.
   layer->clearLayer();
   attachLoadedLayer(layer);
}

void z2dTileMap::removeTileLayer(z2dTileLayer* layer)
{
   if (!layer || layer->getOwner() != this)
      return;
   for (U32 i = 0; i < mLayers.size(); i++)
      if (mLayers[i] == layer)
      {
         layer->setChildObject(false);
         unwatchDeletion(layer);
         // Empties the cells so that their nodes are released. The layer itself lives on and still
         // names this map as its owner.
         layer->clearLayer();
         // The last layer moves into the gap, so indices change: removing A from A, B, C leaves C,
         // B. Deleting a layer keeps the order instead.
         mLayers[i] = mLayers.last();
         mLayers.pop_back();
         return;
      }
}

void z2dTileMap::deleteTileLayer(U32 index)
{
   if (index >= mLayers.size())
   {
      Con::printWarning("z2dTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
                        S32(index), S32(mLayers.size()));
      return;
   }
   z2dTileLayer* layer = mLayers[index];
   // For a registered layer this reaches onWatchedDeleted, which already shortens the list. The
   // check that follows only compares the pointer and does not read through it, so it holds even
   // when the layer is gone.
   layer->deleteFromSim();
   // A layer never registered tells nobody: drop it here.
   if (index < mLayers.size() && mLayers[index] == layer)
      mLayers.erase(index);
}

void z2dTileMap::deleteTileLayerId(S32 id)
{
   // Turns the id into an index and leaves the rest to deleteTileLayer. It returns straight after,
   // since the list has changed.
   for (U32 i = 0; i < mLayers.size(); i++)
      if (S32(mLayers[i]->getId()) == id)
      {
         deleteTileLayer(i);
         return;
      }
   Con::printWarning("z2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", id);
}

void z2dTileMap::deleteAllLayers()
{
   // Always takes the first entry, because the list shrinks with each deletion.
   while (!mLayers.empty())
      deleteTileLayer(0);
   // Also collects nodes that were created but never placed in a cell.
   freeUnusedNodes();
}

void z2dTileMap::freeUnusedNodes()
{
   // Every cell of a listed layer released its node with its layer. A node
   // still in use belongs to a layer that was removed from the list but kept
   // this map as its owner: it stays, with its controller or active tile,
   // for as long as that layer's cells show it.
   for (U32 i = mNodes.size(); i-- > 0;)
      if (mNodes[i]->mUseCount == 0)
      {
         // Raised to 1 so that the decrement in releaseTileNode lands on 0 and takes the path that
         // frees the node.
         mNodes[i]->mUseCount = 1;
         releaseTileNode(mNodes[i]);
      }
}

S32 z2dTileMap::getTileLayer(U32 index) const
{
   if (index >= mLayers.size())
   {
      Con::printWarning("z2dTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
                        S32(index), S32(mLayers.size()));
      return -1;
   }
   return S32(mLayers[index]->getId());
}

void z2dTileMap::setAllLayersToParent()
{
   for (z2dTileLayer* layer : mLayers)
   {
      // Copies the map's place, size and rotation to each layer once; later moves of the map are
      // not followed until the next call.
      layer->setPosition(getPosition());
      layer->setSize(getSize());
      layer->setRotation(getRotation());
   }
}

void z2dTileMap::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   // The collision and limit callbacks of the step may delete the object.
   const z2dObjectWatch self(this);
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!self.alive())
      return;
   // Hides the map on each tick, whatever was set in between.
   setVisible(false);
   // One advance per controller however many cells show it.
   for (z2dAnimationController* controller : mControllers)
      controller->updateAnimation(elapsed);
   // A tile's script may release tiles: walk a copy by id.
   Vector<SimObjectId> tiles;
   // Only ids are kept. A tile deleted by an earlier one is no longer found and is skipped, and a
   // tile added meanwhile waits for the next tick. The second loop reads no member of the map, so
   // it does not depend on what a tile's script does to it.
   for (z2dActiveTile* tile : mActiveTiles)
      tiles.push_back(tile->getId());
   for (SimObjectId id : tiles)
      if (z2dActiveTile* tile = dynamic_cast<z2dActiveTile*>(Sim::lookupObjectById(id)))
         tile->integrate(sceneTime, elapsed, stats);
}

//------------------------------------------------------------------------------
// Files

bool z2dTileMap::saveTileMap(const char* fileName)
{
   if (mLayers.empty())
   {
      Con::printWarning("z2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
      return false;
   }
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dTileMap::saveTileMap() - Cannot Save without SceneGraph!");
      return false;
   }
   // Written where every script write goes.
   StringTableEntry written = ScriptFilePaths::writePath(fileName ? fileName : "");
   // The fallback to the name as given serves only the warning; without a write path the file is
   // not opened.
   const char* path = written ? written : (fileName ? fileName : "");
   FileStream stream;
   if (!ResourceManager || !written || !ResourceManager->openFileForWrite(stream, path))
   {
      Con::printWarning("z2dTileMap::saveTileMap() - Could not open File '%s' for TileMap Save.", path);
      return false;
   }
   const bool saved = saveStream(stream, scene->newSerialiseKey(), 0);
   // Closed before the result is examined, so that both outcomes release the file.
   stream.close();
   if (!saved)
   {
      Con::printWarning("z2dTileMap::saveTileMap() - Could not Save to Stream '%s' for TileMap Save.", path);
      return false;
   }
   return true;
}

bool z2dTileMap::loadTileMap(const char* fileName)
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dTileMap::loadTileMap() - Cannot Load without SceneGraph!");
      return false;
   }
   StringTableEntry found = ScriptFilePaths::readPath(fileName ? fileName : "");
   const char* path = found ? found : (fileName ? fileName : "");
   // The old layers go before the file is opened, so a load that fails leaves them deleted.
   deleteAllLayers();
   Stream* stream = ResourceManager ? ResourceManager->openStream(path) : nullptr;
   if (!stream)
   {
      Con::printWarning("z2dTileMap::loadTileMap() - Could not Open File '%s' for TileMap Load.", path);
      return false;
   }
   z2dLoadedObjects loaded;
   const bool ok = loadStream(*stream, scene, &loaded, true);
   // Given back whether or not the reading worked.
   ResourceManager->closeStream(stream);
   if (!ok)
   {
      Con::printWarning("z2dTileMap::loadTileMap() - Could not Read from Stream '%s' for TileMap Load.", path);
      return false;
   }
   // Loaded layers start afresh, enabled and visible, whatever state the file held for them.
   for (z2dTileLayer* layer : mLayers)
   {
      layer->resetLayer();
      layer->setEnabled(true);
      layer->setVisible(true);
      layer->setModStaticFields(true);
      layer->setModDynamicFields(true);
   }
   setLifetime(0.0f);
   return true;
}

bool z2dTileMap::loadTileMapDataBlock(const char* name)
{
   if (!getSceneGraph())
   {
      Con::printWarning("z2dTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
      return false;
   }
   char expanded[1024];
   expandName(expanded, name);
   z2dSceneObjectDatablock* block = dynamic_cast<z2dSceneObjectDatablock*>(Sim::lookupObject(expanded));
   // The cast gives null for a missing object and for one of another type, and both end in the
   // same warning.
   if (!z2dBaseDatablock::isUsable(block))
   {
      Con::printWarning("z2dTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", expanded);
      return false;
   }
   // Set before the map is loaded, so it stays set even if loadTileMap returns false.
   mConfigDataBlock = block;
   const DynamicFieldDictionary* fields = block->getFieldDictionary();
   const char* file = fields ? fields->getFieldValue(StringTable_insert("tilemapFile")) : nullptr;
   return loadTileMap(file ? file : "");
}
