#pragma once
// Edits a response curve given by evenly spaced control points (values 0 at
// the bottom to 1 at the top) and draws the smooth curve through them.
#include "gui/guiControl.h"

class GuiFilterCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   static constexpr S32 DefaultControlPoints = 7;

   S32 mControlPointRequest; ///< controlPoints
   Vector<F32> mFilter;      ///< filter
   S32 mCurKnot;             ///< the point being dragged

   GuiFilterCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   /// Evenly spread values, from 0 at the first point to 1 at the last.
   void identity();
   /// The curve through the points at t in [0, 1]; 0 with fewer than two points.
   F32 getValue(F32 t) const;
   void setValues(const Vector<F32>& values);
   /// Every value formatted "%1.5f " in order.
   const char* getValuesText() const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiFilterCtrl);

 private:
   /// Resizes the values to the requested count as an identity; true when it did.
   bool fitToRequest();
   void setKnotFromY(S32 localY);
};
