// The message vector view.
#include "gui/text/guiMessageVectorCtrl.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/text/guiScrollFollow.h"

// Mirrors a message vector as wrapped, drawable rows. attach registers the control as a spectator,
// and the vector then reports its lines one by one through spectatorCallback. For each added line
// the text goes through findSpecials, wrapLine and buildElements, and the results are stored in
// three arrays that share the vector's line index and must change together. recomputeRowsAndSize
// then renumbers the rows and resizes the control. Drawing and hit testing read only this stored
// layout and the vector's text, so a new width needs a fresh attachment.
IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

namespace
{
/// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
U32 utf8CharLength(U8 lead)
{
   // Each path returns at least 1, so a caller stepping through text moves forward even on
   // continuation bytes or on leads of 0xF8 and above.
   if (lead >= 0xF0 && lead < 0xF8)
      return 4;
   if (lead >= 0xE0)
      return lead < 0xF0 ? 3 : 1;
   if (lead >= 0xC0)
      return 2;
   return 1;
}
} // namespace

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
    : mMessageVector(nullptr), mLineSpacingPixels(0), mLineContinuationIndent(10), mSpecialColor(0, 0, 255, 255),
      mMaxColorIndex(9), mMouseDown(false), mMouseSpecialLine(-1), mMouseSpecialRef(-1)
{
   for (StringTableEntry& match : mAllowedMatches)
      match = StringTable_insert("");
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   // The vector holds a raw pointer to this control, so it must be unregistered before the control
   // goes away.
   if (mMessageVector)
      detach();
}

void GuiMessageVectorCtrl::declareFields()
{
   Parent::declareFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacingPixels, GuiMessageVectorCtrl));
   addField("lineContinuedIndex", TypeS32, Offset(mLineContinuationIndent, GuiMessageVectorCtrl));
   addField("allowedMatches", TypeString, Offset(mAllowedMatches, GuiMessageVectorCtrl), MaxAllowedMatches);
   addField("matchColor", TypeColorI, Offset(mSpecialColor, GuiMessageVectorCtrl));
   addField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
}

S32 GuiMessageVectorCtrl::rowHeight() const
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   // This is the step from one row to the next: a 14 pixel font with spacing 2 gives 16. Without a
   // font only the spacing is left, so callers that divide by it check for zero first.
   return (font ? S32(font->getHeight()) : 0) + mLineSpacingPixels;
}

//------------------------------------------------------------------------------
// Attachment

void GuiMessageVectorCtrl::spectatorCallback(void* spectator, MessageVector::MessageCode message, U32 argument)
{
   // The pointer is the one attach passed as this, so the cast restores the same type.
   GuiMessageVectorCtrl* self = static_cast<GuiMessageVectorCtrl*>(spectator);
   switch (message)
   {
   case MessageVector::LineAdded:
      self->onLineAdded(argument);
      break;
   case MessageVector::LineRemoved:
      self->onLineRemoved(argument);
      break;
   case MessageVector::VectorClosing:
      self->onVectorClosing();
      break;
   }
}

bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   if (!vector || !mAwake)
      return false;
   // Detaching first takes the old vector's lines out of the layout, so the two sets of lines do
   // not mix.
   if (mMessageVector)
   {
      Con::printWarning("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // Must be set before registering: registerSpectator calls back at once for each existing line,
   // and onLineAdded reads the text through this pointer.
   mMessageVector = vector;
   vector->registerSpectator(&spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   if (!mMessageVector)
   {
      Con::printWarning("GuiMessageVectorCtrl::detach: not attached!");
      return;
   }
   // The vector reports each line as removed during this call, last to first, which empties the
   // three layout arrays.
   mMessageVector->unregisterSpectator(this);
   mMessageVector = nullptr;
}

void GuiMessageVectorCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   if (mMessageVector)
   {
      // Wrapping depends on the width, so the layout is rebuilt by detaching and attaching again.
      // The pointer is saved because detach clears the member.
      MessageVector* vector = mMessageVector;
      detach();
      attach(vector);
   }
}

bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A font is required because wrapping and row height are measured with it.
   return mProfile && mProfile->getFont();
}

void GuiMessageVectorCtrl::onSleep()
{
   if (mMessageVector)
      detach();
   Parent::onSleep();
}

//------------------------------------------------------------------------------
// Lines

void GuiMessageVectorCtrl::findSpecials(const char* text, std::vector<MessageSpecial>& specials) const
{
   // Only ASCII letters are lowered, byte for byte, so positions found in the copy are valid in
   // the original text.
   std::string lower(text);
   for (char& c : lower)
      if (c >= 'A' && c <= 'Z')
         c = char(c + ('a' - 'A'));
   std::string needles[MaxAllowedMatches];
   for (U32 i = 0; i < MaxAllowedMatches; i++)
   {
      // An empty entry keeps an empty needle, which the search below skips; an empty string would
      // otherwise match at every position.
      if (!mAllowedMatches[i] || !mAllowedMatches[i][0])
         continue;
      needles[i] = std::string(mAllowedMatches[i]).substr(0, 499);
      for (char& c : needles[i])
         if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
      needles[i] += "://";
   }
   size_t pos = 0;
   while (pos < lower.size())
   {
      size_t best = std::string::npos;
      S32 bestIndex = -1;
      for (U32 i = 0; i < MaxAllowedMatches; i++)
      {
         if (needles[i].empty())
            continue;
         const size_t at = lower.find(needles[i], pos);
         // Keeps the earliest match, and on a tie the lower index. npos is the largest size_t, so
         // a failed find never wins.
         if (at < best)
         {
            best = at;
            bestIndex = S32(i);
         }
      }
      if (bestIndex < 0)
         return;
      size_t end = best;
      while (end < lower.size() && lower[end] != ' ' && lower[end] != '\t' && lower[end] != '\n')
         end++;
      specials.push_back(MessageSpecial{bestIndex, S32(best), S32(end) - 1});
      pos = end;
   }
}

void GuiMessageVectorCtrl::wrapLine(const char* text, MessageWrapping& wrapping) const
{
   auto& rows = wrapping.rows;
   const S32 length = S32(std::strlen(text));
   if (length == 0)
   {
      // An end before the start marks an empty row, so a blank line still takes up one row.
      rows.emplace_back(0, -1);
      return;
   }
   S32 start = 0;
   // Newlines belong to no row: "ab\n\ncd" gives (0, 1), the empty (3, 2) and (4, 5). A newline at
   // the very end adds no further row.
   for (S32 i = 0; i < length; i++)
      if (text[i] == '\n')
      {
         rows.emplace_back(start, i - 1);
         start = i + 1;
      }
   if (start < length)
      rows.emplace_back(start, length - 1);

   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (!font)
      return;
   const UTF8* bytes = reinterpret_cast<const UTF8*>(text);
   S32 width = mExtent.x;
   for (size_t r = 0; r < rows.size(); r++)
   {
      // Rows after the first are drawn indented, including those that follow a newline, so they
      // have less width to fill.
      if (r > 0)
         width = mExtent.x - mLineContinuationIndent;
      // Copied by value, because the insert below can move the vector's storage.
      const S32 s = rows[r].first, e = rows[r].second;
      const S32 n = e - s + 1;
      if (n < 2 || S32(font->measureUTF8Precise(bytes + s, U32(n))) <= width)
         continue;
      // The bytes of the whole characters that fit; cuts fall between characters.
      S32 fit = 0;
      while (fit < n)
      {
         const S32 next = getMin(n, fit + S32(utf8CharLength(U8(text[s + fit]))));
         if (S32(font->measureUTF8Precise(bytes + s, U32(next))) > width)
            break;
         fit = next;
      }
      if (fit >= n)
         continue;
      // d is the last byte kept on this row, relative to s. If not even one character fits, a
      // whole one is taken anyway, so the remainder gets shorter each time and the loop ends.
      S32 d = fit > 0 ? fit - 1 : getMin(n, S32(utf8CharLength(U8(text[s])))) - 1;
      if (d >= n - 1)
         continue;
      // Back to the nearest space, so words stay whole where one fits.
      S32 j = d;
      bool found = text[s + j] == ' ' || text[s + j] == '\t';
      while (!found && j > 0)
      {
         j--;
         found = text[s + j] == ' ';
      }
      // The space stays at the end of this row. If 8 bytes of "hello world" fit, d goes from 7
      // back to 5, giving (0, 5) and (6, 10). With no space found, the row is cut at d, inside the
      // word.
      if (found)
         d = j;
      rows[r].second = s + d;
      // The remainder becomes the next row, so the loop measures it in turn and splits it again if
      // needed.
      rows.insert(rows.begin() + S64(r) + 1, std::make_pair(s + d + 1, e));
   }
}

void GuiMessageVectorCtrl::buildElements(const MessageWrapping& wrapping, const std::vector<MessageSpecial>& specials,
                                         MessageElements& elements) const
{
   for (const auto& row : wrapping.rows)
   {
      std::vector<MessageElement> parts;
      S32 start = row.first;
      const S32 end = row.second;
      if (end < start)
      {
         // Keeps a placeholder part so that the row is counted; drawing and hit testing stop when
         // they meet it.
         parts.push_back(MessageElement{-1, start, end});
         elements.rows.push_back(parts);
         continue;
      }
      while (start <= end)
      {
         S32 special = -1;
         for (size_t i = 0; i < specials.size(); i++)
            if (specials[i].end >= start && specials[i].start <= end)
            {
               special = S32(i);
               break;
            }
         if (special < 0)
         {
            parts.push_back(MessageElement{-1, start, end});
            break;
         }
         const MessageSpecial& url = specials[size_t(special)];
         if (url.start > start)
            parts.push_back(MessageElement{-1, start, url.start - 1});
         // A URL is clipped to the row but keeps its index. With URL 4 to 13 and rows 0 to 9 and
         // 10 to 17, the first row gets plain 0 to 3 and URL 4 to 9, the second URL 10 to 13 and
         // plain 14 to 17.
         const S32 inner = getMax(start, url.start);
         const S32 innerEnd = getMin(end, url.end);
         parts.push_back(MessageElement{special, inner, innerEnd});
         start = innerEnd + 1;
      }
      elements.rows.push_back(parts);
   }
}

void GuiMessageVectorCtrl::recomputeRowsAndSize()
{
   S32 rows = 0;
   for (MessageElements& line : mLineElements)
   {
      // Running total: lines of 1, 3 and 2 rows start at rows 0, 1 and 4, and the control becomes
      // 6 rows tall. An empty view keeps the height of one row.
      line.firstRow = rows;
      rows += S32(line.rows.size());
   }
   setBounds(mPosition, Point2I(mExtent.x, getMax(rows, 1) * rowHeight()));
}

void GuiMessageVectorCtrl::onLineAdded(U32 index)
{
   // Must be asked before the control grows, since the new rows push its bottom below the view.
   const bool follow = guiScrollFollow::atBottom(this);
   const char* text = mMessageVector->getLine(index).text;
   std::vector<MessageSpecial> specials;
   findSpecials(text, specials);
   MessageWrapping wrapping;
   wrapLine(text, wrapping);
   MessageElements elements;
   elements.firstRow = 0;
   buildElements(wrapping, specials, elements);
   mSpecialMarkers.insert(mSpecialMarkers.begin() + index, std::move(specials));
   mLineWrappings.insert(mLineWrappings.begin() + index, std::move(wrapping));
   mLineElements.insert(mLineElements.begin() + index, std::move(elements));
   recomputeRowsAndSize();
   // atBottom is true only with a scroll control as parent, so the pointer is not null here. The
   // huge y asks for the very end.
   if (follow)
      guiScrollFollow::parentScroll(this)->scrollTo(0, 0x7FFFFFFF);
}

void GuiMessageVectorCtrl::onLineRemoved(U32 index)
{
   // Uses only the index, because deleteLine has already freed the text when it reports the
   // removal.
   if (index >= mLineElements.size())
      return;
   mSpecialMarkers.erase(mSpecialMarkers.begin() + index);
   mLineWrappings.erase(mLineWrappings.begin() + index);
   mLineElements.erase(mLineElements.begin() + index);
   recomputeRowsAndSize();
}

void GuiMessageVectorCtrl::onVectorClosing()
{
   // Does not unregister: the vector is walking its spectator list at this moment and clears it
   // afterwards. With the pointer null, later sleep or destruction does not try to detach.
   mMessageVector = nullptr;
   mSpecialMarkers.clear();
   mLineWrappings.clear();
   mLineElements.clear();
   setBounds(mPosition, Point2I(mExtent.x, rowHeight()));
}

//------------------------------------------------------------------------------
// Drawing and clicking

void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   if (!mMessageVector || !mProfile)
      return;
   GFont* font = mProfile->getFont();
   if (!font)
      return;
   const S32 height = rowHeight();
   const S32 fontHeight = S32(font->getHeight());
   const U32 maxIndex = U32(getMax(mMaxColorIndex, 0));
   S32 row = 0;
   for (U32 l = 0; l < mLineElements.size() && l < mMessageVector->getNumLines(); l++)
   {
      const UTF8* text = reinterpret_cast<const UTF8*>(mMessageVector->getLine(l).text);
      // Each line starts in the profile's colour, whatever the line before it ended with.
      ColorI color = mProfile->fontColor();
      const auto& rows = mLineElements[l].rows;
      for (size_t r = 0; r < rows.size(); r++, row++)
      {
         const S32 top = offset.y + row * height;
         // Rows outside the update area are skipped, but the loop still advances the row number,
         // so later rows keep their place.
         if (top > updateRect.point.y + updateRect.extent.y || top + fontHeight < updateRect.point.y)
            continue;
         S32 x = offset.x + (r == 0 ? 0 : mLineContinuationIndent);
         for (const MessageElement& element : rows[r])
         {
            if (element.end < element.start)
               break;
            const U32 count = U32(element.end - element.start + 1);
            U32 drawn;
            if (element.specialIndex < 0)
            {
               dgl::setModulationColor(color);
               dgl::setTextAnchorColor(mProfile->fontColor());
               drawn = dgl::drawTextUTF8(font, Point2I(x, top), text + element.start, count, mProfile->fontColors,
                                         maxIndex);
               // Reads back the colour the drawing left active, so a change made inside the text
               // continues in the next part drawn for this line.
               color = dgl::getModulationColorI();
            }
            else
            {
               // The URL colour is temporary; the earlier modulation colour is put back after
               // drawing.
               const ColorI previous = dgl::getModulationColorI();
               dgl::setModulationColor(mSpecialColor);
               dgl::setTextAnchorColor(mProfile->fontColor());
               drawn = dgl::drawTextUTF8(font, Point2I(x, top), text + element.start, count);
               dgl::setModulationColor(previous);
               const S32 y = top + S32(font->getBaseline()) + 1;
               dgl::strokeLine(x, y, x + S32(drawn), y, mSpecialColor);
            }
            x += S32(drawn);
         }
      }
   }
   dgl::resetModulationColor();
}

void GuiMessageVectorCtrl::findSpecialFromCoord(const Point2I& point, S32* line, S32* special)
{
   *line = -1;
   *special = -1;
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   const S32 height = rowHeight();
   // The height test protects the division below, as a negative line spacing can bring the row
   // height to zero or less.
   if (!mMessageVector || mLineElements.empty() || !font || height <= 0)
      return;
   if (point.x < 0 || point.y < 0 || point.x >= mExtent.x || point.y >= mExtent.y)
      return;
   const S32 row = point.y / height;
   S32 l = -1;
   for (size_t i = 0; i < mLineElements.size(); i++)
      if (mLineElements[i].firstRow <= row)
         l = S32(i);
   if (l < 0)
      return;
   const MessageElements& elements = mLineElements[size_t(l)];
   const S32 r = row - elements.firstRow;
   if (r >= S32(elements.rows.size()))
      return;
   S32 x = r == 0 ? 0 : mLineContinuationIndent;
   if (point.x < x)
      return;
   const UTF8* text = reinterpret_cast<const UTF8*>(mMessageVector->getLine(U32(l)).text);
   for (const MessageElement& element : elements.rows[size_t(r)])
   {
      if (element.end < element.start)
         break;
      x += S32(font->measureUTF8(text + element.start, U32(element.end - element.start + 1)));
      // The first part whose right edge lies beyond the point is the hit. Plain text reports its
      // line with special -1; a point past the end of the row reports -1 for both.
      if (x > point.x)
      {
         *line = l;
         *special = element.specialIndex;
         return;
      }
   }
}

void GuiMessageVectorCtrl::onMouseDown(const GuiInputEvent& event)
{
   Parent::onMouseDown(event);
   mouseUnlock();
   mMouseDown = true;
   findSpecialFromCoord(globalToLocalCoord(event.mousePoint), &mMouseSpecialLine, &mMouseSpecialRef);
}

void GuiMessageVectorCtrl::onMouseUp(const GuiInputEvent& event)
{
   Parent::onMouseUp(event);
   mouseUnlock();
   S32 line = -1, special = -1;
   findSpecialFromCoord(globalToLocalCoord(event.mousePoint), &line, &special);
   // A click needs press and release on the same URL. The parts of a wrapped URL share an index,
   // so they count as one, and the -1 test keeps two hits on plain text from matching.
   const bool clicked = mMouseDown && special != -1 && line == mMouseSpecialLine && special == mMouseSpecialRef;
   mMouseDown = false;
   mMouseSpecialLine = mMouseSpecialRef = -1;
   if (!clicked || !mMessageVector)
      return;
   const MessageSpecial& url = mSpecialMarkers[size_t(line)][size_t(special)];
   // The URL is not terminated inside the line, so it is cut out by length, with 1 added for the
   // inclusive end. The copy also stays valid if the script changes the vector.
   const std::string text(mMessageVector->getLine(U32(line)).text + url.start, size_t(url.end - url.start + 1));
   Con::executeMethodArgs(this, 2, "urlClickCallback", text.c_str());
}

//------------------------------------------------------------------------------
// Script

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3, "(MessageVector vector) Shows the vector's lines.")
{
   MessageVector* vector = dynamic_cast<MessageVector*>(Sim::lookupObject(argv[2]));
   // The cast also gives null for an object of another type, so a wrong type and an unknown name
   // share this error.
   if (!vector)
   {
      Con::printError("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2, "() Stops showing the vector.")
{
   if (!object->isAttached())
   {
      Con::printWarning("GuiMessageVectorCtrl: double detach");
      return;
   }
   object->detach();
}
