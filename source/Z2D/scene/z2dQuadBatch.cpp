#include "Z2D/scene/z2dQuadBatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dgl/dglBatch.h"
#include "dgl/glBufferObject.h"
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
} // namespace

void z2dQuadBatch::setProgramEnabled(bool enabled) { dgl::batch::setModulateProgramEnabled(enabled); }

bool z2dQuadBatch::hasProgram() { return dgl::batch::modulateProgram() != 0; }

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

/// The quads' vertices and the index list in buffer objects, shared by every
/// batch and kept for the program's life (a new context makes new ones).
GLVertexStream& z2dQuadBatch::vertexStream()
{
   static GLVertexStream* stream = new GLVertexStream;
   return *stream;
}

GLIndexList& z2dQuadBatch::indexList()
{
   static GLIndexList* list = new GLIndexList(sharedIndices(), MaxQuads * IndicesPerQuad);
   return *list;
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
   // From buffer objects where the driver has them: it then neither scans
   // the indices for their range nor copies the vertices on every draw.
   const U32 bytes = mQuadCount * VerticesPerQuad * U32(sizeof(Vertex));
   GLVertexStream& stream = vertexStream();
   GLIndexList& indexBuffer = indexList();
   bool buffered = false;
   if (indexBuffer.bind())
   {
      if (void* mapped = stream.map(bytes))
      {
         std::memcpy(mapped, mVertices, bytes);
         buffered = stream.unmap();
         if (!buffered)
            stream.unbind();
      }
      if (!buffered)
         indexBuffer.unbind();
   }
   const uintptr_t base = buffered ? 0 : reinterpret_cast<uintptr_t>(mVertices);
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const GLvoid*>(base + offsetof(Vertex, x)));
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const GLvoid*>(base + offsetof(Vertex, u)));

   // The program for white quads is asked for only when a run is white.
   const GLuint program = cache->onlyUnitZeroModulates() ? dgl::batch::modulateProgram() : 0;
   GLuint whiteProgram = 0;
   bool whiteAsked = false;
   GLuint bound = 0;
   const bool alphaTestOn = glIsEnabled(GL_ALPHA_TEST);
   bool alphaTestOff = false;
   // Whether blending by a run's own alpha drops what the test would: the
   // runs set only their blending, which the look gives, so GL is asked once.
   S32 ownAlphaSkips = -1;
   const uintptr_t indices = buffered ? 0 : reinterpret_cast<uintptr_t>(sharedIndices());
   U32 firstQuad = 0;
   bool colourSet = false;
   // The quads carry no colours: each run is drawn in its look's one colour.
   FlatColourScope flat;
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
      // Blending already drops what the alpha test would: a software
      // rasteriser then skips the test on every fragment.
      bool skipAlphaTest = false;
      if (alphaTestOn && MaskShader::blendsByOwnAlpha(look.blend, look.srcFactor, look.dstFactor))
      {
         if (ownAlphaSkips < 0)
            ownAlphaSkips = MaskShader::alphaTestWouldChangeNothing(look.blend, look.srcFactor, look.dstFactor);
         skipAlphaTest = ownAlphaSkips != 0;
      }
      if (skipAlphaTest != alphaTestOff)
      {
         if (skipAlphaTest)
            glDisable(GL_ALPHA_TEST);
         else
            glEnable(GL_ALPHA_TEST);
         alphaTestOff = skipAlphaTest;
      }
      GLuint use = 0;
      if (program && dgl::batch::modulateProgramReads(look.texture))
      {
         use = program;
         if (look.colour == ColorF(1.0f, 1.0f, 1.0f, 1.0f))
         {
            if (!whiteAsked)
            {
               whiteProgram = dgl::batch::modulateProgram(true);
               whiteAsked = true;
            }
            use = whiteProgram;
         }
      }
      if (use != bound)
      {
         glUseProgram(use);
         bound = use;
      }
      glDrawElements(GL_TRIANGLES, GLsizei(record.triangleCount * 3), GL_UNSIGNED_SHORT,
                     reinterpret_cast<const GLvoid*>(indices + firstQuad * IndicesPerQuad * sizeof(U16)));
      firstQuad += record.triangleCount / 2;
      stats().draws++;
   }
   if (bound)
      glUseProgram(0);
   if (alphaTestOff)
      glEnable(GL_ALPHA_TEST);
   stats().quads += mQuadCount;
   stats().flushes++;

   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   // Everything else draws from client memory: nothing stays bound.
   if (buffered)
   {
      stream.unbind();
      indexBuffer.unbind();
   }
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
