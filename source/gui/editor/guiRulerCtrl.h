#pragma once
// A pixel ruler along the top or the left of a scrolled view: ticks every 10
// content pixels, longer every 20 and 100, following a named scroll control.
#include "gui/guiControl.h"

class GuiEditorRuler : public GuiControl
{
 public:
   typedef GuiControl Parent;

   StringTableEntry mRefCtrl; ///< refCtrl

   GuiEditorRuler();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;

   /// Where a tick for content coordinate c starts (its end is 10); -1 when c has none.
   static S32 tickStart(S32 c);

   static void declareFields();
   DECLARE_CONOBJECT(GuiEditorRuler);

 private:
   /// The scrolled content's position in the referenced scroll control, (0, 0) without one.
   Point2I scrollPosition() const;
};
