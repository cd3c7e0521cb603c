// The effect canvas's surface: the graphics layer's screen copy and a warp
// grid whose texture coordinates are each pushed 0.01 to the right.
#include "gui/core/guiEffectSurface.h"

#include "dgl/gScreenCopyTexture.h"
#include "dgl/gWarpMeshGrid.h"

namespace
{
void displaceRight(S32, S32, WarpMeshGrid*, F32, F32, Point2F& texCoord) { texCoord.x += 0.01f; }

class WarpEffectSurface final : public GuiEffectSurface
{
 public:
   WarpEffectSurface(U32 columns, U32 rows) : mGrid(WarpMeshGrid::MinCount, 1.0f, 1.0f)
   {
      mGrid.allocate(S32(columns), S32(rows));
      mGrid.computeVertices(1.0f, 1.0f, 0, nullptr);
   }

   void rebuild(const RectI& screenRect) override
   {
      mCopy.setScreenRect(screenRect);
      // The copy fills the top left of its texture: the grid covers that part.
      F32 extentX = 1.0f, extentY = 1.0f;
      if (const TextureEntry* entry = mCopy.getTextureRef().getEntry())
         if (entry->texWidth && entry->texHeight)
         {
            extentX = F32(entry->bitmapWidth) / F32(entry->texWidth);
            extentY = F32(entry->bitmapHeight) / F32(entry->texHeight);
         }
      mGrid.computeVertices(extentX, extentY, 0, &displaceRight);
   }

   void capture() override { mCopy.capture(); }
   TextureRef getTextureRef() override { return mCopy.getTextureRef(); }
   void render(bool withTexture) override { mGrid.render(withTexture); }
   void renderDebug(F32 alpha) override { mGrid.renderDebug(alpha); }

 private:
   ScreenCopyTexture mCopy;
   WarpMeshGrid mGrid;
};
} // namespace

std::unique_ptr<GuiEffectSurface> createEffectSurface(U32 columns, U32 rows)
{
   return std::make_unique<WarpEffectSurface>(columns, rows);
}
