#pragma once
// A tree of items shown as a one-column cell grid inside a scroll control.
// Scripts insert items with a text, a value and two image numbers; or the
// tree is opened on a set and shows the set, its members and theirs, one item
// per object, growing as items are expanded. With editing on, items of an
// object tree are moved between sets by drag and drop and by Alt and arrows,
// and the objects follow them.
#include <string>
#include <vector>

#include "dgl/gTexManager.h"
#include "gui/core/guiArrayCtrl.h"

class SimSet;

class GuiTreeViewCtrl : public GuiArrayCtrl
{
 public:
   typedef GuiArrayCtrl Parent;

   enum ItemState : U32
   {
      Selected = BIT(0),
      Expanded = BIT(1),
      MouseOverBmp = BIT(3),
      MouseOverText = BIT(4),
      InspectorData = BIT(5),
      VirtualParent = BIT(6)
   };

   enum TreeFlags : U32
   {
      RebuildVisible = BIT(0),
      IsEditable = BIT(2),
      ShowTreeLines = BIT(3),
      BuildingVisTree = BIT(4)
   };

   enum HitFlags : U32
   {
      OnIndent = BIT(0),
      OnImage = BIT(1),
      OnText = BIT(2),
      OnRow = BIT(3)
   };

   enum DragPosition : S32
   {
      OnItem = 0,
      AboveItem = 1,
      BelowItem = 2
   };

   /// The bit of an object's flag word that keeps its expanded state in the tree.
   static constexpr U32 ObjectExpandedFlag = BIT(5);
   static constexpr S32 IconCount = 32;
   static constexpr S32 DefaultIcon = 29;

   class Item
   {
    public:
      U32 mState = 0;
      GuiControlProfile* mProfile = nullptr;
      S32 mId = 0;
      /// Tells a record from its reuse for a later item (same id, same address).
      U32 mSerial = 0;
      U16 mTabLevel = 0;
      Item* mParent = nullptr;
      Item* mChild = nullptr;
      Item* mNext = nullptr;
      Item* mPrevious = nullptr;
      S32 mIcon = DefaultIcon;
      S32 mDataRenderWidth = 0;
      S8 mNormalImage = 0;
      S8 mExpandedImage = 0;
      std::string mText;
      std::string mValue;
      SimObjectPtr<SimObject> mObject;

      bool isInspectorData() const { return (mState & InspectorData) != 0; }
      bool isExpanded() const;
      void setExpanded(bool expanded);
      bool isParent() const;
      /// The object of an object item; null for a script item or a gone object.
      SimObject* object() const { return isInspectorData() ? mObject.get() : nullptr; }
      std::string getDisplayText() const;
      /// The value: a script item's value, an object item's object id.
      std::string getValue() const;

      // Accessors that refuse the wrong kind of item with a console error.
      bool setNormalImage(S8 image);
      bool setExpandedImage(S8 image);
      bool getNormalImage(S32& image) const;
      bool getExpandedImage(S32& image) const;
      bool getText(std::string& text) const;
      bool setText(const char* text);
      bool setValue(const char* value);
      bool getObject(SimObject*& object) const;
      bool setObject(SimObject* object);
      /// Measures the display text in the item's profile font (0 without one).
      void measure();
   };

   // Item table, visible list and selection.
   std::vector<Item*> mItems;
   std::vector<Item*> mVisibleItems;
   std::vector<Item*> mSelectedItems; ///< newest first
   std::vector<S32> mSelected;        ///< ids to select, newest first
   S32 mItemCount;
   Item* mItemFreeList;
   /// The serial the next item made gets.
   U32 mNextItemSerial = 0;
   Item* mRoot;
   S32 mInstantGroup;
   S32 mMaxWidth;
   S32 mSelectedItem;
   U32 mFlags;
   TextureRef mIconTable[IconCount];
   bool mDebug;

   // Persistent fields ("TreeView").
   S32 mTabSize;               ///< tabSize
   S32 mTextOffset;            ///< textOffset
   bool mFullRowSelect;        ///< fullRowSelect
   S32 mItemHeight;            ///< itemHeight
   bool mDestroyOnSleep;       ///< destroyTreeOnSleep
   bool mSupportMouseDragging; ///< MouseDragging
   bool mMultipleSelections;   ///< MultipleSelections
   bool mDeleteObjectAllowed;  ///< DeleteObjectAllowed
   bool mDragToItemAllowed;    ///< DragToItemAllowed

   // Drag state.
   S32 mOldDragY;
   S32 mCurrentDragCell;
   S32 mPreviousDragCell;
   S32 mDragMidPoint;
   bool mMouseDragged;

   S32 mRenderCount;
   S32 mRebuildPeriod;

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onMiddleMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // Added operations, in their slot order.
   virtual bool onVirtualParentBuild(Item* item, bool force);
   virtual bool onVirtualParentExpand(Item*) { return true; }
   virtual bool onVirtualParentCollapse(Item*) { return true; }
   virtual void onItemSelected(Item* item);

   // Items.
   Item* createItem(S32 icon);
   void destroyItem(Item* item);
   S32 insertItem(S32 parentId, const char* text, const char* value, const char* iconName, S16 normalImage,
                  S16 expandedImage);
   /// Removes an item and its descendants; with deleteObjects the objects they show go too.
   bool removeItem(S32 itemId, bool deleteObjects = true);
   void removeAllChildren(S32 itemId);
   void destroyTree();
   bool editItem(S32 itemId, const char* text, const char* value);
   void open(SimSet* set, bool editable);
   void addInspectorDataItem(Item* parent, SimObject* object);
   bool setItemExpanded(S32 itemId, bool expand);
   void buildVisibleTree(bool force);
   bool scrollVisible(Item* item);
   bool scrollVisibleByObjectId(S32 objectId);
   void moveItemUp(S32 itemId);
   void moveItemDown(S32 itemId);
   bool buildIconTable(const char* list);
   static S32 defaultIconForClass(const char* className);

   // Look-ups.
   bool isValidItem(S32 itemId) const { return getItem(itemId) != nullptr; }
   Item* getItem(S32 itemId) const;
   S32 findItemByName(const char* text) const;
   S32 findItemByObjectId(S32 objectId) const;
   Item* findObjectItem(S32 objectId) const;
   std::string getTextToRoot(S32 itemId, const char* delimiter) const;
   S32 getChild(S32 itemId) const;
   S32 getParent(S32 itemId) const;
   S32 getNextSibling(S32 itemId) const;
   S32 getPrevSibling(S32 itemId) const;
   std::string getItemText(S32 itemId) const;
   std::string getItemValue(S32 itemId) const;
   void setItemValue(S32 itemId, const char* value);

   // Selection.
   void addSelection(S32 itemId);
   bool setItemSelected(S32 itemId, bool select);
   void removeSelection(S32 itemId);
   void clearSelection();
   void deleteSelection();
   void lockSelection(bool lock);

   /// The item and zone under a canvas point; false on a miss.
   bool hitTest(const Point2I& point, Item*& item, U32& flags);

   static void declareFields();
   DECLARE_CONOBJECT(GuiTreeViewCtrl);

 private:
   void buildItem(Item* item, U32 level, bool force);
   void destroyChildren(Item* item, bool deleteObjects);
   void destroyChildren(Item* item) { destroyChildren(item, true); }
   /// The glyph of a row's tree image, by its place among its siblings.
   S32 glyphIndex(const Item* item) const;
   void drawIcon(const TextureRef& icon, S32& x, S32 y);
   void clearHover(S32 row);
   Item* visibleItem(S32 row) const;
   S32 visibleRow(const Item* item) const;
   bool isSelectedItem(const Item* item) const;
   void forgetSelectedItem(const Item* item);
   /// The set of the nearest object item at or above an item, when its object is a set.
   SimSet* nearestSet(Item* item) const;
   void unlink(Item* item);
   void linkFirstChild(Item* item, Item* parent);
   void linkLastChild(Item* item, Item* parent);
   void linkAfter(Item* item, Item* after);
   void swapWithNext(Item* item);
   /// Moves the objects of the object items in a subtree (not below an object item) between sets.
   void moveSubtreeObjects(Item* item, SimSet* from, SimSet* to);
   /// Moves an object from one set to another, in front of `before` when that is a member.
   void moveObject(SimObject* object, SimSet* from, SimSet* to, SimObject* before);
   void dropSelection(Item* target, S32 position);
   bool altMove(Item* item, U8 keyCode);
   bool keyMove(Item* item, U8 keyCode);
   void moveSelectionTo(Item* from, Item* to);
   void callbackWithId(const char* method, S32 id);
};
