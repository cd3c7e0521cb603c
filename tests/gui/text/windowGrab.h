#pragma once
// One rendered frame of the test window read back whole, for tests that look
// for a colour anywhere in a rectangle.
#include <vector>

#include "gui/guiCanvas.h"
#include "math/mColor.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformWin32/winWindow.h"

namespace canvastest
{
class WindowGrab
{
 public:
   explicit WindowGrab(GuiCanvas* canvas)
   {
      canvas->renderFrame(false, false);
      glFinish();
      mWidth = Platform::windowExtent().width;
      mHeight = Platform::windowExtent().height;
      mPixels.resize(size_t(mWidth) * size_t(mHeight) * 4);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, mPixels.data());
   }
   /// Pixel (x, y), y down; opaque black outside the window.
   ColorI at(S32 x, S32 y) const
   {
      if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
         return ColorI(0, 0, 0, 255);
      const U8* p = &mPixels[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
      return ColorI(p[0], p[1], p[2], p[3]);
   }
   /// Whether any pixel of the rectangle has the colour (alpha ignored).
   bool has(const RectI& rect, const ColorI& want) const
   {
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         {
            const ColorI c = at(x, y);
            if (c.red == want.red && c.green == want.green && c.blue == want.blue)
               return true;
         }
      return false;
   }

 private:
   S32 mWidth = 0, mHeight = 0;
   std::vector<U8> mPixels;
};
} // namespace canvastest
