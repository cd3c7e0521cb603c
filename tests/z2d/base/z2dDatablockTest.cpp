// The 2D datablock base: the global set, validity and the datablock pointer type.
#include <gtest/gtest.h>

#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/base/z2dNameTables.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
// Refuses registration by returning false without calling the base onAdd, so the base class gets
// no chance to register the block.
class FailingDatablock : public z2dBaseDatablock
{
 public:
   bool onAdd() override { return false; }
};

class Z2DDatablockTest : public Z2DFixture
{
};

// The console function reports 0 for as long as no 2D datablock exists, an object id once the
// first is added, and 0 again after the last is deleted.
TEST_F(Z2DDatablockTest, TheSetIsRegisteredWhileItHasMembers)
{
   EXPECT_EQ(eval("return getZ2DDatablockSet();"), "0");
   // Two different datablock classes are declared, so the count of 2 below shows that one set
   // serves them both.
   eval("datablock z2dSceneGraphDatablock(FirstBlock) { canSaveDynamicFields = 1; }; datablock "
        "z2dSceneObjectDatablock(SecondBlock) { canSaveDynamicFields = 1; };");
   const std::string setId = eval("return getZ2DDatablockSet();");
   EXPECT_NE(setId, "0");
   EXPECT_EQ(eval("return " + setId + ".getCount();"), "2");
   EXPECT_EQ(eval("return FirstBlock.getIsValid();"), "1");
   EXPECT_EQ(eval("return SecondBlock.getDatablockClassName();"), "z2dSceneObjectDatablock");
   // No object called Other is created here: the getter hands back the text it was given, without
   // needing such a datablock.
   eval("FirstBlock.setDefaultConfigDatablock(Other);");
   EXPECT_EQ(eval("return FirstBlock.getDefaultConfigDatablock();"), "Other");

   eval("FirstBlock.delete(); SecondBlock.delete();");
   EXPECT_EQ(eval("return getZ2DDatablockSet();"), "0");
   // The C++ view of the set must be empty as well, not just hidden from the console.
   EXPECT_TRUE(z2dBaseDatablock::getDatablockSet().empty());
   // Emptying the set is not final, since a later datablock registers it again.
   eval("datablock z2dSceneGraphDatablock(ThirdBlock) { canSaveDynamicFields = 1; };");
   EXPECT_NE(eval("return getZ2DDatablockSet();"), "0");
}

TEST_F(Z2DDatablockTest, AFailedAddLeavesTheSetAndTheBlockInvalid)
{
   FailingDatablock* block = new FailingDatablock;
   // A block starts out invalid, and only a successful add may change that.
   EXPECT_FALSE(block->getIsValid());
   EXPECT_FALSE(block->addToSim());
   EXPECT_FALSE(block->getIsValid());
   EXPECT_FALSE(z2dBaseDatablock::getDatablockSet().isMember(block));
   // The failed add leaves the block with the test, which therefore deletes it by hand.
   delete block;
   z2dBaseDatablock never;
   EXPECT_FALSE(never.getIsValid());
}

TEST_F(Z2DDatablockTest, ThePointerTypeTakesOnlyTwoDDatablocks)
{
   // The scene is kept in a global script variable so that the later eval calls can reach it.
   eval("datablock z2dSceneGraphDatablock(Config) { canSaveDynamicFields = 1; }; new ScriptObject(Plain);"
        "$s = new z2dSceneGraph() { config = Config; };");
   // The datablock was assigned by name but reads back as an id, hence the comparison with
   // getId().
   EXPECT_EQ(eval("return $s.config;"), eval("return Config.getId();"));
   // Dropping earlier output makes the empty check below speak for the clearing assignment alone.
   lines().clear();
   eval("$s.config = \"\";");
   EXPECT_EQ(eval("return $s.config;"), "");
   EXPECT_TRUE(lines().empty());
   // Config is assigned first, so the empty result shows that a refused object clears the field
   // instead of leaving the previous datablock in place.
   eval("$s.config = Config; $s.config = Plain;");
   EXPECT_EQ(eval("return $s.config;"), "");
   EXPECT_TRUE(sawLine("Object 'Plain' is not a member of the 'z2dBaseDatablock' data block class"));
   eval("$s.config = Config;");
}

TEST(Z2DNameTables, NamesAndValuesOfTheEnumerations)
{
   // Names match without regard to case. An unknown name gives 7, one past KILL at 6, and 7 turns
   // back into an empty string.
   EXPECT_EQ(Z2DNames::worldLimitModeFromName("bOuNcE"), 3);
   EXPECT_EQ(Z2DNames::worldLimitModeFromName("SIDEWAYS"), 7);
   EXPECT_STREQ(Z2DNames::worldLimitModeToName(6), "KILL");
   EXPECT_STREQ(Z2DNames::worldLimitModeToName(7), "");
   // Source and destination have separate tables: SRC_COLOR is refused as a source and
   // SRC_ALPHA_SATURATE as a destination. The numbers are the OpenGL constants, so an unknown name
   // gives -1, which is none of them.
   EXPECT_EQ(Z2DNames::srcBlendFactorFromName("SRC_COLOR"), -1);
   EXPECT_EQ(Z2DNames::dstBlendFactorFromName("SRC_ALPHA_SATURATE"), -1);
   EXPECT_EQ(Z2DNames::srcBlendFactorFromName("src_alpha_saturate"), 776);
   EXPECT_STREQ(Z2DNames::srcBlendFactorToName(770), "SRC_ALPHA");
   EXPECT_STREQ(Z2DNames::dstBlendFactorToName(770), "SRC_ALPHA");
   EXPECT_STREQ(Z2DNames::srcBlendFactorToName(5), "");
   // An unknown name gives a number outside the table here too, 4 for detection and 7 for
   // response. The stream tests use the same two numbers as damaged values.
   EXPECT_EQ(Z2DNames::collisionDetectionFromName("circle"), 1);
   EXPECT_EQ(Z2DNames::collisionDetectionFromName("SQUARE"), 4);
   EXPECT_EQ(Z2DNames::collisionResponseFromName("rigid"), 1);
   EXPECT_EQ(Z2DNames::collisionResponseFromName("SQUARE"), 7);
}
} // namespace
