#pragma once
// A book of pages with a strip of tabs along one edge, one tab per page. The
// tabs wrap into rows (or columns) and full rows are stretched to the book's
// width. Controls other than pages added to the book go into the active page.
#include <vector>

#include "gui/guiTextCtrl.h"

/// One page of a tab book: its tab's title is the page's text.
class GuiTabPageCtrl : public GuiTextCtrl
{
 public:
   typedef GuiTextCtrl Parent;

   GuiTabPageCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiInputEvent& event) override;
   bool onMouseDownEditor(const GuiInputEvent& event, Point2I offset) override;
   GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
   using Parent::setTextID;
   void setText(const char* text) override;

   DECLARE_CONOBJECT(GuiTabPageCtrl);
};

class GuiTabBookCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum TabPosition : S32
   {
      AlignTop = 0,
      AlignBottom = 1,
      AlignLeft = 2,
      AlignRight = 3
   };

   struct TabHeaderInfo
   {
      GuiTabPageCtrl* page;
      S32 tabRow;    ///< row of a top or bottom tab, -1 until laid out
      S32 tabColumn; ///< column of a left or right tab, -1 until laid out
      RectI tabRect; ///< local coordinates
   };

   // Persistent fields.
   S32 mTabPosition; ///< TabPosition
   S32 mTabHeight;   ///< TabHeight
   S32 mTabMargin;   ///< TabMargin
   S32 mMinTabWidth; ///< MinTabWidth

   // Run-time state.
   RectI mPageRect;
   RectI mTabRect;
   std::vector<TabHeaderInfo> mPages;
   GuiTabPageCtrl* mActivePage;
   GuiTabPageCtrl* mHoverTab;
   S32 mLastTabPosition;
   S32 mLastTabHeight;
   bool mHasTexture;
   const Vector<RectI>* mBitmapBounds;
   /// Title width of a page without text (or with a profile without a font).
   S32 mDefaultTitleWidth;
   S32 mLastDefaultTitleWidth;

   GuiTabBookCtrl();

   bool onAdd() override;
   void removeObject(SimObject* object) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void setUpdate() override;
   bool onWake() override;
   void onPreRender() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onMouseDownEditor(const GuiInputEvent& event, Point2I offset) override;

   /// A new page with the book's page profile, registered and added.
   GuiTabPageCtrl* addNewPage();
   void selectPage(GuiTabPageCtrl* page);
   void selectPage(S32 index);
   void selectPageName(const char* title);
   void selectNextPage();
   void selectPrevPage();
   GuiTabPageCtrl* findHitTab(const Point2I& localPoint);
   void calculatePageTabs();
   S32 getPageCount() const { return S32(mPages.size()); }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiTabBookCtrl);

 private:
   S32 tabLength(GuiTabPageCtrl* page) const;
   /// Spreads the spare room of a full row (or column) over its tabs.
   void balanceRun(size_t first, size_t end, S32 total, S32 room, bool vertical);
   void dropTab(GuiControl* child);
   /// The pages as self-clearing references, for walks that run script.
   std::vector<SimObjectPtr<GuiTabPageCtrl>> pageList() const;
   void tabSelected(GuiTabPageCtrl* page, const char* title);
   void renderTab(const TabHeaderInfo& tab, const Point2I& offset);
};
