#pragma once
// The display device that draws with the GL interface of a Direct3D wrapper
// library pair.
#include "platformWin32/winOGLVideo.h"

class D3DDevice : public WinDisplayDevice
{
 public:
   D3DDevice();
   /// The device when the wrapper libraries load and offer a pixel format; else null.
   static DisplayDevice* create();

   void init() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   bool swapBuffers() override;
   bool setGammaCorrection(F32 g) override;

   /// True after a swap reported a lost device, until it can be rebuilt.
   static bool deviceLost;
};
