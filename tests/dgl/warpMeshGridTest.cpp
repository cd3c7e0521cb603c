// The warp mesh grid: its vertices, flips and displacements, its file form and
// damaged files, and what it draws over a texture in a real GL context.
#include "dgl/gWarpMeshGrid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "dglFixtures.h"

namespace
{
// Tests a grid of vertices whose texture coordinates can be flipped or displaced while the
// positions stay regular. Small grids are first compared with values worked out by hand, then
// written to memory, read back and damaged in several ways, and finally drawn in a GL context and
// checked by pixel colour. SmallGrid and the shiftUp callback supply the same inputs to the
// geometry and file tests. Console lines are collected in a shared vector only while the damaged
// files are being read.
std::vector<std::string> gLines;
void record(Con::ConsoleLogLevel, const char* text) { gLines.push_back(text); }

/// A grid of columns x rows over extent (1, 1).
struct SmallGrid
{
   WarpMeshGrid grid{2, 1.0f, 1.0f};
   SmallGrid(S32 columns, S32 rows, U32 flip = 0, WarpMeshGrid::DisplaceCallback displace = nullptr)
   {
      // The allocation fixes the column and row counts, which may differ, so it has to come before
      // the vertices are computed.
      grid.allocate(columns, rows);
      grid.computeVertices(1.0f, 1.0f, flip, displace);
   }
};

// Moves every vertex by the same amount, which makes displaced coordinates easy to predict.
void shiftUp(S32, S32, WarpMeshGrid*, F32, F32, Point2F& coord) { coord.y += 0.01f; }

std::vector<U8> bytesOf(const WarpMeshGrid& grid)
{
   std::vector<U8> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data());
   EXPECT_TRUE(grid.write(stream));
   buffer.resize(stream.getPosition());
   return buffer;
}
} // namespace

TEST(WarpMeshGrid, VerticesStripIndicesFlipsAndDisplacement)
{
   SmallGrid g(3, 2);
   // Vertices run row by row, so vertex i is in column i % 3 and row i / 3. Three columns over a
   // width of 1 give steps of 0.5.
   const Point2F expected[6] = {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}};
   for (S32 i = 0; i < 6; i++)
   {
      EXPECT_EQ(g.grid.getPosition(i % 3, i / 3).x, expected[i].x) << i;
      EXPECT_EQ(g.grid.getPosition(i % 3, i / 3).y, expected[i].y) << i;
   }
   // The strip alternates between the two rows. A vertex index is row * 3 + column, so column 1
   // contributes 1 and 4.
   const U16 strip[6] = {0, 3, 1, 4, 2, 5};
   EXPECT_EQ(std::memcmp(g.grid.getStripIndices(), strip, sizeof(strip)), 0);

   SmallGrid flippedX(3, 2, WarpMeshGrid::FlipHorizontal);
   EXPECT_EQ(flippedX.grid.getTexCoord(0, 0).x, 1.0f);
   EXPECT_EQ(flippedX.grid.getTexCoord(0, 0).y, 0.0f) << "only x is mirrored";
   EXPECT_EQ(flippedX.grid.getRestTexCoord(0, 0).x, 0.0f) << "the rest copy is taken before the flip";
   SmallGrid flippedBoth(3, 2, WarpMeshGrid::FlipHorizontal | WarpMeshGrid::FlipVertical);
   EXPECT_EQ(flippedBoth.grid.getTexCoord(0, 0).y, 1.0f);

   SmallGrid shifted(3, 2, 0, &shiftUp);
   // Only the texture coordinate takes the displacement, 1 + 0.01; the position below remains 1.
   EXPECT_FLOAT_EQ(shifted.grid.getTexCoord(1, 1).y, 1.01f);
   EXPECT_FLOAT_EQ(shifted.grid.getPosition(1, 1).y, 1.0f);

   // Fewer than two columns or rows would divide by zero: two is the least.
   WarpMeshGrid one(1, 4.0f, 2.0f);
   EXPECT_EQ(one.getColumnCount(), 2);
   // With two columns, (1, 1) is the far corner, so its x is the full width.
   EXPECT_EQ(one.getPosition(1, 1).x, 4.0f);
}

TEST(WarpMeshGrid, FileRoundTripAndDamagedFiles)
{
   SmallGrid source(4, 3, 0, &shiftUp);
   const std::vector<U8> good = bytesOf(source.grid);
   // An 8-byte header with two counts, then 12 vertices of two 4-byte floats each: 104 bytes in
   // all.
   ASSERT_EQ(good.size(), 8u + 4 * 3 * 8);
   // Column by column: the second coordinate pair is vertex (0, 1).
   F32 secondY = 0;
   // The first pair takes bytes 8 to 15, so the second pair's y is at byte 20. In column order
   // that is row 1 of 3: 0.5 + 0.01. In row order it would be 0.01.
   std::memcpy(&secondY, &good[8 + 12], 4);
   EXPECT_FLOAT_EQ(secondY, 0.51f);

   // Starts as a 2 x 2 grid, so reading has to resize it to 4 x 3.
   WarpMeshGrid read(2, 1.0f, 1.0f);
   {
      std::vector<U8> copy = good;
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      ASSERT_TRUE(read.read(stream));
   }
   EXPECT_EQ(read.getColumnCount(), 4);
   EXPECT_EQ(read.getRowCount(), 3);
   for (S32 c = 0; c < 4; c++)
      for (S32 r = 0; r < 3; r++)
      {
         EXPECT_EQ(read.getTexCoord(c, r).x, source.grid.getTexCoord(c, r).x);
         EXPECT_EQ(read.getTexCoord(c, r).y, source.grid.getTexCoord(c, r).y);
      }

   Con::addOutputListener(record);
   // Replaces one header field: offset 0 is the column count and offset 4 the row count.
   const auto patched = [&](U32 at, U32 value)
   {
      std::vector<U8> b = good;
      std::memcpy(&b[at], &value, 4);
      return b;
   };
   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
   };
   // Five columns would need 5 * 3 * 8 = 120 bytes where only 96 follow the header. With
   // 0x40000000 rows the vertex count is 4 * 2^30 = 2^32, which is 0 in 32-bit arithmetic, so the
   // limit has to be checked without wrapping.
   const std::vector<Case> cases = {
       {"empty", {}},
       {"cut in header", std::vector<U8>(good.begin(), good.begin() + 6)},
       {"more columns than the file holds", patched(0, 5)},
       {"huge rows", patched(4, 0x40000000)},
       {"one column", patched(0, 1)},
       {"no rows", patched(4, 0)},
       {"columns past 16-bit indices", patched(0, 40000)},
       {"cut in coordinates", std::vector<U8>(good.begin(), good.end() - 1)},
   };
   for (const Case& c : cases)
   {
      gLines.clear();
      std::vector<U8> bytes = c.bytes;
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      WarpMeshGrid grid(3, 1.0f, 1.0f);
      EXPECT_FALSE(grid.read(stream)) << c.name;
      ASSERT_EQ(gLines.size(), 1u) << c.name;
      EXPECT_EQ(gLines[0].rfind("WarpMeshGrid::read - ", 0), 0u) << gLines[0];
      // The header must be checked before the grid is touched, and a stream that ends among the
      // coordinates must not leave a half-changed grid either.
      EXPECT_EQ(grid.getColumnCount(), 3) << c.name << ": a refused file leaves the grid as it was";
   }
   Con::removeOutputListener(record);

   const std::string path = plxtest::makeScratchDir("warpGrid") + "/grid.bin";
   ASSERT_TRUE(source.grid.save(path.c_str()));
   WarpMeshGrid loaded(path.c_str());
   EXPECT_EQ(loaded.getColumnCount(), 4);
   EXPECT_FALSE(loaded.load((path + ".missing").c_str()));
}

class WarpMeshGridGL : public DglDraw
{
};

TEST_F(WarpMeshGridGL, GridDrawsTheBoundTextureWarpedAndItsDebugView)
{
   TextureRef image = quadrants("warpQuadrants", 4, 4);
   // Draws the grid into a 200 x 200 viewport and returns the colours of its four quarters. The
   // modulate mode multiplies the texture by the vertex colour.
   const auto draw = [&](U32 flip, WarpMeshGrid::DisplaceCallback displace)
   {
      clear();
      WarpMeshGrid grid(5, 1.0f, 1.0f, flip, displace);
      dgl::applyViewport(RectI(100, 100, 200, 200));
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, image.glTextureName());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      grid.render(true);
      glDisable(GL_TEXTURE_2D);
      return quadrantColours(RectI(100, 100, 200, 200));
   };
   // The grid spans the viewport with GL's y up: texture row 0 is at the bottom.
   EXPECT_EQ(draw(0, nullptr), (std::vector<ColorI>{kBlue, kWhite, kRed, kGreen}));
   // A vertical flip swaps the first pair of colours with the second; a horizontal flip swaps the
   // colours within each pair.
   EXPECT_EQ(draw(WarpMeshGrid::FlipVertical, nullptr), (std::vector<ColorI>{kRed, kGreen, kBlue, kWhite}));
   EXPECT_EQ(draw(WarpMeshGrid::FlipHorizontal, nullptr), (std::vector<ColorI>{kWhite, kBlue, kGreen, kRed}));
   // The viewport begins at x = 100, so this is the pixel just outside its left edge.
   EXPECT_EQ(pixel(99, 150), kBlack) << "nothing outside the viewport";

   // The debug view: strip outlines in white, displacement segments in green.
   clear();
   // Three columns and rows put one vertex exactly at the centre of the window.
   WarpMeshGrid shifted(3, 1.0f, 1.0f, 0, &shiftUp);
   dgl::applyViewport(RectI(0, 0, Width, Height));
   shifted.renderDebug(1.0f);
   // Searches a small rectangle instead of a single pixel, because the exact pixels a line or
   // point covers depend on rasterisation.
   const auto anyIn = [](const RectI& r, const ColorI& colour)
   {
      for (S32 y = r.point.y; y < r.point.y + r.extent.y; y++)
         for (S32 x = r.point.x; x < r.point.x + r.extent.x; x++)
            if (pixel(x, y) == colour)
               return true;
      return false;
   };
   // A quarter of the way down lies between two rows of vertices, so white here comes from the
   // vertical line and not from a horizontal one.
   EXPECT_TRUE(anyIn(RectI(Width / 2 - 2, Height / 4, 4, 1), kWhite)) << "the middle column's line";
   // The centre vertex's displacement, 1% of the height upwards, ends in a segment.
   EXPECT_TRUE(anyIn(RectI(Width / 2 - 2, Height / 2 - 4, 4, 2), kGreen));
   EXPECT_TRUE(anyIn(RectI(Width / 2 - 2, Height / 2 - 1, 4, 3), kRed)) << "the vertex's point";
   // Blending has to be off once the debug view is drawn, or it would affect later drawing.
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
}
