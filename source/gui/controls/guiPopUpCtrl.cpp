// The pop-up menu: entries and colour schemes, selection, opening the list
// over the canvas and closing it, and drawing of the face and the list rows.
#include "gui/controls/guiPopUpCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiCanvas.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"

// Shows a closed face and, when opened, builds a list inside a scroll control inside a canvas-wide
// background and pushes it as a dialog. The entries stay with the menu; the list holds copies of
// their ids and texts and asks the menu for colours by id. Releasing the mouse on the list,
// Return, Escape or a press on the background end in closePopUp, which turns the list's selected
// row into mSelIndex, runs the script callbacks and then deletes the three controls. Code that
// runs after a callback or a close must therefore check that its own object still exists.
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);

// The Ex class shares this class's code, but its script namespace hangs off
// the text control's, as this class's does.
AbstractClassRep* GuiPopUpMenuCtrlEx::getClassRep() const { return &GuiPopUpMenuCtrlEx::dynClassRep; }
AbstractClassRep* GuiPopUpMenuCtrlEx::getStaticClassRep() { return &dynClassRep; }
AbstractClassRep* GuiPopUpMenuCtrlEx::getParentStaticClassRep() { return GuiTextCtrl::getStaticClassRep(); }
ConcreteClassRep<GuiPopUpMenuCtrlEx> GuiPopUpMenuCtrlEx::dynClassRep("GuiPopUpMenuCtrlEx", 0, -1, 0,
                                                                     GuiPopUpMenuCtrlEx::getParentStaticClassRep());

namespace
{
/// How many tab-separated parts a text has: its tabs, plus one unless it ends in a tab.
U32 partCount(const char* text)
{
   // "a\tb" has one tab and gives 2, while "a\t" ends in its tab and gives 1, as does an empty
   // text. Both drawing routines use the two-column layout from 2 upwards.
   U32 tabs = 0;
   for (const char* c = text; *c; c++)
      tabs += *c == '\t';
   const size_t length = std::strlen(text);
   return tabs + ((length == 0 || text[length - 1] != '\t') ? 1 : 0);
}

/// The first part (up to the first tab) and the second part (up to the next tab).
void splitParts(const char* text, std::string& first, std::string& second)
{
   // "a\tb\tc" gives "a" and "b"; what follows the second tab is dropped. Without a tab the whole
   // text is the first part and the second is left empty.
   const char* tab = std::strchr(text, '\t');
   first.assign(text, tab ? size_t(tab - text) : std::strlen(text));
   second.clear();
   if (!tab)
      return;
   const char* start = tab + 1;
   const char* end = std::strchr(start, '\t');
   second.assign(start, end ? size_t(end - start) : std::strlen(start));
}

/// Reads up to three blank-separated numbers as an opaque colour; missing numbers are 0.
ColorI readColor(const char* text)
{
   S32 channel[3] = {0, 0, 0};
   const char* c = text;
   for (S32 i = 0; i < 3 && *c; i++)
   {
      // Runs of blanks count as one separator, so "255  128" fills red and green and leaves blue
      // at 0. Trailing blanks end the loop before another channel is read.
      while (*c == ' ')
         c++;
      if (!*c)
         break;
      channel[i] = std::atoi(c);
      while (*c && *c != ' ')
         c++;
   }
   // The casts keep the low eight bits, so 256 becomes 0 rather than being clamped to 255.
   return ColorI(U8(channel[0]), U8(channel[1]), U8(channel[2]), 255);
}

/// A small box of colour with a black outline, before an entry's text.
void drawColorBox(const Point2I& at, const ColorI& color)
{
   const RectI box(at, Point2I(15, 10));
   dgl::fillRect(box, color);
   dgl::strokeRect(box, ColorI(0, 0, 0, 255));
}

/// The face's drop arrow: a downward triangle filled row by row.
void drawDropArrow(S32 right, S32 top, const ColorI& color)
{
   // The rows are 9, 7, 7, 5, 5, 3, 3, 1 and 1 pixels wide. For i = 3 the inset is 2, so the row
   // starts at right - 10 and width is 4, filled as 5 pixels.
   for (S32 i = 0; i <= 8; i++)
   {
      const S32 inset = (i + 1) / 2;
      const S32 left = right - 12 + inset;
      const S32 width = 8 - 2 * inset;
      if (width >= 0)
         dgl::fillRect(RectI(left, top + i, width + 1, 1), color);
   }
}
} // namespace

//------------------------------------------------------------------------------
// The list and the background

void GuiPopupTextListCtrl::onCellSelected(Point2I cell)
{
   // A press on the background sets this flag before closing, which keeps the list's own callback
   // and command quiet during that close.
   if (mPopUpCtrl && mPopUpCtrl->mBackgroundCancel)
      return;
   // The onSelect script may delete this list, so the command is looked at only while the guarded
   // pointer still holds.
   SimObjectPtr<GuiControl> self(this);
   if (isMethod("onSelect"))
      Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(cell.x), Con::formatIntArg(cell.y));
   if (!self.isNull() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

void GuiPopupTextListCtrl::onMouseUp(const GuiInputEvent& event)
{
   // The release is handed to the array control's press handling, so the row is dealt with when
   // the button comes up. This has to come before closePopUp, which reads the selected cell and
   // then deletes this list; nothing may touch members after that call.
   GuiArrayCtrl::onMouseDown(event);
   if (mPopUpCtrl)
      mPopUpCtrl->closePopUp();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.modifier == 0 && mPopUpCtrl)
   {
      if (event.keyCode == KEY_RETURN)
      {
         // The selected cell is left as it is, so closePopUp takes it as the choice. The list is
         // deleted by the time the call returns, hence the immediate return.
         mPopUpCtrl->closePopUp();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE)
      {
         // Row -1 is what closePopUp reads as no choice: it leads to onCancel instead of onSelect,
         // and the face text stays as it was.
         mSelectedCell.set(-1, -1);
         mPopUpCtrl->closePopUp();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiPopupTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!isRow(cell.y) || !mProfile || mFont.isNull())
      return;
   const Entry& row = mList[size_t(cell.y)];
   const bool exStyle = mPopUpCtrl && mPopUpCtrl->isExStyle();
   // Id -1 marks a heading in the Ex style alone; in the plain style such an entry is drawn like
   // the others.
   const bool category = exStyle && row.id == -1;
   const RectI cellRect(offset, mCellSize);
   // The order of the tests sets the precedence of the backgrounds: a heading keeps its colour
   // under the mouse, and hovering beats selection. Plain rows get no fill.
   if (category)
      dgl::fillRect(cellRect, mProfile->fillColorHL);
   else if (mouseOver)
      dgl::fillRect(cellRect, ColorI(0, 0, 0, 255));
   else if (selected)
      dgl::fillRect(cellRect, ColorI(128, 128, 128, 255));

   S32 x = offset.x + mProfile->textOffset.x;
   ColorI boxColor;
   // The box is looked up by id, not by row, so entries sharing an id all show the box of the
   // first one.
   if (mPopUpCtrl && mPopUpCtrl->getColoredBox(boxColor, row.id))
   {
      drawColorBox(Point2I(x, offset.y + 2), boxColor);
      // With a text offset of 4 the box covers 4 to 18 from the row's left edge and the text
      // starts at 23, leaving the same gap of 4 on both sides of the box.
      x += mProfile->textOffset.x + 15;
   }
   // The profile's colour is the fallback: getFontColor leaves its argument alone when it knows no
   // entry with this id.
   ColorI fontColor = mProfile->fontColor();
   if (mPopUpCtrl)
      mPopUpCtrl->getFontColor(fontColor, row.id, selected, mouseOver);
   dgl::setModulationColor(fontColor);

   const char* text = row.text.c_str();
   // One-part rows are finished here, and the indent under headings applies to them alone. The
   // cast to the Ex list holds because createPopUp makes that type of list for Ex-style menus.
   if (partCount(text) < 2)
   {
      // With categories present, the rows under them are indented.
      if (exStyle && !category && static_cast<GuiPopupTextListCtrlEx*>(this)->hasCategories())
         x += 8;
      dgl::drawText(mFont, Point2I(x, offset.y), text);
      return;
   }
   std::string first, second;
   splitParts(text, first, second);
   dgl::drawText(mFont, Point2I(x, offset.y), first.c_str());
   const S32 secondWidth = S32(mFont->measureText(second.c_str()));
   // The second column is aligned right: in a cell 200 wide with a text offset of 4, a part 30
   // wide starts at 166 and ends 4 pixels before the edge.
   dgl::drawText(mFont, Point2I(offset.x + mCellSize.x - mProfile->textOffset.x - secondWidth, offset.y),
                 second.c_str());
}

bool GuiPopupTextListCtrlEx::hasCategories() const
{
   // Scans the rows on each call, and drawing calls it for the one-part rows, so its cost grows
   // with the length of the list.
   for (const Entry& entry : mList)
      if (entry.id == -1)
         return true;
   return false;
}

void GuiPopupTextListCtrlEx::onMouseUp(const GuiInputEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   // A release on a heading is swallowed and the list stays open, so headings cannot be picked
   // with the mouse.
   if (cellInGrid(cell) && mList[size_t(cell.y)].id == -1)
      return;
   // The cell is stored directly because closePopUp reads it from the list. A release outside the
   // grid skips this and closes with the row that was already selected.
   if (cellInGrid(cell))
      mSelectedCell = cell;
   GuiPopUpMenuCtrl* popUp = mPopUpCtrl;
   // Taken before the close so that the base class is called only if the list survived, for
   // instance when closePopUp returned early because nothing was open.
   SimObjectPtr<GuiControl> self(this);
   if (popUp)
      popUp->closePopUp();
   // Closing deletes this list.
   if (!self.isNull())
      GuiControl::onMouseUp(event);
}

void GuiPopupTextListCtrlEx::onMouseMove(const GuiInputEvent& event)
{
   if (mPopUpCtrl && mPopUpCtrl->isMethod("onHotTrackItem"))
   {
      const Point2I cell = cellAt(event.mousePoint);
      // Scripts get -1 both when the pointer is off the rows and when it is over a heading.
      const S32 id = cellInGrid(cell) ? mList[size_t(cell.y)].id : -1;
      SimObjectPtr<GuiControl> self(this);
      Con::executeMethodArgs(mPopUpCtrl, 2, "onHotTrackItem", Con::formatIntArg(id));
      // The hover script may close the menu, which deletes this list; the base handler must not
      // run on it then.
      if (self.isNull())
         return;
   }
   Parent::onMouseMove(event);
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiInputEvent&)
{
   if (!mPopUpCtrl)
      return;
   // Set before the close so that onCellSelected on the list stays silent. closePopUp itself does
   // not look at the flag and still takes the row selected in the list; onAction clears it for the
   // next opening.
   mPopUpCtrl->mBackgroundCancel = true;
   mPopUpCtrl->closePopUp();
}

//------------------------------------------------------------------------------
// The control

GuiPopUpMenuCtrl::GuiPopUpMenuCtrl()
    : mBackgroundCancel(false), mTl(nullptr), mSc(nullptr), mBackground(nullptr), mSelIndex(-1), mMaxPopupHeight(200),
      mIncValue(0.0f), mScrollCount(0.0f), mLastYvalue(0), mRevNum(0), mInAction(false), mReplaceText(false),
      mMouseOver(false), mRenderScrollInNA(false), mReverseTextList(false), mBitmapName(StringTable_insert("")),
      mBitmapBounds(16, 16), mScrollDir(NONE), mExStyle(false)
{
}

GuiPopUpMenuCtrl::~GuiPopUpMenuCtrl() = default;

// This flag switches the shared code to the Ex behaviour: createPopUp builds the Ex list and
// background, rows with id -1 are drawn as headings, and setSelected calls onCancel without first
// asking whether the method exists.
GuiPopUpMenuCtrlEx::GuiPopUpMenuCtrlEx() : mHotTrackItems(false) { mExStyle = true; }

void GuiPopUpMenuCtrl::declareFields()
{
   Parent::declareFields();
   addField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuCtrl));
   addField("sbUsesNAColor", TypeBool, Offset(mRenderScrollInNA, GuiPopUpMenuCtrl));
   addField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuCtrl));
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuCtrl));
   addField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuCtrl));
}

void GuiPopUpMenuCtrlEx::declareFields()
{
   Parent::declareFields();
   addField("hotTrackCallback", TypeBool, Offset(mHotTrackItems, GuiPopUpMenuCtrlEx), 1, nullptr,
            "Whether to provide a 'onHotTrackItem' callback when a list item is hovered over");
}

bool GuiPopUpMenuCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mSelIndex = -1;
   // Replacing the face text is off from construction until here, so a selection made before
   // registration leaves the text alone, and its index is reset as well.
   mReplaceText = true;
   return true;
}

void GuiPopUpMenuCtrl::onRemove()
{
   // The open list's controls go with the control that opened them.
   closePopUp();
   Parent::onRemove();
}

bool GuiPopUpMenuCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // setBitmap loads textures only while the control is awake, so a name set earlier as a field
   // gets its textures here, and they are loaded again after a sleep has released them.
   setBitmap(mBitmapName);
   if (mProfile)
   {
      mProfile->constructBitmapArray();
      if (GuiControlProfile* children = mProfile->getProfileForChildren())
         children->constructBitmapArray();
   }
   return true;
}

void GuiPopUpMenuCtrl::onSleep()
{
   mTextureNormal = TextureRef();
   mTextureDepressed = TextureRef();
   Parent::onSleep();
   // An open list would otherwise stay on the canvas without its face. This is an ordinary close,
   // so the selected row is taken and the callbacks run; with no list open it returns at once.
   closePopUp();
}

const char* GuiPopUpMenuCtrl::getScriptValue() { return getText(); }

//------------------------------------------------------------------------------
// Entries and schemes

void GuiPopUpMenuCtrl::addEntry(const char* text, S32 id, U32 scheme)
{
   if (!text)
      return;
   Entry entry;
   std::memset(&entry, 0, sizeof(entry));
   // Longer texts are cut to MaxEntryText characters, and the terminator is written behind them.
   const size_t length = std::min(std::strlen(text), size_t(MaxEntryText));
   std::memcpy(entry.buf, text, length);
   entry.buf[length] = 0;

   // "label|r|g|b" gives the entry a colour box; with fewer than three
   // separators the label still ends at the first, without a box.
   if (char* bar = std::strchr(entry.buf, '|'))
   {
      // The numbers are looked for in the full text, so a label near the length limit does not
      // lose its colour. "Red|255|0|0" is stored as "Red" with a red box, while "Red|255" is
      // stored as "Red" without one.
      const char* red = std::strchr(text, '|');
      const char* green = red ? std::strchr(red + 1, '|') : nullptr;
      const char* blue = green ? std::strchr(green + 1, '|') : nullptr;
      *bar = 0;
      if (blue)
      {
         entry.usesColorBox = true;
         entry.colorbox = ColorI(U8(std::atoi(red + 1)), U8(std::atoi(green + 1)), U8(std::atoi(blue + 1)), 255);
      }
   }
   entry.id = id;
   // Scheme 0 means that the profile's colours apply. The id is kept in 16 bits, so ids above
   // 65535 wrap and no longer match the scheme they were given for.
   entry.scheme = U16(scheme);
   mEntries.push_back(entry);

   // An open list has its own copy of the rows, so a late entry has to be added there too. The
   // text comes from the stored entry, where the colour suffix is already cut off.
   if (mInAction && mTl)
   {
      mTl->addEntry(id, mEntries.back().buf);
      onEntryAddedWhileOpen();
   }
}

void GuiPopUpMenuCtrl::addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL)
{
   // Ids are not checked for duplicates; getFontColor takes the first match, so adding an id again
   // does not override the earlier scheme.
   mSchemes.push_back(Scheme{S32(id), fontColor, fontColorHL, fontColorSEL});
}

const GuiPopUpMenuCtrl::Entry* GuiPopUpMenuCtrl::findEntry(S32 id) const
{
   // The first entry with the id wins. The result points into mEntries and must not be kept across
   // adding, sorting or clearing.
   for (const Entry& entry : mEntries)
      if (entry.id == id)
         return &entry;
   return nullptr;
}

const char* GuiPopUpMenuCtrl::getTextById(S32 id) const
{
   const Entry* entry = findEntry(id);
   return entry ? entry->buf : "";
}

S32 GuiPopUpMenuCtrl::findText(const char* text) const
{
   // Compares exactly, including case, with the stored label: an entry added as "Red|255|0|0" is
   // found by "Red". The result -1 is also the id of headings, so for those it does not tell found
   // from missing.
   for (const Entry& entry : mEntries)
      if (std::strcmp(entry.buf, text) == 0)
         return entry.id;
   return -1;
}

void GuiPopUpMenuCtrl::sort()
{
   // Ignores case, and entries with equal texts may end up in either order because std::sort is
   // not stable. Headings are sorted like ordinary entries and do not keep their group together.
   std::sort(mEntries.begin(), mEntries.end(),
             [](const Entry& a, const Entry& b) { return platformStricmp(a.buf, b.buf) < 0; });
}

void GuiPopUpMenuCtrl::sortID()
{
   // Headings carry -1 and so come before entries with ids from 0 up. Entries with the same id may
   // change their order among themselves.
   std::sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

void GuiPopUpMenuCtrl::clear()
{
   // The colour schemes are kept, so a menu can be refilled without adding them again.
   mEntries.clear();
   setText("");
   mSelIndex = -1;
   mRevNum = 0;
}

bool GuiPopUpMenuCtrl::getColoredBox(ColorI& color, S32 id) const
{
   const Entry* entry = findEntry(id);
   if (!entry || !entry->usesColorBox)
      return false;
   color = entry->colorbox;
   return true;
}

bool GuiPopUpMenuCtrl::getFontColor(ColorI& color, S32 id, bool selected, bool mouseOver) const
{
   const Entry* entry = findEntry(id);
   if (!entry)
      return false;
   // A scheme id that was never added falls through to the profile's colours below.
   if (entry->scheme != 0)
      for (const Scheme& scheme : mSchemes)
         if (scheme.id == S32(entry->scheme))
         {
            // Here selection beats hovering, the reverse of the row backgrounds: a row that is
            // both gets the black hover fill with the selected font colour.
            color = selected ? scheme.fontColorSEL : mouseOver ? scheme.fontColorHL : scheme.fontColor;
            return true;
         }
   if (!mProfile)
      return false;
   if (mExStyle && id == -1)
      color = mProfile->fontColorHL();
   else
      color = selected ? mProfile->fontColorSEL() : mouseOver ? mProfile->fontColorHL() : mProfile->fontColorNA();
   return true;
}

//------------------------------------------------------------------------------
// Selection

void GuiPopUpMenuCtrl::setSelected(S32 id, bool notify)
{
   for (size_t i = 0; i < mEntries.size(); i++)
      if (mEntries[i].id == id)
      {
         mSelIndex = S32(i);
         // Index and text are updated before the callback, so a script that asks for the selection
         // already sees the new one.
         if (mReplaceText)
            setText(mEntries[i].buf);
         if (notify && isMethod("onSelect"))
         {
            // The script may clear or refill the entries while it runs, so it gets a copy of the
            // text instead of a pointer into mEntries.
            const std::string text = mEntries[i].buf;
            Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(id), text.c_str());
         }
         return;
      }

   // No entry has this id, so the selection is dropped. With notify set, onCancel runs and then,
   // unless the id was -1, the console command; a match above returns without running the command.
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
   SimObjectPtr<GuiControl> self(this);
   if (notify && (mExStyle || isMethod("onCancel")))
      Con::executeMethodArgs(this, 1, "onCancel");
   if (!self.isNull() && id != -1 && notify && mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

void GuiPopUpMenuCtrl::setFirstSelected()
{
   // An empty menu counts as a cancel: onCancel is called without asking whether it exists, and
   // the console command follows. With entries present only onSelect runs.
   if (mEntries.empty())
   {
      if (mReplaceText)
         setText("");
      mSelIndex = -1;
      SimObjectPtr<GuiControl> self(this);
      Con::executeMethodArgs(this, 1, "onCancel");
      if (!self.isNull() && mConsoleCommand && mConsoleCommand[0])
         Con::evaluate(mConsoleCommand, false);
      return;
   }
   mSelIndex = 0;
   if (mReplaceText)
      setText(mEntries[0].buf);
   if (isMethod("onSelect"))
   {
      const std::string text = mEntries[0].buf;
      Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(mEntries[0].id), text.c_str());
   }
}

void GuiPopUpMenuCtrl::setNoneSelected()
{
   // Unlike setSelected with an unknown id, this runs neither a callback nor the console command.
   if (mReplaceText)
      setText("");
   mSelIndex = -1;
}

S32 GuiPopUpMenuCtrl::getSelected() const
{
   // Returns 0 for no selection, so an entry whose id is 0 cannot be told apart from none.
   return (mSelIndex >= 0 && mSelIndex < getNumEntries()) ? mEntries[size_t(mSelIndex)].id : 0;
}

//------------------------------------------------------------------------------
// Bitmaps and enumerations

void GuiPopUpMenuCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable_insert(name ? name : "");
   // While asleep only the name is stored; onWake calls this again to load the textures.
   if (!mAwake)
      return;
   if (mBitmapName[0])
   {
      std::string base(mBitmapName);
      mTextureNormal = TextureRef();
      mTextureDepressed = TextureRef();
      mTextureNormal.load((base + "_n").c_str(), TexBitmap, true);
      // "ui/drop" loads "ui/drop_n" for the normal look and "ui/drop_d" for the open one. If the
      // second is missing, the normal texture serves for both.
      if (!mTextureDepressed.load((base + "_d").c_str(), TexBitmap, true))
         mTextureDepressed = mTextureNormal;
   }
   else
   {
      mTextureNormal = TextureRef();
      mTextureDepressed = TextureRef();
   }
   setUpdate();
}

void GuiPopUpMenuCtrl::setEnumContent(const char* className, const char* fieldName)
{
   AbstractClassRep* classRep = nullptr;
   // Class and field names are compared without regard to case. Each failed lookup prints a
   // warning and returns before an entry is added.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (platformStricmp(rep->getClassName(), className) == 0)
      {
         classRep = rep;
         break;
      }
   if (!classRep)
   {
      Con::printWarning("failed to locate class rep for '%s'", className);
      return;
   }
   const AbstractClassRep::Field* found = nullptr;
   for (const AbstractClassRep::Field& field : classRep->mFieldList)
      if (field.pFieldname && platformStricmp(field.pFieldname, fieldName) == 0)
      {
         found = &field;
         break;
      }
   if (!found)
   {
      Con::printWarning("failed to locate field '%s' for class '%s'", fieldName, className);
      return;
   }
   if (found->type != TypeEnum || !found->table)
   {
      Con::printWarning("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   // The values are appended to the entries already present, with the enumeration's label as text
   // and its value as id; call clear first to replace the contents.
   for (S32 i = 0; i < found->table->size; i++)
      addEntry(found->table->table[i].label, found->table->table[i].index, 0);
}

//------------------------------------------------------------------------------
// Opening and closing

void GuiPopUpMenuCtrl::createPopUp()
{
   if (mExStyle)
   {
      // The controls are only created here. onAction sizes, registers and nests them, and
      // closePopUp deletes them.
      mTl = new GuiPopupTextListCtrlEx(this);
      mSc = new GuiScrollCtrl;
      mBackground = new GuiPopUpBackgroundCtrlEx(this, mTl);
   }
   else
   {
      mTl = new GuiPopupTextListCtrl(this);
      mSc = new GuiScrollCtrl;
      mBackground = new GuiPopUpBackgroundCtrl(this, mTl);
   }
   // The list and scroll control take the profile meant for children if there is one, and
   // otherwise share the menu's own.
   GuiControlProfile* profile = mProfile ? mProfile->getProfileForChildren() : nullptr;
   if (!profile)
      profile = mProfile;
   mTl->setProfile(profile);
   mSc->setProfile(profile);
   mSc->setRegisteredField("hScrollBar", "AlwaysOff");
   mSc->setRegisteredField("vScrollBar", "dynamic");
}

void GuiPopUpMenuCtrl::reverseTextList()
{
   // Refills the list from last entry to first, so that in a list opening upwards the first entry
   // lies next to the face.
   mTl->clear();
   for (S32 i = getNumEntries() - 1; i >= 0; i--)
      mTl->addEntry(mEntries[size_t(i)].id, mEntries[size_t(i)].buf);
   if (mSelIndex >= 0)
      mTl->mSelectedCell.set(0, getNumEntries() - mSelIndex - 1);
   // The last row number is all closePopUp needs to undo the order. With 5 entries it is 4: entry
   // 1 sits in row 3, and closing on row 3 gives 4 - 3 = 1.
   mRevNum = getNumEntries() - 1;
}

void GuiPopUpMenuCtrl::onAction()
{
   // A second opening while open would leave the first list on the canvas.
   if (mInAction)
      return;
   GuiCanvas* canvas = getCanvas();
   if (!canvas || !mAwake)
      return;

   createPopUp();
   // The background covers the whole canvas, so a press beside the list lands on it and closes the
   // menu.
   mBackground->setBounds(Point2I(0, 0), canvas->getExtent());

   // Width: wide enough for the widest entry beside the scroll bar.
   S32 width = getWidth();
   const GuiControlProfile* scrollProfile = mSc->mProfile;
   const S32 textOffsetX = mProfile ? mProfile->textOffset.x : 0;
   const Point2I margin = mSc->mChildMargin;
   const S32 bar = mSc->mScrollBarThickness + 2 * (scrollProfile ? scrollProfile->borderThickness : 0);
   if (!mFont.isNull())
   {
      S32 widest = 0;
      for (const Entry& entry : mEntries)
         widest = getMax(widest, S32(mFont->measureText(entry.buf)));
      // For a face 100 wide, a text offset of 4, margins of 2 and a bar of 18, 74 pixels remain
      // for text. A widest entry of 90 widens the list to 90 + 4 + 4 + 18 = 116. The list is never
      // narrower than the face.
      if (widest > width - textOffsetX - 2 * margin.x - bar)
         width = widest + textOffsetX + 2 * margin.x + bar + (margin.x == 0 ? 2 : 0);
   }

   mTl->setCellSize(Point2I(width, (mFont.isNull() ? 0 : S32(mFont->getHeight())) + 2));
   for (const Entry& entry : mEntries)
      mTl->addEntry(entry.id, entry.buf);

   const Point2I corner = localToGlobalCoord(Point2I(0, 0));
   const S32 h = getHeight();
   const S32 canvasHeight = canvas->getHeight();
   const S32 borders = 2 * ((scrollProfile ? scrollProfile->borderThickness : 0) + margin.y);
   // Read after the rows have been added, since the height has to cover them all.
   const S32 listHeight = mTl->getHeight();
   const S32 below = canvasHeight - h - borders - corner.y;
   mRevNum = 0;

   S32 height = 0;
   S32 top = 0;
   bool scrollToSelection = false;
   // First choice is the full list under the face. With a canvas 600 high, the face at 100 and 20
   // high, borders of 4 and a list of 200, below is 476; the 204 needed fit, so the list runs from
   // 120 to 324.
   if (below >= listHeight + borders)
   {
      mTl->mSelectedCell.set(mSelIndex >= 0 ? 0 : -1, mSelIndex);
      height = listHeight + borders;
      top = corner.y + h;
   }
   else if (below >= corner.y)
   {
      mTl->mSelectedCell.set(mSelIndex >= 0 ? 0 : -1, mSelIndex);
      // The list does not fit, but there is at least as much room below as above, so it takes the
      // room below and scrolls.
      height = below;
      top = corner.y + h;
      scrollToSelection = true;
   }
   else
   {
      if (mReverseTextList)
         reverseTextList();
      // Opens upwards, cut to the room above the face. In the same canvas with the face at 500,
      // below is 76, so a list of 200 gets height 204 and top 296. With more than 500 needed it
      // would start at the canvas top.
      height = listHeight + borders;
      if (corner.y < height)
         height = corner.y;
      top = corner.y - height;
      scrollToSelection = height == corner.y;
   }

   S32 left = corner.x;
   // A list wider than its face is shifted to line up with the face's right edge if it would leave
   // the canvas. On a canvas 800 wide, a face at 720 and 60 wide with a list of 116 gives left
   // 664, and both end at 780.
   if (left + width > canvas->getWidth() && width > getWidth())
      left -= width - getWidth();
   mSc->setBounds(Point2I(left, top), Point2I(width, height));

   // The three controls are registered before they are nested, list in scroll control in
   // background. The background goes onto the canvas last and brings the others with it.
   mSc->addToSim();
   mTl->addToSim();
   mBackground->addToSim();
   mSc->addObject(mTl);
   mBackground->addObject(mSc);
   mBackgroundCancel = false;
   canvas->pushDialogControl(mBackground, 99);

   if (scrollToSelection && mSelIndex != -1)
      mTl->scrollCellVisible(Point2I(0, mSelIndex));
   // Sends the keys to the list, so its onKeyDown can handle Return and Escape.
   mTl->setFirstResponder();
   // From here on closePopUp does its work; before this it returns at once.
   mInAction = true;
}

void GuiPopUpMenuCtrl::closePopUp()
{
   if (!mInAction)
      return;

   const S32 row = mTl ? mTl->getSelectedCell().y : -1;
   mSelIndex = row;
   // In normal order mRevNum is 0, so only row 0 gets in and maps to itself. In a reversed list
   // the rows up to mRevNum are mirrored back to entry indices.
   if (row != -1 && mRevNum >= row)
      mSelIndex = mRevNum - row;
   // Scripts can clear the entries while the list is open, so the row may no longer have an entry;
   // that counts as no choice.
   if (mSelIndex >= getNumEntries())
      mSelIndex = -1;

   if (mSelIndex != -1)
   {
      if (mReplaceText)
         setText(mEntries[size_t(mSelIndex)].buf);
      // Text and variable are set before the callbacks, so scripts read the new choice. After a
      // cancel both keep their old values.
      setIntVariable(mEntries[size_t(mSelIndex)].id);
   }
   // Cleared before the callbacks, so a close from within them returns at once and a reopening is
   // allowed.
   mInAction = false;
   if (mTl)
      mTl->mouseUnlock();

   // The callbacks may open the list again: this opening's controls are
   // taken out of reach first, and removed after them.
   SimObjectPtr<GuiControl> list(mTl), scroll(mSc), background(mBackground);
   mTl = nullptr;
   mSc = nullptr;
   mBackground = nullptr;

   // The callbacks may delete this menu. From here on members are used only behind a check of
   // self, while the local pointers finish the clean-up either way.
   SimObjectPtr<GuiControl> self(this);
   announceChoice();
   // The console command runs after a cancel as well as after a choice.
   if (!self.isNull() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);

   // While the canvas itself goes away, it may have taken the list's
   // controls out already: those are its to delete.
   auto live = [](const SimObjectPtr<GuiControl>& made)
   { return made && made->isProperlyAdded() && !made->isRemoved(); };
   // Uses the global canvas because this menu may already be gone, and a member call such as
   // getCanvas would then not be possible.
   if (live(background) && Canvas)
      Canvas->popDialogControl(background.get());
   if (live(background) && live(scroll))
      background->removeObject(scroll);
   // Goes from the innermost control outwards and tests each one again just before deleting it,
   // since an earlier step may already have removed it.
   for (SimObjectPtr<GuiControl>* made : {&list, &scroll, &background})
      if (live(*made))
         (*made)->deleteFromSim();

   if (!self.isNull())
      setFirstResponder();
}

void GuiPopUpMenuCtrl::announceChoice()
{
   if (mSelIndex != -1)
   {
      if (isMethod("onSelect"))
      {
         const Entry& entry = mEntries[size_t(mSelIndex)];
         // The script may change the entries during the call, so it is given a copy of the text.
         const std::string text = entry.buf;
         Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(entry.id), text.c_str());
      }
   }
   else if (isMethod("onCancel"))
      Con::executeMethodArgs(this, 1, "onCancel");
}

//------------------------------------------------------------------------------
// Input on the face

void GuiPopUpMenuCtrl::onMouseDown(const GuiInputEvent&) { onAction(); }

void GuiPopUpMenuCtrl::onMouseEnter(const GuiInputEvent&)
{
   mMouseOver = true;
   setUpdate();
}

void GuiPopUpMenuCtrl::onMouseLeave(const GuiInputEvent&)
{
   mMouseOver = false;
   setUpdate();
}

bool GuiPopUpMenuCtrl::onKeyDown(const GuiInputEvent& event)
{
   // Return without modifiers opens the list just as a mouse press does; other keys go on to the
   // parent class.
   if (mVisible && mActive && mAwake && event.modifier == 0 && event.keyCode == KEY_RETURN)
   {
      onAction();
      return true;
   }
   return Parent::onKeyDown(event);
}

//------------------------------------------------------------------------------
// Drawing the face

void GuiPopUpMenuCtrl::onRender(Point2I offset, const RectI&)
{
   if (!mProfile)
      return;
   GuiControlProfile* profile = mProfile;
   const RectI r(offset, mExtent);
   const bool bitmapBorder = profile->getProfileForChildren() && !profile->bitmapArrayRects.empty();
   const S32 l = r.point.x, t = r.point.y, w = r.extent.x, h = r.extent.y;
   // An open list outranks hovering. The number picks the bitmap border's look, and the plain fill
   // below follows the same order.
   const S32 look = mInAction ? 3 : mMouseOver ? 2 : 1;

   // A drag auto-scroll of the open list steps with the face's redraws.
   if (mScrollDir != NONE && mInAction && mSc && mTl)
   {
      // Fractions carry over between redraws. With mIncValue 0.4 the count reaches 1.2 on the
      // third redraw, scrolls one step and keeps 0.2, so the speed depends on how often the face
      // is drawn.
      mScrollCount += mIncValue;
      while (mScrollCount > 1.0f)
      {
         mSc->scrollByRegion(mScrollDir == UP ? GuiScrollCtrl::UpArrow : GuiScrollCtrl::DownArrow);
         mScrollCount -= 1.0f;
      }
      // The rows have moved under a pointer that may be standing still, so the saved mouse event
      // is replayed to let the list update its hovered row.
      mTl->onMouseMove(mEventSave);
   }

   if (bitmapBorder)
      drawThreePieceBitmap(r, look, profile);
   else
      dgl::fillRect(r, mInAction ? profile->fillColor : mMouseOver ? profile->fillColorHL : profile->fillColorNA);

   // The bitmap is drawn at the face's top left corner in the size of mBitmapBounds, whatever the
   // size of the control.
   const TextureRef& face = (mInAction && !mTextureDepressed.isNull()) ? mTextureDepressed : mTextureNormal;
   if (!face.isNull())
   {
      dgl::resetModulationColor();
      dgl::blitStretch(face, RectI(r.point, mBitmapBounds));
   }

   if (!bitmapBorder)
   {
      // White lines at the top and left with the border colour at the bottom and right give a
      // raised edge while open or hovered; otherwise a flat outline is drawn.
      if (mInAction || mMouseOver)
      {
         const ColorI white(255, 255, 255, 255);
         dgl::strokeLine(l, t, l, t + h - 1, white);
         dgl::strokeLine(l, t, l + w - 1, t, white);
         dgl::strokeLine(l + 1, t + h - 1, l + w - 1, t + h - 1, profile->borderColor);
         dgl::strokeLine(l + w - 1, t + 1, l + w - 1, t + h - 2, profile->borderColor);
      }
      else
         dgl::strokeRect(r, profile->borderColorNA);
   }

   if (!mFont.isNull())
   {
      const S32 rightCap =
          bitmapBorder && profile->bitmapArrayRects.size() > 2 ? profile->bitmapArrayRects[2].extent.x : 0;
      // Room kept free at the right: the width of the third border piece, or 12 for the drawn
      // arrow, whose rows start at most 12 pixels from the edge.
      const S32 endCap = bitmapBorder ? rightCap : 12;
      const S32 textWidth = S32(mFont->measureText(mText));
      Point2I localStart(0, (h - S32(mFont->getHeight())) / 2);
      switch (profile->justify)
      {
      case GuiControlProfile::RightJustify:
         localStart.x = w - rightCap - textWidth;
         break;
      case GuiControlProfile::CenterJustify:
         localStart.x = (w - rightCap - textWidth) / 2;
         break;
      default:
         // A text wider than the face is aligned to the end cap, so its end stays visible. With a
         // width of 100, an end cap of 12 and a text of 130, it starts at -42.
         localStart.x = textWidth <= w ? profile->textOffset.x : w - endCap - textWidth;
         break;
      }

      if (mSelIndex >= 0 && mSelIndex < getNumEntries() && mEntries[size_t(mSelIndex)].usesColorBox)
      {
         drawColorBox(Point2I(l + profile->textOffset.x, t + (h - 10) / 2), mEntries[size_t(mSelIndex)].colorbox);
         // Moves the text past the 15 pixel box, as in the list rows. This is added for each
         // justification, after the start has been worked out.
         localStart.x += profile->textOffset.x + 15;
      }

      dgl::setModulationColor((mActive && mInAction) ? profile->fontColor() : profile->fontColorNA());
      if (partCount(mText) < 2)
         dgl::drawText(mFont, r.point + localStart, mText, profile->fontColors);
      else
      {
         std::string first, second;
         splitParts(mText, first, second);
         dgl::drawText(mFont, r.point + localStart, first.c_str(), profile->fontColors);
         // The second part ends at the end cap: with a face 120 wide, a cap of 12 and a part 30
         // wide, it starts at 78.
         const S32 secondX = w - endCap - S32(mFont->measureText(second.c_str()));
         dgl::drawText(mFont, Point2I(l + secondX, t + localStart.y), second.c_str(), profile->fontColors);
      }
   }

   if (!bitmapBorder)
      drawDropArrow(l + w, t + h / 2 - 4, profile->fontColor());

   renderChildControls(offset, RectI(r));
}

//------------------------------------------------------------------------------
// Script methods, registered alike for both classes (the Ex class's
// setSelected takes no notify flag and it adds addCategory).

#define PLX_POPUP_METHODS(Class)                                                                                       \
   ConsoleMethod(Class, add, void, 4, 5, "(name, id, [scheme=0]) Adds an entry.")                                      \
   {                                                                                                                   \
      object->addEntry(argv[2], platformAtoi(argv[3]), argc > 4 ? U32(platformAtoi(argv[4])) : 0);                     \
   }                                                                                                                   \
   ConsoleMethod(Class, addScheme, void, 6, 6, "(id, fontColor, fontColorHL, fontColorSEL) Adds a colour scheme.")     \
   {                                                                                                                   \
      object->addScheme(U32(platformAtoi(argv[2])), readColor(argv[3]), readColor(argv[4]), readColor(argv[5]));       \
   }                                                                                                                   \
   ConsoleMethod(Class, setText, void, 3, 3, "(text) Sets the face text.") { object->setText(argv[2]); }               \
   ConsoleMethod(Class, getText, const char*, 2, 2, "() The face text.") { return object->getText(); }                 \
   ConsoleMethod(Class, clear, void, 2, 2, "() Removes every entry.") { object->clear(); }                             \
   ConsoleMethod(Class, sort, void, 2, 2, "() Orders the entries by text.") { object->sort(); }                        \
   ConsoleMethod(Class, sortID, void, 2, 2, "() Orders the entries by id.") { object->sortID(); }                      \
   ConsoleMethod(Class, forceOnAction, void, 2, 2, "() Opens the list.") { object->onAction(); }                       \
   ConsoleMethod(Class, forceClose, void, 2, 2, "() Closes the list.") { object->closePopUp(); }                       \
   ConsoleMethod(Class, getSelected, S32, 2, 2, "() The selected id, 0 when none.") { return object->getSelected(); }  \
   ConsoleMethod(Class, setFirstSelected, void, 2, 2, "() Selects the first entry.") { object->setFirstSelected(); }   \
   ConsoleMethod(Class, setNoneSelected, void, 2, 2, "() Selects no entry.") { object->setNoneSelected(); }            \
   ConsoleMethod(Class, getTextById, const char*, 3, 3, "(id) The text of an entry.")                                  \
   {                                                                                                                   \
      return Con::copyToReturnBuffer(object->getTextById(platformAtoi(argv[2])));                                      \
   }                                                                                                                   \
   ConsoleMethod(Class, setEnumContent, void, 4, 4, "(class, field) Adds the values of an enumerated field.")          \
   {                                                                                                                   \
      object->setEnumContent(argv[2], argv[3]);                                                                        \
   }                                                                                                                   \
   ConsoleMethod(Class, findText, S32, 3, 3, "(text) The id of the entry with this text, -1 when none.")               \
   {                                                                                                                   \
      return object->findText(argv[2]);                                                                                \
   }                                                                                                                   \
   ConsoleMethod(Class, size, S32, 2, 2, "() The number of entries.") { return object->getNumEntries(); }              \
   ConsoleMethod(Class, replaceText, void, 3, 3, "(bool) Whether a choice replaces the face text.")                    \
   {                                                                                                                   \
      object->mReplaceText = std::atoi(argv[2]) != 0;                                                                  \
   }

// Expanding the list once per class gives both the same script methods, so a change to the macro
// reaches both. Colours for addScheme come as one argument each, such as "255 0 0", and
// getTextById returns a copy because its pointer leads into the entries.
PLX_POPUP_METHODS(GuiPopUpMenuCtrl)
PLX_POPUP_METHODS(GuiPopUpMenuCtrlEx)

ConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, 3, 4, "(id, [notify=true]) Selects the entry with the id.")
{
   // The object and the method name count towards argc, so a call with the id alone has 3 and
   // notifies; a second argument decides otherwise.
   object->setSelected(platformAtoi(argv[2]), argc < 4 || platformAtob(argv[3]));
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, 3, 3, "(id) Selects the entry with the id.")
{
   // Always notifies, so an unknown id leads to onCancel and, unless it is -1, to the console
   // command.
   object->setSelected(platformAtoi(argv[2]), true);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, addCategory, void, 3, 3, "(text) Adds a category heading.")
{
   // A heading is an ordinary entry with id -1 and no scheme, placed in order of adding: the
   // entries added after it appear beneath it.
   object->addEntry(argv[2], -1, 0);
}
