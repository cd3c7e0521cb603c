#pragma once
// A toggle drawn as a box image from the profile's bitmap array with its
// caption beside it; optionally with a third, inactive state.
#include "gui/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
 public:
   typedef GuiButtonBaseCtrl Parent;

   bool mUseInactiveState; ///< useInactiveState
   S32 mIndent;

   GuiCheckBoxCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   const char* getScriptValue() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onAction() override;

   /// The script's setStateOn: negative makes a three-state box inactive.
   void setStateValue(S32 value);

   static void declareFields();
   DECLARE_CONOBJECT(GuiCheckBoxCtrl);
};
