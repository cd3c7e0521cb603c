// The text entry field: keys, mouse, clipboard, undo, history and drawing.
#include "gui/controls/guiTextEditCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiSound.h"
#include "gui/guiCanvas.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "platform/platformInput.h"
#include "platform/platformTimer.h"

// Edits a text held in mTextBuffer, with a cursor, a selection, one undo step and an optional
// history. onKeyDown handles Backspace and passes other keys to the Shift, Ctrl or plain handler;
// typing saves the undo state, changes the buffer and reports through notifyChange, whose script
// may delete the control. The selection runs from mBlockStart up to but not including mBlockEnd,
// and an end of 0 means none. The mouse handlers set cursor and selection, while drawText scrolls
// towards the cursor and stores the text offset that charAt needs to find a character again.
IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

// Counts the awake fields, which share one input method state: the first to wake turns it on and
// the last to sleep turns it off.
U32 GuiTextEditCtrl::smNumAwake = 0;

namespace
{
StringTableEntry emptyEntry() { return StringTable_insert(""); }
bool isSet(StringTableEntry text) { return text && text[0]; }
} // namespace

GuiTextEditCtrl::GuiTextEditCtrl()
    : mValidateCommand(emptyEntry()), mEscapeCommand(emptyEntry()), mDeniedSound(nullptr), mNumFramesElapsed(0),
      mTimeLastCursorFlipped(0), mCursorOn(false), mInsertOn(true), mMouseDragStart(0), mTextOffset(0, 0),
      mTextOffsetReset(true), mDragHit(false), mTabComplete(false), mScrollDir(0), mUndoBlockStart(0), mUndoBlockEnd(0),
      mUndoCursorPos(0), mBlockStart(0), mBlockEnd(0), mCursorPos(0), mHistoryDirty(false), mHistoryLast(-1),
      mHistoryIndex(0), mHistorySize(0), mPasswordText(false), mPasswordMask(StringTable_insert("*")),
      mSinkAllKeyEvents(false)
{
   mActive = true;
   SimObject* denied = Sim::lookupObject("InputDeniedSound");
   if (guiIsAudioProfile(denied))
      mDeniedSound = denied;
}

void GuiTextEditCtrl::declareFields()
{
   Parent::declareFields();
   addField("validate", TypeString, Offset(mValidateCommand, GuiTextEditCtrl));
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiTextEditCtrl));
   addField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl));
   addField("password", TypeBool, Offset(mPasswordText, GuiTextEditCtrl));
   addField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiTextEditCtrl));
   addField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl));
   addField("password", TypeBool, Offset(mPasswordText, GuiTextEditCtrl));
   addField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl));
}

//------------------------------------------------------------------------------
// Life cycle

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The history slots are allocated once, here, from the historySize field, so a size set later
   // does not add slots. A negative size gives none, and saveHistory then does nothing.
   mHistoryBuf.assign(size_t(getMax(mHistorySize, 0)), std::vector<UTF16>());
   if (mText[0])
      setText(mText);
   return true;
}

bool GuiTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (smNumAwake++ == 0)
      Platform::enableIme();
   return true;
}

void GuiTextEditCtrl::onSleep()
{
   Parent::onSleep();
   if (smNumAwake > 0 && --smNumAwake == 0)
      Platform::disableIme();
}

void GuiTextEditCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   GuiControl::parentResized(oldParentExtent, newParentExtent);
   // The scroll position belongs to the old width, so the next drawText starts again from the
   // justified position.
   mTextOffsetReset = true;
}

//------------------------------------------------------------------------------
// Text

void GuiTextEditCtrl::setText(const char* text)
{
   // Editing, drawing and getScriptValue work on mTextBuffer. The parent's copy is refreshed here
   // and in setTextUTF16 but not by typing, so it can lag behind the edited text.
   if (text && text[0])
      Parent::setText(text);
   mTextBuffer.set(text ? text : "");
   mCursorPos = textLength();
}

void GuiTextEditCtrl::setTextUTF16(const UTF16* text)
{
   if (text && text[0])
   {
      UTF8* utf8 = convertUTF16toUTF8_create(text);
      Parent::setText(utf8);
      delete[] utf8;
      mTextBuffer.set(text);
   }
   else
      mTextBuffer.set("");
   mCursorPos = textLength();
}

// Interned with its case: a value is text, and "Word" must not come back as "WORD".
const char* GuiTextEditCtrl::getScriptValue() { return StringTable_insert(mTextBuffer.getUTF8(), true); }

void GuiTextEditCtrl::setScriptValue(const char* value)
{
   // No callback runs here, and the selection stays as it was; drawText drops it if it now reaches
   // past the end of the text.
   mTextBuffer.set(value ? value : "");
   // One before the end, as the field has always done; an empty text starts at 0.
   mCursorPos = getMax(textLength() - 1, 0);
}

void GuiTextEditCtrl::setCursorPos(S32 pos)
{
   pos = getMax(0, getMin(pos, textLength()));
   if (pos != mCursorPos)
   {
      mCursorPos = pos;
      setUpdate();
   }
}

void GuiTextEditCtrl::selectAllText()
{
   // The whole edited text, counted in characters (the text typed since the
   // last setText included).
   mBlockStart = 0;
   mBlockEnd = textLength();
   setUpdate();
}

void GuiTextEditCtrl::runValidate()
{
   if (!isSet(mValidateCommand))
      return;
   // The id is published before the command runs, so the validate script can find out which
   // control it was started for.
   Con::setIntVariable("$ThisControl", S32(getId()));
   Con::evaluate(mValidateCommand, false);
}

void GuiTextEditCtrl::forceValidateText() { runValidate(); }

// Command runs before the variable is written, so that script still reads the previous text from
// the variable. A result of false means the script deleted the control; the key handlers return
// right after this call and touch no member.
bool GuiTextEditCtrl::notifyChange()
{
   SimObjectPtr<GuiTextEditCtrl> self(this);
   execConsoleCallback();
   if (self.isNull())
      return false;
   if (isSet(mConsoleVariable))
      Con::setVariable(mConsoleVariable, mTextBuffer.getUTF8());
   return true;
}

void GuiTextEditCtrl::playDeniedSound() { guiPlaySound(mDeniedSound); }

std::vector<std::string> GuiTextEditCtrl::historyEntries() const
{
   std::vector<std::string> entries;
   for (S32 i = 0; i <= mHistoryLast && i < S32(mHistoryBuf.size()); i++)
   {
      // Entries are stored without a terminator, so a zero is added to a copy before the
      // conversion, which reads up to it.
      std::vector<UTF16> units = mHistoryBuf[size_t(i)];
      units.push_back(0);
      UTF8* utf8 = convertUTF16toUTF8_create(units.data());
      entries.emplace_back(utf8);
      delete[] utf8;
   }
   return entries;
}

//------------------------------------------------------------------------------
// Selection, undo, clipboard, history

bool GuiTextEditCtrl::hasSelection() const { return mBlockEnd > 0 && mBlockStart < mBlockEnd; }

void GuiTextEditCtrl::deleteSelection()
{
   // Both ends are clamped because the text may have become shorter since the selection was made.
   // With 1 to 3 selected in "hello" the result is "hlo" with the cursor at 1.
   const S32 start = getMax(0, getMin(mBlockStart, textLength()));
   const S32 end = getMax(start, getMin(mBlockEnd, textLength()));
   mTextBuffer.cut(U32(start), U32(end - start));
   mCursorPos = start;
   clearSelection();
}

void GuiTextEditCtrl::saveUndo()
{
   // There is a single undo step, so each call replaces the one before. It has to run before the
   // edit, while text, selection and cursor still belong together.
   mUndoText.set(&mTextBuffer);
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

void GuiTextEditCtrl::undo()
{
   // Swapping makes a second undo bring the change back.
   StringBuffer text(mTextBuffer);
   const S32 blockStart = mBlockStart, blockEnd = mBlockEnd, cursor = mCursorPos;
   mTextBuffer.set(&mUndoText);
   mBlockStart = mUndoBlockStart;
   mBlockEnd = mUndoBlockEnd;
   mCursorPos = mUndoCursorPos;
   mUndoText.set(&text);
   mUndoBlockStart = blockStart;
   mUndoBlockEnd = blockEnd;
   mUndoCursorPos = cursor;
}

void GuiTextEditCtrl::copyOrCut(bool cut)
{
   // A password field gives nothing to the clipboard, neither by copy nor by cut.
   if (mPasswordText || mBlockEnd <= 0)
      return;
   saveUndo();
   const S32 start = getMax(0, getMin(mBlockStart, textLength()));
   const S32 end = getMax(start, getMin(mBlockEnd, textLength()));
   UTF8* selected = mTextBuffer.createSubstringUTF8(U32(start), U32(end - start));
   Platform::writeClipboardText(selected);
   delete[] selected;
   if (cut)
   {
      mTextBuffer.cut(U32(start), U32(end - start));
      mCursorPos = start;
   }
   clearSelection();
}

void GuiTextEditCtrl::paste()
{
   const char* clip = Platform::readClipboardText();
   if (!clip || !clip[0])
      return;
   StringBuffer pasted(clip);
   saveUndo();
   if (hasSelection())
      deleteSelection();
   // The room is measured after the selection is gone, so the characters it frees can be used.
   // With a limit of 10, 8 characters and 3 of them selected, 5 remain, and a paste of 7 is cut to
   // its first 5.
   const S32 room = mMaxStrLen - textLength();
   if (room <= 0)
      return;
   const U32 count = getMin(pasted.length(), U32(room));
   mCursorPos = getMax(0, getMin(mCursorPos, textLength()));
   if (mCursorPos == textLength())
      mTextBuffer.append(pasted.getUTF16(), count);
   else
      mTextBuffer.insert(U32(mCursorPos), pasted.getUTF16(), count);
   mCursorPos += S32(count);
}

void GuiTextEditCtrl::saveHistory(bool resetBrowse)
{
   if (mHistorySize <= 0 || mHistoryBuf.empty())
      return;
   const U32 length = getMin(mTextBuffer.length(), U32(MaxHistoryChars));
   std::vector<UTF16> entry(mTextBuffer.getUTF16(), mTextBuffer.getUTF16() + length);
   // A text equal to the newest entry is not stored again, so pressing Return repeatedly on the
   // same text leaves one entry.
   if (mHistoryLast < 0 || mHistoryBuf[size_t(mHistoryLast)] != entry)
   {
      if (mHistoryLast == S32(mHistoryBuf.size()) - 1)
      {
         // Every slot is in use: the oldest goes, the rest move down.
         mHistoryBuf.erase(mHistoryBuf.begin());
         mHistoryBuf.emplace_back();
         // The entries moved down one slot, so the browse position follows to stay on the same
         // text. With A, B, C full and the position on B, saving D gives B, C, D and the position
         // goes from 1 to 0.
         if (mHistoryIndex > 0)
            mHistoryIndex--;
      }
      else
         mHistoryLast++;
      mHistoryBuf[size_t(mHistoryLast)] = entry;
   }
   if (resetBrowse)
      mHistoryIndex = mHistoryLast + 1;
}

void GuiTextEditCtrl::showHistoryEntry(S32 index)
{
   // The index must lie between 0 and mHistoryLast; nothing is checked here, so the Up and Down
   // handling tests it first.
   std::vector<UTF16> units = mHistoryBuf[size_t(index)];
   units.push_back(0);
   setTextUTF16(units.data());
}

//------------------------------------------------------------------------------
// Keys

bool GuiTextEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mActive)
      return false;
   setUpdate();

   // Backspace comes before the modifier tests, so it works the same with Shift or Ctrl held. At
   // the start of the text with nothing selected the key is still taken, but no callback runs.
   if (event.keyCode == KEY_BACKSPACE)
   {
      saveUndo();
      if (hasSelection())
         deleteSelection();
      else if (mCursorPos > 0)
      {
         mCursorPos = getMin(mCursorPos, textLength());
         mTextBuffer.cut(U32(mCursorPos - 1), 1);
         mCursorPos--;
      }
      else
         return true;
      mHistoryDirty = true;
      notifyChange();
      return true;
   }
   if (event.modifier & SI_SHIFT)
      return handleShiftKey(event);
   if (event.modifier & SI_CTRL)
      return handleCtrlKey(event);
   return handlePlainKey(event);
}

// Extends or shrinks the selection with the cursor sitting at one of its ends; that end moves and
// the other stays. Keys without a case here, such as shifted letters, go on to enterCharacter.
bool GuiTextEditCtrl::handleShiftKey(const GuiInputEvent& event)
{
   const S32 length = textLength();
   switch (event.keyCode)
   {
   case KEY_TAB:
      if (mTabComplete)
      {
         Con::executeMethodArgs(this, 2, "onTabComplete", "1");
         return true;
      }
      break;
   case KEY_END:
      mBlockStart = mCursorPos;
      mBlockEnd = length;
      mCursorPos = length;
      return true;
   case KEY_HOME:
      mBlockEnd = mCursorPos;
      mBlockStart = 0;
      mCursorPos = 0;
      return true;
   case KEY_LEFT:
      if (mCursorPos > 0 && length > 0)
      {
         // With 2 to 5 selected and the cursor at 5, Left shrinks the selection to 2 to 4.
         // Otherwise the start moves left, and without a selection the old cursor position becomes
         // its end: from 3 it selects 2 to 3.
         if (mCursorPos == mBlockEnd)
         {
            mCursorPos--;
            mBlockEnd--;
            if (mBlockEnd == mBlockStart)
               clearSelection();
         }
         else
         {
            const S32 old = mCursorPos;
            mCursorPos--;
            mBlockStart = mCursorPos;
            if (mBlockEnd == 0)
               mBlockEnd = old;
         }
      }
      return true;
   case KEY_RIGHT:
      if (mCursorPos < length)
      {
         if (mCursorPos == mBlockStart && mBlockEnd > 0)
         {
            mCursorPos++;
            mBlockStart++;
            if (mBlockStart == mBlockEnd)
               clearSelection();
         }
         else
         {
            // An end of 0 means no selection yet, so both ends are first put at the cursor. From
            // 3, Right then selects 3 to 4.
            if (mBlockEnd == 0)
               mBlockStart = mBlockEnd = mCursorPos;
            mBlockEnd++;
            mCursorPos++;
         }
      }
      return true;
   default:
      break;
   }
   return enterCharacter(event);
}

bool GuiTextEditCtrl::handleCtrlKey(const GuiInputEvent& event)
{
   // Letters that stand for other keys run again as those keys.
   auto asKey = [this](U8 keyCode, U8 modifier)
   {
      GuiInputEvent other;
      other.keyCode = keyCode;
      other.modifier = modifier;
      return onKeyDown(other);
   };

   switch (event.keyCode)
   {
   case KEY_A:
      return asKey(KEY_HOME, 0);
   case KEY_B:
      return asKey(KEY_LEFT, 0);
   case KEY_E:
      return asKey(KEY_END, 0);
   case KEY_F:
      return asKey(KEY_RIGHT, 0);
   case KEY_P:
      return asKey(KEY_UP, 0);
   case KEY_N:
      return asKey(KEY_DOWN, 0);
   case KEY_D:
      return asKey(KEY_DELETE, 0);
   case KEY_U:
      // The Ctrl modifier is kept here, so the event returns to this switch and clears the whole
      // text, where a plain Delete would remove one character or the selection.
      return asKey(KEY_DELETE, SI_LCTRL);
   case KEY_C:
      copyOrCut(false);
      return true;
   case KEY_X:
      copyOrCut(true);
      return true;
   case KEY_V:
      paste();
      notifyChange();
      return true;
   case KEY_Z:
      if (!mDragHit)
      {
         undo();
         return true;
      }
      [[fallthrough]];
   case KEY_DELETE:
      saveUndo();
      mTextBuffer.set("");
      mCursorPos = 0;
      clearSelection();
      notifyChange();
      return true;
   default:
      return false;
   }
}

bool GuiTextEditCtrl::handlePlainKey(const GuiInputEvent& event)
{
   const S32 length = textLength();
   switch (event.keyCode)
   {
   case KEY_RETURN:
   case KEY_NUMPADENTER:
   {
      // Each script step below may delete the control, so the guard is tested before members are
      // used again. With returnTab the focus-loss scripts run first, then the history is saved,
      // AltCommand and onReturn follow, and moving to the next control comes last.
      SimObjectPtr<GuiTextEditCtrl> self(this);
      const bool returnTab = mProfile && mProfile->returnTab;
      if (returnTab)
         onLoseFirstResponder();
      if (self.isNull())
         return true;
      saveHistory(true);
      mHistoryDirty = false;
      execAltConsoleCallback();
      if (self.isNull())
         return true;
      Con::executeMethodArgs(this, 1, "onReturn");
      if (!self.isNull() && returnTab && Canvas)
         Canvas->tabNext();
      return true;
   }
   case KEY_ESCAPE:
      if (isSet(mEscapeCommand))
      {
         Con::evaluate(mEscapeCommand, false);
         return true;
      }
      return GuiControl::onKeyDown(event);
   case KEY_END:
      clearSelection();
      mCursorPos = length;
      return true;
   case KEY_HOME:
      clearSelection();
      mCursorPos = 0;
      return true;
   case KEY_LEFT:
      clearSelection();
      if (mCursorPos > 0)
         mCursorPos--;
      return true;
   case KEY_RIGHT:
      clearSelection();
      if (mCursorPos < length)
         mCursorPos++;
      return true;
   case KEY_UP:
   case KEY_DOWN:
      // An edit not yet in the history is stored before browsing replaces it. With entries 0 to 2,
      // the position at 3 and a free slot, the typed text becomes entry 3; Up then shows entry 2,
      // and Down brings the typed text back.
      if (mHistoryDirty)
      {
         saveHistory(false);
         mHistoryDirty = false;
      }
      if (event.keyCode == KEY_UP)
      {
         mHistoryIndex--;
         if (mHistoryIndex < 0)
            mHistoryIndex = 0;
         else if (mHistoryIndex <= mHistoryLast)
            showHistoryEntry(mHistoryIndex);
      }
      else
      {
         mHistoryIndex++;
         // Going past the newest entry shows an empty text and parks the position one after it, so
         // repeated Down presses do not carry it further away.
         if (mHistoryIndex > mHistoryLast)
         {
            mHistoryIndex = mHistoryLast + 1;
            setText("");
         }
         else
            showHistoryEntry(mHistoryIndex);
      }
      return true;
   case KEY_INSERT:
      mInsertOn = !mInsertOn;
      return true;
   case KEY_DELETE:
   {
      saveUndo();
      bool deleted = false;
      if (hasSelection())
      {
         deleteSelection();
         deleted = true;
      }
      else if (mCursorPos < length)
      {
         mTextBuffer.cut(U32(getMax(mCursorPos, 0)), 1);
         deleted = true;
      }
      if (deleted)
      {
         mHistoryDirty = true;
         notifyChange();
      }
      return true;
   }
   case KEY_TAB:
      if (mTabComplete)
      {
         Con::executeMethodArgs(this, 2, "onTabComplete", "0");
         return true;
      }
      return GuiControl::onKeyDown(event);
   default:
      return enterCharacter(event);
   }
}

bool GuiTextEditCtrl::enterCharacter(const GuiInputEvent& event)
{
   if (event.keyCode == KEY_ESCAPE || event.keyCode == KEY_UP || event.keyCode == KEY_DOWN || event.keyCode == KEY_TAB)
      return GuiControl::onKeyDown(event);

   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   // A key without a character, or with one the font cannot show, is not typed. It goes to the
   // base control unless sinkAllKeyEvents claims it.
   if (!font || event.character == 0 || !font->hasCharacter(event.character))
      return mSinkAllKeyEvents ? true : GuiControl::onKeyDown(event);

   const UTF16 c = event.character;
   if (mProfile && mProfile->numbersOnly)
   {
      bool accepted = c >= '0' && c <= '9';
      // A minus is taken only at the very start. In insert mode it is refused when one is already
      // there; in overwrite mode it may replace the existing one.
      if (c == '-')
         accepted = mCursorPos == 0 && !(mInsertOn && mTextBuffer.getChar(0) == '-');
      if (!accepted)
      {
         playDeniedSound();
         return true;
      }
   }

   saveUndo();
   if (hasSelection())
      deleteSelection();

   const S32 length = textLength();
   mCursorPos = getMax(0, getMin(mCursorPos, length));
   // Inserting makes the text longer, so the length is tested; overwriting keeps the length, so
   // the cursor position is tested. With a limit of 5 and 5 characters, inserting at 2 is refused
   // but overwriting there is taken.
   const bool taken = mInsertOn ? length < mMaxStrLen : mCursorPos < mMaxStrLen;
   if (taken)
   {
      const UTF16 unit[2] = {c, 0};
      if (mCursorPos == length)
         mTextBuffer.append(unit, 1);
      else if (mInsertOn)
         mTextBuffer.insert(U32(mCursorPos), unit, 1);
      else
      {
         mTextBuffer.cut(U32(mCursorPos), 1);
         mTextBuffer.insert(U32(mCursorPos), unit, 1);
      }
      mCursorPos++;
   }
   else
      playDeniedSound();

   mHistoryDirty = true;
   notifyChange();
   return true;
}

//------------------------------------------------------------------------------
// Focus

void GuiTextEditCtrl::setFirstResponder()
{
   Parent::setFirstResponder();
   SimObjectPtr<GuiTextEditCtrl> self(this);
   Con::executeMethodArgs(this, 2, "onFocusChange", "1");
   if (!self.isNull())
      Platform::enableIme();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
   Platform::disableIme();
   saveHistory(true);
   // The history is saved before any script runs. The validate command, onFocusChange and
   // onValidate then follow in this order, and the guard is tested after each because it may
   // delete the control.
   SimObjectPtr<GuiTextEditCtrl> self(this);
   runValidate();
   if (self.isNull())
      return;
   Con::executeMethodArgs(this, 2, "onFocusChange", "0");
   if (self.isNull())
      return;
   Con::executeMethodArgs(this, 1, "onValidate");
   if (!self.isNull())
      setUpdate();
}

//------------------------------------------------------------------------------
// Mouse

S32 GuiTextEditCtrl::charAt(const Point2I& canvasPoint)
{
   // Returns the index of the character under the point, -1 for left of the control, -2 for right
   // of it, and the text length for a point behind the last character.
   const Point2I local = globalToLocalCoord(canvasPoint);
   if (local.x < 0)
      return -1;
   if (local.x >= mExtent.x)
      return -2;
   const S32 length = textLength();
   if (length == 0)
      return 0;
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (!font)
      return length;

   UTF16 maskUnit = 0;
   if (mPasswordText)
   {
      StringBuffer mask(mPasswordMask ? mPasswordMask : "");
      maskUnit = mask.getChar(0);
   }
   // mTextOffset is in canvas coordinates as drawText left it, so the canvas point is used here
   // and not the local one. With characters 8 pixels wide and a target of 20, the sums 8, 16 and
   // 24 pass it at index 2. Characters the font lacks add no width.
   const S32 target = canvasPoint.x - mTextOffset.x;
   S32 sum = 0;
   for (S32 i = 0; i < length; i++)
   {
      const UTF16 c = mPasswordText ? maskUnit : mTextBuffer.getChar(U32(i));
      if (!mPasswordText && !font->hasCharacter(c))
         continue;
      sum += font->lookupGlyph(c).xIncrement;
      if (sum > target)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiInputEvent& event)
{
   mDragHit = false;
   if (event.mouseClickCount >= 2)
      selectAllText();
   else
      clearSelection();

   const S32 pos = charAt(event.mousePoint);
   mCursorPos = pos == -1 ? 0 : (pos == -2 ? textLength() : pos);
   mMouseDragStart = mCursorPos;
   mouseLock();
   mDragHit = true;
   // Taking the focus runs script that may delete the control, so it comes after the cursor, the
   // drag start and the mouse lock are set.
   setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiInputEvent& event)
{
   const S32 pos = charAt(event.mousePoint);
   if (pos == -1)
      mScrollDir = -1;
   else if (pos == -2)
      mScrollDir = 1;
   else
   {
      mScrollDir = 0;
      mCursorPos = pos;
   }
   // The selection lies between the drag start and the cursor in either direction: a drag from 5
   // back to 2 selects 2 to 5. Outside the control the cursor is moved by onPreRender, and the
   // next drag event brings the selection up to date.
   mBlockStart = getMax(0, getMin(mMouseDragStart, mCursorPos));
   mBlockEnd = getMax(mMouseDragStart, mCursorPos);
   if (mBlockStart == mBlockEnd)
      clearSelection();
   setUpdate();
}

void GuiTextEditCtrl::onMouseUp(const GuiInputEvent& event)
{
   mScrollDir = 0;
   mDragHit = false;
   mouseUnlock();
   GuiControl::onMouseUp(event);
}

//------------------------------------------------------------------------------
// Drawing

void GuiTextEditCtrl::onPreRender()
{
   if (!isFirstResponder())
      return;
   mNumFramesElapsed++;
   const U32 now = Platform::virtualTimeMs();
   // Both limits must be passed before the cursor flips. At 200 ms a frame the time is up after
   // three frames, but the flip waits for the fourth, at 800 ms.
   if (now - mTimeLastCursorFlipped > 500 && mNumFramesElapsed > 3)
   {
      mCursorOn = !mCursorOn;
      mNumFramesElapsed = 0;
      mTimeLastCursorFlipped = now;
      setUpdate();
   }
   if (mDragHit)
   {
      if (mScrollDir < 0 && mCursorPos > 0)
         mCursorPos--;
      else if (mScrollDir > 0 && mCursorPos < textLength())
         mCursorPos++;
   }
}

void GuiTextEditCtrl::onRender(Point2I offset, const RectI&)
{
   const RectI ctrlRect(offset, mExtent);
   const bool focused = isFirstResponder();
   if (mProfile)
   {
      if (mProfile->opaque)
         dgl::fillRect(ctrlRect, focused ? mProfile->fillColorHL : mProfile->fillColor);
      if (mProfile->border != 0)
         drawProfileBorder(ctrlRect, mProfile);
   }
   drawText(ctrlRect, focused);
}

StringBuffer GuiTextEditCtrl::shownText() const
{
   if (!mPasswordText)
      return mTextBuffer;
   // The whole mask is added once per character, so "ab" with a mask of two characters shows four.
   // drawText scales its cursor and selection positions for this.
   StringBuffer shown;
   const StringBuffer mask(mPasswordMask ? mPasswordMask : "");
   for (U32 i = 0; i < mTextBuffer.length(); i++)
      shown.append(mask);
   return shown;
}

void GuiTextEditCtrl::drawText(const RectI& drawRect, bool isFocused)
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (!font)
      return;

   mCursorPos = getMax(0, getMin(mCursorPos, textLength()));
   const StringBuffer shown = shownText();
   const UTF16* units = shown.getUTF16();
   const S32 shownLength = S32(shown.length());

   const S32 p = mProfile->textOffset.x != 0 ? mProfile->textOffset.x : 3;
   const S32 q = mProfile->textOffset.y;
   const S32 fontHeight = S32(font->getHeight());
   mTextOffset.y = drawRect.point.y + q + (drawRect.extent.y - 2 * q - fontHeight) / 2;

   const S32 textWidth = S32(font->measureUTF16(units, U32(shownLength)));
   const S32 right = drawRect.point.x + drawRect.extent.x - p;
   S32 startX = p;
   // Justification applies only to text that fits. At a width of 200 with a margin of 3, text 50
   // wide starts at 147 when right-justified and at 75 when centred; longer text starts at the
   // left margin and scrolls.
   if (textWidth < drawRect.extent.x - p)
   {
      if (mProfile->justify == GuiControlProfile::RightJustify)
         startX = drawRect.extent.x - p - textWidth;
      else if (mProfile->justify == GuiControlProfile::CenterJustify)
         startX = (drawRect.extent.x - textWidth) / 2;
   }
   startX += drawRect.point.x;

   const ColorI fontColor = mActive ? mProfile->fontColor() : mProfile->fontColorNA();

   if (mTextOffsetReset)
   {
      mTextOffset.x = startX;
      mTextOffsetReset = false;
   }
   if (textWidth < drawRect.extent.x - p)
      mTextOffset.x = startX;
   else if (mProfile->justify == GuiControlProfile::RightJustify ||
            mProfile->justify == GuiControlProfile::CenterJustify)
   {
      // After long text gets shorter, a gap could open on the right; the text is pulled back so
      // its end meets the right margin.
      if (mTextOffset.x + textWidth < right)
         mTextOffset.x = right - textWidth;
   }

   // The mask stands for each character one for one, so the cursor's index works in the shown text too.
   const S32 cursorIndex =
       mPasswordText ? getMin(mCursorPos * S32(shownLength / getMax(textLength(), 1)), shownLength) : mCursorPos;
   Point2I cursorStart, cursorEnd;
   if (isFocused)
   {
      const S32 beforeCursor = S32(font->measureUTF16(units, U32(cursorIndex)));
      const S32 cursorGlyph = cursorIndex < shownLength ? S32(font->lookupGlyph(units[cursorIndex]).width) : p;
      const S32 quarter = drawRect.extent.x / 4;
      // Scrolling goes by a quarter of the control's width per draw, so a distant cursor is
      // reached over several draws. When less than a quarter of the width remains after the
      // cursor, the text's end is aligned with the right margin instead. The left side works the
      // same way towards the text's start.
      if (mTextOffset.x + beforeCursor + cursorGlyph >= right)
      {
         if (textWidth < quarter + beforeCursor)
            mTextOffset.x = right - textWidth;
         else
            mTextOffset.x -= quarter;
      }
      else if (mTextOffset.x + beforeCursor < drawRect.point.x + p)
      {
         if (beforeCursor < quarter)
            mTextOffset.x = drawRect.point.x + p;
         else
            mTextOffset.x += quarter;
      }
      cursorStart.set(mTextOffset.x + beforeCursor, mTextOffset.y);
      cursorEnd.set(cursorStart.x, mTextOffset.y + fontHeight);
      if (fontHeight >= drawRect.extent.y)
      {
         cursorStart.y = drawRect.point.y;
         cursorEnd.y = drawRect.point.y + drawRect.extent.y;
      }
   }
   else
      clearSelection();

   // The text may have been replaced since the selection was made; a range outside it would make
   // the runs below read past the shown text.
   if (mBlockStart > textLength() || mBlockEnd > textLength() || mBlockEnd < mBlockStart)
      clearSelection();

   // Three runs: before the selection, the selection over its highlight, the rest.
   const S32 perChar = mPasswordText ? S32(shownLength / getMax(textLength(), 1)) : 1;
   // perChar is the mask's length, so a selection of 1 to 3 under a two-character mask covers 2 to
   // 6 in the shown text. Its divisor is at least 1, which keeps an empty text from dividing by
   // zero.
   const S32 selStart = mBlockStart * perChar;
   const S32 selEnd = mBlockEnd * perChar;
   Point2I pen = mTextOffset;
   const ColorI* colors = mProfile->fontColors;
   if (selStart > 0)
   {
      dgl::setModulationColor(fontColor);
      pen.x += S32(dgl::drawTextUTF16(font, pen, units, U32(selStart), colors));
   }
   if (selEnd > selStart)
   {
      // The highlight is filled before its run is drawn, or it would cover the letters, so the
      // width has to be measured beforehand.
      const S32 runWidth = S32(font->measureUTF16(units + selStart, U32(selEnd - selStart)));
      dgl::fillRectBetween(Point2I(pen.x, drawRect.point.y),
                           Point2I(pen.x + runWidth, drawRect.point.y + drawRect.extent.y - 1),
                           mProfile->fontColorSEL());
      dgl::setModulationColor(mProfile->fontColorHL());
      pen.x += S32(dgl::drawTextUTF16(font, pen, units + selStart, U32(selEnd - selStart), colors));
   }
   if (selEnd < shownLength)
   {
      dgl::setModulationColor(fontColor);
      dgl::drawTextUTF16(font, pen, units + selEnd, U32(shownLength - selEnd), colors);
   }

   if (isFocused && mCursorOn)
      dgl::strokeLineBetween(cursorStart, cursorEnd, mProfile->cursorColor);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2, "() The edited text.")
{
   if (object->mTextBuffer.length() == 0)
      return "";
   // The text is copied into a return buffer of 1024 bytes, and that size is passed on as the
   // limit for the copy.
   char* buffer = Con::allocReturnBuffer(1024);
   object->mTextBuffer.copyToUTF8(buffer, 1024);
   return buffer;
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3, "(int position) Moves the cursor.")
{
   object->setCursorPos(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2, "() The cursor's character index.")
{
   return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "() Selects the whole text.") { object->selectAllText(); }

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "() Runs the validate script.")
{
   // This runs the validate command alone, without the onValidate and onFocusChange methods that
   // losing the focus also calls.
   object->forceValidateText();
}
