#pragma once
// Quaternion and axis-angle rotations with their conversions to and from
// matrices and Euler angles.
#include "math/mMatrix.h"

class AxisAngleF;

class QuatF
{
 public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 1.0f;

   constexpr QuatF() = default;
   constexpr QuatF(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   explicit QuatF(const Point3F& euler) { setFromEuler(euler); }
   explicit QuatF(const AxisAngleF& a) { setFromAxisAngle(a); }
   explicit QuatF(const MatrixF& mat) { setFromMatrix(mat); }

   void set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
   }
   QuatF& setFromEuler(const Point3F& euler);
   /// The axis is taken as given, not normalised.
   QuatF& setFromAxisAngle(const AxisAngleF& a);
   QuatF& setFromMatrix(const MatrixF& mat);
   /// The rotation matrix (the identity for a quaternion with no vector part).
   MatrixF* setMatrix(MatrixF* out) const;
   /// A zero quaternion becomes (0, 0, 0, 1).
   QuatF& normalize();
   /// this = this * q.
   QuatF& mul(const QuatF& q);
   /// The conjugate: the inverse rotation of a unit quaternion.
   QuatF& inverse()
   {
      x = -x;
      y = -y;
      z = -z;
      return *this;
   }

   bool operator==(const QuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const QuatF& q) const { return !(*this == q); }
};

class AxisAngleF
{
 public:
   Point3F axis;
   F32 angle = 0.0f; ///< radians

   constexpr AxisAngleF() = default;
   constexpr AxisAngleF(const Point3F& inAxis, F32 inAngle) : axis(inAxis), angle(inAngle) {}
   explicit AxisAngleF(const QuatF& q) { setFromQuat(q); }
   explicit AxisAngleF(const MatrixF& mat) { setFromMatrix(mat); }

   void set(const Point3F& inAxis, F32 inAngle)
   {
      axis = inAxis;
      angle = inAngle;
   }
   AxisAngleF& setFromQuat(const QuatF& q);
   AxisAngleF& setFromMatrix(const MatrixF& mat);
   MatrixF* setMatrix(MatrixF* out) const;
};

static_assert(sizeof(QuatF) == 16 && sizeof(AxisAngleF) == 16);
