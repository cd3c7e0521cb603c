// The colour fields, the selector, the pixel read-back and the mouse.
#include "gui/controls/guiColorPickerCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/guiCanvas.h"
#include "platform/platform.h"
#include "platform/platformGL.h"

// Draws a colour field with a selector and finds the picked colour by reading back the pixel just
// rendered. Mouse events and scripts move the selector through setSelectorPos, which clamps it and
// raises mPositionChanged. The next onRender draws the field, reads the pixel into mPickColor and
// clears the flag, so a new colour is known only after a frame has been drawn. In the pPallet mode
// nothing is read back and the base colour itself is the value.
IMPLEMENT_CONOBJECT(GuiColorPickerCtrl);

namespace
{
const EnumTable::Enums pickModeEnums[] = {
    {GuiColorPickerCtrl::pPallet, "Pallet"},
    {GuiColorPickerCtrl::pHorizColorRange, "HorizColor"},
    {GuiColorPickerCtrl::pVertColorRange, "VertColor"},
    {GuiColorPickerCtrl::pHorizColorBrightnessRange, "HorizBrightnessColor"},
    {GuiColorPickerCtrl::pVertColorBrightnessRange, "VertBrightnessColor"},
    {GuiColorPickerCtrl::pBlendColorRange, "BlendColor"},
    {GuiColorPickerCtrl::pHorizAlphaRange, "HorizAlpha"},
    {GuiColorPickerCtrl::pVertAlphaRange, "VertAlpha"},
    {GuiColorPickerCtrl::pDropperBackground, "Dropper"},
};
// The count must match the number of entries in pickModeEnums.
const EnumTable gPickModeTable(9, pickModeEnums);

// Seven stops give six bands; the last one fades from red to black.
const ColorI HueColors[7] = {
    ColorI(255, 0, 255, 255), ColorI(0, 0, 255, 255), ColorI(0, 255, 255, 255), ColorI(0, 255, 0, 255),
    ColorI(255, 255, 0, 255), ColorI(255, 0, 0, 255), ColorI(0, 0, 0, 255),
};
// Nine stops give eight bands. The first two are both white, so the first band is plain white.
const ColorI BrightnessColors[9] = {
    ColorI(255, 255, 255, 255), ColorI(255, 255, 255, 255), ColorI(255, 0, 255, 255),
    ColorI(0, 0, 255, 255),     ColorI(0, 255, 255, 255),   ColorI(0, 255, 0, 255),
    ColorI(255, 255, 0, 255),   ColorI(255, 0, 0, 255),     ColorI(0, 0, 0, 255),
};
const ColorF WhiteColor(1.0f, 1.0f, 1.0f, 1.0f);
const ColorF BlackColor(0.0f, 0.0f, 0.0f, 1.0f);
// Black with zero alpha: blended towards BlackColor it darkens what is already drawn beneath.
const ColorF ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
const ColorF SelectorColor(1.0f, 1.0f, 1.0f, 0.75f);

void beginGradient()
{
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

/// A quad whose corners carry the four colours: a one-pixel top strip, the
/// middle and a one-pixel bottom strip.
void drawBlendBox(const RectI& bounds, const ColorF& c1, const ColorF& c2, const ColorF& c3, const ColorF& c4)
{
   // The colours go clockwise from the top left: c1 top left, c2 top right, c3 bottom right, c4
   // bottom left.
   const F32 l = F32(bounds.point.x), r = F32(bounds.point.x + bounds.extent.x);
   const F32 t = F32(bounds.point.y), b = F32(bounds.point.y + bounds.extent.y);
   beginGradient();
   glBegin(GL_QUADS);
   // Top strip.
   glColor4f(c1.red, c1.green, c1.blue, c1.alpha);
   glVertex2f(l, t);
   glColor4f(c2.red, c2.green, c2.blue, c2.alpha);
   glVertex2f(r, t);
   // OpenGL keeps the current colour until it changes, so this vertex takes c2 as well. Both ends
   // of the strip's height thus have the same colours, and the field's first row shows the pure
   // top colours without any blend towards the bottom.
   glVertex2f(r, t + 1.0f);
   glColor4f(c1.red, c1.green, c1.blue, c1.alpha);
   glVertex2f(l, t + 1.0f);
   // Middle.
   glColor4f(c1.red, c1.green, c1.blue, c1.alpha);
   glVertex2f(l, t + 1.0f);
   glColor4f(c2.red, c2.green, c2.blue, c2.alpha);
   glVertex2f(r, t + 1.0f);
   glColor4f(c3.red, c3.green, c3.blue, c3.alpha);
   glVertex2f(r, b - 1.0f);
   glColor4f(c4.red, c4.green, c4.blue, c4.alpha);
   glVertex2f(l, b - 1.0f);
   // Bottom strip.
   glVertex2f(l, b - 1.0f);
   glColor4f(c3.red, c3.green, c3.blue, c3.alpha);
   glVertex2f(r, b - 1.0f);
   glVertex2f(r, b);
   glColor4f(c4.red, c4.green, c4.blue, c4.alpha);
   glVertex2f(l, b);
   glEnd();
}

/// n - 1 bands of equal size shading from colour i to colour i + 1; the last
/// band reaches the far edge.
void drawRangeBox(const RectI& bounds, bool vertical, S32 n, const ColorI* colors)
{
   beginGradient();
   const S32 along = vertical ? bounds.extent.y : bounds.extent.x;
   // n must be at least 2, or this divides by zero. A length of 139 with 7 colours gives (139 - 1)
   // / 6 = 23 pixels a band.
   const S32 band = (along - 1) / (n - 1);
   const S32 l = bounds.point.x, t = bounds.point.y;
   const S32 r = l + bounds.extent.x, b = t + bounds.extent.y;
   glBegin(GL_QUADS);
   for (S32 i = 0; i < n - 1; i++)
   {
      const S32 from = i * band;
      // The last band takes up what the integer division left over: with length 139 and bands of
      // 23 it runs from 115 to 139, 24 pixels.
      const S32 to = i == n - 2 ? along : (i + 1) * band;
      const ColorI& c0 = colors[i];
      const ColorI& c1 = colors[i + 1];
      if (!vertical)
      {
         glColor4ub(c0.red, c0.green, c0.blue, c0.alpha);
         glVertex2i(l + from, t);
         glVertex2i(l + from, b);
         glColor4ub(c1.red, c1.green, c1.blue, c1.alpha);
         glVertex2i(l + to, b);
         glVertex2i(l + to, t);
      }
      else
      {
         glColor4ub(c0.red, c0.green, c0.blue, c0.alpha);
         glVertex2i(l, t + from);
         glVertex2i(r, t + from);
         glColor4ub(c1.red, c1.green, c1.blue, c1.alpha);
         glVertex2i(r, t + to);
         glVertex2i(l, t + to);
      }
   }
   glEnd();
}
} // namespace

GuiColorPickerCtrl::GuiColorPickerCtrl()
    : mPickColor(0.0f, 0.0f, 0.0f, 1.0f), mBaseColor(1.0f, 0.0f, 1.0f, 1.0f), mDisplayMode(pPallet), mSelectorPos(0, 0),
      mPositionChanged(false), mMouseOver(false), mMouseDown(false), mActionOnMove(false), mSelectorGap(1)
{
   mExtent.set(140, 30);
   mActive = true;
}

void GuiColorPickerCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("ColorPicker");
   addField("BaseColor", TypeColorF, Offset(mBaseColor, GuiColorPickerCtrl));
   addField("PickColor", TypeColorF, Offset(mPickColor, GuiColorPickerCtrl));
   addField("SelectorGap", TypeS32, Offset(mSelectorGap, GuiColorPickerCtrl));
   addField("DisplayMode", TypeEnum, Offset(mDisplayMode, GuiColorPickerCtrl), 1, &gPickModeTable);
   addField("ActionOnMove", TypeBool, Offset(mActionOnMove, GuiColorPickerCtrl));
   endFieldGroup("ColorPicker");
}

//------------------------------------------------------------------------------
// Value and selector

const char* GuiColorPickerCtrl::getScriptValue()
{
   // The swatch reports its base colour, while the other modes report the colour last read from
   // the screen.
   const ColorF& color = mDisplayMode == pPallet ? mBaseColor : mPickColor;
   return Con::formatToReturnBuffer("%f %f %f %f", double(color.red), double(color.green), double(color.blue),
                                    double(color.alpha));
}

void GuiColorPickerCtrl::setScriptValue(const char* value)
{
   // Starting from the present base colour means that components missing from the text stay as
   // they are: "1 0" changes only red and green.
   ColorF color = mBaseColor;
   platformSscanf(value ? value : "", "%f %f %f %f", &color.red, &color.green, &color.blue, &color.alpha);
   mBaseColor = color;
}

void GuiColorPickerCtrl::setSelectorPos(const Point2I& pos)
{
   // The dropper may use the whole control, while other modes keep the selector off the border.
   // For a 140 by 30 control x runs from 1 to 137 and y from 1 to 28, so (200, -5) becomes (137,
   // 1).
   const RectI allowed = mDisplayMode == pDropperBackground ? RectI(0, 0, mExtent.x, mExtent.y)
                                                            : RectI(1, 1, mExtent.x - 3, mExtent.y - 2);
   Point2I clamped = pos;
   if (!allowed.containsPoint(pos))
   {
      const S32 right = allowed.point.x + allowed.extent.x;
      const S32 bottom = allowed.point.y + allowed.extent.y;
      if (pos.x <= allowed.point.x)
         clamped.x = allowed.point.x;
      else if (pos.x >= right)
         clamped.x = right - 1;
      if (pos.y <= allowed.point.y)
         clamped.y = allowed.point.y;
      else if (pos.y >= bottom)
         clamped.y = bottom - 1;
   }
   mSelectorPos = clamped;
   // The flag makes the next onRender read the pixel, and setUpdate asks for that repaint.
   mPositionChanged = true;
   setUpdate();
}

//------------------------------------------------------------------------------
// Drawing

void GuiColorPickerCtrl::drawSelector(const RectI& bounds, const Point2I& selector, SelectorMode mode)
{
   const ColorI color = SelectorColor.toColorI();
   // The lines stop short of the selector on both sides, so that with a gap of 1 or more they do
   // not paint over the pixel that onRender reads back.
   const S32 gap = 2 * mSelectorGap;
   const S32 left = bounds.point.x, top = bounds.point.y;
   const S32 right = left + bounds.extent.x, bottom = top + bounds.extent.y;
   if (mode == sHorizontal)
   {
      if (selector.x == left)
         return;
      // One row up from selector.y is the row that onRender reads, since only the column of the
      // read position has the extra pixel.
      const S32 y = selector.y - 1;
      dgl::strokeLine(left, y, selector.x - gap, y, color);
      dgl::strokeLine(selector.x + gap, y, right, y, color);
   }
   else
   {
      // At the topmost allowed position there is no room for the upper line, so only the lower one
      // is drawn.
      if (selector.y != top + 1)
         dgl::strokeLine(selector.x, top, selector.x, selector.y - gap - 1, color);
      if (selector.y != bottom)
         dgl::strokeLine(selector.x, selector.y + gap, selector.x, bottom, color);
   }
}

void GuiColorPickerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   const RectI inner(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 1, bounds.extent.y - 1);
   // The selector position is local to the control; this turns it into canvas coordinates for
   // drawSelector.
   const Point2I selector(bounds.point.x + mSelectorPos.x + 1, bounds.point.y + mSelectorPos.y + 1);

   if (mProfile && mProfile->border != 0)
      dgl::strokeRect(bounds, mProfile->borderColor);

   switch (mDisplayMode)
   {
   case pPallet:
      dgl::fillRect(inner, mBaseColor.toColorI());
      break;
   case pHorizColorRange:
      drawRangeBox(inner, false, 7, HueColors);
      drawSelector(inner, selector, sVertical);
      break;
   case pVertColorRange:
      drawRangeBox(inner, true, 7, HueColors);
      drawSelector(inner, selector, sHorizontal);
      break;
   case pHorizColorBrightnessRange:
   {
      drawRangeBox(inner, false, 9, BrightnessColors);
      const RectI shade(inner.point.x, inner.point.y + 1, inner.extent.x, inner.extent.y - 2);
      // Clear at the top and black at the bottom, this lays a shade over the hue bands, so colours
      // darken downwards.
      drawBlendBox(shade, ClearColor, ClearColor, BlackColor, BlackColor);
      // Two solid rows at the bottom make sure that pure black can be picked.
      dgl::strokeRect(RectI(shade.point.x, shade.point.y + shade.extent.y - 2, shade.extent.x, 2),
                      ColorI(0, 0, 0, 255));
      drawSelector(inner, selector, sHorizontal);
      drawSelector(inner, selector, sVertical);
      break;
   }
   case pVertColorBrightnessRange:
      drawRangeBox(inner, true, 9, BrightnessColors);
      // The shade runs sideways here, from clear on the left to black on the right, because the
      // hue bands run downwards.
      drawBlendBox(inner, ClearColor, BlackColor, BlackColor, ClearColor);
      drawSelector(inner, selector, sHorizontal);
      drawSelector(inner, selector, sVertical);
      break;
   case pBlendColorRange:
      // White sits at the top left, the base colour at the top right, and both bottom corners are
      // black.
      drawBlendBox(inner, WhiteColor, mBaseColor, BlackColor, BlackColor);
      drawSelector(inner, selector, sHorizontal);
      drawSelector(inner, selector, sVertical);
      break;
   case pHorizAlphaRange:
      // The alpha ramps are drawn as opaque greys, so the picked level ends up in the red, green
      // and blue of mPickColor, not in its alpha.
      drawBlendBox(inner, BlackColor, WhiteColor, WhiteColor, BlackColor);
      drawSelector(inner, selector, sVertical);
      break;
   case pVertAlphaRange:
      drawBlendBox(inner, BlackColor, BlackColor, WhiteColor, WhiteColor);
      drawSelector(inner, selector, sHorizontal);
      break;
   // The dropper mode paints no field, so the read-back finds whatever was drawn there before this
   // control.
   default:
      break;
   }

   if (mPositionChanged)
   {
      // Cleared before the action runs, so that a selector move made by the action raises it again
      // for the next frame. The read comes after the field is drawn and before the children, which
      // therefore cannot cover the pixel.
      mPositionChanged = false;
      if (mDisplayMode != pPallet)
      {
         // The frame buffer's rows run bottom-up.
         const S32 canvasHeight = Canvas ? Canvas->getHeight() : mExtent.y;
         U8 rgb[3] = {};
         glReadBuffer(GL_BACK);
         glPixelStorei(GL_PACK_ALIGNMENT, 1);
         // On a canvas 480 high, offset.y 100 and a selector y of 20 give 480 - 20 - 100 - 1 =
         // 359, which is row 120 counted from the top.
         glReadPixels(offset.x + mSelectorPos.x + 1, canvasHeight - mSelectorPos.y - offset.y - 1, 1, 1, GL_RGB,
                      GL_UNSIGNED_BYTE, rgb);
         // The screen gives no alpha here, so a picked colour is always fully opaque.
         mPickColor = ColorI(rgb[0], rgb[1], rgb[2], 255).toColorF();
         if (mActionOnMove)
         {
            // The action may delete this control. The guarded pointer then turns null, and no
            // member may be touched, nor the children drawn.
            SimObjectPtr<GuiColorPickerCtrl> self(this);
            onAction();
            if (self.isNull())
               return;
         }
      }
   }

   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// Mouse

void GuiColorPickerCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive || mDisplayMode == pDropperBackground)
      return;
   // Locking the mouse keeps drag events coming when the pointer leaves the control; onMouseUp
   // releases it. Positions outside are clamped by setSelectorPos.
   mouseLock();
   if (mProfile && mProfile->canKeyFocus)
      setFirstResponder();
   if (mDisplayMode != pPallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   mMouseDown = true;
}

void GuiColorPickerCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (mActive && (mMouseDown || mDisplayMode == pDropperBackground) && mDisplayMode != pPallet)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
   // The command runs before the next frame is drawn, so mPickColor still holds the colour from
   // the last read-back.
   if (!mActionOnMove && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiColorPickerCtrl::onMouseMove(const GuiInputEvent& event)
{
   // The dropper follows the pointer with no button held; other modes move only on a press or
   // drag.
   if (mDisplayMode == pDropperBackground)
      setSelectorPos(globalToLocalCoord(event.mousePoint));
}

void GuiColorPickerCtrl::onMouseUp(const GuiInputEvent&)
{
   // Both the action and the command below can delete the control, so the mouse is unlocked only
   // if it still exists.
   SimObjectPtr<GuiColorPickerCtrl> self(this);
   if (mActive)
   {
      // The action needs a press that began on this control. The dropper never sets mMouseDown, so
      // it runs the alternate command instead.
      if (mMouseDown && mDisplayMode != pDropperBackground)
      {
         mMouseDown = false;
         onAction();
      }
      else if (mDisplayMode == pDropperBackground && mAltConsoleCommand && mAltConsoleCommand[0])
         Con::evaluate(mAltConsoleCommand, false);
   }
   if (!self.isNull())
      mouseUnlock();
}

void GuiColorPickerCtrl::onMouseEnter(const GuiInputEvent&) { mMouseOver = true; }

void GuiColorPickerCtrl::onMouseLeave(const GuiInputEvent&) { mMouseOver = false; }

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiColorPickerCtrl, getSelectorPos, const char*, 2, 2, "() The selector's position, \"x y\".")
{
   const Point2I pos = object->getSelectorPos();
   return Con::formatToReturnBuffer("%d %d", pos.x, pos.y);
}

ConsoleMethod(GuiColorPickerCtrl, setSelectorPos, void, 3, 3, "(\"x y\") Moves the selector.")
{
   // A coordinate the text does not give is 0.
   Point2I pos(0, 0);
   platformSscanf(argv[2], "%d %d", &pos.x, &pos.y);
   object->setSelectorPos(pos);
}

ConsoleMethod(GuiColorPickerCtrl, updateColor, void, 2, 2, "() Reads the colour at the selector at the next frame.")
{
   // This only raises the flag: the value stays the old one until onRender has run, and no repaint
   // is requested.
   object->updateColor();
}
