// The effect canvas: the render call that presents its own frame, the
// effect's tick count and the script function that creates it.
#include "gui/core/guiEffectCanvas.h"

#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"

// Renders the GUI, draws a copy of the screen back over it through the surface's grid while the
// effect is on, and only then swaps the buffers. Control runs through flags: processTick counts
// ticks and raises mCaptureRequest, and renderFrame carries the requests out between its drawing
// steps. A start request takes the first copy and turns the effect on; processTick turns it off
// when the count is reached.
IMPLEMENT_CONOBJECT(GuiEffectCanvas);

GuiEffectCanvas::GuiEffectCanvas()
    : mEffectOn(false), mDebugGrid(false), mCaptureRequest(false), mStartRequest(false), mTickCount(0),
      mSurface(createEffectSurface(GridColumns, GridRows)), mTint{1.0f, 0.0f, 0.0f, 1.0f}, mWindowSize(mExtent)
{
}

GuiEffectCanvas::~GuiEffectCanvas() = default;

void GuiEffectCanvas::setContent(GuiControl* gui)
{
   Parent::setContent(gui);
   // New content restarts the count by which processTick measures the effect.
   mTickCount = 0;
}

void GuiEffectCanvas::rebuildGrid()
{
   if (mSurface)
      mSurface->rebuild(RectI(mPosition, mExtent));
}

void GuiEffectCanvas::interpolateTick(F32) {}
void GuiEffectCanvas::advanceTime(F32) {}

void GuiEffectCanvas::processTick()
{
   if (!mEffectOn)
      return;
   // Counts 0 to 100 each ask for a capture; a tick that finds 101 asks for none and ends the
   // effect.
   const S32 before = mTickCount++;
   if (before < S32(CaptureTicks))
      mCaptureRequest = true;
   if (mTickCount >= S32(CaptureTicks) + 1)
      mEffectOn = false;
}

void GuiEffectCanvas::drawEffect()
{
   const TextureRef texture = mSurface->getTextureRef();
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBindTexture(GL_TEXTURE_2D, texture.glTextureName());
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
   glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, mTint);
   glBlendColorEXT(mTint[0], mTint[1], mTint[2], mTint[3]);
   // The copy is multiplied by the tint and the pixels beneath are dropped: with a tint of 1, 0, 0
   // only the red channel remains.
   glBlendFunc(GL_CONSTANT_COLOR, GL_ZERO);
   glGetFloatv(GL_BLEND_COLOR, mTint);
   mSurface->render(true);
   glDisable(GL_TEXTURE_2D);
}

void GuiEffectCanvas::renderFrame(bool preRenderOnly, bool)
{
   if (mEffectOn)
      resetUpdateRegions();

   // The plain pass without its swap: this canvas presents at the end instead.
   Parent::renderFrame(preRenderOnly, false);

   const WindowExtent window = Platform::windowExtent();
   const Point2I windowSize(window.width, window.height);
   if (windowSize != mWindowSize)
   {
      rebuildGrid();
      mWindowSize = windowSize;
   }

   if (mStartRequest)
   {
      // This first capture comes before drawEffect, so it holds the plain frame.
      mStartRequest = false;
      if (mSurface)
         mSurface->capture();
      mEffectOn = true;
   }

   if (mEffectOn && mSurface)
      drawEffect();

   // Taken after drawEffect, so while the effect is on the copy includes this frame's shift and
   // tint, and the next draw adds to them.
   if (mCaptureRequest)
   {
      if (mSurface)
         mSurface->capture();
      mCaptureRequest = false;
   }

   if (mDebugGrid && mSurface)
      mSurface->renderDebug(1.0f);

   swapBuffers();
}

//------------------------------------------------------------------------------
// Creation

bool GuiEffectCanvas::createEffectCanvas(const char* windowTitle)
{
   AssertISV(!Canvas, "createEffectCanvas: canvas has already been instantiated");
   if (Canvas)
      return false; // the assert report chose to go on: keep the one canvas
   // Claimed before the window opens, so a refused instance leaves without one.
   if (!Platform::claimSingleInstance("CorvidTest"))
      return false;
   Platform::initVideo(800, 600, windowTitle);
   return installProcessCanvas(new GuiEffectCanvas);
}

ConsoleFunction(createEffectCanvas, bool, 2, 2, "(string windowTitle) Opens the window and creates the effect canvas.")
{
   return GuiEffectCanvas::createEffectCanvas(argv[1]);
}
