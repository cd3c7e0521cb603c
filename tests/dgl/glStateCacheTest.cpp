// The GL state cache against a recording driver: which setters reach GL and
// which are skipped because the cached value already matches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dgl/dglBatch.h"
#include "dgl/glStateCache.h"
#include "dglFixtures.h"
#include "platform/platformGL.h"

namespace
{
// The log of GL calls. Each recorder below appends one line, so both the number and the order of
// the calls can be compared. It is a global that outlives a test, so the fixture empties it.
std::vector<std::string> gCalls;

void APIENTRY recEnable(GLenum cap) { gCalls.push_back("enable " + std::to_string(cap)); }
void APIENTRY recDisable(GLenum cap) { gCalls.push_back("disable " + std::to_string(cap)); }
void APIENTRY recBlendFunc(GLenum s, GLenum d)
{
   gCalls.push_back("blend " + std::to_string(s) + " " + std::to_string(d));
}
void APIENTRY recColor4fv(const GLfloat*) { gCalls.push_back("color"); }
void APIENTRY recBindTexture(GLenum, GLuint name) { gCalls.push_back("bind " + std::to_string(name)); }
void APIENTRY recTexParameteri(GLenum, GLenum pname, GLint value)
{
   gCalls.push_back("param " + std::to_string(pname) + " " + std::to_string(value));
}
void APIENTRY recTexEnvi(GLenum, GLenum, GLint mode) { gCalls.push_back("env " + std::to_string(mode)); }
void APIENTRY recTexEnvfv(GLenum, GLenum, const GLfloat*) { gCalls.push_back("envcolor"); }

// Puts a recorder in place of one GL function for as long as the object lives. Both pointers of
// the entry are saved before bind and written back by the destructor, so a test that stops early
// still leaves the real functions in place for the next one.
template <class F> struct Swap
{
   GLEntry<F>& entry;
   F oldCall, oldBound;
   Swap(GLEntry<F>& e, F f) : entry(e), oldCall(e.call), oldBound(e.bound) { e.bind(f); }
   ~Swap()
   {
      entry.call = oldCall;
      entry.bound = oldBound;
   }
};

// The recorders are declared before the cache, so they are in place when it is constructed and
// still there when it is destroyed, as members are destroyed in reverse order. A recorder for
// another function the cache calls belongs above the cache too.
class GLStateCache : public testing::Test
{
 protected:
   Swap<decltype(plxgl_glEnable.call)> enable{plxgl_glEnable, &recEnable};
   Swap<decltype(plxgl_glDisable.call)> disable{plxgl_glDisable, &recDisable};
   Swap<decltype(plxgl_glBlendFunc.call)> blend{plxgl_glBlendFunc, &recBlendFunc};
   Swap<decltype(plxgl_glColor4fv.call)> color{plxgl_glColor4fv, &recColor4fv};
   Swap<decltype(plxgl_glBindTexture.call)> bind{plxgl_glBindTexture, &recBindTexture};
   Swap<decltype(plxgl_glTexParameteri.call)> param{plxgl_glTexParameteri, &recTexParameteri};
   Swap<decltype(plxgl_glTexEnvi.call)> env{plxgl_glTexEnvi, &recTexEnvi};
   Swap<decltype(plxgl_glTexEnvfv.call)> envColor{plxgl_glTexEnvfv, &recTexEnvfv};
   MaskShader cache;
   // Runs after the members are constructed, so anything the cache's constructor sent to GL is not
   // counted.
   void SetUp() override { gCalls.clear(); }
};

const std::string kBlend = std::to_string(GL_BLEND);
const std::string kTex = std::to_string(GL_TEXTURE_2D);
} // namespace

// Nine calls leave five in the log. Texture state is kept per unit: units 3 and 1 each need their
// own enable although the GL call looks the same, and turning off unit 4 does nothing because it
// was never on.
TEST_F(GLStateCache, BlendAndTextureEnablesReachGLOnlyOnChange)
{
   cache.enableBlend();
   cache.enableBlend();
   cache.disableBlend();
   cache.disableBlend();
   cache.enableTexture2D(3);
   cache.enableTexture2D(3);
   cache.enableTexture2D(1);
   cache.disableTexture2D(3);
   cache.disableTexture2D(4);
   const std::vector<std::string> expected = {"enable " + kBlend, "disable " + kBlend, "enable " + kTex,
                                              "enable " + kTex, "disable " + kTex};
   EXPECT_EQ(gCalls, expected);
}

TEST_F(GLStateCache, BlendFuncSkipsTheCachedPairIncludingTheInitialZeroPair)
{
   // GL_ZERO is 0, which is what a new cache holds for both factors, so this call is skipped. Of
   // the four calls here only the second and the fourth reach GL.
   cache.setBlendFunc(GL_ZERO, GL_ZERO);
   cache.setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   cache.setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   cache.setBlendFunc(GL_SRC_ALPHA, GL_ONE);
   ASSERT_EQ(gCalls.size(), 2u);
   EXPECT_EQ(gCalls[1], "blend " + std::to_string(GL_SRC_ALPHA) + " " + std::to_string(GL_ONE));
}

// GL keeps the wrap modes in the texture object and not in the unit, so a matching texture name
// says nothing about them. Three calls for texture 7 therefore give one bind and three pairs of
// wrap settings, the last pair switching from repeat to clamp.
TEST_F(GLStateCache, BindTextureBindsOnceButSetsWrapEveryTime)
{
   cache.bindTexture(0, 7, true);
   cache.bindTexture(0, 7, true);
   cache.bindTexture(0, 7, false);
   const std::string repeatS = "param " + std::to_string(GL_TEXTURE_WRAP_S) + " " + std::to_string(GL_REPEAT);
   const std::string repeatT = "param " + std::to_string(GL_TEXTURE_WRAP_T) + " " + std::to_string(GL_REPEAT);
   const std::string clampS = "param " + std::to_string(GL_TEXTURE_WRAP_S) + " " + std::to_string(GL_CLAMP);
   const std::string clampT = "param " + std::to_string(GL_TEXTURE_WRAP_T) + " " + std::to_string(GL_CLAMP);
   const std::vector<std::string> expected = {"bind 7", repeatS, repeatT, repeatS, repeatT, clampS, clampT};
   EXPECT_EQ(gCalls, expected);
   EXPECT_FALSE(cache.repeat[0]);
   EXPECT_EQ(cache.boundTexture[0], 7u);
}

TEST_F(GLStateCache, ColourAndEnvModeAlwaysReachGLTexColourOnlyOnChangeOrForce)
{
   const ColorF white(1, 1, 1, 1);
   // The cached colour of a unit starts out white, so white is skipped here and gets through below
   // only with the force flag.
   cache.setTexColor(2, white, false);
   EXPECT_TRUE(gCalls.empty());
   cache.setTexColor(2, white, true);
   // A new colour goes through without force, and its repeat is dropped. With the forced white
   // that makes the two "envcolor" entries expected below.
   cache.setTexColor(2, ColorF(1, 0, 1, 1), false);
   cache.setTexColor(2, ColorF(1, 0, 1, 1), false);
   cache.setColor(white);
   cache.setColor(white);
   cache.setTexEnvMode(1, GL_MODULATE);
   cache.setTexEnvMode(1, GL_MODULATE);
   const std::string mod = "env " + std::to_string(GL_MODULATE);
   const std::vector<std::string> expected = {"envcolor", "envcolor", "color", "color", mod, mod};
   EXPECT_EQ(gCalls, expected);
   EXPECT_EQ(cache.envMode[1], U32(GL_MODULATE));
}

namespace
{
/// What reached the driver's array draws: the vertex array and each draw.
struct ArrayDraw
{
   const F32* vertices;
   GLenum mode;
   GLint first;
   GLsizei count;
};
// Not emptied by the fixture, so a test that reads it has to clear it first.
std::vector<ArrayDraw> gArrayDraws;
// The pointer most recently given to glVertexPointer. recDrawArrays copies it into its entry,
// which ties each draw to the array that was set when it was made.
const F32* gVertexArray = nullptr;

void APIENTRY recVertexPointer(GLint, GLenum, GLsizei, const void* pointer)
{
   gVertexArray = static_cast<const F32*>(pointer);
}
void APIENTRY recDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   // Only the address is kept, not the vertices, so the test can read them after the run is closed
   // only as long as the cache leaves its array in place.
   gArrayDraws.push_back(ArrayDraw{gVertexArray, mode, first, count});
}
// These three do nothing; they only keep the calls from going to a driver, since this test has no
// context.
void APIENTRY recClientState(GLenum) {}
void APIENTRY recClientTexture(GLenum) {}
void APIENTRY recPointer(GLint, GLenum, GLsizei, const void*) {}
} // namespace

TEST_F(GLStateCache, AQuadRunPastSixteenBitVertexNumbersIsDrawnWholeAsQuadsInOrder)
{
   // These recorders are needed only here, so they live in the test body and are undone when it
   // ends, before the fixture's own.
   Swap<decltype(plxgl_glVertexPointer.call)> vertexPointer{plxgl_glVertexPointer, &recVertexPointer};
   Swap<decltype(plxgl_glTexCoordPointer.call)> texPointer{plxgl_glTexCoordPointer, &recPointer};
   Swap<decltype(plxgl_glDrawArrays.call)> drawArrays{plxgl_glDrawArrays, &recDrawArrays};
   Swap<decltype(plxgl_glEnableClientState.call)> enableClient{plxgl_glEnableClientState, &recClientState};
   Swap<decltype(plxgl_glDisableClientState.call)> disableClient{plxgl_glDisableClientState, &recClientState};
   Swap<decltype(plxgl_glClientActiveTextureARB.call)> clientTexture{plxgl_glClientActiveTextureARB,
                                                                     &recClientTexture};
   gArrayDraws.clear();
   // One more quad than 65,536 vertices hold; quad q sits at x = q.
   const U32 quads = 16385;
   cache.openQuadRuns();
   // Texture 7 without blending; the two zeros are the blend factors, which do not matter while
   // blending is off.
   cache.startQuadRun(MaskShader::QuadLook{7, false, 0, 0, ColorF(1, 1, 1, 1)});
   const F32 s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
   for (U32 q = 0; q < quads; q++)
   {
      const F32 x[4] = {F32(q), F32(q) + 1, F32(q) + 1, F32(q)};
      const F32 y[4] = {0, 0, 1, 1};
      cache.addQuad(x, y, s, t);
   }
   cache.closeQuadRuns();

   // Split into parts, a few quads drawn alone take other texels.
   ASSERT_EQ(gArrayDraws.size(), 1u);
   EXPECT_EQ(gArrayDraws[0].mode, GLenum(GL_QUADS));
   EXPECT_EQ(gArrayDraws[0].first, 0);
   EXPECT_EQ(gArrayDraws[0].count, GLsizei(quads * 4));
   // The corners in order, four floats (x, y, s, t) per vertex.
   EXPECT_EQ(gArrayDraws[0].vertices[0], 0.0f);
   // The second corner of quad 0, whose x is 0 + 1.
   EXPECT_EQ(gArrayDraws[0].vertices[4], 1.0f);
   // A quad takes 4 vertices of 4 floats, 16 in all, so this is the first x of the last quad,
   // number 16,384.
   EXPECT_EQ(gArrayDraws[0].vertices[size_t(quads - 1) * 16], 16384.0f);
}

//------------------------------------------------------------------------------
// Quad runs on a real context

namespace
{
// Draws the same quads in two ways on a real context, once in immediate mode and once as a run
// through the cache, and compares the whole frames byte for byte. The immediate drawing is the
// reference, so whatever state it is drawn under must be the same for the run.
class GLStateCacheRuns : public DglDraw
{
 protected:
   /// Quads of a run: first 16,380 of one pixel each in rows along the
   /// bottom, each showing one texel, then five large turned quads that
   /// overlap across the run's second part (past 16,384 quads).
   struct Quad
   {
      F32 x[4], y[4], s[4], t[4];
   };
   static std::vector<Quad> runQuads()
   {
      std::vector<Quad> quads;
      for (U32 q = 0; q < 16380; q++)
      {
         // Rows of 600 starting at y = 400; the last of the 28 rows is 427, inside the 480-pixel
         // window and holding only 180 quads.
         const F32 x = F32(q % 600), y = F32(400 + q / 600);
         // The added 0.0625 is half a texel of an 8x8 texture, so each quad samples a texel's
         // centre. Quad 13 takes column 5, row 1: s = 0.6875, t = 0.1875.
         const F32 s = F32(q % 8) / 8.0f + 0.0625f, t = F32(q / 8 % 8) / 8.0f + 0.0625f;
         quads.push_back(Quad{{x, x + 1, x + 1, x}, {y, y, y + 1, y + 1}, {s, s, s, s}, {t, t, t, t}});
      }
      // These are quads 16,380 to 16,384, so the last one lies past the first 16,384. Neighbouring
      // centres are about 73 pixels apart and the radius is 90, so the squares overlap and a
      // change in drawing order would show.
      for (U32 q = 0; q < 5; q++)
         quads.push_back(turnedQuad(120.0f + 70.0f * F32(q), 150.0f + 20.0f * F32(q), 90.0f, 0.4f * F32(q) + 0.3f));
      return quads;
   }
   /// A square of radius r about (cx, cy), turned by a, showing the whole texture.
   static Quad turnedQuad(F32 cx, F32 cy, F32 r, F32 a)
   {
      Quad quad{};
      for (U32 k = 0; k < 4; k++)
      {
         // Each corner is a quarter turn, pi / 2, further on. The radius reaches to a corner and
         // not to a side, so 90 gives a side of about 127 pixels.
         const F32 angle = a + F32(k) * 1.5707963f;
         quad.x[k] = cx + r * std::cos(angle);
         quad.y[k] = cy + r * std::sin(angle);
      }
      const F32 s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
      std::copy(s, s + 4, quad.s);
      std::copy(t, t + 4, quad.t);
      return quad;
   }
   /// Window pixels as GL units, y down.
   static void pixelProjection()
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, Width, Height, 0, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
   }
   // The reference drawing. It sends the corners in the same order as the run but does not go
   // through the cache, so the cache's state must already have been applied to GL.
   static void drawOneByOne(const std::vector<Quad>& quads)
   {
      glBegin(GL_QUADS);
      for (const Quad& quad : quads)
         for (U32 k = 0; k < 4; k++)
         {
            glTexCoord2f(quad.s[k], quad.t[k]);
            glVertex2f(quad.x[k], quad.y[k]);
         }
      glEnd();
   }
   // A run needs this order: open, start with a look, add the quads, close. The callers read the
   // frame straight afterwards, so all quads must have been drawn by the time the runs are closed.
   static void drawRun(const std::vector<Quad>& quads, const MaskShader::QuadLook& look)
   {
      MaskShader* cache = MaskShader::getInstance();
      cache->openQuadRuns();
      cache->startQuadRun(look);
      for (const Quad& quad : quads)
         cache->addQuad(quad.x, quad.y, quad.s, quad.t);
      cache->closeQuadRuns();
   }
   // Rows come bottom first, as GL delivers them, which does not matter because frames are
   // compared only with each other. A pack alignment of 1 keeps the rows free of padding.
   static std::vector<U8> frame()
   {
      std::vector<U8> rgba(size_t(Width) * Height * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      return rgba;
   }
};
} // namespace

TEST_F(GLStateCacheRuns, ARunFromBufferObjectsOrClientMemoryDrawsThePixelsOfQuadsSentOneByOne)
{
   ASSERT_TRUE(gGLState.hasBufferObjects) << "the test context offers buffer objects";
   TextureRef texture = quadrants("runTexture", 8, 8);
   const std::vector<Quad> quads = runQuads();
   pixelProjection();
   MaskShader* cache = MaskShader::getInstance();
   cache->resetState();
   cache->enableTexture2D(0);
   cache->bindTexture(0, texture.glTextureName(), false);
   cache->setColor(ColorF(1, 1, 1, 1));

   clear();
   drawOneByOne(quads);
   const std::vector<U8> oneByOne = frame();
   // The centre of the first large quad. Without this check two empty frames would count as a
   // match.
   ASSERT_NE(pixel(120, 150), kBlack) << "the quads drew";

   for (const bool buffers : {true, false})
   {
      SCOPED_TRACE(buffers ? "buffer objects" : "client memory");
      // Clearing the flag sends the run down the client memory path although the context has
      // buffer objects. The flag is global, so it is set back after the loop.
      gGLState.hasBufferObjects = buffers;
      clear();
      drawRun(quads, MaskShader::QuadLook{texture.glTextureName(), false, 0, 0, ColorF(1, 1, 1, 1)});
      EXPECT_TRUE(frame() == oneByOne);
      // Everything else draws from client memory.
      GLint arrayBuffer = -1, elementBuffer = -1;
      glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
      glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
      EXPECT_EQ(arrayBuffer, 0);
      EXPECT_EQ(elementBuffer, 0);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   }
   gGLState.hasBufferObjects = true;

   // Set up as a sprite's run is (render mode 0: the texture modulated by a
   // tint), the run goes through the modulate program; quads sent one by one
   // go through fixed function.
   ASSERT_NE(dgl::batch::modulateProgram(), 0u) << "the test context runs programs";
   const ColorF tint(0.8f, 0.5f, 1.0f, 1.0f);
   const ColorF white(1, 1, 1, 1);
   cache->resetState();
   cache->applyRenderMode(0, texture.glTextureName(), 0, true, 0, true, 0, true, 0, true, white, white, white, white);
   cache->setColor(tint);
   clear();
   drawOneByOne(quads);
   const std::vector<U8> tinted = frame();
   // Makes sure the tint changes the picture; otherwise the comparison below would also pass with
   // a run that ignored it.
   ASSERT_NE(tinted, oneByOne) << "the tint shows";
   clear();
   drawRun(quads, MaskShader::QuadLook{texture.glTextureName(), false, 0, 0, tint});
   EXPECT_TRUE(frame() == tinted);
   GLint program = -1;
   glGetIntegerv(GL_CURRENT_PROGRAM, &program);
   EXPECT_EQ(program, 0) << "no program stays current";
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   cache->resetState();
}

// Each case is drawn twice, quad by quad and as a run, from the same starting state, and the
// frames must be equal. Four cases, each plain and as a sprite, give eight pairs.
TEST_F(GLStateCacheRuns, ABlendedRunUnderTheAlphaTestDrawsThePixelsOfQuadsSentOneByOne)
{
   // Columns of texels: fully clear yellow, half-clear magenta, opaque cyan,
   // barely visible white, repeated.
   GBitmap* bitmap = new GBitmap(8, 8, false, GBitmap::RGBA);
   const ColorI texels[4] = {ColorI(255, 255, 0, 0), ColorI(255, 0, 255, 128), ColorI(0, 255, 255, 255),
                             ColorI(255, 255, 255, 1)};
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
         bitmap->writePixel(x, y, texels[x % 4]);
   TextureRef texture("alphaRunTexture", bitmap, TexBitmap, true);
   // Blending neighbouring texels would produce alphas between the four chosen ones; nearest
   // filtering keeps them exact, so it is known which columns pass the test.
   texture.setFilterNearest();
   // Turned quads overlapping one another.
   std::vector<Quad> quads;
   for (U32 q = 0; q < 6; q++)
      quads.push_back(turnedQuad(150.0f + 60.0f * F32(q), 160.0f + 15.0f * F32(q), 100.0f, 0.5f * F32(q) + 0.2f));
   pixelProjection();
   MaskShader* cache = MaskShader::getInstance();

   // Only the first drops no fragment that blending would show.
   const struct
   {
      GLenum src, dst;
      // With source alpha blending a clear texel leaves the background unchanged, so dropping it
      // changes nothing. With GL_ONE as source factor the clear yellow still adds its full red and
      // green. With the limit at 0.6 the magenta, alpha 128 / 255 or about 0.5, would show if it
      // were not dropped.
      F32 reference;
   } cases[] = {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.0f},
                {GL_ONE, GL_ONE, 0.0f},
                {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, 0.0f},
                {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0.6f}};
   // Each also as a sprite's run (render mode 0, a tint), which the modulate
   // program draws.
   const ColorF white(1, 1, 1, 1), tint(0.9f, 0.6f, 1.0f, 0.8f);
   for (const auto& c : cases)
      for (const bool sprite : {false, true})
   {
      SCOPED_TRACE(testing::Message() << "blend " << c.src << " " << c.dst << ", alpha above " << c.reference
                                      << (sprite ? ", render mode 0" : ""));
      const ColorF colour = sprite ? tint : white;
      // Builds the whole state anew before each of the two drawings, so that nothing the first one
      // left behind can affect the second. The alpha test does not apply to glClear, so the
      // background is filled whatever the limit is.
      auto background = [&]()
      {
         cache->resetState();
         glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
         glClear(GL_COLOR_BUFFER_BIT);
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_GREATER, c.reference);
         if (sprite)
            cache->applyRenderMode(0, texture.glTextureName(), 0, false, 0, false, 0, false, 0, false, white, white,
                                   white, white);
         cache->enableTexture2D(0);
         cache->bindTexture(0, texture.glTextureName(), false);
         cache->enableBlend();
         cache->setBlendFunc(c.src, c.dst);
         cache->setColor(colour);
      };
      background();
      drawOneByOne(quads);
      const std::vector<U8> oneByOne = frame();

      background();
      // The look repeats the blending and the colour that the background step has set, so both
      // drawings use the same values.
      drawRun(quads, MaskShader::QuadLook{texture.glTextureName(), true, c.src, c.dst, colour});
      EXPECT_TRUE(frame() == oneByOne);
      // A run may draw with the test off where that changes no pixel, but the code after it must
      // find the test as it was.
      EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST)) << "the test is on again after the run";
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   }
   // The alpha test and the clear colour were set directly on GL, so they are put back directly as
   // well.
   glDisable(GL_ALPHA_TEST);
   glClearColor(0, 0, 0, 0);
   cache->resetState();
}
