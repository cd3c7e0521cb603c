#pragma once
// What the effect canvas draws a frame through: a copy of the screen held in
// a texture and a grid of vertices whose texture coordinates are displaced,
// which warps the copied image. The graphics layer's screen-copy texture and
// warp grid provide it; createEffectSurface is the one place that makes it.
#include <memory>

#include "dgl/gTexManager.h"
#include "math/mRect.h"

class GuiEffectSurface
{
 public:
   virtual ~GuiEffectSurface() = default;

   /// Makes the copy cover this rectangle of the window (y down) and lays the
   /// grid over the part of the texture the copy fills, each vertex's texture
   /// x displaced by 0.01.
   virtual void rebuild(const RectI& screenRect) = 0;
   /// Copies the rectangle of the back buffer into the texture.
   virtual void capture() = 0;
   /// The texture holding the copy.
   virtual TextureRef getTextureRef() = 0;
   /// Draws the grid over the whole viewport, textured or not; texture binding is the caller's.
   virtual void render(bool withTexture) = 0;
   /// The grid as lines, its displacements and its vertices.
   virtual void renderDebug(F32 alpha) = 0;
};

/// A surface over the graphics layer's screen copy and a warp grid of
/// columns x rows vertices.
std::unique_ptr<GuiEffectSurface> createEffectSurface(U32 columns, U32 rows);
