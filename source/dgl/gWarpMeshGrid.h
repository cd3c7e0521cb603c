#pragma once
// A regular grid of vertices that draws the bound texture with each vertex's
// texture coordinate displaced on its own, which warps the image; with a
// wireframe view of the displacements and a small binary file form.
#include "math/mPoint.h"
#include "platform/types.h"

class Stream;

class WarpMeshGrid
{
 public:
   /// Called for each vertex (column, row) to displace its texture coordinate.
   typedef void (*DisplaceCallback)(S32 column, S32 row, WarpMeshGrid* grid, F32 extentX, F32 extentY,
                                    Point2F& texCoord);
   enum FlipFlags : U32
   {
      FlipHorizontal = 1,
      FlipVertical = 2,
   };
   /// Fewest columns and rows a grid has: its positions divide by count - 1.
   static constexpr S32 MinCount = 2;
   /// Most columns a grid may have: a strip's 16-bit indices reach 2 x columns - 1.
   static constexpr S32 MaxColumns = 32768;

   /// A size x size grid spanning the extent (a size below 2 is raised to 2).
   WarpMeshGrid(S32 size, F32 extentX, F32 extentY, U32 flipFlags = 0, DisplaceCallback displace = nullptr);
   /// A grid read from a grid file; empty (no columns) when it cannot be read.
   explicit WarpMeshGrid(const char* path);
   ~WarpMeshGrid();
   WarpMeshGrid(const WarpMeshGrid&) = delete;
   WarpMeshGrid& operator=(const WarpMeshGrid&) = delete;

   void allocate(S32 columns, S32 rows);
   void computeVertices(F32 extentX, F32 extentY, U32 flipFlags, DisplaceCallback displace);
   /// Draws the bound texture (texture coordinates only with withTexture);
   /// the texture and GL_TEXTURE_2D are the caller's.
   void render(bool withTexture = true);
   void renderDebug(F32 alpha);

   /// The grid file: columns, rows, then each column's texture coordinates.
   /// A file whose counts do not fit its length is refused with a console error.
   bool read(Stream& stream);
   bool write(Stream& stream) const;
   bool load(const char* path);
   bool save(const char* path) const;

   S32 getColumnCount() const { return columnCount; }
   S32 getRowCount() const { return rowCount; }
   const Point2F& getTexCoord(S32 column, S32 row) const { return texCoords[column + row * columnCount]; }
   const Point2F& getPosition(S32 column, S32 row) const { return positions[column + row * columnCount]; }
   const Point2F& getRestTexCoord(S32 column, S32 row) const { return restTexCoords[column + row * columnCount]; }
   const U16* getStripIndices() const { return stripIndices; }

 private:
   void freeArrays();
   void setProjection();

   S32 columnCount = 0;
   S32 rowCount = 0;
   Point2F* texCoords = nullptr;
   Point2F* positions = nullptr;
   U16* stripIndices = nullptr;
   F32 extentX = 0.0f, extentY = 0.0f;
   Point2F* restTexCoords = nullptr;
};
