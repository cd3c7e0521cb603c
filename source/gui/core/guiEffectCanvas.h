#pragma once
// A canvas that presents each frame at the end of the same render call and
// can show the frame through a distortion: it copies the rendered screen into
// a texture and draws it back through a grid whose texture coordinates are
// slightly displaced. Made by "createEffectCanvas" instead of the plain canvas.
#include <memory>

#include "core/iTickable.h"
#include "gui/core/guiEffectSurface.h"
#include "gui/guiCanvas.h"

class GuiEffectCanvas : public GuiCanvas, public virtual ITickable
{
 public:
   typedef GuiCanvas Parent;

   enum Constants : U32
   {
      GridColumns = 16,
      GridRows = 12,
      /// Ticks the effect lasts once it is on; it captures a fresh frame on each before the last.
      CaptureTicks = 101,
   };

   bool mEffectOn;
   bool mDebugGrid;
   bool mCaptureRequest;
   bool mStartRequest;
   S32 mTickCount;
   std::unique_ptr<GuiEffectSurface> mSurface;
   F32 mTint[4];
   Point2I mWindowSize;

   GuiEffectCanvas();
   ~GuiEffectCanvas() override;

   void renderFrame(bool preRenderOnly, bool bufferSwap) override;
   void setContent(GuiControl* gui) override;

   // Added operation.
   virtual void rebuildGrid();

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   /// Makes the effect canvas of a new window (the script function "createEffectCanvas").
   static bool createEffectCanvas(const char* windowTitle);

   DECLARE_CONOBJECT(GuiEffectCanvas);

 private:
   /// Draws the captured frame through the grid, tinted.
   void drawEffect();
};
