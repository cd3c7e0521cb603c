#pragma once
// The drop-down choice control: a closed face showing the current choice and
// a list of entries that opens over the whole canvas when it is clicked. While
// open, three controls exist that it owns: a catcher over the canvas, a
// scroll control in it and a text list in that. The Ex class adds category
// rows and a hover callback.
#include <vector>

#include "dgl/gTexManager.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/guiTextCtrl.h"
#include "math/mColor.h"

class GuiScrollCtrl;
class GuiPopUpMenuCtrl;

/// The list shown by an open pop-up menu.
class GuiPopupTextListCtrl : public GuiTextListCtrl
{
 public:
   typedef GuiTextListCtrl Parent;

   GuiPopUpMenuCtrl* mPopUpCtrl;

   explicit GuiPopupTextListCtrl(GuiPopUpMenuCtrl* popUp = nullptr) : mPopUpCtrl(popUp) {}

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent&) override {}
   bool onKeyDown(const GuiInputEvent& event) override;
   void onCellSelected(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

/// The list of an Ex pop-up: a press already selects, category rows cannot be chosen.
class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
 public:
   typedef GuiPopupTextListCtrl Parent;

   explicit GuiPopupTextListCtrlEx(GuiPopUpMenuCtrl* popUp = nullptr) : GuiPopupTextListCtrl(popUp) {}

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override { GuiArrayCtrl::onMouseDown(event); }
   void onMouseMove(const GuiInputEvent& event) override;
   bool hasCategories() const;
};

/// Covers the canvas while the list is open: a press on it dismisses the list.
class GuiPopUpBackgroundCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   GuiPopUpMenuCtrl* mPopUpCtrl;
   GuiPopupTextListCtrl* mTextList;

   GuiPopUpBackgroundCtrl(GuiPopUpMenuCtrl* popUp, GuiPopupTextListCtrl* textList)
       : mPopUpCtrl(popUp), mTextList(textList)
   {
   }
   void onMouseDown(const GuiInputEvent& event) override;
};

class GuiPopUpBackgroundCtrlEx : public GuiPopUpBackgroundCtrl
{
 public:
   using GuiPopUpBackgroundCtrl::GuiPopUpBackgroundCtrl;
};

class GuiPopUpMenuCtrl : public GuiTextCtrl
{
 public:
   typedef GuiTextCtrl Parent;

   /// The longest entry text kept; longer texts are cut.
   static constexpr U32 MaxEntryText = 255;

   struct Entry
   {
      char buf[MaxEntryText + 1];
      S32 id;
      U16 scheme;
      bool usesColorBox;
      ColorI colorbox;
   };

   struct Scheme
   {
      S32 id;
      ColorI fontColor;
      ColorI fontColorHL;
      ColorI fontColorSEL;
   };

   bool mBackgroundCancel;
   GuiPopupTextListCtrl* mTl;
   GuiScrollCtrl* mSc;
   GuiPopUpBackgroundCtrl* mBackground;
   std::vector<Entry> mEntries;
   std::vector<Scheme> mSchemes;
   S32 mSelIndex;
   S32 mMaxPopupHeight; ///< maxPopupHeight (kept and saved only)
   F32 mIncValue;
   F32 mScrollCount;
   S32 mLastYvalue;
   GuiInputEvent mEventSave;
   S32 mRevNum;
   bool mInAction;
   bool mReplaceText;
   bool mMouseOver;
   bool mRenderScrollInNA;       ///< sbUsesNAColor (kept and saved only)
   bool mReverseTextList;        ///< reverseTextList
   StringTableEntry mBitmapName; ///< bitmap
   Point2I mBitmapBounds;        ///< bitmapBounds
   TextureRef mTextureNormal;
   TextureRef mTextureDepressed;
   S32 mScrollDir;

   enum ScrollDirection : S32
   {
      UP = 0,
      DOWN,
      NONE
   };

   GuiPopUpMenuCtrl();
   ~GuiPopUpMenuCtrl() override;

   bool onAdd() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onRemove() override;
   const char* getScriptValue() override;
   void onMouseUp(const GuiInputEvent&) override {}
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void onAction() override;

   // Added operations, in their slot order.
   virtual void createPopUp();
   virtual void onEntryAddedWhileOpen() {}
   virtual void closePopUp();

   void addEntry(const char* text, S32 id, U32 scheme);
   void addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
   void setSelected(S32 id, bool notify = true);
   void setFirstSelected();
   void setNoneSelected();
   S32 getSelected() const;
   const char* getTextById(S32 id) const;
   S32 findText(const char* text) const;
   void sort();
   void sortID();
   void clear();
   void setBitmap(const char* name);
   void setEnumContent(const char* className, const char* fieldName);
   bool getColoredBox(ColorI& color, S32 id) const;
   bool getFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const;
   void reverseTextList();
   S32 getNumEntries() const { return S32(mEntries.size()); }
   bool isOpen() const { return mInAction; }
   /// The first entry with the id, null when none.
   const Entry* findEntry(S32 id) const;
   bool isExStyle() const { return mExStyle; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);

 protected:
   /// Set by the Ex class: category rows, hover callback, Ex list classes.
   bool mExStyle;
   /// The "onSelect" of a chosen entry or "onCancel" of none, as the opened list ends.
   void announceChoice();
};

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuCtrl
{
 public:
   typedef GuiPopUpMenuCtrl Parent;

   bool mHotTrackItems; ///< hotTrackCallback (kept and saved only)

   GuiPopUpMenuCtrlEx();

   static void declareFields();
   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);
};
