#pragma once
// A text label that opens a speech-bubble pop-up with its own text when it is
// clicked; the next click anywhere closes it again.
#include "gui/guiTextCtrl.h"
#include "sim/simObject.h"

class GuiBubbleTextCtrl : public GuiTextCtrl
{
 public:
   typedef GuiTextCtrl Parent;

   bool mInAction;
   // The controls made for an open bubble. They clear themselves should
   // script delete one of them while the bubble is open.
   SimObjectPtr<GuiControl> mDlg;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiControl> mMLText;

   GuiBubbleTextCtrl();

   void onRemove() override;
   void onMouseDown(const GuiInputEvent& event) override;

   bool isBubbleOpen() const { return mInAction; }

   DECLARE_CONOBJECT(GuiBubbleTextCtrl);

 private:
   void popBubble();
};
