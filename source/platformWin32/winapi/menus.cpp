// Native menus of the stand-in.
#include "platformWin32/winapi/menus.h"

#include "platformWin32/winapi/messageBox.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace winapi
{
struct MenuRecord
{
   bool popup = false;
   std::vector<MenuItem> items;
};

namespace
{
// Menu bar by window. The map does not own the menus: replacing or erasing an entry leaves the
// menu itself alive.
std::map<HWND, HMENU> gMenuBars;
U32 gMenuBarDraws = 0;
MenuBarPainter gPainter = nullptr;
PopupPresenter gPresenter = nullptr;

HMENU newMenu(bool popup)
{
   HMENU menu = new MenuRecord;
   menu->popup = popup;
   return menu;
}

// The choosable items of a menu and its sub-menus, depth first.
void collectChoices(HMENU menu, const std::string& prefix, std::vector<std::pair<std::string, UINT>>& out)
{
   for (const MenuItem& item : menu->items)
   {
      // Skipping a greyed item skips its whole sub-menu too, so nothing beneath it is collected as
      // a choice.
      if (item.separator || (item.state & MFS_GRAYED))
         continue;
      std::string label = prefix + item.text;
      // The text from the tab on is cut, so "Open\tCtrl+O" becomes "Open". This comes before the
      // recursion, which keeps it out of the prefix of deeper labels.
      const size_t tab = label.find('\t');
      if (tab != std::string::npos)
         label.erase(tab);
      if (item.subMenu)
         collectChoices(item.subMenu, label + " > ", out);
      else
         out.emplace_back(label, item.id);
   }
}

// A queued answer is a position, or positions through sub-menus joined by '.'.
UINT idOfAnswer(HMENU menu, const char* answer)
{
   // Each pass resolves one level: "2.0" takes item 2 of this menu, then item 0 of its sub-menu.
   // An item without a sub-menu, or an answer that stops after the dot, ends the loop and gives 0.
   while (menu && *answer)
   {
      char* end = nullptr;
      const long position = std::strtol(answer, &end, 10);
      // When no digits were read, `end` still equals `answer`, so "abc" gives 0, as do negative
      // positions and those past the last item. The test must precede the indexing below.
      if (end == answer || position < 0 || size_t(position) >= menu->items.size())
         return 0;
      const MenuItem& item = menu->items[size_t(position)];
      if (*end == '.')
      {
         menu = item.subMenu;
         answer = end + 1;
         continue;
      }
      return item.separator ? 0 : item.id;
   }
   return 0;
}
} // namespace

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

bool DestroyMenu(HMENU menu)
{
   if (!menu)
      return false;
   // Several windows may share this menu, so the whole map is searched before the delete; an entry
   // left behind would make GetMenu return a dangling pointer. Taking the iterator from erase
   // keeps the loop valid.
   for (auto it = gMenuBars.begin(); it != gMenuBars.end();)
      it = it->second == menu ? gMenuBars.erase(it) : std::next(it);
   delete menu;
   return true;
}

bool InsertMenuItem(HMENU menu, UINT position, const MenuItem& item)
{
   if (!menu)
      return false;
   // With three items, position 9 becomes 3, the end, which is still a valid place to insert.
   const size_t at = position > menu->items.size() ? menu->items.size() : position;
   menu->items.insert(menu->items.begin() + at, item);
   return true;
}

bool RemoveMenuItem(HMENU menu, UINT position)
{
   if (!menu || position >= menu->items.size())
      return false;
   menu->items.erase(menu->items.begin() + position);
   return true;
}

// Minus one marks a null menu, as distinct from 0 for an empty one.
S32 GetMenuItemCount(HMENU menu) { return menu ? S32(menu->items.size()) : -1; }

MenuItem* GetMenuItem(HMENU menu, UINT position)
{
   // The pointer leads into the menu's own vector, so inserting or removing items, or destroying
   // the menu, can invalidate it.
   return menu && position < menu->items.size() ? &menu->items[position] : nullptr;
}

bool SetMenuItemState(HMENU menu, UINT position, UINT state)
{
   MenuItem* item = GetMenuItem(menu, position);
   if (!item)
      return false;
   item->state = state;
   return true;
}

bool CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT position)
{
   // All bounds are checked before any state changes, so a refused call leaves the old marks in
   // place and an accepted one marks exactly one item of the range.
   if (!menu || first > last || position < first || position > last || last >= menu->items.size())
      return false;
   for (UINT i = first; i <= last; ++i)
   {
      UINT& state = menu->items[i].state;
      // Only the two mark bits are cleared, so a greyed item stays grey: 0x20B becomes 0x3.
      state &= ~UINT(MFS_CHECKED | MFS_RADIOCHECK);
      if (i == position)
         state |= MFS_CHECKED | MFS_RADIOCHECK;
   }
   return true;
}

HMENU GetMenu(HWND window)
{
   auto it = gMenuBars.find(window);
   return it == gMenuBars.end() ? nullptr : it->second;
}

bool SetMenu(HWND window, HMENU menu)
{
   if (menu)
      gMenuBars[window] = menu;
   else
      gMenuBars.erase(window);
   return true;
}

bool DrawMenuBar(HWND window)
{
   // Counted before the painter is looked up, so a redraw with no painter registered counts as
   // well.
   ++gMenuBarDraws;
   if (gPainter)
      gPainter(window, GetMenu(window));
   return GetMenu(window) != nullptr;
}

void setMenuBarPainter(MenuBarPainter painter) { gPainter = painter; }
void setPopupPresenter(PopupPresenter presenter) { gPresenter = presenter; }

U32 menuBarDrawCount() { return gMenuBarDraws; }

UINT TrackPopupMenu(HMENU menu, S32 x, S32 y, HWND owner)
{
   if (!menu)
      return 0;
   char answer[256];
   bool answered = false;
   // True means that no user is to be asked, so the presenter below is not reached, even when the
   // queue was empty.
   if (takeDialogAnswer(answer, sizeof(answer), &answered))
   {
      if (!answered)
         return 0;
      const UINT id = idOfAnswer(menu, answer);
      // Greyed items cannot be chosen by a user either.
      std::vector<std::pair<std::string, UINT>> choices;
      // The id counts only if it is found among the choosable items, which also refuses an item
      // whose parent menu entry is greyed.
      collectChoices(menu, "", choices);
      for (const auto& choice : choices)
         if (choice.second == id)
            return id;
      return 0;
   }

   if (gPresenter)
      gPresenter(menu, x, y, owner);
   return 0;
}
} // namespace winapi
