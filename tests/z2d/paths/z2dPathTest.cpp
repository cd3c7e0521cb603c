// The path: node ring and bounds, followers travelling in each follow mode
// on the fixed tick, curve followers, per-follower setters, misuse, deleted
// followers and the level-script fix-up of nodes and followers.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/paths/z2dPath.h"
#include "core/memStream.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
class Z2DPathTest : public Z2DFixture
{
 protected:
   void SetUp() override
   {
      Z2DFixture::SetUp();
      makeScene("World");
      eval("function TestPath::onReachNode(%this, $id, %node, %end) { $log = $log @ %node @ \":\" @ %end @ \" \"; }"
           "function TestPath::onPathFinished(%this, $id, %node) { $log = $log @ \"F\" @ %node @ \" \"; }"
           "$log = \"\";");
   }
   z2dPath* path(const char* name = "P") { return dynamic_cast<z2dPath*>(Sim::lookupObject(name)); }
};

TEST_F(Z2DPathTest, BoundsFollowTheNodes)
{
   eval("new z2dPath(P) { scenegraph = World; }; P.addNode(\"30 40\");");
   EXPECT_EQ(eval("return P.Position;"), "30.000 40.000");
   EXPECT_EQ(eval("return P.Size;"), "10.000 10.000");
   // A flat ring keeps at least 4 units of height; inserting before node 1 orders the ring.
   eval("P.addNode(\"50 41\"); P.addNode(\"10 40\", 1, 5, 45);");
   EXPECT_EQ(eval("return P.getNodeCount();"), "3");
   EXPECT_EQ(eval("return P.getNode(1);"), "10.000000 40.000000 45.000000 5.000000");
   EXPECT_EQ(eval("return P.Size;"), "40.000 4.000");
   EXPECT_EQ(eval("return P.Position;"), "30.000 40.500");
   // Moving the path moves the nodes; resizing scales them about its position.
   eval("P.Position = \"130 40.5\";");
   EXPECT_EQ(eval("return P.getNodePosition(0);"), "130.000000 40.000000");
   eval("P.Size = \"80 4\";");
   EXPECT_EQ(eval("return P.getNodePosition(2);"), "170.000000 41.000000");
   EXPECT_EQ(eval("return P.getNodePosition(1);"), "90.000000 40.000000");
}

struct ModeCase
{
   const char* attach;
   const char* expected;
};

// Three nodes on a square's corners 100 apart; a follower at 1000 units per
// second covers 16 units a tick. Each line is: onReachNode node:end, F for
// onPathFinished.
TEST_F(Z2DPathTest, FollowModesVisitTheNodesInTheirOrder)
{
   const ModeCase cases[] = {
       // WRAP forwards counts a loop at every arrival at the end node.
       {"P.attachObject(O, 1000, 1, 0, 0, WRAP, 0, true);", "0:1 1:0 2:0 0:1 1:0 2:0 0:1 "},
       // Backwards from node 0.
       {"P.attachObject(O, 1000, -1, 0, 0, WRAP, 0, true);", "0:1 2:0 1:0 0:1 2:0 "},
       // REVERSE between 0 and 2 turns at both ends.
       {"P.attachObject(O, 1000, 1, 0, 2, REVERSE, 0, true);", "0:0 1:0 2:1 1:0 0:1 1:0 2:1 "},
       // RESTART jumps back to node 0 on reaching node 1 and reports the start node.
       {"P.attachObject(O, 1000, 1, 0, 1, RESTART, 0, true);", "0:0 0:1 0:1 0:1 "},
       // Loops: the second arrival at the end node finishes the follower.
       {"P.attachObject(O, 1000, 1, 0, 0, WRAP, 2, true);", "0:1 1:0 2:0 F0 "},
       // start = end with one loop finishes at once on node 0.
       {"P.attachObject(O, 1000, 1, 0, 0, WRAP, 1, true);", "F0 "},
   };
   for (const ModeCase& c : cases)
   {
      SCOPED_TRACE(c.attach);
      eval("new z2dPath(P) { scenegraph = World; class = TestPath; };"
           "P.addNode(\"0 0\"); P.addNode(\"100 0\"); P.addNode(\"100 100\");"
           "new z2dSceneObject(O) { scenegraph = World; Position = \"50 50\"; };");
      eval(std::string("$log = \"\";") + c.attach);
      runTicks(60);
      const std::string log = eval("return $log;");
      EXPECT_EQ(log.substr(0, std::string(c.expected).size()), c.expected);
      eval("P.delete(); O.delete();");
   }
}

TEST_F(Z2DPathTest, AFinishedFollowerRestsAtItsEndNode)
{
   eval("new z2dPath(P) { scenegraph = World; class = TestPath; };"
        "P.addNode(\"0 0\"); P.addNode(\"100 0\");"
        "new z2dSceneObject(O) { scenegraph = World; };"
        "P.attachObject(O, 625, 1, 0, 1, WRAP, 1, true);");
   runTicks(40);
   EXPECT_EQ(eval("return $log;"), "0:0 F1 ");
   EXPECT_EQ(eval("return O.Position;"), "100.000 0.000");
   EXPECT_EQ(eval("return O.LinearVelocity;"), "0.000 0.000");
   // Every setter resets: the object goes back to its start node and runs again.
   eval("P.setSpeed(O, 250);");
   EXPECT_EQ(eval("return O.Position;"), "0.000 0.000");
   EXPECT_EQ(eval("return P.getSpeed(O);"), "250");
}

TEST_F(Z2DPathTest, CurveFollowersPassThroughTheNodes)
{
   for (const char* type : {"BEZIER", "CATMULL"})
   {
      SCOPED_TRACE(type);
      eval(std::string("new z2dPath(P) { scenegraph = World; class = TestPath; pathType = ") + type +
           "; }; P.addNode(\"0 0\"); P.addNode(\"100 0\"); P.addNode(\"100 100\"); P.addNode(\"0 100\");"
           "new z2dSceneObject(O) { scenegraph = World; };"
           "P.attachObject(O, 300, 1, 0, 0, WRAP, 0, true);");
      EXPECT_EQ(eval("return P.getPathType();"), type);
      const z2dPath::Node& first = path()->getNode(0);
      // The curve bulges, so each segment is longer than its chord but not wildly so.
      const F32 length = std::string(type) == "BEZIER" ? first.bezierLength : first.catmullLength;
      EXPECT_GT(length, 100.0f);
      EXPECT_LT(length, 130.0f);
      // The follower is placed on the curve: after reaching node 1 it is off the chord.
      runTicks(30);
      EXPECT_EQ(eval("return $log;").substr(0, 8), "0:1 1:0 ");
      eval("P.delete(); O.delete();");
      eval("$log = \"\";");
   }
}

TEST_F(Z2DPathTest, FollowersAreKeptInAttachmentOrderAndDetachByMovingTheLast)
{
   eval("new z2dPath(P) { scenegraph = World; }; P.addNode(\"0 0\"); P.addNode(\"10 0\");"
        "for ($i = 0; $i < 3; $i++) $o[$i] = new z2dSceneObject() { scenegraph = World; };"
        "for ($i = 0; $i < 3; $i++) P.attachObject($o[$i], 10);");
   EXPECT_EQ(eval("return P.getAttachedObjectCount();"), "3");
   eval("P.detachObject($o0);");
   EXPECT_EQ(eval("return P.getAttachedObject(0) == $o2;"), "1");
   EXPECT_EQ(eval("return P.getAttachedObject(-1) @ P.getAttachedObject(2);"), "00");
   // Deleting a follower's object drops its record.
   eval("$o1.delete();");
   EXPECT_EQ(eval("return P.getAttachedObjectCount();"), "1");
   runTicks(3);
   // An object follows one path at a time.
   eval("new z2dPath(Q) { scenegraph = World; }; Q.addNode(\"5 5\"); Q.attachObject($o2, 10);");
   EXPECT_EQ(eval("return Q.getAttachedObjectCount();"), "0");
}

TEST_F(Z2DPathTest, MisuseWarnsAndLeavesThePathAlone)
{
   eval("new z2dPath(P) { scenegraph = World; }; new z2dSceneObject(O) { scenegraph = World; };");
   // Empty ring: node look-ups report it instead of reading outside the ring.
   EXPECT_EQ(eval("return P.getNode(0);"), "");
   EXPECT_TRUE(sawLine("z2dPath::getNode - the path has no nodes."));
   eval("P.addNode(\"0 0\"); P.addNode(\"10 0\");");
   EXPECT_EQ(eval("return P.getNode(7);"), "0.000000 0.000000 0.000000 10.000000");
   EXPECT_EQ(eval("return P.getNodePosition(2);"), "");
   EXPECT_TRUE(sawLine("getNodePosition: index is higher then nodeCount"));
   eval("P.attachObject(NoSuchThing, 10);");
   EXPECT_TRUE(sawLine("Invalid z2dSceneObject passed to Path::attachObject."));
   eval("P.detachObject(NoSuchThing);");
   EXPECT_TRUE(sawLine("Invalid object passed to z2dPath::detachObject."));
   eval("P.attachObject(P, 10);");
   EXPECT_TRUE(sawLine("z2dPath::attachObject - Can't attach to self!"));
   // Getters of an object that does not follow give their defaults.
   EXPECT_EQ(eval("return P.getStartNode(O) SPC P.getLoops(O) SPC P.getFollowMode(O) SPC P.getMoveForward(O);"),
             "-1 -1 WRAP 0");
   // An invalid node index is not stored.
   eval("P.attachObject(O, 10, 1, 1, 1);");
   eval("P.setStartNode(O, 5); P.setEndNode(O, -3);");
   EXPECT_EQ(eval("return P.getStartNode(O) SPC P.getEndNode(O);"), "1 1");
   // Removing every node detaches the followers.
   eval("P.removeNode(0); P.removeNode(0);");
   EXPECT_TRUE(sawLine("z2dPath has no nodes. Detaching all objects."));
   EXPECT_EQ(eval("return P.getAttachedObjectCount();"), "0");
   runTicks(2);
}

TEST_F(Z2DPathTest, AReverseTurnAtTheLastNodeKeepsTheFollowerOnTheRing)
{
   // End node -1 is the last node; after the turn the start node is -1, which
   // a reset reads as the last node.
   eval("new z2dPath(P) { scenegraph = World; class = TestPath; };"
        "P.addNode(\"0 0\"); P.addNode(\"100 0\"); P.addNode(\"200 0\");"
        "new z2dSceneObject(O) { scenegraph = World; };"
        "P.attachObject(O, 1000, 1, 0, -1, REVERSE, 0, true);");
   runTicks(16);
   EXPECT_EQ(eval("return P.getStartNode(O) SPC P.getEndNode(O);"), "-1 0");
   eval("P.setOrient(O, false);");
   EXPECT_EQ(eval("return O.Position;"), "200.000 0.000");
   eval("$log = \"\";");
   runTicks(20);
   EXPECT_EQ(eval("return getWord($log, 0);"), "2:0");
}

TEST_F(Z2DPathTest, LevelFieldsRoundTripNodesAndFollowers)
{
   // The ring passes through (0, 0) twice: both nodes come back.
   eval("new z2dPath(P) { scenegraph = World; }; P.addNode(\"0 0\"); P.addNode(\"50 0\"); P.addNode(\"0 0\");"
        "P.addNode(\"50 50\", -1, 3, 90);"
        "new z2dSceneObject(O) { scenegraph = World; mountID = 7; };"
        "P.attachObject(O, 25, -1, 1, 2, REVERSE, 4);"
        "P.setRotationOffset(O, 15);");
   char buffer[4096] = {};
   MemStream stream(sizeof(buffer), buffer);
   path()->writeFields(stream, 0);
   const std::string text(buffer, stream.getPosition());
   EXPECT_NE(text.find("node3 = \"50.000000 50.000000 90.000000 3.000000\""), std::string::npos) << text;
   EXPECT_NE(text.find("object0 = \"7 1 2 25.000000 -1 1 15.000000 4 REVERSE\""), std::string::npos) << text;
   // The fields are cleared again once written.
   EXPECT_EQ(eval("return P.nodeCount @ P.node0 @ P.object0;"), "");

   eval("P.detachObject(O);"
        "new z2dPath(R) { scenegraph = World; nodeCount = 4; node0 = \"0 0 0 10\"; node1 = \"50 0 0 10\";"
        " node2 = \"0 0 0 10\"; node3 = \"50 50 90 3\"; objectCount = 2;"
        " object0 = \"7 1 2 25 -1 1 15 4 REVERSE\"; object1 = \"8 0 1 5 1 0 0 WRAP\"; };"
        "new z2dSceneObject(O8) { scenegraph = World; mountID = 8; };");
   z2dPath* loaded = path("R");
   loaded->resolveMountAfterLoad();
   EXPECT_EQ(eval("return R.getNodeCount();"), "4");
   EXPECT_EQ(eval("return R.getNode(2);"), "0.000000 0.000000 0.000000 10.000000");
   EXPECT_EQ(eval("return R.getAttachedObjectCount();"), "2");
   EXPECT_EQ(eval("return R.getRotationOffset(O) SPC R.getLoops(O) SPC R.getFollowMode(O);"), "15 4 REVERSE");
   // The eight-word form carries no rotation offset.
   EXPECT_EQ(eval("return R.getSpeed(O8) SPC R.getLoops(O8) SPC R.getFollowMode(O8);"), "5 0 WRAP");
   EXPECT_EQ(eval("return R.nodeCount @ R.node0 @ R.object1;"), "");
   // A path in no scene ignores its fields.
   eval("new z2dPath(S) { nodeCount = 1; node0 = \"1 1 0 10\"; };");
   path("S")->resolveMountAfterLoad();
   EXPECT_EQ(eval("return S.getNodeCount();"), "0");
}
} // namespace
