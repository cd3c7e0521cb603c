// The graph control: plots, automatic sampling of variables and drawing.
#include "gui/editor/guiGraphCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/guiDefaultControlRender.h"
#include "math/mMathFn.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Keeps a fixed-length history for each plot and draws the plots over one another, each scaled to
// its own maximum. Samples enter through addDatum, called either by script or by onRender, which
// reads a plot's watched variable once its period has passed; automatic sampling therefore
// advances only when the control is drawn. The script methods check plot numbers with validPlot
// first, because the class methods index the plots unchecked.
IMPLEMENT_CONOBJECT(GuiGraphCtrl);

namespace
{
// In the order of the GraphType values, since setGraphType stores the index of the matching name
// as the type.
const char* const GraphTypeNames[] = {"Point", "Polyline", "Filled", "Bar"};

bool validPlot(S32 plot)
{
   if (plot >= 0 && plot < GuiGraphCtrl::MaxPlots)
      return true;
   Con::printError("Invalid plotID.");
   return false;
}
} // namespace

GuiGraphCtrl::GuiGraphCtrl()
{
   static const ColorF colors[MaxPlots] = {ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
                                           ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1)};
   for (S32 i = 0; i < MaxPlots; i++)
   {
      mPlots[i].color = colors[i];
      // Each history starts at full length and filled with zeros, so drawing and getDatum can
      // index it before a sample arrives.
      mPlots[i].data.setSize(MaxDataPoints);
      for (U32 k = 0; k < MaxDataPoints; k++)
         mPlots[i].data[k] = 0.0f;
   }
}

void GuiGraphCtrl::declareFields() { Parent::declareFields(); }

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

void GuiGraphCtrl::addDatum(S32 plot, F32 value)
{
   PlotInfo& info = mPlots[plot];
   // Inserting at the front and dropping the last keeps the length constant and shifts older
   // samples up by one, so index 0 is the newest.
   info.data.insert(0, value);
   info.data.pop_back();
   // The maximum only rises here: after a peak has scrolled out of the history, the plot keeps the
   // scale that peak set.
   if (value > info.max)
      info.max = value;
   setUpdate();
}

F32 GuiGraphCtrl::getDatum(S32 plot, S32 sample) const { return mPlots[plot].data[U32(sample)]; }

void GuiGraphCtrl::addAutoPlot(S32 plot, const char* variable, S32 period)
{
   // The name is kept beyond this call, so the string table's lasting copy is stored instead of
   // the caller's pointer.
   mPlots[plot].autoPlot = StringTable_insert(variable);
   mPlots[plot].autoPlotDelay = period;
   // The variable starts from zero, as it does after each sample, so script can add to it during a
   // period and have the total plotted.
   Con::setVariable(variable, "0");
}

// A null name is what onRender tests to skip sampling; the history stays and is still drawn.
void GuiGraphCtrl::removeAutoPlot(S32 plot) { mPlots[plot].autoPlot = nullptr; }

void GuiGraphCtrl::setGraphType(S32 plot, S32 type) { mPlots[plot].graphType = type; }

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile && mProfile->border)
      dgl::strokeRect(RectI(offset, getExtent()), mProfile->borderColor);

   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
   glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
   glRecti(updateRect.point.x, updateRect.point.y, updateRect.point.x + updateRect.extent.x,
           updateRect.point.y + updateRect.extent.y);
   glDisable(GL_BLEND);

   const S32 width = getWidth(), height = getHeight();
   const S32 bottom = offset.y + height;
   // A control narrower than the history shows only the newest samples, one per pixel.
   const S32 shown = getMin(S32(MaxDataPoints), width);
   // Wide controls stretch the samples over the width: at 500 pixels, sample 3 lands at floor(2.5
   // * 3) = 7. At 200 pixels or fewer, the sample index is the pixel offset. The newest sample is
   // at the left.
   auto xAt = [&](S32 i)
   { return offset.x + (width > MaxDataPoints ? S32(mathFloor(F32(width) / 200.0f * F32(i))) : i); };
   for (PlotInfo& plot : mPlots)
   {
      // Strictly more than the period must pass: with a period of 100 and a last sample at 1000,
      // the next is taken at 1101 or later. A late draw takes one sample, not one for each period
      // missed.
      if (plot.autoPlot && Sim::currentTime() - plot.autoPlotLastDisplay > SimTime(plot.autoPlotDelay))
      {
         plot.autoPlotLastDisplay = Sim::currentTime();
         const char* value = Con::getVariable(plot.autoPlot);
         // The value is read and stored before the variable is reset below; an unset or empty
         // variable counts as 0.
         addDatum(S32(&plot - mPlots), value && value[0] ? platformAtof(value) : 0.0f);
         Con::setVariable(plot.autoPlot, "0");
      }
      // Computed after sampling, so a new peak already fits in this draw. The factor 1.05 leaves
      // headroom: at height 100 and maximum 1, a value of 1 rises 95 pixels.
      const F32 scale = F32(height) / (plot.max * 1.05f);
      auto yAt = [&](S32 i) { return bottom - S32(mathFloor(plot.data[U32(i)] * scale)); };
      glColor4f(plot.color.red, plot.color.green, plot.color.blue, plot.color.alpha);
      switch (plot.graphType)
      {
      case Point:
         glBegin(GL_POINTS);
         for (S32 i = 0; i < shown; i++)
            glVertex2i(xAt(i), yAt(i));
         glEnd();
         break;
      case Filled:
         glBegin(GL_QUADS);
         // Each quad joins two neighbouring samples down to the baseline, so the loop stops one
         // short of the last.
         for (S32 i = 0; i + 1 < shown; i++)
         {
            glVertex2i(xAt(i), bottom);
            glVertex2i(xAt(i), yAt(i));
            glVertex2i(xAt(i + 1), yAt(i + 1));
            glVertex2i(xAt(i + 1), bottom);
         }
         glEnd();
         break;
      case Bar:
         glBegin(GL_QUADS);
         for (S32 i = 0; i < shown; i++)
         {
            // A bar reaches back from its own sample to the previous one; the first has no
            // previous sample to reach back to.
            const S32 from = i == 0 ? xAt(0) : xAt(i - 1);
            glVertex2i(from, bottom);
            glVertex2i(from, yAt(i));
            glVertex2i(xAt(i), yAt(i));
            glVertex2i(xAt(i), bottom);
         }
         glEnd();
         break;
      // Polyline, and any type number not handled above, is drawn as a connected line.
      default:
         glBegin(GL_LINE_STRIP);
         for (S32 i = 0; i < shown; i++)
            glVertex2i(xAt(i), yAt(i));
         glEnd();
         break;
      }
   }
   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(plot, value) Adds the newest sample of a plot.")
{
   const S32 plot = platformAtoi(argv[2]);
   if (validPlot(plot))
      object->addDatum(plot, platformAtof(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4, "(plot, sample) A sample of a plot, 0 the newest.")
{
   const S32 plot = platformAtoi(argv[2]);
   if (!validPlot(plot))
      return -1.0f;
   const S32 sample = platformAtoi(argv[3]);
   // Checked here because getDatum indexes directly. Since -1 can also be a real sample, the
   // printed error is what tells the two apart.
   if (sample < 0 || sample >= S32(object->mPlots[plot].data.size()))
   {
      Con::printError("Invalid sample.");
      return -1.0f;
   }
   return object->getDatum(plot, sample);
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5, "(plot, variable, period) Samples a variable every period ms.")
{
   const S32 plot = platformAtoi(argv[2]);
   if (validPlot(plot))
      object->addAutoPlot(plot, argv[3], platformAtoi(argv[4]));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3, "(plot) Stops sampling a variable.")
{
   const S32 plot = platformAtoi(argv[2]);
   if (validPlot(plot))
      object->removeAutoPlot(plot);
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4, "(plot, type) Point, Polyline, Filled or Bar.")
{
   const S32 plot = platformAtoi(argv[2]);
   if (!validPlot(plot))
      return;
   // Names match in any letter case; an unknown name leaves the plot's type as it was.
   for (S32 type = 0; type < 4; type++)
      if (platformStricmp(argv[3], GraphTypeNames[type]) == 0)
         object->setGraphType(plot, type);
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8, "(plot, plot, ...) Gives the plots their largest maximum.")
{
   F32 largest = 0.0f;
   // Every plot number is checked before any maximum is written, so one bad number leaves all
   // plots unchanged. Maxima of 2 and 8 both become 8.
   for (S32 i = 2; i < argc; i++)
   {
      const S32 plot = platformAtoi(argv[i]);
      if (!validPlot(plot))
         return;
      largest = getMax(largest, object->mPlots[plot].max);
   }
   for (S32 i = 2; i < argc; i++)
      object->mPlots[platformAtoi(argv[i])].max = largest;
}
