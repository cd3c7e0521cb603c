// The text object: font sizes, layout (wrap, alignment, spacing), fitting the
// object to its text, drawing with the font size nearest the screen, the
// cursor and its blink, editing, fields and script methods.
#include "Z2D/text/z2dTextObject.h"

#include <cmath>
#include <string>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/glStateCache.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Lays out a UTF-16 string in the object's box, one entry per character, and draws it from font
// sheets. The first entry of mFonts measures the text, while drawing picks the size that suits the
// line's height in pixels, so line breaks do not depend on the window. Changes mark mLayoutDirty,
// and calculateLayout() runs when getCharacterPosition() is next asked, so positions are read
// through that method. Edits end in setText(), which moves the cursor to the end, so editing
// methods save the cursor first and set it afterwards. Code that resizes the box to suit the text
// calls Parent::setSize(), because the class's own setSize() stretches the text.
IMPLEMENT_CONOBJECT(z2dTextObject);

namespace
{
// The console stores these numbers in mTextAlign, so they must match the Align constants that
// alignLine() switches on.
const EnumTable::Enums textAligns[] = {{0, "Left"}, {1, "Center"}, {2, "Right"}, {3, "Justify"}};

// Zero, tab, line feed and space end a word. A carriage return is not in the set and counts as
// part of one.
bool isBreak(UTF16 c) { return c == 0 || c == 9 || c == 10 || c == 32; }
} // namespace

namespace Z2DTextNames
{
const EnumTable textAlignTable(S32(dArrayCount(textAligns)), textAligns);
}

z2dTextObject::z2dTextObject()
    : mLayoutDirty(1), mWordWrap(false), mHideOverflow(true), mTextAlign(AlignLeft), mLineHeight(12.0f),
      mAspectRatio(1.0f), mLineSpacing(0.0f), mCharacterSpacing(0.0f), mFontName(nullptr), mCursor(0),
      mSelectionEnd(-1), mCursorVisible(0), mCursorColor(0.0f, 0.0f, 0.0f, 1.0f), mBlinkTimer(0.0f), mAutoSize(true),
      mTextField(StringTable_insert(""))
{
   // Gives mLayout its two entries for an empty text, so getCharacterPosition() has something to
   // return even before a font exists.
   setTextUTF8("");
}

z2dTextObject::~z2dTextObject() = default;

void z2dTextObject::declareFields()
{
   typedef z2dTextObject T;
   Parent::declareFields();
   // A setter that returns false has stored the value through the object's own method. One that
   // returns true has only marked the layout dirty and leaves the storing to the console. The text
   // itself lives in mText, which the getter reads; mTextField only gives the field an address.
   addAccessorField(
       "text", TypeString, Offset(mTextField, T),
       [](void* object, const char* data)
       {
          static_cast<T*>(object)->setTextUTF8(data);
          return false;
       },
       [](void* object, const char*) -> const char*
       { return Con::copyToReturnBuffer(static_cast<T*>(object)->mText.getUTF8()); },
       1, nullptr, "The text that is displayed by the object.");
   addAccessorField(
       "font", TypeString, Offset(mFontName, T),
       [](void* object, const char* data)
       {
          static_cast<T*>(object)->setFont(data);
          return false;
       },
       [](void* object, const char* data) -> const char*
       {
          StringTableEntry name = static_cast<T*>(object)->mFontName;
          return name ? name : (data ? data : "");
       },
       1, nullptr, "The name of the font to render the text with.");
   addAccessorField(
       "wordWrap", TypeBool, Offset(mWordWrap, T),
       [](void* object, const char* data)
       {
          static_cast<T*>(object)->setWordWrap(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn, 1, nullptr, "Whether or not text should automatically wrap to the next line.");
   addField("hideOverflow", TypeBool, Offset(mHideOverflow, T), 1, nullptr,
            "Whether or not text outside the object bounds should be hidden.");
   addAccessorField(
       "textAlign", TypeEnum, Offset(mTextAlign, T),
       [](void* object, const char*)
       {
          static_cast<T*>(object)->mLayoutDirty = 1;
          return true;
       },
       &defaultProtectedGetFn, 1, &Z2DTextNames::textAlignTable,
       "The alignment of the text within the object bounds.<br>Possible Values<br> -Left: Each line begins at the left "
       "bounds of the object.<br> -Right: Each line ends at the right bounds of the object.<br> -Center: Each line of "
       "text is centered within the object bounds.<br> -Justify: Text on complete lines is spaced out to fill the "
       "object bounds.<br>");
   addAccessorField(
       "lineHeight", TypeF32, Offset(mLineHeight, T),
       [](void* object, const char* data)
       {
          static_cast<T*>(object)->setLineHeight(platformAtof(data));
          return false;
       },
       &defaultProtectedGetFn, 1, nullptr,
       "The height, in world units, of each line. Normally this would be specified by the font size, but the text "
       "object is designed to scale with resolution changes, so this parameter becomes necessary.");
   addAccessorField(
       "aspectRatio", TypeF32, Offset(mAspectRatio, T),
       [](void* object, const char* data)
       {
          static_cast<T*>(object)->setAspectRatio(platformAtof(data));
          return false;
       },
       &defaultProtectedGetFn, 1, nullptr, "The ratio of a characters width to its height.");
   addAccessorField(
       "lineSpacing", TypeF32, Offset(mLineSpacing, T),
       [](void* object, const char*)
       {
          static_cast<T*>(object)->mLayoutDirty = 1;
          return true;
       },
       &defaultProtectedGetFn, 1, nullptr, "The amount of extra space to include between each line.");
   addAccessorField(
       "characterSpacing", TypeF32, Offset(mCharacterSpacing, T),
       [](void* object, const char*)
       {
          static_cast<T*>(object)->mLayoutDirty = 1;
          return true;
       },
       &defaultProtectedGetFn, 1, nullptr, "The amount of extra space to include between each character.");
   addField("autoSize", TypeBool, Offset(mAutoSize, T), 1, nullptr,
            "Whether or not the object should be scaled when the text is changed.");
   // The list replaces all sizes, and the first one that loads becomes the measuring font. The
   // font name has to be set before, since addFontSize() refuses to work without one.
   addAccessorField(
       "fontSizes", TypeF32Vector, Offset(mFontSizesField, T),
       [](void* object, const char* data)
       {
          T* o = static_cast<T*>(object);
          o->removeAllFontSizes();
          const U32 count = stringWordCount(data);
          for (U32 i = 0; i < count; i++)
             o->addFontSize(platformAtoi(stringWordAt(data, S32(i))));
          return false;
       },
       [](void* object, const char*) -> const char*
       {
          std::string sizes;
          for (const FontEntry& entry : static_cast<T*>(object)->mFonts)
             sizes += (sizes.empty() ? "" : " ") + std::to_string(entry.size);
          return Con::copyToReturnBuffer(sizes.c_str());
       },
       1, nullptr, "Space separated list of font sizes the text object should use.");
   // The colour is the blend colour inherited from the scene object, so the offset is taken
   // through the base class.
   addField("textColor", TypeColorF, consoleFieldOffset<z2dSceneObject, ColorF>(&T::mBlendColor), 1, nullptr,
            "The color of the text.");
}

//------------------------------------------------------------------------------
// Fonts

bool z2dTextObject::addFontSize(S32 size)
{
   if (!mFontName || !*mFontName)
   {
      Con::printWarning("z2dTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been "
                        "set yet.",
                        size);
      return false;
   }
   for (const FontEntry& entry : mFonts)
      if (entry.size == size)
      {
         Con::printWarning("z2dTextObject::addFontSize - Unable to create font at size %d. The font size already "
                           "exists.",
                           size);
         return false;
      }
   Resource<GFont> font;
   // A size of zero or less leaves the font null and ends in the warning below; cast to U32, a
   // negative size would ask for an enormous font.
   if (size > 0)
      font = GFont::findOrCreate(mFontName, U32(size), Con::getVariable("$GUI::fontCacheDirectory"), 0);
   if (font.isNull())
   {
      Con::printWarning("z2dTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.",
                        mFontName, size);
      return false;
   }
   // Looks up the characters 32 to 127 now, so common text has its glyphs before the first draw.
   for (UTF16 c = 32; c < 128; c++)
      font->lookupGlyph(c);
   mFonts.push_back({font, size});
   return true;
}

// The last entry moves into the gap, so the order can change. Removing 12 from 12, 24, 48 leaves
// 48, 24, and 48 now measures the text, which is why the layout is marked dirty.
void z2dTextObject::removeFontSize(S32 size)
{
   for (U32 i = 0; i < mFonts.size(); i++)
      if (mFonts[i].size == size)
      {
         mFonts[i] = mFonts.back();
         mFonts.pop_back();
         mLayoutDirty = 1;
         return;
      }
   Con::printWarning("z2dTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

// Turns a height in world units into pixels: a character 2 units high under a camera 64 units high
// on a screen of 768 lines gives 2 / 64 * 768 = 24. The fraction is dropped, so a result below one
// becomes size 0, which addFontSize() refuses.
bool z2dTextObject::addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight)
{
   if (screenHeight <= 0 || cameraHeight <= 0.0f || characterHeight <= 0.0f)
   {
      Con::printError("z2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight");
      return false;
   }
   return addFontSize(S32(characterHeight / cameraHeight * F32(screenHeight)));
}

// False does not always mean that the face was refused: with no sizes yet, the name is stored for
// later addFontSize() calls and false is returned. With sizes present, each is made again in the
// new face, and those that fail are dropped. If none is left, the name is cleared as well.
bool z2dTextObject::setFont(const char* face)
{
   mFontName = StringTable_insert(face ? face : "");
   if (mFonts.empty())
      return false;
   // The sizes are copied out and the list cleared first, because addFontSize() turns down a size
   // that is already listed.
   std::vector<S32> sizes;
   for (const FontEntry& entry : mFonts)
      sizes.push_back(entry.size);
   mFonts.clear();
   for (S32 size : sizes)
      addFontSize(size);
   mLayoutDirty = 1;
   if (mAutoSize)
      fitToText();
   if (mFonts.empty())
   {
      mFontName = StringTable_insert("");
      return false;
   }
   return true;
}

// Picks the smallest font at least as large as asked, or the largest one when all are smaller.
// With 12, 48, 24 and a request for 20, best goes from 12 to 48 and then to 24; a request for 60
// ends at 48. At least one font must exist.
const z2dTextObject::FontEntry& z2dTextObject::getFontForSize(S32 size) const
{
   if (size <= 0)
      return mFonts[0];
   const FontEntry* best = &mFonts[0];
   for (U32 i = 1; i < mFonts.size(); i++)
   {
      const FontEntry& entry = mFonts[i];
      if ((entry.size >= size && entry.size < best->size) || (best->size < size && entry.size > best->size))
         best = &entry;
   }
   return *best;
}

// Gives world units per font pixel. Both axes come from the line height, so each font size covers
// the same height in the world: a line height of 12, a font 24 pixels high and an aspect ratio of
// 0.5 give 0.5 vertically and 0.25 horizontally.
Point2F z2dTextObject::getScale(const FontEntry& font) const
{
   F32 lineHeight = mLineHeight;
   // Without a positive line height, the object's height is shared out among the lines, counted by
   // their line feeds.
   if (lineHeight <= 0.0f)
   {
      U32 lines = 1;
      for (U32 i = 0; i < mText.length(); i++)
         if (mText.getChar(i) == 10)
            lines++;
      lineHeight = getSize().y / F32(lines);
   }
   const F32 pixels = F32(getMax(font.font->getHeight(), 1u));
   const F32 sy = lineHeight / pixels;
   return Point2F(mAspectRatio * sy, sy);
}

//------------------------------------------------------------------------------
// Text

void z2dTextObject::setText(const StringBuffer& text)
{
   // The copy first: the text may be the object's own.
   const StringBuffer copy(text);
   mText = copy;
   // One entry for each character, one for the cursor's place after the last, and one more so that
   // the end index alignLine() gets for the last line stays in range.
   mLayout.setSize(mText.length() + 2);
   for (LayoutEntry& entry : mLayout)
      entry = {0.0f, 0.0f, 0.0f, 0.0f};
   mLayoutDirty = 1;
   if (!mFonts.empty() && !mWordWrap)
      fitToText();
   setCursor(S32(mText.length()), -1);
}

void z2dTextObject::setTextUTF8(const char* text) { setText(StringBuffer(text ? text : "")); }

void z2dTextObject::insertAtCursor(const UTF16* text)
{
   // Saved because setText() moves the cursor to the end. Inserting "xy" at 2 in "abcd" gives
   // "abxycd" with the cursor at 4. Selected text is not replaced, but the selection is cleared.
   const S32 cursor = mCursor;
   StringBuffer inserted(text);
   StringBuffer edited(mText);
   edited.insert(U32(cursor), inserted);
   setText(edited);
   setCursor(cursor + S32(inserted.length()), -1);
}

void z2dTextObject::setWordWrap(bool wrap)
{
   const bool was = mWordWrap;
   // Stored before fitToText() is called, which does nothing while wrapping is on. Wrapping needs
   // a given width, so switching it on ends auto size; switching it off fits the box again, and
   // that fit turns auto size back on.
   mWordWrap = wrap;
   mLayoutDirty = 1;
   if (wrap && !was)
      mAutoSize = false;
   else if (!wrap && was)
      fitToText();
}

// Once the object has had its first tick, an unwrapped box grows with its text. Both sides scale,
// because glyph widths also follow the line height: going from 12 to 18 turns a box of 40 by 12
// into 60 by 18. Parent::setSize() is used since setSize() would scale mLineHeight a second time.
void z2dTextObject::setLineHeight(F32 height)
{
   if (!mWordWrap && getFirstTickDone() && mLineHeight > 0.0f)
   {
      const F32 k = height / mLineHeight;
      Parent::setSize(z2dVector(getSize().x * k, getSize().y * k));
      updateSpatialConfig(true);
   }
   mLineHeight = height;
   mLayoutDirty = 1;
}

// Only the width follows the ratio: going from 1 to 0.5 turns a width of 40 into 20 and leaves the
// height alone.
void z2dTextObject::setAspectRatio(F32 ratio)
{
   if (!mWordWrap && getFirstTickDone() && mAspectRatio > 0.0f)
   {
      Parent::setSize(z2dVector(getSize().x * ratio / mAspectRatio, getSize().y));
      updateSpatialConfig(true);
   }
   mAspectRatio = ratio;
   mLayoutDirty = 1;
}

// Resizing the box stretches the text with it. From 40 by 20 to 80 by 30, rx is 2 and ry is 1.5,
// so the line height grows by 1.5 and the aspect ratio by 2 / 1.5; multiplied together, they make
// glyphs twice as wide. A side that was zero counts as unchanged, and a new height of zero leaves
// both values alone, which avoids dividing by ry.
void z2dTextObject::setSize(const z2dVector& size)
{
   const z2dVector old = getSize();
   const F32 rx = old.x > 0.0f ? size.x / old.x : 1.0f;
   const F32 ry = old.y > 0.0f ? size.y / old.y : 1.0f;
   Parent::setSize(size);
   if (ry > 0.0f)
   {
      mLineHeight *= ry;
      mAspectRatio *= rx / ry;
   }
   mLayoutDirty = 1;
}

//------------------------------------------------------------------------------
// Layout

F32 z2dTextObject::advanceOf(UTF16 c) { return F32(mFonts[0].font->lookupGlyph(c).xIncrement); }

// A tab is a fixed three spaces wide and does not jump to tab stops. Like advanceOf(), this gives
// unscaled pixels of the first font, so a font must exist and the caller applies the scale.
F32 z2dTextObject::tabAdvance() { return 3.0f * advanceOf(32); }

// Measures the characters after i up to the next break, in unscaled pixels. For "go far away" and
// i at the first space, k reaches 3 and the result is the width of "far". If a break or the end
// follows at once, the result is zero.
F32 z2dTextObject::measureNextWord(S32 i)
{
   const S32 n = S32(mText.length());
   const UTF16* units = mText.getUTF16();
   S32 k = 0;
   while (i + 1 + k < n && !isBreak(units[i + 1 + k]))
      k++;
   return k > 0 ? F32(mFonts[0].font->measureUTF16(units + i + 1, U32(k))) : 0.0f;
}

// Places the characters in one pass, relative to the object's centre and without rotation. Lines
// start at the left edge, and alignLine() shifts each one when its end is known. Without a font it
// returns with the layout still dirty, so a later call tries again.
void z2dTextObject::calculateLayout()
{
   if (mFonts.empty())
      return;
   const Point2F scale = getScale(mFonts[0]);
   const F32 sx = scale.x;
   const F32 sy = scale.y;
   const F32 lh = mLineHeight;
   const S32 n = S32(mText.length());
   if (S32(mLayout.size()) != n + 2)
      mLayout.setSize(U32(n + 2));
   const F32 left = -getHalfSize().x;
   const F32 right = getHalfSize().x;
   F32 x = left;
   F32 y = -getHalfSize().y;
   S32 lineStart = 0;
   // True while the current line has had no break. Only then may a word be split across lines.
   bool singleWord = true;
   // Has to follow alignLine(), since it overwrites the start of the line just finished.
   auto newLine = [&](S32 next)
   {
      lineStart = next;
      singleWord = true;
      y += mLineSpacing * sy + lh;
      x = left;
   };
   for (S32 i = 0; i < n; i++)
   {
      const UTF16 c = mText.getChar(U32(i));
      // Written before any wrap is decided, so the space or line feed that ends a line keeps its
      // place on that line.
      mLayout[i] = {x, y, 0.0f, lh};
      if (isBreak(c))
         singleWord = false;
      if (c == 9)
      {
         const F32 tab = tabAdvance() * sx;
         x += tab;
         mLayout[i].width = tab;
      }
      else if (c == 10)
      {
         alignLine(lineStart, i);
         newLine(i + 1);
      }
      else
      {
         const F32 advance = advanceOf(c);
         mLayout[i].width = advance * sx;
         if (mWordWrap && c == 32)
         {
            // At a space, the whole next word is tested together with the space. With x at 30, a
            // word of 18, a space of 4 and the right edge at 50, 52 is too far, so the word opens
            // the next line and the space stays behind on this one.
            const F32 word = (measureNextWord(i) + advanceOf(32)) * sx;
            if (x + word > right)
            {
               alignLine(lineStart, i);
               newLine(i + 1);
            }
            else
               x += (mCharacterSpacing + advance) * sx;
         }
         else if (!mWordWrap || !singleWord)
            x += (mCharacterSpacing + advance) * sx;
         else if (i + 1 < n && !isBreak(mText.getChar(U32(i + 1))) &&
                  x + advance * sx + advanceOf(mText.getChar(U32(i + 1))) * sx > right)
         {
            // A single word wider than the box is split between i and i + 1, because the next
            // character would cross the right edge. alignLine() also shifts the entry at i + 1,
            // which does no harm: the next turn of the loop writes it anew.
            alignLine(lineStart, i + 1);
            newLine(i + 1);
         }
         else
            x += (mCharacterSpacing + advance) * sx;
      }
   }
   // The entry behind the last character has no width and marks where the cursor stands at the end
   // of the text. Passing n + 1 makes it part of the last line, so it is aligned too.
   mLayout[n] = {x, y, 0.0f, lh};
   alignLine(lineStart, n + 1);
   mLayoutDirty = 0;
}

// The characters from start up to, but not including, end make up the line; the entry at end is
// its break or what follows. A line with end equal to start is left where it was laid out.
void z2dTextObject::alignLine(S32 start, S32 end)
{
   const S32 n = S32(mText.length());
   if (start < 0 || end >= S32(mLayout.size()) || end <= start)
      return;
   const F32 half = getHalfSize().x;
   const F32 firstX = mLayout[start].x;
   const F32 rightEnd = mLayout[end - 1].x + mLayout[end - 1].width;
   // Negative when the line is wider than the box. For a box 100 wide and a line from -50 to 10 it
   // is 40: centring moves the line by 20 to -30..30, and right alignment by 40 to -10..50.
   const F32 freeSpace = getSize().x - (rightEnd - firstX);
   F32 move = 0.0f;
   switch (mTextAlign)
   {
   case AlignLeft:
      move = -half - firstX;
      break;
   case AlignCenter:
      move = freeSpace * 0.5f - half - firstX;
      break;
   case AlignRight:
      move = half - rightEnd;
      break;
   case AlignJustify:
   {
      // Only lines ended by wrapping are stretched. The last line, a line closed by a line feed
      // and one that is already too wide stay at the left.
      if (end > n || end == n || mText.getChar(U32(end)) == 10 || freeSpace < 0.0f)
         return;
      S32 spaces = 0;
      for (S32 j = start; j < end; j++)
         if (mText.getChar(U32(j)) == 32)
            spaces++;
      if (spaces > 0)
      {
         // Shares the room among the spaces: 20 units over 2 spaces give 10 each, so the second
         // word moves by 10, the third by 20, and the line ends at the right edge. The space that
         // caused the wrap sits at end and is not counted.
         const F32 g = freeSpace / F32(spaces);
         // The loop starts at the second character, so a space at the very start of the line is
         // handled here.
         F32 running = mText.getChar(U32(start)) == 32 ? g : 0.0f;
         if (running > 0.0f)
            mLayout[start].width += g;
         for (S32 j = start + 1; j < end; j++)
         {
            mLayout[j].x += running;
            // The room opens behind each space, which widens to reach the next character.
            if (mText.getChar(U32(j)) == 32)
            {
               running += g;
               mLayout[j].width += g;
            }
         }
      }
      else if (end - start - 1 > 0)
      {
         // With no spaces the room goes between the characters: 20 units in a line of 5 give 5 for
         // each gap, and the characters after the first move by 5, 10, 15 and 20.
         const F32 g = freeSpace / F32(end - start - 1);
         for (S32 j = start + 1; j < end; j++)
         {
            mLayout[j - 1].width += g;
            mLayout[j].x += g * F32(j - start);
         }
      }
      return;
   }
   default:
      return;
   }
   // Runs to end inclusive, so the closing break or the cursor's entry moves along with its line.
   // The check at the top keeps that index inside mLayout.
   for (S32 j = start; j <= end; j++)
      mLayout[j].x += move;
}

// Brings the layout up to date, clamps the index and adds the render position. The result is not
// rotated: renderObject() turns it through the matrix, and getCharacterAtPoint() turns the point
// back instead.
z2dTextObject::LayoutEntry z2dTextObject::getCharacterPosition(S32 index)
{
   if (mLayoutDirty)
      calculateLayout();
   const S32 last = S32(mLayout.size()) - 1;
   LayoutEntry entry = mLayout[index < 0 ? 0 : (index > last ? last : index)];
   const z2dVector& position = getPhysics().getRenderPosition();
   entry.x += position.x;
   entry.y += position.y;
   return entry;
}

void z2dTextObject::fitToText()
{
   if (mFonts.empty() || mWordWrap)
      return;
   const Point2F scale = getScale(mFonts[0]);
   F32 widest = 0.0f;
   F32 width = 0.0f;
   S32 lines = 1;
   for (U32 i = 0; i < mText.length(); i++)
   {
      const UTF16 c = mText.getChar(i);
      if (c == 10)
      {
         widest = getMax(widest, width);
         width = 0.0f;
         lines++;
      }
      else
         width += c == 9 ? tabAdvance() : advanceOf(c);
   }
   widest = getMax(widest, width);
   const z2dVector size(widest * scale.x, F32(lines) * (mLineSpacing + mLineHeight));
   const z2dVector old = getSize();
   // A box grows about its centre, so the centre moves by half the growth to hold an edge still.
   // Left-aligned text going from 40 to 60 wide moves right by 10 and keeps its left edge; right
   // alignment moves the other way, and centred text only moves vertically. The top edge stays in
   // all cases.
   const F32 growX = (size.x - old.x) * 0.5f;
   const F32 growY = (size.y - old.y) * 0.5f;
   z2dVector position = getPosition();
   if (mTextAlign == AlignLeft || mTextAlign == AlignJustify)
      position = position + z2dVector(growX, growY);
   else if (mTextAlign == AlignCenter)
      position.y += growY;
   else
      position = position + z2dVector(-growX, growY);
   Parent::setSize(size);
   Parent::setPosition(position);
   updateSpatialConfig(true);
   // A fit switches auto size on whatever it was before, so code that wants another value has to
   // set it afterwards.
   mAutoSize = true;
   mLayoutDirty = 1;
}

//------------------------------------------------------------------------------
// The tick and drawing

void z2dTextObject::integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   // The collision and limit callbacks of the step may delete the object.
   const z2dObjectWatch self(this);
   Parent::integrateObject(sceneTime, elapsed, stats);
   if (!self.alive())
      return;
   // The cursor shows and hides by flipping its alpha, which starts at 1, between 1 and 0 each
   // time more than 0.75 of elapsed time has gathered. Any excess is dropped when the timer
   // restarts.
   mBlinkTimer += elapsed;
   if (mBlinkTimer > 0.75f)
   {
      mCursorColor.alpha = 1.0f - mCursorColor.alpha;
      mBlinkTimer = 0.0f;
   }
}

void z2dTextObject::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   // The pixel height of a line comes from the window drawing the scene; a
   // scene drawn with no window has none, and the text is left out.
   z2dSceneGraph* scene = getSceneGraph();
   z2dSceneWindow* window = scene ? dynamic_cast<z2dSceneWindow*>(scene->getCurrentRenderWindow()) : nullptr;
   if (!mFonts.empty() && window && window->getCurrentCamera().unitsPerPixel.y > 0.0f)
   {
      const F32 unitsPerPixel = window->getCurrentCamera().unitsPerPixel.y;
      // Converts the line height to whole pixels, rounding to the nearest: 12 units at 0.5 units
      // per pixel ask for a font of 24.
      const FontEntry& font = getFontForSize(S32(mLineHeight / unitsPerPixel + 0.5f));
      setBlendOptions();
      const z2dVector& position = getPhysics().getRenderPosition();
      // Layout entries already contain the object's position, so the matrix moves that position to
      // the origin, rotates and moves it back. OpenGL applies the last call to the vertices first,
      // hence the reversed order.
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glTranslatef(position.x, position.y, 0.0f);
      glRotatef(getPhysics().getRenderRotation(), 0.0f, 0.0f, 1.0f);
      glTranslatef(-position.x, -position.y, 0.0f);
      if (mText.length() > 0)
         renderLines(font);
      if (mCursorVisible)
         renderCursor(font);
      // The pop must act on the same stack as the push; the modelview matrix is then left current
      // for later drawing.
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

void z2dTextObject::renderLines(const FontEntry& entry)
{
   GFont* font = entry.font;
   GFont* first = mFonts[0].font;
   const Point2F scale = getScale(entry);
   const S32 n = S32(mText.length());
   // Asks for every glyph before drawing begins, because the lookup in the main loop can fall
   // between glBegin() and glEnd(), where texture calls are not allowed.
   for (S32 i = 0; i < n; i++)
      font->lookupGlyph(mText.getChar(U32(i)));

   MaskShader* cache = MaskShader::getInstance();
   glDisable(GL_LIGHTING);
   cache->enableTexture2D(0);
   cache->setTexEnvMode(0, GL_MODULATE);
   const ColorF blend = getBlendColour();
   const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
   cache->setColor(blend);
   const RectF clip = getWorldClipRect();
   // Stands for no sheet, so the first glyph binds its own. Following glyphs from the same sheet
   // share one glBegin() block.
   U32 bound = ~0u;
   bool begun = false;
   auto stop = [&]()
   {
      if (begun)
         glEnd();
      begun = false;
   };
   // Cuts a box to the clip rectangle: false when nothing is left.
   auto cut = [&](F32& x0, F32& y0, F32& x1, F32& y1)
   {
      x0 = getMax(x0, clip.point.x);
      y0 = getMax(y0, clip.point.y);
      x1 = getMin(x1, clip.point.x + clip.extent.x);
      y1 = getMin(y1, clip.point.y + clip.extent.y);
      return x1 > x0 && y1 > y0;
   };
   for (S32 i = 0; i < n; i++)
   {
      const UTF16 c = mText.getChar(U32(i));
      const LayoutEntry p = getCharacterPosition(i);
      if (i == mSelectionEnd)
      {
         stop();
         cache->setColor(blend);
      }
      // Selected characters get a black box first and are then drawn over it in white. The range
      // leaves out mSelectionEnd, and with -1 there no index passes. Line feeds get no box.
      if (mCursor <= i && i < mSelectionEnd && c != 10)
      {
         F32 x0 = p.x, y0 = p.y, x1 = p.x + mCharacterSpacing * scale.x + p.width, y1 = p.y + p.height;
         if (!mHideOverflow || cut(x0, y0, x1, y1))
         {
            stop();
            cache->disableTexture2D(0);
            cache->setColor(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
            glBegin(GL_QUADS);
            glVertex2f(x0, y0);
            glVertex2f(x1, y0);
            glVertex2f(x1, y1);
            glVertex2f(x0, y1);
            glEnd();
            cache->enableTexture2D(0);
            cache->setColor(white);
            // Forgets the sheet, so the next glyph binds its texture again after the untextured
            // box.
            bound = ~0u;
         }
      }
      // The first font decides which characters appear, since it also measured them. Tabs and line
      // feeds only take up room.
      if (!first->hasCharacter(c) || c == 9 || c == 10)
         continue;
      const GFont::GlyphInfo& glyph = font->lookupGlyph(c);
      // Besides having nothing to show, a glyph without width or height would divide by zero in
      // the clipping below.
      if (glyph.width == 0 || glyph.height == 0 || glyph.sheetIndex < 0)
         continue;
      const TextureRef sheet = font->getSheetTextureRef(U32(glyph.sheetIndex));
      if (sheet.glTextureName() != bound)
      {
         stop();
         bound = sheet.glTextureName();
         cache->bindTexture(0, bound, false);
      }
      F32 x0 = p.x + F32(glyph.xOrigin) * scale.x;
      // The baseline sets the glyph's top: with a baseline of 18, a yOrigin of 14 and a scale of
      // 0.5 it lies 2 units below the top of the line.
      F32 y0 = p.y + (F32(font->getBaseline()) - F32(glyph.yOrigin)) * scale.y;
      const F32 w = F32(glyph.width) * scale.x;
      const F32 h = F32(glyph.height) * scale.y;
      F32 x1 = x0 + w;
      F32 y1 = y0 + h;
      F32 u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
      if (mHideOverflow)
      {
         // The uncut corner is kept to tell afterwards which edge was cut.
         const F32 qx = x0, qy = y0;
         if (!cut(x0, y0, x1, y1))
            continue;
         // The share of the glyph that is left also trims its texture. A glyph 8 wide at -2, cut
         // by a clip edge at 0, keeps 6 of 8, so fw is 0.75 and u runs from 0.25 to 1.
         const F32 fw = (x1 - x0) / w;
         const F32 fh = (y1 - y0) / h;
         // A glyph cut at the left edge shows its right part; cut at the top, its lower part.
         if (mathFabs(clip.point.x - x0) < 0.0001f && mathFabs(qx - x0) > 0.0001f)
            u0 = 1.0f - fw;
         else
            u1 = fw;
         if (mathFabs(clip.point.y - y0) < 0.0001f && mathFabs(qy - y0) > 0.0001f)
            v0 = 1.0f - fh;
         else
            v1 = fh;
      }
      const F32 sheetSize = F32(GFont::SheetSize);
      // Fractions of the glyph become texels and then fractions of the sheet: an xOffset of 64, a
      // width of 16 and u0 at 0.25 give texel 68 before the division.
      const F32 tu0 = (F32(glyph.xOffset) + u0 * F32(glyph.width)) / sheetSize;
      const F32 tu1 = (F32(glyph.xOffset) + u1 * F32(glyph.width)) / sheetSize;
      const F32 tv0 = (F32(glyph.yOffset) + v0 * F32(glyph.height)) / sheetSize;
      const F32 tv1 = (F32(glyph.yOffset) + v1 * F32(glyph.height)) / sheetSize;
      if (!begun)
      {
         glBegin(GL_QUADS);
         begun = true;
      }
      glTexCoord2f(tu0, tv0);
      glVertex2f(x0, y0);
      glTexCoord2f(tu1, tv0);
      glVertex2f(x1, y0);
      glTexCoord2f(tu1, tv1);
      glVertex2f(x1, y1);
      glTexCoord2f(tu0, tv1);
      glVertex2f(x0, y1);
   }
   // The last block must be closed before the blend and texture state can change.
   stop();
   cache->disableBlend();
   cache->disableTexture2D(0);
}

// Draws a bar 0.5 world units wide, whatever the font size. It starts half a descent below the top
// of the line and is as tall as the baseline offset.
void z2dTextObject::renderCursor(const FontEntry& entry)
{
   const Point2F scale = getScale(entry);
   LayoutEntry p = getCharacterPosition(mCursor);
   p.y += F32(entry.font->getDescent()) * scale.y * 0.5f;
   const F32 bottom = p.y + F32(entry.font->getBaseline()) * scale.y;
   MaskShader* cache = MaskShader::getInstance();
   cache->disableTexture2D(0);
   cache->setColor(mCursorColor);
   glBegin(GL_QUADS);
   glVertex2f(p.x - 0.25f, p.y);
   glVertex2f(p.x + 0.25f, p.y);
   glVertex2f(p.x + 0.25f, bottom);
   glVertex2f(p.x - 0.25f, bottom);
   glEnd();
}

void z2dTextObject::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   z2dTextObject* text = dynamic_cast<z2dTextObject*>(target);
   if (!text)
      return;
   text->mAutoSize = false;
   text->setText(mText);
   text->setFont(mFontName ? mFontName : "");
   // The fields are written directly, because setWordWrap(), setLineHeight() and setAspectRatio()
   // may also resize the target's box.
   text->mWordWrap = mWordWrap;
   text->mHideOverflow = mHideOverflow;
   text->mTextAlign = mTextAlign;
   text->mLineHeight = mLineHeight;
   text->mAspectRatio = mAspectRatio;
   text->mLineSpacing = mLineSpacing;
   text->mCharacterSpacing = mCharacterSpacing;
   // Set after setText() and setFont(), since a fit inside either of them would switch it on.
   text->mAutoSize = mAutoSize;
   // Sizes follow the font name, which addFontSize() needs, and go in the source's order, so a
   // target that had none measures with the same first font.
   for (const FontEntry& entry : mFonts)
      text->addFontSize(entry.size);
   text->mLayoutDirty = 1;
}

//------------------------------------------------------------------------------
// Editing

void z2dTextObject::setCursor(S32 a, S32 b)
{
   // The ends may come in either order, and a negative b means no selection. In a text of 5, (4,
   // 1) becomes 1 to 4 and (3, 9) becomes 3 to 5. Afterwards mCursor lies within the text, and
   // mSelectionEnd is either negative or greater than mCursor.
   if (b >= 0 && b < a)
      std::swap(a, b);
   const S32 n = S32(mText.length());
   a = a < 0 ? 0 : (a > n ? n : a);
   b = b > n ? n : b;
   mCursor = a;
   mSelectionEnd = a == b ? -1 : b;
}

void z2dTextObject::deleteSelection()
{
   if (mSelectionEnd < 0 || mSelectionEnd > S32(mText.length()) || mSelectionEnd <= mCursor)
      return;
   // The cursor is the start of the selection, so it is also the right place after the cut:
   // removing 2 to 4 from "abcdef" leaves "abef" with the cursor at 2.
   const S32 cursor = mCursor;
   StringBuffer edited(mText);
   edited.cut(U32(cursor), U32(mSelectionEnd - cursor));
   setText(edited);
   setCursor(cursor, -1);
}

// With no selection, the character before the cursor is selected and then removed, so both cases
// share deleteSelection(). An existing selection is removed alone.
void z2dTextObject::deleteBackward()
{
   if (mSelectionEnd < 0)
   {
      if (mCursor == 0)
         return;
      setCursor(mCursor - 1, mCursor);
   }
   deleteSelection();
}

// Works like deleteBackward() with the character after the cursor, and does nothing at the end of
// the text.
void z2dTextObject::deleteForward()
{
   if (mSelectionEnd < 0)
   {
      if (mCursor >= S32(mText.length()))
         return;
      setCursor(mCursor, mCursor + 1);
   }
   deleteSelection();
}

// Gives a cursor index from 0 to the text length. The point is turned back about the centre,
// because the layout positions are not rotated.
S32 z2dTextObject::getCharacterAtPoint(const z2dVector& worldPoint)
{
   const S32 n = S32(mText.length());
   if (mFonts.empty())
      return n;
   const z2dVector centre = getPhysics().getRenderPosition();
   z2dVector point = worldPoint;
   point.rotateAbout(centre, -getPhysics().getRenderRotation());
   for (S32 i = 0; i < n; i++)
   {
      const LayoutEntry p = getCharacterPosition(i);
      // The right half of a character means the place behind it: for character 3 from x 10 with a
      // width of 4, a point at 12 or beyond gives 4.
      if (point.x >= p.x && point.x < p.x + p.width && point.y >= p.y && point.y < p.y + p.height)
         return point.x >= p.x + p.width * 0.5f ? i + 1 : i;
   }
   if (point.y <= centre.y - getHalfSize().y)
      return 0;
   if (point.y >= centre.y + getHalfSize().y)
      return n;
   for (S32 i = 0; i < n; i++)
   {
      const LayoutEntry p = getCharacterPosition(i);
      if (point.y >= p.y && point.y < p.y + p.height)
      {
         const S32 line = getLineOfCharacter(i);
         if (point.x < p.x)
            return getLineStart(line);
         // When another line follows, the index before its start is the break or last character of
         // this one, so a click beyond a line feed or wrapping space puts the cursor in front of
         // that break.
         return getLineStart(line + 1) - 1;
      }
   }
   return n;
}

RectF z2dTextObject::getTextBounds()
{
   const LayoutEntry a = getCharacterPosition(0);
   const LayoutEntry b = getCharacterPosition(S32(mText.length()));
   return RectF(a.x, a.y, b.x + b.width - a.x, b.y + b.height - a.y);
}

// Uses only the vertical part of the bounds and keeps the width, so line breaks stay as they are.
// The centre is set to hold the first line in place: a top at 10 and a height of 36 put it at 28.
void z2dTextObject::fitHeightToText()
{
   if (mFonts.empty())
      return;
   const RectF bounds = getTextBounds();
   Parent::setSize(z2dVector(getSize().x, bounds.extent.y));
   Parent::setPosition(z2dVector(getPosition().x, bounds.point.y + bounds.extent.y * 0.5f));
   mLayoutDirty = 1;
}

S32 z2dTextObject::getLineOfCharacter(S32 index)
{
   if (mFonts.empty())
      return 1;
   S32 line = 1;
   F32 y = getCharacterPosition(0).y;
   for (S32 i = 1; i <= index && i < S32(mLayout.size()); i++)
   {
      const F32 next = getCharacterPosition(i).y;
      if (mathFabs(next - y) > 0.0001f)
         line++;
      y = next;
   }
   return line;
}

// Finds the index where the line number steps up to the one asked for, and gives the text length
// for a line past the last. Each step counts lines again from the first character, so the cost
// grows quickly with long texts.
S32 z2dTextObject::getLineStart(S32 line)
{
   if (line <= 1 || mFonts.empty())
      return 0;
   const S32 n = S32(mText.length());
   for (S32 i = 1; i <= n; i++)
      if (getLineOfCharacter(i) == line && getLineOfCharacter(i - 1) == line - 1)
         return i;
   return n;
}

S32 z2dTextObject::getLineCount()
{
   const S32 n = S32(mText.length());
   if (n <= 1 || mFonts.empty())
      return 1;
   // Counts up to the last character, not the cursor's entry behind it, so a line feed at the very
   // end does not add a line.
   return getLineOfCharacter(n - 1);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dTextObject, addFontSize, bool, 3, 3, "(size) Adds the font at a pixel size.")
{
   return object->addFontSize(platformAtoi(argv[2]));
}

ConsoleMethod(z2dTextObject, removeFontSize, void, 3, 3, "(size) Removes a font size.")
{
   object->removeFontSize(platformAtoi(argv[2]));
}

ConsoleMethod(z2dTextObject, removeAllFontSizes, void, 2, 2, "() Removes every font size.")
{
   object->removeAllFontSizes();
}

ConsoleMethod(z2dTextObject, addAutoFontSize, bool, 5, 5,
              "(screenHeight, cameraHeight, characterHeight) Adds the font size a line takes on screen.")
{
   // False means either an argument that is not positive or a size that addFontSize() refused,
   // such as one already present.
   return object->addAutoFontSize(platformAtoi(argv[2]), platformAtof(argv[3]), platformAtof(argv[4]));
}
