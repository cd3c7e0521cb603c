#pragma once
// The process-wide cache of blending, colour and texture-unit GL state used by
// the 2D scene renderers: each setter remembers what it last gave to GL and
// skips calls that would change nothing. GL state changed elsewhere is not seen.
// The same object owns the mask fragment program and the render modes built on
// the cache (maskShader.cpp).
#include <vector>

#include "math/mColor.h"
#include "platform/types.h"

/// While it lives, GL takes each primitive's colour from one vertex instead of
/// interpolating it (GL_FLAT), which a software rasteriser shades for less.
/// Only for draws whose primitives have one colour at every vertex: then the
/// interpolated colour is that colour, so no pixel changes. Lighting makes a
/// colour per vertex, so with lighting on nothing is changed. The shade model
/// found is put back at the end.
class FlatColourScope
{
 public:
   /// Without `wanted` nothing is changed (for callers that decide per draw).
   explicit FlatColourScope(bool wanted = true);
   ~FlatColourScope();
   FlatColourScope(const FlatColourScope&) = delete;
   FlatColourScope& operator=(const FlatColourScope&) = delete;

   /// On by default; off, colours stay interpolated. For comparisons.
   static void setEnabled(bool enabled);

 private:
   bool mSet = false;
};

class MaskShader
{
 public:
   static constexpr U32 NumUnits = 5;

   bool textureEnabled[NumUnits];
   U32 boundTexture[NumUnits];
   U32 envMode[NumUnits];
   ColorF texColor[NumUnits];
   bool repeat[NumUnits];
   bool blendEnabled;
   U32 blendSrc;
   U32 blendDst;
   ColorF color;
   bool useShader;
   bool invert;
   bool versionChecked;
   bool versionOk;
   bool shaderSupported;
   U32 renderMode;
   U32 program;
   U32 currentProgram;

   MaskShader();

   /// The one instance, made on first use and deleted at process exit.
   static MaskShader* getInstance();
   static void releaseInstance();

   void enableBlend();
   void disableBlend();
   void setBlendFunc(U32 src, U32 dst);
   /// Always reaches GL; the value is only recorded.
   void setColor(const ColorF& inColor);
   /// Both act on the texture unit that is active in GL.
   void enableTexture2D(U32 unit);
   void disableTexture2D(U32 unit);
   /// Binds only on a change, but always sets the wrap modes of the bound texture.
   void bindTexture(U32 unit, U32 glTexture, bool inRepeat);
   void setWrapMode(U32 mode);
   void setTexEnvMode(U32 unit, U32 mode);
   void setTexColor(U32 unit, const ColorF& inColor, bool force);
   void setInvert(bool value);
   void unbindProgram();

   /// Builds "/mask.frag" of the working folder into a program (again when
   /// forced) and makes it current. Any failure switches the program path off.
   void loadShader(bool force);
   /// Sets up texture units and combiners (or the program) for one draw in
   /// render mode 0-10. Texture 0 means none.
   void applyRenderMode(U32 mode, U32 mainTexture, U32 tex1, bool repeat1, U32 tex2, bool repeat2, U32 tex3,
                        bool repeat3, U32 tex4, bool repeat4, const ColorF& color1, const ColorF& color2,
                        const ColorF& ignoredColor, const ColorF& color4);
   /// Back to the plain state after masked drawing.
   void resetState();

   /// What a plain textured quad is drawn with: the texture on unit 0 in render
   /// mode 0, blending (colour only counts with blending on, as only then is it set).
   struct QuadLook
   {
      U32 texture;
      bool blend;
      U32 src, dst;
      ColorF colour;
      bool operator==(const QuadLook& other) const;
   };
   /// Between open and close, quads of one look wait and reach GL as one
   /// vertex-array draw, in order (a blended run as two: its first quad
   /// alone, as immediate mode draws quads that each follow a colour). The
   /// opener promises that nothing else touches GL while quads wait without
   /// calling flushQuads or flushQuadsForOwnDraw first.
   void openQuadRuns();
   /// Draws what waits; quads are drawn at once from then on.
   void closeQuadRuns();
   bool quadRunsOpen() const { return mRunsOpen; }
   /// Whether a quad of this look may join the waiting ones without any state change.
   bool joinsQuadRun(const QuadLook& look) const { return mRunStarted && look == mRunLook; }
   /// Whether this look is the waiting run's but for its colour, which
   /// immediate mode sends with each vertex without ending a draw.
   bool changesOnlyRunColour(const QuadLook& look) const;
   /// The quads added from now on are drawn with this look, which the caller
   /// has just put into GL.
   void startQuadRun(const QuadLook& look);
   /// One quad, corners in order around it, texture coordinates of unit 0.
   void addQuad(const F32 x[4], const F32 y[4], const F32 s[4], const F32 t[4]);
   void flushQuads();
   /// Before a drawer that sends its own quads in immediate mode: the quads
   /// that wait go to GL quad by quad as that drawer sends its own, and so do
   /// those of the run that starts next. A software rasteriser decides some
   /// texels by the whole draw a quad arrives in, and consecutive
   /// immediate-mode quads share one draw, which a vertex-array draw between
   /// them would split: so a run beside such a drawer is drawn as if each of
   /// its quads had been drawn alone, a blended one with its colour before
   /// each quad (where immediate mode splits its draws depends on that).
   void flushQuadsForOwnDraw();
   /// Every state change of the cache first draws the quads that wait.
   void flushWaitingQuads()
   {
      if (!mQuadVertices.empty() || mRunStarted)
         flushQuads();
   }

   /// Whether fixed function does nothing but modulate unit 0's texture by
   /// the colour: units 1-4 off, no lighting, fog, colour sum, texture
   /// coordinate generation or other texture targets.
   bool onlyUnitZeroModulates() const;
   /// Whether GL's alpha test, when it is on with its current function, can
   /// drop no fragment that would change a pixel when quads blend with GL's
   /// current blending and their look asks for blending by (src, dst).
   static bool alphaTestWouldChangeNothing(bool blend, U32 src, U32 dst);
   /// Whether a look blends by its own alpha (SRC_ALPHA, ONE_MINUS_SRC_ALPHA):
   /// the only blending for which the alpha test can change nothing.
   static bool blendsByOwnAlpha(bool blend, U32 src, U32 dst);

   /// Largest "/mask.frag" that is read.
   static constexpr U32 MaxShaderFileSize = 10000;

 private:
   struct QuadVertex
   {
      F32 x, y, s, t;
   };
   std::vector<QuadVertex> mQuadVertices;
   /// Whether GL's alpha test can drop no fragment of the run's look that
   /// would change a pixel.
   bool alphaTestChangesNothing() const;
   /// The modulate program when it draws the run's quads as fixed function
   /// would, else 0.
   U32 runProgram() const;
   /// Draws the waiting quads, one vertex-array draw or `quadByQuad`
   /// in immediate mode.
   void drawWaitingQuads(bool quadByQuad);
   QuadLook mRunLook;
   bool mRunsOpen = false;
   bool mRunStarted = false;
   /// The last drawer sent its own quads: the next run is drawn quad by quad.
   bool mOwnDrawBefore = false;
   /// The waiting run follows a drawer's own quads.
   bool mRunQuadByQuad = false;

   static MaskShader* smInstance;
};
