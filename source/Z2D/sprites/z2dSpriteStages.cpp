// The sprites' stage setters, the stage texture lookup with its optional
// texture matrix, and the plain and staged draws through the mask shader.
#include "Z2D/sprites/z2dSpriteStages.h"

#include <cmath>

#include "Z2D/sprites/z2dAnimatedSprite.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

namespace
{
// Draws a sprite's frame either plainly or combined with up to four stage textures, each taken
// from the current picture of another scene object. The setters bind objects to stages and switch
// them on, and draw then asks setupStage for each stage's picture, chooses a render mode from the
// stages present and emits one quad with a coordinate set per texture unit. Stage 0 is the gate:
// while it is disabled, the plain path runs. Texture matrices and the active unit are shared GL
// state, so draw resets them before it returns from a staged draw.
const ColorF White(1.0f, 1.0f, 1.0f, 1.0f);

// Decides the unit layout in draw: with a program the main frame sits on unit 0 and the stages
// follow it, without one the stages come first.
bool programActive()
{
   const MaskShader* cache = MaskShader::getInstance();
   return cache->useShader && cache->program != 0;
}
} // namespace

z2dSpriteStages::z2dSpriteStages(const char* className, Kind kind, U32 stageCount)
    : mClassName(className), mKind(kind), mStageCount(stageCount), mEnabled{}, mRepeat{}, mUsePositive(true),
      mMaskFlipX(false), mMaskFlipY(false), mTransformTexture(false), mInvertMainTex(false)
{
   // Covers all MaxStages slots, not just those in use, so every name can be passed to a %s in a
   // message.
   for (U32 i = 0; i < MaxStages; i++)
      mNames[i] = StringTable_insert("");
}

// With three stages, 7 selects stage 2 and -1 selects stage 0. The stage count must be at least 1,
// since the unsigned subtraction would wrap for 0, and at most MaxStages, the length of the
// arrays.
U32 z2dSpriteStages::clampStage(S32 stage) const
{
   if (stage < 0)
      return 0;
   return U32(stage) >= mStageCount ? mStageCount - 1 : U32(stage);
}

void z2dSpriteStages::setTexObjectName(const char* name, S32 stage)
{
   const U32 s = clampStage(stage);
   mNames[s] = StringTable_insert(name ? name : "");
   // The name is resolved once, at this call. An object registered under it later is not picked up
   // until the name is set again.
   mObjects[s] = name && *name ? dynamic_cast<z2dSceneObject*>(Sim::lookupObject(name)) : nullptr;
   if (!mObjects[s])
   {
      Con::printError("%s::setTexObjectName: texture object %s not in scenegraph", mClassName, mNames[s]);
      mEnabled[s] = false;
      return;
   }
   // A successful lookup switches the stage on by itself, except for animated sprites, which need
   // a separate setRenderTexture call. A failed lookup switches it off for every kind.
   if (mKind != AnimatedSpriteStages)
      mEnabled[s] = true;
}

void z2dSpriteStages::setRenderTexture(bool enable, S32 stage)
{
   const U32 s = clampStage(stage);
   // Only enabling needs an object. A refused request leaves the switch as it was, and disabling
   // goes through even when the stage is empty.
   if (enable && !mObjects[s])
   {
      if (mKind == StaticSpriteStages)
         Con::printError("%s::setRenderTexture: texture object of stage %i is empty", mClassName, S32(s));
      else if (mKind == VectorShapeStages)
         Con::printError("%s::setRenderTexture: texture object %s of stage %i not in scenegraph", mClassName, mNames[s],
                         S32(s));
      else
         Con::printError("%s::setRenderTexture: texture object %s not in scenegraph", mClassName, mNames[s]);
      return;
   }
   mEnabled[s] = enable;
}

void z2dSpriteStages::setTrackMaskFlip(z2dSceneObject* owner, bool value)
{
   if (mKind != AnimatedSpriteStages && !mEnabled[0])
   {
      Con::printWarning("trying to setTrackMaskFlip of Object %d and texture %s, but doRenderTexture is false",
                        S32(owner->getId()), mNames[0]);
      return;
   }
   // True clears both mask flips. False records whether the owner and the object of stage 0 are
   // flipped differently at this moment; a later flip of either is not noticed until the next
   // call.
   if (value)
   {
      mMaskFlipX = mMaskFlipY = false;
      return;
   }
   z2dSceneObject* texture = mObjects[0];
   if (!texture)
      return;
   mMaskFlipX = owner->getFlipX() != texture->getFlipX();
   mMaskFlipY = owner->getFlipY() != texture->getFlipY();
}

bool z2dSpriteStages::getObjectFrame(z2dSceneObject* object, z2dSpriteFrame& out)
{
   if (z2dAnimatedSprite* animated = dynamic_cast<z2dAnimatedSprite*>(object))
   {
      const z2dAnimationController& controller = animated->getController();
      if (!controller.getImageMap())
         return false;
      // A null texture handle becomes name 0, which the return below reports as no picture.
      out.texture = controller.getFrameTexture().isNull() ? 0 : controller.getFrameTexture().glTextureName();
      for (U32 i = 0; i < 4; i++)
         out.rect[i] = controller.getFrameTexCoords()[i];
      return out.texture != 0;
   }
   if (z2dStaticSprite* sprite = dynamic_cast<z2dStaticSprite*>(object))
   {
      z2dImageMapDatablock* map = sprite->getImageMap();
      if (!map || !map->getFrameCount())
         return false;
      // The lock is held over both frame queries and released on the one path out, so any return
      // added in between must unlock too.
      map->lockImageMap();
      out.texture = map->getFrameTexture(sprite->getFrame());
      F32 coords[6];
      map->getFrameTexCoords(sprite->getFrame(), coords);
      for (U32 i = 0; i < 4; i++)
         out.rect[i] = coords[i];
      map->unlockImageMap();
      return out.texture != 0;
   }
   return false;
}

bool z2dSpriteStages::setupStage(z2dSceneObject* owner, U32 stage, z2dSpriteFrame& out, ColorF& colour)
{
   z2dSceneObject* texture = mObjects[stage];
   // A deleted texture object, or one that shows no sprite frame, is skipped.
   if (!texture || !getObjectFrame(texture, out))
      return false;
   // Animated sprites get white here because draw fetches the colour of their stage 0 object
   // itself.
   colour = mKind != AnimatedSpriteStages ? texture->getBlendColour() : White;
   if (!mTransformTexture)
      return true;

   F32 angle = texture->getRotation();
   if (mKind == StaticSpriteStages && owner->getUseMaskRotation())
      angle = owner->getMaskRotationObject()->getRotation() + owner->getMaskRotationOffset();
   const F32 minU = out.rect[0], minV = out.rect[1], maxU = out.rect[2], maxV = out.rect[3];
   const F32 cu = (minU + maxU) * 0.5f, cv = (minV + maxV) * 0.5f;
   const F32 du = maxU - minU, dv = maxV - minV;
   // The ratios below divide by both extents. An empty frame still counts as a picture, but is
   // drawn without a matrix.
   if (du == 0.0f || dv == 0.0f)
      return true;
   // These factors even out a frame that is not square in texture space while it is rotated. A 0.5
   // by 0.25 frame gives kx = 0.75 and ky = 1.5, a square one gives 1 and 1, and without rotation
   // they cancel out.
   const F32 kx = (dv / du + 1.0f) * 0.5f, ky = (du / dv + 1.0f) * 0.5f;
   const F32 dx = owner->getPosition().x - texture->getPosition().x;
   const F32 dy = owner->getPosition().y - texture->getPosition().y;
   const F32 t = -angle * F32(M_PI) / 180.0f;
   const F32 c = std::cos(t), s = std::sin(t);
   const z2dVector& ts = texture->getSize();
   const z2dVector& os = owner->getSize();
   if (ts.x == 0.0f || ts.y == 0.0f)
      return true;
   glMatrixMode(GL_TEXTURE);
   glLoadIdentity();
   // GL applies the last call first, so read upwards: centre the coordinates, scale to the owner's
   // size, flip, rotate by the difference in angle, divide by the texture object's size, move to
   // the final centre. At angle 0, an owner 5 units to the right of an object 10 wide shifts u by
   // half of du.
   glTranslatef((c * dx - s * dy) * du / ts.x + cu, (s * dx + c * dy) * dv / ts.y + cv, 0.0f);
   glScalef(1.0f / (ts.x * kx), 1.0f / (ts.y * ky), 1.0f);
   glRotatef(owner->getRotation() - angle, 0.0f, 0.0f, 1.0f);
   if (mMaskFlipY)
      glScalef(1.0f, -1.0f, 1.0f);
   if (mMaskFlipX)
      glScalef(-1.0f, 1.0f, 1.0f);
   glScalef(os.x, os.y, 1.0f);
   glScalef(kx, ky, 1.0f);
   glTranslatef(-cu, -cv, 0.0f);
   // The rest of the drawing expects matrix calls to reach the modelview stack.
   glMatrixMode(GL_MODELVIEW);
   return true;
}

void z2dSpriteStages::applyPlain(const z2dSpriteFrame& main)
{
   MaskShader::getInstance()->applyRenderMode(0, main.texture, 0, true, 0, true, 0, true, 0, true, White, White, White,
                                              White);
}

void z2dSpriteStages::addPlainQuad(z2dSceneObject* owner, const z2dSpriteFrame& main)
{
   // Same corner order as the lambda in draw, so queued quads and direct ones map the frame alike;
   // corner 2, for example, takes maxU and maxV.
   const F32 s[4] = {main.rect[0], main.rect[2], main.rect[2], main.rect[0]};
   const F32 t[4] = {main.rect[1], main.rect[1], main.rect[3], main.rect[3]};
   F32 x[4], y[4];
   for (U32 k = 0; k < 4; k++)
   {
      const z2dVector& p = owner->getWorldClipCorner(k);
      x[k] = p.x;
      y[k] = p.y;
   }
   MaskShader::getInstance()->addQuad(x, y, s, t);
}

S32 z2dSpriteStages::draw(z2dSceneObject* owner, const z2dSpriteFrame& main)
{
   MaskShader* cache = MaskShader::getInstance();
   auto corner = [&](U32 k, F32& u, F32& v, const F32* rect)
   {
      u = (k == 1 || k == 2) ? rect[2] : rect[0];
      v = (k >= 2) ? rect[3] : rect[1];
   };

   if (!mEnabled[0])
   {
      applyPlain(main);
      const bool program = programActive();
      if (mInvertMainTex)
      {
         if (program)
            cache->setInvert(true);
         else
         {
            // Without a program the combiner multiplies the primary colour by one minus the texel:
            // a red of 0.2 under a primary of 1.0 comes out as 0.8.
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR);
         }
      }
      glBegin(GL_QUADS);
      for (U32 k = 0; k < 4; k++)
      {
         F32 u, v;
         corner(k, u, v, main.rect);
         glTexCoord2f(u, v);
         const z2dVector& p = owner->getWorldClipCorner(k);
         glVertex2f(p.x, p.y);
      }
      glEnd();
      // The inversion is undone at once, otherwise it would carry over into the next quad drawn.
      if (mInvertMainTex)
      {
         if (program)
            cache->setInvert(false);
         else
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      }
      return 0;
   }

   const bool program = programActive();
   // Two separate questions: present chooses the render mode, takesPart decides whether a stage
   // supplies a texture.
   bool takesPart[MaxStages] = {true, false, false, false};
   bool present[MaxStages] = {true, false, false, false};
   for (U32 s = 1; s < mStageCount; s++)
   {
      // For animated sprites the stages after the first count as soon as they have an object;
      // their enabled switch is not consulted.
      if (mKind == AnimatedSpriteStages)
         takesPart[s] = present[s] = mObjects[s] != nullptr;
      else
      {
         present[s] = mEnabled[s];
         // The fourth stage needs the program, though it still counts as present without it.
         takesPart[s] = mEnabled[s] && (s < 3 || program);
      }
   }
   z2dSpriteFrame frames[MaxStages];
   ColorF colours[MaxStages] = {White, White, White, White};
   for (U32 s = 0; s < mStageCount; s++)
   {
      if (!takesPart[s])
         continue;
      // Must precede setupStage, which loads its matrix into the active unit. Stage 1 goes to unit
      // 2 with a program and to unit 1 without.
      glActiveTextureARB(GL_TEXTURE0_ARB + (program ? s + 1 : s));
      if (!setupStage(owner, s, frames[s], colours[s]))
      {
         // A stage without a picture cannot take part.
         if (s == 0)
         {
            glActiveTextureARB(GL_TEXTURE0_ARB);
            return -1;
         }
         takesPart[s] = false;
         // Static sprites keep the mode chosen by their switches even when a picture is missing;
         // the stage then passes texture 0.
         present[s] = mKind == StaticSpriteStages ? present[s] : false;
      }
   }
   S32 mode;
   // Stages count without gaps: if stage 1 is absent, a present stage 2 is ignored. Stages 0 and 1
   // give mode 2 in the positive sense and mode 4 in the negative.
   if (mUsePositive)
      mode = !present[1] ? 1 : (!present[2] ? 2 : 7);
   else if (!present[1])
      mode = 3;
   else if (!present[2])
      mode = 4;
   else
      mode = (mKind == StaticSpriteStages && present[3]) ? 8 : 5;

   auto stageTexture = [&](U32 s) { return takesPart[s] ? frames[s].texture : 0u; };
   if (mKind == AnimatedSpriteStages)
   {
      z2dSceneObject* mask = mObjects[0];
      const ColorF maskColour = mask ? mask->getBlendColour() : White;
      cache->applyRenderMode(U32(mode), main.texture, stageTexture(0), mRepeat[0], stageTexture(1), mRepeat[1],
                             stageTexture(2), mRepeat[2], 0, true, maskColour, White, White, White);
   }
   else
      cache->applyRenderMode(U32(mode), main.texture, stageTexture(0), mRepeat[0], stageTexture(1), mRepeat[1],
                             stageTexture(2), mRepeat[2], stageTexture(3), mRepeat[3], colours[0], colours[1],
                             colours[2], colours[3]);

   // The texture of each unit: 0..3 a stage, 4 the main frame.
   U32 units[5];
   U32 unitCount = 0;
   if (program)
   {
      // The number of coordinate sets has to match the mode. Mode 2 with a program yields the main
      // frame, stage 0 and stage 1, the same units that were activated above.
      const U32 stageUnits = mode == 1 || mode == 3 ? 1 : (mode == 2 || mode == 4 ? 2 : (mode == 8 ? 4 : 3));
      units[unitCount++] = 4;
      for (U32 s = 0; s < stageUnits; s++)
         units[unitCount++] = s;
   }
   else if (mode <= 4)
   {
      units[unitCount++] = 0;
      if (mode == 2 || mode == 4)
         units[unitCount++] = 1;
      units[unitCount++] = 4;
      // The negative modes use the main frame on two successive units, so its coordinates are sent
      // twice: mode 3 sends stage 0, main, main.
      if (mode >= 3)
         units[unitCount++] = 4;
   }
   if (unitCount)
   {
      glBegin(GL_QUADS);
      for (U32 k = 0; k < 4; k++)
      {
         for (U32 unit = 0; unit < unitCount; unit++)
         {
            F32 u, v;
            // Entry 4 stands for the main frame and must not index frames, which ends at 3.
            corner(k, u, v, units[unit] == 4 ? main.rect : frames[units[unit]].rect);
            glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, u, v);
         }
         const z2dVector& p = owner->getWorldClipCorner(k);
         glVertex2f(p.x, p.y);
      }
      glEnd();
   }
   if (mTransformTexture)
   {
      // A matrix left on any unit would distort the coordinates of whatever is drawn next, so all
      // units go back to identity.
      for (U32 unit = 0; unit < MaskShader::NumUnits; unit++)
      {
         glActiveTextureARB(GL_TEXTURE0_ARB + unit);
         glMatrixMode(GL_TEXTURE);
         glLoadIdentity();
      }
      glMatrixMode(GL_MODELVIEW);
   }
   glActiveTextureARB(GL_TEXTURE0_ARB);
   return mode;
}
