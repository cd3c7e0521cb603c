/*
 * Places each flare element on a short line through the point one unit along the view direction,
 * running towards the light, then projects that point and draws a rotated square there. The list
 * owns heap copies of the elements passed in, which live until the destructor.
 */
#include "dgl/lensFlare.h"

#include "dgl/dgl.h"
#include "math/mMatrix.h"
#include "platform/platformGL.h"

LensFlare::~LensFlare()
{
   for (LensFlareElement* element : mElements)
      delete element;
}

void LensFlare::addElement(const LensFlareElement& element) { mElements.push_back(new LensFlareElement(element)); }

void LensFlare::render(const MatrixF& transform, const Point3F& light)
{
   Point3F eye;
   transform.getColumn(3, &eye);
   Point3F forward;
   transform.getRow(1, &forward);
   const Point3F a = eye + forward;
   Point3F d = light - a;
   d.normalize();
   // The parameter runs from a - d at 0, through a at 0.5, to a + d at 1; 0.75 gives a + 0.5d.
   const Point3F base = a - d;
   for (const LensFlareElement* element : mElements)
   {
      const Point3F at = base + d * (2.0f * element->axisPosition);
      Point3F screen;
      // A point behind the view projects mirrored, with a depth outside 0..1:
      // it is not on screen at all.
      if (!dgl::pointToScreen(at, screen) || screen.z < 0.0f || screen.z > 1.0f)
         continue;
      // Both matrices are saved and restored per element, so the next pointToScreen meets the
      // caller's matrices again.
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPushMatrix();
      dgl::applyClipRect(dgl::currentViewport());
      glColor4f(element->color.red, element->color.green, element->color.blue, element->color.alpha);
      glBindTexture(GL_TEXTURE_2D, element->texture.glTextureName());
      dgl::drawRotatedSquare(Point2F(screen.x, screen.y), element->size, 0.0f);
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
      glPopMatrix();
   }
}
