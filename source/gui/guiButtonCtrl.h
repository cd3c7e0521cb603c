#pragma once
// The standard push button: a filled border or a nine-piece bitmap from the
// profile, with the caption centred on it.
#include "gui/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
 public:
   typedef GuiButtonBaseCtrl Parent;

   bool mHasBitmapArray;

   GuiButtonCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;

   DECLARE_CONOBJECT(GuiButtonCtrl);
};
