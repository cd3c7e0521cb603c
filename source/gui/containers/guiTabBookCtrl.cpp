// The tab book and its pages: tab layout with wrapping and balanced rows,
// page selection, the tab strip's look and the book's handling of children.
#include "gui/containers/guiTabBookCtrl.h"

#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiContainerSupport.h"
#include "gui/core/guiEditorHooks.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/platform.h"

// Shows one page of a set at a time and draws a strip of clickable tabs along one edge. mPages
// holds a record per page, and calculatePageTabs turns the titles and the book's size into a
// rectangle for each tab, plus mTabRect for the strip and mPageRect for the pages; hit tests and
// drawing then only read those rectangles. Adding a page appends a record, lays out, sizes the
// page and selects it, while removing one goes through dropTab. Selecting shows the chosen page,
// hides the others and calls onTabSelected in script, which may change the book, so loops that run
// script work on tracked pointers.
IMPLEMENT_CONOBJECT(GuiTabPageCtrl);
IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

namespace
{
const EnumTable::Enums tabPositionEnums[] = {
    {GuiTabBookCtrl::AlignTop, "Top"},
    {GuiTabBookCtrl::AlignLeft, "Left"},
    {GuiTabBookCtrl::AlignBottom, "Bottom"},
    {GuiTabBookCtrl::AlignRight, "Right"},
};
const EnumTable gTabPositionTable(4, tabPositionEnums);

// Layout and drawing both ask this, so the axis that tabs run along and the direction of their
// text stay in step.
bool isVerticalStrip(S32 position)
{
   return position == GuiTabBookCtrl::AlignLeft || position == GuiTabBookCtrl::AlignRight;
}
} // namespace

//------------------------------------------------------------------------------
// Pages

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mExtent.set(100, 200);
   mInitialText = StringTable_insert("TabPage", true);
   mIsContainer = true;
}

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The book draws the title on the tab; the page draws only its body.
   GuiControl::onRender(offset, updateRect);
}

// Passes the press on to the control under the pointer. The test against this keeps the page from
// calling itself without end when nothing inside it was hit.
void GuiTabPageCtrl::onMouseDown(const GuiInputEvent& event)
{
   setUpdate();
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint), -1);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

bool GuiTabPageCtrl::onMouseDownEditor(const GuiInputEvent&, Point2I)
{
   GuiEditorHooks::selectInEditor(this);
   return false;
}

// Both tab-key searches share one helper; its last argument picks the direction, false for
// backward and true for forward.
GuiControl* GuiTabPageCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   return guiContainer::findTabableWithin(this, curResponder, firstCall, false);
}

GuiControl* GuiTabPageCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   return guiContainer::findTabableWithin(this, curResponder, firstCall, true);
}

void GuiTabPageCtrl::setText(const char* text)
{
   Parent::setText(text);
   // A new title changes the tab's length: the book lays its tabs out again.
   if (GuiControl* parent = getParentControl())
      parent->setUpdate();
}

//------------------------------------------------------------------------------
// The book: fields and life cycle

GuiTabBookCtrl::GuiTabBookCtrl()
    : mTabPosition(AlignTop), mTabHeight(24), mTabMargin(7), mMinTabWidth(64), mActivePage(nullptr), mHoverTab(nullptr),
      mLastTabPosition(AlignTop), mLastTabHeight(24), mHasTexture(false), mBitmapBounds(nullptr), mDefaultTitleWidth(0),
      mLastDefaultTitleWidth(0)
{
   mExtent.set(400, 300);
   mIsContainer = true;
   mPages.reserve(12);
}

void GuiTabBookCtrl::declareFields()
{
   Parent::declareFields();
   addField("TabPosition", TypeEnum, Offset(mTabPosition, GuiTabBookCtrl), 1, &gTabPositionTable);
   addField("TabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl));
   addField("TabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl));
   addField("MinTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl));
}

bool GuiTabBookCtrl::onAdd()
{
   Parent::onAdd();
   return true;
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // mBitmapBounds points into the profile's own array, so it is taken afresh at each wake, or set
   // to null when the profile has no sub-images.
   mHasTexture = guiContainer::bitmapImageCount(mProfile) > 0;
   mBitmapBounds = mHasTexture ? &mProfile->bitmapArrayRects : nullptr;
   return true;
}

//------------------------------------------------------------------------------
// Layout

S32 GuiTabBookCtrl::tabLength(GuiTabPageCtrl* page) const
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   const char* text = page->getText();
   const S32 titleWidth = font && text && text[0] ? S32(font->measureText(text)) : mDefaultTitleWidth;
   return getMax(titleWidth + 2 * mTabMargin, mMinTabWidth);
}

// Spreads the space left in a closed run evenly over its tabs, moving each by the growth of those
// before it. Three tabs of 64 in a room of 200 get 2 more each and start at 0, 66 and 132; the 2
// pixels lost to integer division stay free at the end. For a single tab longer than the room the
// share is negative, which cuts it back to fit.
void GuiTabBookCtrl::balanceRun(size_t first, size_t end, S32 total, S32 room, bool vertical)
{
   const S32 count = S32(end - first);
   // Also keeps the division below from dividing by zero.
   if (count <= 0)
      return;
   const S32 share = (room - total) / count;
   for (S32 k = 0; k < count; k++)
   {
      RectI& r = mPages[first + size_t(k)].tabRect;
      if (vertical)
      {
         r.point.y += k * share;
         r.extent.y += share;
      }
      else
      {
         r.point.x += k * share;
         r.extent.x += share;
      }
   }
}

void GuiTabBookCtrl::calculatePageTabs()
{
   // Leaves the rectangles as they were, so callers can still read the last mPageRect.
   if (mPages.empty() || mTabHeight <= 0)
      return;
   // Example for tabs on top with W = 200, H = 300, T = 24 and four tabs of 64: the fourth would
   // reach 256, so the first three are balanced as run 0 and it starts run 1 at (0, 24). The strip
   // is then 48 deep and the pages get (0, 48) with extent (200, 252). The last run is never
   // balanced and keeps its natural lengths.
   const S32 W = mExtent.x, H = mExtent.y, T = mTabHeight;
   const bool vertical = isVerticalStrip(mTabPosition);
   const S32 room = vertical ? H : W;
   S32 run = 0, pos = 0;
   size_t runStart = 0;
   for (size_t i = 0; i < mPages.size(); i++)
   {
      TabHeaderInfo& tab = mPages[i];
      const S32 length = tabLength(tab.page);
      // A tab longer than the whole edge still starts its own run; an empty
      // run is never closed.
      if (pos + length > room && pos > 0)
      {
         balanceRun(runStart, i, pos, room, vertical);
         run++;
         pos = 0;
         runStart = i;
      }
      // Run 0 lies on the book's outer edge and later runs come closer to the pages, which is why
      // bottom and right count back from H and W.
      switch (mTabPosition)
      {
      case AlignBottom:
         tab.tabRow = run;
         tab.tabRect.set(pos, H - (run + 1) * T, length, T);
         break;
      case AlignLeft:
         tab.tabColumn = run;
         tab.tabRect.set(run * T, pos, T, length);
         break;
      case AlignRight:
         tab.tabColumn = run;
         tab.tabRect.set(W - (run + 1) * T, pos, T, length);
         break;
      default:
         tab.tabRow = run;
         tab.tabRect.set(pos, run * T, length, T);
         break;
      }
      pos += length;
   }

   // run is the index of the last run, so one more is the number of runs.
   const S32 strip = (run + 1) * T;
   switch (mTabPosition)
   {
   case AlignBottom:
      mTabRect.set(0, H - strip, W, strip);
      mPageRect.set(0, 0, W, H - strip);
      break;
   case AlignLeft:
      mTabRect.set(0, 0, strip, H);
      mPageRect.set(strip, 0, W - strip, H);
      break;
   case AlignRight:
      mTabRect.set(W - strip, 0, strip, H);
      mPageRect.set(0, 0, W - strip, H);
      break;
   default:
      mTabRect.set(0, 0, W, strip);
      mPageRect.set(0, strip, W, H - strip);
      break;
   }
}

// The order matters: the parent class stores the new extent, calculatePageTabs derives mPageRect
// from it, and only then can the pages be fitted to it.
void GuiTabBookCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Script run by a page's resize may delete the book.
   SimObjectPtr<GuiTabBookCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   if (self.isNull())
      return;
   calculatePageTabs();
   for (SimObjectPtr<GuiControl>& page : childControls())
   {
      if (!page.isNull() && page->group == this)
         page->setBounds(mPageRect);
      if (self.isNull())
         return;
   }
}

// Every update request also rebuilds the tab rectangles; a page's setText counts on this when its
// title changes.
void GuiTabBookCtrl::setUpdate()
{
   Parent::setUpdate();
   calculatePageTabs();
}

void GuiTabBookCtrl::onPreRender()
{
   // The remembered values start equal to the defaults, so the first frame lays out again only if
   // the fields were given something else. mTabMargin and mMinTabWidth are not compared; a change
   // to them shows at the next layout from another cause.
   if (mTabPosition == mLastTabPosition && mTabHeight == mLastTabHeight && mDefaultTitleWidth == mLastDefaultTitleWidth)
      return;
   mLastTabPosition = mTabPosition;
   mLastTabHeight = mTabHeight;
   mLastDefaultTitleWidth = mDefaultTitleWidth;
   calculatePageTabs();
   // calculatePageTabs only computes rectangles. Calling setBounds with the same bounds hands the
   // new mPageRect to the pages.
   setBounds(mPosition, mExtent);
}

void GuiTabBookCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // Pages do not choose their size: one that is resized on its own is put back to the page area.
   child->setBounds(mPageRect);
}

//------------------------------------------------------------------------------
// Pages and selection

GuiTabPageCtrl* GuiTabBookCtrl::addNewPage()
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl;
   page->setRegisteredField("profile", "GuiTabPageProfile");
   // The page's id is read before it has one, so every page made here gets
   // the same name.
   char name[64];
   platformSprintf(name, sizeof(name), "TabBookPage%d_%d", S32(getId()), S32(page->getId()));
   // Until registration succeeds the page belongs to this method, which has to delete it on
   // failure. Adding it to the book comes last.
   if (!page->addToSimNamed(name))
   {
      delete page;
      return nullptr;
   }
   addObject(page);
   return page;
}

void GuiTabBookCtrl::tabSelected(GuiTabPageCtrl* page, const char* title)
{
   (void)page;
   // Copies at most 511 characters and ends the text itself, since a strncpy-style copy adds no
   // terminator when the source fills the space. A null title becomes an empty string.
   char* result = Con::allocReturnBuffer(512);
   platformStrncpy(result, title ? title : "", 511);
   result[511] = 0;
   Con::executeMethodArgs(this, 2, "onTabSelected", result);
}

// A loop directly over mPages would break if script added or removed a tab, because the vector may
// move or shift its records.
std::vector<SimObjectPtr<GuiTabPageCtrl>> GuiTabBookCtrl::pageList() const
{
   std::vector<SimObjectPtr<GuiTabPageCtrl>> pages;
   pages.reserve(mPages.size());
   for (const TabHeaderInfo& tab : mPages)
      pages.emplace_back(tab.page);
   return pages;
}

// The callback runs in mid-loop, so pages later in the list are hidden only after it returns. A
// page without a tab in this book matches nothing: all pages are hidden and mActivePage stays as
// it was.
void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   // Script run by the callback may change the book or delete pages.
   for (SimObjectPtr<GuiTabPageCtrl>& tab : pageList())
   {
      if (tab.isNull())
         continue;
      if (tab == page)
      {
         mActivePage = page;
         page->setVisible(true);
         // Script receives the page's object name if it has one and the tab's title otherwise,
         // whereas selectPageName passes the title.
         const char* name = page->getName();
         tabSelected(page, name && name[0] ? name : page->getText());
      }
      else
         tab->setVisible(false);
   }
}

void GuiTabBookCtrl::selectPage(S32 index)
{
   if (index < 0 || index >= S32(mPages.size()))
      return;
   selectPage(mPages[size_t(index)].page);
}

void GuiTabBookCtrl::selectPageName(const char* title)
{
   for (SimObjectPtr<GuiTabPageCtrl>& tab : pageList())
   {
      if (tab.isNull())
         continue;
      // Case is ignored. Pages that share the title are each shown and reported, and the last of
      // them stays active.
      if (platformStricmp(tab->getText(), title) == 0)
      {
         mActivePage = tab;
         tab->setVisible(true);
         tabSelected(tab, tab->getText());
      }
      else
         tab->setVisible(false);
   }
}

void GuiTabBookCtrl::selectNextPage()
{
   if (mPages.empty())
      return;
   // Wraps at the end: with three pages, index 2 leads to (2 + 1) % 3 = 0. If the active page is
   // not in the list, the first page is taken.
   size_t next = 0;
   for (size_t i = 0; i < mPages.size(); i++)
      if (mPages[i].page == mActivePage)
         next = (i + 1) % mPages.size();
   selectPage(mPages[next].page);
}

void GuiTabBookCtrl::selectPrevPage()
{
   if (mPages.empty())
      return;
   size_t prev = mPages.size() - 1;
   for (size_t i = 0; i < mPages.size(); i++)
      if (mPages[i].page == mActivePage)
         prev = (i + mPages.size() - 1) % mPages.size();
   // Adding the size before subtracting 1 keeps the unsigned index from going below zero: with
   // three pages, index 0 gives (0 + 3 - 1) % 3 = 2. Without a match the last page is used.
   selectPage(mPages[prev].page);
}

GuiTabPageCtrl* GuiTabBookCtrl::findHitTab(const Point2I& localPoint)
{
   if (mPages.empty() || mTabHeight <= 0)
      return nullptr;
   for (const TabHeaderInfo& tab : mPages)
      if (tab.tabRect.containsPoint(localPoint))
         return tab.page;
   // Reached for points in the strip that no tab covers, such as the space after the last tab.
   return nullptr;
}

//------------------------------------------------------------------------------
// Children

void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
   {
      // The record goes in before the layout so that the new tab is counted; otherwise a first
      // page would find mPages empty and get no page area.
      mPages.push_back(TabHeaderInfo{page, -1, -1, RectI()});
      calculatePageTabs();
      SimObjectPtr<GuiTabBookCtrl> self(this);
      SimObjectPtr<GuiTabPageCtrl> added(page);
      page->setBounds(mPageRect);
      // Script run by the resize may have deleted the book or the page, or moved the page
      // elsewhere, so all three are checked before selecting it.
      if (!self.isNull() && !added.isNull() && page->group == this)
         selectPage(page);
      return;
   }
   Con::printWarning("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
   // removeObject runs dropTab, which picks a first page as active if none was set. The child
   // therefore goes to the book's parent only when the book has no pages.
   removeObject(child);
   if (mActivePage)
   {
      mActivePage->addObject(child);
      return;
   }
   Con::printWarning("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
                     "control to, placing on parent");
   guiContainer::passToParent(child, getParentControl());
}

// May run twice for one page, from removeObject and from onChildRemoved; the second time no record
// matches. The active and hovered pages are cleared with the record so that neither refers to a
// page without a tab.
void GuiTabBookCtrl::dropTab(GuiControl* child)
{
   for (size_t i = 0; i < mPages.size(); i++)
   {
      if (mPages[i].page != child)
         continue;
      if (mActivePage == child)
         mActivePage = nullptr;
      if (mHoverTab == child)
         mHoverTab = nullptr;
      mPages.erase(mPages.begin() + long(i));
      break;
   }
   // Only mActivePage moves on to the first page here; nothing is shown and script is not told.
   if (mPages.empty())
      mActivePage = nullptr;
   else if (!mActivePage)
      mActivePage = mPages.front().page;
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child) { dropTab(child); }

void GuiTabBookCtrl::removeObject(SimObject* object)
{
   // A page moved to another parent leaves its tab too, not only a deleted one.
   if (GuiControl* control = dynamic_cast<GuiControl*>(object))
      dropTab(control);
   Parent::removeObject(object);
}

//------------------------------------------------------------------------------
// Mouse

void GuiTabBookCtrl::onMouseDown(const GuiInputEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabRect.containsPoint(local))
      return;
   if (GuiTabPageCtrl* page = findHitTab(local))
      selectPage(page);
}

void GuiTabBookCtrl::onMouseMove(const GuiInputEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Over an empty stretch of the strip findHitTab returns null, which clears the highlight.
   if (mTabRect.containsPoint(local))
      mHoverTab = findHitTab(local);
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiInputEvent& event)
{
   Parent::onMouseLeave(event);
   mHoverTab = nullptr;
}

bool GuiTabBookCtrl::onMouseDownEditor(const GuiInputEvent& event, Point2I)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabRect.containsPoint(local))
      return false;
   GuiTabPageCtrl* page = findHitTab(local);
   if (!page)
      return false;
   selectPage(page);
   // mActivePage is read after selectPage because the callback may have changed it. The new page
   // becomes the editor's selection only while this book is the one the editor adds to.
   if (GuiEditorHooks::editorAddSet() == this && mActivePage)
      GuiEditorHooks::selectInEditor(mActivePage);
   return true;
}

//------------------------------------------------------------------------------
// Rendering

void GuiTabBookCtrl::renderTab(const TabHeaderInfo& tab, const Point2I& offset)
{
   const RectI rect(tab.tabRect.point + offset, tab.tabRect.extent);
   const bool vertical = isVerticalStrip(mTabPosition);
   const bool active = tab.page == mActivePage;
   const bool hovered = tab.page == mHoverTab;
   const S32 images = mHasTexture ? S32(mProfile->bitmapArrayRects.size()) : 0;
   if (images >= 9)
   {
      // Being active wins over being hovered. Side strips use the sets three further on, so a
      // hovered tab on the left draws set 6.
      const S32 set = active ? 1 : (hovered ? 3 : 2);
      drawThreePieceBitmap(rect, vertical ? set + 3 : set, mProfile);
   }
   else
      dgl::fillRect(rect, active ? mProfile->fillColorSEL : (hovered ? mProfile->fillColorHL : mProfile->fillColorNA));

   GFont* font = mProfile->getFont();
   const char* text = tab.page->getText();
   if (!font || !text || !text[0])
      return;
   dgl::setModulationColor(mProfile->fontColor());
   const S32 textWidth = S32(font->measureText(text));
   const S32 fontHeight = S32(font->getHeight());
   const S32 length = vertical ? rect.extent.y : rect.extent.x;
   S32 alongStart = 0;
   // A title longer than its tab starts at 0 whatever the justification, so its beginning stays in
   // the tab. Centred, a title of 80 in a tab of 94 starts at 7.
   if (textWidth <= length)
   {
      if (mProfile->justify == GuiControlProfile::RightJustify)
         alongStart = length - textWidth;
      else if (mProfile->justify == GuiControlProfile::CenterJustify)
         alongStart = (length - textWidth) / 2;
   }
   const Point2I start = rect.point + mProfile->textOffset;
   // Turned by -90 degrees, the text's height extends to the left of its origin, so the x given is
   // the right side of the centred band: in a tab 24 wide with a font 14 high that is 5 + 14 = 19.
   if (vertical)
      dgl::drawText(font, Point2I(start.x + (rect.extent.x - fontHeight) / 2 + fontHeight, start.y + alongStart), text,
                    mProfile->fontColors, 9, -90.0f);
   else
      dgl::drawText(font, Point2I(start.x + alongStart, start.y + (rect.extent.y - fontHeight) / 2), text,
                    mProfile->fontColors, 9, 0.0f);
}

void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   // renderTab changes the modulation colour for its titles. The old one is put back before the
   // children are drawn, so that they are not tinted by it.
   ColorI savedModulation;
   dgl::getModulationColor(savedModulation);

   const RectI bounds(offset, mExtent);
   const S32 images = mHasTexture ? S32(mProfile->bitmapArrayRects.size()) : 0;
   if (images >= 20)
      drawNinePieceBitmapAt(bounds, 19, mProfile);
   else
      dgl::fillRect(bounds, mProfile->fillColor);

   for (const TabHeaderInfo& tab : mPages)
      if (tab.page)
         renderTab(tab, offset);

   dgl::setModulationColor(savedModulation);
   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiTabBookCtrl, addPage, void, 2, 2, "() Adds a new page.") { object->addNewPage(); }

// The first script argument is argv[2], as the method name and the object come before it. Indexes
// count from 0 in tab order, and one out of range is ignored.
ConsoleMethod(GuiTabBookCtrl, selectPage, void, 3, 3, "(index) Shows the page of that tab.")
{
   object->selectPage(S32(platformAtoi(argv[2])));
}

ConsoleMethod(GuiTabBookCtrl, selectPageName, void, 3, 3, "(title) Shows the page with that title.")
{
   object->selectPageName(argv[2]);
}
