#pragma once
// 4 x 4 float matrix, row-major: element (row r, column c) is m[r * 4 + c].
// A point p transforms as m * (p, 1); the translation is elements 3, 7 and 11.
#include "math/mPoint.h"

class MatrixF
{
 public:
   F32 m[16] = {};

   /// All elements 0.
   constexpr MatrixF() = default;
   /// The identity when asked, else all elements 0.
   explicit MatrixF(bool identity)
   {
      if (identity)
         setIdentity();
   }
   /// Rotation from Euler angles (radians), no translation.
   explicit MatrixF(const Point3F& euler) { set(euler); }
   MatrixF(const Point3F& euler, const Point3F& position) { set(euler, position); }

   static constexpr U32 idx(U32 row, U32 col) { return row * 4 + col; }

   operator F32*() { return m; }
   operator const F32*() const { return m; }
   F32& operator()(U32 row, U32 col) { return m[idx(row, col)]; }
   F32 operator()(U32 row, U32 col) const { return m[idx(row, col)]; }

   MatrixF& setIdentity()
   {
      MathRoutines::matrixIdentity(m);
      return *this;
   }
   bool isIdentity() const;
   MatrixF& set(const Point3F& euler)
   {
      MathRoutines::matrixFromEuler(&euler.x, m);
      return *this;
   }
   MatrixF& set(const Point3F& euler, const Point3F& position)
   {
      MathRoutines::matrixFromEulerPoint(&euler.x, &position.x, m);
      return *this;
   }

   /// Inverse of a rotation-and-translation matrix; singular input is not detected.
   MatrixF& inverse()
   {
      MathRoutines::matrixInverse(m);
      return *this;
   }
   MatrixF& transpose()
   {
      MathRoutines::matrixTranspose(m);
      return *this;
   }
   /// This times a diagonal scale on the right: column c times scale[c].
   MatrixF& scale(const Point3F& s)
   {
      MathRoutines::matrixScale(m, &s.x);
      return *this;
   }
   /// Determinant of the 3x3 part.
   F32 determinant() const { return MathRoutines::matrixDeterminant(m); }

   /// this = this * other (this may be other).
   MatrixF& mul(const MatrixF& other)
   {
      const MatrixF left = *this;
      MathRoutines::matrixMultiply(left.m, &other == this ? left.m : other.m, m);
      return *this;
   }
   /// this = a * b (this may be a or b).
   MatrixF& mul(const MatrixF& a, const MatrixF& b)
   {
      if (this == &a || this == &b)
      {
         MatrixF result;
         MathRoutines::matrixMultiply(a.m, b.m, result.m);
         *this = result;
      }
      else
         MathRoutines::matrixMultiply(a.m, b.m, m);
      return *this;
   }
   MatrixF operator*(const MatrixF& other) const
   {
      MatrixF result;
      MathRoutines::matrixMultiply(m, other.m, result.m);
      return result;
   }

   /// The 3x3 part times v, no translation.
   void mulVector(const Point3F& v, Point3F* out) const
   {
      const F32 x = m[0] * v.x + m[1] * v.y + m[2] * v.z;
      const F32 y = m[4] * v.x + m[5] * v.y + m[6] * v.z;
      const F32 z = m[8] * v.x + m[9] * v.y + m[10] * v.z;
      out->set(x, y, z);
   }
   /// The affine transform of p.
   void mulPoint(const Point3F& p, Point3F* out) const
   {
      const F32 x = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
      const F32 y = m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7];
      const F32 z = m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11];
      out->set(x, y, z);
   }

   void getColumn(U32 col, Point3F* out) const { out->set(m[col], m[col + 4], m[col + 8]); }
   void setColumn(U32 col, const Point3F& v)
   {
      m[col] = v.x;
      m[col + 4] = v.y;
      m[col + 8] = v.z;
   }
   void getRow(U32 row, Point3F* out) const { out->set(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }
   void setRow(U32 row, const Point3F& v)
   {
      m[row * 4] = v.x;
      m[row * 4 + 1] = v.y;
      m[row * 4 + 2] = v.z;
   }
   Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
   void setPosition(const Point3F& p) { setColumn(3, p); }

   bool operator==(const MatrixF& o) const;
   bool operator!=(const MatrixF& o) const { return !(*this == o); }
};

inline void matrixMulPoint(const MatrixF& mat, const Point3F& p, Point3F* out) { mat.mulPoint(p, out); }
inline void matrixMulPointInPlace(const MatrixF& mat, Point3F& p) { mat.mulPoint(p, &p); }
inline void matrixMulVector(const MatrixF& mat, const Point3F& v, Point3F* out) { mat.mulVector(v, out); }

static_assert(sizeof(MatrixF) == 64);
