// The console window's log view, input line and expression readout.
#include "gui/game/guiConsole.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringBuffer.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/text/guiScrollFollow.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

// Keeps three controls in step with the console from frame to frame. The log view compares its row
// count with the shared log buffer in onPreRender, resizes itself when they differ and then draws
// one entry per cell; both steps read entries only between lockLogBuffer and unlockLogBuffer. The
// input line takes Tab for completion and the page keys for a scroll control found near it, and
// passes other keys to its parent class. The readout runs its expression in onPreRender and draws
// the stored text in onRender.
IMPLEMENT_CONOBJECT(GuiConsole);
IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);
IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

//------------------------------------------------------------------------------
// The log view

GuiConsole::GuiConsole()
{
   mExtent.set(64, 64);
   mCellSize.set(1, 1);
   mSize.set(1, 0);
}

// The row count in mSize.y also records how much of the log has been measured. Going from 10 to 13
// entries measures only entries 10 to 12. A log that shrank measures none: the rows are cut to the
// new count and the column keeps its width.
void GuiConsole::onPreRender()
{
   // The rows the view has now; the extent of a new view says nothing about them.
   const S32 rowsShown = mSize.y;
   Con::ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   Con::unlockLogBuffer();
   // A new view keeps its extent until the first entry arrives.
   if (S32(count) == rowsShown)
      return;

   // Asked before the resize, because once the rows grow a view that sat at the bottom no longer
   // does.
   const bool follow = guiScrollFollow::atBottom(this);
   S32 width = 0;
   if (!mFont.isNull() && rowsShown >= 0 && U32(rowsShown) < count)
   {
      // Locked afresh because the entries may be read only under the lock; the count fetched here
      // replaces the earlier one for the rest of the method.
      Con::lockLogBuffer(entries, count);
      for (U32 i = U32(rowsShown); i < count; i++)
         width = getMax(width, S32(mFont->measureText(entries[i].mString)));
      Con::unlockLogBuffer();
      // Three pixels on each side, matching the x + 3 at which onRenderCell draws.
      width += 6;
   }
   // The column only ever widens. Even an empty first entry gives 6, more than the initial cell
   // width of 1, so this is also where the row height is first taken from the font.
   if (width > mCellSize.x)
   {
      mCellSize.x = width;
      mCellSize.y = S32(mFont->getHeight());
   }
   mSize.set(1, S32(count));
   setBounds(mPosition, Point2I(mCellSize.x, S32(count) * mCellSize.y));
   if (follow)
      scrollCellVisible(Point2I(0, S32(count) - 1));
}

void GuiConsole::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   if (!mProfile || mFont.isNull())
      return;
   Con::ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   // Copied under the lock and drawn after it: drawing may print.
   std::string text;
   Con::ConsoleLogLevel level = Con::Normal;
   Con::lockLogBuffer(entries, count);
   // The row was laid out from an earlier count, so it is checked against the current one before
   // indexing.
   const bool present = cell.y >= 0 && U32(cell.y) < count;
   if (present)
   {
      text = entries[cell.y].mString ? entries[cell.y].mString : "";
      level = entries[cell.y].mLevel;
   }
   Con::unlockLogBuffer();
   if (!present)
      return;
   switch (level)
   {
   case Con::Warning:
      dgl::setModulationColor(mProfile->fontColorHL());
      break;
   case Con::Error:
      dgl::setModulationColor(mProfile->fontColorNA());
      break;
   default:
      dgl::setModulationColor(mProfile->fontColor());
   }
   dgl::drawText(mFont, Point2I(offset.x + 3, offset.y), reinterpret_cast<const UTF8*>(text.c_str()),
                 mProfile->fontColors, 9);
}

//------------------------------------------------------------------------------
// The input line

GuiConsoleEditCtrl::GuiConsoleEditCtrl() : mUseSiblingScroller(true) { mSinkAllKeyEvents = true; }

void GuiConsoleEditCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("GuiConsoleEditCtrl");
   addField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endFieldGroup("GuiConsoleEditCtrl");
}

// Completes the name at the cursor, converting the position both ways: the UTF-8 length of the
// text before the cursor is the byte offset, and the completed text up to the new offset is
// counted back into characters. With the cursor after a single é, the character position is 1 and
// the byte offset 2.
void GuiConsoleEditCtrl::completeName(bool forward)
{
   constexpr U32 MaxInput = 1024;
   char buffer[MaxInput + 1];
   mTextBuffer.copyToUTF8(reinterpret_cast<UTF8*>(buffer), MaxInput);
   buffer[MaxInput] = 0;
   // The cursor counts characters; completion works on bytes.
   const U32 cursorChars = U32(getMax(getCursorPos(), 0));
   char* before = reinterpret_cast<char*>(mTextBuffer.createSubstringUTF8(0, cursorChars));
   // The buffer is limited to MaxInput bytes but the substring is not, so the offset is held
   // within the buffer.
   const U32 cursorBytes = getMin(U32(std::strlen(before)), U32(std::strlen(buffer)));
   delete[] before;
   const U32 newCursor = Con::tabCompleteInput(buffer, cursorBytes, MaxInput, forward);
   const std::string head(buffer, getMin(newCursor, U32(std::strlen(buffer))));
   mTextBuffer.set(reinterpret_cast<const UTF8*>(buffer));
   setCursorPos(S32(StringBuffer(reinterpret_cast<const UTF8*>(head.c_str())).length()));
}

namespace
{
/// The first scroll control in the tree below the control, depth first.
GuiScrollCtrl* findScroll(SimSet* set)
{
   // An object is tested before its own children, so an outer scroll control wins over one nested
   // inside it.
   for (SimObject* object : *set)
   {
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(object))
         return scroll;
      if (SimSet* inner = dynamic_cast<SimSet*>(object))
         if (GuiScrollCtrl* scroll = findScroll(inner))
            return scroll;
   }
   return nullptr;
}
} // namespace

bool GuiConsoleEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   setUpdate();
   if (event.keyCode == KEY_TAB)
   {
      // Tab goes forward through the matches, Shift+Tab back.
      completeName(!(event.modifier & SI_SHIFT));
      return true;
   }
   // The scroll control is looked up on the first page key and then kept. If none is found,
   // mUseSiblingScroller is cleared, so later presses skip the search and go straight to the text
   // edit.
   if ((event.keyCode == KEY_PAGE_DOWN || event.keyCode == KEY_PAGE_UP) && mUseSiblingScroller)
   {
      if (!mSiblingScroller)
         if (GuiControl* parent = getParentControl())
            mSiblingScroller = findScroll(parent);
      if (mSiblingScroller)
         return mSiblingScroller->onKeyDown(event);
      mUseSiblingScroller = false;
   }
   return Parent::onKeyDown(event);
}

//------------------------------------------------------------------------------
// The expression readout

GuiConsoleTextCtrl::GuiConsoleTextCtrl() : mConsoleExpression(nullptr) {}

void GuiConsoleTextCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("GuiConsoleTextCtrl");
   addField("expression", TypeCaseString, Offset(mConsoleExpression, GuiConsoleTextCtrl));
   endFieldGroup("GuiConsoleTextCtrl");
}

bool GuiConsoleTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->font;
   return true;
}

void GuiConsoleTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont.unlock();
}

void GuiConsoleTextCtrl::setExpression(const char* expression)
{
   mConsoleExpression = expression ? StringTable_insert(expression, true) : nullptr;
   if (!mProfile)
      return;
   // The reference count is raised only while the font is copied, which leaves it as it was found.
   mProfile->incRefCount();
   mFont = mProfile->font;
   setUpdate();
   mProfile->decRefCount();
}

const char* GuiConsoleTextCtrl::getScriptValue() { return mConsoleExpression ? mConsoleExpression : ""; }

void GuiConsoleTextCtrl::setScriptValue(const char* value) { setExpression(value); }

// Evaluation happens on each call, so side effects of the expression repeat as well. An expression
// of 1 + 2 runs as $temp = 1 + 2; and since $temp is one global shared by all readouts, its value
// is copied to mResult at once.
void GuiConsoleTextCtrl::onPreRender()
{
   if (mConsoleExpression && mConsoleExpression[0])
   {
      // The assignment's value is read back from the variable it went to.
      Con::evaluateFormatted("$temp = %s;", mConsoleExpression);
      mResult = Con::getVariable("$temp");
   }
   if (mResult.empty() || !mProfile || mFont.isNull())
      return;
   const S32 textWidth = S32(mFont->measureText(reinterpret_cast<const UTF8*>(mResult.c_str())));
   const S32 textHeight = S32(mFont->getHeight()) + 4;
   Point2I extent = mExtent;
   if (mProfile->autoSizeWidth)
   {
      // Leaves the 2-pixel margin of onRender on both sides: text 50 wide gives an extent of 54,
      // where left, centred and right justification all start at x = 2.
      extent.x = textWidth + 4;
      if (mProfile->autoSizeHeight)
         extent.y = textHeight;
   }
   else if (mProfile->autoSizeHeight)
      extent.y = textHeight;
   else
      return;
   setBounds(mPosition, extent);
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   dgl::fillRect(RectI(offset, mExtent), ColorI(255, 255, 255, 255));
   const S32 x0 = offset.x, y0 = offset.y, x1 = offset.x + mExtent.x - 1, y1 = offset.y + mExtent.y - 1;
   const ColorI outline(0, 0, 0, 0);
   dgl::strokeLine(x0, y0, x1, y0, outline);
   dgl::strokeLine(x1, y0, x1, y1, outline);
   dgl::strokeLine(x1, y1, x0, y1, outline);
   dgl::strokeLine(x0, y1, x0, y0, outline);
   if (!mResult.empty() && mProfile && !mFont.isNull())
   {
      const S32 textWidth = S32(mFont->measureText(reinterpret_cast<const UTF8*>(mResult.c_str())));
      S32 x = 2;
      if (mProfile->justify == GuiControlProfile::RightJustify)
         x = mExtent.x - textWidth - 2;
      else if (mProfile->justify == GuiControlProfile::CenterJustify)
         x = (mExtent.x - textWidth) / 2;
      dgl::setModulationColor(mProfile->fontColor());
      dgl::drawText(mFont, Point2I(offset.x + x, offset.y), reinterpret_cast<const UTF8*>(mResult.c_str()),
                    mProfile->fontColors);
   }
   renderChildControls(offset, updateRect);
}
