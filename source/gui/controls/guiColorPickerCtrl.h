#pragma once
// Draws one of several colour fields (a flat swatch, hue bars, hue bars fading
// to black, a gradient from white to a base colour, alpha ramps) with a
// cross-hair or line selector, and picks the colour under the selector by
// reading the rendered pixel back from the frame buffer.
#include "gui/guiControl.h"

class GuiColorPickerCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum PickMode : S32
   {
      pPallet = 0,
      pHorizColorRange = 1,
      pVertColorRange = 2,
      pHorizColorBrightnessRange = 3,
      pVertColorBrightnessRange = 4,
      pBlendColorRange = 5,
      pHorizAlphaRange = 6,
      pVertAlphaRange = 7,
      pDropperBackground = 8,
   };

   enum SelectorMode
   {
      sHorizontal = 0,
      sVertical = 1,
   };

   ColorF mPickColor; ///< PickColor
   ColorF mBaseColor; ///< BaseColor
   S32 mDisplayMode;  ///< DisplayMode
   Point2I mSelectorPos;
   bool mPositionChanged;
   bool mMouseOver;
   bool mMouseDown;
   bool mActionOnMove; ///< ActionOnMove
   S32 mSelectorGap;   ///< SelectorGap

   GuiColorPickerCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   void setSelectorPos(const Point2I& pos);
   Point2I getSelectorPos() const { return mSelectorPos; }
   void updateColor() { mPositionChanged = true; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiColorPickerCtrl);

 private:
   void drawSelector(const RectI& bounds, const Point2I& selector, SelectorMode mode);
};
