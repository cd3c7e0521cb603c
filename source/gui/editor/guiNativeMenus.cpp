// The platform's native menus drawn by the GUI canvas: the main window's menu
// bar lies across the top of the canvas content, and a pop-up menu opens at
// its point; both are menu bars of the GUI filled from the platform's menus.
// The GUI registers the drawing with the platform when the program starts.
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/editor/guiMenuBar.h"
#include "gui/guiCanvas.h"
#include "gui/utility/guiMenuList.h"
#include "platform/platformPopupMenu.h"
#include "sim/simBase.h"

namespace
{
/// Above every dialog, as the native menus were above the whole window.
constexpr S32 NativeDropDownLayer = 99;

/// The menus' look: the script's menu bar profile, else the default profile,
/// else a plain grey one made here.
GuiControlProfile* nativeMenuProfile()
{
   for (const char* name : {"GuiMenuBarProfile", "GuiDefaultProfile"})
      if (auto* profile = dynamic_cast<GuiControlProfile*>(Sim::lookupObject(name)))
         return profile;
   static SimObjectPtr<GuiControlProfile> made;
   if (made.isNull())
   {
      auto* profile = new GuiControlProfile;
      profile->modal = true;
      profile->opaque = true;
      profile->border = 1;
      profile->fillColor = ColorI(230, 230, 230, 255);
      profile->fillColorHL = ColorI(200, 210, 235, 255);
      profile->borderColor = profile->borderColorHL = ColorI(120, 120, 120, 255);
      profile->fontType = StringTable_insert("DejaVu Sans");
      profile->fontSize = 14;
      profile->fontColors[GuiControlProfile::ColorBase] = ColorI(0, 0, 0, 255);
      profile->fontColors[GuiControlProfile::ColorHL] = ColorI(0, 0, 128, 255);
      profile->fontColors[GuiControlProfile::ColorNA] = ColorI(128, 128, 128, 255);
      if (!profile->addToSim())
      {
         delete profile;
         return nullptr;
      }
      made = profile;
   }
   return made;
}

/// A menu item of the GUI for a platform item; `prefix` names the sub-menus
/// it lies in when it is listed inline.
GuiMenuBar::MenuItem* guiItemOf(const PlatformMenus::Item& native, const std::string& prefix)
{
   auto* item = new GuiMenuBar::MenuItem;
   item->id = S32(native.id);
   if (native.separator)
   {
      item->text.assign(1, '-'); // a separator row
      item->enabled = false;
      return item;
   }
   item->text = prefix + native.text;
   item->accelerator = native.accelerator;
   item->enabled = native.enabled;
   item->mark = native.mark;
   return item;
}

/// The GUI items of a platform menu. A sub-menu of the first level opens
/// beside its item; deeper ones are listed inline under their titles, as the
/// GUI's menus have one level of submenus.
void addGuiItems(std::vector<GuiMenuBar::MenuItem*>& out, const PlatformMenus::Menu& menu, bool firstLevel,
                 const std::string& prefix)
{
   for (const PlatformMenus::Item& native : menu)
   {
      GuiMenuBar::MenuItem* item = guiItemOf(native, prefix);
      if (!native.hasSubMenu)
      {
         out.push_back(item);
         continue;
      }
      if (firstLevel)
      {
         item->isSubmenu = true;
         addGuiItems(item->submenuItems, native.subItems, false, "");
         out.push_back(item);
      }
      else
      {
         addGuiItems(out, native.subItems, false, item->text + " > ");
         delete item;
      }
   }
}

/// What the native menus share: their layer, their look, no accelerators of
/// their own (the labels only show them) and no script callbacks.
class GuiNativeMenu : public GuiMenuBar
{
 public:
   typedef GuiMenuBar Parent;

   GuiNativeMenu()
   {
      setCanSave(false);
      mProfile = nativeMenuProfile();
   }
   S32 dropDownLayer() const override { return NativeDropDownLayer; }
   void buildAcceleratorMap() override {}
   void onMenuSelected(Menu*) override {}
   void onSubmenuOpened(MenuItem*) override {}
};

/// The main window's menu bar, kept at the top of whatever the canvas shows.
class GuiWindowMenuBar : public GuiNativeMenu
{
 public:
   // Without its own, Parent would name GuiMenuBar's base and skip the bar's
   // drawing of its titles.
   typedef GuiNativeMenu Parent;

   void rebuild(const PlatformMenus::Menu& titles)
   {
      if (isMenuOpen())
      {
         closeSubmenu();
         closeMenu();
      }
      clearMenus();
      for (const PlatformMenus::Item& title : titles)
      {
         Menu* menu = addMenu(title.text.c_str(), S32(title.id));
         if (title.hasSubMenu)
            addGuiItems(menu->items, title.subItems, true, "");
      }
      setVisible(!mMenus.empty());
      setUpdate();
   }

   /// Joins the canvas's content (again, after the content changed) and
   /// spans its width.
   void follow()
   {
      GuiControl* content = Canvas ? Canvas->getContent() : nullptr;
      if (!content)
         return;
      if (getParentControl() != content)
         content->addObject(this);
      else if (content->last() != this)
         content->reOrder(this);
      const S32 height = mProfile && mProfile->getFont() ? S32(mProfile->getFont()->getHeight()) + 8 : 22;
      if (getPosition() != Point2I(0, 0) || getExtent() != Point2I(content->getWidth(), height))
         setBounds(Point2I(0, 0), Point2I(content->getWidth(), height));
   }

   // No hover callbacks: the native bar has no script side.
   void processTick() override { follow(); }

   void onRender(Point2I offset, const RectI& updateRect) override
   {
      // The bar is solid whatever the profile says, like the window's own bar.
      if (mProfile && !mProfile->opaque)
         dgl::fillRect(RectI(offset, getExtent()), mProfile->fillColor);
      Parent::onRender(offset, updateRect);
   }

   void onMenuItemChosen(Menu*, MenuItem* item) override { PlatformMenus::menuBarItemChosen(U32(item->id)); }
};

/// Shows the platform's pop-up menus; one menu at a time.
class GuiPopupMenuPresenter : public GuiNativeMenu
{
 public:
   typedef GuiNativeMenu Parent;

   bool mHoldsProfile = false;

   /// Closes the open menu without a choice.
   void cancel()
   {
      if (!isMenuOpen())
         return;
      if (mSubmenuTextList)
         mSubmenuTextList->setSelectedCell(Point2I(-1, -1));
      mTextList->setSelectedCell(Point2I(-1, -1));
      closeMenu();
   }

   bool present(const PlatformMenus::Menu& items, Point2I at)
   {
      cancel();
      clearMenus();
      Menu* menu = addMenu("", 0);
      addGuiItems(menu->items, items, true, "");
      if (menu->items.empty() || !mProfile || !getCanvas())
         return false;
      // The font measures the rows before any of the menu's controls is awake.
      if (!mHoldsProfile)
      {
         mProfile->incRefCount();
         mHoldsProfile = true;
      }
      openMenuAt(menu, at, 0);
      return isMenuOpen();
   }

   void placeFrame(Point2I& at, const Point2I& extent) override
   {
      GuiCanvas* canvas = getCanvas();
      at.x = getMax(0, getMin(at.x, canvas->getWidth() - extent.x));
      at.y = getMax(0, getMin(at.y, canvas->getHeight() - extent.y));
   }

   void onMenuItemChosen(Menu*, MenuItem* item) override { PlatformMenus::popupItemChosen(U32(item->id)); }

   void onMenuClosed() override
   {
      // The choice's script may have shown another pop-up: that one is open now.
      if (isMenuOpen())
         return;
      if (mHoldsProfile && mProfile)
         mProfile->decRefCount();
      mHoldsProfile = false;
      PlatformMenus::popupClosed();
   }
};

SimObjectPtr<GuiWindowMenuBar> gWindowMenuBar;
SimObjectPtr<GuiPopupMenuPresenter> gPopupPresenter;

/// A control of the root group, made on first use.
template <class T> T* madeOnce(SimObjectPtr<T>& slot)
{
   if (slot.isNull())
   {
      auto* made = new T;
      if (!made->addToSim())
      {
         delete made;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(made);
      slot = made;
   }
   return slot;
}

void showMenuBar(const PlatformMenus::Menu& titles)
{
   if (!Canvas || (gWindowMenuBar.isNull() && titles.empty()))
      return;
   GuiWindowMenuBar* bar = madeOnce(gWindowMenuBar);
   if (!bar)
      return;
   bar->follow();
   bar->rebuild(titles);
}

bool showPopup(const PlatformMenus::Menu& items, S32 x, S32 y)
{
   if (!Canvas)
      return false;
   GuiPopupMenuPresenter* presenter = madeOnce(gPopupPresenter);
   return presenter && presenter->present(items, Point2I(x, y));
}

/// The platform reaches the menus' drawing through its table.
struct MenuDrawingRegistration
{
   MenuDrawingRegistration()
   {
      PlatformMenus::Drawing& drawing = PlatformMenus::drawing();
      drawing.showMenuBar = showMenuBar;
      drawing.showPopup = showPopup;
      drawing.cancelPopup = []
      {
         if (!gPopupPresenter.isNull())
            gPopupPresenter->cancel();
      };
      drawing.popupOpen = [] { return !gPopupPresenter.isNull() && gPopupPresenter->isMenuOpen(); };
      drawing.cursorPosition = [](S32& x, S32& y)
      {
         if (!Canvas)
            return false;
         const Point2I at = Canvas->getCursorPos();
         x = at.x;
         y = at.y;
         return true;
      };
   }
} gMenuDrawingRegistration;
} // namespace
