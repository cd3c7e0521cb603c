// Sequence files written by tests/data/shapes/makeShapes.py imported into the
// shapes written beside them: nodes matched by name, key data, ground frames
// and triggers appended with the sequences' indices moved onto them, older
// layouts and other node orders imported to the same result, and files that do not fit the shape
// or are damaged refused with the shape left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "harness/consoleEnvironment.h"
#include "harness/testEnvironment.h"
#include "shapes/tsShape.h"

namespace
{
[[maybe_unused]] const bool gEnvironment = plxtest::installConsoleEnvironment();

std::vector<U8> fixture(const std::string& name)
{
   std::ifstream in(plxtest::dataPath("shapes/" + name), std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<TSShape> readShape(const std::string& name)
{
   std::vector<U8> bytes = fixture(name);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   TSShape::setReadName(name.c_str());
   return std::unique_ptr<TSShape>(static_cast<TSShape*>(constructTSShape(stream)));
}

bool importBytes(TSShape& shape, std::vector<U8> bytes, const char* name = "test.dsq")
{
   MemStream stream(U32(bytes.size()), bytes.empty() ? nullptr : bytes.data(), true, false);
   TSShape::setReadName(name);
   const bool ok = shape.importSequences(stream);
   TSShape::setReadName(nullptr);
   return ok;
}

bool importFile(TSShape& shape, const std::string& name) { return importBytes(shape, fixture(name), name.c_str()); }

/// The members of a set, lowest first.
std::vector<S32> members(const BitSet192& set)
{
   std::vector<S32> out;
   for (S32 i = set.first(); i < S32(BitSet192::BitCount); set.next(i))
      out.push_back(i);
   return out;
}

class TSSequenceImportTest : public ::testing::Test
{
 protected:
   void SetUp() override { plxtest::clearConsoleLines(); }
};

const char* const kDuplicated =
    "Sequence import failed: sequence node \"b\" duplicated more in sequence than in shape.";
const char* const kNotFound = "Sequence import failed:  sequence node \"ghost\" not found in base shape.";
const char* const kNewer = "Sequence import failed:  shape exporter newer than running executable.";

TEST_F(TSSequenceImportTest, NodesAreMatchedByNameOrTheImportFails)
{
   struct Case
   {
      const char* shape;
      const char* file;
      const char* error;             ///< null: imported
      std::vector<S32> rotatedNodes; ///< the shape nodes the new sequence turns
   };
   const Case cases[] = {
       // b and C (any case) are the shape's second and third nodes
       {"keys.dts", "walk.dsq", nullptr, {1, 2}},
       // the second b goes to the shape's second node named b
       {"twins.dts", "dup.dsq", nullptr, {1, 2}},
       {"keys.dts", "dup.dsq", kDuplicated, {}},
       {"keys.dts", "missing.dsq", kNotFound, {}},
       {"keys.dts", "future.dsq", kNewer, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.shape) + " + " + c.file);
      plxtest::clearConsoleLines();
      auto shape = readShape(c.shape);
      ASSERT_NE(shape, nullptr);
      const U32 names = shape->names.size(), sequences = shape->sequences.size();
      const U32 rotations = shape->nodeRotations.size();
      const bool ok = importFile(*shape, c.file);
      EXPECT_EQ(ok, c.error == nullptr);
      if (!ok)
      {
         EXPECT_EQ(plxtest::countConsoleLines(c.error), 1);
         // A name read for a missing node is taken out again.
         EXPECT_EQ(shape->names.size(), names);
         EXPECT_EQ(shape->sequences.size(), sequences);
         EXPECT_EQ(shape->nodeRotations.size(), rotations);
         continue;
      }
      ASSERT_EQ(shape->sequences.size(), sequences + 1);
      EXPECT_EQ(members(shape->sequences.last().rotationMatters), c.rotatedNodes);
   }
}

TEST_F(TSSequenceImportTest, KeyDataGroundFramesAndTriggersAreAppended)
{
   auto shape = readShape("keys.dts");
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->nodeRotations.size(), 6u);
   const PackedQuat firstKey = shape->nodeRotations[0];

   // Twice: the second import's indices start after the first's data.
   for (S32 round = 0; round < 2; round++)
   {
      SCOPED_TRACE(round);
      ASSERT_TRUE(importFile(*shape, "walk.dsq"));
      const ShapeSequence& walk = shape->sequences.last();
      EXPECT_STREQ(shape->getName(walk.nameIndex), "walk");
      EXPECT_EQ(walk.numKeyframes, 2);
      EXPECT_EQ(walk.flags, U32(ShapeSequence::Cyclic));
      EXPECT_EQ(walk.baseRotation, 6 + 4 * round);
      EXPECT_EQ(walk.baseTranslation, 6 + 4 * round);
      EXPECT_EQ(members(walk.translationMatters), (std::vector<S32>{1, 2}));
      EXPECT_EQ(walk.firstGroundFrame, 2 * round);
      EXPECT_EQ(walk.numGroundFrames, 2);
      EXPECT_EQ(walk.firstTrigger, round);
      EXPECT_EQ(walk.numTriggers, 1);
      EXPECT_NE(walk.dirtyFlags & ShapeSequence::TransformDirty, 0u);
   }
   EXPECT_EQ(shape->sequences.size(), 3u);
   EXPECT_EQ(shape->nodeRotations.size(), 14u);
   EXPECT_EQ(shape->groundTranslations.size(), 4u);
   EXPECT_EQ(shape->groundTranslations[1].x, 2.0f);
   ASSERT_EQ(shape->triggers.size(), 2u);
   EXPECT_EQ(shape->triggers[1].state, 3u | ShapeTrigger::StateOn);
   EXPECT_EQ(shape->triggers[1].pos, 0.5f);
   // Node C's second key moves it to z = 1.
   EXPECT_EQ(shape->nodeTranslations[6 + 3].x, 0.5f);
   EXPECT_EQ(shape->nodeTranslations[6 + 3].z, 1.0f);
   // The shape's own key data and sequence are untouched.
   EXPECT_EQ(std::memcmp(&shape->nodeRotations[0], &firstKey, sizeof(PackedQuat)), 0);
   EXPECT_EQ(shape->findSequence("turn"), 0);
   EXPECT_EQ(shape->findSequence("WALK"), 1);
}

TEST_F(TSSequenceImportTest, BasesMoveOntoTheShapesExistingKeys)
{
   auto shape = readShape("base40.dts");
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->nodeRotations.size(), 40u);
   ASSERT_TRUE(importFile(*shape, "walk.dsq"));
   EXPECT_EQ(shape->sequences.last().baseRotation, 40);
   EXPECT_EQ(shape->sequences.last().baseTranslation, 40);
}

TEST_F(TSSequenceImportTest, OlderLayoutsAndOtherNodeOrdersImportToTheSameSequence)
{
   auto current = readShape("keys.dts");
   ASSERT_NE(current, nullptr);
   ASSERT_TRUE(importFile(*current, "walk.dsq"));
   const ShapeSequence& want = current->sequences.last();
   // walk_reversed.dsq lists node C before b: each node still gets its keys.
   for (const char* twin : {"walk_v21.dsq", "walk_v16.dsq", "walk_reversed.dsq"})
   {
      SCOPED_TRACE(twin);
      auto shape = readShape("keys.dts");
      ASSERT_NE(shape, nullptr);
      ASSERT_TRUE(importFile(*shape, twin));
      const ShapeSequence& got = shape->sequences.last();
      EXPECT_STREQ(shape->getName(got.nameIndex), "walk");
      EXPECT_EQ(got.flags, want.flags);
      EXPECT_EQ(got.numKeyframes, want.numKeyframes);
      EXPECT_EQ(got.duration, want.duration);
      EXPECT_EQ(got.priority, want.priority);
      EXPECT_TRUE(got.rotationMatters == want.rotationMatters);
      EXPECT_TRUE(got.translationMatters == want.translationMatters);
      EXPECT_EQ(got.baseScale, want.baseScale);
      EXPECT_EQ(got.firstTrigger, want.firstTrigger);
      EXPECT_EQ(got.numTriggers, want.numTriggers);
      // The keys the sequence plays, member by member.
      const U32 keys = U32(got.numKeyframes) * got.rotationMatters.count();
      for (U32 k = 0; k < keys; k++)
      {
         EXPECT_EQ(std::memcmp(&shape->nodeRotations[U32(got.baseRotation) + k],
                               &current->nodeRotations[U32(want.baseRotation) + k], sizeof(PackedQuat)),
                   0)
             << "rotation key " << k;
         EXPECT_EQ(shape->nodeTranslations[U32(got.baseTranslation) + k].z,
                   current->nodeTranslations[U32(want.baseTranslation) + k].z)
             << "translation key " << k;
      }
      ASSERT_EQ(got.numGroundFrames, want.numGroundFrames);
      for (S32 g = 0; g < got.numGroundFrames; g++)
      {
         EXPECT_EQ(shape->groundTranslations[U32(got.firstGroundFrame + g)].x,
                   current->groundTranslations[U32(want.firstGroundFrame + g)].x);
         EXPECT_EQ(shape->groundRotations[U32(got.firstGroundFrame + g)].z,
                   current->groundRotations[U32(want.firstGroundFrame + g)].z);
      }
      EXPECT_EQ(shape->triggers.size(), current->triggers.size());
   }
}

/// Offset of the first sequence's name length in walk.dsq: version, node
/// count, "b", "C", two words, six counted arrays (4 rotations, 4
/// translations, none of the scales, 2 ground frames), two words.
constexpr U32 kWalkSequenceAt = 4 + 4 + 5 + 5 + 8 + (4 + 32) + (4 + 48) + 4 + 4 + 4 + (4 + 24 + 16) + 8;

TEST_F(TSSequenceImportTest, DamagedFilesAreRefusedAndLeaveTheShapeAsItWas)
{
   const std::vector<U8> walk = fixture("walk.dsq");
   ASSERT_EQ(walk[kWalkSequenceAt], 4); // "walk"
   struct Case
   {
      const char* what;
      std::vector<U8> bytes;
      const char* error;
   };
   std::vector<Case> cases;
   auto patched = [&](U32 at, U32 value)
   {
      std::vector<U8> b = walk;
      std::memcpy(&b[at], &value, 4);
      return b;
   };
   // A node name of 300 bytes: refused, not cut to the buffer.
   std::vector<U8> longName = {24, 0, 0, 0, 1, 0, 0, 0, 0x2C, 0x01, 0, 0};
   longName.resize(longName.size() + 300, 'b');
   cases.push_back({"long node name", longName, "a node name is longer than 255 bytes or cut short"});
   cases.push_back({"huge node count", patched(4, 0x40000000), "bad node count"});
   cases.push_back({"huge rotation count", patched(26, 0x10000000), "bad key data"});
   cases.push_back({"huge sequence name", patched(kWalkSequenceAt, 256), "a sequence name is longer than 255"});
   cases.push_back({"set naming a third file node",
                    patched(kWalkSequenceAt + 8 + 4 * 16, 0x4), // the rotation set's word
                    "a sequence animates a node the file does not name"});
   cases.push_back({"base rotation past the keys", patched(kWalkSequenceAt + 8 + 4 * 6, 3),
                    "a sequence's key data run past the shape's arrays"});
   cases.push_back({"trigger past the triggers", patched(kWalkSequenceAt + 8 + 4 * 11, 1),
                    "a sequence's ground frames or triggers run past the shape's arrays"});
   cases.push_back({"empty file", {}, "the file is empty"});
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      plxtest::clearConsoleLines();
      auto shape = readShape("keys.dts");
      ASSERT_NE(shape, nullptr);
      const U32 sequences = shape->sequences.size(), rotations = shape->nodeRotations.size();
      const U32 ground = shape->groundTranslations.size(), triggers = shape->triggers.size();
      EXPECT_FALSE(importBytes(*shape, c.bytes, "broken.dsq"));
      EXPECT_EQ(plxtest::countConsoleLines(std::string("Sequence import failed: broken.dsq: ") + c.error), 1);
      EXPECT_EQ(shape->sequences.size(), sequences);
      EXPECT_EQ(shape->nodeRotations.size(), rotations);
      EXPECT_EQ(shape->groundTranslations.size(), ground);
      EXPECT_EQ(shape->triggers.size(), triggers);
   }

   // Every cut of each layout is refused without harm.
   for (const char* name : {"walk.dsq", "walk_v21.dsq", "walk_v16.dsq"})
   {
      const std::vector<U8> whole = fixture(name);
      auto shape = readShape("keys.dts");
      ASSERT_NE(shape, nullptr);
      for (U32 size = 0; size < whole.size(); size++)
      {
         EXPECT_FALSE(importBytes(*shape, std::vector<U8>(whole.begin(), whole.begin() + size)))
             << name << " cut at " << size;
         ASSERT_EQ(shape->sequences.size(), 1u);
      }
      EXPECT_TRUE(importBytes(*shape, whole)) << name;
   }
}
} // namespace
