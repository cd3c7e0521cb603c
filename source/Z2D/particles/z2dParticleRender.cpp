// Drawing one emitter's live particles as textured, coloured quads. The
// quads of one emitter go to GL as vertex arrays with a colour per vertex,
// one draw per run of particles that share a texture (split into parts of a
// few thousand vertices), in the particle order.
#include <algorithm>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/scene/z2dQuadBatch.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"

namespace
{
struct ParticleVertex
{
   F32 x, y, u, v;
   F32 r, g, b, a;
};

/// Reused by every emitter's draw, so drawing allocates only when it grows.
std::vector<ParticleVertex>& vertexStore()
{
   static std::vector<ParticleVertex>* store = new std::vector<ParticleVertex>;
   return *store;
}

/// Vertices per draw call: small enough that the driver copies each part of a
/// large emitter into upload memory it already holds.
constexpr U32 VerticesPerDraw = 4096;

void drawRun(U32 first, U32 count)
{
   for (U32 done = 0; done < count; done += VerticesPerDraw)
      glDrawArrays(GL_QUADS, GLint(first + done), GLsizei(std::min(VerticesPerDraw, count - done)));
}
} // namespace

void z2dParticleEmitter::renderParticles()
{
   z2dParticleEffect* effect = getParentEffect();
   if (mActiveParticleCount == 0 || !effect)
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

   std::vector<ParticleVertex>& vertices = vertexStore();
   vertices.resize(size_t(mActiveParticleCount) * 4);
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, sizeof(ParticleVertex), &vertices[0].x);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex), &vertices[0].u);
   glEnableClientState(GL_COLOR_ARRAY);
   glColorPointer(4, GL_FLOAT, sizeof(ParticleVertex), &vertices[0].r);

   // Oldest first, so the newest ends on top; the reverse with first-in-front.
   const bool newestFirst = mFirstInFrontOrder;
   z2dParticle* p = newestFirst ? firstParticle() : lastParticle();
   U32 vertexCount = 0;
   U32 runStart = 0;
   for (; !isSentinel(p); p = newestFirst ? p->next : p->previous)
   {
      if (mUsingAnimation)
      {
         const TextureRef& frameTexture = p->controller.getFrameTexture();
         const U32 name = frameTexture.isNull() ? 0 : frameTexture.glTextureName();
         if (name != texture || vertexCount == 0)
         {
            drawRun(runStart, vertexCount - runStart);
            runStart = vertexCount;
            texture = name;
            cache->bindTexture(0, texture, true);
         }
         const F32* c = p->controller.getFrameTexCoords();
         left = c[0];
         top = c[1];
         right = c[2];
         bottom = c[3];
         if (mFlipX)
            std::swap(left, right);
         if (mFlipY)
            std::swap(top, bottom);
      }
      const F32 u[4] = {left, right, right, left};
      const F32 v[4] = {top, top, bottom, bottom};
      const ColorF& colour = p->colour;
      for (U32 i = 0; i < 4; i++)
         vertices[vertexCount + i] =
             ParticleVertex{p->worldCorners[i].x, p->worldCorners[i].y, u[i],        v[i],
                            colour.red,           colour.green,         colour.blue, colour.alpha};
      vertexCount += 4;
   }
   drawRun(runStart, vertexCount - runStart);

   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   cache->setColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   cache->disableTexture2D(0);
   glPopMatrix();
}
