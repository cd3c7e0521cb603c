// The debugger's source view: loading a file, markers, selection, search and
// the variable under the cursor.
#include "gui/editor/guiDebuggerCtrl.h"

#include <cctype>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiCanvas.h"
#include "platform/event.h"
#include "platform/platform.h"

// Shows a script file as rows of an array control, one FileLine for each line of text. openFile
// fills mFileView, and the font then gives the cell size that drawing, scrolling and mouse hits
// all rely on. Line numbers from callers start at 1, while rows and mFileView start at 0.
// Dragging, double clicks and searches share one block, mBlockStart to mBlockEnd, which
// onRenderCell paints in the selected row. onPreRender keeps the word under the cursor up to date,
// and onMouseDown uses it for watches.
IMPLEMENT_CONOBJECT(DbgFileView);

namespace
{
// The cast matters because isalnum is undefined for negative values, which bytes above 127 can be.
// The colon keeps a name such as $a::b in one piece.
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

/// A line as shown: every tab three spaces, no carriage returns.
std::string shownText(const char* begin, const char* end)
{
   std::string text;
   for (const char* c = begin; c < end; c++)
   {
      // Block, search and mouse positions all count in this expanded text: a tab between two
      // letters gives five characters, so the second letter is at index 4.
      if (*c == '\t')
         text += "   ";
      else if (*c != '\r')
         text += *c;
   }
   return text;
}
} // namespace

// A value of -1 means none: no stopped line, no block, no earlier match.
DbgFileView::DbgFileView()
    : mFileName(nullptr), mPCFileName(nullptr), mPCCurrentLine(-1), mbMouseDragging(false), mMouseDownChar(-1),
      mBlockStart(-1), mBlockEnd(-1), mMouseOverVarStart(-1), mMouseOverVarEnd(-1), mFindLineNumber(-1)
{
   mMouseOverVariable[0] = 0;
   mFindString[0] = 0;
   mSize.set(1, 0);
}

S32 DbgFileView::textWidth(const char* text, S32 count) const
{
   // The count is in bytes. Without a font every width is 0, so a search for the character under a
   // point at or right of the text start finds none.
   return mFont.isNull() ? 0 : S32(mFont->measureUTF8(text, U32(count)));
}

void DbgFileView::adjustCellSize()
{
   if (mFont.isNull())
      return;
   S32 widest = 1;
   // The single column must hold the longest line plus the margin: a text 300 wide gives a cell
   // 344 wide.
   for (const FileLine& line : mFileView)
      widest = getMax(widest, textWidth(line.text.c_str(), S32(line.text.size())) + TextMargin);
   mCellSize.set(widest, S32(mFont->getHeight()) + 2);
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   mMouseOverVariable[0] = 0;
   mbMouseDragging = false;
   // A file opened while there was no font left the cells unmeasured, so they are measured here
   // again before the rows are set.
   adjustCellSize();
   setSize(Point2I(1, S32(mFileView.size())));
   return true;
}

bool DbgFileView::openFile(const char* fileName)
{
   if (!fileName || !fileName[0])
      return false;
   StringTableEntry name = StringTable_insert(fileName);
   // Table entries are unique, so comparing pointers is enough. Asking for the file already shown
   // succeeds without reading it again and keeps its marks.
   if (name == mFileName)
      return true;
   // A size of 0 leads to the failure message, so an empty file is refused like a missing one.
   const U32 size = ResourceManager ? ResourceManager->getSize(fileName) : 0;
   Stream* stream = size ? ResourceManager->openStream(fileName) : nullptr;
   if (!stream)
   {
      Con::printMessage("DbgFileView: unable to open file %s.", fileName);
      return false;
   }
   std::string text(size, '\0');
   const bool read = stream->read(size, text.data());
   // Closed before the result is checked, so a failed read releases the stream too.
   ResourceManager->closeStream(stream);
   if (!read)
   {
      Con::printMessage("DbgFileView: unable to open file %s.", fileName);
      return false;
   }

   // The old file stays on view until the new text has been read. From here its lines go, and
   // their breakpoint marks with them; the stopped file and line are kept apart and survive.
   mFileName = name;
   mFileView.clear();
   setSize(Point2I(1, 0));
   const char* begin = text.c_str();
   const char* end = begin + text.size();
   // A newline at the very end adds no row: "a\nb\n" gives two lines, while "a\n\nb" gives three
   // with an empty one in the middle.
   while (begin < end)
   {
      const char* newline = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin)));
      const char* lineEnd = newline ? newline : end;
      FileLine line;
      line.text = shownText(begin, lineEnd);
      mFileView.push_back(line);
      begin = newline ? newline + 1 : end;
   }
   adjustCellSize();
   setSize(Point2I(1, S32(mFileView.size())));
   return true;
}

const char* DbgFileView::getCurrentLine() const
{
   // Before any stop is recorded, this gives an empty name, a tab and -1.
   return Con::formatToReturnBuffer("%s\t%d", mPCFileName ? mPCFileName : "", mPCCurrentLine);
}

void DbgFileView::scrollToLine(S32 lineNumber)
{
   GuiControl* parent = getParentControl();
   const S32 h = mCellSize.y;
   if (parent && h > 0)
   {
      const S32 y = getPosition().y;
      const S32 top = h * (lineNumber - 1) + y;
      if (top < 0 || top > parent->getHeight() - h)
      {
         const S32 newY = getMin(0, getMax(-(h * (lineNumber - 5)), parent->getHeight() - getHeight()));
         setPosition(Point2I(getPosition().x, newY));
         // A scroll control takes its offset from the new position, so that
         // selecting the line below finds it in view and moves nothing more.
         parent->childResized(this);
      }
   }
   setSelectedCell(Point2I(0, lineNumber - 1));
}

void DbgFileView::setCurrentLine(S32 lineNumber, bool setCurrentLine)
{
   if (setCurrentLine)
   {
      // The stop is recorded against the file now shown, so that file must be opened first.
      mPCFileName = mFileName;
      mPCCurrentLine = lineNumber;
      // With no block, the whole row of the stopped line is highlighted.
      mBlockStart = mBlockEnd = -1;
      // A negative line removes the arrow and leaves the scroll position alone.
      if (lineNumber < 0)
         return;
   }
   scrollToLine(lineNumber);
}

void DbgFileView::clearBreakPositions()
{
   for (FileLine& line : mFileView)
      line.breakPosition = line.breakpoint = false;
}

void DbgFileView::setBreakPosition(S32 lineNumber)
{
   if (lineNumber >= 1 && lineNumber <= S32(mFileView.size()))
      mFileView[size_t(lineNumber - 1)].breakPosition = true;
}

void DbgFileView::addBreakPoint(S32 lineNumber)
{
   // This mark is separate from breakPosition. A click in the margin acts only on lines with
   // breakPosition, so a breakpoint marked without it is drawn but cannot be toggled there.
   if (lineNumber >= 1 && lineNumber <= S32(mFileView.size()))
      mFileView[size_t(lineNumber - 1)].breakpoint = true;
}

void DbgFileView::removeBreakPoint(S32 lineNumber)
{
   if (lineNumber >= 1 && lineNumber <= S32(mFileView.size()))
      mFileView[size_t(lineNumber - 1)].breakpoint = false;
}

bool DbgFileView::findString(const char* text)
{
   if (!text || !text[0])
      return false;
   S32 startLine = 0, startChar = 0;
   // The same text, in either case, carries on one character after the block's start, so
   // overlapping matches count: "aa" in "aaa" is found at 0 and then at 1. Other text starts from
   // the top.
   if (mFindLineNumber >= 0 && platformStricmp(text, mFindString) == 0)
   {
      startLine = mFindLineNumber;
      startChar = mBlockStart + 1;
   }
   else
      mFindLineNumber = -1;
   platformStrncpy(mFindString, text, MaxWord);
   mFindString[MaxWord] = 0;
   const size_t length = std::strlen(mFindString);

   for (S32 i = startLine; i < S32(mFileView.size()); i++)
   {
      const std::string& line = mFileView[size_t(i)].text;
      // The sum is compared rather than a difference, because the sizes are unsigned: for a line
      // of 3 and a text of 5, subtracting would wrap to a huge limit.
      for (size_t c = i == startLine ? size_t(getMax(startChar, 0)) : 0; c + length <= line.size(); c++)
         if (platformStrnicmp(line.c_str() + c, mFindString, U32(length)) == 0)
         {
            mFindLineNumber = i;
            // Passing false scrolls and selects without moving the stopped line.
            setCurrentLine(i + 1, false);
            mBlockStart = S32(c);
            mBlockEnd = S32(c + length);
            return true;
         }
   }
   // Forgetting the match makes the next search for the same text begin at the top again.
   mFindLineNumber = -1;
   mBlockStart = mBlockEnd = -1;
   setSelectedCell(Point2I(-1, -1));
   return false;
}

//------------------------------------------------------------------------------
// Mouse and the watched variable

S32 DbgFileView::findMouseOverChar(const char* text, S32 x) const
{
   const S32 length = getMin(S32(std::strlen(text)), MaxMeasured);
   // Measures ever longer beginnings of the line until one passes x. With characters 8 wide, x =
   // 20 stops at three characters (24) and gives index 2. A negative x gives the first character.
   for (S32 i = 0; i < length; i++)
      if (textWidth(text, i + 1) > x)
         return i;
   return -1;
}

bool DbgFileView::findMouseOverVariable()
{
   mMouseOverVariable[0] = 0;
   GuiCanvas* canvas = getCanvas();
   if (!canvas || mCellSize.x <= 0 || mCellSize.y <= 0)
      return false;
   const Point2I local = globalToLocalCoord(canvas->getCursorPos());
   const S32 row = local.y / mCellSize.y;
   // The signs need their own test, because division rounds towards zero: -5 / 16 would pass as
   // row 0.
   if (local.x < 0 || local.y < 0 || local.x >= getWidth() || row >= S32(mFileView.size()))
      return false;
   const std::string& line = mFileView[size_t(row)].text;
   // Only the first 255 bytes are searched, which also ensures that any word found fits the
   // buffer.
   const std::string measured = line.substr(0, MaxWord);
   const S32 at = findMouseOverChar(measured.c_str(), local.x - TextMargin);
   if (at < 0)
      return false;
   S32 start = at;
   // Walks left to the first character that cannot be in a name, which must be the $ or %. In
   // "$a::b" with the cursor on b, it goes from 4 to 0. With the cursor on the $ it stops at once.
   // A plain word at the line's start runs to -1 and is refused.
   while (start >= 0 && isIdentifierChar(measured[size_t(start)]))
      start--;
   if (start < 0 || (measured[size_t(start)] != '$' && measured[size_t(start)] != '%'))
      return false;
   S32 end = at + 1;
   while (end < S32(measured.size()) && isIdentifierChar(measured[size_t(end)]))
      end++;
   const S32 length = getMin(end - start, MaxWord);
   std::memcpy(mMouseOverVariable, measured.c_str() + start, size_t(length));
   mMouseOverVariable[length] = 0;
   mMouseOverVarStart = start;
   mMouseOverVarEnd = start + length;
   return true;
}

void DbgFileView::onPreRender()
{
   Parent::onPreRender();
   char previous[MaxWord + 1];
   // Saved first, because the search overwrites the word it is compared with.
   std::memcpy(previous, mMouseOverVariable, sizeof(previous));
   // Words count only while a stopped line is recorded; otherwise the word is cleared, and a
   // double click has nothing to watch.
   const bool found = findMouseOverVariable() && mPCCurrentLine >= 0;
   if (!found)
      mMouseOverVariable[0] = 0;
   // The script is told of every frame without a word, and of each new word.
   if (Con::isFunction("DbgSetCursorWatch") && (!found || std::strcmp(previous, mMouseOverVariable) != 0))
      Con::executeFunctionArgs(2, "DbgSetCursorWatch", mMouseOverVariable);
}

void DbgFileView::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mCellSize.y <= 0 || local.x < 0 || local.y < 0 || local.y / mCellSize.y >= S32(mFileView.size()))
   {
      Parent::onMouseDown(event);
      return;
   }
   const S32 row = local.y / mCellSize.y;
   if (local.x <= MarkerMargin)
   {
      const FileLine& marked = mFileView[size_t(row)];
      // Only the script is asked; the mark changes when it calls setBreak or removeBreak.
      // Returning here also keeps a margin click from selecting the row.
      if (marked.breakPosition)
         Con::executeMethodArgs(this, 2, marked.breakpoint ? "onRemoveBreakPoint" : "onSetBreakPoint",
                                Con::formatIntArg(row + 1));
      return;
   }
   // Kept because the parent call moves the selection: a double click sets a watch only on a row
   // that was already selected.
   const Point2I previous = mSelectedCell;
   // The selection's script may delete the view.
   SimObjectPtr<DbgFileView> self(this);
   Parent::onMouseDown(event);
   // The script may also have opened a shorter file, so the row is checked again.
   if (self.isNull() || row >= S32(mFileView.size()))
      return;
   const FileLine& line = mFileView[size_t(row)];
   mBlockStart = mBlockEnd = -1;
   if (previous.y == row && event.mouseClickCount > 1 && mMouseOverVariable[0])
   {
      // Copied, and the block set before the call, since the handler may change the word or delete
      // the view.
      const std::string word = mMouseOverVariable;
      mBlockStart = mMouseOverVarStart;
      mBlockEnd = mMouseOverVarEnd;
      Con::executeMethodArgs(this, 2, "onSetWatch", word.c_str());
      return;
   }
   const S32 at = findMouseOverChar(line.text.c_str(), local.x - TextMargin);
   // A press beyond the text starts no drag. The lock keeps drag events coming here when the
   // cursor leaves the view.
   if (at >= 0)
   {
      mouseLock();
      setFirstResponder();
      mbMouseDragging = true;
      mMouseDownChar = at;
   }
}

void DbgFileView::onMouseDragged(const GuiInputEvent& event)
{
   if (!mbMouseDragging || mSelectedCell.y < 0 || mSelectedCell.y >= S32(mFileView.size()))
      return;
   // The drag stays in the selected row, whatever the cursor's height.
   const std::string& text = mFileView[size_t(mSelectedCell.y)].text;
   const S32 at = findMouseOverChar(text.c_str(), globalToLocalCoord(event.mousePoint).x - TextMargin);
   // Beyond the text the block ends one past the line's length, which onRenderCell accepts and
   // trims.
   if (at < 0)
   {
      mBlockStart = mMouseDownChar;
      mBlockEnd = S32(text.size()) + 1;
   }
   else if (at < mMouseDownChar)
   {
      // The end is exclusive and the pressed character stays inside: pressed at 5, a drag to 2
      // gives 2 to 6 and a drag to 8 gives 5 to 9.
      mBlockStart = at;
      mBlockEnd = mMouseDownChar + 1;
   }
   else
   {
      mBlockStart = mMouseDownChar;
      mBlockEnd = at + 1;
   }
   setUpdate();
}

void DbgFileView::onMouseUp(const GuiInputEvent&)
{
   mouseUnlock();
   mbMouseDragging = false;
}

void DbgFileView::onRenderCell(Point2I offset, Point2I cell, bool selected, bool)
{
   if (cell.y < 0 || cell.y >= S32(mFileView.size()) || !mProfile || mFont.isNull())
      return;
   const FileLine& line = mFileView[size_t(cell.y)];
   if (line.breakpoint)
   {
      dgl::setModulationColor(mProfile->fontColorHL());
      dgl::drawText(mFont, Point2I(offset.x + 4, offset.y), "#");
   }
   else if (line.breakPosition)
   {
      dgl::setModulationColor(mProfile->fontColor());
      dgl::drawText(mFont, Point2I(offset.x + 4, offset.y), "-");
   }
   // Both names are table entries, so pointers suffice; the arrow shows only in the file where
   // execution stopped.
   if (mPCFileName && mPCFileName == mFileName && cell.y + 1 == mPCCurrentLine)
   {
      dgl::setModulationColor(mProfile->fontColorHL());
      dgl::drawText(mFont, Point2I(offset.x + 12, offset.y), "=>");
   }
   // The highlight is filled before the text is drawn, or it would cover it.
   if (selected)
   {
      const S32 length = S32(line.text.size());
      if (mBlockStart == -1 && mBlockEnd == -1)
         dgl::fillRect(RectI(offset.x + 42, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6), mProfile->fillColorHL);
      else if (mBlockStart >= 0 && mBlockStart < mBlockEnd && mBlockEnd <= length + 1)
      {
         const S32 s = textWidth(line.text.c_str(), mBlockStart);
         const S32 e = textWidth(line.text.c_str(), getMin(mBlockEnd, length));
         dgl::fillRect(RectI(offset.x + TextMargin + s, offset.y - 3, e - s + 2, mCellSize.y + 6),
                       mProfile->fillColorHL);
      }
   }
   dgl::setModulationColor(line.breakpoint ? mProfile->fontColorHL() : mProfile->fontColor());
   dgl::drawText(mFont, Point2I(offset.x + TextMargin, offset.y), line.text.c_str());
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(DbgFileView, open, bool, 3, 3, "(file) Shows a script file.") { return object->openFile(argv[2]); }

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2, "() The stopped line's file and number.")
{
   return object->getCurrentLine();
}

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4, "(line, isCurrent) Scrolls to a line; marks it as stopped.")
{
   // Script removes the arrow with a negative line and true.
   object->setCurrentLine(platformAtoi(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2, "() Clears every breakable and breakpoint mark.")
{
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3, "(line) Marks a line where a breakpoint may be set.")
{
   // Marks belong to the loaded lines, so script sets them after opening a file.
   object->setBreakPosition(platformAtoi(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3, "(line) Marks a line as holding a breakpoint.")
{
   // Changes only what is drawn and calls no script.
   object->addBreakPoint(platformAtoi(argv[2]));
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3, "(line) Clears a line's breakpoint mark.")
{
   object->removeBreakPoint(platformAtoi(argv[2]));
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3, "(text) Finds the next occurrence of a text.")
{
   return object->findString(argv[2]);
}
