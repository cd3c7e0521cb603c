#pragma once
// The vertex batch behind the 2D drawing functions. Fills, lines, blits and
// glyphs become quads in one vertex array that reaches GL in as few draws as
// the textures allow: untextured and textured quads share a draw, the clip
// rectangle is applied to the quads themselves, and the array is drawn only
// when something else is about to use GL.
//
// Nothing outside the drawing functions needs to know: while quads wait, every
// GL, GLU and WGL entry point of the binding tables first draws them (and puts
// GL into the state the drawing functions document), so reads of the frame
// buffer, other drawing and the buffer swap see what was drawn, in order.
#include "math/mColor.h"
#include "math/mRect.h"
#include "platform/types.h"

namespace dgl::batch
{
enum TexMode : U8
{
   Untextured,
   /// GL_MODULATE: the texture tinted by the vertex colour.
   Modulate,
   /// GL_BLEND toward the environment colour.
   EnvBlend,
};

/// One corner of a quad: window (or current GL) coordinates and texture coordinates.
struct Corner
{
   F32 x, y, s, t;
};

/// What a quad is drawn with; `leavesBlend` says whether the drawing function
/// that made it documents blending as left on.
struct Look
{
   U32 texture = 0;
   TexMode mode = Untextured;
   ColorI colour;
   ColorI envColour;
   bool leavesBlend = true;
};

/// An axis-aligned quad from (x0, y0) to (x1, y1) whose texture coordinates
/// (s0, t0) and (s1, t1) belong to those corners (swapped values flip it).
void addRect(F32 x0, F32 y0, F32 x1, F32 y1, F32 s0, F32 t0, F32 s1, F32 t1, const Look& look);
/// Any quad, corners in order around it; drawn as (0, 1, 2) and (0, 2, 3).
void addQuad(const Corner corners[4], const Look& look);

/// The clip rectangle changed (window pixels, y down, in a window of the given size).
void setClip(const RectI& clip, S32 windowWidth, S32 windowHeight);

/// Draws what waits and brings GL into the documented state: the clip
/// rectangle's projection and viewport, blending and texturing as the last
/// drawing function leaves them.
void release();

/// Whether the batch program may draw (on by default); without it every run of
/// one look is its own fixed-function draw. For comparisons and diagnostics.
void setProgramEnabled(bool enabled);

/// A program of the current context linked from the two sources, 0 when
/// either does not compile or the program does not link.
U32 linkProgram(const char* vertexSource, const char* fragmentSource);
/// Fixed function's modulate of texture unit 0 (the same transform, texture
/// matrix, projective lookup and clamped colour) as a program, which a
/// software rasteriser shades for less; its image is unit 0. 0 when the
/// current context has none or it is switched off. Unit 0 must be the active
/// unit and the quads' texture coordinates two-component: when the texture
/// matrix leaves q at 1 the program skips the projective divide. With white,
/// for quads whose colour is exactly (1, 1, 1, 1) (no colour array), the
/// program may also skip the colour, which changes no texel.
U32 modulateProgram(bool white = false);
/// On by default; off, quads stay with fixed function. For comparisons.
void setModulateProgramEnabled(bool enabled);
/// Whether the modulate program reads the texture bound to unit 0 (the name
/// given) as fixed function does: it has an image and is not alpha only.
bool modulateProgramReads(U32 texture);
/// Whether the texture bound to GL_TEXTURE_2D (the name given) holds alpha
/// only: fixed function keeps the colour there where a program reads 0.
bool isAlphaOnly(U32 texture);

/// Counters since the last reset: draws issued and quads drawn.
struct Stats
{
   U32 draws = 0;
   U32 quads = 0;
};
Stats& stats();
} // namespace dgl::batch
