// Pop-up and menu-bar menus for script, and the script message box.
#include "platformWin32/winPopupMenu.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformPopupMenu.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cursor.h"
#include "platformWin32/winapi/messageBox.h"
#include "sim/simBase.h"
#include "sim/simSet.h"
#include "util/messaging/message.h"

using namespace winapi;

namespace
{
// The number the next constructed menu takes. It only grows, so the id block of a deleted menu is
// not handed to a later one.
U32 gMenuCount = 0;

// Every menu owns the block of ids number x 100 to number x 100 + 99.
constexpr U32 IdsPerMenu = 100;

// A titled item's label is "title<tab>accelerator" (at most 1024 bytes); an
// untitled one is a separator.
void setLabel(MenuItem& item, const char* title, const char* accelerator)
{
   if (!title || !*title)
   {
      item.separator = true;
      return;
   }
   char label[1024];
   platformSprintf(label, sizeof(label), "%s\t%s", title, accelerator ? accelerator : "");
   item.text = label;
}

void redrawMenuBar()
{
   if (winState.appWindow)
      DrawMenuBar(winState.appWindow);
}

//------------------------------------------------------------------------------
// Native menus are drawn by whoever filled in the drawing table (the GUI): the
// stand-in's menus are handed over as plain item lists.

/// The menu whose showPopup is running, for the presenter.
PopupMenu* gShowingPopup = nullptr;
/// The menu whose pop-up is open, until it closes.
SimObjectPtr<PopupMenu> gPopupOwner;

// Splits the label at its first tab: "Open<tab>Ctrl+O" becomes the text "Open" and the accelerator
// "Ctrl+O". Without a tab the whole label is the text, because substr then takes npos as its
// length. A separator carries only its id.
PlatformMenus::Item itemOf(const MenuItem& native)
{
   PlatformMenus::Item item;
   item.id = native.id;
   item.separator = native.separator;
   if (native.separator)
      return item;
   const size_t tab = native.text.find('\t');
   item.text = native.text.substr(0, tab);
   if (tab != std::string::npos)
      item.accelerator = native.text.substr(tab + 1);
   item.enabled = !(native.state & MFS_GRAYED);
   // The radio flag only selects the shape of the mark; without MFS_CHECKED the item has no mark
   // at all.
   if (native.state & MFS_CHECKED)
      item.mark = (native.state & MFS_RADIOCHECK) ? PlatformMenus::RadioMark : PlatformMenus::CheckMark;
   return item;
}

// Copies the menu and, by recursion, its sub-menus into lists held by value, so the drawing side
// keeps no pointer to native items that script may remove. A null menu gives an empty list.
PlatformMenus::Menu menuOf(HMENU menu)
{
   PlatformMenus::Menu items;
   for (S32 i = 0; menu && i < GetMenuItemCount(menu); ++i)
   {
      const MenuItem& native = *GetMenuItem(menu, UINT(i));
      PlatformMenus::Item item = itemOf(native);
      if (native.subMenu)
      {
         item.hasSubMenu = true;
         item.subItems = menuOf(native.subMenu);
      }
      items.push_back(std::move(item));
   }
   return items;
}

// Hands the whole bar over again on each call instead of reporting single changes. A null bar
// still reaches showMenuBar, as an empty list.
void paintMenuBar(HWND window, HMENU bar)
{
   const PlatformMenus::Drawing& drawing = PlatformMenus::drawing();
   if (window != winState.appWindow || !drawing.showMenuBar)
      return;
   // The bar's items are the titles: their labels have no accelerator part.
   PlatformMenus::Menu titles;
   for (S32 i = 0; bar && i < GetMenuItemCount(bar); ++i)
   {
      const MenuItem& native = *GetMenuItem(bar, UINT(i));
      PlatformMenus::Item title;
      title.id = native.id;
      title.text = native.text;
      title.hasSubMenu = native.subMenu != nullptr;
      title.subItems = menuOf(native.subMenu);
      titles.push_back(std::move(title));
   }
   drawing.showMenuBar(titles);
}

// Works only while showPopup is inside TrackPopupMenu, because gShowingPopup is null at other
// times. False means that the drawing table did not take the menu.
bool presentPopup(HMENU menu, S32 x, S32 y, HWND owner)
{
   const PlatformMenus::Drawing& drawing = PlatformMenus::drawing();
   if (!gShowingPopup || !drawing.showPopup)
      return false;
   // The position arrives in screen coordinates and the drawing table gets it relative to the
   // owner's client area: with that area's corner at 100,50, the point 130,90 becomes 30,40.
   // Without an owner it stays unchanged.
   POINT origin{0, 0};
   if (owner)
      ClientToScreen(owner, &origin);
   if (!drawing.showPopup(menuOf(menu), x - origin.x, y - origin.y))
      return false;
   // Recorded only once the menu is really shown. It outlasts gShowingPopup, so a choice made
   // after showPopup has returned still finds its menu.
   gPopupOwner = gShowingPopup;
   return true;
}

// Both parts are needed: gPopupOwner names the menu shown last, and popupOpen tells whether a
// pop-up is still open. A drawing table without popupOpen counts as closed.
bool popupOpenFor(const PopupMenu* menu)
{
   const PlatformMenus::Drawing& drawing = PlatformMenus::drawing();
   return gPopupOwner == menu && drawing.popupOpen && drawing.popupOpen();
}

// Each PopupMenu constructor calls this; the flag lets only the first call register the two
// callbacks.
void installMenuDrawing()
{
   static bool installed = false;
   if (installed)
      return;
   installed = true;
   setMenuBarPainter(paintMenuBar);
   setPopupPresenter(presentPopup);
}
} // namespace

namespace PlatformMenus
{
// A local static is built on first use, so the table can be filled in during static
// initialization, whatever the order of the source files.
Drawing& drawing()
{
   static Drawing table;
   return table;
}

void menuBarItemChosen(U32 id)
{
   // The command goes to the window as a native menu's does.
   if (winState.appWindow)
      SendMessage(winState.appWindow, WM_COMMAND, WPARAM(U16(id)), 0);
}

// The choice can come after showPopup has returned, so it goes through gPopupOwner and not through
// gShowingPopup. With no owner it is dropped.
void popupItemChosen(U32 id)
{
   if (!gPopupOwner.isNull())
      gPopupOwner->handleSelect(id, nullptr);
}

// Ends the modal state that showPopup leaves set for a drawn menu. The owner is forgotten here, so
// a choice has to be reported before the closing.
void popupClosed()
{
   gPopupOwner = nullptr;
   winState.modal = false;
}
} // namespace PlatformMenus

IMPLEMENT_CONOBJECT(PopupMenu);

// No native menu is made yet: isPopup decides its kind and is still at its default here, before
// script can set the field.
PopupMenu::PopupMenu() : mData(new PlatformPopupMenuData), subMenus(new SimSet), isPopup(false)
{
   mData->menuNumber = gMenuCount++;
   installMenuDrawing();
}

// onRemove leaves the native menu and mData in place; they are released only here, with the
// object's memory.
PopupMenu::~PopupMenu()
{
   if (mData->menu)
      DestroyMenu(mData->menu);
   if (subMenus)
   {
      // A menu that never joined the object manager still owns its set.
      subMenus->deleteFromSim();
      subMenus = nullptr;
   }
   delete mData;
}

U32 PopupMenu::nextMenuNumber() { return gMenuCount; }

void PopupMenu::declareFields()
{
   addField("isPopup", TypeBool, Offset(isPopup, PopupMenu));
   Parent::declareFields();
}

// Reads isPopup at this moment, so a later change of the field does not alter a native menu that
// already exists. The inserting, attaching and showing methods call this when the menu is still
// null.
void PopupMenu::createNativeMenu() { mData->menu = isPopup ? CreatePopupMenu() : CreateMenu(); }

bool PopupMenu::onAdd()
{
   if (!Parent::onAdd())
      return false;
   subMenus->addToSim();
   // Must come before the script callback: made afterwards, the new menu would replace the one
   // that insertItem calls in onAdd had already filled.
   createNativeMenu();
   Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void PopupMenu::onRemove()
{
   // Script is told first, while the menu still has its items, its sub-menus and its place in the
   // bar.
   Con::executeMethodArgs(this, 1, "onRemove");
   // A menu going away while it is shown closes without a choice.
   if (popupOpenFor(this) && PlatformMenus::drawing().cancelPopup)
      PlatformMenus::drawing().cancelPopup();
   // The bar item holds a plain pointer to this object in itemData, so it has to go before the
   // object does.
   removeFromMenuBar();
   // Every sub-menu goes, the last first, until none is left: one that a
   // sub-menu's onRemove inserts goes too. What the callbacks delete stays
   // in memory until this removal is done.
   Con::NativeFrameScope frame;
   while (subMenus && !subMenus->isRemoved() && !subMenus->empty())
   {
      SimObject* sub = subMenus->last();
      // Taken out of the set before the deletion, so the next last() cannot return the same
      // sub-menu again.
      subMenus->removeObject(sub);
      sub->deleteFromSim();
   }
   Parent::onRemove();
   // A deleted menu hears no more messages, even while its memory waits for
   // the native code that ran the delete's callback to return.
   leaveAllQueues();
}

S32 PopupMenu::insertItem(S32 pos, const char* title, const char* accelerator)
{
   if (!mData->menu)
      createNativeMenu();
   // With menuNumber 3 and itemCount 4 the new item gets 305. The count rises before the insertion
   // and never falls on removal, so neither a failed insertion nor a removed item gives its number
   // back to insertItem.
   const U32 id = mData->menuNumber * IdsPerMenu + ++mData->itemCount;
   MenuItem item;
   item.id = id;
   setLabel(item, title, accelerator);
   if (!InsertMenuItem(mData->menu, UINT(pos), item))
      return -1;
   redrawMenuBar();
   return S32(id);
}

S32 PopupMenu::insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu)
{
   if (!subMenu)
   {
      Con::printError("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   // The set holds one entry per sub-menu. With two items for the same menu, removing one would
   // drop the entry that the other still needs.
   if (subMenus->isMember(subMenu))
   {
      Con::printError("PopupMenu::insertSubMenu - Attempting to add submenu twice");
      return -1;
   }
   if (!mData->menu)
      createNativeMenu();
   // The item stores the sub-menu's native handle, so that menu has to exist before the item is
   // built.
   if (!subMenu->mData->menu)
      subMenu->createNativeMenu();
   // The sub-menu's item takes the next number without using it up.
   const U32 id = mData->menuNumber * IdsPerMenu + mData->itemCount + 1;
   MenuItem item;
   item.id = id;
   item.subMenu = subMenu->mData->menu;
   item.itemData = subMenu;
   setLabel(item, title, "");
   if (!InsertMenuItem(mData->menu, UINT(pos), item))
      return -1;
   // Added only after the native insertion worked, so the set does not list a sub-menu that has no
   // item.
   subMenus->addObject(subMenu);
   redrawMenuBar();
   return S32(id);
}

void PopupMenu::removeItem(S32 pos)
{
   MenuItem* item = GetMenuItem(mData->menu, UINT(pos));
   if (!item)
      return;
   // itemData is set only for sub-menu items. Leaving the set also ends the ownership: the
   // sub-menu object lives on and is no longer deleted in this menu's onRemove.
   if (item->itemData)
      subMenus->removeObject(static_cast<PopupMenu*>(item->itemData));
   RemoveMenuItem(mData->menu, UINT(pos));
   redrawMenuBar();
}

void PopupMenu::enableItem(S32 pos, bool enable)
{
   // Only the grey bit changes here, so a check mark survives disabling and enabling.
   MenuItem* item = GetMenuItem(mData->menu, UINT(pos));
   if (item)
      SetMenuItemState(mData->menu, UINT(pos), enable ? (item->state & ~UINT(MFS_GRAYED)) : (item->state | MFS_GRAYED));
}

void PopupMenu::checkItem(S32 pos, bool checked)
{
   // The whole state is replaced: checking also ends a greyed state.
   SetMenuItemState(mData->menu, UINT(pos), checked ? MFS_CHECKED : MFS_ENABLED);
}

void PopupMenu::checkRadioItem(S32 first, S32 last, S32 pos)
{
   CheckMenuRadioItem(mData->menu, UINT(first), UINT(last), UINT(pos));
}

bool PopupMenu::isItemChecked(S32 pos)
{
   // A position without an item gives null and so counts as unchecked.
   MenuItem* item = GetMenuItem(mData->menu, UINT(pos));
   return item && (item->state & MFS_CHECKED);
}

void PopupMenu::attachToMenuBar(S32 pos, const char* title)
{
   if (!winState.appWindow)
      return;
   HMENU bar = GetMenu(winState.appWindow);
   // The first attached menu creates the window's bar. The bar stays when its menus are taken out
   // again, so later calls reuse it.
   if (!bar)
   {
      bar = CreateMenu();
      SetMenu(winState.appWindow, bar);
   }
   if (!mData->menu)
      createNativeMenu();
   MenuItem item;
   // The title's id is the bare menu number, not one from the menu's block. The bar searches in
   // this class go by itemData instead. The text bypasses setLabel, so an empty title does not
   // turn into a separator.
   item.id = mData->menuNumber;
   item.text = title ? title : "";
   item.subMenu = mData->menu;
   item.itemData = this;
   InsertMenuItem(bar, UINT(pos), item);
   redrawMenuBar();
}

void PopupMenu::removeFromMenuBar()
{
   if (!winState.appWindow)
      return;
   HMENU bar = GetMenu(winState.appWindow);
   // Found by itemData, since the position may have shifted as other menus came and went. The loop
   // ends at the removal, after which the positions no longer match.
   for (S32 i = 0; i < GetMenuItemCount(bar); ++i)
      if (GetMenuItem(bar, UINT(i))->itemData == this)
      {
         RemoveMenuItem(bar, UINT(i));
         redrawMenuBar();
         return;
      }
}

void PopupMenu::showPopup(S32 x, S32 y)
{
   if (!mData->menu)
      createNativeMenu();
   S32 screenX = x, screenY = y;
   // The pair -1,-1 means "at the cursor" and is what the console method passes when both
   // arguments are left out.
   if (x == -1 && y == -1)
   {
      POINT cursor{};
      const PlatformMenus::Drawing& drawing = PlatformMenus::drawing();
      S32 drawnX = 0, drawnY = 0;
      if (winState.appWindow && drawing.cursorPosition && drawing.cursorPosition(drawnX, drawnY))
      {
         // Where the drawn cursor is, which is where the menu is drawn.
         cursor = POINT{drawnX, drawnY};
         ClientToScreen(winState.appWindow, &cursor);
      }
      else
         GetCursorPos(&cursor);
      screenX = cursor.x, screenY = cursor.y;
   }
   else if (winState.appWindow)
   {
      // Given coordinates are relative to the window's client area, while TrackPopupMenu is called
      // with screen coordinates. Without a window they are used as they are.
      POINT point{x, y};
      ClientToScreen(winState.appWindow, &point);
      screenX = point.x, screenY = point.y;
   }
   winState.modal = true;
   gShowingPopup = this;
   // An id of 0 means that no choice came back from this call. It cannot clash with an item,
   // because insertItem raises the count before using it and even menu 0 starts above 0.
   const UINT id = TrackPopupMenu(mData->menu, screenX, screenY, winState.appWindow);
   gShowingPopup = nullptr;
   // A drawn menu stays modal until it closes.
   if (!popupOpenFor(this))
      winState.modal = false;
   // The menu's loop ran script, which may have deleted the menu.
   if (id && !isRemoved())
      handleSelect(id, nullptr);
}

// Sub-menus are asked first, at every depth, then the menu's own block: menu 3 accepts 300 to 399.
// True says only that the id belongs here, not that an item with it exists.
bool PopupMenu::canHandleID(U32 id)
{
   for (SimObject* sub : *subMenus)
      if (static_cast<PopupMenu*>(sub)->canHandleID(id))
         return true;
   const U32 first = mData->menuNumber * IdsPerMenu;
   return id >= first && id < first + IdsPerMenu;
}

bool PopupMenu::handleSelect(U32 id, const char* text)
{
   // The choice is passed down to the menu that holds the item, so onSelectItem runs on that
   // sub-menu and gets a position within it.
   for (SimObject* sub : *subMenus)
      if (static_cast<PopupMenu*>(sub)->canHandleID(id))
         return static_cast<PopupMenu*>(sub)->handleSelect(id, text);

   for (S32 pos = 0; pos < GetMenuItemCount(mData->menu); ++pos)
   {
      MenuItem* item = GetMenuItem(mData->menu, UINT(pos));
      if (item->id != id)
         continue;
      // Null text marks a user's choice: a greyed item refuses it, and script receives the item's
      // full label, including any tab and accelerator. A caller that supplies text skips the grey
      // check.
      if (!text)
      {
         if (item->state & MFS_GRAYED)
            return false;
         // The string table's copy outlives the item, which the script called below may remove.
         text = StringTable_insert(item->text.c_str());
      }
      char position[16];
      platformSprintf(position, sizeof(position), "%d", pos);
      // The count of 3 includes the method name. Nothing reads the item after this call, because
      // the script may have changed the menu.
      return platformAtob(Con::executeMethodArgs(this, 3, "onSelectItem", position, text ? text : ""));
   }
   Con::printError("PopupMenu::handleSelect - Could not find menu item position for ID %d ... this shouldn't happen!",
                   S32(id));
   return false;
}

bool PopupMenu::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   return platformAtob(Con::executeMethodArgs(this, 4, "onMessageReceived", queue, event, data));
}

// Runs the same script callback as a text event, with the message's object id in place of the
// event name and no data argument.
bool PopupMenu::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   char id[16];
   platformSprintf(id, sizeof(id), "%u", message->getId());
   return platformAtob(Con::executeMethodArgs(this, 3, "onMessageReceived", queue, id));
}

void PopupMenu::handleMenuBarCommand(U32 id)
{
   winState.modal = false;
   HMENU bar = winState.appWindow ? GetMenu(winState.appWindow) : nullptr;
   for (S32 i = 0; i < GetMenuItemCount(bar); ++i)
   {
      // One menu owns each id: its script may change the bar, so nothing
      // here goes on after it.
      auto* menu = static_cast<PopupMenu*>(GetMenuItem(bar, UINT(i))->itemData);
      // A bar item without itemData belongs to no PopupMenu and is passed over.
      if (menu && menu->canHandleID(id))
      {
         menu->handleSelect(id, nullptr);
         return;
      }
   }
}

// Script arguments start at argv[2], after the method name and the object, and the two count
// limits include both. Leaving out the title inserts a separator.
ConsoleMethod(PopupMenu, insertItem, S32, 3, 5, "(pos[, title][, accelerator]) Inserts an item; its id, -1 on failure.")
{
   return object->insertItem(platformAtoi(argv[2]), argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
}

ConsoleMethod(PopupMenu, removeItem, void, 3, 3, "(pos) Removes an item.")
{
   object->removeItem(platformAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, insertSubMenu, S32, 5, 5, "(pos, title, subMenu) Inserts a sub-menu; an id, -1 on failure.")
{
   // An object of another class turns into null in the cast, which insertSubMenu reports and
   // answers with -1.
   return object->insertSubMenu(platformAtoi(argv[2]), argv[3], dynamic_cast<PopupMenu*>(Sim::lookupObject(argv[4])));
}

ConsoleMethod(PopupMenu, enableItem, void, 4, 4, "(pos, enabled) Enables or greys out an item.")
{
   object->enableItem(platformAtoi(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(PopupMenu, checkItem, void, 4, 4, "(pos, checked) Sets or clears an item's check mark.")
{
   object->checkItem(platformAtoi(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(PopupMenu, checkRadioItem, void, 5, 5, "(first, last, pos) A radio mark on pos within first..last.")
{
   object->checkRadioItem(platformAtoi(argv[2]), platformAtoi(argv[3]), platformAtoi(argv[4]));
}

ConsoleMethod(PopupMenu, isItemChecked, bool, 3, 3, "(pos) Whether an item has a check mark.")
{
   return object->isItemChecked(platformAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, attachToMenuBar, void, 4, 4, "(pos, title) Puts the menu into the menu bar.")
{
   object->attachToMenuBar(platformAtoi(argv[2]), argv[3]);
}

ConsoleMethod(PopupMenu, removeFromMenuBar, void, 2, 2, "() Takes the menu out of the menu bar.")
{
   object->removeFromMenuBar();
}

ConsoleMethod(PopupMenu, showPopup, void, 2, 4, "([x, y]) Shows the menu and runs the chosen item.")
{
   // With x alone, y stays -1 and is taken as a client coordinate; the cursor position is used
   // only when both are -1.
   object->showPopup(argc > 2 ? platformAtoi(argv[2]) : -1, argc > 3 ? platformAtoi(argv[3]) : -1);
}

//------------------------------------------------------------------------------
// Message boxes

namespace
{
// The order must match buttonKinds and iconKinds in Platform::messageBox, because only the index
// is passed on: "SaveDontSave" is 3 and selects MbYesNo.
const char* const ButtonSetNames[] = {"Ok", "OkCancel", "RetryCancel", "SaveDontSave", "SaveDontSaveCancel"};
const char* const IconNames[] = {"Warning", "Information", "Question", "Stop"};

// Ignores case. An unknown name gives index 1, "OkCancel" or "Information", the same values the
// console function uses for missing arguments.
S32 lookUp(const char* const* names, U32 count, const char* name)
{
   for (U32 i = 0; i < count; ++i)
      if (platformStricmp(names[i], name) == 0)
         return S32(i);
   return 1;
}
} // namespace

namespace Platform
{
S32 messageBox(const char* title, const char* message, S32 buttons, S32 icon)
{
   static const MessageBoxButtons buttonKinds[] = {MbOk, MbOkCancel, MbRetryCancel, MbYesNo, MbYesNoCancel};
   static const MessageBoxIcon iconKinds[] = {MbIconExclamation, MbIconInformation, MbIconQuestion, MbIconStop};
   // A value outside the tables adds nothing: a box with only OK, no icon.
   const MessageBoxButtons kind = buttons >= 0 && buttons < 5 ? buttonKinds[buttons] : MbOk;
   const MessageBoxIcon glyph = icon >= 0 && icon < 4 ? iconKinds[icon] : MbIconNone;
   winState.modal = true;
   const S32 pressed = winapi::messageBox(title, message, kind, glyph);
   winState.modal = false;
   // The save sets are shown as yes/no boxes, so Save comes back as IdYes and shares 1 with OK,
   // while Don't Save comes back as IdNo and gives 4. Any other result gives 0.
   switch (pressed)
   {
   case IdOk:
   case IdYes:
      return 1;
   case IdCancel:
      return 2;
   case IdRetry:
      return 3;
   case IdNo:
      return 4;
   default:
      return 0;
   }
}
} // namespace Platform

ConsoleFunction(messageBox, S32, 3, 5,
                "(title, message[, buttons][, icons]) Shows a message box; the chosen $MR value.")
{
   const S32 buttons = argc > 3 ? lookUp(ButtonSetNames, 5, argv[3]) : 1;
   const S32 icon = argc > 4 ? lookUp(IconNames, 4, argv[4]) : 1;
   return Platform::messageBox(argv[1], argv[2], buttons, icon);
}

ConsoleFunction(queueDialogAnswer, void, 2, 2,
                "(answer) Queues the answer the next message box, menu or file dialog takes when no user answers.")
{
   winapi::queueDialogAnswer(argv[1]);
}
