// The filter curve control: its values, the curve, dragging points and drawing.
#include "gui/editor/guiFilterCtrl.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "platform/event.h"
#include "platform/platform.h"
#include "platform/platformGL.h"

// Holds a row of evenly spaced values that the user drags up and down, and draws a smooth curve
// through them. The requested point count and the stored values are kept in step: on waking and
// before drawing, a mismatch replaces the values with a straight ramp. A mouse press picks the
// nearest point, dragging changes only that point's height, and release runs the console command.
// Script reads and writes the values as text or numbers.
IMPLEMENT_CONOBJECT(GuiFilterCtrl);

GuiFilterCtrl::GuiFilterCtrl() : mControlPointRequest(DefaultControlPoints), mCurKnot(0)
{
   mFilter.setSize(U32(mControlPointRequest));
   identity();
}

void GuiFilterCtrl::declareFields()
{
   Parent::declareFields();
   // The two fields must agree in count. If they differ at the next wake or pre-render,
   // fitToRequest discards the values in filter and lays out a new ramp of controlPoints values.
   addField("controlPoints", TypeS32, Offset(mControlPointRequest, GuiFilterCtrl));
   addField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl));
}

void GuiFilterCtrl::identity()
{
   const S32 n = S32(mFilter.size());
   // One point alone sits at the bottom: there is no spacing to divide by.
   for (S32 i = 0; i < n; i++)
      mFilter[U32(i)] = n > 1 ? F32(i) / F32(n - 1) : 0.0f;
}

bool GuiFilterCtrl::fitToRequest()
{
   // A negative request counts as zero points, so the size conversion below never sees a negative
   // number.
   const S32 wanted = getMax(mControlPointRequest, 0);
   if (wanted == S32(mFilter.size()))
      return false;
   mFilter.setSize(U32(wanted));
   identity();
   return true;
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   fitToRequest();
   return true;
}

void GuiFilterCtrl::onPreRender()
{
   Parent::onPreRender();
   // Catches a controlPoints value that changed while the control was already awake, which onWake
   // alone would miss.
   if (fitToRequest())
      setUpdate();
}

F32 GuiFilterCtrl::getValue(F32 t) const
{
   const S32 n = S32(mFilter.size());
   if (n < 2)
      return 0.0f;
   // Position along the row, measured in points. With 7 points, t = 0.25 gives x = 1.5, so the
   // result lies halfway between points 1 and 2.
   const F32 x = mathClampF(t, 0.0f, 1.0f) * F32(n - 1);
   // Capped at n - 2 so that point i + 1 exists. With 7 points, t = 1 gives x = 6, i = 5 and f =
   // 1, which is the last point itself.
   const S32 i = getMin(S32(mathFloor(x)), n - 2);
   const F32 f = x - F32(i);
   const F32 p1 = mFilter[U32(i)], p2 = mFilter[U32(i + 1)];
   // The spline needs a neighbour on both sides, so at each end one is made up by continuing the
   // end segment in a straight line. Points 0.2 and 0.5 at the start give p0 = -0.1.
   const F32 p0 = i == 0 ? p1 + (p1 - p2) : mFilter[U32(i - 1)];
   const F32 p3 = i + 2 == n ? p2 + (p2 - p1) : mFilter[U32(i + 2)];
   // The spline can overshoot between points, so the result is clamped to the range the control
   // draws.
   return mathClampF(MathRoutines::catmullRom(f, p0, p1, p2, p3), 0.0f, 1.0f);
}

void GuiFilterCtrl::setValues(const Vector<F32>& values)
{
   mFilter = values;
   // The request follows the new count; otherwise the next fitToRequest would see a mismatch and
   // overwrite these values with a ramp.
   mControlPointRequest = S32(mFilter.size());
   setUpdate();
}

const char* GuiFilterCtrl::getValuesText() const
{
   std::string text;
   char value[32];
   for (U32 i = 0; i < mFilter.size(); i++)
   {
      platformSprintf(value, sizeof(value), "%1.5f ", mFilter[i]);
      text += value;
   }
   // The text is a local string, so it has to be copied to a buffer that outlives this call.
   return Con::copyToReturnBuffer(text.c_str());
}

//------------------------------------------------------------------------------
// Mouse

void GuiFilterCtrl::setKnotFromY(S32 localY)
{
   // The picked index may be stale, because the values can shrink between press and drag. The
   // height test keeps the division below from dividing by zero.
   if (mCurKnot < 0 || mCurKnot >= S32(mFilter.size()) || getHeight() <= 0)
      return;
   // The mouse may leave the control during a drag; clamping keeps the value within 0 to 1. With a
   // height of 100, y = 25 gives 0.75 and y = 130 gives 0.
   const S32 y = getMax(0, getMin(localY, getHeight()));
   mFilter[U32(mCurKnot)] = 1.0f - F32(y) / F32(getHeight());
   setUpdate();
}

void GuiFilterCtrl::onMouseDown(const GuiInputEvent& event)
{
   mouseLock();
   setFirstResponder();
   const S32 n = S32(mFilter.size());
   if (n == 0)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // With one point there is no spacing: that point is the one dragged.
   if (n == 1)
      mCurKnot = 0;
   else
   {
      const F32 spacing = F32(getWidth() - 4) / F32(n - 1);
      // Adding half a spacing before dividing rounds to the nearest point. At width 184 with 7
      // points the spacing is 30, so x = 44 picks point 1 and x = 50 picks point 2.
      const S32 knot = spacing > 0.0f ? S32(mathFloor((F32(local.x) + spacing / 2.0f) / spacing)) : 0;
      mCurKnot = getMax(0, getMin(knot, n - 1));
   }
   setKnotFromY(local.y);
}

void GuiFilterCtrl::onMouseDragged(const GuiInputEvent& event) { setKnotFromY(globalToLocalCoord(event.mousePoint).y); }

void GuiFilterCtrl::onMouseUp(const GuiInputEvent&)
{
   // The lock is released before the command runs, so the script does not run with the mouse still
   // held by this control.
   mouseUnlock();
   if (mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

//------------------------------------------------------------------------------
// Drawing

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, getExtent());
   dgl::fillRect(bounds, ColorI(255, 255, 255, 255));
   dgl::strokeRect(bounds, ColorI(0, 0, 0, 255));

   const S32 left = offset.x + 2, top = offset.y + 2;
   const S32 w = getWidth() - 4, h = getHeight() - 4;
   dgl::strokeLine(left, top + h, left + w, top, ColorI(230, 230, 230, 255));

   if (w > 0)
   {
      // The curve is drawn in plain colour, one vertex per pixel column, so texturing has to be
      // off.
      glDisable(GL_TEXTURE_2D);
      glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
      glBegin(GL_LINE_STRIP);
      for (S32 i = 0; i < w; i++)
         glVertex2f(F32(left + i), F32(top) + (1.0f - getValue(F32(i) / F32(w))) * F32(h));
      glEnd();
   }

   const S32 n = S32(mFilter.size());
   for (S32 k = 0; k < n; k++)
   {
      // A single point stands at the left edge.
      const S32 x = n > 1 ? S32(mathFloor(F32(w) / F32(n - 1) * F32(k))) : 0;
      // The 2 pixel inset is left out on purpose of the square's corner: a 5 pixel square placed
      // there has its centre on the inset curve. With h = 100 and a value of 0.5 it covers rows 50
      // to 54, centred on 52.
      const S32 y = S32(mathFloor(F32(h) - F32(h) * mFilter[U32(k)]));
      dgl::fillRect(RectI(offset.x + x, offset.y + y, 5, 5), ColorI(255, 0, 0, 255));
   }
   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "() Every control point's value, each followed by a space.")
{
   return object->getValuesText();
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20, "(values) The control points, as one text or one per argument.")
{
   Vector<F32> values;
   if (argc == 3)
   {
      // strtok writes into the text it splits, so it works on a copy. Text beyond 1023 characters
      // is cut. Runs of spaces count as one separator, so the trailing space from getValue adds no
      // extra point.
      char text[1024];
      platformStrncpy(text, argv[2], sizeof(text) - 1);
      text[sizeof(text) - 1] = 0;
      for (char* word = std::strtok(text, " "); word; word = std::strtok(nullptr, " "))
         values.push_back(platformAtof(word));
   }
   else
      for (S32 i = 2; i < argc; i++)
         values.push_back(platformAtof(argv[i]));
   object->setValues(values);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "() Spreads the points evenly from 0 to 1.")
{
   object->identity();
   object->setUpdate();
}
