#pragma once
// Stand-in for native menus: menus are lists of items kept by the layer;
// a window's menu bar is one such menu. Menus are shown by whoever draws
// them (the GUI canvas registers itself here): redrawing a menu bar goes to
// the bar painter, and tracking a pop-up menu takes the chosen item from the
// dialog answer queue when no user can answer, else hands the menu to the
// pop-up presenter, which reports the choice itself later.
#include <string>

#include "platform/types.h"
#include "platformWin32/winapi/window.h"

namespace winapi
{
struct MenuRecord;
typedef MenuRecord* HMENU;

enum : UINT
{
   MFS_ENABLED = 0,
   MFS_GRAYED = 0x3,
   MFS_CHECKED = 0x8,
   MFS_RADIOCHECK = 0x200, ///< the stand-in's mark of a radio check
};

struct MenuItem
{
   UINT id = 0;
   bool separator = false;
   std::string text; ///< UTF-8
   HMENU subMenu = nullptr;
   void* itemData = nullptr;
   UINT state = MFS_ENABLED;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
/// Destroys the menu itself; the menus its items open belong to their owners.
bool DestroyMenu(HMENU menu);

/// Inserts before `position`; past the end appends.
bool InsertMenuItem(HMENU menu, UINT position, const MenuItem& item);
bool RemoveMenuItem(HMENU menu, UINT position);
S32 GetMenuItemCount(HMENU menu);
/// The item at a position, or null.
MenuItem* GetMenuItem(HMENU menu, UINT position);
/// Sets the whole state of an item.
bool SetMenuItemState(HMENU menu, UINT position, UINT state);
/// The radio mark on `position`, cleared from the other items of first..last.
bool CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT position);

/// The window's menu bar, made on first use.
HMENU GetMenu(HWND window);
bool SetMenu(HWND window, HMENU menu);
bool DrawMenuBar(HWND window);
/// How many times the menu bar was redrawn (for tests).
U32 menuBarDrawCount();

/// Shows a pop-up menu at a point of the screen. From the answer queue the
/// id of the chosen item comes back at once (0 when cancelled); a menu shown
/// to a user returns 0 and its presenter reports the choice when it is made.
UINT TrackPopupMenu(HMENU menu, S32 x, S32 y, HWND owner);

/// Draws a window's menu bar (null when the window has none).
typedef void (*MenuBarPainter)(HWND window, HMENU bar);
/// Shows a pop-up menu to a user at a point of the screen; false when it cannot.
typedef bool (*PopupPresenter)(HMENU menu, S32 x, S32 y, HWND owner);
void setMenuBarPainter(MenuBarPainter painter);
void setPopupPresenter(PopupPresenter presenter);
} // namespace winapi
