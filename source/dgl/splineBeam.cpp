/*
 * Both public forms end in beam, which samples the curve at evenly spaced t. Each sample that has
 * a tangent gives two vertices, half a width to either side, and all go into one strip. Only the
 * record form passes info, so only it sets a colour.
 */
#include "dgl/splineBeam.h"

#include "platform/platformGL.h"

namespace
{
Point3F cross(const Point3F& a, const Point3F& b)
{
   return Point3F(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void beam(const Point3F& camera, U32 n, F32 width, const BeamSpline& spline, F32 textureOffset, F32 textureScale,
          const SplineBeamInfo* info)
{
   // Fewer than two points make no strip (and t would divide by zero).
   if (n < 2 || !spline)
      return;
   // The straight distance between the ends, not the arc length: ends 10 apart with a scale of 0.5
   // make u run over 5.
   const F32 length = (spline(0.0f) - spline(1.0f)).len() * textureScale;
   glBegin(GL_TRIANGLE_STRIP);
   for (U32 i = 0; i < n; i++)
   {
      const F32 t = F32(i) / F32(n - 1);
      const Point3F p = spline(t);
      // A forward difference, except at the last point, which looks back so that t stays within 1.
      Point3F tangent = i + 1 < n ? spline(t + 1.0f / F32(n)) - p : p - spline(F32(n - 1) / F32(n));
      if (tangent.lenSquared() == 0.0f)
         continue;
      tangent.normalize();
      // At right angles to both the view line and the curve, which turns the strip to the camera.
      Point3F side = cross(p - camera, tangent);
      side.normalize();
      side *= width * 0.5f;
      const F32 u = t * length + textureOffset;
      if (info)
      {
         const F32 alpha = info->fadeIn && i == 0 ? 0.0f : info->color.alpha;
         glColor4f(info->color.red, info->color.green, info->color.blue, alpha);
      }
      glTexCoord2f(u, 0.0f);
      glVertex3f(p.x + side.x, p.y + side.y, p.z + side.z);
      glTexCoord2f(u, 1.0f);
      glVertex3f(p.x - side.x, p.y - side.y, p.z - side.z);
   }
   glEnd();
}
} // namespace

void renderSplineBeam(const Point3F& cameraPosition, U32 segments, F32 width, const BeamSpline& spline,
                      F32 textureOffset, F32 textureScale)
{
   beam(cameraPosition, segments, width, spline, textureOffset, textureScale, nullptr);
}

void renderSplineBeam(const SplineBeamInfo& info, const BeamSpline& spline)
{
   beam(info.cameraPosition, info.segments, info.width, spline, info.textureOffset, info.textureScale, &info);
}
