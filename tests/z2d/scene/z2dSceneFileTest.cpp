// Scene files and the scene object's stream body, checked against golden
// files written from the format tables by tests/data/z2d/makeSceneGoldens.py;
// damaged files; copies and clones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "Z2D/tiles/z2dTileMap.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "sim/simEvents.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
// Reads a golden file as raw bytes, so that it can be compared with a saved buffer or patched at
// an offset.
std::vector<U8> readGolden(const char* name)
{
   const std::string text = plxtest::readFile(plxtest::dataPath(std::string("z2d/") + name));
   return std::vector<U8>(text.begin(), text.end());
}

// The bytes are taken by value because MemStream wants a writable pointer, though the stream is
// opened for reading alone. The loading flag spans just the stream read and is lowered before a
// failed scene is cleared. That clearing is done here, so the tests that find an empty scene after
// a failure check the loader and this step together.
bool loadScene(z2dSceneGraph* scene, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   scene->setLoading(true);
   const bool loaded = scene->loadStream(stream);
   scene->setLoading(false);
   if (!loaded)
      scene->clearScene(true);
   return loaded;
}

// Each call draws a new key, so objects written by an earlier save are written again. The buffer
// holds 64 KiB; a scene that needs more would fail the expectation. The final resize cuts it to
// the bytes written, which makes whole-file comparison possible.
std::vector<U8> saveScene(z2dSceneGraph* scene)
{
   std::vector<U8> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   EXPECT_TRUE(scene->saveStream(stream, scene->newSerialiseKey(), 1));
   buffer.resize(stream.getPosition());
   return buffer;
}

// The caller chooses the key, which lets a test save the same object twice under one key. An
// object already written under that key gives an empty result and still counts as success.
std::vector<U8> saveObject(z2dSceneObject* object, U32 key)
{
   std::vector<U8> buffer(4096);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   EXPECT_TRUE(object->saveStream(stream, key, 1));
   buffer.resize(stream.getPosition());
   return buffer;
}

// Loads a single object body with an empty list of loaded objects, so a mount record has no parent
// to resolve against. The object need not be in a scene.
bool loadObject(z2dSceneObject* object, std::vector<U8> bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   z2dLoadedObjects none;
   return object->loadStream(stream, object->getSceneGraph(), &none, false);
}

/// The parent object of the golden files, field by field.
void expectGoldenParent(z2dSceneObject* parent, bool hasPaused, bool hasSortPoint, bool hasMouseEvents)
{
   // The three flags stand for fields that depend on the file's version or on the object loaded
   // into. Everything else must read the same from each version tested. Most numbers are exact in
   // binary floating point, so they are compared without a tolerance.
   EXPECT_EQ(parent->getPaused(), hasPaused);
   EXPECT_FALSE(parent->getVisible());
   EXPECT_FALSE(parent->getFlipX());
   EXPECT_TRUE(parent->getFlipY());
   EXPECT_EQ(parent->getSortPoint().x, hasSortPoint ? 0.25f : 0.0f);
   EXPECT_EQ(parent->getLayer(), 5);
   EXPECT_EQ(parent->getGraphGroup(), 3);
   // The masks are not independent settings: layer 5 gives bit 5, which is 32, and group 3 gives
   // bit 3, which is 8. A load that set the layer without its mask would leave the object
   // unfindable by layer.
   EXPECT_EQ(parent->getLayerMask(), 1u << 5);
   EXPECT_EQ(parent->getGroupMask(), 1u << 3);
   EXPECT_EQ(parent->getLifetime(), 2.5f);
   EXPECT_EQ(parent->getWorldLimitMode(), Z2DNames::WorldLimitRigid);
   EXPECT_EQ(parent->getWorldLimitMin().y, -80.0f);
   EXPECT_EQ(parent->getWorldLimitMax().x, 100.0f);
   EXPECT_TRUE(parent->getWorldLimitCallback());
   EXPECT_EQ(parent->getAutoMountRotation(), 45.0f);
   EXPECT_TRUE(parent->isCollisionActiveSend());
   EXPECT_FALSE(parent->isCollisionActiveReceive());
   EXPECT_TRUE(parent->isCollisionPhysicsSend());
   EXPECT_FALSE(parent->isCollisionPhysicsReceive());
   EXPECT_EQ(parent->getCollisionLayers(), 0xFFFFu);
   EXPECT_EQ(parent->getCollisionGroups(), 5u);
   EXPECT_TRUE(parent->getCollisionCallback());
   EXPECT_EQ(parent->getDstBlendFactor(), 1);
   // The expected channels are whole steps of 1/255, which binary floating point cannot hold
   // exactly, so a small tolerance is allowed.
   EXPECT_NEAR(parent->getBlendColour().green, 128.0f / 255.0f, 1e-6f);
   EXPECT_NEAR(parent->getBlendColour().alpha, 191.0f / 255.0f, 1e-6f);
   EXPECT_EQ(parent->getUseMouseEvents(), hasMouseEvents);
   EXPECT_EQ(parent->getPosition().x, 10.0f);
   EXPECT_EQ(parent->getSize().y, 6.0f);
   EXPECT_EQ(parent->getPhysics().getMass(), 2.0f);
}

/// The object of the scene on that scene layer (the golden files tell their
/// objects apart so); null when none.
z2dSceneObject* byLayer(z2dSceneGraph* scene, S32 layer)
{
   for (U32 i = 0; i < scene->getSceneObjectCount(); i++)
      if (scene->getSceneObject(i)->getLayer() == layer)
         return scene->getSceneObject(i);
   return nullptr;
}

class Z2DSceneFileTest : public Z2DFixture
{
};
} // namespace

TEST_F(Z2DSceneFileTest, VersionThreeLoadsEveryFieldAndMountAndSavesBackTheSameBytes)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* old = makeObject();
   scene->addToScene(old, true);
   // The id is kept because the load deletes the object, after which the pointer must not be used.
   // Looking the id up is how the test learns that it is gone.
   const SimObjectId oldId = old->getId();
   const std::vector<U8> golden = readGolden("sceneV3.bin");
   ASSERT_TRUE(loadScene(scene, golden));

   // The file replaces the scene, its grid and its clock.
   EXPECT_EQ(Sim::lookupObjectById(oldId), nullptr);
   EXPECT_EQ(scene->getContainer().getBinSize(), 50.0f);
   EXPECT_EQ(scene->getContainer().getBinCount(), 32u);
   EXPECT_FALSE(scene->getLastInFrontSorting());
   EXPECT_EQ(scene->getSceneTime(), 12.5f);
   EXPECT_EQ(scene->getConstantForce().y, 10.0f);
   EXPECT_TRUE(scene->getConstantForceGravitic());
   ASSERT_EQ(scene->getSceneObjectCount(), 2u);

   z2dSceneObject* parent = scene->getSceneObject(0);
   z2dSceneObject* child = scene->getSceneObject(1);
   expectGoldenParent(parent, true, true, true);
   // The serials are 4 and 6, not 0 and 1, so they must come from the file and not from the order
   // in which the objects were added.
   EXPECT_EQ(parent->getDrawOrderSerial(), 4);
   EXPECT_EQ(child->getDrawOrderSerial(), 6);
   EXPECT_EQ(child->getMountParent(), parent);
   EXPECT_EQ(child->getMountOffset().x, 0.5f);
   EXPECT_FALSE(child->getMountOwned());

   // Byte equality also covers fields that have no check of their own above, and the order in
   // which they are written.
   EXPECT_EQ(saveScene(scene), golden);
}

TEST_F(Z2DSceneFileTest, AChildWrittenBeforeItsParentMountsAsIfTheParentCameFirst)
{
   // The file holds the child, a second child whose parent's id names no
   // object of the file, then the parent; sceneV3.bin holds the parent first.
   z2dSceneGraph* ahead = makeScene();
   ASSERT_TRUE(loadScene(ahead, readGolden("sceneMountAhead.bin")));
   z2dSceneGraph* inOrder = makeScene();
   ASSERT_TRUE(loadScene(inOrder, readGolden("sceneV3.bin")));
   ASSERT_EQ(ahead->getSceneObjectCount(), 3u);
   z2dSceneObject* parent = byLayer(ahead, 5);
   z2dSceneObject* child = byLayer(ahead, 1);
   // Its parent id matches nothing in the file. The load still succeeds and the object simply
   // stays unmounted.
   z2dSceneObject* orphan = byLayer(ahead, 2);
   // The reference is the same child from the file with its parent first. Comparing the two shows
   // that a mount completed late ends up with the same settings and the same world position and
   // rotation.
   z2dSceneObject* expected = byLayer(inOrder, 1);
   ASSERT_TRUE(parent && child && orphan && expected);
   EXPECT_FALSE(orphan->isMounted());
   ASSERT_EQ(child->getMountParent(), parent);
   EXPECT_EQ(child->getMountOffset(), expected->getMountOffset());
   EXPECT_EQ(child->getMountForce(), expected->getMountForce());
   EXPECT_EQ(child->getMountTrackRotation(), expected->getMountTrackRotation());
   EXPECT_EQ(child->getMountOwned(), expected->getMountOwned());
   EXPECT_EQ(child->getMountInheritAttributes(), expected->getMountInheritAttributes());
   EXPECT_EQ(child->getPosition(), expected->getPosition());
   EXPECT_EQ(child->getRotation(), expected->getRotation());
   // The objects stand in the file's order, the mounted child before its parent.
   EXPECT_EQ(ahead->getSceneObject(0), child);
   EXPECT_EQ(ahead->getSceneObject(1), orphan);
   EXPECT_EQ(ahead->getSceneObject(2), parent);
}

TEST_F(Z2DSceneFileTest, AMountOnATileLayerNamesTheLayerAndOlderFilesNamingTheMapsIdMountOnTheMap)
{
   // Each layer carries an id of its own, after the ids of the file's
   // objects: a child written before the map or after it mounts on the layer
   // its record names.
   z2dSceneGraph* scene = makeScene();
   const std::vector<U8> golden = readGolden("sceneLayerMounts.bin");
   ASSERT_TRUE(loadScene(scene, golden));
   // Five objects: the map, its two layers and the two mounted children. The layers count as scene
   // objects in their own right, which is why they can be mount parents.
   ASSERT_EQ(scene->getSceneObjectCount(), 5u);
   z2dTileMap* map = dynamic_cast<z2dTileMap*>(byLayer(scene, 3));
   ASSERT_TRUE(map);
   ASSERT_EQ(map->getTileLayerCount(), 2u);
   ASSERT_TRUE(byLayer(scene, 1) && byLayer(scene, 2));
   // The casts bring both sides to the base pointer type. One child comes before the map and the
   // other after it, so the first mount has to wait until the layer it names has been loaded.
   EXPECT_EQ(byLayer(scene, 1)->getMountParent(), static_cast<z2dSceneObject*>(map->getTileLayerObject(0)));
   EXPECT_EQ(byLayer(scene, 2)->getMountParent(), static_cast<z2dSceneObject*>(map->getTileLayerObject(1)));
   EXPECT_EQ(byLayer(scene, 2)->getMountOffset(), z2dVector(0.0f, 0.5f));
   // The layers follow their map in the list; the file is written back as read.
   EXPECT_EQ(scene->getSceneObject(0), byLayer(scene, 1));
   EXPECT_EQ(scene->getSceneObject(2), static_cast<z2dSceneObject*>(map->getTileLayerObject(0)));
   // The rewritten file must name the layers' own ids in the mount records again, and not the
   // map's, for the bytes to agree.
   EXPECT_EQ(saveScene(scene), golden);

   // Written before layers had ids of their own, each layer carries its map's
   // id: a record naming it mounts on the map, written before it or after.
   z2dSceneGraph* old = makeScene();
   ASSERT_TRUE(loadScene(old, readGolden("sceneMapMountsOld.bin")));
   z2dSceneObject* oldMap = byLayer(old, 3);
   // The map and its layers share one id in this file, so the lookup is ambiguous. The map has to
   // win for both children, whichever side of it they were written on.
   ASSERT_TRUE(oldMap && byLayer(old, 1) && byLayer(old, 2));
   EXPECT_EQ(byLayer(old, 1)->getMountParent(), oldMap);
   EXPECT_EQ(byLayer(old, 2)->getMountParent(), oldMap);
}

TEST_F(Z2DSceneFileTest, VersionTwoLoadsAndIsWrittenBackAsVersionThree)
{
   z2dSceneGraph* scene = makeScene();
   const std::vector<U8> v2 = readGolden("sceneV2.bin");
   ASSERT_TRUE(loadScene(scene, v2));
   ASSERT_EQ(scene->getSceneObjectCount(), 2u);
   // The parent's block is of version 9: no pause and no sort point.
   expectGoldenParent(scene->getSceneObject(0), false, false, true);
   EXPECT_EQ(scene->getSceneObject(1)->getMountParent(), scene->getSceneObject(0));

   const std::vector<U8> saved = saveScene(scene);
   // Guards the indexing and ranges below, which reach into the first 48 bytes.
   ASSERT_GT(saved.size(), 60u);
   // Byte 4 is the low byte of the version, which follows the four-character header.
   EXPECT_EQ(saved[4], 3);
   // The scene's own part is 12 bytes shorter: 2DSG, version, 10 fields, then the count.
   const size_t countV2 = 8 + 4 + 4 + 1 + 1 + 4 + 4 + 1 + 8 + 1 + 12;
   // countV2 adds up to 48, so this compares bytes 8 to 27, the fields that both versions place
   // alike after the header and version.
   EXPECT_EQ(std::vector<U8>(saved.begin() + 8, saved.begin() + countV2 - 20),
             std::vector<U8>(v2.begin() + 8, v2.begin() + countV2 - 20));
   // The object count sits at offset 36 in version 3 and at 48 in version 2. Finding 2 at both
   // places confirms the 12-byte difference.
   EXPECT_EQ(saved[countV2 - 12], 2);
   EXPECT_EQ(v2[countV2], 2);
}

TEST_F(Z2DSceneFileTest, OlderObjectBlocksKeepTheFieldsTheyLack)
{
   struct Case
   {
      const char* file;
      bool paused;
      bool sortPoint;
      bool mouseEvents;
      bool deprecated;
   };
   // The file's object is paused, has a sort point and takes mouse events;
   // the object it loads into is none of these, so a field a version lacks
   // shows as kept.
   const Case cases[] = {{"sceneObjectV8.bin", false, false, false, true},
                         {"sceneObjectV9.bin", false, false, true, false},
                         {"sceneObjectV10.bin", true, false, true, false}};
   // The deprecation line is printed subject to this preference, so it is turned on before the
   // version 8 case looks for it.
   Con::setBoolVariable("$pref::Z2D::warnFileDeprecated", true);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      lines().clear();
      z2dSceneObject* object = makeObject();
      // Set to the opposite of what the file's object has, so that a value which changes must have
      // been read and one which stays was absent from the block.
      object->setPaused(false);
      object->setSortPoint(z2dVector(0.75f, 0.75f));
      object->setUseMouseEvents(false);
      ASSERT_TRUE(loadObject(object, readGolden(c.file)));
      EXPECT_EQ(object->getPaused(), c.paused);
      // None of the three versions carries a sort point, so 0.75 survives in each case.
      EXPECT_EQ(object->getSortPoint().x, c.sortPoint ? 0.25f : 0.75f);
      EXPECT_EQ(object->getUseMouseEvents(), c.mouseEvents);
      // Layer and lifetime are in all three versions and must be read correctly even where later
      // fields are absent. A reader that took a missing field from the stream would shift whatever
      // follows it.
      EXPECT_EQ(object->getLayer(), 5);
      EXPECT_EQ(object->getLifetime(), 2.5f);
      EXPECT_EQ(sawLine("Loading Deprecated Version 8!"), c.deprecated);
   }
}

TEST_F(Z2DSceneFileTest, DamagedScenesFailAndLeaveTheSceneEmpty)
{
   const std::vector<U8> golden = readGolden("sceneV3.bin");
   // Offset of the object count and of the first class name.
   const size_t countAt = 8 + 4 + 4 + 1 + 1 + 4 + 4 + 1 + 8 + 1;
   // Overwrites bytes in place on a fresh copy of the golden file, so the length stays the same
   // and the cases do not affect each other. offset plus the patch must lie within the file.
   auto patched = [&](size_t offset, const std::vector<U8>& bytes)
   {
      std::vector<U8> copy = golden;
      for (size_t i = 0; i < bytes.size(); i++)
         copy[offset + i] = bytes[i];
      return copy;
   };
   // Keeps the first 40 bytes, through the object count, then writes a length byte and the new
   // name and continues after the old name. The old name, z2dSceneObject, has 14 characters, so
   // the remainder starts at 36 + 4 + 1 + 14 = 55. The length byte limits a name to 255
   // characters.
   auto withClassName = [&](const std::string& name)
   {
      std::vector<U8> copy(golden.begin(), golden.begin() + countAt + 4);
      copy.push_back(U8(name.size()));
      copy.insert(copy.end(), name.begin(), name.end());
      const size_t oldName = countAt + 4 + 1 + 14;
      copy.insert(copy.end(), golden.begin() + oldName, golden.end());
      return copy;
   };
   // An empty message means that the case checks failure and an empty scene but does not ask for a
   // particular log line.
   struct Case
   {
      const char* what;
      std::vector<U8> bytes;
      const char* message;
   };
   // Patched numbers are little-endian: FF FF FF 7F is an object count of 2147483647, and FF FF 00
   // 00 is a bin count of 65535. Class names are tested because the loader creates objects by the
   // name in the file, so it must refuse registered classes that are not scene objects as well as
   // unknown ones.
   const Case cases[] = {
       {"a foreign header", patched(0, {'2', 'D', 'S', 'X'}),
        "z2dSceneGraph::loadStream() - Invalid Stream Header ID!"},
       {"an unknown version", patched(4, {4}), "Could not find handler for Version 4!"},
       {"an object count beyond the file", patched(countAt, {0xFF, 0xFF, 0xFF, 0x7F}), ""},
       {"a class that is not a scene object", withClassName("SimObject"), "Could not create Classname 'SimObject'"},
       {"a script-running class", withClassName("ScriptObject"), "Could not create Classname 'ScriptObject'"},
       {"an unknown class", withClassName("NoSuchClass"), "Could not create Classname 'NoSuchClass'"},
       {"a layer outside 0 to 31", patched(countAt + 4 + 15 + 12 + 4 + 4 + 2 + 8, {32}), ""},
       {"a zero bin count", patched(12, {0, 0, 0, 0}), ""},
       {"a grid too large to allocate", patched(12, {0xFF, 0xFF, 0, 0}), "Bin count 65535 is more than"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      lines().clear();
      // A new scene with one object in it for each case. The zero count below therefore means that
      // the old contents went too, not just that nothing was added.
      z2dSceneGraph* scene = makeScene();
      z2dSceneObject* old = makeObject();
      scene->addToScene(old, true);
      EXPECT_FALSE(loadScene(scene, c.bytes));
      EXPECT_EQ(scene->getSceneObjectCount(), 0u);
      if (c.message[0])
      {
         EXPECT_TRUE(sawLine(c.message));
      }
      scene->deleteFromSim();
   }

   // Every cut of a file fails cleanly. No block adds a line of its own: the
   // only one is the scene loader's, for an object whose blocks are cut.
   const std::string objectCut =
       "z2dSceneGraph::loadScene() - Could not read object-class 'z2dSceneObject' for Scene-Load.";
   // length runs from 0 to one byte short of the file, so each possible cut is tried and the
   // complete file is not.
   for (size_t length = 0; length < golden.size(); length++)
   {
      z2dSceneGraph* scene = makeScene();
      lines().clear();
      EXPECT_FALSE(loadScene(scene, std::vector<U8>(golden.begin(), golden.begin() + length))) << length;
      EXPECT_EQ(scene->getSceneObjectCount(), 0u);
      // A cut in the scene's own fields may pass without any line. A line that does appear must be
      // the object one, so a block that logs its own failure breaks this test.
      EXPECT_LE(lines().size(), 1u) << length;
      for (const std::string& line : lines())
         EXPECT_NE(line.find(objectCut), std::string::npos) << length << ": " << line;
      // With just the last byte missing, the cut surely falls inside the last object, so here the
      // line is required and not merely allowed.
      if (length + 1 == golden.size())
      {
         EXPECT_TRUE(sawLine(objectCut)) << "a cut in the last object's blocks";
      }
      // Removed on each pass, or one scene for each byte of the file would pile up before the test
      // ends.
      scene->deleteFromSim();
   }
}

// Adding a loaded object to the scene runs script, and the script may delete that very object. The
// loader must notice this before touching the object again, and it gives up the whole load.
TEST_F(Z2DSceneFileTest, AScriptCallbackThatDeletesALoadingObjectEndsTheLoad)
{
   eval("function z2dSceneObject::onAddToScene(%this, %scene) { if ($deleteNext) %this.delete(); }");
   eval("$deleteNext = true;");
   z2dSceneGraph* scene = makeScene();
   EXPECT_FALSE(loadScene(scene, readGolden("sceneV3.bin")));
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);
   eval("$deleteNext = false;");
   // The same file loads once the callback stops deleting, so the failure above came from the
   // deletion and not from the data.
   EXPECT_TRUE(loadScene(scene, readGolden("sceneV3.bin")));
   // Script functions are global and would outlast this test, so an empty body is put in place of
   // the deleting one.
   eval("function z2dSceneObject::onAddToScene(%this, %scene) {}");
}

TEST_F(Z2DSceneFileTest, APausedFilePausesItsSceneAndHoldsTheEventQueueUntilResumed)
{
   std::vector<U8> golden = readGolden("sceneV3.bin");
   // Offset 26 is the scene's pause flag: 8 bytes of header and version, then 18 bytes of fields
   // before it.
   golden[8 + 4 + 4 + 1 + 1 + 4 + 4] = 1;
   z2dSceneGraph* scene = makeScene();
   // Scheduled before the load, so it is already waiting when the paused file stops the queue. The
   // callback stores the simulation time at which it ran.
   eval("$fired = -1; schedule(100, 0, \"eval\", \"$fired = getSimTime();\");");
   ASSERT_TRUE(loadScene(scene, golden));
   EXPECT_TRUE(scene->getScenePause());
   const F32 time = scene->getSceneTime();
   Sim::advanceTimeBy(500);
   runTicks(5);
   // 500 ms pass, five times the delay, and the event has not run. The ticks likewise leave the
   // scene's clock exactly where it was.
   EXPECT_EQ(eval("return $fired;"), "-1");
   EXPECT_EQ(scene->getSceneTime(), time);

   // Resumed, the schedule fires as much later as the queue stood still.
   scene->setScenePause(false);
   Sim::advanceTimeBy(99);
   // 99 ms after resuming is one short of the full delay, so the time spent paused does not count
   // towards it.
   EXPECT_EQ(eval("return $fired;"), "-1");
   Sim::advanceTimeBy(1);
   // 500 ms held plus the 100 ms delay gives 600. The stored value shows that the event sees the
   // shifted time, not the time first asked for.
   EXPECT_EQ(eval("return $fired;"), "600");
   runTicks(2);
   EXPECT_GT(scene->getSceneTime(), time);

   // A file saved running resumes a paused scene and lets the queue go.
   eval("$fired = -1; schedule(100, 0, \"eval\", \"$fired = 1;\");");
   // The pause is set on the scene itself this time, and the loaded flag has to undo it. If the
   // flag changed without the queue being released, the event below would stay waiting.
   scene->setScenePause(true);
   golden[8 + 4 + 4 + 1 + 1 + 4 + 4] = 0;
   ASSERT_TRUE(loadScene(scene, golden));
   EXPECT_FALSE(scene->getScenePause());
   Sim::advanceTimeBy(100);
   EXPECT_EQ(eval("return $fired;"), "1");
}

TEST_F(Z2DSceneFileTest, SavesWriteEveryObjectEachTimeButNotChildObjects)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* a = makeObject(z2dVector(1, 2));
   z2dSceneObject* owned = makeObject(z2dVector(3, 4));
   scene->addToScene(a, true);
   scene->addToScene(owned, true);
   // A child object is left for its owner to write, so the scene's save skips it even though it is
   // still in the scene's list.
   owned->setChildObject(true);
   const std::vector<U8> first = saveScene(scene);
   const std::vector<U8> second = saveScene(scene);
   // Two saves in a row must match: whatever marks an object as written under the first key must
   // not hide it from the second.
   EXPECT_EQ(first, second);

   z2dSceneGraph* other = makeScene();
   ASSERT_TRUE(loadScene(other, second));
   // The scene's tile map and the one object its owner does not write for it.
   ASSERT_EQ(other->getSceneObjectCount(), 2u);
   // Index 0 is the tile map, so index 1 is a, whose y is 2. The skipped object would have had y =
   // 4.
   EXPECT_EQ(other->getSceneObject(1)->getPosition().y, 2.0f);
   owned->setChildObject(false);
}

TEST_F(Z2DSceneFileTest, AnObjectReachedTwiceUnderOneKeyIsWrittenOnce)
{
   z2dSceneObject* object = makeObject();
   const U32 key = Z2DStream::newWriteKey();
   EXPECT_FALSE(saveObject(object, key).empty());
   // saveObject also expects the save to succeed, so a repeat under the same key is a success that
   // writes nothing, not an error.
   EXPECT_TRUE(saveObject(object, key).empty());
}

TEST_F(Z2DSceneFileTest, APausedMountIsSavedAsNotMounted)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* parent = makeObject();
   z2dSceneObject* child = makeObject();
   scene->addToScene(parent, true);
   scene->addToScene(child, true);
   // A negative result means that the mount failed, in which case comparing the two sizes below
   // would say nothing.
   ASSERT_GE(child->mountByOffset(parent, z2dVector(0, 0), 0.0f, true, false, true, true), 0);
   const std::vector<U8> mounted = saveObject(child, Z2DStream::newWriteKey());
   child->setPauseMountUpdates(true);
   const std::vector<U8> paused = saveObject(child, Z2DStream::newWriteKey());
   // The mount's 22 or 26 bytes go: only the flag stays.
   EXPECT_EQ(mounted.size() - paused.size(), 4u + 8 + 4 + 1 + 4 + 1 + 1);
   // The mount flag is the last byte of an unmounted body, so it has to be 0 here. The check above
   // accounts for the 23 bytes of mount data that follow a set flag.
   EXPECT_EQ(paused.back(), 0);
}

// The point query on the scene excludes from, which lies at the same place as its copy, so the
// count of 1 can only be the copy. That query takes the group mask before the layer mask, the
// reverse of the container's own queries.
TEST_F(Z2DSceneFileTest, CopiesAndClones)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* from = makeObject(z2dVector(5, 6), z2dVector(4, 4));
   scene->addToScene(from, true);
   from->setLayer(5);
   from->setGroup(3);
   from->setFieldText(StringTable_insert("tag"), nullptr, "seven");

   z2dSceneObject* to = makeObject();
   scene->addToScene(to, true);
   // The draw order serial identifies the object's place among its neighbours, so copying must
   // leave the target's own value alone.
   const S32 ownSerial = to->getDrawOrderSerial();
   // The second argument decides whether dynamic fields such as tag come along. The first copy
   // omits them and the second includes them, on the same pair of objects.
   ASSERT_TRUE(to->copy(from, false));
   EXPECT_EQ(to->getDrawOrderSerial(), ownSerial);
   EXPECT_STREQ(to->getFieldText(StringTable_insert("tag"), nullptr), "");
   ASSERT_TRUE(to->copy(from, true));
   EXPECT_EQ(to->getLayer(), 5);
   EXPECT_EQ(to->getLayerMask(), 1u << 5);
   EXPECT_EQ(to->getGroupMask(), 1u << 3);
   EXPECT_EQ(to->getPosition().x, 5.0f);
   EXPECT_EQ(std::string(to->getFieldText(StringTable_insert("tag"), nullptr)), "seven");
   // Both masks follow: the copy is picked on layer 5 and group 3.
   EXPECT_EQ(scene->findObjectsAtPoint(z2dVector(5, 6), 1u << 3, 1u << 5, false, from, false), 1u);

   // A clone hears of its scene once it is registered, and only then.
   eval("function Cloned::onAddToScene(%this, %scene) { $sceneCalls = $sceneCalls @ \"add;\"; }"
        "function Cloned::onRemoveFromScene(%this, %scene) { $sceneCalls = $sceneCalls @ \"remove;\"; }"
        "$sceneCalls = \"\";");
   // The class name is set as a field on the source, so it reaches a clone only when fields are
   // copied.
   from->setFieldText(StringTable_insert("class"), nullptr, "Cloned");
   lines().clear();
   z2dSceneObject* clone = from->clone(false);
   ASSERT_NE(clone, nullptr);
   EXPECT_EQ(clone->getSceneGraph(), scene);
   EXPECT_EQ(clone->getSize().x, 4.0f);
   EXPECT_STREQ(clone->getFieldText(StringTable_insert("tag"), nullptr), "");
   EXPECT_FALSE(sawLine("has no namespace"));
   // Without its fields the clone is not of class Cloned, so neither callback runs, not even when
   // it is deleted on the next line.
   EXPECT_EQ(eval("return $sceneCalls;"), "");
   clone->deleteFromSim();
   clone = from->clone(true);
   ASSERT_NE(clone, nullptr);
   EXPECT_FALSE(sawLine("has no namespace"));
   // One add and no remove: the fields, and with them the class, are in place before the scene is
   // announced, and the announcement is made once.
   EXPECT_EQ(eval("return $sceneCalls;"), "add;");

   lines().clear();
   z2dSceneObject* loose = makeObject();
   // A clone joins its source's scene, so a source without a scene has nowhere to put one and the
   // call returns null.
   EXPECT_EQ(loose->clone(true), nullptr);
   EXPECT_TRUE(sawLine("z2dSceneObject::clone() - Cannot Clone Object (" + std::string(loose->getIdText()) +
                       "); not in a scene!"));
   z2dSceneObject* tileMap = static_cast<z2dSceneObject*>(scene->getGlobalTileMap());
   ASSERT_NE(tileMap, nullptr);
   EXPECT_FALSE(loose->copy(tileMap, false));
   // The refused copy must not have begun: the object is still outside the scene that the tile map
   // belongs to.
   EXPECT_EQ(loose->getSceneGraph(), nullptr);
   EXPECT_TRUE(sawLine("z2dSceneObject::copy() - Cannot Copy; Objects are not the same type! (z2dTileMap)->"
                       "(z2dSceneObject)"));
}

TEST_F(Z2DSceneFileTest, CloneWithBehaviorsCopiesEveryPropertyAndBehaviour)
{
   // The template's speed defaults to 1 and the instance is set to 4 below, so a clone that merely
   // recreated the behaviour would be caught by its value.
   eval("new BehaviorTemplate(Spin); Spin.addBehaviorField(speed, \"\", float, 1);");
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* from = makeObject(z2dVector(3, 4), z2dVector(6, 2));
   scene->addToScene(from, true);
   from->setRotation(20.0f);
   from->setLayer(7);
   from->getPhysics().setFriction(0.75f);
   from->getPhysics().setLinearVelocity(z2dVector(1, -1));
   from->addLinkPoint(z2dVector(0.5f, 0.5f));
   from->setFieldText(StringTable_insert("tag"), nullptr, "spinner");
   eval(std::string("$b = Spin.createInstance(); ") + from->getIdText() + ".addBehavior($b); $b.speed = 4;");
   // A failed script line would leave the source without a behaviour, and the comparisons on the
   // clone would then mislead, so the test stops here.
   ASSERT_EQ(from->getBehaviorCount(), 1);

   z2dSceneObject* clone = from->cloneWithBehaviors();
   ASSERT_NE(clone, nullptr);
   EXPECT_EQ(clone->getSceneGraph(), scene);
   EXPECT_EQ(clone->getPosition().y, 4.0f);
   EXPECT_EQ(clone->getSize().x, 6.0f);
   EXPECT_EQ(clone->getRotation(), 20.0f);
   EXPECT_EQ(clone->getLayer(), 7);
   EXPECT_EQ(clone->getPhysics().getFriction(), 0.75f);
   EXPECT_EQ(clone->getPhysics().getLinearVelocity().y, -1.0f);
   ASSERT_EQ(clone->getLinkPoints().size(), 1u);
   EXPECT_EQ(clone->getLinkPoints()[0].localX, 0.5f);
   EXPECT_STREQ(clone->getFieldText(StringTable_insert("tag"), nullptr), "spinner");
   ASSERT_EQ(clone->getBehaviorCount(), 1);
   // The clone needs an instance of its own. Sharing one would tie both objects to the same
   // behaviour state.
   EXPECT_NE(clone->getBehaviorByIndex(0), from->getBehaviorByIndex(0));
   EXPECT_EQ(eval(std::string("return ") + clone->getIdText() + ".getBehavior(Spin).speed;"), "4");
   // The clone is placed where its source is but stays independent of it, with no mount linking
   // the two.
   EXPECT_FALSE(clone->isMounted());
}
