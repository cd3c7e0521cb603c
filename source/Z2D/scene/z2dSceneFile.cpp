// Scene files: the scene graph's "2DSG" block (versions 2 and 3) followed by
// every object's blocks, saveScene and loadScene, the script form of a level
// (the graph's write override) and the mount fix-up after a level script.
#include <string>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStreamWalker.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
using Z2DStream::Walker;

/// The scene-wide values of the block, before the object count.
struct Values
{
   F32 binSize = 0.0f;
   U32 binCount = 0;
   U8 useLayerSorting = 1;
   U8 lastInFrontSorting = 1;
   S32 drawOrderSerial = 0;
   F32 sceneTime = 0.0f;
   U8 paused = 0;
   z2dVector constantForce;
   U8 gravitic = 0;
};

template <bool Reading> bool walk(Walker<Reading>& w, Values& v)
{
   w.value(v.binSize);
   w.value(v.binCount);
   w.value(v.useLayerSorting);
   w.value(v.lastInFrontSorting);
   w.value(v.drawOrderSerial);
   w.value(v.sceneTime);
   w.value(v.paused);
   w.vector(v.constantForce);
   w.value(v.gravitic);
   if (w.version() == 2)
   {
      // Three words version 2 carried and nothing reads any more.
      U32 unused[3] = {0, 0, 1};
      for (U32& word : unused)
         w.value(word);
   }
   return w.ok();
}

/// The largest grid a file may lay out per axis: a grid is allocated at
/// once, and one of the container's largest (65535 bins a side) would take
/// over a hundred gigabytes on a file's say-so. 1024 a side is 32 MB.
constexpr U32 MaxFileBinCount = 1024;

/// The fewest bytes one object takes in a file: its class name's length
/// byte, serialise id, header id and version.
constexpr U32 MinimumObjectBytes = 1 + 4 + 4 + 4;

bool isSceneObjectClass(const char* className)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   return rep && rep->isClass(z2dSceneObject::getStaticClassRep());
}

StringTableEntry mountIdField() { return StringTable_insert("mountID"); }
StringTableEntry mountToIdField() { return StringTable_insert("mountToID"); }
} // namespace

/// The handlers of the table rows; a friend of the scene graph.
struct z2dSceneFileBody
{
   static Values capture(const z2dSceneGraph& g)
   {
      Values v;
      v.binSize = const_cast<z2dSceneGraph&>(g).getContainer().getBinSize();
      v.binCount = const_cast<z2dSceneGraph&>(g).getContainer().getBinCount();
      v.useLayerSorting = g.mUseLayerSorting;
      v.lastInFrontSorting = g.mLastInFrontSorting;
      v.drawOrderSerial = g.mDrawOrderSerial;
      v.sceneTime = g.mSceneTime;
      v.paused = g.mPaused;
      v.constantForce = g.mConstantForce;
      v.gravitic = g.mConstantForceGravitic;
      return v;
   }

   template <U32 Version>
   static bool load(z2dSceneGraph* graph, Stream& stream, z2dSceneGraph*, z2dLoadedObjects* loaded, bool)
   {
      Values values;
      Walker<true> walker(stream, Version);
      if (!walk(walker, values))
         return false;
      graph->mDrawOrderSerial = values.drawOrderSerial;
      graph->mSceneTime = values.sceneTime;
      if (values.binCount > MaxFileBinCount)
      {
         Con::printWarning("z2dSceneGraph::loadScene() - Bin count %u is more than a scene file may ask for (%u)!",
                           values.binCount, MaxFileBinCount);
         return false;
      }

      if (!graph->initialise(values.binSize, values.binCount, values.useLayerSorting != 0,
                             values.lastInFrontSorting != 0))
         return false;
      // A file saved paused pauses the scene as a script would, holding the event queue.
      graph->setScenePause(values.paused != 0);
      graph->setConstantForce(values.constantForce, values.gravitic != 0);

      U32 count = 0;
      if (!stream.read(&count))
         return false;
      if (!count)
         return true;
      // Every object takes some bytes: a count the rest of the file cannot hold is damage.
      const U32 remaining = stream.getStreamSize() - stream.getPosition();
      if (count > remaining / MinimumObjectBytes)
         return false;
      return loadObjects(graph, stream, loaded, count);
   }

   static bool loadObjects(z2dSceneGraph* graph, Stream& stream, z2dLoadedObjects* loaded, U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         char className[256];
         stream.readString(className);
         if (stream.getStatus() != Stream::StreamOk)
            return false;
         // Only a scene-object class is created: any other (a script runner,
         // a file writer) must not be made, nor run a callback, from a file.
         if (!isSceneObjectClass(className))
         {
            Con::printWarning("z2dSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.",
                              className);
            return false;
         }
         z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(AbstractClassRep::createByClassName(className));
         if (!object)
         {
            Con::printWarning("z2dSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.",
                              className);
            return false;
         }
         if (!object->addToSim())
         {
            Con::printWarning("z2dSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.",
                              className);
            delete object;
            return false;
         }
         z2dObjectWatch watch(object);
         graph->addToScene(object, true);
         // A script that deleted the scene being loaded ends the load too.
         if (!watch.alive() || object->getSceneGraph() != graph || graph->mDeletePending)
         {
            // The object's own "onAddToScene" took it away: the file cannot go on.
            Con::printWarning("z2dSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.",
                              className);
            if (watch.alive())
               object->deleteFromSim();
            return false;
         }
         const U32 first = loaded->size();
         loaded->add(object);
         // Children read before their parent mount on it (or on one of its
         // layers) once it is loaded whole.
         if (!object->loadStream(stream, graph, loaded, false) || !loaded->mountWaitingChildren(first, graph))
         {
            Con::printWarning("z2dSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.",
                              className);
            loaded->truncate(first);
            if (watch.alive())
               object->deleteFromSim();
            return false;
         }
         // A loader adopts the file's global tile map when the scene lost its
         // own (not one that a callback of its load took away).
         if (!graph->mGlobalTileMap.get() && watch.alive() && object->getSceneGraph() == graph &&
             object->isMemberOfClass("z2dTileMap"))
            graph->mGlobalTileMap = object;
      }
      // The objects stand in the list in the file's order, the order they
      // had when it was saved (a tile map's layers follow it): the mounts
      // made on the way moved each child behind its parent.
      std::vector<z2dSceneObject*> order;
      order.reserve(loaded->size());
      for (U32 i = 0; i < loaded->size(); i++)
         if (z2dSceneObject* object = loaded->at(i); object && object->getSceneGraph() == graph)
            order.push_back(object);
      graph->placeInListOrder(order);
      return true;
   }

   template <U32 Version> static bool save(z2dSceneGraph* graph, Stream& stream, U32 writeKey, U32 serialiseId)
   {
      Values values = capture(*graph);
      Walker<false> walker(stream, Version);
      if (!walk(walker, values))
         return false;

      U32 count = 0;
      for (z2dSceneObject* object = graph->getFirstSceneObject(); object; object = graph->getNextSceneObject(object))
         if (!object->getChildObject())
            count++;
      if (!stream.write(count))
         return false;
      // Every object gets its serialise id first, so a child written before
      // its parent names the parent's id of this file, never an older one:
      // the objects of the file from the first id on, then the objects they
      // write inside their blocks (a tile map's layers). An object of the
      // scene that the file does not hold names no object of it.
      U32 serial = serialiseId;
      for (z2dSceneObject* object = graph->getFirstSceneObject(); object; object = graph->getNextSceneObject(object))
         object->setStreamSerialId(object->getChildObject() ? 0 : serial++);
      for (z2dSceneObject* object = graph->getFirstSceneObject(); object; object = graph->getNextSceneObject(object))
         if (!object->getChildObject())
            serial = object->numberInnerObjects(writeKey, serial);

      serial = serialiseId;
      for (z2dSceneObject* object = graph->getFirstSceneObject(); object; object = graph->getNextSceneObject(object))
      {
         if (object->getChildObject())
            continue;
         const char* className = object->getClassName();
         stream.writeString(className, 255);
         if (stream.getStatus() != Stream::StreamOk || !object->saveStream(stream, writeKey, serial))
         {
            Con::printWarning("z2dSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for "
                              "Scene-Save.",
                              className, S32(object->getId()));
            return false;
         }
         serial++;
      }
      return true;
   }
};

namespace
{
const z2dStreamHandlerRegistration<z2dSceneGraph> gVersion2(2, &z2dSceneFileBody::load<2>, &z2dSceneFileBody::save<2>);
const z2dStreamHandlerRegistration<z2dSceneGraph> gVersion3(3, &z2dSceneFileBody::load<3>, &z2dSceneFileBody::save<3>);
} // namespace

//------------------------------------------------------------------------------
// Binary scene files

bool z2dSceneGraph::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   if (writeKey == mLastSerialiseKey)
      return true;
   mLastSerialiseKey = writeKey;
   return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
}

bool z2dSceneGraph::loadStream(Stream& stream)
{
   UseScope use(this);
   z2dLoadedObjects loaded;
   return getStreamTable().loadBlock(this, stream, this, &loaded, false);
}

bool z2dSceneGraph::saveScene(const char* fileName)
{
   UseScope use(this);
   // Scripts write only where every script write goes (below the preferences folder).
   StringTableEntry path = ResourceManager ? ScriptFilePaths::writePath(fileName) : nullptr;
   FileStream stream;
   if (!path || !ResourceManager->openFileForWrite(stream, path, FileStream::Write))
   {
      Con::printWarning("z2dSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", fileName);
      return false;
   }
   processSafeDeletes(true);
   const bool saved = saveStream(stream, newSerialiseKey(), 1);
   stream.close();
   if (!saved)
   {
      Con::printWarning("z2dSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for "
                        "Scene-Save.",
                        fileName);
      return false;
   }
   return true;
}

bool z2dSceneGraph::loadScene(const char* fileName)
{
   UseScope use(this);
   struct LoadingFlag
   {
      z2dSceneGraph* graph;
      ~LoadingFlag() { graph->setLoading(false); }
   } loadingFlag{this};
   setLoading(true);

   StringTableEntry path = ResourceManager ? ScriptFilePaths::readPath(fileName) : nullptr;
   Stream* stream = path ? ResourceManager->openStream(path) : nullptr;
   if (!stream)
   {
      Con::printWarning("z2dSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.", fileName);
      return false;
   }
   const bool loaded = loadStream(*stream);
   ResourceManager->closeStream(stream);
   if (!loaded)
   {
      Con::printWarning("z2dSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for "
                        "Scene-Load.",
                        fileName);
      clearScene(true);
      return false;
   }
   return true;
}

//------------------------------------------------------------------------------
// The script form of a level

void z2dSceneGraph::write(Stream& stream, U32 tabStop, U32 writeFlags)
{
   // The global tile map is the scene's own: a level script's graph makes it anew.
   SimObject* tileMap = mGlobalTileMap.get();
   const bool tookTileMap = tileMap && isMember(tileMap);
   if (tookTileMap)
      Parent::removeObject(tileMap);

   U32 position = 1;
   for (z2dSceneObject* object = getFirstSceneObject(); object; object = getNextSceneObject(object))
   {
      char text[16];
      platformSprintf(text, sizeof(text), "%u", position++);
      object->setFieldText(mountIdField(), nullptr, text);
   }
   Parent::write(stream, tabStop, writeFlags);
   for (z2dSceneObject* object = getFirstSceneObject(); object; object = getNextSceneObject(object))
   {
      object->setFieldText(mountIdField(), nullptr, "");
      object->setFieldText(mountToIdField(), nullptr, "");
   }

   if (tookTileMap && tileMap == mGlobalTileMap.get())
      Parent::addObject(tileMap);
}

void z2dSceneGraph::performPostInit()
{
   UseScope use(this);
   // Mounting reorders the list, so the fix-up walks a snapshot; objects a
   // callback deletes on the way are skipped.
   std::vector<SimObjectRef> snapshot;
   for (z2dSceneObject* object = getFirstSceneObject(); object; object = getNextSceneObject(object))
      snapshot.emplace_back(object);
   for (SimObjectRef& reference : snapshot)
      if (z2dSceneObject* object = static_cast<z2dSceneObject*>(reference.get()))
         if (object->getSceneGraph() == this)
            object->resolveMountAfterLoad();

   for (z2dSceneObject* object = getFirstSceneObject(); object; object = getNextSceneObject(object))
   {
      object->setFieldText(mountIdField(), nullptr, "");
      object->setFieldText(mountToIdField(), nullptr, "");
   }

   StringTableEntry callback = StringTable_insert("onLevelLoaded");
   snapshot.clear();
   for (z2dSceneObject* object = getFirstSceneObject(); object; object = getNextSceneObject(object))
      snapshot.emplace_back(object);
   // Each object of the scene as loaded hears it once, unless a callback took
   // it out of the scene first; a callback that deletes the scene ends it.
   for (SimObjectRef& reference : snapshot)
   {
      if (isRemoved() || mDeletePending)
         break;
      z2dSceneObject* object = static_cast<z2dSceneObject*>(reference.get());
      if (object && object->getSceneGraph() == this && object->getNamespace() &&
          object->getNamespace()->lookup(callback))
         Con::executeMethodArgs(object, 1, "onLevelLoaded");
   }
   setLevelLoadingScene(nullptr);
}
