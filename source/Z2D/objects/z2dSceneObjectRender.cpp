// What every scene object draws itself: the debug overlays its own and its
// scene's debug masks select, and the blending state subclass renderers
// apply before they draw their picture. All state goes through the 2D
// renderers' GL state cache; the shapes are immediate-mode lines in world
// units under the scene window's projection.
#include <cmath>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

namespace
{
/// Debug overlay bits (mode n is bit 1 << n).
enum : U32
{
   DebugBanner = 1u << 0,
   DebugClipBounds = 1u << 1,
   DebugLinkPoints = 1u << 2,
   DebugMountLine = 1u << 3,
   DebugWorldLimit = 1u << 4,
   DebugCollisionBounds = 1u << 5,
   DebugContactHistory = 1u << 6,
   DebugSortPoint = 1u << 7,
};

/// GL clamps each channel to 0..1, so the listed 255s and 128s draw as full intensity.
void colour(F32 r, F32 g, F32 b, F32 a) { MaskShader::getInstance()->setColor(ColorF(r, g, b, a)); }

void line(F32 x0, F32 y0, F32 x1, F32 y1)
{
   glBegin(GL_LINES);
   glVertex2f(x0, y0);
   glVertex2f(x1, y1);
   glEnd();
}

void rectangleLoop(F32 minX, F32 minY, F32 maxX, F32 maxY)
{
   glBegin(GL_LINE_LOOP);
   glVertex2f(minX, minY);
   glVertex2f(maxX, minY);
   glVertex2f(maxX, maxY);
   glVertex2f(minX, maxY);
   glEnd();
}

/// The shapes the detection mode selects: the polygon for POLYGON and
/// CUSTOM, the circle for CIRCLE, both for FULL.
void drawCollisionBounds(const z2dPhysics& physics)
{
   const S32 mode = physics.getCollisionDetection();
   const z2dVector& position = physics.getPosition();
   if (mode == Z2DNames::DetectionFull || mode == Z2DNames::DetectionCircle)
   {
      const F32 radius = physics.getCollisionCircleRadius();
      const U32 segments = 32;
      glBegin(GL_LINE_LOOP);
      for (U32 i = 0; i < segments; i++)
      {
         const F32 angle = F32(i) * 2.0f * F32(M_PI) / F32(segments);
         glVertex2f(position.x + radius * std::cos(angle), position.y + radius * std::sin(angle));
      }
      glEnd();
   }
   if (mode != Z2DNames::DetectionCircle)
   {
      const Vector<z2dVector>& body = physics.getCollisionPolyBody();
      if (body.empty())
         return;
      glBegin(GL_LINE_LOOP);
      for (U32 i = 0; i < body.size(); i++)
      {
         const z2dVector world = body[i].mulMatrix(physics.getRotationMatrix()) + position;
         glVertex2f(world.x, world.y);
      }
      glEnd();
   }
}

/// A short line along the normal from every recorded contact.
void drawContactHistory(const z2dPhysics& physics)
{
   const Vector<z2dCollisionStatus>& history = physics.getContactHistory();
   for (U32 i = 0; i < history.size(); i++)
   {
      const z2dCollisionStatus& status = history[i];
      for (U32 c = 0; c < status.contactCount && c < z2dCollisionStatus::MaxContacts; c++)
      {
         const z2dVector& at = status.sourceContacts[c];
         line(at.x, at.y, at.x + status.collisionNormal.x, at.y + status.collisionNormal.y);
      }
   }
}
} // namespace

U32 z2dSceneObject::getCombinedDebugMask() const
{
   const z2dSceneGraph* scene = getSceneGraph();
   return mDebugMask | (scene ? U32(scene->getDebugMask()) : 0u);
}

void z2dSceneObject::setBlendOptions()
{
   // Quads waiting in a batch were submitted earlier and must land first.
   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   if (!mBlendingEnabled)
   {
      cache->disableBlend();
      return;
   }
   cache->enableBlend();
   cache->setBlendFunc(U32(mSrcBlendFactor), U32(mDstBlendFactor));
   cache->setColor(mBlendColor);
}

void z2dSceneObject::setUseMaskRotation(bool use, const char* objectName)
{
   mUseMaskRotation = use;
   z2dSceneObject* found =
       objectName && *objectName ? dynamic_cast<z2dSceneObject*>(Sim::lookupObject(objectName)) : nullptr;
   mMaskRotationObject = found ? found : this;
}

z2dSceneObject* z2dSceneObject::getMaskRotationObject()
{
   z2dSceneObject* object = mMaskRotationObject;
   return object ? object : this;
}

void z2dSceneObject::renderObject(const RectF&, const RectF&)
{
   if (!getSceneGraph())
      return;
   const U32 mask = getCombinedDebugMask();
   if (mask == 0 || mask == DebugBanner)
      return;

   z2dQuadBatch::flushPending();
   MaskShader* cache = MaskShader::getInstance();
   cache->disableBlend();
   const z2dVector& position = mPhysics.getPosition();
   const z2dVector& size = mPhysics.getSize();
   const z2dVector& half = mPhysics.getHalfSize();
   const F32 markSize = mathMinF(0.2f * size.x, 0.2f * size.y);

   if (mask & DebugClipBounds)
   {
      cache->resetState();
      glBegin(GL_LINE_LOOP);
      for (U32 i = 0; i < 4; i++)
         glVertex2f(mWorldClipCorners[i].x, mWorldClipCorners[i].y);
      glEnd();
      colour(0.0f, 128.0f, 128.0f, 1.0f);
      const RectF& clip = mWorldClipRect;
      rectangleLoop(clip.point.x, clip.point.y, clip.point.x + clip.extent.x, clip.point.y + clip.extent.y);
   }
   if (mask & DebugSortPoint)
   {
      // The sort point as the render view reads it: not turned with the object.
      const F32 sx = position.x + half.x * mSortPoint.x;
      const F32 sy = position.y + half.y * mSortPoint.y;
      cache->resetState();
      colour(128.0f, 0.0f, 128.0f, 1.0f);
      line(sx - markSize, sy - markSize, sx + markSize, sy + markSize);
      line(sx - markSize, sy + markSize, sx + markSize, sy - markSize);
   }
   if ((mask & DebugCollisionBounds) && (isCollisionActiveSend() || isCollisionActiveReceive()))
   {
      cache->resetState();
      if (mTrigger)
         colour(0.0f, 0.0f, 255.0f, 1.0f);
      else
         colour(0.0f, 255.0f, 0.0f, 1.0f);
      drawCollisionBounds(mPhysics);
   }
   if (mask & DebugContactHistory)
   {
      cache->resetState();
      mPhysics.setContactHistoryOn(true);
      drawContactHistory(mPhysics);
   }
   else if (mPhysics.getContactHistoryOn())
      mPhysics.setContactHistoryOn(false);
   if ((mask & DebugLinkPoints) && !mLinkPoints.empty())
   {
      cache->resetState();
      colour(255.0f, 255.0f, 0.0f, 1.0f);
      for (U32 i = 0; i < mLinkPoints.size(); i++)
      {
         const F32 wx = mLinkPoints[i].worldX;
         const F32 wy = mLinkPoints[i].worldY;
         line(wx - markSize, wy, wx + markSize, wy);
         line(wx, wy - markSize, wx, wy + markSize);
      }
   }
   if ((mask & DebugMountLine) && isMountActive())
   {
      z2dSceneObject* parent = mMountParent;
      const Vector<z2dLinkPoint>& nodes = parent->getLinkPoints();
      for (U32 i = 0; i < nodes.size(); i++)
      {
         if (nodes[i].id != mMountNodeId)
            continue;
         cache->resetState();
         colour(255.0f, 0.0f, 0.0f, 1.0f);
         line(position.x, position.y, nodes[i].worldX, nodes[i].worldY);
         colour(255.0f, 0.0f, 128.0f, 1.0f);
         line(parent->getPosition().x, parent->getPosition().y, nodes[i].worldX, nodes[i].worldY);
         break;
      }
   }
   if ((mask & DebugWorldLimit) && mWorldLimitMode != Z2DNames::WorldLimitOff)
   {
      cache->resetState();
      colour(255.0f, 255.0f, 255.0f, 1.0f);
      rectangleLoop(mWorldLimitMin.x, mWorldLimitMin.y, mWorldLimitMax.x, mWorldLimitMax.y);
   }
}
