/*
 * Keeps a rectangular grid of 2D vertices and draws its regular positions with displaced texture
 * coordinates, which makes a texture look warped. The grid is either computed from extents and an
 * optional callback or read from a stream, and both ways size the vertex arrays and strip indices
 * together through allocate. In memory vertex (c, r) sits at c + r * columnCount, while a stream
 * holds the coordinates column by column. Drawing maps the extents onto the viewport and sends one
 * quad strip for each pair of neighbouring rows.
 */
#include "dgl/gWarpMeshGrid.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/stream.h"
#include "platform/frameAllocator.h"
#include "platform/platformGL.h"

WarpMeshGrid::WarpMeshGrid(S32 size, F32 inExtentX, F32 inExtentY, U32 flipFlags, DisplaceCallback displace)
{
   allocate(size, size);
   computeVertices(inExtentX, inExtentY, flipFlags, displace);
}

WarpMeshGrid::WarpMeshGrid(const char* path) { load(path); }

WarpMeshGrid::~WarpMeshGrid() { freeArrays(); }

// Clears the pointers as well as the memory, so a repeated call is harmless and the null test on
// positions tells the other methods that there is no grid.
void WarpMeshGrid::freeArrays()
{
   delete[] texCoords;
   delete[] positions;
   delete[] restTexCoords;
   delete[] stripIndices;
   texCoords = positions = restTexCoords = nullptr;
   stripIndices = nullptr;
   columnCount = rowCount = 0;
}

void WarpMeshGrid::allocate(S32 columns, S32 rows)
{
   freeArrays();
   // The counts less one serve as divisors when positions are computed, so the lower bound matters
   // as much as the upper one.
   columnCount = std::clamp(columns, MinCount, MaxColumns);
   rowCount = std::max(rows, MinCount);
   const std::size_t count = std::size_t(columnCount) * std::size_t(rowCount);
   texCoords = new Point2F[count];
   positions = new Point2F[count];
   restTexCoords = new Point2F[count];
   // The two rows of a strip in turn, column by column: (0, r), (0, r + 1), (1, r), ...
   stripIndices = new U16[std::size_t(2 * columnCount)];
   // With 3 columns this gives 0, 3, 1, 4, 2, 5. The indices are relative to a strip's first row,
   // so one array serves every strip.
   for (S32 i = 0; i < 2 * columnCount; i++)
      stripIndices[i] = U16((i % 2) * columnCount + i / 2);
}

// Keeps the current grid size and refills the arrays; only a grid without arrays gets the minimum
// size.
void WarpMeshGrid::computeVertices(F32 inExtentX, F32 inExtentY, U32 flipFlags, DisplaceCallback displace)
{
   extentX = inExtentX;
   extentY = inExtentY;
   if (!positions)
      allocate(MinCount, MinCount);
   for (S32 c = 0; c < columnCount; c++)
      for (S32 r = 0; r < rowCount; r++)
      {
         const S32 i = c + r * columnCount;
         // With 5 columns and an extent of 640, column 1 lands at 160 and column 4 exactly at 640.
         const Point2F point(F32(c) / F32(columnCount - 1) * extentX, F32(r) / F32(rowCount - 1) * extentY);
         positions[i] = point;
         texCoords[i] = point;
         // Calls run column by column, so a callback that looks at the grid finds later vertices
         // not yet refilled.
         if (displace)
            displace(c, r, this, extentX, extentY, texCoords[i]);
      }
   const S32 count = columnCount * rowCount;
   // Taken before the flips, so the rest coordinates include the displacement but never the
   // mirroring.
   std::copy(texCoords, texCoords + count, restTexCoords);
   if (flipFlags & (FlipHorizontal | FlipVertical))
   {
      // The flip needs an untouched source, since in place the second half would read values
      // already overwritten. The vector steps in when the scratch yields no memory.
      FrameScratch scratch(U32(count), sizeof(Point2F));
      Point2F* copy = scratch.as<Point2F>();
      std::vector<Point2F> heap;
      if (!copy)
      {
         heap.assign(texCoords, texCoords + count);
         copy = heap.data();
      }
      else
         std::copy(texCoords, texCoords + count, copy);
      // Reversing the index mirrors column and row together: in a 3 x 2 grid vertex 0 takes its
      // value from vertex 5. Only the chosen component is replaced.
      for (S32 i = 0; i < count; i++)
      {
         if (flipFlags & FlipHorizontal)
            texCoords[i].x = copy[count - 1 - i].x;
         if (flipFlags & FlipVertical)
            texCoords[i].y = copy[count - 1 - i].y;
      }
   }
}

// Pushes both matrices, so each call must be paired with popProjection. The modelview matrix is
// left current.
void WarpMeshGrid::setProjection()
{
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   gluOrtho2D(0, extentX, 0, extentY);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
}

namespace
{
void popProjection()
{
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
}
} // namespace

// Binds no texture and does not enable texturing; the caller sets both up beforehand. Blending is
// off on return.
void WarpMeshGrid::render(bool withTexture)
{
   if (!positions)
      return;
   setProjection();
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   if (withTexture)
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // Moving the array pointers on by one row selects the strip. The loop stops one row early
   // because each strip also reads the row after its own.
   for (S32 r = 0; r + 1 < rowCount; r++)
   {
      if (withTexture)
         glTexCoordPointer(2, GL_FLOAT, 0, texCoords + r * columnCount);
      glVertexPointer(2, GL_FLOAT, 0, positions + r * columnCount);
      glDrawElements(GL_QUAD_STRIP, 2 * columnCount, GL_UNSIGNED_SHORT, stripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   popProjection();
}

// Draws the mesh as wireframe, a green line from each position to its rest coordinate, and a red
// point on each vertex. Texturing and blending are off on return.
void WarpMeshGrid::renderDebug(F32 alpha)
{
   if (!positions)
      return;
   setProjection();
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   GLint polygonModes[2] = {GL_FILL, GL_FILL};
   // GL returns separate front and back modes, hence the two values and the two calls that restore
   // them.
   glGetIntegerv(GL_POLYGON_MODE, polygonModes);
   glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
   glColor4f(1.0f, 1.0f, 1.0f, alpha);
   glEnableClientState(GL_VERTEX_ARRAY);
   for (S32 r = 0; r + 1 < rowCount; r++)
   {
      glVertexPointer(2, GL_FLOAT, 0, positions + r * columnCount);
      glDrawElements(GL_QUAD_STRIP, 2 * columnCount, GL_UNSIGNED_SHORT, stripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glPolygonMode(GL_FRONT, GLenum(polygonModes[0]));
   glPolygonMode(GL_BACK, GLenum(polygonModes[1]));

   const S32 count = columnCount * rowCount;
   glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
   glBegin(GL_LINES);
   for (S32 i = 0; i < count; i++)
   {
      glVertex2f(positions[i].x, positions[i].y);
      glVertex2f(restTexCoords[i].x, restTexCoords[i].y);
   }
   glEnd();

   glPointSize(3.0f);
   glEnable(GL_POINT_SMOOTH);
   glColor4f(1.0f, 0.0f, 0.0f, alpha);
   glBegin(GL_POINTS);
   for (S32 i = 0; i < count; i++)
      glVertex2f(positions[i].x, positions[i].y);
   glEnd();
   glPointSize(1.0f);
   glDisable(GL_POINT_SMOOTH);
   glDisable(GL_BLEND);
   popProjection();
}

// Reads into a local vector first, so a failure at any point leaves the present grid untouched.
bool WarpMeshGrid::read(Stream& stream)
{
   U32 columns = 0, rows = 0;
   if (!stream.read(&columns) || !stream.read(&rows))
   {
      Con::printError("WarpMeshGrid::read - the grid file is cut short in its header.");
      return false;
   }
   // Every count is checked against the file before anything is allocated.
   if (columns < U32(MinCount) || rows < U32(MinCount) || columns > U32(MaxColumns))
   {
      Con::printError("WarpMeshGrid::read - a grid of %u x %u vertices is not allowed.", columns, rows);
      return false;
   }
   // A 3 x 2 grid needs 48 bytes. The 64-bit product avoids 32-bit wrapping, and the min keeps the
   // subtraction from going below zero.
   const U64 needed = U64(columns) * rows * 2 * sizeof(F32);
   if (stream.hasCapability(Stream::StreamPosition) &&
       needed > U64(stream.getStreamSize()) - std::min(stream.getPosition(), stream.getStreamSize()))
   {
      Con::printError("WarpMeshGrid::read - the grid file holds fewer texture coordinates than %u x %u.", columns,
                      rows);
      return false;
   }
   std::vector<Point2F> coords(std::size_t(columns) * rows);
   // The file order is column by column, the same as in write: in a 3 x 2 grid the second pair
   // belongs to (0, 1) and goes to index 3.
   for (U32 c = 0; c < columns; c++)
      for (U32 r = 0; r < rows; r++)
      {
         Point2F& p = coords[c + std::size_t(r) * columns];
         if (!stream.read(&p.x) || !stream.read(&p.y))
         {
            Con::printError("WarpMeshGrid::read - the grid file is cut short.");
            return false;
         }
      }
   // The column count was checked above, so allocate does not clamp it and the arrays match the
   // vector's length.
   allocate(S32(columns), S32(rows));
   std::copy(coords.begin(), coords.end(), texCoords);
   std::copy(coords.begin(), coords.end(), restTexCoords);
   // Positions of the regular grid over the unit square until the extents are given.
   extentX = extentY = 1.0f;
   for (S32 c = 0; c < columnCount; c++)
      for (S32 r = 0; r < rowCount; r++)
         positions[c + r * columnCount].set(F32(c) / F32(columnCount - 1), F32(r) / F32(rowCount - 1));
   return true;
}

// Stores the current texture coordinates, flips included, but neither extents nor rest
// coordinates. Write errors are picked up once, from the stream status at the end.
bool WarpMeshGrid::write(Stream& stream) const
{
   stream.write(U32(columnCount));
   stream.write(U32(rowCount));
   for (S32 c = 0; c < columnCount; c++)
      for (S32 r = 0; r < rowCount; r++)
      {
         const Point2F& p = texCoords[c + r * columnCount];
         stream.write(p.x);
         stream.write(p.y);
      }
   return stream.getStatus() == Stream::StreamOk;
}

// Returns false for a null path, a file that does not open or contents that read rejects; the
// existing grid then stays as it was.
bool WarpMeshGrid::load(const char* path)
{
   FileStream stream;
   if (!path || !stream.open(path, FileStream::Read))
      return false;
   return read(stream);
}

bool WarpMeshGrid::save(const char* path) const
{
   FileStream stream;
   if (!path || !stream.open(path, FileStream::Write))
      return false;
   return write(stream);
}
