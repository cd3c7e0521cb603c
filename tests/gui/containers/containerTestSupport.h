#pragma once
// What the container tests share: bounds as text, the bitmap-array fixtures
// and pixel probes of a rendered frame on a real window.
#include <string>
#include <vector>

#include "gui/guiCanvasSupport.h"

namespace containertest
{
/// "x y w h" of a control's bounds.
std::string boundsOf(GuiControl* control);
std::string boundsOf(const char* name);

/// Sets the script variable $<name> to the path of tests/data/gui/containers/<file>.
void setImageVariable(const char* name, const char* file);

struct Probe
{
   S32 x, y;
   U8 r, g, b;
   const char* what;
};

class RenderFixture : public canvastest::WindowCanvasFixture
{
 protected:
   void SetUp() override;
   /// Renders one frame and checks each probe within 2 levels per channel.
   void expectPixels(const std::vector<Probe>& probes);
   /// Renders one frame: the bounding box of the pixels brighter than 128 in
   /// every channel (an empty rectangle when there are none).
   RectI brightPixelBounds();
};
} // namespace containertest
