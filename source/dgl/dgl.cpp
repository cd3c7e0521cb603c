/*
 * Draws lines, rectangles, texture blits and text in window pixels and manages the GL transforms.
 * Lines, fills, blits and text are turned into rectangles or quads for dgl::batch instead of going
 * to GL; public functions that talk to GL themselves call batch::release() first, and new ones
 * must do the same. Blits and text take their colour from the shared modulation colour, which
 * codes inside a text can change, while lines and fills are given theirs. The viewport and frustum
 * are remembered so that screen sizes can be worked out without asking GL.
 */
#include "dgl/dgl.h"

#include <utility>

#include "core/powerOfTwo.h"
#include "core/unicode.h"
#include "dgl/dglBatch.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"
#include "platformWin32/winWindow.h"

namespace
{
// The process-wide drawing state.
ColorI sModulation(255, 255, 255, 255);
// The colour that control code 15 in a text returns to.
ColorI sTextAnchor(255, 255, 255, 255);
// Filled by code 16 and read back by code 17; it outlives the call, so a text can restore a colour
// saved by an earlier one.
ColorI sSavedText(255, 255, 255, 255);
RectI sClipRect;
RectI sViewport;
F64 sFrustLeft = 0, sFrustRight = 0, sFrustBottom = 0, sFrustTop = 0, sFrustNear = 0, sFrustFar = 0;
bool sFrustOrtho = false;
F32 sPixelScale = 0.0f;
// In perspective, the pixels covered by one unit of size at distance 1; screenRadius divides by
// the distance.
F32 sWorldToScreenScale = 0.0f;

// Colour-table index of each text escape byte (1-7, 11, 12 and 14).
const U8 sEscapeColorIndex[18] = {0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 8, 0, 9, 0, 0, 0};

// Also the bounds check for sEscapeColorIndex: a character passed here is 14 at most.
bool isColorEscape(UTF16 c) { return (c >= 1 && c <= 7) || c == 11 || c == 12 || c == 14; }

// Engine (x, y, z) with z up to GL (x, z, -y), column-major.
const F32 sAxisConversion[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};

ColorI clampedColor(const ColorF& in)
{
   ColorF c = in;
   c.clamp();
   return c.toColorI();
}

S32 windowHeight() { return Platform::windowExtent().height; }

/// Floor of a / b for b > 0.
S32 floorDiv(S64 a, S64 b) { return S32(a >= 0 ? a / b : -((-a + b - 1) / b)); }

/// Calls out(left, top, right, bottom) (right and bottom exclusive) for each
/// run of pixels of the line from (x1, y1) to (x2, y2), both ends included.
template <class Out> void forEachLineRun(S32 x1, S32 y1, S32 x2, S32 y2, Out out)
{
   // Works in 64 bits, since the difference of two S32 coordinates can be out of S32 range.
   const S64 dx = S64(x2) - x1, dy = S64(y2) - y1;
   const S64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
   if (adx == 0 || ady == 0)
   {
      out(getMin(x1, x2), getMin(y1, y2), getMax(x1, x2) + 1, getMax(y1, y2) + 1);
      return;
   }
   const bool xMajor = adx >= ady;
   const S64 steps = xMajor ? adx : ady;
   const S32 majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
   const S32 majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
   const S64 minorDelta = xMajor ? dy : dx;
   // The minor coordinate of step i is the nearest pixel: floor(i * d / steps + 1/2).
   S32 runStart = 0, runMinor = minorStart;
   // Runs one step past the end: there minor is forced to differ, which sends out the last run.
   // From (0, 0) to (4, 2), steps 1 to 4 give y = 1, 1, 2, 2, so the runs are x 0 on row 0, x 1 to
   // 2 on row 1 and x 3 to 4 on row 2.
   for (S64 i = 1; i <= steps + 1; i++)
   {
      const S32 minor = i <= steps ? minorStart + floorDiv(2 * minorDelta * i + steps, 2 * steps) : runMinor + 1;
      if (minor == runMinor)
         continue;
      // First and last pixel of the finished run; they are sorted because a line drawn right to
      // left or upward counts down.
      const S32 a = majorStart + majorSign * runStart, b = majorStart + majorSign * S32(i - 1);
      const S32 lo = getMin(a, b), hi = getMax(a, b) + 1;
      if (xMajor)
         out(lo, runMinor, hi, runMinor + 1);
      else
         out(runMinor, lo, runMinor + 1, hi);
      runStart = S32(i);
      runMinor = minor;
   }
}

// Lines and fills: the explicit colour, no texture, blending left on.
dgl::batch::Look plainLook(const ColorI& color)
{
   dgl::batch::Look look;
   look.colour = color;
   look.leavesBlend = true;
   return look;
}

void fillPixels(S32 left, S32 top, S32 right, S32 bottom, const ColorI& color)
{
   dgl::batch::addRect(F32(left), F32(top), F32(right), F32(bottom), 0, 0, 0, 0, plainLook(color));
}
} // namespace

namespace dgl
{
void setModulationColor(const ColorF& color)
{
   sModulation = clampedColor(color);
   // The anchor follows, so code 15 returns to the colour set last.
   sTextAnchor = sModulation;
}

void setModulationColor(const ColorI& color)
{
   sModulation = color;
   sTextAnchor = color;
}

void setTextAnchorColor(const ColorF& color) { sTextAnchor = clampedColor(color); }
void setTextAnchorColor(const ColorI& color) { sTextAnchor = color; }

void getModulationColor(ColorI& color) { color = sModulation; }
void getModulationColor(ColorF& color) { color = sModulation.toColorF(); }
ColorI getModulationColorI() { return sModulation; }
ColorI getTextAnchorColor() { return sTextAnchor; }

// Unlike setModulationColor, this leaves the text anchor as it is.
void resetModulationColor() { sModulation.set(255, 255, 255, 255); }

// --- Lines and rectangles ----------------------------------------------------------

void strokeLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   // Rasterisers differ on a line's last pixel, so the pixels are chosen here:
   // both end points and, between them, the pixel nearest the ideal line in
   // every step of the major axis, drawn as runs of rectangles.
   forEachLineRun(x1, y1, x2, y2,
                  [&](S32 left, S32 top, S32 right, S32 bottom) { fillPixels(left, top, right, bottom, color); });
}

void strokeLineBetween(const Point2I& start, const Point2I& end, const ColorI& color)
{
   strokeLine(start.x, start.y, end.x, end.y, color);
}

void strokeRectBetween(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
   // Four rectangles that meet without overlapping, so every pixel of the
   // outline, corners included, is drawn once (translucent colours blend once).
   const S32 x0 = getMin(upperLeft.x, lowerRight.x), x1 = getMax(upperLeft.x, lowerRight.x);
   const S32 y0 = getMin(upperLeft.y, lowerRight.y), y1 = getMax(upperLeft.y, lowerRight.y);
   // Both corners are inside the outline, hence the + 1 on the exclusive edges. From (0, 0) to (2,
   // 2) the top and bottom rows give 3 pixels each and the sides 1 each, 8 in all.
   fillPixels(x0, y0, x1 + 1, y0 + 1, color);
   // A box one row high has only the top row, and one a single column wide only the left side;
   // drawing the other would blend those pixels twice.
   if (y1 > y0)
      fillPixels(x0, y1, x1 + 1, y1 + 1, color);
   if (y1 - y0 > 1)
   {
      fillPixels(x0, y0 + 1, x0 + 1, y1, color);
      if (x1 > x0)
         fillPixels(x1, y0 + 1, x1 + 1, y1, color);
   }
}

void strokeRect(const RectI& rect, const ColorI& color)
{
   // The lower right corner of strokeRectBetween is inclusive and that of fillRectBetween
   // exclusive, so only this one subtracts 1: at x 10 with width 5 both cover pixels 10 to 14.
   strokeRectBetween(rect.point, Point2I(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1), color);
}

void fillRectBetween(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color)
{
   fillPixels(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y, color);
}

void fillRect(const RectI& rect, const ColorI& color)
{
   fillRectBetween(rect.point, Point2I(rect.point.x + rect.extent.x, rect.point.y + rect.extent.y), color);
}

// --- Blits -----------------------------------------------------------------------------

void blitStretchSubRect(const TextureRef& texture, const RectI& dst, const RectI& src, U32 flip, F32 angle,
                        bool blendToModulation)
{
   const TextureEntry* entry = texture.getEntry();
   if (!entry || dst.extent.x < 1 || dst.extent.y < 1 || entry->texWidth == 0 || entry->texHeight == 0)
      return;

   const F32 texW = F32(entry->texWidth), texH = F32(entry->texHeight);
   // The source rectangle is in texels. With a 64-texel texture, x 16 and width 32 give s from
   // 0.25 to 0.75.
   F32 s0 = F32(src.point.x) / texW;
   F32 s1 = F32(src.point.x + src.extent.x) / texW;
   F32 t0 = F32(src.point.y) / texH;
   F32 t1 = F32(src.point.y + src.extent.y) / texH;
   // Swapping the coordinates mirrors the image while the destination stays put.
   if (flip & FlipX)
      std::swap(s0, s1);
   if (flip & FlipY)
      std::swap(t0, t1);

   batch::Look look;
   look.texture = entry->glName;
   look.mode = blendToModulation ? batch::EnvBlend : batch::Modulate;
   look.colour = sModulation;
   look.envColour = sModulation;
   look.leavesBlend = false;

   const F32 x = F32(dst.point.x), y = F32(dst.point.y), w = F32(dst.extent.x), h = F32(dst.extent.y);
   if (angle == 0.0f)
   {
      batch::addRect(x, y, x + w, y + h, s0, t0, s1, t1, look);
      return;
   }
   // Turned about the centre of dst; corners in the order the quad is drawn.
   const MatrixF rot(Point3F(0.0f, 0.0f, mathDegToRad(angle)));
   const Point3F centre(x + w * 0.5f, y + h * 0.5f, 0.0f);
   const Point3F offsets[4] = {Point3F(-w * 0.5f, h * 0.5f, 0.0f), Point3F(w * 0.5f, h * 0.5f, 0.0f),
                               Point3F(w * 0.5f, -h * 0.5f, 0.0f), Point3F(-w * 0.5f, -h * 0.5f, 0.0f)};
   // Must stay in step with offsets: positive y is the lower edge in window pixels and takes t1.
   const F32 coords[4][2] = {{s0, t1}, {s1, t1}, {s1, t0}, {s0, t0}};
   batch::Corner corners[4];
   for (U32 i = 0; i < 4; i++)
   {
      Point3F r;
      rot.mulVector(offsets[i], &r);
      corners[i] = {r.x + centre.x, r.y + centre.y, coords[i][0], coords[i][1]};
   }
   batch::addQuad(corners, look);
}

void blitAt(const TextureRef& texture, const Point2I& at, U32 flip)
{
   const TextureEntry* entry = texture.getEntry();
   if (!entry)
      return;
   // The bitmap's own size, not the texture's, so that a bitmap filling only part of its texture
   // is drawn without the rest.
   const S32 w = S32(entry->bitmapWidth), h = S32(entry->bitmapHeight);
   blitStretchSubRect(texture, RectI(at.x, at.y, w, h), RectI(0, 0, w, h), flip);
}

void blitStretch(const TextureRef& texture, const RectI& dst, U32 flip, F32 angle, bool blendToModulation)
{
   const TextureEntry* entry = texture.getEntry();
   if (!entry || dst.extent.x <= 0 || dst.extent.y <= 0)
      return;
   blitStretchSubRect(texture, dst, RectI(0, 0, S32(entry->bitmapWidth), S32(entry->bitmapHeight)), flip, angle,
                      blendToModulation);
}

void blitSubRectAt(const TextureRef& texture, const Point2I& at, const RectI& src, U32 flip)
{
   blitStretchSubRect(texture, RectI(at, src.extent), src, flip);
}

void blitCropped(const TextureRef& texture, const RectI& dst, U32 flip, F32 angle, bool blendToModulation)
{
   // The source has the size of the destination, one texel per pixel, counted from the texture's
   // upper left corner.
   blitStretchSubRect(texture, dst, RectI(0, 0, dst.extent.x, dst.extent.y), flip, angle, blendToModulation);
}

void drawRotatedSquare(const Point2F& centre, F32 size, F32 angle)
{
   // Drawn with whatever texture, colour and blending GL holds now.
   batch::release();
   const F32 half = size * 0.5f;
   // The angle is in radians here, while the blits and the text functions take degrees.
   const MatrixF rot(Point3F(0.0f, 0.0f, angle));
   const Point3F corners[4] = {Point3F(-half, -half, 0.0f), Point3F(-half, half, 0.0f), Point3F(half, half, 0.0f),
                               Point3F(half, -half, 0.0f)};
   const F32 tex[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
   glBegin(GL_TRIANGLE_FAN);
   for (U32 i = 0; i < 4; i++)
   {
      Point3F r;
      rot.mulVector(corners[i], &r);
      glTexCoord2f(tex[i][0], tex[i][1]);
      glVertex2f(r.x + centre.x, r.y + centre.y);
   }
   glEnd();
}

// --- Text ----------------------------------------------------------------------------------

U32 drawTextUTF16(GFont* font, const Point2I& at, const UTF16* text, U32 count, const ColorI* colorTable,
                  U32 maxColorIndex, F32 angle)
{
   if (count == 0 || !font || !text)
      return 0;
   PROFILE_SCOPE(DrawText);

   const MatrixF rot(Point3F(0.0f, 0.0f, mathDegToRad(angle)));
   const F32 originX = F32(at.x), originY = F32(at.y);

   batch::Look look;
   look.mode = batch::Modulate;
   look.leavesBlend = false;
   TextureRef sheetTexture;
   S32 sheetIndex = -1;

   // The pen is wide: advances come from font files, and many of them add up.
   S64 pen = 0;
   for (U32 i = 0; i < count && text[i]; i++)
   {
      const UTF16 c = text[i];
      if (isColorEscape(c))
      {
         // Codes change the shared modulation colour, so the last colour of a text stays in force
         // after the call. A code above maxColorIndex is swallowed without effect.
         const U32 index = sEscapeColorIndex[c];
         if (colorTable && index <= maxColorIndex)
            sModulation = colorTable[index];
         continue;
      }
      if (c == 15)
      {
         sModulation = sTextAnchor;
         continue;
      }
      if (c == 16)
      {
         sSavedText = sModulation;
         continue;
      }
      if (c == 17)
      {
         sModulation = sSavedText;
         continue;
      }
      if (c == '\t')
      {
         // A tab is a fixed advance of three spaces, not a stop at a column.
         pen += 3 * S64(font->lookupGlyph(' ').xIncrement);
         continue;
      }
      if (!font->hasCharacter(c))
         continue;

      const GFont::GlyphInfo& glyph = font->lookupGlyph(c);
      if (glyph.sheetIndex == -1)
      {
         // A glyph without a sheet has nothing to draw and only moves the pen.
         pen += S64(glyph.xIncrement) + glyph.xOrigin;
         continue;
      }
      if (glyph.sheetIndex != sheetIndex)
      {
         sheetTexture = font->getSheetTextureRef(U32(glyph.sheetIndex));
         sheetIndex = glyph.sheetIndex;
      }
      const TextureEntry* entry = sheetTexture.getEntry();
      if (glyph.width == 0 || glyph.height == 0 || !entry || entry->texWidth == 0 || entry->texHeight == 0)
      {
         pen += glyph.xIncrement;
         continue;
      }

      // The pen is the glyph's layout position; xOrigin shifts the drawn image from it, and
      // yOrigin is the height of its top above the baseline.
      const F32 left = F32(pen + glyph.xOrigin);
      const F32 top = F32(S32(font->getBaseline()) - glyph.yOrigin);
      const F32 right = left + F32(glyph.width);
      const F32 bottom = top + F32(glyph.height);
      const F32 texW = F32(entry->texWidth), texH = F32(entry->texHeight);
      const F32 s0 = F32(glyph.xOffset) / texW, s1 = F32(glyph.xOffset + glyph.width) / texW;
      const F32 t0 = F32(glyph.yOffset) / texH, t1 = F32(glyph.yOffset + glyph.height) / texH;
      look.texture = entry->glName;
      look.colour = sModulation;
      if (angle == 0.0f)
         batch::addRect(left + originX, top + originY, right + originX, bottom + originY, s0, t0, s1, t1, look);
      else
      {
         // Positions are still relative to the start of the text, so the whole string turns about
         // that point.
         const Point3F quad[4] = {Point3F(left, bottom, 0.0f), Point3F(right, bottom, 0.0f), Point3F(right, top, 0.0f),
                                  Point3F(left, top, 0.0f)};
         const F32 coords[4][2] = {{s0, t1}, {s1, t1}, {s1, t0}, {s0, t0}};
         batch::Corner corners[4];
         for (U32 k = 0; k < 4; k++)
         {
            Point3F p;
            rot.mulVector(quad[k], &p);
            corners[k] = {p.x + originX, p.y + originY, coords[k][0], coords[k][1]};
         }
         batch::addQuad(corners, look);
      }
      // left already includes xOrigin, so it is taken off again. With the pen at 10, xOrigin 2 and
      // xIncrement 8, left is 12 and the pen moves to 18.
      pen = S64(left) + glyph.xIncrement - glyph.xOrigin;
   }
   // The width is the pen's travel before rotation; a negative one is reported as 0.
   return pen > 0 ? U32(getMin<S64>(pen, S64(U32_MAX))) : 0;
}

U32 drawTextUTF16String(GFont* font, const Point2I& at, const UTF16* text, const ColorI* colorTable, U32 maxColorIndex,
                        F32 angle)
{
   if (!text)
      return 0;
   return drawTextUTF16(font, at, text, strlenUTF16(text), colorTable, maxColorIndex, angle);
}

U32 drawTextUTF8(GFont* font, const Point2I& at, const UTF8* text, U32 byteCount, const ColorI* colorTable,
                 U32 maxColorIndex, F32 angle)
{
   if (!text || !font)
      return 0;
   PROFILE_SCOPE(DrawText_UTF8);
   // Only the first byteCount bytes are converted, so a count of bytes never
   // draws more than that part of a text with multi-byte characters.
   U32 length = 0;
   while (length < byteCount && text[length])
      length++;
   if (length == 0)
      return 0;
   // UTF-16 needs at most one unit per UTF-8 byte (three bytes make one unit, four make two), so
   // length + 1 units hold the text and its terminator.
   FrameScratch bytes(length + 1);
   FrameScratch units(length + 1, sizeof(UTF16));
   UTF8* prefix = bytes.as<UTF8>();
   UTF16* converted = units.as<UTF16>();
   if (!prefix || !converted)
      return 0;
   // The converter gets no source length, hence the terminated copy.
   platformMemcpy(prefix, text, length);
   prefix[length] = 0;
   const U32 count = convertUTF8toUTF16(prefix, converted, length + 1);
   return drawTextUTF16(font, at, converted, count, colorTable, maxColorIndex, angle);
}

U32 drawText(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable, U32 maxColorIndex, F32 angle)
{
   if (!text)
      return 0;
   return drawTextUTF8(font, at, text, U32(platformStrlen(text)), colorTable, maxColorIndex, angle);
}

// --- Clip, viewport and projection --------------------------------------------------

void applyClipRect(const RectI& r)
{
   // The projection, modelview and viewport reach GL before anything else uses
   // it; the drawing functions clip to r themselves until then.
   sClipRect = r;
   batch::setClip(r, Platform::windowExtent().width, windowHeight());
}

const RectI& currentClipRect() { return sClipRect; }

void applyViewport(const RectI& r)
{
   batch::release();
   sViewport = r;
   // GL counts y from the bottom of the window. In a window 480 high, a rectangle at y 100 with
   // height 200 starts at 480 - 100 - 200 = 180.
   glViewport(r.point.x, windowHeight() - r.point.y - r.extent.y, r.extent.x, r.extent.y);
   sPixelScale = F32(r.extent.x) / 640.0f;
   const F64 width = sFrustRight - sFrustLeft;
   sWorldToScreenScale = width != 0.0 ? F32(F64(r.extent.x) * sFrustNear / width) : 0.0f;
}

const RectI& currentViewport() { return sViewport; }

void setFrustumPlanes(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool orthographic)
{
   batch::release();
   sFrustLeft = left;
   sFrustRight = right;
   sFrustBottom = bottom;
   sFrustTop = top;
   sFrustNear = nearPlane;
   sFrustFar = farPlane;
   sFrustOrtho = orthographic;
   // Both calls multiply the current matrix, so the caller selects the projection matrix and loads
   // identity first.
   if (orthographic)
      glOrtho(left, right, bottom, top, nearPlane, farPlane);
   else
      glFrustum(left, right, bottom, top, nearPlane, farPlane);
   // In perspective, a viewport 800 wide with near 0.1 and frustum width 0.2 gives 800 * 0.1 / 0.2
   // = 400, so screenRadius for radius 2 at distance 10 is 80 pixels. A frustum without width
   // gives 0 instead of a division by zero.
   const F64 width = right - left;
   if (width != 0.0)
      sWorldToScreenScale =
          orthographic ? F32(F64(sViewport.extent.x) / width) : F32(F64(sViewport.extent.x) * nearPlane / width);
   else
      sWorldToScreenScale = 0.0f;
   // Multiplied in last, so it acts on vertices before the projection does: (1, 2, 3) becomes (1,
   // 3, -2).
   glMultMatrixf(sAxisConversion);
}

void getFrustumPlanes(F64* left, F64* right, F64* bottom, F64* top, F64* nearPlane, F64* farPlane)
{
   *left = sFrustLeft;
   *right = sFrustRight;
   *bottom = sFrustBottom;
   *top = sFrustTop;
   *nearPlane = sFrustNear;
   *farPlane = sFrustFar;
}

bool isOrthographic() { return sFrustOrtho; }
F32 getPixelScale() { return sPixelScale; }
F32 getWorldToScreenScale() { return sWorldToScreenScale; }
F32 screenRadius(F32 distance, F32 radius) { return radius / distance * sWorldToScreenScale; }

void loadTransform(const MatrixF& m)
{
   batch::release();
   // MatrixF keeps its rows together and GL its columns, so a transposed copy is loaded and the
   // caller's matrix stays as it is.
   MatrixF copy = m;
   copy.transpose();
   glLoadMatrixf(copy.m);
}

void multTransform(const MatrixF& m)
{
   batch::release();
   MatrixF copy = m;
   copy.transpose();
   glMultMatrixf(copy.m);
}

void readModelview(MatrixF& m)
{
   batch::release();
   glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
   m.transpose();
}

void readProjection(MatrixF& m)
{
   batch::release();
   glGetFloatv(GL_PROJECTION_MATRIX, m.m);
   m.transpose();
}

// gluProject computes y as viewport[1] + viewport[3] * (ndc + 1) / 2. For a viewport at y 100 with
// height 200 the array holds 300 and -200, so the top (ndc 1) gives 100 and the bottom (ndc -1)
// gives 300. screen is written even when the projection fails, so the result has to be checked.
bool pointToScreen(const Point3F& world, Point3F& screen)
{
   batch::release();
   GLdouble projection[16], modelview[16];
   glGetDoublev(GL_PROJECTION_MATRIX, projection);
   glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
   // A flipped viewport gives y-down window pixels.
   const GLint viewport[4] = {sViewport.point.x, sViewport.point.y + sViewport.extent.y, sViewport.extent.x,
                              -sViewport.extent.y};
   GLdouble x = 0, y = 0, z = 0;
   const bool ok = gluProject(world.x, world.y, world.z, modelview, projection, viewport, &x, &y, &z) == GL_TRUE;
   screen.set(F32(x), F32(y), F32(z));
   return ok;
}

bool isPow2(U32 n) { return n == nextPowerOfTwo(n); }

// --- Capabilities ----------------------------------------------------------------------

bool hasMultitexture() { return gGLState.hasMultitexture; }
bool hasFogCoord() { return gGLState.hasFogCoord; }
bool hasCompiledVertexArrays() { return gGLState.hasCompiledVertexArray; }

// --- Diagnostics -------------------------------------------------------------------------

namespace
{
// Reads whichever texture unit is selected, so callers pick it with selectUnit first.
bool unitIsCanonical()
{
   GLint mode = 0;
   glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
   return !glIsEnabled(GL_TEXTURE_2D) && mode == GL_REPLACE && !glIsEnabled(GL_TEXTURE_COORD_ARRAY);
}

void makeUnitCanonical()
{
   glDisable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// GL keeps the active unit for texture state and for coordinate arrays separately; both must move
// together, or the array calls would reach another unit.
void selectUnit(U32 unit)
{
   glActiveTextureARB(GL_TEXTURE0_ARB + unit);
   glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}
} // namespace

bool isCanonicalState()
{
   batch::release();
   if (glIsEnabled(GL_BLEND) || glIsEnabled(GL_CULL_FACE) || glIsEnabled(GL_LIGHTING))
      return false;
   bool ok = true;
   if (hasMultitexture())
   {
      selectUnit(1);
      ok = unitIsCanonical();
      selectUnit(0);
   }
   ok = ok && unitIsCanonical();
   if (glIsEnabled(GL_COLOR_ARRAY) || glIsEnabled(GL_VERTEX_ARRAY) || glIsEnabled(GL_NORMAL_ARRAY))
      return false;
   if (hasFogCoord() && glIsEnabled(GL_FOG_COORDINATE_ARRAY_EXT))
      return false;
   return ok;
}

void setCanonicalState()
{
   batch::release();
   glDisable(GL_BLEND);
   // The blend factors are reset here but not tested by isCanonicalState.
   glBlendFunc(GL_ONE, GL_ZERO);
   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   if (hasMultitexture())
   {
      selectUnit(1);
      makeUnitCanonical();
      selectUnit(0);
   }
   makeUnitCanonical();
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   if (hasFogCoord())
      glDisableClientState(GL_FOG_COORDINATE_ARRAY_EXT);
}

void getTransformState(TransformState& state)
{
   batch::release();
   // Without multitexture the unit 1 fields keep these values, so two snapshots still compare
   // equal there.
   state = TransformState{};
   glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state.modelviewDepth);
   glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &state.projectionDepth);
   glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &state.textureDepth0);
   glGetFloatv(GL_TEXTURE_MATRIX, state.textureMatrix0);
   if (hasMultitexture())
   {
      glActiveTextureARB(GL_TEXTURE1_ARB);
      glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &state.textureDepth1);
      glGetFloatv(GL_TEXTURE_MATRIX, state.textureMatrix1);
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }
   glGetIntegerv(GL_VIEWPORT, state.viewport);
}

bool checkTransformState(const TransformState& state)
{
   TransformState now;
   getTransformState(now);
   // Modelview and projection are compared by stack depth alone, which catches unbalanced pushes
   // and pops but not changed contents. The texture matrices must match exactly, without a
   // tolerance.
   if (now.modelviewDepth != state.modelviewDepth || now.projectionDepth != state.projectionDepth ||
       now.textureDepth0 != state.textureDepth0 || now.textureDepth1 != state.textureDepth1)
      return false;
   for (U32 i = 0; i < 16; i++)
      if (now.textureMatrix0[i] != state.textureMatrix0[i] || now.textureMatrix1[i] != state.textureMatrix1[i])
         return false;
   for (U32 i = 0; i < 4; i++)
      if (now.viewport[i] != state.viewport[i])
         return false;
   return true;
}

namespace
{
// The eight corners of a box and its six faces, each wound as a loop.
void boxCorners(const Point3F& extent, const Point3F& centre, Point3F out[8])
{
   // extent is half the box size. Bits 0, 1 and 2 of the index choose +x, +y and +z, so corner 5
   // is (+x, -y, +z).
   for (U32 i = 0; i < 8; i++)
      out[i].set(centre.x + ((i & 1) ? extent.x : -extent.x), centre.y + ((i & 2) ? extent.y : -extent.y),
                 centre.z + ((i & 4) ? extent.z : -extent.z));
}

// Each face runs counter-clockwise seen from outside, which back-face culling relies on; keep that
// order when changing the table.
const U32 sBoxFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};

void drawBox(const Point3F& extent, const Point3F& centre, GLenum primitive)
{
   Point3F corners[8];
   boxCorners(extent, centre, corners);
   for (const auto& face : sBoxFaces)
   {
      glBegin(primitive);
      for (U32 v : face)
         glVertex3f(corners[v].x, corners[v].y, corners[v].z);
      glEnd();
   }
}
} // namespace

void drawWireCube(const Point3F& extent, const Point3F& centre)
{
   batch::release();
   glDisable(GL_CULL_FACE);
   drawBox(extent, centre, GL_LINE_LOOP);
}

void drawSolidCube(const Point3F& extent, const Point3F& centre)
{
   batch::release();
   drawBox(extent, centre, GL_TRIANGLE_FAN);
}

void drawBillboard(const Point3F& centre, F32 size, F32 angle)
{
   batch::release();
   MatrixF modelview;
   readModelview(modelview);
   // Undo the view rotation so the square faces the viewer, then spin it about the view axis.
   MatrixF inverse = modelview;
   // The translation is cleared so that the inverse undoes only the turning; the corners are
   // turned as directions, and centre is added to each afterwards.
   inverse.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   inverse.inverse();
   // The angle is in radians. The square lies in the x-z plane and is seen along y, so it spins
   // about y.
   const MatrixF spin(Point3F(0.0f, angle, 0.0f));
   MatrixF orient;
   orient.mul(inverse, spin);

   const F32 half = size * 0.5f;
   const Point3F corners[4] = {Point3F(-half, 0.0f, -half), Point3F(-half, 0.0f, half), Point3F(half, 0.0f, half),
                               Point3F(half, 0.0f, -half)};
   // The lower corners take t 1, so the first row of the texture is at the top.
   const F32 tex[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
   glBegin(GL_TRIANGLE_FAN);
   for (U32 i = 0; i < 4; i++)
   {
      Point3F r;
      orient.mulVector(corners[i], &r);
      glTexCoord2f(tex[i][0], tex[i][1]);
      glVertex3f(centre.x + r.x, centre.y + r.y, centre.z + r.z);
   }
   glEnd();
}
} // namespace dgl
