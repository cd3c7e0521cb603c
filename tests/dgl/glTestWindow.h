#pragma once
// A hidden window with a current GL context for drawing tests, plus reading
// pixels back in top-down window coordinates. Skips the test without a display.
#include <gtest/gtest.h>

#include "console/console.h"
#include "harness/glTestContext.h"
#include "core/stringTable.h"
#include "math/mColor.h"
#include "platform/frameAllocator.h"
#include "platform/platformGL.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winWindow.h"

class GLTestWindow : public testing::Test
{
 protected:
   static constexpr S32 Width = 640;
   static constexpr S32 Height = 480;

   plxtest::GLTestContext gl;

   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      PLX_OPEN_GL_CONTEXT(gl, Width, Height);
      Platform::setWindowExtent(Width, Height);
      glReadBuffer(GL_BACK);
      glDrawBuffer(GL_BACK);
      clear();
   }

   void TearDown() override
   {
      gl.close();
   }

   static void clear(const ColorI& c = ColorI(0, 0, 0, 255))
   {
      glClearColor(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// The colour of one window pixel, y counted from the top.
   static ColorI pixel(S32 x, S32 y)
   {
      U8 rgba[4] = {};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      return ColorI(rgba[0], rgba[1], rgba[2], 255);
   }
};

inline std::ostream& operator<<(std::ostream& os, const ColorI& c)
{
   return os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
