#include "dgl/glStateCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dgl/dglBatch.h"
#include "dgl/glBufferObject.h"
#include "platform/platformAssert.h"
#include "platform/platformGL.h"

MaskShader* MaskShader::smInstance = nullptr;

namespace
{
bool gFlatColourEnabled = true;
}

void FlatColourScope::setEnabled(bool enabled) { gFlatColourEnabled = enabled; }

FlatColourScope::FlatColourScope(bool wanted)
{
   if (!wanted || !gFlatColourEnabled)
      return;
   GLint model = GL_SMOOTH;
   glGetIntegerv(GL_SHADE_MODEL, &model);
   if (model != GL_FLAT && !glIsEnabled(GL_LIGHTING))
   {
      glShadeModel(GL_FLAT);
      mSet = true;
   }
}

FlatColourScope::~FlatColourScope()
{
   if (mSet)
      glShadeModel(GL_SMOOTH);
}

MaskShader::MaskShader()
{
   for (U32 i = 0; i < NumUnits; i++)
   {
      textureEnabled[i] = false;
      boundTexture[i] = 0;
      envMode[i] = 0;
      texColor[i] = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      repeat[i] = false;
   }
   blendEnabled = false;
   blendSrc = 0;
   blendDst = 0;
   color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   useShader = false;
   invert = false;
   versionChecked = false;
   versionOk = false;
   shaderSupported = true;
   renderMode = 10;
   program = 0;
   currentProgram = 0;
}

MaskShader* MaskShader::getInstance()
{
   if (!smInstance)
   {
      smInstance = new MaskShader;
      std::atexit(&MaskShader::releaseInstance);
   }
   return smInstance;
}

void MaskShader::releaseInstance()
{
   delete smInstance;
   smInstance = nullptr;
}

void MaskShader::enableBlend()
{
   flushWaitingQuads();
   if (!blendEnabled)
      glEnable(GL_BLEND);
   blendEnabled = true;
}

void MaskShader::disableBlend()
{
   flushWaitingQuads();
   if (blendEnabled)
      glDisable(GL_BLEND);
   blendEnabled = false;
}

void MaskShader::setBlendFunc(U32 src, U32 dst)
{
   flushWaitingQuads();
   if (src != blendSrc || dst != blendDst)
      glBlendFunc(src, dst);
   blendSrc = src;
   blendDst = dst;
}

void MaskShader::setColor(const ColorF& inColor)
{
   flushWaitingQuads();
   const GLfloat c[4] = {inColor.red, inColor.green, inColor.blue, inColor.alpha};
   glColor4fv(c);
   color = inColor;
}

void MaskShader::enableTexture2D(U32 unit)
{
   flushWaitingQuads();
   AssertFatal(unit < NumUnits, "MaskShader: texture unit out of range");
   if (!textureEnabled[unit])
      glEnable(GL_TEXTURE_2D);
   textureEnabled[unit] = true;
}

void MaskShader::disableTexture2D(U32 unit)
{
   flushWaitingQuads();
   AssertFatal(unit < NumUnits, "MaskShader: texture unit out of range");
   if (textureEnabled[unit])
      glDisable(GL_TEXTURE_2D);
   textureEnabled[unit] = false;
}

void MaskShader::bindTexture(U32 unit, U32 glTexture, bool inRepeat)
{
   flushWaitingQuads();
   AssertFatal(unit < NumUnits, "MaskShader: texture unit out of range");
   if (boundTexture[unit] != glTexture)
      glBindTexture(GL_TEXTURE_2D, glTexture);
   boundTexture[unit] = glTexture;
   repeat[unit] = inRepeat;
   setWrapMode(inRepeat ? GL_REPEAT : GL_CLAMP);
}

void MaskShader::setWrapMode(U32 mode)
{
   flushWaitingQuads();
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(mode));
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(mode));
}

void MaskShader::setTexEnvMode(U32 unit, U32 mode)
{
   flushWaitingQuads();
   AssertFatal(unit < NumUnits, "MaskShader: texture unit out of range");
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(mode));
   envMode[unit] = mode;
}

void MaskShader::setTexColor(U32 unit, const ColorF& inColor, bool force)
{
   flushWaitingQuads();
   AssertFatal(unit < NumUnits, "MaskShader: texture unit out of range");
   const ColorF& old = texColor[unit];
   const bool changed = old.red != inColor.red || old.green != inColor.green || old.blue != inColor.blue ||
                        old.alpha != inColor.alpha;
   if (changed || force)
   {
      if (useShader)
      {
         char uniformName[] = "texColor0";
         uniformName[8] = char('0' + unit);
         glUniform4f(glGetUniformLocation(program, uniformName), inColor.red, inColor.green, inColor.blue,
                     inColor.alpha);
      }
      else
      {
         const GLfloat c[4] = {inColor.red, inColor.green, inColor.blue, inColor.alpha};
         glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
      }
   }
   texColor[unit] = inColor;
}

void MaskShader::setInvert(bool value)
{
   flushWaitingQuads();
   if (value != invert)
      glUniform1i(glGetUniformLocation(program, "invert"), value ? 1 : 0);
   invert = value;
}

void MaskShader::unbindProgram()
{
   flushWaitingQuads();
   glUseProgram(0);
   currentProgram = 0;
}

bool MaskShader::QuadLook::operator==(const QuadLook& other) const
{
   if (texture != other.texture || blend != other.blend)
      return false;
   if (!blend)
      return true;
   return src == other.src && dst == other.dst && colour == other.colour;
}

bool MaskShader::changesOnlyRunColour(const QuadLook& look) const
{
   return mRunStarted && look.texture == mRunLook.texture && look.blend == mRunLook.blend && look.src == mRunLook.src &&
          look.dst == mRunLook.dst && !(look == mRunLook);
}

void MaskShader::openQuadRuns()
{
   flushQuads();
   mRunsOpen = true;
   mOwnDrawBefore = false;
}

void MaskShader::closeQuadRuns()
{
   flushQuads();
   mRunsOpen = false;
   mOwnDrawBefore = false;
}

void MaskShader::startQuadRun(const QuadLook& look)
{
   flushQuads();
   mRunLook = look;
   mRunStarted = true;
   mRunQuadByQuad = mOwnDrawBefore;
   mOwnDrawBefore = false;
}

void MaskShader::addQuad(const F32 x[4], const F32 y[4], const F32 s[4], const F32 t[4])
{
   for (U32 k = 0; k < 4; k++)
      mQuadVertices.push_back(QuadVertex{x[k], y[k], s[k], t[k]});
   if (!mRunsOpen)
      flushQuads();
}

namespace
{
// The quad runs' vertex buffer, kept for the program's life (a new context
// makes a new one on first use).
GLVertexStream& quadRunStream()
{
   static GLVertexStream* stream = new GLVertexStream;
   return *stream;
}
} // namespace

bool MaskShader::alphaTestChangesNothing() const
{
   // The look first: it asks GL nothing.
   return blendsByOwnAlpha(mRunLook.blend, mRunLook.src, mRunLook.dst) && glIsEnabled(GL_ALPHA_TEST) &&
          alphaTestWouldChangeNothing(mRunLook.blend, mRunLook.src, mRunLook.dst);
}

bool MaskShader::blendsByOwnAlpha(bool blend, U32 src, U32 dst)
{
   return blend && src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA;
}

bool MaskShader::alphaTestWouldChangeNothing(bool blend, U32 src, U32 dst)
{
   // Blended by its own alpha, a fragment of alpha 0 leaves the target exactly
   // as it was (source times 0 plus target times 1), so a test that drops
   // just those fragments changes no pixel. Stencil, depth and a logic op
   // would still see them.
   if (!blendsByOwnAlpha(blend, src, dst))
      return false;
   if (!glIsEnabled(GL_BLEND) || glIsEnabled(GL_STENCIL_TEST) ||
       glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_COLOR_LOGIC_OP))
      return false;
   GLint func = 0, srcRGB = 0, dstRGB = 0, srcAlpha = 0, dstAlpha = 0, equationRGB = 0, equationAlpha = 0;
   GLfloat reference = -1.0f;
   glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
   glGetFloatv(GL_ALPHA_TEST_REF, &reference);
   glGetIntegerv(GL_BLEND_SRC_RGB, &srcRGB);
   glGetIntegerv(GL_BLEND_DST_RGB, &dstRGB);
   glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
   glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
   glGetIntegerv(GL_BLEND_EQUATION_RGB, &equationRGB);
   glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equationAlpha);
   return func == GL_GREATER && reference == 0.0f && srcRGB == GL_SRC_ALPHA && srcAlpha == GL_SRC_ALPHA &&
          dstRGB == GL_ONE_MINUS_SRC_ALPHA && dstAlpha == GL_ONE_MINUS_SRC_ALPHA && equationRGB == GL_FUNC_ADD &&
          equationAlpha == GL_FUNC_ADD;
}

bool MaskShader::onlyUnitZeroModulates() const
{
   for (U32 unit = 1; unit < NumUnits; unit++)
      if (textureEnabled[unit])
         return false;
   for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_COLOR_SUM, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_Q,
                      GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D})
      if (glIsEnabled(cap))
         return false;
   return true;
}

U32 MaskShader::runProgram() const
{
   // A run's first quad left render mode 0 on unit 0 (the active unit) with
   // the run's texture bound; GL is asked whether texturing is on, as fixed
   // function draws untextured otherwise.
   if (currentProgram != 0 || renderMode != 0 || !textureEnabled[0] || envMode[0] != GL_MODULATE ||
       boundTexture[0] != mRunLook.texture || !glIsEnabled(GL_TEXTURE_2D) || !onlyUnitZeroModulates())
      return 0;
   // The run's quads carry no colours: GL's current colour is theirs.
   GLfloat colour[4];
   glGetFloatv(GL_CURRENT_COLOR, colour);
   const bool white = colour[0] == 1.0f && colour[1] == 1.0f && colour[2] == 1.0f && colour[3] == 1.0f;
   const U32 program = dgl::batch::modulateProgram(white);
   return program && dgl::batch::modulateProgramReads(mRunLook.texture) ? program : 0;
}

void MaskShader::flushQuads() { drawWaitingQuads(mRunQuadByQuad); }

void MaskShader::flushQuadsForOwnDraw()
{
   drawWaitingQuads(true);
   mOwnDrawBefore = true;
}

void MaskShader::drawWaitingQuads(bool quadByQuad)
{
   const bool inRun = mRunStarted;
   mRunStarted = false;
   mRunQuadByQuad = false;
   if (mQuadVertices.empty())
      return;
   // A blended sprite drawn alone sends its colour before its quad (the run's
   // first quad already follows the colour its sprite set). After a state
   // change GL then draws the first of such quads alone and the rest
   // together; a run of them does the same.
   const bool colourPerQuad = inRun && mRunLook.blend;
   if (quadByQuad)
   {
      // The very calls a plain sprite makes when it draws alone, with the
      // state its run's first quad set.
      const GLfloat c[4] = {color.red, color.green, color.blue, color.alpha};
      for (size_t first = 0; first < mQuadVertices.size(); first += 4)
      {
         if (colourPerQuad && first > 0)
            glColor4fv(c);
         glBegin(GL_QUADS);
         for (size_t k = first; k < first + 4; k++)
         {
            glTexCoord2f(mQuadVertices[k].s, mQuadVertices[k].t);
            glVertex2f(mQuadVertices[k].x, mQuadVertices[k].y);
         }
         glEnd();
      }
      mQuadVertices.clear();
      return;
   }
   // The same vertices immediate mode would send, so the same pixels; the
   // colour stays the current one. Arrays someone left on must not be read.
   glClientActiveTextureARB(GL_TEXTURE0_ARB);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   // From a buffer object where the driver has one: it then copies no client
   // memory on every draw.
   const U32 bytes = U32(mQuadVertices.size() * sizeof(QuadVertex));
   GLVertexStream& stream = quadRunStream();
   bool buffered = false;
   if (void* mapped = stream.map(bytes))
   {
      std::memcpy(mapped, mQuadVertices.data(), bytes);
      buffered = stream.unmap();
      if (!buffered)
         stream.unbind();
   }
   const uintptr_t base = buffered ? 0 : reinterpret_cast<uintptr_t>(mQuadVertices.data());
   // The alpha test costs a software rasteriser work on every fragment.
   const bool skipAlphaTest = inRun && alphaTestChangesNothing();
   if (skipAlphaTest)
      glDisable(GL_ALPHA_TEST);
   const U32 program = inRun ? runProgram() : 0;
   if (program)
      glUseProgram(program);
   // No colour array: every vertex has GL's current colour. Its GL calls pay
   // only for a run in a colour fixed function reads: white runs take a
   // program that reads none, and quads drawn one by one would pay them per
   // quad. Under a program a software rasteriser takes other texels than
   // fixed function with colours taken per triangle.
   FlatColourScope flat(inRun && !program && !(color == ColorF(1.0f, 1.0f, 1.0f, 1.0f)));
   glVertexPointer(2, GL_FLOAT, sizeof(QuadVertex), reinterpret_cast<const GLvoid*>(base + offsetof(QuadVertex, x)));
   glTexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), reinterpret_cast<const GLvoid*>(base + offsetof(QuadVertex, s)));
   // As quads, not triangles: a software rasteriser splits and samples a
   // quad its own way, and this way a run takes the very texels of the same
   // quads sent one by one in immediate mode. Where one vertex of a draw
   // lies outside the view, the whole draw is clipped, which moves texels at
   // ties in all of its quads: so the quads share draws as immediate mode's do.
   const GLsizei count = GLsizei(mQuadVertices.size());
   if (colourPerQuad && count > 4)
   {
      glDrawArrays(GL_QUADS, 0, 4);
      glDrawArrays(GL_QUADS, 4, count - 4);
   }
   else
      glDrawArrays(GL_QUADS, 0, count);
   if (program)
      glUseProgram(0);
   if (skipAlphaTest)
      glEnable(GL_ALPHA_TEST);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   // Everything else draws from client memory: nothing stays bound.
   if (buffered)
      stream.unbind();
   mQuadVertices.clear();
}
