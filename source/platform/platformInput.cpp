// Script names of the cursor shapes.
#include "platform/platformInput.h"

#include "platform/platform.h"

namespace
{
// The unnamed north-west/south-east shape is set by id only.
const char* const gCursorNames[] = {"Arrow",      "Wait",      "Plus",  "ResizeVert",
                                    "ResizeHorz", "ResizeAll", "ibeam", "ResizeNESW"};
} // namespace

namespace Input
{
S32 cursorShapeByName(const char* name)
{
   if (!name)
      return CursorArrow;
   for (U32 i = 0; i < dArrayCount(gCursorNames); ++i)
      if (platformStricmp(gCursorNames[i], name) == 0)
         return S32(i);
   return CursorArrow;
}
} // namespace Input
