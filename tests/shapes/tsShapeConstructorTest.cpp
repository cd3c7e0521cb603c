// Shape constructors preloading the fixtures of tests/data/shapes through the
// resource manager: sequence files imported once per shape, aliases after
// blanks or a tab, the two error texts, and the fields sent to a client.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bitStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "harness/consoleEnvironment.h"
#include "harness/testEnvironment.h"
#include "shapes/tsShapeConstructor.h"

namespace
{
// Runs shape constructors against a fresh resource manager for each test and looks at the shape
// they share. A preload finds the shape, imports the files named in the sequence slots in slot
// order, and marks the shape so that later constructors leave it alone. Failures come back through
// a caller's text buffer. The last test needs no files: it packs one constructor into a bit stream
// and unpacks it into another.
[[maybe_unused]] const bool gEnvironment = plxtest::installConsoleEnvironment();

class TSShapeConstructorTest : public ::testing::Test
{
 protected:
   // The manager must exist before the shape type is registered with it and the fixture folder
   // added. Constructors are locals of the test bodies, so their shape handles are gone before
   // TearDown destroys the manager.
   void SetUp() override
   {
      plxtest::clearConsoleLines();
      ResManager::create();
      registerShapeResources(ResourceManager);
      ResourceManager->addPath(plxtest::dataPath("shapes").c_str());
   }
   void TearDown() override { ResManager::destroy(); }

   static StringTableEntry path(const std::string& name)
   {
      return StringTable_insert((plxtest::dataPath("shapes") + "/" + name).c_str());
   }
   // Names in the order the shape holds them, so a comparison checks import order as well as
   // content.
   static std::vector<std::string> sequenceNames(const TSShape* shape)
   {
      std::vector<std::string> out;
      for (const ShapeSequence& seq : shape->sequences)
         out.push_back(shape->getName(seq.nameIndex));
      return out;
   }
};

TEST_F(TSShapeConstructorTest, SequencesAreImportedOnceWithTheirAliases)
{
   char error[256] = "";
   {
      TSShapeConstructor first;
      first.mShape = path("keys.dts");
      first.mSequence[0] = path("walk.dsq");
      // All three files hold a sequence called "walk", so the names "stroll" and "amble" can only
      // come from the text after the file name.
      first.mSequence[1] = StringTable_insert((std::string(path("walk_v21.dsq")) + "  stroll").c_str());
      first.mSequence[2] = StringTable_insert((std::string(path("walk_v16.dsq")) + "\tamble").c_str());
      ASSERT_TRUE(first.preload(true, error)) << error;
      TSShape* shape = first.hShape;
      ASSERT_NE(shape, nullptr);
      EXPECT_TRUE(shape->mSequencesConstructed);
      EXPECT_EQ(sequenceNames(shape), (std::vector<std::string>{"turn", "walk", "stroll", "amble"}));

      // A second constructor of the same shape imports nothing.
      TSShapeConstructor second;
      second.mShape = path("keys.dts");
      second.mSequence[0] = path("walk.dsq");
      ASSERT_TRUE(second.preload(true, error)) << error;
      // Both handles lead to one object, so the count stays at the shape's own "turn" plus the
      // three imports.
      EXPECT_EQ(second.hShape.getObject(), shape);
      EXPECT_EQ(shape->sequences.size(), 4u);
   }

   // The side that preloads the fields as written stops at the first gap.
   TSShapeConstructor gap;
   gap.mShape = path("base40.dts");
   gap.mSequence[0] = path("walk.dsq");
   // Slot 1 is empty, so slot 2 is not reached and only one sequence joins the shape's own "idle".
   gap.mSequence[2] = path("walk_v21.dsq");
   ASSERT_TRUE(gap.preload(true, error)) << error;
   EXPECT_EQ(sequenceNames(gap.hShape), (std::vector<std::string>{"idle", "walk"}));
}

TEST_F(TSShapeConstructorTest, MissingAndUnreadableSequenceFilesFailThePreload)
{
   char error[256] = "";
   TSShapeConstructor missing;
   missing.mShape = path("twins.dts");
   missing.mSequence[0] = StringTable_insert((std::string(path("nothere.dsq")) + " alias").c_str());
   missing.mSequence[1] = path("dup.dsq");
   EXPECT_FALSE(missing.preload(true, error));
   // The text quotes the whole field, alias included, not just the file name.
   EXPECT_EQ(std::string(error), "Missing sequence " + std::string(missing.mSequence[0]) + " for " + missing.mShape);
   // The files found are imported all the same, and again by the next try.
   TSShape* twins = missing.hShape;
   ASSERT_NE(twins, nullptr);
   EXPECT_EQ(sequenceNames(twins), (std::vector<std::string>{"twist"}));
   // The mark stays unset after a missing file, which is why the next try imports dup.dsq again:
   // the shape starts with no sequences, has one after the first try and two after the second.
   EXPECT_FALSE(twins->mSequencesConstructed);
   EXPECT_FALSE(missing.preload(true, error));
   EXPECT_EQ(twins->sequences.size(), 2u);

   TSShapeConstructor unreadable;
   unreadable.mShape = path("keys.dts");
   // This file exists but names a node that keys.dts lacks, so it is found and then fails in the
   // import, giving the other error text.
   unreadable.mSequence[0] = path("missing.dsq");
   unreadable.mSequence[1] = path("walk.dsq");
   error[0] = 0;
   EXPECT_FALSE(unreadable.preload(true, error));
   EXPECT_EQ(std::string(error),
             "Load sequence " + std::string(path("missing.dsq")) + " failed for " + unreadable.mShape);
   // It fails at once: the file after it is not imported.
   EXPECT_EQ(sequenceNames(unreadable.hShape), (std::vector<std::string>{"turn"}));

   // No shape (a missing file, or a file that is not a shape): no text.
   for (const char* base : {"nothere.dts", "anim.ifl"})
   {
      TSShapeConstructor noShape;
      noShape.mShape = path(base);
      // Cleared so that an empty string afterwards shows the preload wrote nothing.
      error[0] = 0;
      EXPECT_FALSE(noShape.preload(true, error)) << base;
      EXPECT_STREQ(error, "");
   }
}

TEST_F(TSShapeConstructorTest, PackedFieldsArriveWithoutGaps)
{
   TSShapeConstructor sent;
   sent.mShape = StringTable_insert("game/shapes/Keys.dts");
   sent.mSequence[0] = StringTable_insert("game/shapes/walk.dsq");
   // Slots 0, 3 and 126 are filled and must arrive as 0, 1 and 2, with the blanks before the alias
   // kept.
   sent.mSequence[3] = StringTable_insert("game/shapes/run.dsq  sprint");
   sent.mSequence[126] = StringTable_insert("game/shapes/last.dsq");
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   sent.packToBitStream(&out);

   TSShapeConstructor received;
   // An entry left from before must not survive unpacking; the loop over the slots from 3 up would
   // find it.
   received.mSequence[5] = StringTable_insert("stale.dsq");
   BitStream in(buffer.data(), S32(buffer.size()));
   received.unpackFromBitStream(&in);
   EXPECT_STREQ(received.mShape, "game/shapes/Keys.dts");
   EXPECT_STREQ(received.mSequence[0], "game/shapes/walk.dsq");
   EXPECT_STREQ(received.mSequence[1], "game/shapes/run.dsq  sprint");
   EXPECT_STREQ(received.mSequence[2], "game/shapes/last.dsq");
   // An unused slot may be null or an empty string; both count as empty.
   for (U32 i = 3; i < TSShapeConstructor::MaxSequences; i++)
      EXPECT_TRUE(!received.mSequence[i] || !received.mSequence[i][0]) << i;
   // Reading must end at the very bit where writing ended, or whatever follows in the same stream
   // would be read out of step.
   EXPECT_EQ(in.getPosition(), out.getPosition());
}
} // namespace
