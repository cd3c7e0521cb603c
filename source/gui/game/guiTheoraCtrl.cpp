// The video control.
#include "gui/game/guiTheoraCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

// Drives a video texture from the control's wake, sleep and draw calls. Waking opens the file
// unless the player is already ready, onRender shows the current frame, and mDone tells scripts
// when playback has stopped or run out.
IMPLEMENT_CONOBJECT(GuiTheoraCtrl);

GuiTheoraCtrl::GuiTheoraCtrl()
    : mFilename(StringTable_insert("")), mDone(false), mStopOnSleep(false), mBackgroundColor(0, 0, 0, 255)
{
}

// Playback is shut down before the members it uses are destroyed.
GuiTheoraCtrl::~GuiTheoraCtrl() { mTheoraTexture.stopAndClose(); }

void GuiTheoraCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Playback");
   addField("theoraFile", TypeFilename, Offset(mFilename, GuiTheoraCtrl));
   addField("done", TypeBool, Offset(mDone, GuiTheoraCtrl));
   addField("stopOnSleep", TypeBool, Offset(mStopOnSleep, GuiTheoraCtrl));
   addField("backgroundColor", TypeColorI, Offset(mBackgroundColor, GuiTheoraCtrl));
   endFieldGroup("Playback");
}

void GuiTheoraCtrl::setFile(const char* filename)
{
   // Cleared even when the name is empty, in which case the player is left as it was.
   mDone = false;
   if (filename && filename[0])
      mTheoraTexture.setFile(filename, true);
}

void GuiTheoraCtrl::stop()
{
   mTheoraTexture.stopPlayThread();
   mDone = true;
}

bool GuiTheoraCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!mTheoraTexture.isReady())
      setFile(mFilename);
   return true;
}

void GuiTheoraCtrl::onSleep()
{
   Parent::onSleep();
   if (mStopOnSleep)
      stop();
}

void GuiTheoraCtrl::postInspectApply()
{
   Parent::postInspectApply();
   // The order matters: stop sets mDone and setFile clears it again.
   stop();
   setFile(mFilename);
}

void GuiTheoraCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   TextureRef* frame =
       mTheoraTexture.isReady() && mTheoraTexture.isPlaying() ? mTheoraTexture.getFrontTexture() : nullptr;
   if (frame)
   {
      mTheoraTexture.refreshTexture();
      dgl::resetModulationColor();
      dgl::blitStretch(*frame, RectI(offset, mExtent));
   }
   else
   {
      // A player that is ready but not playing has finished. One that is not ready may have no
      // file yet, so the flag is left alone.
      if (mTheoraTexture.isReady())
         mDone = true;
      dgl::fillRect(RectI(offset, mExtent), mBackgroundColor);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiTheoraCtrl, setFile, void, 3, 3, "(string filename) Plays a video file from the start.")
{
   object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() Stops playback.") { object->stop(); }

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F32, 2, 2, "() Seconds of playback.") { return object->getCurrentTime(); }
