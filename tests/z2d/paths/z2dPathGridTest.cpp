// Path finding: A* over fixture grids with known shortest routes, blocked
// and weighted cells, diagonal rules, smoothing, the questions by travelled
// distance and the grid's list of paths. The layer is a scene object that
// answers the tile layer's script methods from a map of rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z2D/paths/z2dPathGrid.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
class Z2DPathGridTest : public Z2DFixture
{
 protected:
   void SetUp() override
   {
      Z2DFixture::SetUp();
      makeScene("World");
      // Cells of 10 x 10 world units; '#' is custom data 10 (blocked), a
      // digit its weight, anything else no data.
      eval("function TestLayer::getTileCountX(%this) { return strlen($row[0]); }"
           "function TestLayer::getTileCountY(%this) { return $rows; }"
           "function TestLayer::getTileSizeX(%this) { return 10; }"
           "function TestLayer::getTileSizeY(%this) { return 10; }"
           "function TestLayer::getTileCustomData(%this, %x, %y) {"
           "  %c = getSubStr($row[%y], %x, 1); if (%c $= \"#\") return 10; if (strpos(\"123456789\", %c) >= 0)"
           " return %c; return \"\"; }"
           "function TestLayer::pickTile(%this, %x, %y) {"
           "  %cx = mFloor((%x - getWord(%this.Position, 0)) / 10 + strlen($row[0]) / 2);"
           "  %cy = mFloor((%y - getWord(%this.Position, 1)) / 10 + $rows / 2);"
           "  if (%cx < 0 || %cy < 0 || %cx >= strlen($row[0]) || %cy >= $rows) return \"\";"
           "  return %cx SPC %cy; }");
   }

   /// A layer of the rows, centred on (0, 0), and a grid over it.
   pathGrid2d* grid(const std::vector<const char*>& rows)
   {
      std::string script = "$rows = " + std::to_string(rows.size()) + ";";
      for (size_t i = 0; i < rows.size(); i++)
         script += "$row[" + std::to_string(i) + "] = \"" + rows[i] + "\";";
      script += "new z2dSceneObject(Layer) { scenegraph = World; class = TestLayer; Size = \"" +
                std::to_string(10 * std::string(rows[0]).size()) + " " + std::to_string(10 * rows.size()) +
                "\"; };"
                "new pathGrid2d(Grid) { scenegraph = World; }; $ok = Grid.setTileLayer(Layer);";
      eval(script);
      EXPECT_EQ(eval("return $ok;"), "1");
      return dynamic_cast<pathGrid2d*>(Sim::lookupObject("Grid"));
   }
   /// World centre of a cell of the current rows.
   std::string centre(int x, int y)
   {
      const int cols = std::stoi(eval("return strlen($row[0]);"));
      const int rows = std::stoi(eval("return $rows;"));
      return std::to_string(x * 10 + 5 - cols * 5) + " " + std::to_string(y * 10 + 5 - rows * 5);
   }
   U32 markers() { return dynamic_cast<pathGrid2d*>(Sim::lookupObject("Grid"))->getNodeMarkerCount(); }
   std::string path(int sx, int sy, int dx, int dy, const char* flags = "true, false")
   {
      return eval("return Grid.createPath(\"" + centre(sx, sy) + "\", \"" + centre(dx, dy) + "\", " + flags + ");");
   }
};

struct RouteCase
{
   const char* name;
   std::vector<const char*> rows;
   int sx, sy, dx, dy;
   const char* flags;
   F32 distance; // world units; 0: no route
};

TEST_F(Z2DPathGridTest, TheSearchFindsTheShortestRouteOrNone)
{
   const F32 d = 14.142136f; // one diagonal step of a 10-unit cell
   const RouteCase cases[] = {
       {"corridor", {"....."}, 0, 0, 4, 0, "true, false", 40},
       {"neighbours", {".."}, 0, 0, 1, 0, "true, false", 10},
       {"round a wall", {"...", ".#.", "..."}, 0, 1, 2, 1, "true, false", 2 * d},
       {"round a wall without diagonals", {"...", ".#.", "..."}, 0, 1, 2, 1, "false, false", 40},
       // A weight of 9 on the corridor's middle sends the search round it.
       {"weighted cell", {".....", "..9..", "....."}, 0, 1, 4, 1, "true, false", 2 * d + 20},
       {"enclosed destination", {".....", "...##", "...#."}, 0, 0, 4, 2, "true, false", 0},
       // Without cut corners no diagonal passes a blocked corner cell.
       {"corner", {".#", ".."}, 0, 0, 1, 1, "false, false", 20},
       {"corner cut", {".#", ".."}, 0, 0, 1, 1, "true, false", d},
   };
   for (const RouteCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      grid(c.rows);
      if (std::string(c.name).find("without") != std::string::npos)
         eval("Grid.setDiagonalMovement(false);");
      const std::string id = path(c.sx, c.sy, c.dx, c.dy, c.flags);
      if (c.distance == 0)
      {
         EXPECT_EQ(id, "0");
         EXPECT_EQ(eval("return Grid.getPathCount();"), "0");
      }
      else
      {
         ASSERT_NE(id, "0");
         EXPECT_NEAR(std::stof(eval("return " + id + ".getDistance();")), c.distance, 1e-3f);
         // The exact start point comes first.
         const std::string start = centre(c.sx, c.sy);
         const std::string first = eval("return " + id + ".getNodeWorldCoords(0);");
         EXPECT_EQ(std::stof(first), std::stof(start));
      }
      eval("Grid.delete(); Layer.delete();");
   }
}

TEST_F(Z2DPathGridTest, NeighbouringCellsGiveTwoNodesAndSmoothingMergesStraightRuns)
{
   grid({"......"});
   const std::string near = path(0, 0, 1, 0);
   EXPECT_EQ(eval("return " + near + ".getSteps();"), "1");
   EXPECT_EQ(eval("return " + near + ".getNodeWorldCoords(1);"), "-15.000000 0.000000");
   const std::string straight = eval("return Grid.createPath(\"-28 0\", \"25 0\", true, true);");
   EXPECT_EQ(eval("return " + straight + ".getSteps();"), "1");
   EXPECT_EQ(eval("return " + straight + ".getDistance();"), "53");
   EXPECT_EQ(eval("return " + straight + ".getNodeWorldCoords(0);"), "-28.000000 0.000000");
   EXPECT_EQ(eval("return Grid.getPathCount();"), "2");
}

TEST_F(Z2DPathGridTest, QuestionsByDistance)
{
   // One way through: right, down twice, right (straight moves only).
   grid({"..#", "#.#", "#.."});
   eval("Grid.setDiagonalMovement(false);");
   const std::string id = path(0, 0, 2, 2, "false, false");
   eval("$p = " + id + ";");
   ASSERT_EQ(eval("return $p.getDistance();"), "40");
   EXPECT_EQ(eval("return $p.getSteps();"), "4");
   EXPECT_EQ(eval("return $p.getLinearWorld(5);"), "-5.000000 -10.000000");
   EXPECT_EQ(eval("return $p.getLinearWorld(25);"), "0.000000 5.000000");
   EXPECT_EQ(
       eval("$s = $p.getSplineWorld(40); return mRound(getWord($s, 0) * 1000) SPC mRound(getWord($s, 1) * 1000);"),
       "10000 10000")
       << "the end of the last segment";
   EXPECT_EQ(eval("return $p.getLinearAngle(0);"), "90");
   // Near the end the heading comes from the 10 units before the distance:
   // from (0, 1) to (1, 10).
   EXPECT_EQ(eval("return $p.getLinearAngle(31);"), "173");
   EXPECT_EQ(eval("return $p.getSplineWorld(41);"), "false");
   EXPECT_TRUE(sawLine("pathAStar2d::getCurrentNode( distance ) - greater than path distance"));
   EXPECT_EQ(eval("return $p.getLinearAngle(-1);"), "-1");
   EXPECT_TRUE(sawLine("pathAStar2d::getCurrentNode( distance ) - less than zero"));
   EXPECT_EQ(eval("return $p.getNodeWorldCoords(5);"), "InvalidNode");
   EXPECT_TRUE(sawLine("pathAStar2d::getNodeWorldCoords() - node 5 does not exist."));
   EXPECT_EQ(eval("return getWordCount($p.getPathCoordsList());"), "8");

   // A failed search empties the path whole: nothing reads a stale node.
   EXPECT_EQ(eval("return $p.calculate(\"-10 -10\", \"500 500\");"), "0");
   EXPECT_TRUE(sawLine("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid"));
   EXPECT_EQ(eval("return $p.getSteps() SPC $p.getDistance() SPC $p.getPathCoordsList();"), "0 0 ");
   EXPECT_EQ(eval("return $p.getSplineWorld(0);"), "false");
   EXPECT_EQ(eval("return $p.getNodeWorldCoords(0);"), "InvalidNode");
   // A blocked cell set by weight refuses the next search's end point.
   eval("Grid.setWeight(2, 2, 10); Grid.setWeight(9, 9, 10);");
   EXPECT_EQ(eval("return $p.calculate(\"-10 -10\", \"10 10\", true);"), "0");
   EXPECT_TRUE(sawLine("PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked"));
}

TEST_F(Z2DPathGridTest, TheGridListsItsPathsAndReportsMisuse)
{
   eval("new pathGrid2d(Grid) { scenegraph = World; };");
   EXPECT_EQ(eval("return Grid.createPath(\"0 0\", \"1 1\", true, false);"), "-1");
   EXPECT_TRUE(sawLine("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!"));
   EXPECT_EQ(eval("return Grid.setTileLayer(NoSuchLayer);"), "0");
   EXPECT_TRUE(sawLine("pathGrid2d::setTileLayer - Couldn't find object 'NoSuchLayer'."));
   eval("$rows = 0; $row0 = \"\"; new z2dSceneObject(Empty) { scenegraph = World; class = TestLayer; };");
   EXPECT_EQ(eval("return Grid.setTileLayer(Empty);"), "0");
   EXPECT_TRUE(sawLine("Tile Layer Size is invalid"));
   eval("Grid.delete();");

   grid({"....", "...."});
   EXPECT_EQ(eval("return Grid.getTileLayer() == Layer.getId();"), "1");
   EXPECT_EQ(eval("return Grid.createPath(\"0\", \"1 1\", true, false);"), "0");
   EXPECT_TRUE(sawLine("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!"));
   for (int i = 0; i < 3; i++)
      path(0, 0, 3, 1);
   EXPECT_EQ(eval("return Grid.getPathCount();"), "3");
   EXPECT_EQ(eval("return Grid.getPath(-1);"), "-1");
   EXPECT_TRUE(sawLine("pathGrid2d::getPath( index ) - Invalid Path '-1'! Currently '3' Paths available."));
   EXPECT_EQ(eval("return Grid.deletePath(3);"), "0");
   // A path deleted by other means leaves the list.
   eval("Grid.getPath(0).delete();");
   EXPECT_EQ(eval("return Grid.getPathCount();"), "2");
   eval("$id = Grid.getPath(1); Grid.deletePathId($id); Grid.deletePathId(99999);");
   EXPECT_TRUE(sawLine("pathGrid2d::deletePathId() - Invalid Path ID! (99999)"));
   EXPECT_EQ(eval("return isObject($id) SPC Grid.getPathCount();"), "0 1");
   eval("$last = Grid.getPath(0); Grid.deleteAllPaths();");
   EXPECT_EQ(eval("return isObject($last) SPC Grid.getPathCount();"), "0 0");
   // Debug markers follow the nodes; deleting the grid deletes its paths.
   eval("Grid.setDebugDraw(true);");
   path(0, 0, 3, 0);
   EXPECT_EQ(markers(), 4u);
   eval("$kept = Grid.getPath(0); Grid.setDebugDraw(false);");
   EXPECT_EQ(markers(), 0u);
   eval("Layer.delete(); Grid.delete();");
   EXPECT_EQ(eval("return isObject($kept);"), "0");
}
} // namespace
