// Console types of the math value types: text forms of points, rectangles,
// boxes and the position and rotation parts of a matrix.
#include "math/mathTypes.h"

#include <cstdarg>
#include <cstdio>

#include "console/console.h"
#include "math/mQuat.h"
#include "platform/platform.h"

namespace
{
} // namespace

// One argument is a whole string to parse, two are separate numbers; another count prints the
// message and leaves the point as it was. The other point and rectangle types follow the same
// pattern with their own counts.
ConsoleType(TypePoint2I, TypePoint2I, sizeof(Point2I), "Point2I") ConsoleSetType(TypePoint2I)
{
   (void)tbl, (void)flag;
   Point2I* p = static_cast<Point2I*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%d %d", &p->x, &p->y);
   else if (argc == 2)
      p->set(platformAtoi(argv[0]), platformAtoi(argv[1]));
   else
      Con::printMessage("Point2I must be set as { x, y } or \"x y\"");
}
ConsoleGetType(TypePoint2I)
{
   (void)tbl, (void)flag;
   const Point2I* p = static_cast<const Point2I*>(dptr);
   // The text has the form that the setter's single-string branch reads, so a value can go out and
   // come back unchanged.
   return Con::formatToReturnBuffer("%d %d", p->x, p->y);
}

ConsoleType(TypePoint2F, TypePoint2F, sizeof(Point2F), "Point2F") ConsoleSetType(TypePoint2F)
{
   (void)tbl, (void)flag;
   Point2F* p = static_cast<Point2F*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%g %g", &p->x, &p->y);
   else if (argc == 2)
      p->set(platformAtof(argv[0]), platformAtof(argv[1]));
   else
      Con::printMessage("Point2F must be set as { x, y } or \"x y\"");
}
ConsoleGetType(TypePoint2F)
{
   (void)tbl, (void)flag;
   const Point2F* p = static_cast<const Point2F*>(dptr);
   // Fixed at three decimals, unlike the %g of the larger float types: 0.12345 comes out as 0.123,
   // and 0.0004 as 0.000.
   return Con::formatToReturnBuffer("%.3f %.3f", double(p->x), double(p->y));
}

ConsoleType(TypePoint3F, TypePoint3F, sizeof(Point3F), "Point3F") ConsoleSetType(TypePoint3F)
{
   (void)tbl, (void)flag;
   Point3F* p = static_cast<Point3F*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%g %g %g", &p->x, &p->y, &p->z);
   else if (argc == 3)
      p->set(platformAtof(argv[0]), platformAtof(argv[1]), platformAtof(argv[2]));
   else
      Con::printMessage("Point3F must be set as { x, y, z } or \"x y z\"");
}
ConsoleGetType(TypePoint3F)
{
   (void)tbl, (void)flag;
   const Point3F* p = static_cast<const Point3F*>(dptr);
   // %g keeps six significant digits, so 1234567 becomes 1.23457e+06 and reading the text back can
   // give a slightly different value.
   return Con::formatToReturnBuffer("%g %g %g", double(p->x), double(p->y), double(p->z));
}

ConsoleType(TypePoint4F, TypePoint4F, sizeof(Point4F), "Point4F") ConsoleSetType(TypePoint4F)
{
   (void)tbl, (void)flag;
   Point4F* p = static_cast<Point4F*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%g %g %g %g", &p->x, &p->y, &p->z, &p->w);
   else if (argc == 4)
      p->set(platformAtof(argv[0]), platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]));
   else
      Con::printMessage("Point4F must be set as { x, y, z, w } or \"x y z w\"");
}
ConsoleGetType(TypePoint4F)
{
   (void)tbl, (void)flag;
   const Point4F* p = static_cast<const Point4F*>(dptr);
   return Con::formatToReturnBuffer("%g %g %g %g", double(p->x), double(p->y), double(p->z), double(p->w));
}

ConsoleType(TypeRectI, TypeRectI, sizeof(RectI), "RectI") ConsoleSetType(TypeRectI)
{
   (void)tbl, (void)flag;
   // The last two numbers are width and height, not the far corner: "10 20 30 40" covers x from 10
   // to 39 and y from 20 to 59.
   RectI* r = static_cast<RectI*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%d %d %d %d", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(Point2I(platformAtoi(argv[0]), platformAtoi(argv[1])),
             Point2I(platformAtoi(argv[2]), platformAtoi(argv[3])));
   else
      Con::printMessage("RectI must be set as { x, y, w, h } or \"x y w h\"");
}
ConsoleGetType(TypeRectI)
{
   (void)tbl, (void)flag;
   const RectI* r = static_cast<const RectI*>(dptr);
   return Con::formatToReturnBuffer("%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
}

ConsoleType(TypeRectF, TypeRectF, sizeof(RectF), "RectF") ConsoleSetType(TypeRectF)
{
   (void)tbl, (void)flag;
   RectF* r = static_cast<RectF*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%g %g %g %g", &r->point.x, &r->point.y, &r->extent.x, &r->extent.y);
   else if (argc == 4)
      r->set(Point2F(platformAtof(argv[0]), platformAtof(argv[1])),
             Point2F(platformAtof(argv[2]), platformAtof(argv[3])));
   else
      Con::printMessage("RectF must be set as { x, y, w, h } or \"x y w h\"");
}
ConsoleGetType(TypeRectF)
{
   (void)tbl, (void)flag;
   const RectF* r = static_cast<const RectF*>(dptr);
   return Con::formatToReturnBuffer("%g %g %g %g", double(r->point.x), double(r->point.y), double(r->extent.x), double(r->extent.y));
}

// The registered size is 4, not the size of a matrix: no field or variable of
// this type is an array, so the stride is never used.
ConsoleType(TypeMatrixPosition, TypeMatrixPosition, sizeof(F32), "MatrixPosition") ConsoleSetType(TypeMatrixPosition)
{
   (void)tbl, (void)flag;
   // dptr points at the whole matrix even though the type covers just its last column, elements 3,
   // 7, 11 and 15.
   F32* m = static_cast<MatrixF*>(dptr)->m;
   static const U32 slots[4] = {3, 7, 11, 15};
   if (argc == 1)
   {
      // Defaults go in before parsing, so a string of three numbers leaves w at 1 rather than at
      // an older value.
      m[3] = m[7] = m[11] = 0;
      m[15] = 1;
      platformSscanf(argv[0], "%g %g %g %g", &m[3], &m[7], &m[11], &m[15]);
   }
   else if (argc >= 2 && argc <= 4)
   {
      // No reset here: with two arguments elements 3 and 7 change while 11 and 15 keep what they
      // held.
      for (S32 i = 0; i < argc; i++)
         m[slots[i]] = platformAtof(argv[i]);
   }
   else if (argc > 4)
      Con::printMessage("Matrix position must be set as { x, y, z, w } or \"x y z w\"");
}
ConsoleGetType(TypeMatrixPosition)
{
   (void)tbl, (void)flag;
   const F32* m = static_cast<const MatrixF*>(dptr)->m;
   // w is left out when it is exactly 1; the setter's default puts it back when the three numbers
   // are read again.
   if (m[15] == 1.0f)
      return Con::formatToReturnBuffer("%g %g %g", double(m[3]), double(m[7]), double(m[11]));
   return Con::formatToReturnBuffer("%g %g %g %g", double(m[3]), double(m[7]), double(m[11]), double(m[15]));
}

ConsoleType(TypeMatrixRotation, TypeMatrixRotation, sizeof(MatrixF), "MatrixRotation")
    ConsoleSetType(TypeMatrixRotation)
{
   (void)tbl, (void)flag;
   MatrixF* mat = static_cast<MatrixF*>(dptr);
   // A zero axis makes the vector part of the quaternion zero, for which setMatrix gives the
   // identity, so this stands for no rotation until numbers replace it.
   AxisAngleF aa(Point3F(0, 0, 0), 0);
   if (argc == 1)
      platformSscanf(argv[0], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   else if (argc == 4)
   {
      aa.axis.set(platformAtof(argv[0]), platformAtof(argv[1]), platformAtof(argv[2]));
      aa.angle = platformAtof(argv[3]);
   }
   else
      Con::printMessage("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\"");
   // The text form holds degrees while AxisAngleF works in radians: 90 becomes about 1.5708.
   aa.angle = mathDegToRad(aa.angle);
   MatrixF rotation(true);
   aa.setMatrix(&rotation);
   // Copies the upper 3 by 3 block alone, so the position set through TypeMatrixPosition survives
   // a change of rotation.
   for (U32 row = 0; row < 3; row++)
      for (U32 col = 0; col < 3; col++)
         (*mat)(row, col) = rotation(row, col);
}
ConsoleGetType(TypeMatrixRotation)
{
   (void)tbl, (void)flag;
   const MatrixF* mat = static_cast<const MatrixF*>(dptr);
   // The matrix goes through a quaternion, and the angle is twice an arc cosine, so it lies
   // between 0 and 360 degrees once converted. The identity reads as "1 0 0 0".
   AxisAngleF aa(*mat);
   // Rounding in the matrix can leave the axis slightly off unit length.
   aa.axis.normalize();
   return Con::formatToReturnBuffer("%g %g %g %g", double(aa.axis.x), double(aa.axis.y), double(aa.axis.z),
                       double(mathRadToDeg(aa.angle)));
}

// Takes one string of six numbers; separate arguments, even six of them, print the message and
// change nothing.
ConsoleType(TypeBox3F, TypeBox3F, sizeof(Box3F), "Box3F") ConsoleSetType(TypeBox3F)
{
   (void)tbl, (void)flag;
   Box3F* box = static_cast<Box3F*>(dptr);
   if (argc == 1)
      platformSscanf(argv[0], "%g %g %g %g %g %g", &box->min.x, &box->min.y, &box->min.z, &box->max.x, &box->max.y,
                     &box->max.z);
   else
      Con::printMessage("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\"");
}
ConsoleGetType(TypeBox3F)
{
   (void)tbl, (void)flag;
   const Box3F* box = static_cast<const Box3F*>(dptr);
   // Minimum corner first, then maximum, the order the setter parses.
   return Con::formatToReturnBuffer("%g %g %g %g %g %g", double(box->min.x), double(box->min.y), double(box->min.z),
                       double(box->max.x), double(box->max.y), double(box->max.z));
}
