// The tree view: items and object trees, the visible list, drawing, hit
// testing, selection, mouse and keys, drag and drop, and the script interface.
#include "gui/controls/guiTreeViewCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "sim/simSet.h"

// Shows rows that are either script text or live sim objects, and lets the user select, expand,
// drag and delete them. The table mItems holds live records by id, parent and sibling links give
// the shape, and buildVisibleTree flattens the open part into mVisibleItems, whose index is the
// row used for drawing and hit testing. Object items get their children from their set during that
// walk. The selection is kept twice, as ids in mSelected and as records in mSelectedItems, and a
// rebuild marks rows again from the ids. Script callbacks may delete the tree, so code that goes
// on after one checks first.
IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

namespace
{
// The order matters: buildIconTable fills slots from 0, so these five names land in slots 0 to 4,
// and slots 1 to 4 are the group icons named by the constants below.
const char* const DefaultIconList =
    "common/gui/images/default:common/gui/images/simgroup:common/gui/images/simgroupClosed:"
    "common/gui/images/simgroupSelected:common/gui/images/simgroupSelectedClosed:";

/// Icons drawn for states of object items.
constexpr S32 GroupExpandedIcon = 1;
constexpr S32 GroupCollapsedIcon = 2;
// This pair replaces the two group icons for the group whose item id equals mInstantGroup.
constexpr S32 InstantGroupExpandedIcon = 3;
constexpr S32 InstantGroupCollapsedIcon = 4;
constexpr S32 HiddenIcon = 11;
constexpr S32 LockedIcon = 14;
/// Glyphs of the profile's bitmap array.
constexpr S32 LeafLastGlyph = 1;
// Used for a childless item that has a next sibling; the last sibling takes LeafLastGlyph.
constexpr S32 LeafGlyph = 2;
// First of four glyphs in a row. glyphIndex adds 0 to 3 for the item's place among its siblings,
// so expanded parents use 3 to 6 and collapsed ones 7 to 10.
constexpr S32 ExpandedGlyph = 3;
constexpr S32 CollapsedGlyph = 7;
// Drawn in the column of each ancestor that still has a sibling further down, so that its line
// runs on past the rows of its subtree.
constexpr S32 ContinuationLine = 11;
constexpr S32 GlyphHighlight = 12;

/// The longest text getTextToRoot and getSelectedItemList give.
constexpr size_t MaxListText = 1023;

bool isSimGroup(SimObject* object) { return dynamic_cast<SimGroup*>(object) != nullptr; }

// Keeps the newest id first and each id at most once. An id already in the list keeps its place
// and does not move to the front.
void pushFrontUnique(std::vector<S32>& list, S32 id)
{
   if (std::find(list.begin(), list.end(), id) == list.end())
      list.insert(list.begin(), id);
}

// Tells whether the id was there, which lets callers try a second id for the same item when the
// first one is not listed.
bool removeFirst(std::vector<S32>& list, S32 id)
{
   auto it = std::find(list.begin(), list.end(), id);
   if (it == list.end())
      return false;
   list.erase(it);
   return true;
}
} // namespace

//------------------------------------------------------------------------------
// Items

bool GuiTreeViewCtrl::Item::isExpanded() const
{
   // An object item reads a flag on the object itself, so trees that show the same object share
   // its open state. An item whose object is gone counts as collapsed.
   if (isInspectorData())
      return mObject && (mObject->flags & ObjectExpandedFlag) != 0;
   return (mState & Expanded) != 0;
}

// Changes the state only. The rows shown stay as they were until buildVisibleTree runs, and
// neither the ancestors nor the virtual parent hooks are touched; setItemExpanded handles those.
void GuiTreeViewCtrl::Item::setExpanded(bool expanded)
{
   if (isInspectorData())
   {
      // Kept on the object, so that the tree opens the same way next time.
      if (mObject)
         mObject->flags = expanded ? (mObject->flags | ObjectExpandedFlag) : (mObject->flags & ~ObjectExpandedFlag);
      return;
   }
   mState = expanded ? (mState | Expanded) : (mState & ~U32(Expanded));
}

// A virtual parent may have no child items yet, because they are made when it is built open. An
// object item therefore asks its set for members, so a collapsed group with contents still gets an
// expander and an empty one does not.
bool GuiTreeViewCtrl::Item::isParent() const
{
   if (mChild)
      return true;
   if (mState & VirtualParent)
   {
      if (!isInspectorData())
         return true;
      const SimSet* set = dynamic_cast<const SimSet*>(mObject.get());
      return set && set->size() > 0;
   }
   return false;
}

// Object items build their text on each call, so a renamed object shows its new name at the next
// draw. The name wins over the internal name: object 12 of class SimGroup gives "12: SimGroup -
// Name", or "12: SimGroup [Internal]" when it has only an internal name.
std::string GuiTreeViewCtrl::Item::getDisplayText() const
{
   if (!isInspectorData())
      return mText;
   SimObject* obj = mObject.get();
   if (!obj)
      return "";
   char buf[512];
   const char* name = obj->getName();
   const char* internal = obj->getInternalName();
   if (name && name[0])
      platformSprintf(buf, sizeof(buf), "%d: %s - %s", S32(obj->getId()), obj->getClassName(), name);
   else if (internal && internal[0])
      platformSprintf(buf, sizeof(buf), "%d: %s [%s]", S32(obj->getId()), obj->getClassName(), internal);
   else
      platformSprintf(buf, sizeof(buf), "%d: %s", S32(obj->getId()), obj->getClassName());
   return buf;
}

// For an object item the value is the object's id as text, and empty once the object is gone.
// childByValue relies on this to find object items by id.
std::string GuiTreeViewCtrl::Item::getValue() const
{
   if (!isInspectorData())
      return mValue;
   return mObject ? std::to_string(mObject->getId()) : std::string();
}

// Caches the text width that buildItem uses for the column width, so it must run after a change of
// text or object. Without a profile or font the width is 0.
void GuiTreeViewCtrl::Item::measure()
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   mDataRenderWidth = font ? S32(font->measureText(getDisplayText().c_str())) : 0;
}

// Script items choose their own images, while object items get theirs from class and state when
// drawn; hence the refusal for the latter.
bool GuiTreeViewCtrl::Item::setNormalImage(S8 image)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set normal image %d for item %d, which is InspectorData!", image, mId);
      return false;
   }
   mNormalImage = image;
   return true;
}

// Follows the same rule as setNormalImage: object items are refused with an error and keep their
// state.
bool GuiTreeViewCtrl::Item::setExpandedImage(S8 image)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set expanded image %d for item %d, which is InspectorData!", image, mId);
      return false;
   }
   mExpandedImage = image;
   return true;
}

// On failure the output argument is left as the caller had it, so the return value has to be
// checked before it is read.
bool GuiTreeViewCtrl::Item::getNormalImage(S32& image) const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the normal image for item %d, which is InspectorData!", mId);
      return false;
   }
   image = mNormalImage;
   return true;
}

bool GuiTreeViewCtrl::Item::getExpandedImage(S32& image) const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the expanded image for item %d, which is InspectorData!", mId);
      return false;
   }
   image = mExpandedImage;
   return true;
}

// Object items have no stored text and are refused here; getDisplayText serves both kinds.
bool GuiTreeViewCtrl::Item::getText(std::string& text) const
{
   if (isInspectorData())
   {
      Con::printError("Tried to get the text for item %d, which is InspectorData!", mId);
      return false;
   }
   text = mText;
   return true;
}

// A null text is stored as an empty one. The width is measured at once, but the row list and
// column width change only at the next rebuild.
bool GuiTreeViewCtrl::Item::setText(const char* text)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set text for item %d, which is InspectorData!", mId);
      return false;
   }
   mText = text ? text : "";
   measure();
   return true;
}

// Null becomes an empty value, and object items are refused because their value is derived from
// the object's id.
bool GuiTreeViewCtrl::Item::setValue(const char* value)
{
   if (isInspectorData())
   {
      Con::printError("Tried to set value for item %d, which is InspectorData!", mId);
      return false;
   }
   mValue = value ? value : "";
   measure();
   return true;
}

// Succeeds for an object item even when its object has gone, giving null, so callers must test
// both the result and the pointer.
bool GuiTreeViewCtrl::Item::getObject(SimObject*& object) const
{
   if (!isInspectorData())
   {
      Con::printError("Tried to get the object for item %d, which is not InspectorData!", mId);
      return false;
   }
   object = mObject.get();
   return true;
}

// The item must already carry the InspectorData state, which is why addInspectorDataItem sets
// mState before it calls this.
bool GuiTreeViewCtrl::Item::setObject(SimObject* object)
{
   if (!isInspectorData())
   {
      Con::printError("Tried to set the object for item %d, which is not InspectorData!", mId);
      return false;
   }
   mObject = object;
   measure();
   return true;
}

//------------------------------------------------------------------------------
// Construction and fields

GuiTreeViewCtrl::GuiTreeViewCtrl()
    : mItemCount(0), mItemFreeList(nullptr), mRoot(nullptr), mInstantGroup(0), mMaxWidth(0), mSelectedItem(0),
      mFlags(ShowTreeLines), mDebug(false), mTabSize(16), mTextOffset(2), mFullRowSelect(false), mItemHeight(20),
      mDestroyOnSleep(true), mSupportMouseDragging(true), mMultipleSelections(true), mDeleteObjectAllowed(true),
      mDragToItemAllowed(true), mOldDragY(0), mCurrentDragCell(0), mPreviousDragCell(0), mDragMidPoint(OnItem),
      mMouseDragged(false), mRenderCount(0), mRebuildPeriod(30)
{
   // Starts as one column with no rows, the same size destroyTree goes back to.
   Parent::setSize(Point2I(1, 0));
}

// Records are held by raw pointer, in mItems while live and in the free list afterwards, and
// destroyTree releases both.
GuiTreeViewCtrl::~GuiTreeViewCtrl() { destroyTree(); }

// The strings are the names scripts use and differ from the member names in places, such as
// "MouseDragging" for mSupportMouseDragging.
void GuiTreeViewCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("TreeView");
   addField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
   addField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
   addField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
   addField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
   addField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl));
   addField("MouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
   addField("MultipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl));
   addField("DeleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   addField("DragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
   endFieldGroup("TreeView");
}

//------------------------------------------------------------------------------
// The item table

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::getItem(S32 itemId) const
{
   // Ids start at 1 and id n lives in slot n - 1, so 0 can mean "no item". The result is also null
   // for an id whose record is in the free list, because destroyItem empties that slot.
   if (itemId < 1 || itemId > S32(mItems.size()))
      return nullptr;
   return mItems[size_t(itemId - 1)];
}

// Gives an unlinked, empty record with a valid id; the caller fills it and links it into the tree.
// An icon of 0 is replaced by DefaultIcon.
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::createItem(S32 icon)
{
   Item* item;
   if (mItemFreeList)
   {
      // A recycled record keeps its id and takes its old slot again.
      item = mItemFreeList;
      mItemFreeList = item->mNext;
      // The assignment below resets the whole record, id and free-list link included, so both are
      // read before it. The id has to survive because it names the slot.
      const S32 id = item->mId;
      *item = Item();
      item->mId = id;
      mItems[size_t(id - 1)] = item;
   }
   else
   {
      item = new Item;
      mItems.push_back(item);
      item->mId = S32(mItems.size());
   }
   // Ids come back when records are recycled, serials do not. deleteSelection compares the serial
   // to tell a new item from the old one under the same id.
   item->mSerial = mNextItemSerial++;
   item->mIcon = icon ? icon : DefaultIcon;
   item->mProfile = mProfile;
   mItemCount++;
   return item;
}

// Takes the record out of mSelectedItems only. Its id may stay in mSelected, and then the next
// rebuild would select a row with that id again.
void GuiTreeViewCtrl::forgetSelectedItem(const Item* item)
{
   auto it = std::find(mSelectedItems.begin(), mSelectedItems.end(), item);
   if (it != mSelectedItems.end())
      mSelectedItems.erase(it);
}

// Retires one record whose children have already been dealt with: it leaves its links and the
// selection, frees its slot and joins the free list. An object still attached is deleted from the
// simulation, so callers that want to keep it clear mObject first.
void GuiTreeViewCtrl::destroyItem(Item* item)
{
   if (item->isInspectorData())
   {
      SimObject* obj = item->mObject.get();
      // Detached before the deletion below, so that the item no longer refers to an object that is
      // being deleted.
      item->mObject = nullptr;
      if (obj && obj->isProperlyAdded())
         obj->deleteFromSim();
   }
   else
   {
      item->mText.clear();
      item->mValue.clear();
   }
   unlink(item);
   // A record in the free list must not stay reachable from the selection.
   forgetSelectedItem(item);
   mItems[size_t(item->mId - 1)] = nullptr;
   item->mNext = mItemFreeList;
   mItemFreeList = item;
   mItemCount--;
}

// Works from the bottom up, so each record has lost its children before destroyItem recycles it.
// With deleteObjects false the object pointers are cleared first, which makes destroyItem leave
// the objects alone.
void GuiTreeViewCtrl::destroyChildren(Item* item, bool deleteObjects)
{
   Item* child = item->mChild;
   while (child)
   {
      // destroyItem reuses mNext for the free list, so the sibling must be read before the child
      // is destroyed.
      Item* next = child->mNext;
      destroyChildren(child, deleteObjects);
      if (!deleteObjects)
         child->mObject = nullptr;
      destroyItem(child);
      child = next;
   }
}

// Frees the records without deleting the objects they show. A record is either in mItems or in the
// free list, never both, since destroyItem empties the slot; each is therefore deleted once. The
// ids in mSelected stay, so objects selected before are marked again when a later rebuild shows
// them.
void GuiTreeViewCtrl::destroyTree()
{
   for (Item* item : mItems)
      delete item;
   while (mItemFreeList)
   {
      Item* next = mItemFreeList->mNext;
      delete mItemFreeList;
      mItemFreeList = next;
   }
   mItems.clear();
   mVisibleItems.clear();
   mSelectedItems.clear();
   mRoot = nullptr;
   mItemCount = 0;
   mSelectedItem = 0;
   mMouseOverCell.set(-1, -1);
   mSelectedCell.set(-1, -1);
   mSize.set(1, 0);
}

// Gives an icon slot by exact, case-sensitive class name. Unknown, empty and null names get
// DefaultIcon. insertItem passes its script's icon name through here too, so a script item can
// borrow a class icon.
S32 GuiTreeViewCtrl::defaultIconForClass(const char* className)
{
   if (!className || !className[0])
      return DefaultIcon;
   static const struct
   {
      const char* name;
      S32 icon;
   } icons[] = {{"Sky", 23},
                {"Sun", 25},
                {"Lightning", 13},
                {"Water", 28},
                {"WaterBlock", 28},
                {"Terrain", 26},
                {"TerrainBlock", 26},
                {"AudioEmitter", 5},
                {"Precipitation", 21},
                {"ParticleEmitter", 17},
                {"ParticleEmitterNode", 17},
                {"fxSunLight", 10},
                {"fxLight", 8},
                {"fxShapeReplicator", 9},
                {"fxFoliageReplicator", 7},
                {"MissionArea", 16},
                {"Path", 18},
                {"PathMarker", 19},
                {"Marker", 19},
                {"Trigger", 27},
                {"PhysicalZone", 20},
                {"Camera", 6},
                {"SimGroup", 1},
                {"Interior", 12},
                {"InteriorInstance", 12},
                {"TSStatic", 24},
                {"Item", 22}};
   for (const auto& entry : icons)
      if (std::strcmp(entry.name, className) == 0)
         return entry.icon;
   return DefaultIcon;
}

// Loads textures in list order, one slot per name. An empty name empties its slot but still
// counts, so "a::b" fills slots 0 and 2. Slots beyond the end of the list keep what they held,
// names past IconCount are ignored, and a trailing ':' adds no slot.
bool GuiTreeViewCtrl::buildIconTable(const char* list)
{
   std::string names = (list && list[0]) ? list : DefaultIconList;
   // Anything from the first tab on is cut off and never read as icon names.
   const size_t tab = names.find('\t');
   if (tab != std::string::npos)
      names.resize(tab);
   S32 slot = 0;
   size_t start = 0;
   while (slot < IconCount && start < names.size())
   {
      size_t end = names.find(':', start);
      if (end == std::string::npos)
         end = names.size();
      std::string name = names.substr(start, std::min<size_t>(end - start, 255));
      mIconTable[slot] = TextureRef();
      if (!name.empty())
         mIconTable[slot].load(name.c_str(), TexBitmapKeep, true);
      slot++;
      start = end + 1;
   }
   return true;
}

//------------------------------------------------------------------------------
// Linking

void GuiTreeViewCtrl::unlink(Item* item)
{
   // Joins the neighbours and moves the parent's first-child link, or mRoot, when the item was
   // first. The item keeps mChild, so a whole subtree moves with it. Callers that need the old
   // parent must read it before this call, because all three outer links are cleared.
   if (item->mParent && item->mParent->mChild == item)
      item->mParent->mChild = item->mNext;
   if (!item->mParent && mRoot == item)
      mRoot = item->mNext;
   if (item->mPrevious)
      item->mPrevious->mNext = item->mNext;
   if (item->mNext)
      item->mNext->mPrevious = item->mPrevious;
   item->mParent = item->mNext = item->mPrevious = nullptr;
}

// The item must be unlinked first, since its old neighbours are not corrected here. The same holds
// for the two link functions below.
void GuiTreeViewCtrl::linkFirstChild(Item* item, Item* parent)
{
   item->mParent = parent;
   item->mPrevious = nullptr;
   item->mNext = parent->mChild;
   if (parent->mChild)
      parent->mChild->mPrevious = item;
   parent->mChild = item;
}

// Walks the sibling chain to its end, so the cost grows with the number of children.
void GuiTreeViewCtrl::linkLastChild(Item* item, Item* parent)
{
   item->mParent = parent;
   item->mNext = nullptr;
   Item* last = parent->mChild;
   while (last && last->mNext)
      last = last->mNext;
   item->mPrevious = last;
   if (last)
      last->mNext = item;
   else
      parent->mChild = item;
}

// The item takes the parent of its new neighbour. That also works across levels: altMove puts an
// item after its own parent to move it one level out.
void GuiTreeViewCtrl::linkAfter(Item* item, Item* after)
{
   item->mParent = after->mParent;
   item->mPrevious = after;
   item->mNext = after->mNext;
   if (after->mNext)
      after->mNext->mPrevious = item;
   after->mNext = item;
}

// The item must have a next sibling. For before, item, next, after the chain becomes before, next,
// item, after. When there is no "before", the parent's first-child link or mRoot is moved to next
// instead.
void GuiTreeViewCtrl::swapWithNext(Item* item)
{
   Item* next = item->mNext;
   Item* before = item->mPrevious;
   Item* after = next->mNext;
   if (before)
      before->mNext = next;
   else if (item->mParent)
      item->mParent->mChild = next;
   else
      mRoot = next;
   next->mPrevious = before;
   next->mNext = item;
   item->mPrevious = next;
   item->mNext = after;
   if (after)
      after->mPrevious = item;
}

//------------------------------------------------------------------------------
// Building

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconName,
                                S16 normalImage, S16 expandedImage)
{
   // Adds a script item as the last child of the parent, or as the last root for parent 0. Returns
   // the new id, or 0 when the parent id is out of range or belongs to a removed item. Rows are
   // rebuilt only when the new item could be seen or a rebuild was already pending.
   if (parentId < 0 || parentId > S32(mItems.size()))
   {
      Con::printError("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   Item* parent = parentId ? getItem(parentId) : nullptr;
   if (parentId && !parent)
   {
      Con::printError("GuiTreeViewCtrl::insertItem: parent item invalid!");
      return 0;
   }
   Item* item = createItem(defaultIconForClass(iconName));
   item->mText = text ? text : "";
   item->mValue = value ? value : "";
   item->measure();
   // The images are stored in 8 bits, so larger values do not survive the narrowing.
   item->mNormalImage = S8(normalImage);
   item->mExpandedImage = S8(expandedImage);

   if (!parent)
   {
      if (!mRoot)
         mRoot = item;
      else
      {
         Item* last = mRoot;
         while (last->mNext)
            last = last->mNext;
         last->mNext = item;
         item->mPrevious = last;
      }
      mFlags |= RebuildVisible;
   }
   else
   {
      linkLastChild(item, parent);
      if (parent->isExpanded())
         mFlags |= RebuildVisible;
   }
   if (mFlags & RebuildVisible)
      buildVisibleTree(false);
   return item->mId;
}

// Id 0 empties the whole tree. Otherwise the item goes with everything below it, and deleteObjects
// decides whether the objects shown there are deleted or only dropped from the tree. buildItem
// uses the second form for items whose object has already gone.
bool GuiTreeViewCtrl::removeItem(S32 itemId, bool deleteObjects)
{
   if (itemId == 0)
   {
      destroyTree();
      return true;
   }
   Item* item = getItem(itemId);
   if (!item)
      return false;
   if (item == mRoot)
      mRoot = item->mNext;
   destroyChildren(item, deleteObjects);
   if (!deleteObjects)
      item->mObject = nullptr;
   destroyItem(item);
   buildVisibleTree(false);
   return true;
}

// The item itself stays, and an unknown id is ignored without a message.
void GuiTreeViewCtrl::removeAllChildren(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
      return;
   destroyChildren(item);
   buildVisibleTree(false);
}

// Sets text and value together and then rebuilds, because a longer text can widen the column.
// Object items are refused: their text comes from the object.
bool GuiTreeViewCtrl::editItem(S32 itemId, const char* text, const char* value)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::editItem: invalid item id!");
      return false;
   }
   if (item->isInspectorData())
   {
      Con::printError("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", itemId);
      return false;
   }
   item->mText = text ? text : "";
   item->mValue = value ? value : "";
   item->measure();
   buildVisibleTree(false);
   return true;
}

// Replaces the contents with one root item for the set. The IsEditable flag decides whether mouse
// drops and Alt+arrow keys may move items.
void GuiTreeViewCtrl::open(SimSet* set, bool editable)
{
   destroyTree();
   mFlags = editable ? (mFlags | IsEditable) : (mFlags & ~U32(IsEditable));
   // The script callback below may delete this control, and this pointer turns null if it does.
   SimObjectPtr<GuiControl> self(this);
   const char* defined = Con::executeMethodArgs(this, 1, "onDefineIcons");
   if (self.isNull())
      return;
   // A script that answers true has loaded its own icons; any other answer gets the default list.
   if (!platformAtob(defined))
      buildIconTable(nullptr);
   addInspectorDataItem(nullptr, set);
}

// Makes an item for one object. The state must be set before setObject, which refuses items that
// are not object items. A set becomes a virtual parent, so its members are added when it is built
// open rather than now. A null object is ignored.
void GuiTreeViewCtrl::addInspectorDataItem(Item* parent, SimObject* object)
{
   if (!object)
      return;
   Item* item = createItem(defaultIconForClass(object->getClassName()));
   item->mState = InspectorData | (dynamic_cast<SimSet*>(object) ? U32(VirtualParent) : 0u);
   item->setObject(object);
   if (parent)
      linkLastChild(item, parent);
   else
   {
      // A new object root goes to the front of the root chain, whereas insertItem adds script
      // roots at the end.
      item->mNext = mRoot;
      if (mRoot)
         mRoot->mPrevious = item;
      mRoot = item;
   }
   if (!parent || parent->isExpanded())
      mFlags |= RebuildVisible;
   if (mFlags & RebuildVisible)
      buildVisibleTree(false);
}

// Brings the items below a set in line with its members by adding those not yet shown. A collapsed
// set is skipped unless force is given, which keeps large sets cheap until opened. Returns false
// only when the item itself was removed, and then the caller must not touch it.
bool GuiTreeViewCtrl::onVirtualParentBuild(Item* item, bool force)
{
   if (!item->isInspectorData())
      return true;
   SimObject* obj = item->mObject.get();
   if (!obj)
   {
      // The object went away by other means: its item goes, and the objects
      // of the items below it stay where they are.
      removeItem(item->mId, false);
      return false;
   }
   if (!item->isExpanded() && !force)
      return true;
   SimSet* set = dynamic_cast<SimSet*>(obj);
   if (!set)
      return true;

   // The objects already shown below the item, so that each member is looked up once.
   std::unordered_set<SimObject*> shown;
   // Searches the whole subtree and not just the direct children, so a member whose item sits
   // deeper, for example under a script item, is not added a second time.
   std::vector<Item*> stack;
   for (Item* child = item->mChild; child; child = child->mNext)
      stack.push_back(child);
   while (!stack.empty())
   {
      Item* below = stack.back();
      stack.pop_back();
      if (SimObject* o = below->object())
         shown.insert(o);
      for (Item* child = below->mChild; child; child = child->mNext)
         stack.push_back(child);
   }
   // Appending at the end each time walks the children: keep the last one.
   for (U32 i = 0; i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      if (!member || shown.count(member))
         continue;
      // Also stops a set that lists the same object twice from getting two items for it.
      shown.insert(member);
      addInspectorDataItem(item, member);
   }
   return true;
}

// Expanding opens the item and all its ancestors, while collapsing affects the item alone. An item
// already in the wanted state returns at once, and its ancestors are then left as they are. The
// visible list is not rebuilt here; the caller does that or the periodic rebuild picks it up.
bool GuiTreeViewCtrl::setItemExpanded(S32 itemId, bool expand)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   if (item->isExpanded() == expand)
      return true;
   if (expand)
   {
      // Starts at the item itself and goes up. Virtual parents that are script items get their
      // hook called before the state changes.
      for (Item* up = item; up; up = up->mParent)
      {
         if ((up->mState & VirtualParent) && !up->isInspectorData())
            onVirtualParentExpand(up);
         up->setExpanded(true);
      }
   }
   else
   {
      if ((item->mState & VirtualParent) && !item->isInspectorData())
         onVirtualParentCollapse(item);
      item->setExpanded(false);
   }
   return true;
}

// Adds the item's row, then those of its children when it is open or force is set, giving rows in
// top-to-bottom order. An inactive or hidden control, or one without a profile, gets no rows.
void GuiTreeViewCtrl::buildItem(Item* item, U32 level, bool force)
{
   if (!mActive || !mVisible || !mProfile)
      return;
   // The object was deleted elsewhere. Its item is dropped with everything below it, but the
   // objects of those lower items are kept.
   if (item->isInspectorData() && !item->mObject)
   {
      removeItem(item->mId, false);
      return;
   }
   if ((item->mState & VirtualParent) && !onVirtualParentBuild(item, force))
      return;
   item->mTabLevel = U16(level);
   mVisibleItems.push_back(item);
   if (mProfile->getFont())
   {
      // Leaves room for one tab and one square of the row height per level. With a text 50 wide at
      // level 1, tabs of 16, a row height of 20 and a first glyph 16 wide, this gives 50 + 32 + 40
      // + 16 = 138.
      S32 width = item->mDataRenderWidth + S32(level + 1) * mTabSize + S32(level + 1) * mItemHeight;
      if (!mProfile->bitmapArrayRects.empty())
         width += mProfile->bitmapArrayRects[0].extent.x;
      mMaxWidth = getMax(mMaxWidth, width);
   }
   if (item->isExpanded() || force)
   {
      Item* child = item->mChild;
      while (child)
      {
         // Read before the call, because building a child whose object has gone removes that
         // child's record.
         Item* next = child->mNext;
         buildItem(child, level + 1, force);
         child = next;
      }
   }
}

// Walks the tree from the roots and makes mVisibleItems, the column width and the grid size anew.
// Call it after any change to links, texts or open state. With force it also lists what lies below
// collapsed items, without opening them.
void GuiTreeViewCtrl::buildVisibleTree(bool force)
{
   // Adding and removing items both ask for a rebuild, and both can happen during one. The flag
   // turns those inner calls into no-ops; otherwise the row list would be cleared while the outer
   // walk is still filling it.
   if (mFlags & BuildingVisTree)
      return;
   mFlags |= BuildingVisTree;
   mFlags &= ~U32(RebuildVisible);
   mMaxWidth = 0;
   mVisibleItems.clear();

   Item* root = mRoot;
   while (root)
   {
      Item* next = root->mNext;
      buildItem(root, 0, force);
      root = next;
   }

   mCellSize.set(mMaxWidth + 1, mItemHeight);
   Parent::setSize(Point2I(1, S32(mVisibleItems.size())));

   if (!mSelected.empty())
      for (Item* item : mVisibleItems)
      {
         // The list of ids may hold item ids or object ids, so a row matches on either. This is
         // how an object selected before it had an item becomes marked when its row first appears.
         // No script callback is made for it.
         const bool wanted = std::find(mSelected.begin(), mSelected.end(), item->mId) != mSelected.end() ||
                             (item->object() && std::find(mSelected.begin(), mSelected.end(),
                                                          S32(item->object()->getId())) != mSelected.end());
         if (wanted && !isSelectedItem(item))
         {
            item->mState |= Selected;
            mSelectedItems.insert(mSelectedItems.begin(), item);
         }
      }
   mFlags &= ~U32(BuildingVisTree);
}

// A linear search, giving -1 for an item that is not listed, such as one below a collapsed parent.
S32 GuiTreeViewCtrl::visibleRow(const Item* item) const
{
   for (size_t i = 0; i < mVisibleItems.size(); i++)
      if (mVisibleItems[i] == item)
         return S32(i);
   return -1;
}

// Gives null for any row out of range, so callers may pass the -1 that mMouseOverCell holds when
// no cell is under the mouse.
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::visibleItem(S32 row) const
{
   return (row >= 0 && row < S32(mVisibleItems.size())) ? mVisibleItems[size_t(row)] : nullptr;
}

// Opens all ancestors, rebuilds the rows and scrolls the item's row into view. It needs a
// GuiScrollCtrl as parent and returns false before the rebuild without one, which is why callers
// that changed the tree call buildVisibleTree themselves on false.
bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
   if (!item)
      return false;
   if ((item->mState & VirtualParent) && !item->isInspectorData())
      onVirtualParentExpand(item);
   for (Item* up = item->mParent; up; up = up->mParent)
   {
      if ((up->mState & VirtualParent) && !up->isInspectorData())
         onVirtualParentExpand(up);
      up->setExpanded(true);
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   if (!scroll)
   {
      Con::printWarning("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   buildVisibleTree(false);
   const S32 row = visibleRow(item);
   if (row < 0)
   {
      Con::printError("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   // Rows have equal height, so row 5 at height 20 starts at y = 100.
   scroll->scrollRectVisible(0, row * mItemHeight, mMaxWidth, mItemHeight);
   return true;
}

// Makes the item first if the object has none, by going up its groups to one that is shown and
// opening them on the way back. For object 30 in group 20 in group 10, with only 10 shown: 10 is
// opened, which creates 20, then 20 is opened, which creates 30. Returns false if no group up the
// chain is shown.
bool GuiTreeViewCtrl::scrollVisibleByObjectId(S32 objectId)
{
   Item* item = findObjectItem(objectId);
   if (!item)
   {
      SimObject* obj = Sim::lookupObjectById(SimObjectId(objectId));
      SimGroup* group = obj ? obj->getGroup() : nullptr;
      if (!group || !scrollVisibleByObjectId(S32(group->getId())))
         return false;
      if (Item* groupItem = findObjectItem(S32(group->getId())))
         setItemExpanded(groupItem->mId, true);
      // The item of the object comes into being here, since building an open set adds its missing
      // members.
      buildVisibleTree(false);
      item = findObjectItem(objectId);
      if (!item)
         return false;
   }
   scrollVisible(item);
   return true;
}

// Swapping the previous sibling with its next is the same as moving this item up. A first sibling
// and a root item are refused with an error.
void GuiTreeViewCtrl::moveItemUp(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::moveItemUp: invalid item id!");
      return;
   }
   if (!item->mPrevious || !item->mParent)
   {
      Con::printError("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return;
   }
   swapWithNext(item->mPrevious);
   buildVisibleTree(false);
}

// Swaps the item with its next sibling and then carries the new order over to the set that holds
// the object.
void GuiTreeViewCtrl::moveItemDown(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::moveItemDown: invalid item id!");
      return;
   }
   if (!item->mNext)
   {
      Con::printError("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return;
   }
   swapWithNext(item);
   if (SimObject* obj = item->object())
   {
      SimSet* set = nearestSet(item->mParent);
      // Looks back for the nearest sibling that shows an object, passing over script items, which
      // have no place in the set. For A, B with A moved down, the order is now B, A, and B is put
      // before A in the set.
      for (Item* before = item->mPrevious; set && before; before = before->mPrevious)
         if (SimObject* other = before->object())
         {
            set->reOrder(other, obj);
            break;
         }
   }
   buildVisibleTree(false);
}

//------------------------------------------------------------------------------
// Look-ups

S32 GuiTreeViewCtrl::findItemByName(const char* text) const
{
   // Compares the text exactly, case included, and skips object items. Among equal texts the
   // lowest id wins, not the topmost row.
   for (const Item* item : mItems)
      if (item && !item->isInspectorData() && item->mText == text)
         return item->mId;
   return 0;
}

// Searches the table of items and not the visible rows, so items below collapsed parents are found
// too. If several items show the object, the one with the lowest item id is given.
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::findObjectItem(S32 objectId) const
{
   for (Item* item : mItems)
      if (item && item->object() && S32(item->object()->getId()) == objectId)
         return item;
   return nullptr;
}

// Reports a miss as -1, unlike the other look-ups, which use 0.
S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
   const Item* item = findObjectItem(objectId);
   return item ? item->mId : -1;
}

// Puts each ancestor's text in front, so a leaf C below B below A with the delimiter "/" gives
// "A/B/C". A result that is too long loses its end, which is the part nearest the item. Object
// items are refused as a starting point.
std::string GuiTreeViewCtrl::getTextToRoot(S32 itemId, const char* delimiter) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return "";
   }
   if (item->isInspectorData())
   {
      Con::printError("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return "";
   }
   std::string result = item->mText;
   for (const Item* up = item->mParent; up; up = up->mParent)
      result = up->mText + delimiter + result;
   if (result.size() > MaxListText)
      result.resize(MaxListText);
   return result;
}

// A 0 can mean either no child or an unknown id; only the second prints an error. The parent and
// sibling look-ups below behave the same way.
S32 GuiTreeViewCtrl::getChild(S32 itemId) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getChild: invalid item id!");
      return 0;
   }
   return item->mChild ? item->mChild->mId : 0;
}

S32 GuiTreeViewCtrl::getParent(S32 itemId) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getParent: invalid item id!");
      return 0;
   }
   return item->mParent ? item->mParent->mId : 0;
}

S32 GuiTreeViewCtrl::getNextSibling(S32 itemId) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getNextSibling: invalid item id!");
      return 0;
   }
   return item->mNext ? item->mNext->mId : 0;
}

S32 GuiTreeViewCtrl::getPrevSibling(S32 itemId) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getPrevSibling: invalid item id!");
      return 0;
   }
   return item->mPrevious ? item->mPrevious->mId : 0;
}

// For an object item this prints an error and gives an empty text, because getText refuses it.
std::string GuiTreeViewCtrl::getItemText(S32 itemId) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getItemText: invalid item id!");
      return "";
   }
   std::string text;
   item->getText(text);
   return text;
}

std::string GuiTreeViewCtrl::getItemValue(S32 itemId) const
{
   const Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::getItemValue: invalid item id!");
      return "";
   }
   return item->getValue();
}

void GuiTreeViewCtrl::setItemValue(S32 itemId, const char* value)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      Con::printError("GuiTreeViewCtrl::setItemValue: invalid item id!");
      return;
   }
   item->setValue(value ? value : "");
}

// Finds the set that an item placed below the given one belongs to. Script items are passed over,
// but the search ends at the first object item: if its object is not a set, the result is null and
// no higher set is tried.
SimSet* GuiTreeViewCtrl::nearestSet(Item* item) const
{
   for (Item* up = item; up; up = up->mParent)
      if (up->isInspectorData())
         return dynamic_cast<SimSet*>(up->mObject.get());
   return nullptr;
}

//------------------------------------------------------------------------------
// Selection

bool GuiTreeViewCtrl::isSelectedItem(const Item* item) const
{
   for (const Item* selected : mSelectedItems)
      if (selected->mId == item->mId)
         return true;
   return false;
}

// The count of 2 covers the method name and the one argument.
void GuiTreeViewCtrl::callbackWithId(const char* method, S32 id)
{
   Con::executeMethodArgs(this, 2, method, Con::formatIntArg(id));
}

// Tells the script of a new selection, by object id for object items and by item id otherwise.
// Childless items also get onInspect. An object item whose object is gone is not announced.
void GuiTreeViewCtrl::onItemSelected(Item* item)
{
   S32 id = item->mId;
   if (item->isInspectorData())
   {
      SimObject* obj = item->mObject.get();
      if (!obj)
         return;
      id = S32(obj->getId());
   }
   // Both values are read before the callbacks, which may remove the item.
   const bool leaf = !item->isParent();
   const S32 itemId = item->mId;
   SimObjectPtr<GuiControl> self(this);
   callbackWithId("onSelect", id);
   if (self.isNull())
      return;
   if (leaf)
      callbackWithId("onInspect", id);
   // Set last, so during onSelect and onInspect getSelectedItem still answers with the item before
   // this one.
   if (!self.isNull())
      mSelectedItem = itemId;
}

// Takes an item id or an object id, with item ids tried first. It does not call onSelect;
// setItemSelected adds that step. When multiple selections are off, the old selection is cleared
// first.
void GuiTreeViewCtrl::addSelection(S32 itemId)
{
   Item* item = getItem(itemId);
   if (!item)
   {
      item = findObjectItem(itemId);
      if (item && isSelectedItem(item))
         return;
      if (!item)
      {
         if (!mMultipleSelections)
            clearSelection();
         // No item shows this object yet. Keeping the id lets buildVisibleTree select the row once
         // it is built.
         pushFrontUnique(mSelected, itemId);
         return;
      }
   }
   else
   {
      if (!mMultipleSelections)
         clearSelection();
      pushFrontUnique(mSelected, itemId);
   }

   item->mState |= Selected;
   scrollVisible(item);
   // The rebuild inside scrollVisible may already have listed the item, since its id is in
   // mSelected, so the test prevents a second entry.
   if (!isSelectedItem(item))
      mSelectedItems.insert(mSelectedItems.begin(), item);
   if (SimObject* obj = item->object())
      callbackWithId("onAddSelection", S32(obj->getId()));
}

// Selects or deselects by item or object id and announces it to the script. Without a matching
// item only the id list changes and the result is false.
bool GuiTreeViewCtrl::setItemSelected(S32 itemId, bool select)
{
   Item* item = getItem(itemId);
   if (!item)
      item = findObjectItem(itemId);

   // When deselecting, the object's id is tried before the given one, because the list may hold
   // the same item under either. An id left behind would mark the row again at the next rebuild.
   if (select)
      pushFrontUnique(mSelected, itemId);
   else if (!(item && item->object() && removeFirst(mSelected, S32(item->object()->getId()))))
      removeFirst(mSelected, itemId);

   if (!item)
      return false;
   if (select)
   {
      SimObjectPtr<GuiControl> self(this);
      addSelection(item->mId);
      // The callbacks in addSelection may have deleted this control or taken the item away, and
      // then there is nothing left to announce.
      if (self.isNull() || getItem(item->mId) != item)
         return true;
      onItemSelected(item);
      if (self.isNull())
         return true;
   }
   else
   {
      // State and list are corrected before onUnSelect runs, so the script already sees the item
      // as unselected.
      item->mState &= ~U32(Selected);
      forgetSelectedItem(item);
      SimObjectPtr<GuiControl> self(this);
      callbackWithId("onUnSelect", item->object() ? S32(item->object()->getId()) : item->mId);
      if (self.isNull())
         return true;
   }
   setUpdate();
   return true;
}

// Accepts an item or object id, like addSelection, and removes whichever of the two the list
// holds. Object items are announced through onRemoveSelection, and script items leave without a
// callback.
void GuiTreeViewCtrl::removeSelection(S32 itemId)
{
   Item* byId = getItem(itemId);
   if (!removeFirst(mSelected, itemId) && byId && byId->object())
      removeFirst(mSelected, S32(byId->object()->getId()));
   Item* item = byId ? byId : findObjectItem(itemId);
   if (!item)
      return;
   item->mState &= ~U32(Selected);
   forgetSelectedItem(item);
   if (SimObject* obj = item->object())
      callbackWithId("onRemoveSelection", S32(obj->getId()));
}

void GuiTreeViewCtrl::clearSelection()
{
   SimObjectPtr<GuiControl> self(this);
   // The last selected item is unselected until none is left: an item that
   // an "onUnSelect" selects is unselected too. A callback may delete this tree.
   while (!mSelectedItems.empty())
   {
      // Each call takes its item out of mSelectedItems before the callback runs, so the list gets
      // shorter by one on each pass unless the script selects something.
      setItemSelected(mSelectedItems.back()->mId, false);
      if (self.isNull())
         return;
   }
   // Drops ids that had no item, which the loop above does not reach.
   mSelected.clear();
   mSelectedItems.clear();
   Con::executeMethodArgs(this, 1, "onClearSelection");
}

// Removes the selected items, or, when no item is selected, deletes the objects whose ids are in
// mSelected. onDeleteSelection runs first and onObjectDeleteCompleted last, and the selection is
// empty by then.
void GuiTreeViewCtrl::deleteSelection()
{
   SimObjectPtr<GuiControl> self(this);
   Con::executeMethodArgs(this, 1, "onDeleteSelection");
   if (self.isNull())
      return;
   if (!mSelectedItems.empty())
   {
      // Each item by id and serial: an earlier removal may have taken it
      // with its parent, and a record freed meanwhile comes back with the
      // same id for an item that was never selected.
      std::vector<std::pair<S32, U32>> doomed;
      for (const Item* item : mSelectedItems)
         doomed.emplace_back(item->mId, item->mSerial);
      // Emptied before the loop, which works from the copied pairs, since deselecting and removing
      // items both change this list.
      mSelectedItems.clear();
      auto current = [this](const std::pair<S32, U32>& entry) -> Item*
      {
         Item* item = getItem(entry.first);
         return item && item->mSerial == entry.second ? item : nullptr;
      };
      for (const auto& entry : doomed)
      {
         if (self.isNull())
            break;
         if (!current(entry))
            continue;
         setItemSelected(entry.first, false);
         if (self.isNull())
            break;
         // Looked up again because deselecting ran a callback. Root items have no parent and are
         // only deselected, never removed.
         if (Item* item = current(entry); item && item->mParent)
            removeItem(entry.first);
      }
   }
   else
   {
      // Each object selected now, while it stays selected and this tree stays.
      for (S32 id : std::vector<S32>(mSelected))
      {
         if (self.isNull())
            return;
         if (std::find(mSelected.begin(), mSelected.end(), id) == mSelected.end())
            continue;
         if (SimObject* obj = Sim::lookupObjectById(SimObjectId(id)))
            obj->deleteFromSim();
      }
   }
   if (self.isNull())
      return;
   // An item the callbacks selected meanwhile leaves the list unselected, so
   // that it is neither drawn selected nor passed over by the next click.
   for (Item* item : mSelectedItems)
      item->mState &= ~U32(Selected);
   mSelected.clear();
   mSelectedItems.clear();
   Con::executeMethodArgs(this, 1, "onObjectDeleteCompleted");
}

// Acts on the objects of selected items only; ids in mSelected without an item are not touched.
void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (Item* item : mSelectedItems)
      if (SimObject* obj = item->object())
         obj->setLocked(lock);
}

//------------------------------------------------------------------------------
// Waking and the periodic rebuild

bool GuiTreeViewCtrl::onWake()
{
   // The bitmap array must be built here, as drawing and the row height below read its rectangles.
   // If it fails, the control does not wake.
   if (!Parent::onWake() || !mProfile || !mProfile->constructBitmapArray())
      return false;
   if (mDestroyOnSleep)
   {
      // Emptied before the script's onWake, so that the script fills a clean tree. A tree that
      // survives sleep skips this whole block, callbacks included.
      destroyTree();
      SimObjectPtr<GuiControl> self(this);
      Con::executeMethodArgs(this, 1, "onWake");
      if (self.isNull())
         return false;
      const char* defined = Con::executeMethodArgs(this, 1, "onDefineIcons");
      if (self.isNull())
         return false;
      if (!platformAtob(defined))
         buildIconTable(nullptr);
   }
   // The row must fit both the text and the first glyph: a font height of 14 with a glyph 20 high
   // gives rows of 20.
   if (mProfile->autoSizeHeight && !mFont.isNull())
      mItemHeight = getMax(S32(mFont->getHeight()), mProfile->bitmapArrayRects[0].extent.y);
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   Parent::onSleep();
   if (mDestroyOnSleep)
      destroyTree();
}

// Objects join and leave sets without telling the tree, so the rows are rebuilt from time to time.
// With a period of 30 this happens on every 31st frame; an empty tree does not count frames.
void GuiTreeViewCtrl::onPreRender()
{
   Parent::onPreRender();
   if (!mRoot)
      return;
   if (++mRenderCount > mRebuildPeriod)
   {
      mRenderCount = 0;
      buildVisibleTree(false);
   }
}

//------------------------------------------------------------------------------
// Drawing and hit testing

S32 GuiTreeViewCtrl::glyphIndex(const Item* item) const
{
   // Picks the glyph whose lines fit the item's neighbours. For an expanded parent: 3 for a lone
   // first root, 4 for a first root with siblings below, 5 for another item that is last, 6 for
   // one with a next sibling. Collapsed parents get 7 to 10 in the same order.
   if (!item->isParent())
      return item->mNext ? LeafGlyph : LeafLastGlyph;
   S32 index = item->isExpanded() ? ExpandedGlyph : CollapsedGlyph;
   if (!item->mParent && !item->mPrevious)
      index += item->mNext ? 1 : 0;
   else
      index += item->mNext ? 3 : 2;
   return index;
}

// Moves x right by the icon's width and then draws there, so the icon stands one icon width past
// the x passed in and x is left at its left edge. Successive icons thus line up without
// overlapping. Icons lower than the row are centred, and an empty slot draws nothing and takes no
// room.
void GuiTreeViewCtrl::drawIcon(const TextureRef& icon, S32& x, S32 y)
{
   const TextureEntry* entry = icon.getEntry();
   if (!entry)
      return;
   const S32 width = S32(entry->bitmapWidth);
   const S32 height = S32(entry->bitmapHeight);
   if (mItemHeight - height > 0)
      y += (mItemHeight - height) / 2;
   x += width;
   dgl::blitAt(icon, Point2I(x, y));
}

// Draws one row from left to right: ancestor lines, glyph, state icons, item icon, then the text
// on its highlight.
void GuiTreeViewCtrl::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   Item* item = visibleItem(cell.y);
   // The row list may be older than the item table. A record retired since the last rebuild no
   // longer sits in its slot, and its row is skipped until then.
   if (!item || !mProfile || getItem(item->mId) != item)
      return;
   SimObject* obj = item->object();
   if (item->isInspectorData() && !obj)
      return;

   const Vector<RectI>& rects = mProfile->bitmapArrayRects;
   const TextureRef& sheet = mProfile->textureHandle;
   const S32 rectCount = S32(rects.size());
   dgl::resetModulationColor();
   S32 x = offset.x + item->mTabLevel * mTabSize;
   const S32 y = offset.y;

   // Lines of the ancestor levels that continue below this row.
   S32 column = x;
   // Steps one tab to the left per ancestor. At level 2 with tabs of 16, the parent's line is at
   // 16 and the grandparent's at 0, each drawn only if that ancestor has a sibling further down.
   for (Item* up = item->mParent; up; up = up->mParent)
   {
      column -= mTabSize;
      if (up->mNext && rectCount > ContinuationLine)
         dgl::blitSubRectAt(sheet, Point2I(column, y), rects[ContinuationLine]);
   }
   const bool parent = item->isParent();
   if (parent && (item->mState & MouseOverBmp) && rectCount > GlyphHighlight)
      dgl::blitSubRectAt(sheet, Point2I(x, y), rects[GlyphHighlight]);

   S32 glyphWidth = 0;
   const S32 glyph = glyphIndex(item);
   // A profile with fewer glyphs draws none, and the width then stays 0.
   if (glyph < rectCount)
   {
      dgl::blitSubRectAt(sheet, Point2I(x, y), rects[glyph]);
      glyphWidth = rects[glyph].extent.x;
   }

   if (obj)
   {
      if (obj->isLocked())
         drawIcon(mIconTable[LockedIcon], x, y);
      if (obj->isHidden())
         drawIcon(mIconTable[HiddenIcon], x, y);
      S32 icon = item->mIcon;
      const bool group = isSimGroup(obj);
      // The instant group's own pair of icons takes precedence over the ordinary group icons.
      if (item->mId == mInstantGroup && group)
         icon = item->isExpanded() ? InstantGroupExpandedIcon : InstantGroupCollapsedIcon;
      else if (parent)
         icon = (group && item->isExpanded()) ? GroupExpandedIcon : GroupCollapsedIcon;
      if (icon >= 0 && icon < IconCount)
         drawIcon(mIconTable[icon], x, y);
   }
   else
   {
      const S32 icon = item->isExpanded() ? item->mExpandedImage : item->mNormalImage;
      // For script items 0 means "no image", so slot 0 is never drawn here, while an object item
      // may use it.
      if (icon > 0 && icon < IconCount)
         drawIcon(mIconTable[icon], x, y);
   }
   x += glyphWidth;

   GFont* font = mProfile->getFont();
   if (!font)
      return;
   const std::string text = item->getDisplayText();
   const S32 textWidth = S32(font->measureText(text.c_str()));
   x += mTextOffset;
   // The box reaches mTextOffset past the text on both sides: a text 50 wide with an offset of 2
   // gets a box of 54.
   const RectI box(x, y, textWidth + 2 * mTextOffset, mCellSize.y);
   if (item->mState & Selected)
      dgl::fillRect(box, mProfile->fillColorHL);
   else if (item->mState & MouseOverText)
      dgl::fillRect(box, mProfile->fontColorNA());

   ColorI color = mProfile->fontColor();
   if (item->mState & Selected)
      color = mProfile->fontColorSEL();
   else if (item->mState & MouseOverText)
      color = mProfile->fontColorHL();
   // Comes last on purpose: the instant group's text keeps its colour even when selected.
   if (item->mId == mInstantGroup)
      color = mProfile->fontColorHL();
   dgl::setModulationColor(color);
   const S32 fontHeight = S32(font->getHeight());
   // Centres the text when the row is higher than the font: 20 against 14 moves it down by 3.
   // Otherwise it starts at the top of the row.
   const S32 textY = y + (mItemHeight > fontHeight ? (mItemHeight - fontHeight) / 2 : 0);
   dgl::drawText(font, Point2I(x + 2, textY), text.c_str(), mProfile->fontColors);
}

// After the cells, draws the mark that shows where a dragged selection would go between two rows.
// A drop onto an item has no mark here; that row shows its hover colours instead.
void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   dgl::applyClipRect(updateRect);
   if (!mMouseDragged || !mSupportMouseDragging || (mDragMidPoint != AboveItem && mDragMidPoint != BelowItem))
      return;
   // The mark lies on a row boundary. Above row 3 means the top of row 3, below it means the top
   // of row 4, so with rows of 20 the line is at 60 or 80.
   const S32 row = mDragMidPoint == AboveItem ? mCurrentDragCell : mCurrentDragCell + 1;
   const S32 y = offset.y + row * mItemHeight;
   const ColorI grey(128, 128, 128, 255);
   // A line two pixels wide with a small square at its middle.
   dgl::fillRect(RectI(offset.x, y - 1, 250, 2), grey);
   // The line is 250 wide, so 125 is its middle, and taking off 3 centres the square of 6 on it.
   dgl::fillRect(RectI(offset.x + 125 - 3, y - 3, 6, 6), grey);
}

// Tells which part of which row lies under a point in global coordinates. True means a row was
// hit, possibly beyond its text, in which case only OnRow is set. On false the item is null and
// must not be used.
bool GuiTreeViewCtrl::hitTest(const Point2I& point, Item*& item, U32& flags)
{
   item = nullptr;
   flags = 0;
   const Point2I local = globalToLocalCoord(point);
   // Negative positions are refused before dividing, because integer division rounds toward zero
   // and -5 / 20 would count as row 0.
   if (local.x < 0 || local.y < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return false;
   const Point2I cell(local.x / mCellSize.x, local.y / mCellSize.y);
   if (!cellInGrid(cell))
      return false;
   flags = OnRow;
   item = visibleItem(cell.y);
   if (!item)
      return false;

   // Compares x with edges that move to the right. For an object item at level 1 with tabs of 16,
   // a glyph 16 wide, a text offset of 2 and a text of 50, x below 16 is indent, below 32 image
   // and below 84 text.
   S32 edge = item->mTabLevel * mTabSize;
   if (local.x < edge)
   {
      flags |= OnIndent;
      return true;
   }
   const S32 glyph = item->isInspectorData() ? (item->isExpanded() ? ExpandedGlyph : CollapsedGlyph)
                                             : (item->isExpanded() ? item->mExpandedImage : item->mNormalImage);
   if (mProfile && glyph >= 0 && glyph < S32(mProfile->bitmapArrayRects.size()))
      edge += mProfile->bitmapArrayRects[glyph].extent.x;
   if (local.x < edge)
   {
      flags |= OnImage;
      return true;
   }
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   const S32 textWidth = font ? S32(font->measureText(item->getDisplayText().c_str())) : item->mDataRenderWidth;
   if (local.x < edge + mTextOffset + textWidth)
      flags |= OnText;
   return true;
}

//------------------------------------------------------------------------------
// Mouse

void GuiTreeViewCtrl::clearHover(S32 row)
{
   // Rows out of range are ignored, so this can be called with a stale or unset hover row.
   if (Item* item = visibleItem(row))
      item->mState &= ~U32(MouseOverBmp | MouseOverText);
}

void GuiTreeViewCtrl::onMouseMove(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // The old row is cleared before the parent class moves mMouseOverCell on; afterwards its number
   // would be lost and its highlight would stay.
   clearHover(mMouseOverCell.y);
   Parent::onMouseMove(event);
   if (!visibleItem(mMouseOverCell.y))
      return;
   Item* item;
   U32 flags;
   if (hitTest(event.mousePoint, item, flags))
   {
      if (flags & OnImage)
         item->mState |= MouseOverBmp;
      if (flags & OnText)
         item->mState |= MouseOverText;
   }
   setUpdate();
}

void GuiTreeViewCtrl::onMouseEnter(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   Parent::onMouseEnter(event);
   // Highlights the row under the mouse at once, without waiting for the first movement.
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiInputEvent&)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // Must come before mMouseOverCell is reset, since the row is taken from it.
   clearHover(mMouseOverCell.y);
   setUpdate();
   mMouseOverCell.set(-1, -1);
}

// Ctrl toggles an item, Shift extends the selection to the clicked row, Alt picks the instant
// group and a plain click selects the item alone. Then a double click on the text runs the
// alternate command, and a click on the expander toggles a parent.
void GuiTreeViewCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   if (mProfile && mProfile->canKeyFocus)
      setFirstResponder();
   mOldDragY = 0;
   mDragMidPoint = OnItem;

   Item* item;
   U32 flags;
   if (!hitTest(event.mousePoint, item, flags))
      return;
   const S32 itemId = item->mId;
   SimObjectPtr<GuiControl> self(this);
   // Used after each step that may run script. The id was copied beforehand, so the test does not
   // read a record that a callback may have freed.
   auto alive = [&]() { return !self.isNull() && getItem(itemId) == item; };

   if (event.modifier & SI_CTRL)
   {
      const bool wasSelected = (item->mState & Selected) != 0;
      if (wasSelected)
         removeSelection(itemId);
      else
         addSelection(itemId);
      if (alive())
         if (SimObject* obj = item->object())
            callbackWithId(wasSelected ? "onRemoveSelection" : "onAddSelection", S32(obj->getId()));
   }
   else if (event.modifier & SI_SHIFT)
   {
      // The front of the list is the item selected last, and the range is measured from it. If its
      // row is not visible now, Shift does nothing.
      Item* anchor = mSelectedItems.empty() ? nullptr : mSelectedItems.front();
      const S32 anchorRow = anchor ? visibleRow(anchor) : -1;
      const S32 clickedRow = visibleRow(item);
      if (anchorRow >= 0 && clickedRow >= 0)
      {
         std::vector<S32> ids;
         // The anchor is left out, as it is selected already. From anchor row 2, a click on row 5
         // adds rows 3 to 5 and a click on row 0 adds rows 0 and 1.
         const S32 first = clickedRow < anchorRow ? clickedRow : anchorRow + 1;
         const S32 last = clickedRow < anchorRow ? anchorRow - 1 : clickedRow;
         // The ids are gathered before anything is selected, because addSelection can rebuild
         // mVisibleItems and shift its rows.
         for (S32 row = first; row <= last; row++)
            ids.push_back(mVisibleItems[size_t(row)]->mId);
         for (S32 id : ids)
         {
            Item* rowItem = getItem(id);
            if (self.isNull() || !rowItem || (rowItem->mState & Selected))
               continue;
            addSelection(id);
            if (!self.isNull() && getItem(id) == rowItem)
               if (SimObject* obj = rowItem->object())
                  callbackWithId("onAddSelection", S32(obj->getId()));
         }
      }
   }
   else if (event.modifier & SI_ALT)
   {
      SimObject* obj = item->object();
      if (obj && isSimGroup(obj))
      {
         Con::setIntVariable("instantGroup", S32(obj->getId()));
         callbackWithId("onInstantGroupSelected", S32(obj->getId()));
         if (alive())
            mInstantGroup = itemId;
      }
   }
   else if (!(flags & OnImage) && !(item->mState & Selected))
   {
      clearSelection();
      if (alive())
         setItemSelected(itemId, true);
   }
   if (!alive())
      return;

   if ((flags & OnText) && event.mouseClickCount > 1 && mAltConsoleCommand && mAltConsoleCommand[0])
   {
      Con::evaluate(mAltConsoleCommand, false);
      if (!alive())
         return;
   }
   // With full row select a click anywhere on a parent's row toggles it, not just one on the
   // expander.
   if (item->isParent() && (mFullRowSelect || (flags & OnImage)))
   {
      const bool expand = !item->isExpanded();
      if ((item->mState & VirtualParent) && !item->isInspectorData())
      {
         if (expand)
            onVirtualParentExpand(item);
         else
            onVirtualParentCollapse(item);
      }
      item->setExpanded(expand);
      // Without a scroll control around it, scrollVisible gives up before rebuilding, and the
      // toggled rows would not change.
      if (!scrollVisible(item))
         buildVisibleTree(false);
   }
}

// Passes the item id and the mouse position as "x y", in global coordinates, plus the object's id
// when there is one. The script can tell the two kinds apart by the number of arguments. The
// selection is not changed.
void GuiTreeViewCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
   {
      Parent::onRightMouseDown(event);
      return;
   }
   Item* item;
   U32 flags;
   if (!mAwake || !mVisible || !hitTest(event.mousePoint, item, flags))
      return;
   char point[32];
   platformSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   if (SimObject* obj = item->object())
      Con::executeMethodArgs(this, 4, "onRightMouseDown", Con::formatIntArg(item->mId), point,
                             Con::formatIntArg(S32(obj->getId())));
   else
      Con::executeMethodArgs(this, 3, "onRightMouseDown", Con::formatIntArg(item->mId), point);
}

// Prints the visible rows with their ids and levels, and only when mDebug is set.
void GuiTreeViewCtrl::onMiddleMouseDown(const GuiInputEvent&)
{
   if (!mDebug)
      return;
   for (const Item* item : mVisibleItems)
      Con::printMessage("tree item %d level %d: %s", item->mId, item->mTabLevel, item->getDisplayText().c_str());
}

// Follows the drag and decides whether a drop would land above, on or below the row under the
// mouse. Nothing moves until onMouseUp.
void GuiTreeViewCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible || !mSupportMouseDragging || mSelectedItems.empty())
      return;
   Parent::onMouseDragged(event);
   mouseLock();
   mCurrentDragCell = mMouseOverCell.y;
   mMouseDragged = true;
   clearHover(mPreviousDragCell);

   const S32 localY = globalToLocalCoord(event.mousePoint).y;
   // Measures from the middle of the row; the band for "on the item" reaches a fifth of the height
   // to each side. With rows of 20, row 3 has its middle at 70: y from 66 to 74 is on it, 65 is
   // above and 75 below.
   const S32 dy = localY - (mItemHeight * mCurrentDragCell + mItemHeight / 2);
   if (std::abs(dy) > mItemHeight / 5)
   {
      mDragMidPoint = dy < 0 ? AboveItem : BelowItem;
      setUpdate();
      return;
   }
   mDragMidPoint = OnItem;
   mPreviousDragCell = mCurrentDragCell;
   if (visibleItem(mCurrentDragCell))
   {
      Item* item;
      U32 flags;
      if (hitTest(event.mousePoint, item, flags))
      {
         if (flags & OnImage)
            item->mState |= MouseOverBmp;
         if (flags & OnText)
            item->mState |= MouseOverText;
      }
   }
   setUpdate();
}

void GuiTreeViewCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   // Releases the lock taken while dragging, before the early returns below can skip it.
   mouseUnlock();
   if (mSelectedItems.empty())
   {
      mDragMidPoint = OnItem;
      return;
   }
   if (!mMouseDragged)
      return;
   mMouseDragged = false;
   // Only a tree opened as editable moves anything. In others the drag shows its marks and ends
   // without effect.
   if (mFlags & IsEditable)
   {
      Parent::onMouseMove(event);
      if (mMouseOverCell.y != mOldDragY)
      {
         mOldDragY = mMouseOverCell.y;
         Item* target;
         U32 flags;
         if (hitTest(event.mousePoint, target, flags))
         {
            target->mState &= ~U32(MouseOverBmp | MouseOverText);
            dropSelection(target, mDragMidPoint);
         }
      }
   }
   mDragMidPoint = OnItem;
   setUpdate();
}

//------------------------------------------------------------------------------
// Moving items and their objects

void GuiTreeViewCtrl::moveObject(SimObject* object, SimSet* from, SimSet* to, SimObject* before)
{
   // Puts the object into its new set, in front of "before", or last when that is null or no
   // member there. Passing null for "from" skips the removal, which suits a change of order within
   // one set.
   if (from && from != to)
      from->removeObject(object);
   if (to)
   {
      to->addObject(object);
      to->reOrder(object, (before && to->isMember(before)) ? before : nullptr);
   }
}

// For moving a script item, which belongs to no set itself: the objects below it change sets
// instead. The walk stops at each object item, since what lies below that belongs to the object
// and goes with it. Each is added at the end, so their order is kept.
void GuiTreeViewCtrl::moveSubtreeObjects(Item* item, SimSet* from, SimSet* to)
{
   for (Item* child = item->mChild; child; child = child->mNext)
   {
      if (SimObject* obj = child->object())
         moveObject(obj, from, to, nullptr);
      else
         moveSubtreeObjects(child, from, to);
   }
}

// Moves the selected items to the target and carries their objects over to the matching sets. All
// refusals come before the first link changes, so a refused drop leaves the tree as it was.
void GuiTreeViewCtrl::dropSelection(Item* target, S32 position)
{
   // Nothing moves into itself or below itself.
   if (target->mState & Selected)
      return;
   for (Item* up = target->mParent; up; up = up->mParent)
      if (isSelectedItem(up))
         return;

   // Where the items go: first child of a parent, or right after an item.
   Item* newParent = nullptr;
   Item* after = nullptr;
   Item* scrollTarget = target;
   switch (position)
   {
   case OnItem:
      // When dropping onto plain items is not allowed, a childless target stands for its parent,
      // and the selection becomes that parent's first children.
      if (!mDragToItemAllowed && !target->isParent())
      {
         newParent = target->mParent;
         scrollTarget = target->mParent;
      }
      else
         newParent = target;
      break;
   case AboveItem:
      newParent = target->mParent;
      // A target that is the first child has no previous sibling. The null left here makes the
      // items first children of the parent.
      after = target->mPrevious;
      break;
   default:
      // The line below an open parent lies above its first child, so the items become its first
      // children. Below a last child they leave that level and go after its parent, provided there
      // is a grandparent. Otherwise they go right after the target.
      if (target->isParent() && target->isExpanded())
         newParent = target;
      else if (!target->mNext && target->mParent && target->mParent->mParent)
      {
         newParent = target->mParent->mParent;
         after = target->mParent;
      }
      else
      {
         newParent = target->mParent;
         after = target;
      }
      break;
   }
   // The root chain is no set: an item is not moved out of its tree's root,
   // and a root does not move.
   if (!newParent)
      return;
   // A copy, because expanding and scrolling further down can change mSelectedItems.
   std::vector<Item*> moving = mSelectedItems;
   for (Item* item : moving)
      if (!item->mParent)
         return;

   SimSet* newSet = nearestSet(newParent);
   // An object in a set is not dropped where no set would take it: it
   // would leave its group for none.
   if (!newSet)
      for (Item* item : moving)
         if (item->object() && nearestSet(item->mParent))
            return;
   // Every item goes right after the same place, so a later one ends up in front of an earlier
   // one. The list is newest first: with A selected before B, it is B, A, and after X this gives
   // X, B and then X, A, B, the order of selection.
   for (Item* item : moving)
   {
      Item* oldParent = item->mParent;
      SimSet* oldSet = nearestSet(oldParent);
      // A place after an item that moves itself is taken before it.
      Item* place = after;
      // A moving item cannot serve as an anchor, since it may be unlinked itself. In A, B, C, D
      // with B and C dropped above D, the place goes back from C to A.
      while (place && std::find(moving.begin(), moving.end(), place) != moving.end())
         place = place->mPrevious;
      unlink(item);
      if (place)
         linkAfter(item, place);
      else
         linkFirstChild(item, newParent);

      if (SimObject* obj = item->object())
      {
         SimObject* before = nullptr;
         // The set holds objects only, so script items between are skipped to find the object that
         // should follow this one.
         for (Item* next = item->mNext; next && !before; next = next->mNext)
            before = next->object();
         // Within the same parent only the order changes, so the old set is not given. With no
         // object after it, the object goes to the end of the set.
         if (oldParent != item->mParent || before)
            moveObject(obj, oldParent != item->mParent ? oldSet : nullptr, newSet, before);
         else if (newSet)
            newSet->reOrder(obj, nullptr);
      }
      else if (item->mChild && oldSet && newSet)
         moveSubtreeObjects(item, oldSet, newSet);
   }
   if (!newParent->isExpanded())
      setItemExpanded(newParent->mId, true);
   // The target's parent can be the better row to show, as set above. The rebuild covers a tree
   // without a scroll control.
   if (!scrollVisible(scrollTarget ? scrollTarget : target))
      buildVisibleTree(false);
}

// Handles Alt with an arrow key in an editable tree: left moves the item out one level, right
// moves it into the sibling above, up and down swap it with a neighbour. An arrow with no room to
// move still counts as handled.
bool GuiTreeViewCtrl::altMove(Item* item, U8 keyCode)
{
   switch (keyCode)
   {
   case KEY_LEFT:
   {
      Item* oldParent = item->mParent;
      // An item directly below a root stays there, as moving it out would make it a root without a
      // set around it.
      if (!oldParent || !oldParent->mParent)
         return true;
      // Both sets are found before unlinking, which clears the parent link the search goes
      // through.
      SimSet* oldSet = nearestSet(oldParent);
      SimSet* newSet = nearestSet(oldParent->mParent);
      unlink(item);
      linkAfter(item, oldParent);
      if (SimObject* obj = item->object())
      {
         SimObject* before = nullptr;
         for (Item* next = item->mNext; next && !before; next = next->mNext)
            before = next->object();
         moveObject(obj, oldSet, newSet, before);
      }
      else if (oldSet && newSet)
         moveSubtreeObjects(item, oldSet, newSet);
      buildVisibleTree(false);
      return true;
   }
   case KEY_UP:
      if (item->mPrevious)
         moveItemUp(item->mId);
      return true;
   case KEY_DOWN:
      // Moving the next sibling up has the same effect on the links as moving this one down.
      if (item->mNext)
         moveItemUp(item->mNext->mId);
      return true;
   case KEY_RIGHT:
   {
      Item* sibling = item->mPrevious;
      if (!sibling)
         return true;
      SimSet* oldSet = nearestSet(item->mParent);
      unlink(item);
      linkLastChild(item, sibling);
      // Opened so that the moved item stays in sight below its new parent.
      setItemExpanded(sibling->mId, true);
      SimSet* newSet = nearestSet(sibling);
      if (SimObject* obj = item->object())
         moveObject(obj, oldSet, newSet, nullptr);
      else if (oldSet && newSet)
         moveSubtreeObjects(item, oldSet, newSet);
      buildVisibleTree(false);
      return true;
   }
   default:
      return false;
   }
}

// Deselects before selecting, so a script sees onUnSelect for the old item first. The target's id
// is copied because that callback may remove the target.
void GuiTreeViewCtrl::moveSelectionTo(Item* from, Item* to)
{
   const S32 toId = to->mId;
   SimObjectPtr<GuiControl> self(this);
   setItemSelected(from->mId, false);
   if (!self.isNull() && getItem(toId) == to)
      setItemSelected(toId, true);
}

// Moves a single selection the way the rows are laid out, following links rather than row numbers.
// Returns false when the key leads nowhere, and onKeyDown passes that on.
bool GuiTreeViewCtrl::keyMove(Item* item, U8 keyCode)
{
   Item* target = nullptr;
   switch (keyCode)
   {
   case KEY_LEFT:
      // Left first closes an open parent and keeps it selected; pressed again, it goes to the
      // item's own parent.
      if (item->isExpanded() && item->isParent())
      {
         setItemExpanded(item->mId, false);
         target = item;
         break;
      }
      if (!item->mParent)
         return false;
      target = item->mParent;
      break;
   case KEY_UP:
      if (item->mPrevious)
      {
         target = item->mPrevious;
         // The row above is the deepest last item in the open part of the previous sibling. With P
         // open over a and b, and Q after P, going up from Q reaches b.
         while (target->isParent() && target->isExpanded() && target->mChild)
         {
            target = target->mChild;
            while (target->mNext)
               target = target->mNext;
         }
      }
      else if (item->mParent)
         target = item->mParent;
      else
         return false;
      break;
   case KEY_RIGHT:
      if (!item->isParent())
         return false;
      // Right opens a closed parent first and enters its first child on the next press.
      if (item->isExpanded() && item->mChild)
         target = item->mChild;
      else
      {
         setItemExpanded(item->mId, true);
         target = item;
      }
      break;
   case KEY_DOWN:
      if (item->isParent() && item->isExpanded() && item->mChild)
         target = item->mChild;
      else
      {
         // Below the last child comes the next sibling of the nearest ancestor that has one: with
         // P over a and b, and Q after P, going down from b reaches Q. At the very last row there
         // is none and the key is not handled.
         Item* up = item;
         while (up && !up->mNext)
            up = up->mParent;
         if (!up)
            return false;
         target = up->mNext;
      }
      break;
   default:
      return false;
   }
   if (target != item)
      moveSelectionTo(item, target);
   return true;
}

// Return and Delete are handled, and the script's onKeyDown called, only when no modifier is held.
// Arrow keys then need exactly one selected item, as there would be no clear starting point
// otherwise.
bool GuiTreeViewCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;
   SimObjectPtr<GuiControl> self(this);
   if (event.modifier == 0)
   {
      if (event.keyCode == KEY_RETURN)
      {
         if (mAltConsoleCommand && mAltConsoleCommand[0])
            Con::evaluate(mAltConsoleCommand, false);
         return true;
      }
      if (event.keyCode == KEY_DELETE && mDeleteObjectAllowed)
      {
         // Ids without an item count too, since deleteSelection can delete their objects directly.
         if (!mSelectedItems.empty() || !mSelected.empty())
            deleteSelection();
         return true;
      }
      Con::executeMethodArgs(this, 3, "onKeyDown", Con::formatIntArg(0), Con::formatIntArg(event.keyCode));
      if (self.isNull())
         return true;
   }
   if (mSelectedItems.size() != 1)
      return true;
   Item* current = mSelectedItems.front();
   const bool arrow =
       event.keyCode == KEY_LEFT || event.keyCode == KEY_RIGHT || event.keyCode == KEY_UP || event.keyCode == KEY_DOWN;
   if ((mFlags & IsEditable) && (event.modifier & SI_ALT) && arrow)
   {
      // altMove works on the links and can run script through the sets, so the item is checked
      // again before it is scrolled to.
      const S32 id = current->mId;
      altMove(current, event.keyCode);
      if (!self.isNull() && getItem(id) == current)
         scrollVisible(current);
      return true;
   }
   if (!arrow)
      return Parent::onKeyDown(event);
   if (!keyMove(current, event.keyCode))
      return false;
   // keyMove may have changed the selection, so the row to show is read afresh from the list.
   if (!self.isNull() && !mSelectedItems.empty())
      scrollVisible(mSelectedItems.front());
   return true;
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3, "(text) The first script item with this text, 0 when none.")
{
   return object->findItemByName(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(parentId, text, [value, iconName, normalImage, expandedImage]) Inserts an item; its id or 0.")
{
   // argv[2] is the first script argument, so argc is two more than the number given. Missing
   // texts become empty and missing images 0, which draws none.
   return object->insertItem(platformAtoi(argv[2]), argv[3], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "",
                             S16(argc > 6 ? platformAtoi(argv[6]) : 0), S16(argc > 7 ? platformAtoi(argv[7]) : 0));
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3, "([lock=true]) Locks or unlocks the selected objects.")
{
   object->lockSelection(argc < 3 || platformAtob(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "() Deselects every item.") { object->clearSelection(); }

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "() Deletes the selected items and their objects.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3, "(id) Adds an item or object to the selection.")
{
   object->addSelection(platformAtoi(argv[2]));
}

namespace
{
/// The first child of an item whose value equals the text, any case.
GuiTreeViewCtrl::Item* childByValue(GuiTreeViewCtrl* tree, S32 parentId, const char* value)
{
   // An unknown parent gives no children and so null. For object children the value is the
   // object's id, so they can be found by id as text.
   GuiTreeViewCtrl::Item* parent = tree->getItem(parentId);
   for (GuiTreeViewCtrl::Item* child = parent ? parent->mChild : nullptr; child; child = child->mNext)
      if (platformStricmp(child->getValue().c_str(), value) == 0)
         return child;
   return nullptr;
}
} // namespace

ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "(parentId, value) Selects a child by value.")
{
   if (GuiTreeViewCtrl::Item* child = childByValue(object, platformAtoi(argv[2]), argv[3]))
      object->addSelection(child->mId);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3, "(id) Removes an item or object from the selection.")
{
   object->removeSelection(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4, "(parentId, value) Deselects a child by value.")
{
   if (GuiTreeViewCtrl::Item* child = childByValue(object, platformAtoi(argv[2]), argv[3]))
      object->removeSelection(child->mId);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(id, [select=true]) Selects or deselects an item.")
{
   return object->setItemSelected(platformAtoi(argv[2]), argc < 4 || platformAtob(argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(id, [expand=true]) Expands or collapses an item.")
{
   return object->setItemExpanded(platformAtoi(argv[2]), argc < 4 || platformAtob(argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3, "(id) Scrolls an item into view.")
{
   // An id without an item is ignored, and so is the result: scripts are not told whether
   // scrolling worked.
   if (GuiTreeViewCtrl::Item* item = object->getItem(platformAtoi(argv[2])))
      object->scrollVisible(item);
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3, "(list) Loads the icons named in a ':'-separated list.")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4, "(set, [editable=true]) Shows a set and its members.")
{
   // A name or id that leads to no set falls back to the root group, so the tree always opens on
   // something.
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(argv[2]));
   if (!set)
      set = Sim::getRootGroup();
   object->open(set, argc < 4 || platformAtob(argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(id) An item's text.")
{
   // The text is a temporary that ends with this statement, so it is copied to a buffer that
   // outlives the call.
   return Con::copyToReturnBuffer(object->getItemText(platformAtoi(argv[2])).c_str());
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(id) An item's value.")
{
   return Con::copyToReturnBuffer(object->getItemValue(platformAtoi(argv[2])).c_str());
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(id, text, value) Replaces a script item's text and value.")
{
   return object->editItem(platformAtoi(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3,
              "(id) Removes an item and everything below it; 0 empties the tree.")
{
   return object->removeItem(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "(id) Removes everything below an item.")
{
   object->removeAllChildren(platformAtoi(argv[2]));
}

// Id 0 is the request to empty the tree; deleted items are not announced and the objects shown are
// kept.
ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() Empties the tree.") { object->removeItem(0); }

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "() The first root item, 0 when none.")
{
   return object->mRoot ? object->mRoot->mId : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(id) The first child, 0 when none.")
{
   return object->getChild(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 3, 3, "(force) Lists the items shown; force lists them all.")
{
   object->buildVisibleTree(platformAtob(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(id) The parent, 0 when none.")
{
   return object->getParent(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(id) The next sibling, 0 when none.")
{
   return object->getNextSibling(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(id) The previous sibling, 0 when none.")
{
   return object->getPrevSibling(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() The number of items.") { return object->mItemCount; }

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() The item last announced by onSelect, 0 when none.")
{
   return object->mSelectedItem;
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2, "() The object of the selected item, -1 when none.")
{
   // The last announced item may have been removed since, or be a script item; both give -1.
   GuiTreeViewCtrl::Item* item = object->getItem(object->mSelectedItem);
   SimObject* obj = item ? item->object() : nullptr;
   return obj ? S32(obj->getId()) : -1;
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(id) Swaps an item with its previous sibling.")
{
   object->moveItemUp(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "() The number of selected items.")
{
   return S32(object->mSelectedItems.size());
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(id) Swaps an item with its next sibling.")
{
   object->moveItemDown(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 4, 4, "(id, delimiter) The texts from the root to an item.")
{
   if (argc < 4)
   {
      Con::printWarning("GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!");
      return "";
   }
   // Entered into the string table, so the pointer returned stays valid after the temporary text
   // is gone.
   return StringTable_insert(object->getTextToRoot(platformAtoi(argv[2]), argv[3]).c_str(), true);
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2, "() The selected ids, newest first.")
{
   std::string list;
   // Lists what mSelected holds, which can be item ids or object ids and may include objects that
   // have no item yet. Each id is followed by a space, the last one too.
   for (S32 id : object->mSelected)
   {
      const std::string entry = std::to_string(id) + " ";
      // Stops before an id that would not fit whole, so a script never reads half a number.
      if (list.size() + entry.size() > MaxListText)
      {
         Con::printWarning("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         break;
      }
      list += entry;
   }
   return Con::copyToReturnBuffer(list.c_str());
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(objectId) The item showing the object, -1 when none.")
{
   return object->findItemByObjectId(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, S32, 3, 3, "(objectId) Scrolls the object's item into view.")
{
   // A 1 means that an item for the object was found or made, even if the tree has no scroll
   // control to move.
   return object->scrollVisibleByObjectId(platformAtoi(argv[2])) ? 1 : 0;
}
