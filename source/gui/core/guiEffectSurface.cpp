// The effect canvas's surface. The graphics layer has no screen-copy texture
// or warp grid yet, so there is no surface: the canvas presents its frames
// unwarped. Once both exist, a GuiEffectSurface over a ScreenCopyTexture and
// a WarpMeshGrid of `columns` x `rows` vertices is made here.
#include "gui/core/guiEffectSurface.h"

std::unique_ptr<GuiEffectSurface> createEffectSurface(U32, U32) { return nullptr; }
