#pragma once
// A horizontal bar of drop-down menus built from script. Each menu opens as a
// dialog pushed over the canvas (a catcher over the whole canvas, a frame and
// a text list of the items); one level of submenus opens beside its item.
// Accelerator keys of the items select them while the bar is awake. The
// window's own menu bar and script pop-up menus are drawn by subclasses, so
// every menu on screen shares this drawing and this behaviour.
#include <string>
#include <vector>

#include "gui/core/guiTickCtrl.h"

class GuiMenuBackgroundCtrl;
class GuiMenuTextListCtrl;

class GuiMenuBar : public GuiTickCtrl
{
 public:
   typedef GuiTickCtrl Parent;

   struct Menu;

   struct MenuItem
   {
      std::string text;
      S32 id = 0;
      std::string accelerator; ///< empty when none
      S32 acceleratorIndex = 0;
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      bool isSubmenu = false;
      std::vector<MenuItem*> submenuItems;
      Menu* submenuParentMenu = nullptr; ///< set on submenu items
      /// A drawn check (1) or radio (2) mark, for menus that carry no bitmaps.
      U8 mark = 0;
      ~MenuItem();
   };

   struct Menu
   {
      std::string text;
      S32 id = 0;
      RectI bounds;
      bool visible = true;
      S32 bitmapIndex = -1;
      bool drawBitmapOnly = false;
      bool drawBorder = true;
      std::vector<MenuItem*> items;
      ~Menu();
   };

   // Margin and hover constants and their defaults.
   static constexpr S32 DefaultHorizontalMargin = 6;
   static constexpr S32 DefaultVerticalMargin = 1;
   static constexpr S32 DefaultBitmapMargin = 2;
   static constexpr S32 DefaultHoverThreshold = 30;
   /// Longest drop-down row text kept, without its terminator.
   static constexpr U32 MaxRowText = 511;

   S32 mPadding; ///< Padding: x of the first menu
   std::vector<Menu*> mMenus;
   GuiMenuBackgroundCtrl* mBackground;
   GuiMenuTextListCtrl* mTextList;
   GuiMenuBackgroundCtrl* mSubmenuBackground;
   GuiMenuTextListCtrl* mSubmenuTextList;
   Menu* mMouseDownMenu;
   Menu* mMouseOverMenu;
   MenuItem* mMouseOverSubmenu;
   bool mMenusDirty;
   S32 mCurAcceleratorIndex;
   Point2I mBitmapSize; ///< largest entry of the profile's bitmap array
   S32 mCheckmarkBitmapIndex;
   S32 mHorizontalMargin;
   S32 mVerticalMargin;
   S32 mBitmapMargin;
   bool mMouseInMenu;
   S32 mHoverCounter;
   S32 mHoverThreshold;

   GuiMenuBar();
   ~GuiMenuBar() override;

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void buildAcceleratorMap() override;
   void acceleratorKeyPress(U32 index) override;
   void onAction() override;
   void processTick() override;

   // Menus and items.
   Menu* addMenu(const char* text, S32 id);
   /// A menu named by its id (text starting with a digit) or its text, any case.
   Menu* findMenu(const char* idOrText);
   MenuItem* findMenuItem(Menu* menu, const char* idOrText);
   /// A submenu item named by id (when `byId`) or by text.
   static MenuItem* findSubmenuItem(MenuItem* item, const char* idOrText, bool byId);
   void removeMenu(Menu* menu);
   void clearMenus();
   MenuItem* addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   void removeMenuItem(Menu* menu, MenuItem* item);
   void clearMenuItems(Menu* menu);
   MenuItem* addSubmenuItem(MenuItem* item, const char* text, S32 id, const char* accelerator, S32 checkGroup);
   void removeSubmenuItem(MenuItem* item, MenuItem* subItem);
   void clearSubmenuItems(MenuItem* item);
   /// Checks or unchecks an item; a checked item of a group unchecks the group's others.
   void setItemChecked(std::vector<MenuItem*>& siblings, MenuItem* item, bool checked);
   void setMenuMargins(S32 horizontal, S32 vertical, S32 bitmap);
   void markLayoutDirty() { mMenusDirty = true; }

   /// The first visible menu whose rectangle holds a point in bar coordinates.
   Menu* findHitMenu(const Point2I& localPoint);
   /// The text of a drop-down row.
   std::string rowText(const MenuItem& item, bool inSubmenu) const;
   /// Whether a bitmap index has entries in the profile's bitmap array.
   bool hasBitmap(S32 index) const;

   // The open menu.
   bool isMenuOpen() const { return mBackground != nullptr; }
   /// Opens a menu's drop-down with its frame's top left at a canvas point;
   /// `anchorHeight` is the height of what it hangs from (it opens upward
   /// above that when it would pass the canvas's bottom).
   void openMenuAt(Menu* menu, Point2I canvasPoint, S32 anchorHeight);
   void closeMenu();
   void closeSubmenu();
   void onMenuListHighlighted(S32 row);
   /// A mouse move over the open menu's catcher, passed on to the bar below.
   void onBackgroundMove(const GuiInputEvent& event);
   /// The canvas layer the drop-downs are pushed on.
   virtual S32 dropDownLayer() const;

   // What happens on a choice; subclasses send the command elsewhere.
   virtual void onMenuSelected(Menu* menu);
   virtual void onMenuItemChosen(Menu* menu, MenuItem* item);
   virtual void onSubmenuOpened(MenuItem* item);
   /// The open menu closed, with or without a choice.
   virtual void onMenuClosed() {}

   static void declareFields();
   DECLARE_CONOBJECT(GuiMenuBar);

 protected:
   /// The menu being shown (also for menus that are not on the bar).
   Menu* mOpenMenu;
   /// Moves a drop-down's frame before it is placed; menus that open at a
   /// point keep it on the canvas here.
   virtual void placeFrame(Point2I&, const Point2I&) {}

 private:
   void fillList(GuiMenuTextListCtrl* list, const std::vector<MenuItem*>& items, bool submenu);
   void openSubmenu(MenuItem* item, S32 row);
   MenuItem* visibleItemAt(const std::vector<MenuItem*>& items, S32 row) const;
   void layoutMenus();
   /// Takes a pushed drop-down off the canvas and deletes it.
   static void discard(GuiMenuBackgroundCtrl* background);
};
