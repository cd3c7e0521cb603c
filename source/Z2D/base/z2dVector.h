#pragma once
// The 2D vector and 2x2 matrix of the scene layer. z2dVector has the layout
// of Point2F (two floats), so fields of either type share storage and console
// types. Angles are degrees (see z2dConventions.h).
#include "Z2D/base/z2dConventions.h"

class z2dMatrix2x2;

class z2dVector : public Point2F
{
 public:
   constexpr z2dVector() = default;
   constexpr z2dVector(F32 inX, F32 inY) : Point2F(inX, inY) {}
   constexpr z2dVector(const Point2F& p) : Point2F(p) {}

   /// The shared zero vector.
   static const z2dVector zero;

   F32 length() const { return mathSqrt(x * x + y * y); }
   F32 lengthSquared() const { return x * x + y * y; }
   F32 dot(const z2dVector& other) const { return x * other.x + y * other.y; }
   /// x of a times y of b minus y of a times x of b.
   F32 cross(const z2dVector& other) const { return x * other.y - y * other.x; }

   /// Scales to length 1 when the length is above 0; returns the length.
   /// Inline: the collision tests call it for every pair.
   F32 normalise()
   {
      const F32 len = length();
      if (len > 0.0f)
      {
         x /= len;
         y /= len;
      }
      return len;
   }
   /// Scales a non-zero vector to the length; returns the previous length. A
   /// zero vector stays unchanged.
   F32 scaleToLength(F32 newLength)
   {
      const F32 len = length();
      if (len > 0.0f)
      {
         const F32 factor = newLength / len;
         x *= factor;
         y *= factor;
      }
      return len;
   }

   /// Turns by degrees: x' = x cos a - y sin a, y' = x sin a + y cos a.
   z2dVector& rotate(F32 degrees);
   /// Turns back by degrees: x' = x cos a + y sin a, y' = y cos a - x sin a.
   z2dVector& rotateReverse(F32 degrees);
   /// Turns a point about a centre by degrees.
   z2dVector& rotateAbout(const z2dVector& centre, F32 degrees);
   /// atan2(x, -y) in degrees: 0 up the screen, 90 along positive x.
   F32 angleDegrees() const { return Z2D::vectorToDegrees(x, y); }
   /// atan2(a.y, a.x) - atan2(b.y, b.x) in degrees, plus 360 when negative.
   static F32 relativeAngle(const z2dVector& a, const z2dVector& b);

   /// Dot products with the game camera's horizontal and vertical axes, read
   /// at each call (unturned axes while the game holds no camera).
   F32 horizontalComponent() const;
   F32 verticalComponent() const;
   /// Move the vector in place along an axis by an amount, or until its
   /// component along that axis is the value; return the moved vector.
   z2dVector& addHorizontal(F32 amount);
   z2dVector& setHorizontal(F32 value);
   z2dVector& addVertical(F32 amount);
   z2dVector& setVertical(F32 value);

   /// a + t (b - a).
   static z2dVector lerp(const z2dVector& a, const z2dVector& b, F32 t)
   {
      return z2dVector(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
   }

   /// M v, transpose(M) v, and M v stored back.
   z2dVector mulMatrix(const z2dMatrix2x2& m) const;
   z2dVector mulMatrixTransposed(const z2dMatrix2x2& m) const;
   void mulMatrixInPlace(const z2dMatrix2x2& m) { *this = mulMatrix(m); }

   z2dVector operator+(const Point2F& p) const { return z2dVector(x + p.x, y + p.y); }
   z2dVector operator-(const Point2F& p) const { return z2dVector(x - p.x, y - p.y); }
   z2dVector operator*(F32 s) const { return z2dVector(x * s, y * s); }
   z2dVector operator/(F32 s) const { return z2dVector(x / s, y / s); }
   z2dVector operator-() const { return z2dVector(-x, -y); }
};
static_assert(sizeof(z2dVector) == sizeof(Point2F), "z2dVector shares Point2F's layout");

/// Rotation and scale matrix: x' = m00 x + m01 y, y' = m10 x + m11 y.
class z2dMatrix2x2
{
 public:
   F32 m00 = 1.0f;
   F32 m01 = 0.0f;
   F32 m10 = 0.0f;
   F32 m11 = 1.0f;

   constexpr z2dMatrix2x2() = default;
   constexpr z2dMatrix2x2(F32 a, F32 b, F32 c, F32 d) : m00(a), m01(b), m10(c), m11(d) {}
   /// The rotation by degrees: (cos a, -sin a, sin a, cos a).
   explicit z2dMatrix2x2(F32 degrees) { setRotation(degrees); }

   void setRotation(F32 degrees);
   void identity() { *this = z2dMatrix2x2(); }
   /// Exchanges m01 and m10; for a rotation this gives its inverse.
   void transpose()
   {
      const F32 t = m01;
      m01 = m10;
      m10 = t;
   }
   /// (m00 sx, m01 sy, m10 sx, m11 sy).
   void scale(const Point2F& s)
   {
      m00 *= s.x;
      m01 *= s.y;
      m10 *= s.x;
      m11 *= s.y;
   }
};

inline z2dVector z2dVector::mulMatrix(const z2dMatrix2x2& m) const
{
   return z2dVector(m.m00 * x + m.m01 * y, m.m10 * x + m.m11 * y);
}

inline z2dVector z2dVector::mulMatrixTransposed(const z2dMatrix2x2& m) const
{
   return z2dVector(m.m00 * x + m.m10 * y, m.m01 * x + m.m11 * y);
}
