// Default control looks drawn with the 2D primitives from a profile's colours
// and bitmap array.
#include "gui/guiDefaultControlRender.h"

#include "gui/guiTypes.h"

#include "dgl/dgl.h"

namespace
{
void line(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color) { dgl::strokeLine(x1, y1, x2, y2, color); }
void fill(const RectI& rect, const ColorI& color) { dgl::fillRect(rect, color); }
void outline(const RectI& rect, const ColorI& color) { dgl::strokeRect(rect, color); }
// Blits the piece at its source size, with its top-left corner at (x, y), so corner images keep
// their shape whatever the bounds are.
void corner(GuiControlProfile* profile, const RectI& src, S32 x, S32 y)
{
   dgl::blitSubRectAt(profile->textureHandle, Point2I(x, y), src);
}
// Scales src to fill dst, without flipping or rotation. Callers pass an inset src but a dst of
// full size, so the piece still meets its neighbours.
void stretch(GuiControlProfile* profile, const RectI& src, const RectI& dst)
{
   dgl::blitStretchSubRect(profile->textureHandle, dst, src, dgl::FlipNone, 0.0f, false);
}
void resetModulation() { dgl::resetModulationColor(); }

// Stretched pieces are sampled one texel inside their source rectangle, so
// that the separator lines around them never bleed in.
RectI insetX(const RectI& r) { return RectI(r.point.x + 1, r.point.y, r.extent.x - 2, r.extent.y); }
RectI insetY(const RectI& r) { return RectI(r.point.x, r.point.y + 1, r.extent.x, r.extent.y - 2); }
// For the centre piece, which is scaled both ways: a 16 x 16 source is sampled as 14 x 14 from its
// second column and row.
RectI insetXY(const RectI& r) { return RectI(r.point.x + 1, r.point.y + 1, r.extent.x - 2, r.extent.y - 2); }

// Signed, so that the range checks compare it with S32 image numbers without turning a negative
// one into a large unsigned value.
S32 imageCount(const GuiControlProfile* profile) { return S32(profile->bitmapArrayRects.size()); }

/// The frame around bounds from corner and edge images, with or without a fill.
void drawFrame(const RectI& bounds, GuiControlProfile* profile, const RectI& tl, const RectI& t, const RectI& tr,
               const RectI& l, const RectI* f, const RectI& r, const RectI& bl, const RectI& b, const RectI& br)
{
   const S32 x = bounds.point.x;
   const S32 y = bounds.point.y;
   const S32 w = bounds.extent.x;
   const S32 h = bounds.extent.y;

   // The modulation colour is shared drawing state. A tint left by an earlier draw, such as the
   // font colour set in GuiTextCtrl::onRender, would otherwise colour the frame.
   resetModulation();
   // Right and bottom corners are placed back from the far edges by their own size, so the four
   // corner images may differ in size.
   corner(profile, tl, x, y);
   corner(profile, tr, x + w - tr.extent.x, y);
   corner(profile, bl, x, y + h - bl.extent.y);
   corner(profile, br, x + w - br.extent.x, y + h - br.extent.y);

   // Edges span what the corners leave. With bounds 100 wide at x = 10 and corners 8 wide, the top
   // edge starts at 18 and is 84 wide. Its thickness comes from its own image.
   stretch(profile, insetX(t), RectI(x + tl.extent.x, y, w - tl.extent.x - tr.extent.x, t.extent.y));
   stretch(profile, insetX(b), RectI(x + bl.extent.x, y + h - b.extent.y, w - bl.extent.x - br.extent.x, b.extent.y));
   stretch(profile, insetY(l), RectI(x, y + tl.extent.y, l.extent.x, h - tl.extent.y - bl.extent.y));
   stretch(profile, insetY(r), RectI(x + w - r.extent.x, y + tr.extent.y, r.extent.x, h - tr.extent.y - br.extent.y));
   // The centre is bounded by the thickness of the four edges, not by the corners. A null f leaves
   // the interior as it was.
   if (f)
      stretch(profile, insetXY(*f),
              RectI(x + l.extent.x, y + t.extent.y, w - l.extent.x - r.extent.x, h - t.extent.y - b.extent.y));
}
} // namespace

// Light on the left and top, dark on the right and bottom, with a second line in the border colour
// just inside the dark sides. The fill goes first because the lines are drawn over its rim.
void drawRaisedBevel(const RectI& bounds, const GuiControlProfile* profile)
{
   const S32 x = bounds.point.x, y = bounds.point.y;
   // R and B are the last column and row inside the bounds: x = 10 with a width of 100 gives R =
   // 109.
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   fill(bounds, profile->fillColor);
   line(x, y, x, B - 1, profile->bevelColorHL);
   line(x, y, R - 1, y, profile->bevelColorHL);
   line(x, B, R, B, profile->bevelColorLL);
   line(R, B - 1, R, y, profile->bevelColorLL);
   line(x + 1, B - 1, R - 1, B - 1, profile->borderColor);
   line(R - 1, B - 2, R - 1, y + 1, profile->borderColor);
}

// The one-line form of the raised look: the border colour takes the place of the dark bevel colour
// and there is no inner line. The bottom and right lines start one pixel in, leaving the lower
// left and upper right corners to the highlight.
void drawSlightlyRaisedBevel(const RectI& bounds, const GuiControlProfile* profile)
{
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   fill(bounds, profile->fillColor);
   line(x, y, x, B, profile->bevelColorHL);
   line(x, y, R, y, profile->bevelColorHL);
   line(x + 1, B, R, B, profile->borderColor);
   line(R, y + 1, R, B - 1, profile->borderColor);
}

// The raised look with its light reversed: highlight at the bottom and right, dark colour at the
// top and left. The inner border line moves to the top and left as well, staying beside the dark
// sides.
void drawLoweredBevel(const RectI& bounds, const GuiControlProfile* profile)
{
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   fill(bounds, profile->fillColor);
   line(x, B, R, B, profile->bevelColorHL);
   line(R, B - 1, R, y, profile->bevelColorHL);
   line(x, y, R - 1, y, profile->bevelColorLL);
   line(x, y + 1, x, B - 1, profile->bevelColorLL);
   line(x + 1, y + 1, R - 2, y + 1, profile->borderColor);
   line(x + 1, y + 2, x + 1, B - 2, profile->borderColor);
}

// One line per side, as in drawSlightlyRaisedBevel, but with the highlight at the bottom and right
// and the border colour at the left and top.
void drawSlightlyLoweredBevel(const RectI& bounds, const GuiControlProfile* profile)
{
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   fill(bounds, profile->fillColor);
   line(x, B, R, B, profile->bevelColorHL);
   line(R, y, R, B - 1, profile->bevelColorHL);
   line(x, y, x, B - 1, profile->borderColor);
   line(x + 1, y, R - 1, y, profile->borderColor);
}

void drawFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor)
{
   outline(bounds, borderColor);
   // The fill is inset by one pixel on each side so that it doesn't cover the outline: bounds of
   // 100 x 20 get a fill of 98 x 18.
   fill(RectI(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 2, bounds.extent.y - 2), fillColor);
}

void drawFilledBorder(const RectI& bounds, const GuiControlProfile* profile)
{
   drawFilledBorder(bounds, profile->borderColor, profile->fillColor);
}

// firstImage counts from zero and need not be a multiple of nine. All nine images must exist
// before any is used: firstImage 9 needs an array of at least 18.
void drawNinePieceBitmapAt(const RectI& bounds, S32 firstImage, GuiControlProfile* profile)
{
   if (firstImage < 0 || imageCount(profile) < firstImage + 9)
      return;
   // The images run row by row: top left, top, top right, left, centre, right, bottom left,
   // bottom, bottom right.
   const RectI* p = &profile->bitmapArrayRects[U32(firstImage)];
   drawFrame(bounds, profile, p[0], p[1], p[2], p[3], &p[4], p[5], p[6], p[7], p[8]);
}

// Sets count from one, so set 2 starts at image 9 and set 0 draws nothing.
void drawNinePieceBitmap(const RectI& bounds, S32 set, GuiControlProfile* profile)
{
   if (set < 1 || imageCount(profile) < 9 * set)
      return;
   drawNinePieceBitmapAt(bounds, 9 * set - 9, profile);
}

// Lays out a horizontal strip. Only the position and width of bounds are used; the height of each
// piece comes from its image.
void drawThreePieceBitmapAt(const RectI& bounds, S32 firstImage, GuiControlProfile* profile)
{
   if (firstImage < 0 || imageCount(profile) < firstImage + 3)
      return;
   const RectI& left = profile->bitmapArrayRects[U32(firstImage)];
   const RectI& middle = profile->bitmapArrayRects[U32(firstImage + 1)];
   const RectI& right = profile->bitmapArrayRects[U32(firstImage + 2)];
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x;

   resetModulation();
   corner(profile, left, x, y);
   corner(profile, right, x + w - right.extent.x, y);
   // The middle takes the width left over: 100 wide with a left piece of 6 and a right piece of 10
   // leaves 84, starting at x + 6.
   stretch(profile, insetX(middle), RectI(x + left.extent.x, y, w - left.extent.x - right.extent.x, middle.extent.y));
}

void drawThreePieceBitmap(const RectI& bounds, S32 set, GuiControlProfile* profile)
{
   if (set < 1 || imageCount(profile) < 3 * set)
      return;
   drawThreePieceBitmapAt(bounds, 3 * set - 3, profile);
}

// Positive values draw lines from the profile's colours, negative ones use its bitmap array, and a
// value without a case, such as 0, draws nothing.
void drawProfileBorder(const RectI& bounds, GuiControlProfile* profile)
{
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   switch (profile->border)
   {
   case 1:
      outline(bounds, profile->borderColor);
      break;
   case 2:
      // Two nested outlines with opposite light: the highlight is inside at the top and left but
      // outside at the bottom and right, which gives an etched line.
      line(x + 1, y + 1, x + 1, B - 2, profile->bevelColorHL);
      line(x + 2, y + 1, R - 2, y + 1, profile->bevelColorHL);
      line(R, y, R, B, profile->bevelColorHL);
      line(x, B, R - 1, B, profile->bevelColorHL);
      line(x, y, R - 1, y, profile->borderColorNA);
      line(x, y + 1, x, B - 1, profile->borderColorNA);
      line(x + 1, B - 1, R - 1, B - 1, profile->borderColorNA);
      line(R - 1, y + 1, R - 1, B - 2, profile->borderColorNA);
      break;
   // A sunken two-line frame. The fill colour is used only for the inner bottom and right lines;
   // the interior isn't painted.
   case 3:
      line(x, B, R, B, profile->bevelColorHL);
      line(R, y, R, B - 1, profile->bevelColorHL);
      line(x + 1, B - 1, R - 1, B - 1, profile->fillColor);
      line(R - 1, y + 1, R - 1, B - 2, profile->fillColor);
      line(x, y, x, B - 1, profile->borderColorNA);
      line(x + 1, y, R - 1, y, profile->borderColorNA);
      line(x + 1, y + 1, x + 1, B - 2, profile->bevelColorLL);
      line(x + 2, y + 1, R - 2, y + 1, profile->bevelColorLL);
      break;
   case 4:
      line(x, y, x, B - 1, profile->bevelColorHL);
      line(x + 1, y, R, y, profile->bevelColorHL);
      line(x, B, R, B, profile->bevelColorLL);
      line(R, y + 1, R, B - 1, profile->bevelColorLL);
      line(x + 1, B - 1, R - 1, B - 1, profile->borderColor);
      line(R - 1, y + 1, R - 1, B - 2, profile->borderColor);
      break;
   // Unlike styles 1 to 4, this one paints the interior too, so contents must be drawn after it.
   case 5:
      drawFilledBorder(bounds, profile);
      break;
   case -1:
      if (imageCount(profile) >= 8)
      {
         const RectI* p = &profile->bitmapArrayRects[0];
         // This layout has no centre image, so the right edge is p[4] here and not p[5] as in a
         // nine-piece set. The null centre keeps the interior unpainted.
         drawFrame(bounds, profile, p[0], p[1], p[2], p[3], nullptr, p[4], p[5], p[6], p[7]);
      }
      else
         drawNinePieceBitmap(bounds, 1, profile);
      break;
   case -2:
      drawNinePieceBitmap(bounds, 1, profile);
      break;
   case -3:
      drawThreePieceBitmap(bounds, 1, profile);
      break;
   default:
      break;
   }
}
