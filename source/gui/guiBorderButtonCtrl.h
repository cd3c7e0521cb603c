#pragma once
// A frameless button that only outlines itself while hovered or pressed.
#include "gui/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
 public:
   typedef GuiButtonBaseCtrl Parent;

   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBorderButtonCtrl);
};
