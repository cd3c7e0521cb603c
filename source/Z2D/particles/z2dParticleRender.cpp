// Drawing one emitter's live particles as textured, coloured quads. The
// quads of one emitter are written in the particle order to a vertex buffer
// object kept across frames (without buffer objects, to client memory) and
// drawn as GL_QUADS, one draw per run of particles that share a texture.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/scene/z2dQuadBatch.h"
#include "dgl/glBufferObject.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"

namespace
{
struct ParticleVertex
{
   F32 x, y, u, v;
   F32 r, g, b, a;
};

/// A stretch of the vertices drawn with one texture.
struct TextureRun
{
   U32 firstVertex;
   U32 vertexCount;
   U32 texture;
};

/// Reused by every emitter's draw, so drawing allocates only when they grow.
std::vector<ParticleVertex>& vertexStore()
{
   static std::vector<ParticleVertex>* store = new std::vector<ParticleVertex>;
   return *store;
}
std::vector<TextureRun>& runStore()
{
   static std::vector<TextureRun>* store = new std::vector<TextureRun>;
   return *store;
}
GLVertexStream& vertexStream()
{
   static GLVertexStream* stream = new GLVertexStream;
   return *stream;
}

/// Client-memory quads per draw call: few enough that the driver copies each
/// part of a large emitter into upload memory it already holds.
constexpr U32 ClientQuadsPerDraw = 1024;
/// A large emitter reaches GL from the buffer in parts of at most this many
/// quads, each flushed before the next is sent, so that a software
/// rasteriser draws one part while the driver transforms and bins the next.
constexpr U32 BufferedQuadsPerDraw = 8192;

/// Points the three arrays at `base`, an address in client memory or an
/// offset into the bound buffer.
void setPointers(uintptr_t base)
{
   glVertexPointer(2, GL_FLOAT, sizeof(ParticleVertex),
                   reinterpret_cast<const GLvoid*>(base + offsetof(ParticleVertex, x)));
   glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex),
                     reinterpret_cast<const GLvoid*>(base + offsetof(ParticleVertex, u)));
   glColorPointer(4, GL_FLOAT, sizeof(ParticleVertex),
                  reinterpret_cast<const GLvoid*>(base + offsetof(ParticleVertex, r)));
}

/// Draws a run's quads as GL_QUADS in parts of at most `perDraw` quads, all
/// of about one size: a software rasteriser takes other texels on a few
/// quads drawn alone than on the same quads inside a larger draw, so a short
/// last part would change pixels. `unflushed` counts the quads sent since
/// the last flush, across runs; with `flush` a part that would take it past
/// `perDraw` is sent after a flush.
void drawRun(U32 firstVertex, U32 vertexCount, U32 perDraw, bool flush, U32& unflushed)
{
   const U32 quads = vertexCount / 4;
   const U32 parts = (quads + perDraw - 1) / perDraw;
   for (U32 part = 0, done = 0; part < parts; part++)
   {
      const U32 n = (quads - done) / (parts - part);
      if (flush && unflushed != 0 && unflushed + n > perDraw)
      {
         glFlush();
         unflushed = 0;
      }
      glDrawArrays(GL_QUADS, GLint(firstVertex + done * 4), GLsizei(n * 4));
      unflushed += n;
      done += n;
   }
}
} // namespace

void z2dParticleEmitter::renderParticles()
{
   z2dParticleEffect* effect = getParentEffect();
   const U32 particleCount = getActiveParticleCount();
   if (particleCount == 0 || !effect)
      return;
   z2dImageMapDatablock* map = nullptr;
   if (mUsingAnimation)
   {
      z2dAnimationDatablock* animation = mController.getAnimation();
      if (!animation || animation->getValidatedFrames().empty())
         return;
   }
   else
   {
      map = getImageMap();
      if (!map || mImageMapFrame >= map->getFrameCount() || !map->getFrameTexture(mImageMapFrame))
         return;
   }

   // Whatever the sprites gathered is drawn first, so the picture keeps its order.
   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   if (cache->currentProgram)
      cache->unbindProgram();

   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   if (mIntenseParticles)
   {
      cache->enableBlend();
      cache->setBlendFunc(GL_SRC_ALPHA, GL_ONE);
   }
   else if (mBlending)
   {
      cache->enableBlend();
      cache->setBlendFunc(mSrcBlendFactor, mDstBlendFactor);
   }
   else
      cache->disableBlend();

   glActiveTextureARB(GL_TEXTURE0_ARB);
   cache->enableTexture2D(0);
   cache->setTexEnvMode(0, GL_MODULATE);

   F32 left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
   U32 texture = 0;
   if (!mUsingAnimation)
   {
      F32 coords[6];
      map->getFrameTexCoords(mImageMapFrame, coords);
      left = coords[0];
      top = coords[1];
      right = coords[2];
      bottom = coords[3];
      texture = map->getFrameTexture(mImageMapFrame);
      if (mFlipX)
         std::swap(left, right);
      if (mFlipY)
         std::swap(top, bottom);
      cache->bindTexture(0, texture, false);
   }

   if (mAttachPositionToEmitter)
   {
      glTranslatef(effect->getPosition().x, effect->getPosition().y, 0.0f);
      if (mAttachRotationToEmitter)
         glRotatef(effect->getPhysics().getRenderRotation(), 0.0f, 0.0f, 1.0f);
   }

   // Oldest first, so the newest ends on top; the reverse with first-in-front.
   const bool newestFirst = mFirstInFrontOrder;
   const U32 vertexCount = particleCount * 4;
   std::vector<TextureRun>& runs = runStore();
   const auto writeVertices = [&](ParticleVertex* out)
   {
      runs.clear();
      if (!mUsingAnimation)
         runs.push_back(TextureRun{0, vertexCount, texture});
      F32 u[4] = {left, right, right, left};
      F32 v[4] = {top, top, bottom, bottom};
      U32 written = 0;
      const S32 step = newestFirst ? -1 : 1;
      for (U32 slot = newestFirst ? mEndSlot - 1 : mFirstSlot; written < vertexCount; slot += step)
      {
         if (mUsingAnimation)
         {
            const z2dAnimationController& controller = particleController(slot);
            const TextureRef& frameTexture = controller.getFrameTexture();
            const U32 name = frameTexture.isNull() ? 0 : frameTexture.glTextureName();
            if (runs.empty() || runs.back().texture != name)
               runs.push_back(TextureRun{written, 0, name});
            runs.back().vertexCount += 4;
            const F32* c = controller.getFrameTexCoords();
            u[0] = u[3] = mFlipX ? c[2] : c[0];
            u[1] = u[2] = mFlipX ? c[0] : c[2];
            v[0] = v[1] = mFlipY ? c[3] : c[1];
            v[2] = v[3] = mFlipY ? c[1] : c[3];
         }
         const ColorF& colour = mColours[slot];
         const z2dVector* corners = mQuads[slot].worldCorners;
         ParticleVertex* quad = out + written;
         for (U32 i = 0; i < 4; i++)
            quad[i] = ParticleVertex{corners[i].x, corners[i].y, u[i],        v[i],
                                     colour.red,   colour.green, colour.blue, colour.alpha};
         written += 4;
      }
      if (!mUsingAnimation)
         runs.back().vertexCount = written;
   };

   GLVertexStream& stream = vertexStream();
   bool buffered = false;
   if (void* mapped = stream.map(vertexCount * U32(sizeof(ParticleVertex))))
   {
      writeVertices(static_cast<ParticleVertex*>(mapped));
      buffered = stream.unmap();
      if (!buffered)
         stream.unbind();
   }
   if (!buffered)
   {
      std::vector<ParticleVertex>& vertices = vertexStore();
      vertices.resize(vertexCount);
      writeVertices(vertices.data());
   }

   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   U32 unflushed = 0;
   setPointers(buffered ? 0 : reinterpret_cast<uintptr_t>(vertexStore().data()));
   // Blending by their own alpha already drops what the scene's alpha test
   // would: a software rasteriser then skips the test on every fragment.
   const bool blendsOwnAlpha =
       !mIntenseParticles && MaskShader::blendsByOwnAlpha(mBlending, mSrcBlendFactor, mDstBlendFactor);
   const bool skipAlphaTest = blendsOwnAlpha && glIsEnabled(GL_ALPHA_TEST) &&
                              MaskShader::alphaTestWouldChangeNothing(true, mSrcBlendFactor, mDstBlendFactor);
   if (skipAlphaTest)
      glDisable(GL_ALPHA_TEST);
   // Colours stay interpolated although a particle's four corners carry one:
   // taken once per triangle from an array, a software rasteriser takes
   // other texels where a pixel centre lies on a texel edge.
   for (const TextureRun& run : runs)
   {
      if (mUsingAnimation)
         cache->bindTexture(0, run.texture, true);
      drawRun(run.firstVertex, run.vertexCount, buffered ? BufferedQuadsPerDraw : ClientQuadsPerDraw, buffered,
              unflushed);
   }
   if (skipAlphaTest)
      glEnable(GL_ALPHA_TEST);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   // Other code draws from client memory: nothing stays bound.
   if (buffered)
      stream.unbind();
   cache->setColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   cache->disableTexture2D(0);
   glPopMatrix();
}
