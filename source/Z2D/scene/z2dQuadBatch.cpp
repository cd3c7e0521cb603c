#include "Z2D/scene/z2dQuadBatch.h"

#include <algorithm>

#include "dgl/dglBatch.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"
#include "platformWin32/winGLBinding.h"

namespace
{
/// The process-wide list; never freed, so that a batch destroyed at exit
/// can still take itself out of it.
Vector<z2dQuadBatch*>& batchList()
{
   static Vector<z2dQuadBatch*>* list = new Vector<z2dQuadBatch*>;
   return *list;
}
// The fixed-function modulate of texture unit 0 as a program: llvmpipe
// shades it for less than the fixed-function pipeline it replaces, with the
// same pixels (same transform, texture matrix, projective lookup and
// clamped colour).
const char* const VertexSource = "#version 120\n"
                                 "void main()\n"
                                 "{\n"
                                 "   gl_Position = ftransform();\n"
                                 "   gl_FrontColor = gl_Color;\n"
                                 "   gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
                                 "}\n";
const char* const FragmentSource = "#version 120\n"
                                   "uniform sampler2D quadImage;\n"
                                   "void main() { gl_FragColor = texture2DProj(quadImage, gl_TexCoord[0]) * gl_Color; }\n";

bool gProgramEnabled = true;

struct Program
{
   HGLRC context = nullptr;
   bool tried = false;
   GLuint id = 0;
   GLint image = -1;
};
Program gProgram;

void buildProgram()
{
   gProgram.tried = true;
   gProgram.id = 0;
   if (!plxgl_glCreateShader.isBound() || !plxgl_glGetUniformLocation.isBound())
      return;
   const GLuint program = dgl::batch::linkProgram(VertexSource, FragmentSource);
   if (!program)
      return;
   gProgram.id = program;
   gProgram.image = glGetUniformLocation(program, "quadImage");
   glUseProgram(program);
   glUniform1i(gProgram.image, 0);
   glUseProgram(0);
}

// The program of the current context, 0 when it has none; a new context at
// a deleted one's address is told apart by asking GL about the name.
GLuint currentProgram()
{
   if (!gProgramEnabled)
      return 0;
   const HGLRC context = dwglGetCurrentContext();
   if (context != gProgram.context)
   {
      gProgram = Program{};
      gProgram.context = context;
   }
   if (gProgram.id && dgl::batch::programLost(gProgram.id, "quadImage", gProgram.image))
      gProgram.tried = false;
   if (!gProgram.tried)
      buildProgram();
   return gProgram.id;
}

// The program stands in for the fixed-function modulate only where that is
// all fixed function would do: unit 0 alone, no lighting, fog, colour sum or
// texture coordinate generation.
bool fixedFunctionIsPlain(const MaskShader& cache)
{
   for (U32 unit = 1; unit < MaskShader::NumUnits; unit++)
      if (cache.textureEnabled[unit])
         return false;
   for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_COLOR_SUM, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_Q,
                      GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D})
      if (glIsEnabled(cap))
         return false;
   return true;
}

// Texels the program reads as fixed function does: a texture with an image
// (fixed function draws without an incomplete one) that is not alpha only.
bool programReads(U32 texture)
{
   if (texture == 0 || dgl::batch::isAlphaOnly(texture))
      return false;
   GLint width = 0;
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
   return width > 0;
}
} // namespace

void z2dQuadBatch::setProgramEnabled(bool enabled) { gProgramEnabled = enabled; }

bool z2dQuadBatch::hasProgram() { return currentProgram() != 0; }

bool z2dQuadBatch::Look::operator==(const Look& other) const
{
   return texture == other.texture && blend == other.blend && srcFactor == other.srcFactor &&
          dstFactor == other.dstFactor && colour.red == other.colour.red && colour.green == other.colour.green &&
          colour.blue == other.colour.blue && colour.alpha == other.colour.alpha;
}

const U16* z2dQuadBatch::sharedIndices()
{
   // Six per quad k: 4k, 4k + 1, 4k + 2 and 4k + 1, 4k + 2, 4k + 3, for every
   // quad the vertex store holds, so that no run can index past the list.
   static U16 indices[MaxQuads * IndicesPerQuad];
   static const bool built = []
   {
      for (U32 k = 0; k < MaxQuads; k++)
      {
         U16* out = indices + k * IndicesPerQuad;
         const U16 base = U16(k * VerticesPerQuad);
         out[0] = base;
         out[1] = U16(base + 1);
         out[2] = U16(base + 2);
         out[3] = U16(base + 1);
         out[4] = U16(base + 2);
         out[5] = U16(base + 3);
      }
      return true;
   }();
   (void)built;
   return indices;
}

z2dQuadBatch::z2dQuadBatch() : mQuadCount(0) { sharedIndices(); }

z2dQuadBatch::~z2dQuadBatch() { unregisterBatch(this); }

void z2dQuadBatch::addQuad(const F32 corners[8], U32 texture, F32 left, F32 top, F32 right, F32 bottom)
{
   Look look;
   look.texture = texture;
   addQuad(corners, look, left, top, right, bottom);
}

void z2dQuadBatch::addQuad(const F32 corners[8], const Look& look, F32 left, F32 top, F32 right, F32 bottom)
{
   if (mQuadCount == MaxQuads)
      flush(true);
   // Corners 0, 3, 1, 2: the index pattern then makes the triangles (0, 3, 1)
   // and (3, 1, 2), which cover the quad.
   Vertex* v = mVertices + mQuadCount * VerticesPerQuad;
   v[0] = {corners[0], corners[1], left, top};
   v[1] = {corners[6], corners[7], left, bottom};
   v[2] = {corners[2], corners[3], right, top};
   v[3] = {corners[4], corners[5], right, bottom};
   mQuadCount++;
   if (mBatches.empty() || !(mBatches.last().look == look))
   {
      BatchRecord record;
      record.look = look;
      record.triangleCount = 0;
      mBatches.push_back(record);
   }
   mBatches.last().triangleCount += 2;
}

void z2dQuadBatch::flush(bool reset)
{
   if (mQuadCount == 0)
      return;

   MaskShader* cache = MaskShader::getInstance();
   if (cache->currentProgram)
      cache->unbindProgram();
   glActiveTextureARB(GL_TEXTURE0_ARB);
   cache->enableTexture2D(0);
   cache->setTexEnvMode(0, GL_MODULATE);
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &mVertices[0].x);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &mVertices[0].u);

   const GLuint program = fixedFunctionIsPlain(*cache) ? currentProgram() : 0;
   bool programOn = false;
   const U16* indices = sharedIndices();
   U32 firstQuad = 0;
   bool colourSet = false;
   for (const BatchRecord& record : mBatches)
   {
      const Look& look = record.look;
      if (look.blend)
      {
         cache->enableBlend();
         cache->setBlendFunc(look.srcFactor, look.dstFactor);
      }
      else
         cache->disableBlend();
      // The cache always reaches GL for the colour; skip repeats of one run's.
      if (!colourSet || !(cache->color == look.colour))
         cache->setColor(look.colour);
      colourSet = true;
      if (cache->boundTexture[0] != look.texture)
         glBindTexture(GL_TEXTURE_2D, look.texture);
      cache->boundTexture[0] = look.texture;
      const bool useProgram = program && programReads(look.texture);
      if (useProgram != programOn)
      {
         glUseProgram(useProgram ? program : 0);
         programOn = useProgram;
      }
      glDrawElements(GL_TRIANGLES, GLsizei(record.triangleCount * 3), GL_UNSIGNED_SHORT,
                     indices + firstQuad * IndicesPerQuad);
      firstQuad += record.triangleCount / 2;
      stats().draws++;
   }
   if (programOn)
      glUseProgram(0);
   stats().quads += mQuadCount;
   stats().flushes++;

   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   cache->disableTexture2D(0);
   cache->disableBlend();

   if (reset)
   {
      mQuadCount = 0;
      mBatches.clear();
   }
}

void z2dQuadBatch::flushAll(bool reset)
{
   Vector<z2dQuadBatch*>& list = batchList();
   for (U32 i = 0; i < list.size(); i++)
      list[i]->flush(reset);
}

void z2dQuadBatch::flushPending()
{
   Vector<z2dQuadBatch*>& list = batchList();
   for (U32 i = 0; i < list.size(); i++)
      if (!list[i]->isEmpty())
      {
         flushAll(true);
         return;
      }
}

void z2dQuadBatch::registerBatch(z2dQuadBatch* batch)
{
   Vector<z2dQuadBatch*>& list = batchList();
   if (batch && std::find(list.begin(), list.end(), batch) == list.end())
      list.push_back(batch);
}

void z2dQuadBatch::unregisterBatch(z2dQuadBatch* batch)
{
   Vector<z2dQuadBatch*>& list = batchList();
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == batch)
      {
         list.erase(i);
         return;
      }
}

const Vector<z2dQuadBatch*>& z2dQuadBatch::getRegisteredBatches() { return batchList(); }

z2dQuadBatch* z2dQuadBatch::getSpriteBatch()
{
   static z2dQuadBatch* batch = []
   {
      z2dQuadBatch* made = new z2dQuadBatch;
      registerBatch(made);
      return made;
   }();
   return batch;
}

z2dQuadBatch::Stats& z2dQuadBatch::stats()
{
   static Stats counters;
   return counters;
}
