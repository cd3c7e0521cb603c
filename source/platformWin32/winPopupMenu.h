#pragma once
// Script-built native menus: pop-up menus shown at a point and drop-down
// menus of the main window's menu bar. Choosing an item calls the script
// method "onSelectItem" on the menu.
#include "platformWin32/winapi/menus.h"
#include "sim/simObject.h"
#include "util/messaging/dispatcher.h"

class SimSet;

/// The native side of a menu.
struct PlatformPopupMenuData
{
   winapi::HMENU menu = nullptr;
   U32 menuNumber = 0; ///< from a process-wide count, one per menu made
   U32 itemCount = 0;  ///< ids handed out so far
};

class PopupMenu : public SimObject, public virtual Dispatcher::IMessageListener
{
 public:
   typedef SimObject Parent;

   PlatformPopupMenuData* mData;
   SimSet* subMenus;
   bool isPopup;

   PopupMenu();
   ~PopupMenu() override;

   bool onAdd() override;
   void onRemove() override;
   static void declareFields();

   S32 insertItem(S32 pos, const char* title, const char* accelerator);
   void removeItem(S32 pos);
   S32 insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu);
   void enableItem(S32 pos, bool enable);
   void checkItem(S32 pos, bool checked);
   void checkRadioItem(S32 first, S32 last, S32 pos);
   bool isItemChecked(S32 pos);
   void attachToMenuBar(S32 pos, const char* title);
   void removeFromMenuBar();
   void showPopup(S32 x = -1, S32 y = -1);

   bool canHandleID(U32 id);
   bool handleSelect(U32 id, const char* text);

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

   /// A menu command from the main window's menu bar.
   static void handleMenuBarCommand(U32 id);
   /// The menu number the next menu will get.
   static U32 nextMenuNumber();

   DECLARE_CONOBJECT(PopupMenu);

 private:
   void createNativeMenu();
};

namespace Platform
{
/// A message box with a button set and an icon (values of the script tables);
/// returns 1 OK or Yes, 2 Cancel, 3 Retry, 4 No, else 0.
S32 messageBox(const char* title, const char* message, S32 buttons, S32 icon);
} // namespace Platform
