#pragma once
// Immediate-mode 2D drawing: a modulation colour that tints blits and glyphs,
// lines, rectangles, textured blits, text with in-band colour escapes, and the
// clip rectangle, viewport and projection set-up. Screen coordinates are
// integer window pixels, origin at the top left, y downwards. Main thread only.
#include "math/mColor.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/types.h"

class GFont;
class MatrixF;
class TextureRef;

namespace dgl
{
/// Flip flags of the blits.
enum BitmapFlip : U32
{
   FlipNone = 0,
   FlipX = BIT(0),
   FlipY = BIT(1),
   FlipXY = FlipX | FlipY,
};

/// Text escape bytes 1-7, 11, 12 and 14 select entries 0-9 of the caller's colour table.
constexpr U32 TextColorTableSize = 10;

// --- Colours -----------------------------------------------------------------
/// Clamped to 0..1; sets both the modulation and the text anchor colour.
void setModulationColor(const ColorF& color);
/// Clamped to 0..1; the colour text escape 15 returns to.
void setTextAnchorColor(const ColorF& color);
void getModulationColor(ColorI& color);
void getModulationColor(ColorF& color);
/// Back to opaque white; the anchor colour stays.
void resetModulationColor();
/// The byte forms, for callers that hold ColorI (no clamping needed).
void setModulationColor(const ColorI& color);
void setTextAnchorColor(const ColorI& color);
ColorI getModulationColorI();
ColorI getTextAnchorColor();

// --- Lines and rectangles (explicit colour; modulation not used) ---------------
void strokeLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
void strokeLineBetween(const Point2I& start, const Point2I& end, const ColorI& color);
/// Outline through both corners, inclusive.
void strokeRectBetween(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
/// Outline of the pixels x .. x + width - 1, y .. y + height - 1.
void strokeRect(const RectI& rect, const ColorI& color);
void fillRectBetween(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
/// Fills x .. x + width, y .. y + height (lower right exclusive).
void fillRect(const RectI& rect, const ColorI& color);

// --- Textured blits (tinted by the modulation colour) --------------------------
/// Draws the src part of the texture (bitmap pixels) into dst, spun by angle
/// degrees about the centre of dst. Nothing for an empty dst or a null texture.
void blitStretchSubRect(const TextureRef& texture, const RectI& dst, const RectI& src, U32 flip = FlipNone,
                        F32 angle = 0.0f, bool blendToModulation = false);
void blitAt(const TextureRef& texture, const Point2I& at, U32 flip = FlipNone);
void blitStretch(const TextureRef& texture, const RectI& dst, U32 flip = FlipNone, F32 angle = 0.0f,
                 bool blendToModulation = false);
void blitSubRectAt(const TextureRef& texture, const Point2I& at, const RectI& src, U32 flip = FlipNone);
/// The top-left dst-sized part of the bitmap, one texel per pixel.
void blitCropped(const TextureRef& texture, const RectI& dst, U32 flip = FlipNone, F32 angle = 0.0f,
                 bool blendToModulation = false);
/// The bound texture as a square centred on centre, rotated by angle radians;
/// sets no texture, colour or blend state.
void drawRotatedSquare(const Point2F& centre, F32 size, F32 angle);

// --- Text (result: horizontal advance in pixels) -------------------------------
/// colorTable may be null; escapes above maxColorIndex change nothing.
U32 drawTextUTF16(GFont* font, const Point2I& at, const UTF16* text, U32 count, const ColorI* colorTable = nullptr,
                  U32 maxColorIndex = 9, F32 angle = 0.0f);
U32 drawTextUTF16String(GFont* font, const Point2I& at, const UTF16* text, const ColorI* colorTable = nullptr,
                        U32 maxColorIndex = 9, F32 angle = 0.0f);
/// Draws at most byteCount characters of the NUL-terminated UTF-8 text.
U32 drawTextUTF8(GFont* font, const Point2I& at, const UTF8* text, U32 byteCount, const ColorI* colorTable = nullptr,
                 U32 maxColorIndex = 9, F32 angle = 0.0f);
U32 drawText(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable = nullptr,
             U32 maxColorIndex = 9, F32 angle = 0.0f);

// --- Clip, viewport and projection ---------------------------------------------
/// Orthographic projection with window pixels inside r (y down) and the GL
/// viewport on r; r becomes the clip rectangle.
void applyClipRect(const RectI& r);
const RectI& currentClipRect();
void applyViewport(const RectI& r);
const RectI& currentViewport();
/// Multiplies the current GL matrix by the ortho or perspective frustum.
void setFrustumPlanes(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool orthographic = false);
void getFrustumPlanes(F64* left, F64* right, F64* bottom, F64* top, F64* nearPlane, F64* farPlane);
bool isOrthographic();
/// Viewport width / 640.
F32 getPixelScale();
F32 getWorldToScreenScale();
F32 screenRadius(F32 distance, F32 radius);
void loadTransform(const MatrixF& m);
void multTransform(const MatrixF& m);
void readModelview(MatrixF& m);
void readProjection(MatrixF& m);
/// World point to y-down window pixels through the current GL matrices.
bool pointToScreen(const Point3F& world, Point3F& screen);
bool isPow2(U32 n);

// --- Capabilities ----------------------------------------------------------------
bool hasMultitexture();
bool hasFogCoord();
bool hasCompiledVertexArrays();

// --- Diagnostics -----------------------------------------------------------------
bool isCanonicalState();
void setCanonicalState();

/// Stack depths, texture matrices and viewport recorded by getTransformState.
struct TransformState
{
   S32 modelviewDepth;
   S32 projectionDepth;
   S32 textureDepth0;
   S32 textureDepth1;
   F32 textureMatrix0[16];
   F32 textureMatrix1[16];
   S32 viewport[4];
};
void getTransformState(TransformState& state);
bool checkTransformState(const TransformState& state);

void drawWireCube(const Point3F& extent, const Point3F& centre);
void drawSolidCube(const Point3F& extent, const Point3F& centre);
void drawBillboard(const Point3F& centre, F32 size, F32 angle);
} // namespace dgl
