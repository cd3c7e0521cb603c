#pragma once
// Cursor calls of the Windows layer: system cursor shapes, the display count,
// position and clipping, over SDL2.
#include "platformWin32/winapi/window.h"

namespace winapi
{
enum SystemCursor : int
{
   IDC_ARROW = 32512,
   IDC_IBEAM = 32513,
   IDC_WAIT = 32514,
   IDC_CROSS = 32515,
   IDC_SIZENWSE = 32642,
   IDC_SIZENESW = 32643,
   IDC_SIZEWE = 32644,
   IDC_SIZENS = 32645,
   IDC_SIZEALL = 32646
};

/// A system cursor; the same handle for every call with one id.
HCURSOR LoadCursor(int id);
/// Makes the cursor current; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
/// The system cursor id of a cursor handle, 0 for none.
int cursorId(HCURSOR cursor);
/// The cursor currently set.
HCURSOR GetCursor();

/// Raises or lowers the display count; the cursor shows while the count is not negative.
S32 ShowCursor(bool show);
bool GetCursorPos(POINT* point);
bool SetCursorPos(S32 x, S32 y);
/// Confines the cursor to a screen rectangle; nullptr frees it.
bool ClipCursor(const RECT* rect);
} // namespace winapi
