#pragma once
// Scene tests that draw: a hidden window with a GL context (the test is
// skipped without a display) whose projection maps world units onto window
// pixels one to one, y down, and pixel probes read back from the frame.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "dgl/glStateCache.h"
#include "harness/glTestContext.h"
#include "math/mColor.h"
#include "platform/platformGL.h"
#include "platformWin32/winWindow.h"
#include "z2dTestEnvironment.h"

namespace z2dtest
{
class Z2DRenderFixture : public Z2DFixture
{
 protected:
   static constexpr S32 Width = 320;
   static constexpr S32 Height = 240;

   plxtest::GLTestContext gl;

   void SetUp() override
   {
      Z2DFixture::SetUp();
      PLX_OPEN_GL_CONTEXT(gl, Width, Height);
      Platform::setWindowExtent(Width, Height);
      glReadBuffer(GL_BACK);
      glDrawBuffer(GL_BACK);
      glViewport(0, 0, Width, Height);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0.0, Width, Height, 0.0, 0.0, 32.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // The state cache outlives contexts: start each test from what GL has.
      *MaskShader::getInstance() = MaskShader();
      clear();
   }

   void TearDown() override
   {
      gl.close();
      Z2DFixture::TearDown();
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

   /// A texture of w x h RGBA pixels from a function of (x, y).
   template <class Fill> static U32 makeTexture(S32 w, S32 h, Fill fill)
   {
      std::vector<U8> pixels(size_t(w) * size_t(h) * 4);
      for (S32 y = 0; y < h; y++)
         for (S32 x = 0; x < w; x++)
         {
            const ColorI c = fill(x, y);
            U8* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = c.alpha;
         }
      GLuint name = 0;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      glBindTexture(GL_TEXTURE_2D, 0);
      return name;
   }
};
} // namespace z2dtest

inline std::ostream& operator<<(std::ostream& os, const ColorI& c)
{
   return os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
