#include "containerTestSupport.h"

#include <cstdlib>

#include "core/resManager.h"
#include "harness/testEnvironment.h"

namespace containertest
{
std::string boundsOf(GuiControl* control)
{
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
} // namespace containertest
