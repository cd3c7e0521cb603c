// Global script functions of the 2D layer: version and device limits, bit
// masks, vectors written as "x y" text, and vectors measured along the game
// camera's axes.
#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platformAssert.h"

// The layer's version is chosen by the build (-DPLX_Z2D_VERSION="v1.2.3").
#ifndef PLX_Z2D_VERSION
#define PLX_Z2D_VERSION "v1.0.0"
#endif

namespace
{
// Holds two %f values with six decimals each: "1.500000 -2.000000" takes 18 characters plus the
// terminator.
constexpr U32 VectorResultSize = 32;
constexpr U32 RectResultSize = 64;
// The largest U32, 4294967295, has ten digits, so it fits with its terminator.
constexpr U32 BitResultSize = 16;

// Turns a bit number into its mask: "3" gives 8, "33" wraps to bit 1 and gives 2, and "-1" gives
// bit 31.
U32 bitValue(const char* text)
{
   // Masking keeps a negative bit number inside the word instead of shifting
   // by a negative amount; for 0 and above it is the same as modulo 32.
   return 1u << (U32(platformAtoi(text)) & 31u);
}

// Prints the mask unsigned, so bit 31 alone reads 2147483648 and not a negative number.
const char* bitText(U32 value)
{
   char* buffer = Con::allocReturnBuffer(BitResultSize);
   platformSprintf(buffer, BitResultSize, "%u", value);
   return buffer;
}

U32 maskFromText(const char* text)
{
   // Starts at 0 so that text without a leading number counts as an empty mask.
   U32 mask = 0;
   platformSscanf(text, "%u", &mask);
   return mask;
}

/// Reads "x y" into out; text with fewer than two words prints the function's
/// warning (when named) and fails.
bool readVector(const char* function, const char* text, z2dVector& out)
{
   // The words are counted before out is touched, so a failed read leaves the caller's vector as
   // it was.
   if (stringWordCount(text) < 2)
   {
      if (function)
         Con::printWarning("%s() - Invalid number of parameters!", function);
      return false;
   }
   // Two words need not be two numbers. Scanning stops at the first one that does not convert and
   // the rest keeps this zero: "3 abc" gives (3, 0), "abc 3" gives (0, 0).
   out = z2dVector::zero;
   platformSscanf(text, "%f %f", &out.x, &out.y);
   return true;
}

const char* vectorText(const z2dVector& v)
{
   char* buffer = Con::allocReturnBuffer(VectorResultSize);
   platformSprintf(buffer, VectorResultSize, "%f %f", double(v.x), double(v.y));
   return buffer;
}

/// One of the game camera's axis fields. Without a camera, or with the field
/// unset, the axis is the unturned one the camera starts with.
z2dVector cameraAxis(const char* field, const z2dVector& unturned)
{
   // The camera is looked up on each call, so a changed camera or axis field takes effect at the
   // next one.
   z2dSceneObject* camera = Z2DGameHooks::camera().getGlobalsCamera();
   if (!camera)
      return unturned;
   const char* text = camera->getFieldText(StringTable_insert(field), nullptr);
   z2dVector axis;
   // The null name keeps the fallback silent: a field with fewer than two words simply gives the
   // unturned axis.
   if (!text || !readVector(nullptr, text, axis))
      return unturned;
   return axis;
}

z2dVector horizontalAxis() { return cameraAxis("horizontalVector", z2dVector(1.0f, 0.0f)); }
z2dVector verticalAxis() { return cameraAxis("verticalVector", z2dVector(0.0f, 1.0f)); }
} // namespace

// The dot product is the length along the axis when the axis has length 1: (3, 4) on the unturned
// axis gives 3.
F32 z2dVector::horizontalComponent() const { return dot(horizontalAxis()); }
F32 z2dVector::verticalComponent() const { return dot(verticalAxis()); }

z2dVector& z2dVector::addHorizontal(F32 amount)
{
   *this = *this + horizontalAxis() * amount;
   return *this;
}

z2dVector& z2dVector::setHorizontal(F32 value)
{
   // Adds only what the component lacks, leaving the part across the axis alone. With the unturned
   // axis, setting (3, 4) to 10 adds 7 and gives (10, 4). Landing on the value relies on an axis
   // of length 1. The axis is read once so that measuring and moving use the same one.
   const z2dVector axis = horizontalAxis();
   *this = *this + axis * (value - dot(axis));
   return *this;
}

z2dVector& z2dVector::addVertical(F32 amount)
{
   *this = *this + verticalAxis() * amount;
   return *this;
}

z2dVector& z2dVector::setVertical(F32 value)
{
   // Works as in setHorizontal: on the unturned axis, setting (3, 4) to 10 adds 6 to y and gives
   // (3, 10).
   const z2dVector axis = verticalAxis();
   *this = *this + axis * (value - dot(axis));
   return *this;
}

//------------------------------------------------------------------------------
// Layer and device

ConsoleFunction(getZ2DVersion, const char*, 1, 1, "") { return PLX_Z2D_VERSION; }

ConsoleFunction(getZ2DMaxTextureSize, S32, 1, 1, "") { return z2dImageMapDatablock::deviceMaxTextureSize(); }

//------------------------------------------------------------------------------
// Bit masks

ConsoleFunction(bit, const char*, 2, 2, "") { return bitText(bitValue(argv[1])); }

// Complements all 32 bits, so bit 0 gives 4294967294, a mask with everything but that bit.
ConsoleFunction(bitInverse, const char*, 2, 2, "") { return bitText(~bitValue(argv[1])); }

// The result is signed, unlike that of bit and bits, so a mask with bit 31 set reaches script as a
// negative number.
ConsoleFunction(addBitToMask, S32, 3, 3, "") { return S32(maskFromText(argv[1]) | bitValue(argv[2])); }

// Clearing a bit that is not set changes nothing; mask 7 without bit 1 is 5.
ConsoleFunction(removeBitFromMask, S32, 3, 3, "") { return S32(maskFromText(argv[1]) & ~bitValue(argv[2])); }

ConsoleFunction(bits, const char*, 2, 2, "")
{
   const U32 count = stringWordCount(argv[1]);
   if (count == 0)
   {
      Con::printMessage("bits() - Invalid number of parameters!");
      return "0";
   }
   // Bits are joined with OR, so order and repeats do not matter: "0 2 3 2" gives 1 + 4 + 8 = 13.
   U32 mask = 0;
   for (U32 i = 0; i < count; i++)
      mask |= bitValue(stringWordAt(argv[1], S32(i)));
   return bitText(mask);
}

//------------------------------------------------------------------------------
// Numbers and asserts

ConsoleFunction(z2dGetMin, F32, 3, 3, "")
{
   const F32 a = F32(platformAtof(argv[1]));
   const F32 b = F32(platformAtof(argv[2]));
   return a < b ? a : b;
}

ConsoleFunction(z2dGetMax, F32, 3, 3, "")
{
   const F32 a = F32(platformAtof(argv[1]));
   const F32 b = F32(platformAtof(argv[2]));
   return a > b ? a : b;
}

ConsoleFunction(z2dAssert, void, 3, 3, "") {}

// Reports only when the first argument reads as false; the second is the message shown.
ConsoleFunction(z2dAssertISV, void, 3, 3, "")
{
   if (!platformAtob(argv[1]))
      PlatformAssert::report(PlatformAssert::FatalISV, "..\\..\\source\\Z2D\\z2dUtility", 184, argv[2]);
}

//------------------------------------------------------------------------------
// Vector arithmetic

ConsoleFunction(z2dVectorAdd, const char*, 3, 3, "")
{
   z2dVector a, b;
   // The test stops at the first short argument, so one call prints at most one warning. The empty
   // result tells failure apart from a real zero vector, which prints as "0.000000 0.000000". The
   // other functions here that return arithmetic vectors follow the same pattern.
   if (!readVector("z2dVectorAdd", argv[1], a) || !readVector("z2dVectorAdd", argv[2], b))
      return "";
   return vectorText(a + b);
}

ConsoleFunction(z2dVectorSub, const char*, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector("z2dVectorSub", argv[1], a) || !readVector("z2dVectorSub", argv[2], b))
      return "";
   return vectorText(a - b);
}

ConsoleFunction(z2dVectorMult, const char*, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector("z2dVectorMult", argv[1], a) || !readVector("z2dVectorMult", argv[2], b))
      return "";
   // Multiplies component by component: "2 3" and "4 5" give 8 and 15. The single-number product
   // is z2dVectorDot.
   return vectorText(z2dVector(a.x * b.x, a.y * b.y));
}

ConsoleFunction(z2dVectorScale, const char*, 3, 3, "")
{
   z2dVector v;
   if (!readVector("z2dVectorScale", argv[1], v))
      return "";
   return vectorText(v * F32(platformAtof(argv[2])));
}

ConsoleFunction(z2dVectorNormalise, const char*, 2, 2, "")
{
   z2dVector v;
   if (!readVector("z2dVectorNormalise", argv[1], v))
      return "";
   // A zero vector has no direction and stays zero, so there is no division by zero.
   v.normalise();
   return vectorText(v);
}

ConsoleFunction(z2dVectorDot, F32, 3, 3, "")
{
   z2dVector a, b;
   // The 0 returned for short text is also the answer for perpendicular vectors; only the warning
   // tells them apart.
   if (!readVector("z2dVectorDot", argv[1], a) || !readVector("z2dVectorDot", argv[2], b))
      return 0.0f;
   return a.dot(b);
}

ConsoleFunction(z2dVectorCompare, bool, 3, 4, "")
{
   z2dVector a, b;
   if (!readVector("z2dVectorCompare", argv[1], a) || !readVector("z2dVectorCompare", argv[2], b))
      return false;
   // argv[0] is not a parameter, so argc is 4 when a tolerance is given.
   const F32 tolerance = argc > 3 ? F32(platformAtof(argv[3])) : 0.0001f;
   // Compares the distance between the points, not each component, and includes the limit, so a
   // tolerance of 0 still accepts equal vectors.
   return (b - a).length() <= tolerance;
}

ConsoleFunction(z2dVectorDistance, F32, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector("z2dVectorDistance", argv[1], a) || !readVector("z2dVectorDistance", argv[2], b))
      return 0.0f;
   return (b - a).length();
}

ConsoleFunction(z2dVectorLength, F32, 2, 2, "")
{
   z2dVector v;
   if (!readVector("z2dVectorLength", argv[1], v))
      return 0.0f;
   return v.length();
}

//------------------------------------------------------------------------------
// Angles

ConsoleFunction(z2dAngleBetween, F32, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector("z2dAngleBetween", argv[1], a) || !readVector("z2dAngleBetween", argv[2], b))
      return 0.0f;
   // With both lengths at 1 the dot product is the cosine of the angle. The result lies between 0
   // and 180 whichever vector comes first: "1 0" and "0 2" give 90. A zero vector stays zero, so
   // its dot product is 0 and the answer is also 90.
   a.normalise();
   b.normalise();
   // Rounding can take the dot product of two unit vectors just past 1, where
   // the arc cosine has no value.
   return Z2D::toDegrees(mathAcos(mathClampF(a.dot(b), -1.0f, 1.0f)));
}

ConsoleFunction(z2dAngleToPoint, F32, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector("z2dAngleToPoint", argv[1], a) || !readVector("z2dAngleToPoint", argv[2], b))
      return 0.0f;
   // The direction runs from the first point to the second, with 0 up the screen: from "0 0", the
   // point "5 0" lies at 90 and "0 -5" at 0.
   return (b - a).angleDegrees();
}

ConsoleFunction(z2dRelativeAngleBetween, F32, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector(nullptr, argv[1], a) || !readVector(nullptr, argv[2], b))
      return 0.0f;
   // Order matters here, unlike in z2dAngleBetween: "0 1" against "1 0" gives 90, and swapped
   // gives 270.
   return z2dVector::relativeAngle(a, b);
}

ConsoleFunction(rotateVector, const char*, 3, 3, "")
{
   // Short text becomes the zero vector without a warning, and turning that leaves it zero.
   z2dVector v = vector2FromWords(argv[1]);
   // Turns the reverse way: "1 0" by 90 gives (0, -1), apart from rounding.
   v.rotateReverse(F32(platformAtof(argv[2])));
   return vectorText(v);
}

ConsoleFunction(getVectorRotation, const char*, 2, 2, "")
{
   return Con::formatToReturnBuffer("%f", double(vector2FromWords(argv[1]).angleDegrees()));
}

ConsoleFunction(z2dRectNormalise, const char*, 3, 3, "")
{
   z2dVector a, b;
   if (!readVector("z2dRectNormalise", argv[1], a) || !readVector("z2dRectNormalise", argv[2], b))
      return "";
   char* buffer = Con::allocReturnBuffer(RectResultSize);
   // Takes two opposite corners in either order and prints the smaller x and y, then the larger:
   // "5 1" and "2 4" give 2 1 5 4.
   platformSprintf(buffer, RectResultSize, "%f %f %f %f", double(getMin(a.x, b.x)), double(getMin(a.y, b.y)),
                   double(getMax(a.x, b.x)), double(getMax(a.y, b.y)));
   return buffer;
}

//------------------------------------------------------------------------------
// Components along the camera's axes

ConsoleFunction(getHorizontalComponent, F32, 2, 2, "")
{
   z2dVector v;
   if (!readVector("getHorizontalComponent", argv[1], v))
      return 0.0f;
   return v.horizontalComponent();
}

ConsoleFunction(getVerticalComponent, F32, 2, 2, "")
{
   z2dVector v;
   // With no name passed, short text gives 0 without a console warning.
   if (!readVector(nullptr, argv[1], v))
      return 0.0f;
   return v.verticalComponent();
}

ConsoleFunction(addHorizontalComponent, const char*, 3, 3, "")
{
   z2dVector v;
   if (!readVector("addHorizontalComponent", argv[1], v))
      return vectorText(z2dVector::zero);
   // The addition changes the local vector in place and returns it, so the script's own text is
   // untouched.
   return vectorText(v.addHorizontal(F32(platformAtof(argv[2]))));
}

ConsoleFunction(setHorizontalComponent, const char*, 3, 3, "")
{
   z2dVector v;
   // A short vector fails both the reading and the changing step, each with
   // its own warning.
   if (!readVector("getHorizontalComponent", argv[1], v))
   {
      Con::printWarning("addHorizontalComponent() - Invalid number of parameters!");
      return vectorText(z2dVector::zero);
   }
   return vectorText(v.setHorizontal(F32(platformAtof(argv[2]))));
}

ConsoleFunction(addVerticalComponent, const char*, 3, 3, "")
{
   z2dVector v;
   if (!readVector("addVerticalComponent", argv[1], v))
      return vectorText(z2dVector::zero);
   return vectorText(v.addVertical(F32(platformAtof(argv[2]))));
}

ConsoleFunction(setVerticalComponent, const char*, 3, 3, "")
{
   z2dVector v;
   if (!readVector("addVerticalComponent", argv[1], v))
      return vectorText(z2dVector::zero);
   // Replaces the vertical component where addVerticalComponent increases it: with the unturned
   // axis, "3 4" and 10 give y = 10 here and y = 14 there.
   return vectorText(v.setVertical(F32(platformAtof(argv[2]))));
}
