#pragma once
// Small helpers the 2D script methods share for their arguments and results.
#include <string>

#include "Z2D/base/z2dStringWords.h"
#include "Z2D/base/z2dVector.h"
#include "console/console.h"
#include "core/tVector.h"
#include "platform/platform.h"

namespace Z2DScript
{
/// "x y" in a console return buffer.
inline const char* formatVector(const z2dVector& v)
{
   return Con::formatToReturnBuffer("%f %f", double(v.x), double(v.y));
}

/// The flag at argv[index], or the value for an omitted argument.
inline bool flagArgument(S32 argc, const char** argv, S32 index, bool omitted)
{
   return index < argc ? platformAtob(argv[index]) : omitted;
}

/// A 2D value at argv[index], written "x y" in one argument or as x and y in
/// two: the words of argv[index] choose the form. The count of arguments it
/// took (1 or 2), or 0 when argv[index] holds neither one nor two words or
/// the arguments after the value number fewer than minExtra or more than
/// maxExtra.
inline S32 vectorArgument(S32 argc, const char** argv, S32 index, z2dVector& value, S32 minExtra = 0, S32 maxExtra = 0)
{
   if (index >= argc)
      return 0;
   const U32 words = stringWordCount(argv[index]);
   S32 used = 0;
   if (words == 2)
   {
      value = vector2FromWords(argv[index]);
      used = 1;
   }
   else if (words == 1 && index + 1 < argc)
   {
      value = z2dVector(platformAtof(argv[index]), platformAtof(argv[index + 1]));
      used = 2;
   }
   else
      return 0;
   const S32 extra = argc - index - used;
   return extra >= minExtra && extra <= maxExtra ? used : 0;
}

/// The 2D value of a method whose only argument it is; the method's message
/// when the arguments have another shape.
inline bool soleVectorArgument(S32 argc, const char** argv, z2dVector& value, const char* invalidMessage)
{
   if (vectorArgument(argc, argv, 2, value))
      return true;
   Con::printWarning("%s", invalidMessage);
   return false;
}

/// Numbers named by the arguments from argv[first]: with that argument the
/// last, each of its words; else each argument read whole.
inline Vector<S32> numberListArgument(S32 argc, const char** argv, S32 first)
{
   Vector<S32> numbers;
   if (first >= argc)
      return numbers;
   if (argc == first + 1)
   {
      const U32 words = stringWordCount(argv[first]);
      for (U32 i = 0; i < words; i++)
         numbers.push_back(platformAtoi(stringWordAt(argv[first], S32(i))));
   }
   else
      for (S32 i = first; i < argc; i++)
         numbers.push_back(platformAtoi(argv[i]));
   return numbers;
}

/// Four numbers "%f %f %f %f" in a console return buffer.
inline const char* formatFour(F32 a, F32 b, F32 c, F32 d)
{
   return Con::formatToReturnBuffer("%f %f %f %f", double(a), double(b), double(c), double(d));
}

/// Numbers each followed by one blank, for scripts, within the 4096
/// characters their buffers held; the warning is printed once the list is
/// full and the list so far is returned.
class IdList
{
 public:
   explicit IdList(const char* fullWarning) : mFullWarning(fullWarning) {}

   /// False once the list is full.
   bool add(S32 id)
   {
      if (mFull)
         return false;
      char piece[16];
      platformSprintf(piece, sizeof(piece), "%d ", id);
      if (mText.size() + platformStrlen(piece) >= Capacity)
      {
         Con::printWarning("%s", mFullWarning);
         mFull = true;
         return false;
      }
      mText += piece;
      return true;
   }
   const char* result() const { return Con::copyToReturnBuffer(mText.c_str()); }

 private:
   static constexpr size_t Capacity = 4096;
   const char* mFullWarning;
   std::string mText;
   bool mFull = false;
};
} // namespace Z2DScript
