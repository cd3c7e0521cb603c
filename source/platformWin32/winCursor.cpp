// The system cursor: shapes by cursor id, visibility, placement and the
// double-click metrics.
#include "platform/platformInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cursor.h"

using namespace winapi;

namespace
{
// System cursors by cursor id.
const int gSystemCursors[CursorShapeCount] = {IDC_ARROW,   IDC_WAIT,  IDC_CROSS,    IDC_SIZEWE,  IDC_SIZENS,
                                              IDC_SIZEALL, IDC_IBEAM, IDC_SIZENESW, IDC_SIZENWSE};
} // namespace

namespace Input
{
void setCursorShape(S32 id)
{
   if (id < 0 || id >= CursorShapeCount)
      return;
   SetCursor(LoadCursor(gSystemCursors[id]));
}

void showSystemCursor(bool show)
{
   if (show)
   {
      while (ShowCursor(true) < 0)
         ;
   }
   else
   {
      while (ShowCursor(false) >= 0)
         ;
   }
}

void placeCursor(S32 x, S32 y)
{
   POINT point{x, y};
   if (ClientToScreen(winState.appWindow, &point))
      SetCursorPos(point.x, point.y);
}

U32 doubleClickTime() { return GetDoubleClickTime(); }
S32 doubleClickWidth() { return winapi::doubleClickWidth(); }
S32 doubleClickHeight() { return winapi::doubleClickHeight(); }
} // namespace Input
