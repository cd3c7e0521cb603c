// The menu bar: menus and items named by id or text, layout and drawing of
// the bar, opening and closing the drop-downs and submenus, accelerators,
// hover timing and the script methods.
#include "gui/editor/guiMenuBar.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiCanvas.h"
#include "gui/guiDefaultControlRender.h"
#include "gui/utility/guiMenuList.h"
#include "platform/event.h"
#include "platform/platform.h"
#include "sim/actionMap.h"

// Keeps a bar of menus, draws them and opens their items as lists on dialog layers above the bar.
// A press or drag picks a menu and reaches onAction, which tells script first and then opens the
// drop-down; closing it reads the selected row and reports the chosen item. Menu, item and submenu
// records are owned through vectors of raw pointers, so code that deletes one must first let go of
// the pointers held to it. Script callbacks can change or delete these records, which is why state
// is checked again after several calls. List rows count visible items alone, in filling as in
// lookup.
IMPLEMENT_CONOBJECT(GuiMenuBar);

namespace
{
// The cast matters because isdigit is undefined for negative char values. An empty string and a
// string starting with '-' both count as text, so a negative id cannot be looked up this way.
bool namesId(const char* idOrText) { return std::isdigit(static_cast<unsigned char>(idOrText[0])) != 0; }

// A leading digit makes the whole argument an id: "12" looks for id 12, while "File" is compared
// with the texts without regard to case. The first match wins when ids or texts repeat.
template <class Record> Record* findNamed(const std::vector<Record*>& records, const char* idOrText)
{
   const bool byId = namesId(idOrText);
   const S32 id = byId ? platformAtoi(idOrText) : 0;
   for (Record* record : records)
      if (byId ? record->id == id : platformStricmp(record->text.c_str(), idOrText) == 0)
         return record;
   return nullptr;
}

// Takes ownership in any case: the record is deleted even if it was not in the vector. Null is
// harmless to the delete.
template <class Record> void eraseRecord(std::vector<Record*>& records, Record* record)
{
   auto it = std::find(records.begin(), records.end(), record);
   if (it != records.end())
      records.erase(it);
   delete record;
}

template <class Record> void clearRecords(std::vector<Record*>& records)
{
   for (Record* record : records)
      delete record;
   records.clear();
}

// Without a font the width is 0, so layout still runs and leaves room for margins and bitmaps
// alone.
S32 textWidth(GFont* font, const std::string& text) { return font ? S32(font->measureText(text.c_str())) : 0; }
} // namespace

// Each record owns the ones below it, so deleting a menu deletes its items, and deleting an item
// deletes its submenu items.
GuiMenuBar::MenuItem::~MenuItem() { clearRecords(submenuItems); }
GuiMenuBar::Menu::~Menu() { clearRecords(items); }

GuiMenuBar::GuiMenuBar()
    : mPadding(0), mBackground(nullptr), mTextList(nullptr), mSubmenuBackground(nullptr), mSubmenuTextList(nullptr),
      mMouseDownMenu(nullptr), mMouseOverMenu(nullptr), mMouseOverSubmenu(nullptr), mMenusDirty(true),
      mCurAcceleratorIndex(0), mBitmapSize(0, 0), mCheckmarkBitmapIndex(0), mHorizontalMargin(DefaultHorizontalMargin),
      mVerticalMargin(DefaultVerticalMargin), mBitmapMargin(DefaultBitmapMargin), mMouseInMenu(false), mHoverCounter(0),
      mHoverThreshold(DefaultHoverThreshold), mOpenMenu(nullptr)
{
}

GuiMenuBar::~GuiMenuBar() { clearRecords(mMenus); }

void GuiMenuBar::declareFields()
{
   Parent::declareFields();
   addField("Padding", TypeS32, Offset(mPadding, GuiMenuBar));
}

//------------------------------------------------------------------------------
// Menus and items

GuiMenuBar::Menu* GuiMenuBar::addMenu(const char* text, S32 id)
{
   // The bar owns the new menu. Its bounds are not worked out here but at the next onPreRender,
   // through the dirty flag.
   Menu* menu = new Menu;
   menu->text = text;
   menu->id = id;
   mMenus.push_back(menu);
   mMenusDirty = true;
   return menu;
}

GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* idOrText) { return findNamed(mMenus, idOrText); }

GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* idOrText)
{
   return menu ? findNamed(menu->items, idOrText) : nullptr;
}

// The caller decides whether the argument is an id or a text, unlike findNamed, which judges by
// the first character.
GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(MenuItem* item, const char* idOrText, bool byId)
{
   if (!item)
      return nullptr;
   const S32 id = platformAtoi(idOrText);
   for (MenuItem* sub : item->submenuItems)
      if (byId ? sub->id == id : platformStricmp(sub->text.c_str(), idOrText) == 0)
         return sub;
   return nullptr;
}

void GuiMenuBar::removeMenu(Menu* menu)
{
   // The drop-down has to close while the menu still exists, since closeMenu may look up the
   // selected row in it. The two mouse pointers are cleared next, so that neither refers to the
   // deleted record.
   if (mOpenMenu == menu)
      closeMenu();
   if (mMouseDownMenu == menu)
      mMouseDownMenu = nullptr;
   if (mMouseOverMenu == menu)
      mMouseOverMenu = nullptr;
   eraseRecord(mMenus, menu);
   mMenusDirty = true;
}

void GuiMenuBar::clearMenus()
{
   // Goes through removeMenu for each one, so that an open drop-down and the mouse pointers are
   // dealt with. Taking the last menu avoids shifting the rest.
   while (!mMenus.empty())
      removeMenu(mMenus.back());
   mMenusDirty = true;
}

GuiMenuBar::MenuItem* GuiMenuBar::addMenuItem(Menu* menu, const char* text, S32 id, const char* accelerator,
                                              S32 checkGroup)
{
   MenuItem* item = new MenuItem;
   item->text = text;
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   // Text beginning with '-' starts out disabled, so choosing that row reports nothing.
   item->enabled = text[0] != '-';
   item->checkGroup = checkGroup;
   // The bar's layout depends on the menus alone, so adding an item does not mark it dirty.
   menu->items.push_back(item);
   return item;
}

void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* item)
{
   // An open submenu belongs to this item and refers to its submenu items, so it is closed before
   // the item and they are deleted.
   if (mMouseOverSubmenu == item)
      closeSubmenu();
   eraseRecord(menu->items, item);
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
   // Checks whether the open submenu hangs from one of this menu's items, because clearing another
   // menu must leave it open.
   if (mMouseOverSubmenu && std::count(menu->items.begin(), menu->items.end(), mMouseOverSubmenu))
      closeSubmenu();
   clearRecords(menu->items);
}

GuiMenuBar::MenuItem* GuiMenuBar::addSubmenuItem(MenuItem* item, const char* text, S32 id, const char* accelerator,
                                                 S32 checkGroup)
{
   MenuItem* sub = new MenuItem;
   sub->text = text;
   sub->id = id;
   sub->accelerator = accelerator ? accelerator : "";
   sub->enabled = text[0] != '-';
   sub->checkGroup = checkGroup;
   // The parent menu is copied from the item, so the item's submenuParentMenu has to be set before
   // the call.
   sub->submenuParentMenu = item->submenuParentMenu;
   item->submenuItems.push_back(sub);
   return sub;
}

void GuiMenuBar::removeSubmenuItem(MenuItem* item, MenuItem* subItem)
{
   if (!item->isSubmenu)
   {
      Con::printError("GuiMenuBar::removeSubmenuItem: Attempting to remove submenuitem '%s' from an invalid submenu",
                      subItem ? subItem->text.c_str() : "");
      return;
   }
   // The list on screen maps its rows to these records, so it closes before one is deleted.
   if (mMouseOverSubmenu == item)
      closeSubmenu();
   eraseRecord(item->submenuItems, subItem);
}

void GuiMenuBar::clearSubmenuItems(MenuItem* item)
{
   // Closes the submenu while its items still exist, because closeSubmenu may report a selected
   // one.
   if (mMouseOverSubmenu == item)
      closeSubmenu();
   clearRecords(item->submenuItems);
}

// The check mark is an ordinary bitmap index, and an item counts as checked when it holds
// mCheckmarkBitmapIndex. Group -1 means no group. With check index 0, checking B in group 2 sets a
// checked A of group 2 from 0 to -1 and then B to 0, while group members with another bitmap keep
// theirs. Unchecking sets -1 and so drops whatever bitmap the item had.
void GuiMenuBar::setItemChecked(std::vector<MenuItem*>& siblings, MenuItem* item, bool checked)
{
   if (checked && item->checkGroup != -1)
      for (MenuItem* other : siblings)
         if (other->checkGroup == item->checkGroup && other->bitmapIndex == mCheckmarkBitmapIndex)
            other->bitmapIndex = -1;
   item->bitmapIndex = checked ? mCheckmarkBitmapIndex : -1;
}

void GuiMenuBar::setMenuMargins(S32 horizontal, S32 vertical, S32 bitmap)
{
   mHorizontalMargin = horizontal;
   mVerticalMargin = vertical;
   mBitmapMargin = bitmap;
}

bool GuiMenuBar::hasBitmap(S32 index) const
{
   // An index past the profile's bitmap array (or no array at all) draws nothing.
   return mProfile && index >= 0 && 3 * index < S32(mProfile->bitmapArrayRects.size());
}

std::string GuiMenuBar::rowText(const MenuItem& item, bool inSubmenu) const
{
   // Layout is bitmap code, kind code, tab, text, tab, accelerator. Both codes start at 1 because
   // a zero byte would end the string: no bitmap gives 1, bitmap index 0 gives 2 and index 3 gives
   // 5. A kind code of 2 marks an item that opens a submenu.
   char row[MaxRowText + 1];
   const char bitmapCode = hasBitmap(item.bitmapIndex) ? char(item.bitmapIndex + 2) : char(1);
   // Rows inside a submenu get 1 even when isSubmenu is set, so a submenu list does not mark
   // further levels.
   const char kindCode = !inSubmenu && item.isSubmenu ? char(2) : char(1);
   platformSprintf(row, sizeof(row), "%c%c\t%s\t%s", bitmapCode, kindCode, item.text.c_str(), item.accelerator.c_str());
   return row;
}

//------------------------------------------------------------------------------
// Layout and drawing

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   // Reset first, so that sizes from an earlier profile do not linger. The largest width and
   // height over all the bitmaps then set the column spacing in fillList.
   mBitmapSize.set(0, 0);
   if (mProfile)
   {
      // Builds the rectangles that the loop below and hasBitmap read, so it must come first.
      mProfile->constructBitmapArray();
      for (const RectI& rect : mProfile->bitmapArrayRects)
      {
         mBitmapSize.x = getMax(mBitmapSize.x, rect.extent.x);
         mBitmapSize.y = getMax(mBitmapSize.y, rect.extent.y);
      }
   }
   mMenusDirty = true;
   return true;
}

void GuiMenuBar::onSleep()
{
   if (isMenuOpen())
   {
      // With no row selected, closeMenu finds row -1 in the main list and reports no item from it
      // as chosen.
      if (mTextList)
         mTextList->setSelectedCell(Point2I(-1, -1));
      closeMenu();
   }
   Parent::onSleep();
}

void GuiMenuBar::onPreRender()
{
   Parent::onPreRender();
   // Layout is put off until just before drawing, so several script changes in a row cost one
   // pass.
   if (mMenusDirty)
      layoutMenus();
}

// Places visible menus side by side, starting at mPadding. With padding 4, a horizontal margin of
// 6 and a text 30 wide, the first menu covers x 4 to 46 and the second starts at 46. Hidden menus
// take no room and keep their old bounds, so users of bounds must test visible as well.
void GuiMenuBar::layoutMenus()
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   const S32 h = mHorizontalMargin, v = mVerticalMargin, m = mBitmapMargin;
   const S32 height = getHeight();
   S32 x = mPadding;
   for (Menu* menu : mMenus)
   {
      if (!menu->visible)
         continue;
      const S32 text = textWidth(font, menu->text);
      if (!hasBitmap(menu->bitmapIndex))
         menu->bounds.set(x, 0, text + 2 * h, height - 2 * v);
      else
      {
         // Each bitmap index owns three consecutive rectangles, and the first of them gives the
         // width.
         const S32 w = mProfile->bitmapArrayRects[3 * menu->bitmapIndex].extent.x;
         if (menu->drawBitmapOnly)
            menu->bounds.set(x, 0, w + 2 * h + m, height + 2 * v);
         else
            menu->bounds.set(x, 0, text + w + 2 * h, height + 2 * v);
      }
      x += menu->bounds.extent.x;
   }
   mMenusDirty = false;
   // The rectangles may have moved, so earlier hits no longer hold. Later mouse events set both
   // pointers again.
   mMouseDownMenu = nullptr;
   mMouseOverMenu = nullptr;
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const RectI barRect(offset, getExtent());
   if (mProfile->opaque)
      dgl::fillRect(barRect, mProfile->fillColor);
   if (mProfile->border != 0)
      drawProfileBorder(barRect, mProfile);

   GFont* font = mProfile->getFont();
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   for (Menu* menu : mMenus)
   {
      if (!menu->visible)
         continue;
      RectI r = menu->bounds;
      r.point += offset;
      const bool pressed = menu == mMouseDownMenu;
      // While a menu is pressed no other menu is drawn as hovered.
      const bool hovered = !mMouseDownMenu && menu == mMouseOverMenu;
      if (menu->drawBorder && (pressed || hovered))
      {
         // The outline is inset by 1 pixel and the fill by 2, so the fill does not cover the line.
         const RectI outline(r.point.x + 1, r.point.y + 1, r.extent.x - 2, r.extent.y - 2);
         const RectI fill(r.point.x + 2, r.point.y + 2, r.extent.x - 4, r.extent.y - 4);
         dgl::strokeRect(outline, pressed ? mProfile->borderColorHL : mProfile->borderColor);
         dgl::fillRect(fill, pressed ? mProfile->fillColorHL : mProfile->fillColor);
      }
      S32 textX = r.point.x + mHorizontalMargin;
      if (hasBitmap(menu->bitmapIndex))
      {
         // Picks normal, pressed or hovered from the group of three. For index 2 these are
         // rectangles 6, 7 and 8.
         const S32 entry = 3 * menu->bitmapIndex + (pressed ? 1 : hovered ? 2 : 0);
         // hasBitmap vouches just for the first of the three. With 7 rectangles, index 2 passes
         // that test, but its pressed entry 7 is out of range and is skipped.
         if (entry < S32(mProfile->bitmapArrayRects.size()))
         {
            const RectI& source = mProfile->bitmapArrayRects[entry];
            dgl::resetModulationColor();
            // Centres the bitmap vertically within the menu's rectangle.
            dgl::blitSubRectAt(mProfile->textureHandle, Point2I(textX, r.point.y + (r.extent.y - source.extent.y) / 2),
                               source);
         }
         if (menu->drawBitmapOnly)
            continue;
         textX += mBitmapMargin;
      }
      if (font)
      {
         dgl::setModulationColor(mProfile->fontColor());
         dgl::drawText(font, Point2I(textX, r.point.y + ((r.extent.y - fontHeight) >> 1)), menu->text.c_str(),
                       mProfile->fontColors);
      }
   }
   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// The mouse on the bar

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(const Point2I& localPoint)
{
   // Hidden menus are skipped because their bounds may be left over from an earlier layout.
   for (Menu* menu : mMenus)
      if (menu->visible && menu->bounds.containsPoint(localPoint))
         return menu;
   return nullptr;
}

void GuiMenuBar::onMouseMove(const GuiInputEvent& event)
{
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   // Staying on the same menu changes nothing, so small movements do not restart the hover count.
   if (hit == mMouseOverMenu)
      return;
   if (hit)
   {
      // Entering a menu restarts the count. Moving onto an empty part of the bar leaves
      // mMouseInMenu set; onMouseLeave is what clears it.
      mHoverCounter = 0;
      mMouseInMenu = true;
   }
   mMouseOverMenu = hit;
   setUpdate();
}

void GuiMenuBar::onMouseLeave(const GuiInputEvent&)
{
   if (mMouseOverMenu)
      setUpdate();
   mMouseOverMenu = nullptr;
   // The "0" is sent when the count had reached the threshold, so a shorter visit ends without a
   // callback.
   if (mMouseInMenu && mHoverCounter >= mHoverThreshold)
      Con::executeMethodArgs(this, 2, "onMouseInMenu", "0");
   mMouseInMenu = false;
   mHoverCounter = 0;
}

void GuiMenuBar::onMouseDown(const GuiInputEvent& event)
{
   // Sets both pointers from the press itself, since onAction works on mMouseDownMenu and there
   // may have been no move event before.
   mMouseDownMenu = mMouseOverMenu = findHitMenu(globalToLocalCoord(event.mousePoint));
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseDragged(const GuiInputEvent& event)
{
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   if (hit == mMouseOverMenu)
      return;
   // Has to run before mMouseDownMenu changes hands: it updates mMouseOverMenu and the hover
   // state, and onAction then opens the menu dragged onto. Dragging off all the menus makes
   // mMouseDownMenu null, and onAction returns at once.
   onMouseMove(event);
   mMouseDownMenu = hit;
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiInputEvent&)
{
   mMouseDownMenu = nullptr;
   setUpdate();
}

// Counts ticks while the mouse rests in a menu. With a threshold of 3, ticks one to three raise
// the counter to 3, the fourth raises it to 4 and sends "1", and later ticks match neither branch.
void GuiMenuBar::processTick()
{
   if (!mMouseInMenu)
      return;
   if (mHoverCounter < mHoverThreshold)
      mHoverCounter++;
   else if (mHoverCounter == mHoverThreshold)
   {
      // Counted past the threshold, so that the callback comes once per rest.
      mHoverCounter++;
      Con::executeMethodArgs(this, 2, "onMouseInMenu", "1");
   }
}

//------------------------------------------------------------------------------
// Accelerators

void GuiMenuBar::buildAcceleratorMap()
{
   Parent::buildAcceleratorMap();
   GuiCanvas* canvas = getCanvas();
   // Numbering starts again at 1 on each build, and numbers are used up just by items whose
   // accelerator parses. If the first and third of three items have valid keys and the second has
   // none, they get 1 and 2.
   mCurAcceleratorIndex = 1;
   // Covers the direct items of each menu, hidden menus included; acceleratorKeyPress tests
   // visibility when the key arrives.
   for (Menu* menu : mMenus)
      for (MenuItem* item : menu->items)
      {
         if (item->accelerator.empty())
            continue;
         InputEventDescriptor descriptor{};
         if (!ActionMap::createEventDescriptor(item->accelerator.c_str(), &descriptor))
            continue;
         // The index is what the canvas hands back to acceleratorKeyPress, so it must equal the
         // one stored in the item below.
         if (canvas)
            canvas->addAcceleratorKey(this, U32(mCurAcceleratorIndex), descriptor.eventCode, descriptor.modifiers);
         item->acceleratorIndex = mCurAcceleratorIndex++;
      }
}

void GuiMenuBar::acceleratorKeyPress(U32 index)
{
   for (Menu* menu : mMenus)
   {
      if (!menu->visible)
         continue;
      for (MenuItem* item : menu->items)
         if (item->acceleratorIndex == S32(index))
         {
            // Becomes null if the callback deletes the bar, which has to be known before any
            // member is read again.
            SimObjectPtr<GuiMenuBar> self(this);
            // Script hears of the menu before the item is judged, so the callback can still
            // enable, disable or hide the item for this key press.
            onMenuSelected(menu);
            // The callback may have removed the menu or the item.
            if (self.isNull() || std::find(mMenus.begin(), mMenus.end(), menu) == mMenus.end() ||
                std::find(menu->items.begin(), menu->items.end(), item) == menu->items.end())
               return;
            if (item->visible && item->enabled)
               onMenuItemChosen(menu, item);
            return;
         }
   }
}

//------------------------------------------------------------------------------
// Opening and closing

S32 GuiMenuBar::dropDownLayer() const
{
   // One layer above the dialog the bar sits in.
   const GuiControl* top = this;
   // Climbs to the ancestor directly below the canvas, as that is the control whose layer counts.
   // If it sits on layer 4, drop-downs go on layer 5.
   while (top->getParentControl() && !top->getParentControl()->isCanvas())
      top = top->getParentControl();
   return top->mLayer + 1;
}

// Turns a list row into its item by counting visible items. With A hidden and B and C visible, row
// 0 is B and row 1 is C. The short-circuit keeps hidden items from lowering row, and a negative or
// too large row gives null.
GuiMenuBar::MenuItem* GuiMenuBar::visibleItemAt(const std::vector<MenuItem*>& items, S32 row) const
{
   for (MenuItem* item : items)
      if (item->visible && row-- == 0)
         return item;
   return nullptr;
}

// Sizes the cells and adds one row per visible item. With bitmaps 16 wide, the widest text 80 and
// the widest accelerator 40, a cell is 40 + 32 + 80 + 6 = 158 wide.
void GuiMenuBar::fillList(GuiMenuTextListCtrl* list, const std::vector<MenuItem*>& items, bool submenu)
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   S32 widestText = 0, widestAccelerator = 0;
   for (const MenuItem* item : items)
      if (item->visible)
      {
         widestText = getMax(widestText, textWidth(font, item->text));
         widestAccelerator = getMax(widestAccelerator, textWidth(font, item->accelerator));
      }
   const S32 fontHeight = font ? S32(font->getHeight()) : 0;
   list->setCellSize(Point2I(widestAccelerator + 2 * mBitmapSize.x + widestText + 6, fontHeight + (submenu ? 3 : 2)));
   // One offset for each tab-separated part of rowText: codes, text and accelerator. In the same
   // example they are -1, 17 and 101.
   list->mColumnOffsets.clear();
   list->mColumnOffsets.push_back(-1);
   list->mColumnOffsets.push_back(mBitmapSize.x + 1);
   list->mColumnOffsets.push_back(mBitmapSize.x + widestText + 5);
   S32 row = 0;
   for (const MenuItem* item : items)
   {
      if (!item->visible)
         continue;
      // The entry id is the visible row number, the same count that visibleItemAt uses. Changing
      // the visibility test in one place means changing it in both.
      list->addEntry(row, rowText(*item, submenu).c_str());
      if (!item->enabled)
         list->setEntryActive(row, false);
      // Kept parallel to the rows, so exactly one mark is added for each entry.
      list->mRowMarks.push_back(item->mark);
      row++;
   }
}

void GuiMenuBar::onAction()
{
   Menu* menu = mMouseDownMenu;
   if (!menu)
      return;
   // onMenuSelected runs script that may delete the bar or remove the menu, so both are checked
   // before menu is used again.
   SimObjectPtr<GuiMenuBar> self(this);
   onMenuSelected(menu);
   if (self.isNull() || std::find(mMenus.begin(), mMenus.end(), menu) == mMenus.end())
      return;
   // Tested after the callback, which gives script the chance to fill the menu just in time. If
   // nothing is visible the press is dropped and no empty list appears.
   if (!visibleItemAt(menu->items, 0))
   {
      mMouseDownMenu = nullptr;
      return;
   }
   // Opens at the lower left corner of the menu's rectangle. The height goes along so that
   // openMenuAt can place the list above the menu instead.
   Point2I at = localToGlobalCoord(menu->bounds.point);
   at.y += menu->bounds.extent.y;
   openMenuAt(menu, at, menu->bounds.extent.y);
}

void GuiMenuBar::openMenuAt(Menu* menu, Point2I at, S32 anchorHeight)
{
   GuiCanvas* canvas = getCanvas();
   // Needs a canvas to sit on and allows one drop-down at a time; a caller switching menus closes
   // the old one first.
   if (!canvas || !menu || isMenuOpen())
      return;
   mOpenMenu = menu;
   mTextList = new GuiMenuTextListCtrl(this, false);
   mTextList->setProfile(mProfile);
   mBackground = new GuiMenuBackgroundCtrl(this, mTextList);
   mBackground->setProfile(mProfile);
   // Covers the whole canvas, so the mouse reaches the background wherever it is outside the list.
   mBackground->setBounds(Point2I(0, 0), canvas->getExtent());
   fillList(mTextList, menu->items, false);

   GuiControl* frame = new GuiControl;
   frame->setProfile(mProfile);
   // The list sits at (3, 3) inside the frame, so 6 extra pixels leave a border of 3 on each side.
   const Point2I extent(mTextList->getWidth() + 6, mTextList->getHeight() + 6);
   // Flips above the anchor when the list would pass the bottom. On a canvas 768 high, with at.y
   // 720, an anchor 20 high and a frame 150 high, 870 is too low, so at.y becomes 550 and the
   // frame ends at 700, the top of the menu.
   if (at.y + extent.y > canvas->getHeight())
      at.y = at.y - anchorHeight - extent.y;
   placeFrame(at, extent);
   frame->setBounds(at, extent);
   mTextList->setPosition(Point2I(3, 3));

   // All three are registered before they are linked together and shown. The list takes the
   // keyboard last, once it is on the canvas.
   mTextList->addToSim();
   mBackground->addToSim();
   frame->addToSim();
   mBackground->addObject(frame);
   frame->addObject(mTextList);
   canvas->pushDialogControl(mBackground, dropDownLayer());
   mTextList->setFirstResponder();
}

// Takes the background off the canvas before deleting it. Callers clear their member pointers
// first, so code run from here sees the list as closed.
void GuiMenuBar::discard(GuiMenuBackgroundCtrl* background)
{
   if (!background)
      return;
   if (GuiCanvas* canvas = getCanvas())
      canvas->popDialogControl(background);
   background->deleteFromSim();
}

void GuiMenuBar::closeMenu()
{
   if (!mBackground)
      return;
   // A choice in the submenu is the whole menu's choice.
   const bool chosenInSubmenu = mSubmenuTextList && mSubmenuTextList->getSelectedCell().y >= 0;
   closeSubmenu();
   Menu* menu = mOpenMenu;
   // The row is read while the list still exists, because discard deletes the background it was
   // opened under.
   const S32 row = mTextList ? mTextList->getSelectedCell().y : -1;
   GuiMenuBackgroundCtrl* background = mBackground;
   // Cleared before the discard and the callback, so a nested closeMenu returns at its first test
   // and the callback finds no menu open.
   mBackground = nullptr;
   mTextList = nullptr;
   mOpenMenu = nullptr;
   discard(background);

   // The item callback may delete the bar, in which case none of the members below may be touched.
   SimObjectPtr<GuiMenuBar> self(this);
   if (row >= 0 && !chosenInSubmenu && menu)
   {
      MenuItem* item = visibleItemAt(menu->items, row);
      if (item && item->enabled)
         onMenuItemChosen(menu, item);
   }
   if (self.isNull())
      return;
   mMouseDownMenu = nullptr;
   setUpdate();
   onMenuClosed();
}

void GuiMenuBar::onMenuListHighlighted(S32 row)
{
   if (!mOpenMenu || !mTextList)
      return;
   MenuItem* item = visibleItemAt(mOpenMenu->items, row);
   // Highlighting no row, or the item whose submenu is already open, leaves things as they are and
   // avoids rebuilding the submenu.
   if (!item || item == mMouseOverSubmenu)
      return;
   closeSubmenu();
   // An item without submenu items does not get as far as onSubmenuOpened, so the callback cannot
   // be used to fill an empty submenu.
   if (item->isSubmenu && !item->submenuItems.empty())
      openSubmenu(item, row);
}

void GuiMenuBar::openSubmenu(MenuItem* item, S32 row)
{
   GuiCanvas* canvas = getCanvas();
   if (!canvas || !mTextList)
      return;
   // Set before the callback, so that the test after it can tell whether this item is still the
   // current one.
   mMouseOverSubmenu = item;
   SimObjectPtr<GuiMenuBar> self(this);
   onSubmenuOpened(item);
   if (self.isNull() || !mTextList || mMouseOverSubmenu != item)
      return;

   mSubmenuTextList = new GuiMenuTextListCtrl(this, true);
   mSubmenuTextList->setProfile(mProfile);
   mSubmenuBackground = new GuiSubmenuBackgroundCtrl(this, mSubmenuTextList);
   mSubmenuBackground->setProfile(mProfile);
   mSubmenuBackground->setBounds(Point2I(0, 0), canvas->getExtent());
   fillList(mSubmenuTextList, item->submenuItems, true);

   const Point2I listAt = mTextList->localToGlobalCoord(Point2I(0, 0));
   const Point2I cell = mTextList->getCellSize();
   const S32 width = mSubmenuTextList->getWidth(), height = mSubmenuTextList->getHeight();
   // Starts at the list's right edge, 6 pixels above the highlighted row.
   Point2I at(listAt.x + mTextList->getWidth(), listAt.y + row * cell.y - 6);
   const Point2I extent(width + 6, height + 6);
   // Moves the frame up so that it ends 9 pixels below the row. With the list at y 100, row 3,
   // cells 20 high and a submenu 90 high, at.y goes from 154 to 93 and the frame ends at 189,
   // where the row ends at 180.
   if (at.y + extent.y > canvas->getHeight())
      at.y += cell.y - height + 9;
   // Moves to the left of the list when the right side is too narrow. With at.x 750, a submenu 120
   // wide and cells 150 wide on a canvas of 800, x becomes 474 and the frame ends at 600, where
   // the list begins.
   if (at.x + extent.x > canvas->getWidth())
      at.x = at.x - width - cell.x - 6;

   GuiControl* frame = new GuiControl;
   frame->setProfile(mProfile);
   frame->setBounds(at, extent);
   mSubmenuTextList->setPosition(Point2I(3, 3));
   mSubmenuTextList->addToSim();
   mSubmenuBackground->addToSim();
   frame->addToSim();
   mSubmenuBackground->addObject(frame);
   frame->addObject(mSubmenuTextList);
   // Uses the same layer number as the main drop-down and is pushed after it.
   canvas->pushDialogControl(mSubmenuBackground, dropDownLayer());
   mSubmenuTextList->setFirstResponder();
}

void GuiMenuBar::closeSubmenu()
{
   if (!mSubmenuBackground)
      return;
   // Item and row are saved before the members are cleared and the list is discarded, because the
   // choice is reported last.
   MenuItem* item = mMouseOverSubmenu;
   const S32 row = mSubmenuTextList ? mSubmenuTextList->getSelectedCell().y : -1;
   GuiMenuBackgroundCtrl* background = mSubmenuBackground;
   mSubmenuBackground = nullptr;
   mSubmenuTextList = nullptr;
   mMouseOverSubmenu = nullptr;
   discard(background);
   // Hands the keyboard back to the main list when that list is still there.
   if (mTextList)
      mTextList->setFirstResponder();
   // The choice is reported under the open menu, so closeMenu must call this before it clears
   // mOpenMenu.
   if (row >= 0 && item && mOpenMenu)
   {
      MenuItem* sub = visibleItemAt(item->submenuItems, row);
      if (sub && sub->enabled)
         onMenuItemChosen(mOpenMenu, sub);
   }
}

void GuiMenuBar::onBackgroundMove(const GuiInputEvent& event)
{
   GuiCanvas* canvas = getCanvas();
   if (!canvas || !mBackground)
      return;
   // The open background lies over the bar and receives its mouse moves. Searching from one layer
   // below finds what lies underneath, and the move matters only if that is this bar.
   if (canvas->findHitControl(event.mousePoint, mBackground->mLayer - 1) != this)
      return;
   Menu* hit = findHitMenu(globalToLocalCoord(event.mousePoint));
   if (!hit || hit == mOpenMenu)
      return;
   // Sliding to another menu is not a choice, so the selection is cleared before closeMenu reads
   // it.
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   closeMenu();
   // Stands in for a press on the new menu. It comes after closeMenu, which resets mMouseDownMenu.
   mMouseDownMenu = mMouseOverMenu = hit;
   setUpdate();
   onAction();
}

//------------------------------------------------------------------------------
// Callbacks

void GuiMenuBar::onMenuSelected(Menu* menu)
{
   Con::executeMethodArgs(this, 3, "onMenuSelect", Con::formatIntArg(menu->id), menu->text.c_str());
}

void GuiMenuBar::onMenuItemChosen(Menu* menu, MenuItem* item)
{
   // The texts are copied because the script may rename or remove the menu or item while it runs.
   const std::string menuText = menu->text, itemText = item->text;
   Con::executeMethodArgs(this, 5, "onMenuItemSelect", Con::formatIntArg(menu->id), menuText.c_str(),
                          Con::formatIntArg(item->id), itemText.c_str());
}

void GuiMenuBar::onSubmenuOpened(MenuItem* item)
{
   // Copied for the same reason as in onMenuItemChosen.
   const std::string text = item->text;
   Con::executeMethodArgs(this, 3, "onSubmenuSelect", Con::formatIntArg(item->id), text.c_str());
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
/// The menu named by an argument, or an error naming the method.
GuiMenuBar::Menu* menuFor(GuiMenuBar* bar, const char* name, const char* method)
{
   GuiMenuBar::Menu* menu = bar->findMenu(name);
   if (!menu)
      Con::printError("Cannot find menu %s for %s.", name, method);
   return menu;
}

// Expects a menu that has already been found; callers skip it when menuFor returned null, so one
// mistake prints one error.
GuiMenuBar::MenuItem* itemFor(GuiMenuBar* bar, GuiMenuBar::Menu* menu, const char* name, const char* method)
{
   GuiMenuBar::MenuItem* item = bar->findMenuItem(menu, name);
   if (!item)
      Con::printError("Cannot find menu item %s for %s.", name, method);
   return item;
}
} // namespace

// The two numbers are the least and greatest argc, which counts the method name and the object.
// Script arguments therefore start at argv[2], and 2, 2 means none.
ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2, "() Removes every menu.") { object->clearMenus(); }

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5, "(horizontal, vertical, bitmap) Sets the margins.")
{
   object->setMenuMargins(platformAtoi(argv[2]), platformAtoi(argv[3]), platformAtoi(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4, "(text, id) Appends a menu.")
{
   // findNamed reads a leading digit as an id, so a menu with such a text could not be found by
   // its text. The other methods that set texts refuse digits for the same reason.
   if (namesId(argv[2]))
   {
      Con::printError("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", argv[2],
                      argv[3]);
      return;
   }
   object->addMenu(argv[2], platformAtoi(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7, "(menu, text, id[, accelerator[, checkGroup]]) Appends an item.")
{
   if (namesId(argv[3]))
   {
      Con::printError("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                      argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::printError("Cannot find menu %s for addMenuItem.", argv[2]);
      return;
   }
   // Left-out arguments become an empty accelerator, which buildAcceleratorMap skips, and group
   // -1, which setItemChecked treats as ungrouped.
   object->addMenuItem(menu, argv[3], platformAtoi(argv[4]), argc > 5 ? argv[5] : "",
                       argc > 6 ? platformAtoi(argv[6]) : -1);
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5, "(menu, item, enabled) Enables or disables an item.")
{
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuItemEnable");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "setMenuItemEnable") : nullptr;
   if (item)
      item->enabled = platformAtob(argv[4]);
}

// Best set before any item is checked: items already checked keep the old index, and
// setItemChecked recognises just the current one when it clears a group.
ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3, "(index) The bitmap index of the check mark.")
{
   object->mCheckmarkBitmapIndex = platformAtoi(argv[2]);
}

// Groups are searched among the items of this one menu, so the same group number in another menu
// is independent.
ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5, "(menu, item, checked) Checks or unchecks an item.")
{
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuItemChecked");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "setMenuItemChecked") : nullptr;
   if (item)
      object->setItemChecked(menu->items, item, platformAtob(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4, "(menu, text) Renames a menu.")
{
   if (namesId(argv[3]))
   {
      Con::printError("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2],
                      argv[3]);
      return;
   }
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuText"))
   {
      menu->text = argv[3];
      // The menu's width comes from its text, so the menus after it have to move as well.
      object->markLayoutDirty();
   }
}

// The index selects a group of three rectangles in the profile's bitmap array, not a single
// bitmap; a negative index means none.
ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6, "(menu, index, bitmapOnly, drawBorder) A menu's bitmap.")
{
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuBitmapIndex"))
   {
      menu->bitmapIndex = platformAtoi(argv[3]);
      menu->drawBitmapOnly = platformAtob(argv[4]);
      menu->drawBorder = platformAtob(argv[5]);
      object->markLayoutDirty();
   }
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4, "(menu, visible) Shows or hides a menu.")
{
   if (GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuVisible"))
   {
      menu->visible = platformAtob(argv[3]);
      // Hiding or showing a menu shifts the ones after it, so layout runs again before the next
      // drawing.
      object->markLayoutDirty();
      object->setUpdate();
   }
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5, "(menu, item, text) Renames an item.")
{
   if (namesId(argv[4]))
   {
      Con::printError("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                      argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuItemText");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "setMenuItemText") : nullptr;
   if (item)
      item->text = argv[4];
}

// Rows are made when a list opens, and hidden items get none, so the rows below a hidden item move
// up.
ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5, "(menu, item, visible) Shows or hides an item.")
{
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuItemVisible");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "setMenuItemVisible") : nullptr;
   if (item)
      item->visible = platformAtob(argv[4]);
}

// An item given the check mark's index counts as checked, and setItemChecked will clear it with
// its group.
ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5, "(menu, item, index) An item's bitmap index.")
{
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setMenuItemBitmap");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "setMenuItemBitmap") : nullptr;
   if (item)
      item->bitmapIndex = platformAtoi(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4, "(menu, item) Removes an item.")
{
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "removeMenuItem");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "removeMenuItem") : nullptr;
   if (item)
      object->removeMenuItem(menu, item);
}

// An unknown menu is passed over without an error message, as it is in removeMenu.
ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3, "(menu) Removes every item of a menu.")
{
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->clearMenuItems(menu);
}

ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3, "(menu) Takes a menu off the bar.")
{
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->removeMenu(menu);
}

// Must be called with true before addSubmenuItem, which refuses other items. Passing false keeps
// the existing submenu items but stops the item from opening them.
ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5, "(menu, item, isSubmenu) Makes an item a submenu.")
{
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::printError("Cannot find menu %s for setMenuItemSubmenuState.", argv[2]);
      return;
   }
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::printError("Cannot find menuitem %s for setMenuItemSubmenuState.", argv[3]);
      return;
   }
   item->isSubmenu = platformAtob(argv[4]);
   item->submenuParentMenu = menu;
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(menu, item, text, id[, accelerator[, checkGroup]]) Appends an item to a submenu.")
{
   if (namesId(argv[4]))
   {
      Con::printError("Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                      argv[4], argv[5]);
      return;
   }
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::printError("Cannot find menu %s for addMenuItem.", argv[2]);
      return;
   }
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::printError("Cannot find menuitem %s for addSubmenuItem.", argv[3]);
      return;
   }
   if (!item->isSubmenu)
   {
      Con::printError("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", argv[4]);
      return;
   }
   // Set before the call because addSubmenuItem copies it into the new item.
   item->submenuParentMenu = menu;
   object->addSubmenuItem(item, argv[4], platformAtoi(argv[5]), argc > 6 ? argv[6] : "",
                          argc > 7 ? platformAtoi(argv[7]) : -1);
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4, "(menu, item) Removes every item of a submenu.")
{
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::printError("Cannot find menu %s for clearSubmenuItems.", argv[2]);
      return;
   }
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::printError("Cannot find menuitem %s for clearSubmenuItems.", argv[3]);
      return;
   }
   // An item not marked as a submenu is refused, even if it still holds items from an earlier
   // time.
   if (!item->isSubmenu)
   {
      Con::printError("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   object->clearSubmenuItems(item);
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(menu, item, submenuItem, checked) Checks or unchecks a submenu item.")
{
   GuiMenuBar::Menu* menu = menuFor(object, argv[2], "setSubmenuItemChecked");
   GuiMenuBar::MenuItem* item = menu ? itemFor(object, menu, argv[3], "setSubmenuItemChecked") : nullptr;
   if (!item)
      return;
   GuiMenuBar::MenuItem* sub = GuiMenuBar::findSubmenuItem(item, argv[4], namesId(argv[3]));
   if (!sub)
   {
      Con::printError("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   // The siblings are the items of this submenu, so its check groups are separate from those of
   // the menu above it.
   object->setItemChecked(item->submenuItems, sub, platformAtob(argv[5]));
}
