#pragma once
// Small helpers the 2D script methods share for their arguments and results.
#include <string>

#include "Z2D/z2dVector.h"
#include "console/console.h"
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
