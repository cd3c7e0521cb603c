#pragma once
// The full-screen display device of a Voodoo2 board.
#include "platformWin32/winOGLVideo.h"

class Voodoo2Device : public WinDisplayDevice
{
 public:
   Voodoo2Device();
   /// The device when the Glide libraries confirm a Voodoo2 board; else null.
   static DisplayDevice* create();

   void init() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   bool getGammaCorrection(F32& g) override;
   bool setGammaCorrection(F32 g) override;

   /// 0, 1 (800x600 allowed) or 3 (two boards in SLI: 960x720 and 1024x768 too).
   static U32 boardFlags;
   /// Board flags from the first board's SLI flag and frame-buffer memory figure.
   static U32 flagsFor(bool sli, U32 memoryFigure);
};
