#pragma once
// Scalar math helpers and the table of replaceable math routines. The heavier
// vector and matrix operations go through the routine pointers so that the math
// set-up can swap in processor-specific versions.
#include <cmath>

#include "platform/types.h"

constexpr F32 M_PI_F = 3.14159265358979323846f;
constexpr F32 M_2PI_F = 2.0f * 3.14159265358979323846f;
constexpr F64 M_PI_D = 3.141592653589793;

//------------------------------------------------------------------------------
// Scalars.

inline bool mathIsZero(F32 x) { return std::fabs(x) < 0.0001f; }
inline bool mathIsEqual(F32 a, F32 b) { return std::fabs(a - b) < 0.0001f; }
inline F32 mathMinF(F32 a, F32 b) { return a < b ? a : b; }
inline F32 mathMaxF(F32 a, F32 b) { return a > b ? a : b; }
/// max(min(value, max), min): when min > max, min wins.
inline F32 mathClampF(F32 value, F32 min, F32 max) { return mathMaxF(mathMinF(value, max), min); }
inline void mathSinCos(F32 angle, F32& s, F32& c)
{
   s = std::sin(angle);
   c = std::cos(angle);
}

inline F32 mathSqrt(F32 x) { return std::sqrt(x); }
inline F32 mathSin(F32 x) { return std::sin(x); }
inline F32 mathCos(F32 x) { return std::cos(x); }
inline F32 mathTan(F32 x) { return std::tan(x); }
inline F32 mathAsin(F32 x) { return std::asin(x); }
inline F32 mathAcos(F32 x) { return std::acos(x); }
inline F32 mathAtan2(F32 y, F32 x) { return std::atan2(y, x); }
inline F32 mathPow(F32 a, F32 b) { return std::pow(a, b); }
inline F32 mathLog(F32 x) { return std::log(x); }
inline F32 mathLog10(F32 x) { return std::log10(x); }
inline F32 mathFloor(F32 x) { return std::floor(x); }
inline F32 mathCeil(F32 x) { return std::ceil(x); }
inline F32 mathFabs(F32 x) { return std::fabs(x); }
inline F32 mathDegToRad(F32 d) { return F32(d * M_PI_D / 180.0); }
inline F32 mathRadToDeg(F32 r) { return F32(r * 180.0 / M_PI_D); }

//------------------------------------------------------------------------------
// Replaceable routines. Matrices are 16 F32 in row-major order (element k is
// index k), points and vectors are arrays of 2 or 3 F32, quaternions 4 (x y z w).

namespace MathRoutines
{
extern F32 (*catmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
extern void (*point2FNormalize)(F32* p);
extern void (*point2FNormalizeTo)(F32* p, F32 length);
/// A vector of exactly zero length becomes (0, 0, 1).
extern void (*point3FNormalize)(F32* p);
extern void (*quatToMatrix)(const F32* q, F32* m);
extern void (*matrixFromEuler)(const F32* euler, F32* m);
extern void (*matrixFromEulerPoint)(const F32* euler, const F32* position, F32* m);
extern void (*matrixIdentity)(F32* m);
/// Inverse of a rotation-and-translation matrix (row 3 is 0 0 0 1).
extern void (*matrixInverse)(F32* m);
extern void (*matrixTranspose)(F32* m);
extern void (*matrixScale)(F32* m, const F32* scale);
extern F32 (*matrixDeterminant)(const F32* m);
/// out = a * b; out must be distinct from a and b.
extern void (*matrixMultiply)(const F32* a, const F32* b, F32* out);
extern S32 (*mulDivSigned)(S32 a, S32 b, S32 c);
extern U32 (*mulDivUnsigned)(U32 a, U32 b, U32 c);

/// Polynomial solvers: coefficients from the highest power down; the roots are
/// written in ascending order and their count returned.
extern U32 (*solveQuadratic)(F32 a, F32 b, F32 c, F32* roots);
extern U32 (*solveCubic)(F32 a, F32 b, F32 c, F32 d, F32* roots);
extern U32 (*solveQuartic)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);

/// Stores the portable version into every entry (the solvers hold theirs from the start).
void installC();
/// Replaces the scaled multiplies with versions that keep the whole 64-bit product.
void installAssembly();
/// Replaces the matrix product with the paired-float version.
void install3DNow();
/// Replaces the matrix product with the SSE version.
void installSSE();

// The portable versions, reachable for comparison.
void matrixMultiplyC(const F32* a, const F32* b, F32* out);
void matrixMultiplySSE(const F32* a, const F32* b, F32* out);
void matrixMultiplyPaired(const F32* a, const F32* b, F32* out);
S32 mulDivSignedC(S32 a, S32 b, S32 c);
U32 mulDivUnsignedC(U32 a, U32 b, U32 c);
S32 mulDivSigned64(S32 a, S32 b, S32 c);
U32 mulDivUnsigned64(U32 a, U32 b, U32 c);
} // namespace MathRoutines
