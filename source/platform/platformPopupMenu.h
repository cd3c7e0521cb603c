#pragma once
// Native menus as the platform hands them to whoever draws them. The main
// window's menu bar and the script pop-up menus are drawn by the GUI, a layer
// above the platform: the GUI fills in the drawing table when it starts, and
// reports the user's choices back through the functions below.
#include <string>
#include <vector>

#include "platform/types.h"

namespace PlatformMenus
{
enum Mark : U8
{
   NoMark = 0,
   CheckMark = 1,
   RadioMark = 2
};

/// One item of a menu: a separator, or a titled item that may open a sub-menu.
struct Item
{
   U32 id = 0;
   bool separator = false;
   std::string text;        ///< the title, without the accelerator
   std::string accelerator; ///< empty when none
   bool enabled = true;
   U8 mark = NoMark;
   bool hasSubMenu = false;
   std::vector<Item> subItems; ///< the sub-menu's items
};
typedef std::vector<Item> Menu;

/// What the drawing side offers; an entry left null shows nothing.
struct Drawing
{
   /// Shows the main window's menu bar: one item per title, each holding its
   /// drop-down menu as sub-items. An empty bar is hidden.
   void (*showMenuBar)(const Menu& titles) = nullptr;
   /// Opens a pop-up menu at a point of the main window's client area; false
   /// when it cannot be shown.
   bool (*showPopup)(const Menu& items, S32 x, S32 y) = nullptr;
   /// Closes the open pop-up menu without a choice.
   void (*cancelPopup)() = nullptr;
   /// True while a pop-up menu is open.
   bool (*popupOpen)() = nullptr;
   /// Where the drawn cursor is, in client coordinates; false when none is drawn.
   bool (*cursorPosition)(S32& x, S32& y) = nullptr;
};
Drawing& drawing();

/// An item of the menu bar's drop-down menus was chosen.
void menuBarItemChosen(U32 id);
/// An item of the open pop-up menu was chosen.
void popupItemChosen(U32 id);
/// The pop-up menu closed, after a choice or without one, and no other opened.
void popupClosed();
} // namespace PlatformMenus
