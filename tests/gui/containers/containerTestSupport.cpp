/*
 * Turns control bounds and rendered frames into values that tests can compare. Bounds become a
 * short text, and image files are made known to the resource manager and to script variables. The
 * fixture renders on a real window, then checks single pixels or finds the box around the bright
 * ones.
 */
#include "containerTestSupport.h"

#include <cstdlib>

#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/platformGL.h"
#include "platformWin32/winWindow.h"

namespace containertest
{
std::string boundsOf(GuiControl* control)
{
   // A missing control gives a text instead of a crash, so a failed lookup shows up in the
   // comparison.
   if (!control)
      return "(none)";
   const RectI b = control->getBounds();
   return std::to_string(b.point.x) + " " + std::to_string(b.point.y) + " " + std::to_string(b.extent.x) + " " +
          std::to_string(b.extent.y);
}

std::string boundsOf(const char* name) { return boundsOf(canvastest::control(name)); }

void setImageVariable(const char* name, const char* file)
{
   // Images load through the resource manager, which must know the folder.
   ResourceManager->addPath(plxtest::dataPath("gui/containers").c_str());
   Con::setVariable((std::string("$") + name).c_str(),
                    plxtest::dataPath(std::string("gui/containers/") + file).c_str());
}

void RenderFixture::SetUp()
{
   WindowCanvasFixture::SetUp();
   // A skip in the base setup returns only from that function, so it must be checked here before
   // the canvas is used.
   if (IsSkipped())
      return;
   // The pointer's square stays out of the probed areas.
   canvas->setCursorPos(Point2I(790, 590));
}

void RenderFixture::expectPixels(const std::vector<Probe>& probes)
{
   for (const Probe& p : probes)
   {
      const ColorI c = pixelAt(p.x, p.y);
      const bool near =
          std::abs(S32(c.red) - p.r) <= 2 && std::abs(S32(c.green) - p.g) <= 2 && std::abs(S32(c.blue) - p.b) <= 2;
      EXPECT_TRUE(near) << p.what << " at " << p.x << "," << p.y << ": got " << int(c.red) << " " << int(c.green) << " "
                        << int(c.blue) << ", want " << int(p.r) << " " << int(p.g) << " " << int(p.b);
   }
}
RectI RenderFixture::brightPixelBounds()
{
   pixelAt(0, 0); // renders the frame
   const WindowExtent window = Platform::windowExtent();
   std::vector<U8> rgba(size_t(window.width) * size_t(window.height) * 4);
   glReadBuffer(GL_BACK);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadPixels(0, 0, window.width, window.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
   // The limits start inside out, so the first bright pixel sets all four; a right edge still at
   // -1 means there was none.
   S32 left = window.width, top = window.height, right = -1, bottom = -1;
   for (S32 y = 0; y < window.height; y++)
      for (S32 x = 0; x < window.width; x++)
      {
         // OpenGL returns the bottom row first, so the row is flipped to count y from the top.
         const U8* p = &rgba[(size_t(window.height - 1 - y) * size_t(window.width) + size_t(x)) * 4];
         if (p[0] > 128 && p[1] > 128 && p[2] > 128)
         {
            left = getMin(left, x);
            right = getMax(right, x);
            top = getMin(top, y);
            bottom = getMax(bottom, y);
         }
      }
   // Both edges are inclusive, hence the + 1: a single pixel has an extent of 1 by 1.
   return right < 0 ? RectI() : RectI(left, top, right - left + 1, bottom - top + 1);
}
} // namespace containertest
