// Shape files written by tests/data/shapes/makeShapes.py: a cube with two
// details sharing vertex data, an animated shape with triggers, ground frames
// and an IFL material, a skinned and a sorted mesh, their older-version twins,
// and damaged copies that must be refused whole with an error naming the file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "harness/consoleEnvironment.h"
#include "harness/testEnvironment.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsShape.h"

namespace
{
// One recorder of console lines for the whole executable.
[[maybe_unused]] const bool gEnvironment = plxtest::installConsoleEnvironment();

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector and no
// error, so the failure first shows where the bytes are used.
std::vector<U8> fixture(const std::string& name)
{
   std::ifstream in(plxtest::dataPath("shapes/" + name), std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

/// A shape read from bytes, or null when refused.
std::unique_ptr<TSShape> readBytes(std::vector<U8> bytes, const char* name = "test.dts")
{
   // An empty vector may return any pointer from data(), so the empty case passes null explicitly.
   // The by-value parameter is destroyed after the stream, so the bytes stay in place for the
   // whole read.
   MemStream stream(U32(bytes.size()), bytes.empty() ? nullptr : bytes.data(), true, false);
   // The name is static state, not an argument of the read, so it has to be set before the shape
   // is constructed. Refusal messages quote it, as in "bad.dts: a node names a parent...".
   TSShape::setReadName(name);
   // The constructor function hands back a base pointer, and null on refusal. The cast keeps null
   // as null, and the unique_ptr takes ownership at once.
   std::unique_ptr<TSShape> shape(static_cast<TSShape*>(constructTSShape(stream)));
   return shape;
}

// A refused shape is recorded as a non-fatal failure and null is still returned, so a caller has
// to check the pointer before using it.
std::unique_ptr<TSShape> readFixture(const std::string& name)
{
   auto shape = readBytes(fixture(name), name.c_str());
   EXPECT_NE(shape, nullptr) << name;
   return shape;
}

// Overwrites one 32-bit word counted from the end of the 16-byte header: word 33 starts at byte 16
// + 33 * 4 = 148. The position is not checked, so it must lie inside the file.
void putWord(std::vector<U8>& bytes, U32 word, U32 value) { std::memcpy(&bytes[16 + word * 4], &value, 4); }
U32 getWord(const std::vector<U8>& bytes, U32 word)
{
   U32 v;
   std::memcpy(&v, &bytes[16 + word * 4], 4);
   return v;
}

class TSShapeReadTest : public ::testing::Test
{
 protected:
   // These settings and the recorded console lines are shared by the whole executable. A value
   // left by an earlier test would change which meshes are read, and an old line would upset the
   // message counts.
   void SetUp() override
   {
      plxtest::clearConsoleLines();
      TSShape::smNumSkipLoadDetails = 0;
      TSMesh::smUseTriangles = false;
   }
   // Runs even when an ASSERT has returned early from the test body, so a raised skip count does
   // not reach the next test.
   void TearDown() override { TSShape::smNumSkipLoadDetails = 0; }
};

TEST_F(TSShapeReadTest, CubeReadsItsRecordsMeshesAndDerivedValues)
{
   auto shape = readFixture("cube.dts");
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->mReadVersion, 24);
   EXPECT_EQ(shape->mExporterVersion, 5u);
   ASSERT_EQ(shape->nodes.size(), 1u);
   ASSERT_EQ(shape->objects.size(), 1u);
   ASSERT_EQ(shape->meshes.size(), 2u);
   EXPECT_STREQ(shape->getName(shape->objects[0].nameIndex), "cube");
   EXPECT_EQ(shape->findNode("ROOT"), 0);
   // lookupName answers with an index into the names (3), findDetail with an index into the
   // details (1). The two spellings show that letter case does not matter to the lookup.
   EXPECT_EQ(shape->lookupName("Detail8"), 3);
   EXPECT_EQ(shape->findDetail("detail8"), 1);
   EXPECT_EQ(shape->findSequence("none"), -1);
   EXPECT_EQ(shape->nodes[0].firstObject, 0);
   EXPECT_EQ(shape->mSmallestVisibleDL, 1);
   EXPECT_EQ(shape->mSmallestVisibleSize, 8.0f);
   // The square root of 3, which is the distance from the centre to a corner such as (1, 1, 1).
   EXPECT_NEAR(shape->radius, 1.7320508f, 1e-6f);

   const TSMesh* fine = shape->meshes[0];
   const TSMesh* coarse = shape->meshes[1];
   ASSERT_TRUE(fine && coarse);
   EXPECT_EQ(fine->verts.size(), 8u);
   EXPECT_EQ(fine->verts[7].z, 1.0f);
   EXPECT_EQ(fine->mRadius, 2.0f); // stored as an integer
   // Twelve triangles of three indices each, which agrees with the polygon count of 12 expected
   // for detail 0 below.
   EXPECT_EQ(fine->indices.size(), 36u);
   // The parent's vertex data is shared, not copied.
   EXPECT_EQ(coarse->verts.address(), fine->verts.address());
   EXPECT_EQ(coarse->tverts.address(), fine->tverts.address());
   EXPECT_EQ(shape->details[0].polyCount, 12);
   EXPECT_EQ(shape->details[1].polyCount, 2);
   EXPECT_EQ(shape->alphaIn[0], -1.0f);
   EXPECT_EQ(shape->alphaIn[1], 0.0f);
   EXPECT_EQ(shape->alphaOut[1], -1.0f);
   EXPECT_EQ(shape->mMergeBufferSize, 0);
   EXPECT_EQ(shape->mPreviousMerge.size(), 1u);
   EXPECT_EQ(shape->mPreviousMerge[0], -1);
   EXPECT_TRUE(shape->mExportMerge);
   ASSERT_NE(shape->materialList, nullptr);
   EXPECT_STREQ(shape->materialList->getMaterialName(0), "cubeTex");
   EXPECT_EQ(shape->mFlags & TSShape::HasTranslucency, 0u);
   // The shape has one object, so 1 is one past the end and means that no object is translucent.
   // The sorted mesh test shows the opposite case with 0.
   EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 1);
   // Names are interned: a second shape shares them.
   auto again = readBytes(fixture("cube.dts"));
   ASSERT_NE(again, nullptr);
   // Compares the two pointers, not the text, so equal but separately stored strings would fail
   // here.
   EXPECT_EQ(again->names[1], shape->names[1]);
}

// Skipping one detail drops mesh 0, whose vertex data mesh 1 normally shares. The coarse mesh must
// then hold the eight vertices, normals and texture coordinates itself, or it would point at data
// that was never loaded.
TEST_F(TSShapeReadTest, ASkippedParentLeavesItsChildAnOwnCopy)
{
   // The count is consulted while the shape is being read, so it has to be set before readFixture.
   // Changing it later does not alter a loaded shape.
   TSShape::smNumSkipLoadDetails = 1;
   auto shape = readFixture("cube.dts");
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->meshes[0], nullptr);
   const TSMesh* coarse = shape->meshes[1];
   ASSERT_NE(coarse, nullptr);
   ASSERT_EQ(coarse->verts.size(), 8u);
   EXPECT_EQ(coarse->verts[7].x, 1.0f);
   EXPECT_EQ(coarse->norms.size(), 8u);
   EXPECT_EQ(coarse->tverts[1].x, 1.0f);
   // The fine detail now draws the coarse one.
   EXPECT_EQ(shape->details[0].objectDetailNum, 1);
   // Detail 0 has 12 polygons in a full read. Redirected to object detail 1, it must report the 2
   // polygons it will really draw.
   EXPECT_EQ(shape->details[0].polyCount, 2);
   // The skipped mesh took no room in the block.
   TSShape::smNumSkipLoadDetails = 0;
   auto full = readBytes(fixture("cube.dts"));
   EXPECT_LT(shape->getDataBlockSize(), full->getDataBlockSize());
}

TEST_F(TSShapeReadTest, TrianglePreferenceTurnsStripsIntoLists)
{
   TSMesh::smUseTriangles = true;
   auto shape = readFixture("cube.dts");
   // Put back straight after the read, because the ASSERT below may leave the test early and
   // TearDown does not reset this flag.
   TSMesh::smUseTriangles = false;
   ASSERT_NE(shape, nullptr);
   const TSMesh* coarse = shape->meshes[1];
   ASSERT_EQ(coarse->primitives.size(), 1u);
   EXPECT_EQ(coarse->primitives[0].matIndex & MeshPrimitive::TypeMask, MeshPrimitive::Triangles);
   // A triangle list spends three indices on each triangle, so the coarse mesh's 2 polygons need
   // 6. The polygon count itself must not change with the conversion.
   EXPECT_EQ(coarse->indices.size(), 6u);
   EXPECT_EQ(shape->details[1].polyCount, 2);
}

TEST_F(TSShapeReadTest, VersionWordAndNewerVersionsRefused)
{
   std::vector<U8> bytes = fixture("cube.dts");
   // The low byte of the first word holds the version, and 25 is one above the newest that is
   // accepted.
   bytes[0] = 25;
   EXPECT_EQ(readBytes(bytes), nullptr);
   EXPECT_EQ(plxtest::countConsoleLines(
                 "Error: attempt to load a version 25 dts-shape, can currently only load version 24 and before."),
             1);
   // Bits 8 to 15 of the version word are ignored.
   bytes[0] = 24;
   // With 24 in byte 0 and 0x7F in byte 1, the low half of the word is 0x7F18. Taken whole it
   // would look like a far newer version and be refused.
   bytes[1] = 0x7F;
   auto shape = readBytes(bytes);
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->mReadVersion, 24);
}

/// The records that old and new containers must agree on.
void expectSameShape(const TSShape& a, const TSShape& b)
{
   // The sizes are compared first because the loops and memcmp calls below index both shapes by
   // the counts of a. A fatal failure here leaves this helper but not the test that called it.
   ASSERT_EQ(a.nodes.size(), b.nodes.size());
   ASSERT_EQ(a.objects.size(), b.objects.size());
   ASSERT_EQ(a.meshes.size(), b.meshes.size());
   ASSERT_EQ(a.details.size(), b.details.size());
   ASSERT_EQ(a.names.size(), b.names.size());
   for (U32 i = 0; i < a.names.size(); i++)
      EXPECT_STREQ(a.names[i], b.names[i]);
   // Whole records are compared byte for byte, so links such as firstChild and firstObject must
   // agree as well as the names and parents.
   EXPECT_EQ(0, std::memcmp(a.nodes.address(), b.nodes.address(), a.nodes.size() * sizeof(ShapeNode)));
   EXPECT_EQ(0, std::memcmp(a.objects.address(), b.objects.address(), a.objects.size() * sizeof(ShapeObject)));
   for (U32 i = 0; i < a.details.size(); i++)
   {
      EXPECT_EQ(a.details[i].size, b.details[i].size);
      EXPECT_EQ(a.details[i].polyCount, b.details[i].polyCount);
      EXPECT_EQ(a.alphaIn[i], b.alphaIn[i]);
   }
   for (U32 m = 0; m < a.meshes.size(); m++)
   {
      const TSMesh* x = a.meshes[m];
      const TSMesh* y = b.meshes[m];
      // A null mesh is a legal entry, but it has to be null in both shapes. After this check,
      // testing x alone is enough to protect both pointers.
      ASSERT_EQ(x == nullptr, y == nullptr);
      if (!x)
         continue;
      ASSERT_EQ(x->verts.size(), y->verts.size());
      EXPECT_EQ(0, std::memcmp(x->verts.address(), y->verts.address(), x->verts.size() * sizeof(Point3F)));
      ASSERT_EQ(x->indices.size(), y->indices.size());
      // Indices are 16 bits wide, hence two bytes for each.
      EXPECT_EQ(0, std::memcmp(x->indices.address(), y->indices.address(), x->indices.size() * 2));
      EXPECT_EQ(x->getNumPolys(), y->getNumPolys());
      EXPECT_EQ(x->mBounds.max.z, y->mBounds.max.z);
   }
   EXPECT_EQ(a.materialList->getMaterialCount(), b.materialList->getMaterialCount());
   EXPECT_EQ(a.sequences.size(), b.sequences.size());
}

TEST_F(TSShapeReadTest, OlderContainersReadToTheSameShape)
{
   auto current = readFixture("cube.dts");
   for (const char* twin : {"cube_v21.dts", "cube_v18.dts"})
   {
      // A twin that is not on disk is passed over without a failure, whereas readFixture would
      // record one. The stream is opened just to find out whether the file exists.
      std::ifstream probe(plxtest::dataPath(std::string("shapes/") + twin));
      if (!probe)
         continue;
      auto old = readFixture(twin);
      ASSERT_NE(old, nullptr) << twin;
      // Adds the twin's file name to failures reported inside expectSameShape, which does not know
      // which file it is comparing.
      SCOPED_TRACE(twin);
      expectSameShape(*current, *old);
   }
}

TEST_F(TSShapeReadTest, SequencesTriggersAndGroundFrames)
{
   auto shape = readFixture("animated.dts");
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->sequences.size(), 1u);
   const ShapeSequence& seq = shape->sequences[0];
   EXPECT_EQ(shape->findSequence("SPIN"), 0);
   EXPECT_EQ(seq.numKeyframes, 4);
   EXPECT_EQ(seq.duration, 2.0f);
   EXPECT_EQ(seq.priority, 3);
   EXPECT_EQ(seq.flags, U32(ShapeSequence::Cyclic));
   EXPECT_EQ(seq.dirtyFlags, U32(ShapeSequence::TransformDirty | ShapeSequence::VisDirty));
   EXPECT_TRUE(seq.rotationMatters.test(1));
   EXPECT_EQ(seq.toolBegin, 0.5f);
   ASSERT_EQ(shape->triggers.size(), 2u);
   EXPECT_EQ(shape->triggers[0].state, 1u | ShapeTrigger::StateOn);
   EXPECT_EQ(shape->triggers[1].pos, 0.75f);
   ASSERT_EQ(shape->groundTranslations.size(), 2u);
   EXPECT_EQ(shape->groundTranslations[1].x, 2.0f);
   // One animated node with four key frames gives four stored rotations.
   EXPECT_EQ(shape->nodeRotations.size(), 4u);
   // The second key is a quarter turn about z, so z is sin(45 degrees). The product is about
   // 23169.8; rounding to nearest would give 23170 and fail.
   EXPECT_EQ(shape->nodeRotations[1].z, 23169); // sin(pi/4) * 32767, truncated
   EXPECT_EQ(shape->nodes[1].parentIndex, 0);
   EXPECT_EQ(shape->nodes[0].firstChild, 1);
   EXPECT_EQ(shape->nodes[1].firstObject, 0);
   EXPECT_EQ(shape->mFlags & TSShape::AnyScale, 0u);

   // Version 21 keeps ground frames among the node transforms; reading moves them out.
   auto old = readFixture("animated_v21.dts");
   ASSERT_NE(old, nullptr);
   const ShapeSequence& oldSeq = old->sequences[0];
   // Once the two ground frames have their own arrays, the sequence's indices must count from the
   // start of what remains in each array. A base left unadjusted would make the node play the
   // wrong keys.
   EXPECT_EQ(oldSeq.firstGroundFrame, 0);
   EXPECT_EQ(oldSeq.baseRotation, 0);
   EXPECT_EQ(oldSeq.baseTranslation, 0);
   EXPECT_EQ(oldSeq.flags, U32(ShapeSequence::Cyclic));
   EXPECT_TRUE(oldSeq.translationMatters.test(1));
   ASSERT_EQ(old->groundTranslations.size(), 2u);
   for (U32 i = 0; i < 2; i++)
   {
      EXPECT_EQ(old->groundTranslations[i].x, shape->groundTranslations[i].x);
      EXPECT_TRUE(old->groundRotations[i] == shape->groundRotations[i]);
   }
   for (U32 i = 0; i < 4; i++)
      EXPECT_TRUE(old->nodeRotations[i] == shape->nodeRotations[i]);
}

// Three nodes with two key frames each give six entries. The old file stores them at key * 3 +
// node, the shape in memory at node * 2 + key, so node 0's second key moves from entry 3 to entry
// 1.
TEST_F(TSShapeReadTest, KeyDataStoredByKeyFrameIsTurnedNodeByNode)
{
   auto current = readFixture("keys.dts");
   auto old = readFixture("keys_v15.dts");
   ASSERT_TRUE(current && old);
   ASSERT_EQ(old->nodeRotations.size(), 6u);
   ASSERT_EQ(current->nodeRotations.size(), 6u);
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_TRUE(old->nodeRotations[i] == current->nodeRotations[i]) << i;
      EXPECT_EQ(old->nodeTranslations[i].x, current->nodeTranslations[i].x) << i;
      EXPECT_EQ(old->nodeTranslations[i].y, current->nodeTranslations[i].y) << i;
   }
   // Node 0's two key frames come first.
   EXPECT_EQ(old->nodeTranslations[1].x, 0.0f);
   EXPECT_EQ(old->nodeTranslations[1].y, 1.0f);
   const ShapeSequence& seq = old->sequences[0];
   EXPECT_EQ(seq.baseRotation, 0);
   EXPECT_EQ(seq.baseTranslation, 0);
   EXPECT_EQ(seq.numKeyframes, 2);
   // The sequence must end up with the same nodes marked for translation as for rotation, since
   // both arrays hold keys for the same three nodes.
   EXPECT_TRUE(seq.translationMatters == seq.rotationMatters);
   EXPECT_EQ(old->nodes[2].parentIndex, 1);
}

TEST_F(TSShapeReadTest, IflFilesAppendFramesOnce)
{
   auto shape = readFixture("animated.dts");
   ASSERT_NE(shape, nullptr);
   TSMaterialList* list = shape->materialList;
   EXPECT_EQ(list->getMaterialName(1), nullptr); // the placeholder keeps no name
   const std::string folder = plxtest::dataPath("shapes");
   // The global ResourceManager is used on the next line, so the manager has to be created first.
   // The destroy at the end pairs with this call.
   ResManager::create();
   ResourceManager->addPath(folder.c_str());
   shape->loadIflFiles(folder.c_str());
   const ShapeIflMaterial& ifl = shape->iflMaterials[0];
   // The list starts with two materials, 0 and 1, so the three frames take slots 2, 3 and 4 and
   // the count becomes 5.
   EXPECT_EQ(ifl.firstFrame, 2);
   EXPECT_EQ(ifl.numFrames, 3);
   ASSERT_EQ(list->getMaterialCount(), 5u);
   EXPECT_STREQ(list->getMaterialName(2), "frame0");
   EXPECT_STREQ(list->getMaterialName(3), "frame1");
   EXPECT_STREQ(list->getMaterialName(4), "frame2");
   EXPECT_EQ(list->getFlags(3), U32(TSMaterialList::IflFrame));
   EXPECT_EQ(list->getReflectionMap(3), 3);
   ASSERT_EQ(shape->iflFrameOffTimes.size(), 3u);
   // Off times are running totals in seconds, not the length of each frame. Frames lasting 2, 1
   // and 1 thirtieths end at 2/30, 3/30 and 4/30.
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[0], 2.0f / 30.0f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[1], 3.0f / 30.0f);
   EXPECT_FLOAT_EQ(shape->iflFrameOffTimes[2], 4.0f / 30.0f);
   EXPECT_NE(shape->mFlags & TSShape::IflInit, 0u);
   // A second call must find the work done. Appending again would raise the count to 8 and leave
   // duplicate frames in the list.
   shape->loadIflFiles(folder.c_str());
   EXPECT_EQ(list->getMaterialCount(), 5u);

   // A missing file leaves the IFL material on its own slot, with no frames.
   auto other = readFixture("animated.dts");
   other->loadIflFiles("/nonexistent");
   EXPECT_EQ(other->iflMaterials[0].firstFrame, 1);
   EXPECT_EQ(other->iflMaterials[0].numFrames, 0);
   ResManager::destroy();
}

TEST_F(TSShapeReadTest, SkinnedMeshFollowsItsBones)
{
   auto shape = readFixture("skinned.dts");
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->meshes.size(), 1u);
   auto* skin = dynamic_cast<TSSkinMesh*>(shape->meshes[0]);
   ASSERT_NE(skin, nullptr);
   EXPECT_EQ(skin->initialVerts.size(), 4u);
   EXPECT_EQ(skin->initialTransforms.size(), 2u);
   // Four vertices need five influence entries because vertex 1 hangs on both bones and takes two,
   // while the other three take one each.
   EXPECT_EQ(skin->vertexIndex.size(), 5u);
   MatrixF nodes[2];
   nodes[0].setIdentity();
   nodes[1].setIdentity();
   nodes[1].setPosition(Point3F(0, 0, 1));
   // Bone 1 rests at z = 1, so these transforms leave the vertices where they were modelled, with
   // vertex 2 at z = 2.
   skin->updateSkin(nodes, 2); // the rest pose
   EXPECT_NEAR(skin->verts[2].z, 2.0f, 1e-6f);
   nodes[1].setPosition(Point3F(0, 3, 1)); // bone 1 moves 3 along y
   skin->updateSkin(nodes, 2);
   EXPECT_NEAR(skin->verts[0].y, 0.0f, 1e-6f);
   // The two bones' results are blended by weight: 0.5 * 0 + 0.5 * 3 = 1.5. Vertex 0 follows the
   // still bone and vertex 3 the moved one.
   EXPECT_NEAR(skin->verts[1].y, 1.5f, 1e-6f); // half on each bone
   EXPECT_NEAR(skin->verts[3].y, 3.0f, 1e-6f);
   Box3F box;
   skin->computeBounds(MatrixF(true), box);
   // The bone moved along y alone, so the top of the box stays at the rest height of 2.
   EXPECT_EQ(box.max.z, 2.0f);
}

TEST_F(TSShapeReadTest, SortedMeshIsTranslucent)
{
   auto shape = readFixture("sorted.dts");
   ASSERT_NE(shape, nullptr);
   auto* sorted = dynamic_cast<TSSortedMesh*>(shape->meshes[0]);
   ASSERT_NE(sorted, nullptr);
   EXPECT_EQ(sorted->clusters.size(), 2u);
   EXPECT_EQ(sorted->clusters[0].k, 0.5f);
   EXPECT_TRUE(sorted->alwaysWriteDepth);
   EXPECT_EQ(sorted->getNumPolys(), 4);
   EXPECT_NE(shape->mFlags & TSShape::HasTranslucency, 0u);
   // The sole object is translucent, so the translucent range begins at object 0, where the opaque
   // cube has 1.
   EXPECT_EQ(shape->subShapeFirstTranslucentObject[0], 0);
}

TEST_F(TSShapeReadTest, ShapesLoadThroughTheResourceManager)
{
   ResManager::create();
   // Has to come after create and before the first load, so that the manager knows how to build a
   // shape from a .dts file.
   registerShapeResources(ResourceManager);
   ResourceManager->addPath(plxtest::dataPath("shapes").c_str());
   const std::string path = plxtest::dataPath("shapes/cube.dts");
   // A shape made by loadInstance belongs to the caller.
   std::unique_ptr<ResourceInstance> loaded(ResourceManager->loadInstance(path.c_str()));
   EXPECT_NE(dynamic_cast<TSShape*>(loaded.get()), nullptr);

   const std::string dir = plxtest::makeScratchDir("badShapes");
   std::vector<U8> bytes = fixture("cube.dts");
   putWord(bytes, 33, 7); // the root's parent: a node the shape lacks
   // The string is built from an iterator range, which keeps the zero bytes; building it from a
   // character pointer would stop at the first one.
   plxtest::writeFile(dir + "/broken.dts", std::string(bytes.begin(), bytes.end()));
   ResourceManager->addPath(dir.c_str());
   EXPECT_EQ(ResourceManager->loadInstance((dir + "/broken.dts").c_str()), nullptr);
   // This test never sets a read name itself, so finding the file name in the message shows that
   // loading through the manager supplies it.
   EXPECT_EQ(plxtest::countConsoleLines("broken.dts: a node names a parent or name the shape lacks"), 1);
   ResManager::destroy();
}

TEST_F(TSShapeReadTest, DamagedFilesAreRefusedWhole)
{
   const std::vector<U8> good = fixture("cube.dts");
   // Word positions in the cube's 32-bit data: the count block, node 0 from
   // word 32, object 0 from word 38.
   ASSERT_EQ(getWord(good, 0), 1u);
   ASSERT_EQ(getWord(good, 15), 2u);
   ASSERT_EQ(getWord(good, 40), 0u);
   // Each row changes one word of an otherwise good cube and names the reason expected. Word 33 is
   // node 0's parent: 0 makes the node its own parent, hence the cycle. In word 18, 0x80000000
   // reads as a large negative number, below the lowest legal value of -1.
   struct Case
   {
      U32 word;
      U32 value;
      const char* why;
   } cases[] = {
       {0, 0x7FFFFFFF, "a count runs past the end of the 32-bit data"},
       {0, U32(-1), "a count is negative"},
       {15, 100000, "a count runs past the end of the 32-bit data"},
       {16, 0x10000, "a count runs past the end of the 8-bit data"},
       {32, 9, "a node names a parent or name the shape lacks"},
       {33, 0, "the node tree has a cycle"},
       {39, 3, "an object names a node, name or meshes the shape lacks"},
       {41, 5, "an object names a node, name or meshes the shape lacks"},
       {3, 0x1000000, "a count runs past the end of the 32-bit data"},
       {18, 0x80000000, "the smallest visible detail is below -1"},
   };
   for (const Case& c : cases)
   {
      std::vector<U8> bytes = good;
      putWord(bytes, c.word, c.value);
      // Cleared for each row, since several rows expect the same text and the count of 1 must
      // belong to this read alone.
      plxtest::clearConsoleLines();
      EXPECT_EQ(readBytes(bytes, "bad.dts"), nullptr) << c.word;
      // The text stops before the closing bracket, so it matches part of a line. Exactly one match
      // means that the read gave up at the first fault and did not report further ones.
      EXPECT_EQ(plxtest::countConsoleLines(std::string("Error: bad shape file. (bad.dts: ") + c.why), 1)
          << c.word << " " << c.why;
   }
   // A smallest visible detail of -1 (none visible) reads, and so does the
   // cube under the most negative skip count a script can set.
   std::vector<U8> noneVisible = good;
   putWord(noneVisible, 18, U32(-1));
   EXPECT_NE(readBytes(noneVisible), nullptr);
   TSShape::smNumSkipLoadDetails = S32(0x80000000u);
   EXPECT_NE(readBytes(good), nullptr);
   TSShape::smNumSkipLoadDetails = 0;

   // Header words that do not fit the file.
   std::vector<U8> header = good;
   // The word at byte 4 counts 32-bit words. 0x40000000 * 4 is 2 to the power 32, which wraps to 0
   // in 32-bit arithmetic, so a size computed that way would seem to fit.
   const U32 huge = 0x40000000;
   std::memcpy(&header[4], &huge, 4);
   EXPECT_EQ(readBytes(header), nullptr);
}

TEST_F(TSShapeReadTest, TruncatedFilesNeverCrash)
{
   for (const char* name :
        {"cube.dts", "animated.dts", "skinned.dts", "sorted.dts", "animated_v21.dts", "cube_v18.dts", "keys_v15.dts"})
   {
      const std::vector<U8> good = fixture(name);
      // Cut anywhere before the sequences (before the material list of an
      // old single-stream file), a file is refused.
      U32 headerAndBuffers = 16;
      // From version 19 the header gives the buffer size in words, so the limit can be worked out:
      // 16 header bytes, total * 4 bytes of buffers and the 4 bytes before the first sequence. For
      // older files just the header is certain.
      if (good[0] >= 19)
      {
         U32 total;
         std::memcpy(&total, &good[4], 4);
         headerAndBuffers += total * 4 + 4;
      }
      for (U32 cut = 0; cut < good.size(); cut++)
      {
         // Each cut is copied into a vector of its own, so the bytes removed do not still lie
         // behind the end where an overrun would quietly find them. The first pass, with cut 0,
         // reads an empty file.
         auto shape = readBytes(std::vector<U8>(good.begin(), good.begin() + cut));
         // Past the limit either result is accepted, a shape or null; the test then asks merely
         // that reading and destroying it does not crash.
         if (cut < headerAndBuffers)
         {
            EXPECT_EQ(shape, nullptr) << name << " " << cut;
         }
      }
   }
}

TEST_F(TSShapeReadTest, DamagedSequencesAndMeshesAreRefused)
{
   // The animated shape's sequence follows the buffers; its fields in order.
   const std::vector<U8> good = fixture("animated.dts");
   U32 total;
   std::memcpy(&total, &good[4], 4);
   // Skips the 16-byte header, the buffers and one more word to reach the first field of sequence
   // 0. Field n is then at seq + n * 4, so field 16 starts 64 bytes in.
   const U32 seq = 16 + total * 4 + 4;
   // Works on a copy of the good bytes, so the damage of one row does not carry over to the next.
   auto patch = [&](U32 offset, U32 value)
   {
      std::vector<U8> bytes = good;
      std::memcpy(&bytes[offset], &value, 4);
      return bytes;
   };
   // The values overrun what the shape holds. A base rotation of 3 with 4 key frames would need
   // rotations 3 to 6, but there are 4, numbered 0 to 3. Likewise 10 ground frames and 5 triggers
   // are asked for where 2 of each exist.
   struct Case
   {
      U32 field;
      U32 value;
   } cases[] = {
       {2, 1000}, // key frames beyond the node rotations
       {7, 3},    // base rotation beyond
       {6, 10},   // ground frames beyond
       {13, 5},   // triggers beyond
       {0, 99},   // name index
       {16, 7},   // rotation set's word count
   };
   for (const Case& c : cases)
   {
      plxtest::clearConsoleLines();
      EXPECT_EQ(readBytes(patch(seq + c.field * 4, c.value)), nullptr) << c.field;
      // The reason is left out of the text matched, so a row passes on any single refusal; the
      // comments in the table tell which rule is meant.
      EXPECT_EQ(plxtest::countConsoleLines("Error: bad shape file."), 1) << c.field;
   }
}
} // namespace
