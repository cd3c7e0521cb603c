// Billboard details: snapshots of the shape from a ring of directions (and
// optionally the poles), turned into textures, and the square that shows the
// one nearest the viewer.
#include "shapes/tsBillboard.h"

#include <algorithm>
#include <cmath>

#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeInstance.h"

namespace
{
constexpr F32 Pi = F32(M_PI);

// One normal for each corner, all the same because the square lies flat in the plane y = 0.
const Point3F kNormals[4] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
// In the order of mCorners: the two corners at +r in z get 1 as their second coordinate, the two
// at -r get 0.
const Point2F kTexCoords[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

/// The image of one camera, or none.
GBitmap* takeImage(TSShapeInstance* instance, MatrixF camera, const BillboardDetail::Params& p)
{
   // The caller stores a null image like a real one, so positions in mImages still match the
   // directions that chooseView computes.
   if (!instance)
      return nullptr;
   return instance->renderToBitmap(p.dimension, p.dimension, true, camera, S32(p.detailLevel), 1.0f, true);
}
} // namespace

// Images are stored direction by direction around the ring, 2p + 1 heights for each, with the two
// pole images last. With 8 equator steps, 1 polar step and poles that is 8 * 3 + 2 = 26.
// chooseView relies on this order.
BillboardDetail::BillboardDetail(TSShapeInstance* instance, const Params& params) : mParams(params)
{
   const U32 n = params.equatorSteps, p = params.polarSteps;
   const F32 a = params.polarAngle;
   const F32 stepAround = n ? 2.0f * Pi / F32(n) : 0.0f;
   // The heights run evenly from a - 90 degrees to 90 - a. With a at 30 degrees and 2 polar steps,
   // the step is 30 and the heights are -60, -30, 0, 30 and 60.
   const F32 polarStep = p ? (Pi * 0.5f - a) / F32(p) : 0.0f;
   for (U32 e = 0; e < n; e++)
   {
      const F32 z = F32(e) * stepAround - Pi;
      F32 polar = p ? a - Pi * 0.5f : 0.0f;
      for (U32 k = 0; k < 2 * p + 1; k++, polar += polarStep)
      {
         mImages.push_back(takeImage(instance, MatrixF(Point3F(0, 0, z)) * MatrixF(Point3F(polar, 0, 0)), params));
      }
   }
   if (params.includePoles)
   {
      mImages.push_back(takeImage(instance, MatrixF(Point3F(Pi * 0.5f, 0, 0)), params));
      mImages.push_back(takeImage(instance, MatrixF(Point3F(-Pi * 0.5f, 0, 0)), params));
   }

   // Textures share the images' indices; a missing image leaves an empty reference in its place.
   mTextures.resize(mImages.size());
   for (size_t i = 0; i < mImages.size(); i++)
      if (mImages[i])
         mTextures[i] = TextureManager::registerBitmap(nullptr, mImages[i], true);

   const TSShape* shape = instance ? instance->getShape() : nullptr;
   // Half the side of the square is the shape's radius; without a shape it shrinks to a point.
   const F32 r = shape ? shape->radius : 0.0f;
   mCorners[0].set(-r, 0, r);
   mCorners[1].set(r, 0, r);
   mCorners[2].set(r, 0, -r);
   mCorners[3].set(-r, 0, -r);
   if (shape)
      mCenter = shape->center;
}

BillboardDetail::~BillboardDetail()
{
   // The textures keep the images: releasing them frees both.
   for (TextureRef& texture : mTextures)
      texture.release();
   mTextures.clear();
   // These are plain pointers to images that went with the textures, so they are dropped without
   // being deleted.
   mImages.clear();
}

// Turns the view direction into an index in the constructor's image order and sets the turn that
// render gives the square.
void BillboardDetail::chooseView(const MatrixF& m)
{
   const U32 n = mParams.equatorSteps, p = mParams.polarSteps;
   const F32 a = mParams.polarAngle;
   // The rotation's transpose applied to the translation: the direction from
   // the eye to the centre in the shape's own axes.
   const Point3F t = m.getPosition();
   const F32 x = m(0, 0) * t.x + m(1, 0) * t.y + m(2, 0) * t.z;
   const F32 y = m(0, 1) * t.x + m(1, 1) * t.y + m(2, 1) * t.z;
   const F32 z = m(0, 2) * t.x + m(1, 2) * t.y + m(2, 2) * t.z;
   const F32 length = std::sqrt(x * x + y * y + z * z);
   F32 g = 0.0f;
   // g is the angle between the view direction and the shape's z axis. The clamp keeps rounding
   // from pushing the argument outside the range of acos.
   if ((mParams.includePoles || p) && length > 0.0f)
      g = std::acos(std::clamp(z / length, -1.0f, 1.0f));

   S32 image;
   if (mParams.includePoles && (g < a || g > Pi - a))
   {
      // Looking down (the eye above) shows the image taken from above, the
      // first of the two.
      image = S32((2 * p + 1) * n) + (g < a ? 1 : 0);
      mRotationAngle = std::atan2(m.m[5], m.m[4]);
   }
   else
   {
      const F32 step = n ? 2.0f * Pi / F32(n) : 1.0f;
      // The factor 0.999 keeps a full turn out of the next slot: with 4 steps, 2 pi would give
      // index 4, but 3.996 is cut to 3.
      image = S32((std::atan2(x, y) + Pi) * 0.999f / step) * S32(2 * p + 1);
      if (p)
      {
         const F32 polarStep = (Pi * 0.5f - a) / F32(p);
         // Adds the height within the ring position. With a at 30 degrees, 2 polar steps, g at 100
         // and ring position 1, this is 70 / 30 + 5 = 7.33, so image 7.
         image = S32((g - a) / polarStep + F32(image));
      }
      mRotationAngle = std::atan2(m.m[2], m.m[10]);
   }
   // With no images the first clamp gives -1 and the second brings it back to 0; render then binds
   // no texture.
   image = std::min(image, S32(mImages.size()) - 1);
   mCurrentImage = std::max(image, 0);
}

void BillboardDetail::render(F32 alpha)
{
   glPushMatrix();
   MatrixF m;
   dgl::readModelview(m);
   Point3F centre;
   m.mulVector(mCenter, &centre);
   m.setPosition(m.getPosition() + centre);
   // Must come before the rows are overwritten, because the choice depends on the shape's real
   // rotation.
   chooseView(m);

   // Turns below about 0.01 radians count as none.
   if (mRotationAngle * mRotationAngle > 0.0001f)
   {
      const F32 c = std::cos(mRotationAngle), s = std::sin(mRotationAngle);
      m.setRow(0, Point3F(c, 0, s));
      m.setRow(1, Point3F(0, 1, 0));
      m.setRow(2, Point3F(-s, 0, c));
   }
   else
   {
      m.setRow(0, Point3F(1, 0, 0));
      m.setRow(1, Point3F(0, 1, 0));
      m.setRow(2, Point3F(0, 0, 1));
   }
   dgl::loadTransform(m);

   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(3, GL_FLOAT, 0, mCorners);
   glNormalPointer(GL_FLOAT, 0, kNormals);
   glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   const F32 colour[4] = {1.0f, 1.0f, 1.0f, alpha};
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_TEXTURE_2D);
   const U32 image = U32(mCurrentImage);
   glBindTexture(GL_TEXTURE_2D, image < mTextures.size() ? mTextures[image].glTextureName() : 0);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // The square is tested against depth but does not write it, so its transparent parts do not
   // hide what is drawn later.
   glDepthMask(GL_FALSE);
   glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDepthMask(GL_TRUE);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);

   glPopMatrix();
}
