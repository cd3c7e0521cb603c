#pragma once
// Plots up to six scrolling data series, each optionally sampled from a
// script variable at a period.
#include "gui/guiControl.h"
#include "math/mColor.h"
#include "sim/simObject.h"

class GuiGraphCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   static constexpr S32 MaxPlots = 6;
   static constexpr S32 MaxDataPoints = 200;

   enum GraphType : S32
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3
   };

   struct PlotInfo
   {
      StringTableEntry autoPlot = nullptr;
      S32 autoPlotDelay = 0;
      SimTime autoPlotLastDisplay = 0;
      ColorF color;
      Vector<F32> data; ///< newest first
      F32 max = 1.0f;
      S32 graphType = Polyline;
   };

   PlotInfo mPlots[MaxPlots];

   GuiGraphCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;

   /// Inserts a newest sample and drops the oldest; raises the maximum to it.
   void addDatum(S32 plot, F32 value);
   F32 getDatum(S32 plot, S32 sample) const;
   void addAutoPlot(S32 plot, const char* variable, S32 period);
   void removeAutoPlot(S32 plot);
   void setGraphType(S32 plot, S32 type);

   static void declareFields();
   DECLARE_CONOBJECT(GuiGraphCtrl);
};
