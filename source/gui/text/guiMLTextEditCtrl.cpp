// The editable markup text control.
#include "gui/text/guiMLTextEditCtrl.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"

// Turns key presses into edits of the marked-up text held by the base class. onKeyDown sorts each
// press by modifier, carries out the editing and clipboard keys itself and gives arrows, Home and
// End to moveCursor. What remains is inserted through insertCharacter when the event carries a
// character, and otherwise goes to the parent. Text, cursor and selection are shared state, and
// replacing text follows one order: delete the selection, then insert at the cursor.
IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

GuiMLTextEditCtrl::GuiMLTextEditCtrl() : mEscapeCommand(StringTable_insert(""))
{
   mLinksDisabled = true;
   mActive = true;
   mVertMoveAnchorValid = false;
}

void GuiMLTextEditCtrl::declareFields()
{
   Parent::declareFields();
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiMLTextEditCtrl));
}

void GuiMLTextEditCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // The control is at least as tall as its parent, so short text still fills it: 40 pixels of
   // text in a 200 pixel parent give 200. Taller text keeps its own height.
   Point2I extent = newExtent;
   if (GuiControl* parent = getParentControl())
      extent.y = getMax(extent.y, parent->getHeight());
   Parent::setBounds(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   if (!isFirstResponder() || !mProfile)
      return;
   Point2I top, bottom;
   ColorI color;
   getCursorGeometry(top, bottom, color);
   // Drawn after the parent's content so the cursor lies on top. The geometry is local and needs
   // the offset; the colour it returns is ignored in favour of the profile's.
   dgl::strokeLineBetween(offset + top, offset + bottom, mProfile->cursorColor);
}

void GuiMLTextEditCtrl::insertCharacter(UTF16 character)
{
   deleteSelection();
   // The zero unit ends the one-character string. Its UTF-8 form can take several bytes, so the
   // length is measured afterwards: é gives 2.
   const UTF16 units[2] = {character, 0};
   StringBuffer one(units);
   const UTF8* utf8 = one.getUTF8();
   insertText(utf8, U32(std::strlen(utf8)), mCursorPosition);
}

bool GuiMLTextEditCtrl::moveCursor(U8 keyCode)
{
   // The line list describes the last layout, so pending edits must be laid out before lineOfIndex
   // is asked.
   if (mDirty)
      reflow();
   switch (keyCode)
   {
   case KEY_HOME:
   case KEY_END:
   {
      MLLine* line = lineOfIndex(mCursorPosition);
      if (line)
      {
         // Home goes to the start of the first run where there is one, which can differ from the
         // start of the line itself.
         if (keyCode == KEY_HOME)
            mCursorPosition = line->runs ? line->runs->textStart : line->textStart;
         else
            mCursorPosition = line->textStart + line->len;
      }
      mVertMoveAnchorValid = false;
      break;
   }
   case KEY_LEFT:
      if (mCursorPosition > 0)
         mCursorPosition--;
      mVertMoveAnchorValid = false;
      break;
   case KEY_RIGHT:
      if (mCursorPosition < mTextBuffer.length())
         mCursorPosition++;
      mVertMoveAnchorValid = false;
      break;
   case KEY_UP:
   case KEY_DOWN:
   {
      MLLine* line = lineOfIndex(mCursorPosition);
      if (!line || (keyCode == KEY_UP && line == mLineList) || (keyCode == KEY_DOWN && !line->next))
         break;
      // The x position is taken at the first of a series of vertical moves and reused by the next
      // ones, so crossing a short line does not lose the column. Horizontal moves and typed
      // characters drop it.
      if (!mVertMoveAnchorValid)
      {
         Point2I top, bottom;
         ColorI color;
         getCursorGeometry(top, bottom, color);
         mVertMoveAnchor = top.x;
         mVertMoveAnchorValid = true;
      }
      // One pixel past the current line reaches its neighbour: a line at y 40 with height 16 gives
      // 39 for Up and 57 for Down.
      const Point2I target(mVertMoveAnchor, keyCode == KEY_UP ? line->y - 1 : line->y + line->height + 1);
      if (setCursorPosition(S32(textIndexAt(target))))
         mVertMoveAnchorValid = false;
      break;
   }
   default:
      return false;
   }
   revealCursor();
   return true;
}

bool GuiMLTextEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   setUpdate();
   if (event.modifier & SI_CTRL)
   {
      switch (event.keyCode)
      {
      case KEY_C:
         if (mSelectionActive)
         {
            // mSelectionEnd is the last selected position, while copyRange takes the position
            // after it.
            copyRange(mSelectionStart, mSelectionEnd + 1);
            mCursorPosition = getMin(mSelectionEnd + 1, mTextBuffer.length());
         }
         return true;
      case KEY_X:
         if (mSelectionActive)
         {
            copyRange(mSelectionStart, mSelectionEnd + 1);
            deleteSelection();
         }
         return true;
      case KEY_V:
      {
         const char* clip = Platform::readClipboardText();
         // With nothing to paste, the selection stays and the key still counts as handled.
         if (clip && clip[0])
         {
            // The clipboard text is only valid until the next platform call.
            const U32 n = U32(std::strlen(clip));
            char* copy = new char[n + 1];
            std::memcpy(copy, clip, n + 1);
            deleteSelection();
            insertText(copy, n, mCursorPosition);
            delete[] copy;
         }
         return true;
      }
      default:
         break;
      }
   }
   else if (event.modifier & SI_SHIFT)
   {
      // Only Shift+Tab goes straight to the parent, because a plain Tab is typed as text. Other
      // shifted keys continue to the character test below.
      if (event.keyCode == KEY_TAB)
         return Parent::onKeyDown(event);
   }
   else
   {
      switch (event.keyCode)
      {
      case KEY_BACKSPACE:
      case KEY_DELETE:
         if (mSelectionActive)
            deleteSelection();
         else if (event.keyCode == KEY_BACKSPACE && mCursorPosition > 0)
            eraseText(mCursorPosition - 1, mCursorPosition);
         else if (event.keyCode == KEY_DELETE && mCursorPosition < mTextBuffer.length())
            eraseText(mCursorPosition, mCursorPosition + 1);
         return true;
      case KEY_TAB:
      case KEY_RETURN:
         deleteSelection();
         insertText(event.keyCode == KEY_TAB ? "\t" : "\n", 1, mCursorPosition);
         return true;
      case KEY_ESCAPE:
         if (mEscapeCommand && mEscapeCommand[0])
         {
            Con::evaluate(mEscapeCommand);
            return true;
         }
         return Parent::onKeyDown(event);
      case KEY_END:
      case KEY_HOME:
      case KEY_LEFT:
      case KEY_UP:
      case KEY_RIGHT:
      case KEY_DOWN:
         mSelectionActive = false;
         moveCursor(event.keyCode);
         return true;
      default:
         break;
      }
   }
   // Also reached by Ctrl combinations other than C, X and V.
   if (!event.character)
      return Parent::onKeyDown(event);
   insertCharacter(event.character);
   mVertMoveAnchorValid = false;
   return true;
}
