// Script methods of the 3D shape object. Script passes angles in degrees and
// vectors as (x, y, z); the object keeps radians and (x, z, y).
#include <cmath>
#include <string>

#include "Z2D/shapes/z2dShape3D.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

namespace
{
// Turns script calls on a z2dShape3D into calls on its C++ methods, and their results back into
// script values. The vector setters share one path: vectorArguments parses the text and reports
// its form, storedVector accepts the three-component forms, reorders and scales them, and the
// object's setter runs only if that succeeded. setShapeScale calls vectorArguments itself because
// it treats the forms differently. A method's own arguments start at argv[2], so the limits in the
// registrations are two higher than the number of arguments script passes.
constexpr F32 DegreesToRadians = F32(M_PI / 180.0);

// Reported next to the parsed value because callers differ in what they accept: one word is a
// valid scale but is refused for a rotation, velocity or offset.
enum class VectorForm
{
   Invalid,
   /// One word: a uniform value.
   OneWord,
   /// One argument of three words.
   Words,
   /// Three arguments.
   Arguments
};

/// The (x, y, z) of a vector setter's arguments and the form they came in.
VectorForm vectorArguments(S32 argc, const char** argv, Point3F& value)
{
   // argc is 3 for one argument and 5 for three. The registrations admit 3 to 5, so a call with
   // two arguments also arrives here and ends as Invalid.
   if (argc == 3)
   {
      const U32 words = stringWordCount(argv[2]);
      if (words == 1)
      {
         const F32 s = platformAtof(argv[2]);
         value.set(s, s, s);
         return VectorForm::OneWord;
      }
      if (words != 3)
         return VectorForm::Invalid;
      value.set(platformAtof(stringWordAt(argv[2], 0)), platformAtof(stringWordAt(argv[2], 1)),
                platformAtof(stringWordAt(argv[2], 2)));
      return VectorForm::Words;
   }
   if (argc == 5)
   {
      value.set(platformAtof(argv[2]), platformAtof(argv[3]), platformAtof(argv[4]));
      return VectorForm::Arguments;
   }
   return VectorForm::Invalid;
}

/// Stored order from script order.
Point3F stored(const Point3F& v) { return Point3F(v.x, v.z, v.y); }

/// A setter's vector in stored order, scaled; false after the method's warning.
bool storedVector(S32 argc, const char** argv, const char* method, F32 scale, Point3F& value)
{
   // On refusal the caller's vector may be unset or hold a uniform value, so callers chain the
   // object's setter behind && and never read it.
   const VectorForm form = vectorArguments(argc, argv, value);
   if (form != VectorForm::Words && form != VectorForm::Arguments)
   {
      Con::printWarning("z2dShape3D::%s() - Invalid number of parameters!", method);
      return false;
   }
   // With setShapeRotation("90 0 180"), the reordering gives (90, 180, 0) and the scale turns that
   // into about (1.571, 3.142, 0) radians.
   value = stored(value) * scale;
   return true;
}

const char* formatPoint(const Point3F& v)
{
   // The text goes into a console return buffer because a local array would be gone by the time
   // script reads it.
   char* buffer = Con::allocReturnBuffer(64);
   platformSprintf(buffer, 64, "%f %f %f", double(v.x), double(v.y), double(v.z));
   return buffer;
}

// Lets a method leave out trailing arguments: playAnimation with just a name passes 0 for both the
// start time and the transition time.
F32 optionalFloat(S32 argc, const char** argv, S32 index) { return index < argc ? platformAtof(argv[index]) : 0.0f; }
} // namespace

ConsoleMethod(z2dShape3D, setShape, bool, 3, 3, nullptr) { return object->setShape(argv[2]); }

ConsoleMethod(z2dShape3D, setSkin, bool, 4, 4, nullptr) { return object->setSkin(argv[2], argv[3]); }

ConsoleMethod(z2dShape3D, getTextureFileList, const char*, 2, 2, nullptr)
{
   const Vector<StringTableEntry> files = object->getTextureFileList();
   std::string list;
   for (U32 i = 0; i < files.size(); i++)
   {
      // The tab goes before every entry but the first, so one file gives no tab and an empty list
      // gives an empty string.
      if (i)
         list += '\t';
      list += files[i];
   }
   // The list is destroyed on return, so script must be given a copy.
   return Con::copyToReturnBuffer(list.c_str());
}

ConsoleMethod(z2dShape3D, playAnimation, bool, 3, 5, nullptr)
{
   return object->playAnimation(argv[2], optionalFloat(argc, argv, 3), optionalFloat(argc, argv, 4));
}

ConsoleMethod(z2dShape3D, playAnimationSequence, bool, 3, 5, nullptr)
{
   return object->playAnimationSequence(platformAtoi(argv[2]), optionalFloat(argc, argv, 3),
                                        optionalFloat(argc, argv, 4));
}

ConsoleMethod(z2dShape3D, setTimeScale, bool, 3, 3, nullptr) { return object->setTimeScale(platformAtof(argv[2])); }

ConsoleMethod(z2dShape3D, setShapeRotation, bool, 3, 5, nullptr)
{
   Point3F euler;
   return storedVector(argc, argv, "setShapeRotation", DegreesToRadians, euler) && object->setShapeRotation(euler);
}

ConsoleMethod(z2dShape3D, setShapeAngularVelocity, bool, 3, 5, nullptr)
{
   Point3F velocity;
   return storedVector(argc, argv, "setShapeAngularVelocity", DegreesToRadians, velocity) &&
          object->setShapeAngularVelocity(velocity);
}

ConsoleMethod(z2dShape3D, setShapeOffset, bool, 3, 5, nullptr)
{
   Point3F offset;
   return storedVector(argc, argv, "setShapeOffset", 1.0f, offset) && object->setShapeOffset(offset);
}

ConsoleMethod(z2dShape3D, setShapeScale, bool, 3, 5, nullptr)
{
   Point3F scale;
   // The form decides the order: "1 2 3" as one string reaches the object as (1, 3, 2), while the
   // separate arguments 1, 2, 3 reach it as (1, 2, 3). A uniform value needs no reordering.
   switch (vectorArguments(argc, argv, scale))
   {
   case VectorForm::OneWord:
      return object->setShapeScale(scale);
   case VectorForm::Words:
      return object->setShapeScale(stored(scale));
   case VectorForm::Arguments:
      // Three separate arguments are taken in the order given.
      return object->setShapeScale(scale);
   case VectorForm::Invalid:
      break;
   }
   Con::printWarning("z2dShape3D::setShapeScale() - Invalid number of parameters!");
   return false;
}

ConsoleMethod(z2dShape3D, setTriggerActive, bool, 3, 3, nullptr)
{
   return object->setTriggerActive(platformAtob(argv[2]));
}

ConsoleMethod(z2dShape3D, setDetailLevel, bool, 3, 4, nullptr)
{
   return object->setDetailLevel(platformAtoi(argv[2]), optionalFloat(argc, argv, 3));
}

ConsoleMethod(z2dShape3D, getDetailLevelCount, S32, 2, 2, nullptr) { return object->getDetailLevelCount(); }

// Asks getDetailLevel rather than getStoredDetailLevel, which just returns the member.
ConsoleMethod(z2dShape3D, getCurrentDetailLevel, S32, 2, 2, nullptr) { return object->getDetailLevel(); }

ConsoleMethod(z2dShape3D, getCurrentIntraDetailLevel, F32, 2, 2, nullptr) { return object->getDetailIntraLevel(); }

ConsoleMethod(z2dShape3D, getShapeAngularVelocity, const char*, 2, 2, nullptr)
{
   return formatPoint(object->getShapeAngularVelocity());
}

ConsoleMethod(z2dShape3D, getShapeAngularRotation, const char*, 2, 2, nullptr)
{
   // Works from the rotation quaternion, whereas getShapeRotation returns the Euler vector held in
   // a separate member. The result is four numbers: the axis, then the angle.
   const AxisAngleF rotation(object->getRotationQuat());
   char* buffer = Con::allocReturnBuffer(64);
   platformSprintf(buffer, 64, "%f %f %f %f", double(rotation.axis.x), double(rotation.axis.y), double(rotation.axis.z),
                   double(rotation.angle));
   return buffer;
}

ConsoleMethod(z2dShape3D, getShapeRotation, const char*, 2, 2, nullptr)
{
   return formatPoint(object->getShapeRotation());
}

ConsoleMethod(z2dShape3D, getShapeOffset, const char*, 2, 2, nullptr) { return formatPoint(object->getShapeOffset()); }

ConsoleMethod(z2dShape3D, getShapeScale, const char*, 2, 2, nullptr) { return formatPoint(object->getShapeScale()); }
