// Shape instances: preparation (per-object records, detail-map marks, the
// collision name check), detail and fade selection, trigger states, the
// own material list and the dirty flags.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/resManager.h"
#include "harness/consoleEnvironment.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsShapeInstance.h"
#include "tsInstanceTestSupport.h"

namespace
{
// The console recorder is installed once for the executable (tsShapeReadTest.cpp).

class TSShapeInstanceTest : public ::testing::Test
{
 protected:
   void SetUp() override { plxtest::clearConsoleLines(); }
};

TEST_F(TSShapeInstanceTest, PreparationBuildsObjectRecordsAndStartsAtTheFirstDetail)
{
   auto shape = plxtest::readShapeFixture("cube.dts");
   ASSERT_NE(shape, nullptr);
   TSShapeInstance instance(shape.get(), false);
   EXPECT_EQ(instance.currentDetailLevel(), 0);
   EXPECT_EQ(instance.intraDetailLevel(), 1.0f);
   EXPECT_FALSE(instance.mAlphaAlways);
   EXPECT_EQ(instance.mAlphaAlwaysValue, 1.0f);
   EXPECT_EQ(instance.mTriggerStates, 0u);
   EXPECT_EQ(instance.getMaterialList(), nullptr); // made without materials
   EXPECT_EQ(instance.countDetailLevels(), 2);
   ASSERT_EQ(instance.mMeshObjects.size(), 1u);
   const TSShapeInstance::MeshObjectInstance& cube = instance.mMeshObjects[0];
   EXPECT_EQ(cube.nodeIndex, 0);
   EXPECT_EQ(cube.getMesh(0), shape->meshes[0]);
   EXPECT_EQ(cube.getMesh(1), shape->meshes[1]);
   EXPECT_EQ(cube.getMesh(2), nullptr); // past the object's mesh count
   EXPECT_EQ(cube.getMesh(-1), nullptr);
   ASSERT_EQ(instance.mNodeTransforms.size(), 1u);
   EXPECT_TRUE(instance.mNodeTransforms[0].isIdentity());
   // Every detail was animated once, so nothing is left dirty.
   ASSERT_EQ(instance.mDirtyFlags.size(), 1u);
   EXPECT_EQ(instance.mDirtyFlags[0], 0u);
   EXPECT_EQ(instance.createThread(), nullptr); // the cube has no sequences
   EXPECT_EQ(plxtest::consoleLines().size(), 0u);

   // Objects without meshes get no mesh pointers.
   auto keys = plxtest::readShapeFixture("threads.dts");
   TSShapeInstance chain(keys.get(), false);
   ASSERT_EQ(chain.mMeshObjects.size(), 2u);
   EXPECT_EQ(chain.mMeshObjects[0].meshList, nullptr);
   EXPECT_EQ(chain.mMeshObjects[1].nodeIndex, 2);

   TSShapeInstance empty(static_cast<TSShape*>(nullptr), false);
   EXPECT_EQ(empty.countDetailLevels(), 0);
}

TEST_F(TSShapeInstanceTest, DetailFadeAndTriggerSetters)
{
   auto shape = plxtest::readShapeFixture("cube.dts");
   TSShapeInstance instance(shape.get(), false);
   struct DetailCase
   {
      F32 intra, stored;
   } details[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}};
   for (const DetailCase& c : details)
   {
      instance.selectDetailLevel(2, c.intra); // stored unchecked: the caller checks the range
      EXPECT_EQ(instance.currentDetailLevel(), 2);
      EXPECT_EQ(instance.intraDetailLevel(), c.stored) << c.intra;
   }

   struct FadeCase
   {
      F32 alpha;
      bool fading;
   } fades[] = {{0.99f, false}, {0.5f, true}, {1.0f, false}, {0.98999f, true}};
   for (const FadeCase& c : fades)
   {
      instance.setFadeAlpha(c.alpha);
      EXPECT_EQ(instance.mAlphaAlways, c.fading) << c.alpha;
      EXPECT_EQ(instance.mAlphaAlwaysValue, c.alpha);
   }

   instance.setTriggerBits(0x1, true);
   EXPECT_TRUE(instance.triggerState(1, true));
   EXPECT_FALSE(instance.triggerState(1, true)); // cleared by the first read
   instance.setTriggerBits(0x80000000u | 0x4, true);
   EXPECT_TRUE(instance.triggerState(32, false));
   EXPECT_TRUE(instance.triggerState(32, false)); // not cleared without the flag
   EXPECT_TRUE(instance.triggerState(3, false));
   EXPECT_TRUE(instance.triggerState(35, false)); // numbers wrap modulo 32
   instance.setTriggerBits(0xFFFFFFFFu, false);
   EXPECT_EQ(instance.mTriggerStates, 0u);
}

TEST_F(TSShapeInstanceTest, DirtyFlagsMarkAndClearEverySubShape)
{
   auto shape = plxtest::readShapeFixture("collision.dts");
   TSShapeInstance instance(shape.get(), false);
   ASSERT_EQ(instance.mDirtyFlags.size(), 2u);
   instance.markDirty(0x03);
   EXPECT_EQ(instance.mDirtyFlags[0], 0x03u);
   EXPECT_EQ(instance.mDirtyFlags[1], 0x03u);
   instance.clearDirty(0x01);
   EXPECT_EQ(instance.mDirtyFlags[1], 0x02u);
   instance.animateDetail(1); // the collision level's sub-shape only
   EXPECT_EQ(instance.mDirtyFlags[0], 0x02u);
   EXPECT_EQ(instance.mDirtyFlags[1], 0u);
   // IFL frames belong to the whole instance: animating one level clears
   // their bit everywhere.
   instance.markDirty(0x20);
   instance.animateDetail(1);
   EXPECT_EQ(instance.mDirtyFlags[0], 0x02u);
}

TEST_F(TSShapeInstanceTest, CollisionDetailsWithMisnamedObjectsAreReported)
{
   plxtest::ShapeFolder shapes;
   const std::string& folder = shapes.folder;
   {
      Resource<TSShape> shape = shapes.load("collision.dts");
      ASSERT_FALSE(shape.isNull());
      TSShapeInstance instance(shape, false);
      // "ColBox" and "losRay" pass; "wrongName" is reported in both levels;
      // "xyzzy" has one mesh, so only the level at object detail 0 sees it.
      const std::string prefix = folder + ".dts - Collision mesh names should start with Col or LOSCol, encountered ";
      EXPECT_EQ(plxtest::countConsoleLines(prefix + "'wrongName' in detail level 1"), 1);
      EXPECT_EQ(plxtest::countConsoleLines(prefix + "'wrongName' in detail level 2"), 1);
      EXPECT_EQ(plxtest::countConsoleLines(prefix + "'xyzzy' in detail level 1"), 1);
      EXPECT_EQ(plxtest::countConsoleLines("Collision mesh names"), 3);
      EXPECT_EQ(plxtest::countConsoleLines("ColBox"), 0);
      EXPECT_EQ(plxtest::countConsoleLines("losRay"), 0);
      // The instance works as usual.
      instance.selectDetailLevel(0, 1.0f);
      instance.animateCurrentDetail();
      EXPECT_TRUE(instance.mNodeTransforms[0].isIdentity());
      EXPECT_EQ(shape.getResourceObject()->lockCount, 2);
   }
}

TEST_F(TSShapeInstanceTest, MaterialsDetailMapsAndTheOwnList)
{
   plxtest::ShapeFolder shapes;
   {
      Resource<TSShape> shape = shapes.load("collision.dts");
      ASSERT_FALSE(shape.isNull());
      TSShapeInstance instance(shape, true);
      TSMaterialList* shared = shape->materialList;
      EXPECT_EQ(instance.getMaterialList(), shared);
      EXPECT_EQ(shared->getTextureType(), 4u);
      EXPECT_TRUE(shared->getClampToEdge());
      // The body's only material has a detail map: its mesh is marked and
      // detail level 0 is the highest that uses one.
      EXPECT_EQ(instance.mMaxDetailMapDL, 0);
      EXPECT_NE(shape->meshes[0]->meshType & TSShapeInstance::MeshHasDetailMap, 0u);
      EXPECT_EQ(shape->meshes[0]->getMeshType(), U32(TSMesh::StandardMeshType));

      instance.makeOwnMaterialList();
      TSMaterialList* own = instance.getMaterialList();
      EXPECT_NE(own, shared);
      EXPECT_TRUE(instance.mOwnMaterialList);
      EXPECT_STREQ(own->getMaterialName(0), "cubeTex");
      instance.makeOwnMaterialList(); // one copy only
      EXPECT_EQ(instance.getMaterialList(), own);
      EXPECT_EQ(shape->materialList, shared); // the shape's list is never deleted

      // Without materials nothing is marked or loaded.
      TSShapeInstance bare(shape, false);
      EXPECT_EQ(bare.getMaterialList(), nullptr);
      EXPECT_EQ(bare.mMaxDetailMapDL, -1);
      EXPECT_TRUE(bare.mIflMaterialInstances.empty());
   }
}

TEST_F(TSShapeInstanceTest, DestructorRemovesEveryThread)
{
   auto shape = plxtest::readShapeFixture("threads.dts");
   auto* instance = new TSShapeInstance(shape.get(), false);
   TSSequenceThread* first = instance->createThread();
   TSSequenceThread* second = instance->createThread();
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   instance->crossfadeThreadSequence(second, 1, 0.0f, 0.5f, true);
   EXPECT_EQ(instance->mTransitionThreads.size(), 1u);
   delete instance; // a leak or a stale transition entry shows under the sanitizer
}
} // namespace
