#pragma once
// A text label with a bar behind its text that fills the share of the width
// given by its progress, 0 to 1: loading screens set it through the control's
// value or the script variable it is bound to.
#include "gui/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
 public:
   typedef GuiTextCtrl Parent;

   F32 mProgress;

   GuiProgressCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   F32 getProgress() const { return mProgress; }

   DECLARE_CONOBJECT(GuiProgressCtrl);
};
