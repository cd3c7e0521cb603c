#pragma once
// Plays an Ogg Theora video inside a control: the player decodes on its own
// thread into a texture, and the control draws the newest frame stretched over
// its rectangle, or its background colour when no frame is playing.
#include "audio/theoraTexture.h"
#include "gui/guiControl.h"

class GuiTheoraCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   StringTableEntry mFilename; ///< theoraFile
   bool mDone;                 ///< done
   bool mStopOnSleep;          ///< stopOnSleep
   ColorI mBackgroundColor;    ///< backgroundColor
   TheoraTexture mTheoraTexture;

   GuiTheoraCtrl();
   ~GuiTheoraCtrl() override;

   void postInspectApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setFile(const char* filename);
   void stop();
   F32 getCurrentTime() { return mTheoraTexture.getCurrentTime(); }

   static void declareFields();
   DECLARE_CONOBJECT(GuiTheoraCtrl);
};
