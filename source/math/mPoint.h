/*
 * Supplies the small coordinate types that the math code stores and passes around: integer pairs,
 * and float groups of two, three and four. Arithmetic works component by component and returns new
 * values, while the set, neg and compound-assignment forms change the object in place. Lengths use
 * mathSqrt; normalising goes through the MathRoutines pointers, which receive the address of x and
 * treat the members as an array. Member order and tight packing therefore matter, and a
 * static_assert at the end checks the sizes.
 */
#pragma once
// Integer and float points and vectors, copied by value.
#include "math/mMathFn.h"

class Point2I
{
 public:
   S32 x = 0;
   S32 y = 0;

   constexpr Point2I() = default;
   constexpr Point2I(S32 inX, S32 inY) : x(inX), y(inY) {}

   void set(S32 inX, S32 inY)
   {
      x = inX;
      y = inY;
   }
   // Each axis is taken on its own, so the result may equal neither input: (1, 5) with (3, 2)
   // gives (1, 2), and setMax gives (3, 5).
   void setMin(const Point2I& p)
   {
      x = getMin(x, p.x);
      y = getMin(y, p.y);
   }
   void setMax(const Point2I& p)
   {
      x = getMax(x, p.x);
      y = getMax(y, p.y);
   }
   bool isZero() const { return x == 0 && y == 0; }
   void neg()
   {
      x = -x;
      y = -y;
   }

   bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2I& p) const { return !(*this == p); }
   Point2I operator+(const Point2I& p) const { return Point2I(x + p.x, y + p.y); }
   Point2I operator-(const Point2I& p) const { return Point2I(x - p.x, y - p.y); }
   Point2I operator*(S32 s) const { return Point2I(x * s, y * s); }
   // Integer division truncates toward zero, so (7, -7) / 2 is (3, -3). The divisor must not be 0.
   Point2I operator/(S32 s) const { return Point2I(x / s, y / s); }
   Point2I operator-() const { return Point2I(-x, -y); }
   Point2I& operator+=(const Point2I& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2I& operator-=(const Point2I& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2I& operator*=(S32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }
   Point2I& operator/=(S32 s)
   {
      x /= s;
      y /= s;
      return *this;
   }
};

class Point2F
{
 public:
   F32 x = 0.0f;
   F32 y = 0.0f;

   constexpr Point2F() = default;
   constexpr Point2F(F32 inX, F32 inY) : x(inX), y(inY) {}
   // The conversion can round, since F32 holds integers exactly up to 2^24: 16777217 becomes
   // 16777216. Being explicit, it does not happen silently in a call.
   explicit Point2F(const Point2I& p) : x(F32(p.x)), y(F32(p.y)) {}

   void set(F32 inX, F32 inY)
   {
      x = inX;
      y = inY;
   }
   void setMin(const Point2F& p)
   {
      x = mathMinF(x, p.x);
      y = mathMinF(y, p.y);
   }
   void setMax(const Point2F& p)
   {
      x = mathMaxF(x, p.x);
      y = mathMaxF(y, p.y);
   }
   // Exact comparison: -0.0 counts as zero, a tiny value such as 1e-20 does not.
   bool isZero() const { return x == 0.0f && y == 0.0f; }
   void neg()
   {
      x = -x;
      y = -y;
   }
   // Enough for comparing distances, since no root is taken: (3, 4) gives 25 here and 5 from len.
   F32 lenSquared() const { return x * x + y * y; }
   F32 len() const { return mathSqrt(lenSquared()); }
   /// Through the replaceable routine; a zero vector is not guarded.
   void normalize() { MathRoutines::point2FNormalize(&x); }
   void normalize(F32 length) { MathRoutines::point2FNormalizeTo(&x, length); }

   bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2F& p) const { return !(*this == p); }
   Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
   Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
   Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
   Point2F operator/(F32 s) const { return Point2F(x / s, y / s); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F& operator+=(const Point2F& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2F& operator-=(const Point2F& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }
   Point2F& operator/=(F32 s)
   {
      x /= s;
      y /= s;
      return *this;
   }
};

/// Also used for Euler angles (rotations about x, y and z in radians) and axes.
class Point3F
{
 public:
   // operator[] and point3FNormalize reach y and z by stepping from &x, so these three keep their
   // order with nothing in between.
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;

   constexpr Point3F() = default;
   constexpr Point3F(F32 inX, F32 inY, F32 inZ) : x(inX), y(inY), z(inZ) {}

   void set(F32 inX, F32 inY, F32 inZ)
   {
      x = inX;
      y = inY;
      z = inZ;
   }
   void setMin(const Point3F& p)
   {
      x = mathMinF(x, p.x);
      y = mathMinF(y, p.y);
      z = mathMinF(z, p.z);
   }
   void setMax(const Point3F& p)
   {
      x = mathMaxF(x, p.x);
      y = mathMaxF(y, p.y);
      z = mathMaxF(z, p.z);
   }
   // An exact test, unlike isNearZero, which lets a component stray to about 0.01 either way:
   // (0.005, 0, 0) is near zero but not zero.
   bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
   /// Every component squared is at most 0.0001.
   bool isNearZero() const { return x * x <= 0.0001f && y * y <= 0.0001f && z * z <= 0.0001f; }
   void neg()
   {
      x = -x;
      y = -y;
      z = -z;
   }
   F32 lenSquared() const { return x * x + y * y + z * z; }
   F32 len() const { return mathSqrt(x * x + y * y + z * z); }
   /// Through the replaceable routine; a zero vector becomes (0, 0, 1).
   void normalize() { MathRoutines::point3FNormalize(&x); }
   // Unit length first, then scaling, so a zero vector ends up as (0, 0, length) and a negative
   // length reverses the direction.
   void normalize(F32 length)
   {
      normalize();
      x *= length;
      y *= length;
      z *= length;
   }

   // i must be 0, 1 or 2 for x, y or z; nothing checks it.
   F32& operator[](U32 i) { return (&x)[i]; }
   F32 operator[](U32 i) const { return (&x)[i]; }
   bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3F& p) const { return !(*this == p); }
   Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
   Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
   Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
   Point3F operator/(F32 s) const { return Point3F(x / s, y / s, z / s); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F& operator+=(const Point3F& p)
   {
      x += p.x;
      y += p.y;
      z += p.z;
      return *this;
   }
   Point3F& operator-=(const Point3F& p)
   {
      x -= p.x;
      y -= p.y;
      z -= p.z;
      return *this;
   }
   Point3F& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      z *= s;
      return *this;
   }
   Point3F& operator/=(F32 s)
   {
      x /= s;
      y /= s;
      z /= s;
      return *this;
   }
};

class Point4F
{
 public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 0.0f;

   constexpr Point4F() = default;
   constexpr Point4F(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}

   void set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
   }
   bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4F& p) const { return !(*this == p); }
};

// Zero for perpendicular vectors; for unit vectors it is the cosine of the angle between them. (1,
// 2, 3) with (4, 5, 6) gives 4 + 10 + 18 = 32.
inline F32 mDot(const Point3F& a, const Point3F& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline F32 mDot(const Point2F& a, const Point2F& b) { return a.x * b.x + a.y * b.y; }

// The result is perpendicular to both operands and swapping them flips its sign: (1, 0, 0) with
// (0, 1, 0) gives (0, 0, 1). out must not be null.
inline void vectorCross(const Point3F& a, const Point3F& b, Point3F* out)
{
   // Through temporaries, so that out may be one of the operands.
   const F32 x = a.y * b.z - a.z * b.y;
   const F32 y = a.z * b.x - a.x * b.z;
   const F32 z = a.x * b.y - a.y * b.x;
   out->set(x, y, z);
}
inline Point3F vectorCross(const Point3F& a, const Point3F& b)
{
   Point3F r;
   vectorCross(a, b, &r);
   return r;
}

// Padding or a virtual method would change these sizes and break the code that walks the floats
// from &x.
static_assert(sizeof(Point2I) == 8 && sizeof(Point2F) == 8 && sizeof(Point3F) == 12 && sizeof(Point4F) == 16);
