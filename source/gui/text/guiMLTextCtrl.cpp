// The markup text control: layout, drawing, selection, links.
#include "gui/text/guiMLTextCtrl.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiScrollParent.h"
#include "gui/core/guiSound.h"
#include "gui/text/mlMarkup.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"

// Turns marked-up text into positioned lines and draws them. Text changes normally raise mDirty;
// the next onPreRender, or a mouse query, then runs reflow, which scans the text, queues runs,
// fits them between float bitmaps and closes lines. Drawing, hit tests and cursor geometry read
// these records, which refer to the text by index. Layout records live in one store that reflow
// empties first, so no pointer to a line, run, style or link may be kept across a reflow. Fonts
// and bitmaps are cached apart and can outlive a layout; onSleep frees them all.
IMPLEMENT_CONOBJECT(GuiMLTextCtrl);

namespace
{
const UTF16 Ellipsis[] = {'.', '.', '.', 0};

/// Keeps at most maxBytes of UTF-8 text without cutting a character apart.
U32 utf8Cut(const char* text, U32 length, U32 maxBytes)
{
   // Steps back from the cut while it would fall on a continuation byte. For "a" followed by the
   // two bytes C3 A9 and a limit of 2, byte 2 is A9, so n drops to 1 and the whole second
   // character goes.
   if (length <= maxBytes)
      return length;
   U32 n = maxBytes;
   while (n > 0 && (U8(text[n]) & 0xC0) == 0x80)
      n--;
   return n;
}

bool unitsEqualNoCase(const UTF16* a, const char* b, U32 n)
{
   // Only a is lowered, so b has to be given in lower case. A b shorter than n ends the comparison
   // as unequal.
   for (U32 i = 0; i < n; i++)
   {
      UTF16 c = a[i];
      if (c >= 'A' && c <= 'Z')
         c = UTF16(c + 32);
      if (!b[i] || c != UTF16(U8(b[i])))
         return false;
   }
   return true;
}

/// Units of the text as UTF-8 in a new allocation.
char* unitsToUTF8(const UTF16* units, U32 count)
{
   // The caller owns the result and frees it with delete[].
   StringBuffer part;
   part.append(units, count);
   return part.createCopyUTF8();
}
} // namespace

GuiMLTextCtrl::GuiMLTextCtrl()
    : mLinksDisabled(false), mTabStops(nullptr), mTabStopCount(0), mCurTabStop(0), mAlpha(1.0f),
      mLayoutStore(StoreBlockSize), mResourceStore(StoreBlockSize), mLineList(nullptr), mBitmapCache(nullptr),
      mFloatBlocks(nullptr), mFontCache(nullptr), mLineTags(nullptr), mDirty(true), mCurStyle(nullptr), mCurLMargin(0),
      mCurRMargin(0), mCurJustify(0), mCurDiv(0), mCurY(0), mCurClipX(0), mLineRuns(nullptr), mLineRunsTail(&mLineRuns),
      mEmitRuns(nullptr), mEmitRunsTail(&mEmitRuns), mSentinelBlock(), mBlockList(&mSentinelBlock), mScanPos(0),
      mCurX(0), mMaxY(0), mCurLink(nullptr), mLineStart(0), mActiveLink(nullptr), mCursorPosition(0), mMaxChars(-1),
      mInitialText(StringTable_insert("")), mSelectionActive(false), mSelectionStart(0), mSelectionEnd(0),
      mVertMoveAnchor(0), mVertMoveAnchorValid(false), mMouseDownPosition(0), mMouseDownPoint(0, 0),
      mLineSpacingPixels(2), mAllowColorChars(false), mDeniedSound(nullptr)
{
   mActive = true;
   // The default sound is looked up by name and taken only if it really is an audio profile;
   // otherwise the control stays silent until deniedSound is set.
   SimObject* denied = Sim::lookupObject("InputDeniedSound");
   if (guiIsAudioProfile(denied))
      mDeniedSound = denied;
}

GuiMLTextCtrl::~GuiMLTextCtrl() { freeResources(); }

void GuiMLTextCtrl::declareFields()
{
   Parent::declareFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacingPixels, GuiMLTextCtrl));
   addField("allowColorChars", TypeBool, Offset(mAllowColorChars, GuiMLTextCtrl));
   addField("maxChars", TypeS32, Offset(mMaxChars, GuiMLTextCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiMLTextCtrl));
   addField("text", TypeCaseString, Offset(mInitialText, GuiMLTextCtrl));
}

//------------------------------------------------------------------------------
// Life cycle

bool GuiMLTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The text field fills the buffer only while that is empty, so text set before registration is
   // not overwritten.
   if (mTextBuffer.length() == 0 && mInitialText && mInitialText[0])
      setText(mInitialText, U32(std::strlen(mInitialText)));
   return true;
}

void GuiMLTextCtrl::postInspectApply()
{
   Parent::postInspectApply();
   // Unlike onAdd this replaces text that is already there, and through setText it also resets
   // cursor and selection.
   if (mInitialText && mInitialText[0])
      setText(mInitialText, U32(std::strlen(mInitialText)));
}

void GuiMLTextCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   mDirty = true;
}

bool GuiMLTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // onSleep has thrown the layout away, so it must be built again before the first draw.
   mDirty = true;
   return true;
}

void GuiMLTextCtrl::onSleep()
{
   freeResources();
   Parent::onSleep();
}

void GuiMLTextCtrl::onPreRender()
{
   if (mDirty)
      reflow();
}

const char* GuiMLTextCtrl::getScriptValue() { return getText(); }

void GuiMLTextCtrl::setScriptValue(const char* value)
{
   if (!value)
      value = "";
   setText(value, U32(std::strlen(value)));
}

//------------------------------------------------------------------------------
// Stores

template <class T> T* GuiMLTextCtrl::allocLayout() { return new (mLayoutStore.alloc(sizeof(T))) T(); }

void GuiMLTextCtrl::freeLayout()
{
   // Every layout record is plain data: the store is emptied in one step.
   mLayoutStore.freeBlocks();
   // These pointers lead into the store or depend on its records, so they must be reset together
   // with it. Clearing mActiveLink also means that a reflow during a mouse press gives up the
   // pressed link.
   mLineList = nullptr;
   mFloatBlocks = nullptr;
   mLineTags = nullptr;
   mActiveLink = nullptr;
   mTabStops = nullptr;
   mTabStopCount = 0;
   mCurStyle = nullptr;
   mCurLink = nullptr;
   mLineRuns = mEmitRuns = nullptr;
   mLineRunsTail = &mLineRuns;
   mEmitRunsTail = &mEmitRuns;
   mBlockList = &mSentinelBlock;
   mDirty = true;
}

void GuiMLTextCtrl::releaseFont(MLFontRef* font)
{
   // Purged rather than unlocked: an unlocked font would wait, whole, in the
   // resource manager until a purge that nothing asks for, and every face or
   // size that markup ever named would stay in memory.
   font->fontRes.purge();
   // The name came from unitsToUTF8 and belongs to the record. Callers unlink the record first,
   // since it is gone afterwards.
   delete[] font->faceName;
   delete font;
}

void GuiMLTextCtrl::releaseUnusedFonts()
{
   // link points at the pointer that leads to the current font, so the head and inner entries are
   // removed the same way. It advances only past fonts that stay.
   MLFontRef** link = &mFontCache;
   while (MLFontRef* font = *link)
   {
      if (font->used)
      {
         link = &font->next;
         continue;
      }
      *link = font->next;
      releaseFont(font);
   }
}

void GuiMLTextCtrl::freeResources()
{
   while (MLFontRef* font = mFontCache)
   {
      mFontCache = font->next;
      releaseFont(font);
   }
   // Emptying the store runs no destructors. They are called by hand here so that the texture
   // handles are let go before their memory is.
   for (MLBitmapRef* bitmap = mBitmapCache; bitmap; bitmap = bitmap->next)
      bitmap->~MLBitmapRef();
   mBitmapCache = nullptr;
   mResourceStore.freeBlocks();
   freeLayout();
}

GuiMLTextCtrl::MLFontRef* GuiMLTextCtrl::allocFont(const UTF16* face, U32 faceLen, U32 size)
{
   // A hit needs the same size and the same spelling, case included, and marks the font as used so
   // that the running reflow keeps it.
   char* name = unitsToUTF8(face, faceLen);
   const U32 nameLen = U32(std::strlen(name));
   for (MLFontRef* font = mFontCache; font; font = font->next)
      if (font->size == size && font->faceNameLen == nameLen && !std::strncmp(font->faceName, name, nameLen))
      {
         delete[] name;
         font->used = true;
         return font;
      }
   Resource<GFont> res = GFont::findOrCreate(name, size, Con::getVariable("$GUI::fontCacheDirectory"), 0);
   if (res.isNull())
   {
      // The caller gets null and keeps the font it had, so a bad font tag changes nothing.
      delete[] name;
      return nullptr;
   }
   MLFontRef* font = new MLFontRef();
   // Ownership of name passes to the record here; releaseFont frees it.
   font->faceName = name;
   font->faceNameLen = nameLen;
   font->size = size;
   font->fontRes = res;
   font->next = mFontCache;
   font->used = true;
   mFontCache = font;
   return font;
}

GuiMLTextCtrl::MLBitmapRef* GuiMLTextCtrl::allocBitmap(const UTF16* unitName, U32 unitLen)
{
   char* name = unitsToUTF8(unitName, unitLen);
   const U32 nameLen = U32(std::strlen(name));
   // Unlike fonts, bitmaps stay cached until freeResources, even when the text no longer names
   // them. A failed load is not remembered and is tried again at the next layout.
   for (MLBitmapRef* bitmap = mBitmapCache; bitmap; bitmap = bitmap->next)
      if (bitmap->bitmapNameLen == nameLen && !std::strncmp(bitmap->bitmapName, name, nameLen))
      {
         delete[] name;
         return bitmap;
      }
   TextureEntry* entry = TextureManager::loadTexture(name, 0, false, false, true);
   if (!entry)
   {
      delete[] name;
      return nullptr;
   }
   MLBitmapRef* bitmap = new (mResourceStore.alloc(sizeof(MLBitmapRef))) MLBitmapRef();
   bitmap->bitmapName = static_cast<char*>(mResourceStore.alloc(nameLen + 1));
   // Copies the terminator too. The name lives in the resource store, so it needs no delete of its
   // own.
   std::memcpy(bitmap->bitmapName, name, nameLen + 1);
   delete[] name;
   bitmap->bitmapNameLen = nameLen;
   bitmap->bitmapHandle = TextureRef(entry);
   bitmap->next = mBitmapCache;
   mBitmapCache = bitmap;
   return bitmap;
}

GuiMLTextCtrl::MLStyle* GuiMLTextCtrl::writableStyle()
{
   // Copy on write. Runs share a style by pointer, so once a run has taken it, an edit would
   // recolour text already laid out. Two colour tags in a row edit one record; with text between
   // them the second tag gets a copy. The copy keeps next, so a later pop still finds the outer
   // style.
   if (mCurStyle->used)
   {
      MLStyle* copy = allocLayout<MLStyle>();
      *copy = *mCurStyle;
      copy->used = false;
      mCurStyle = copy;
   }
   return mCurStyle;
}

//------------------------------------------------------------------------------
// Text

void GuiMLTextCtrl::setText(const char* text, U32 length)
{
   // The limit is applied to UTF-8 bytes here, and only when mMaxChars is above 0.
   if (mMaxChars > 0)
      length = utf8Cut(text, length, U32(mMaxChars));
   // The text may not be terminated at length.
   char* copy = new char[length + 1];
   std::memcpy(copy, text, length);
   copy[length] = 0;
   mTextBuffer.set(copy);
   delete[] copy;
   // Old positions mean nothing in the new text, so cursor and selection are reset. The layout
   // itself waits for the next onPreRender.
   mCursorPosition = 0;
   mSelectionActive = false;
   mDirty = true;
   scrollToTop();
}

void GuiMLTextCtrl::addText(const char* text, U32 length, bool reformat)
{
   // With the default of -1 the cast gives 4294967295, so the test lets any usual length pass.
   if (length >= U32(mMaxChars))
      return;
   char* copy = new char[length + 1];
   std::memcpy(copy, text, length);
   copy[length] = 0;
   mTextBuffer.append(copy);
   delete[] copy;
   // Without reformat the text is stored but mDirty stays as it was: the addition becomes visible
   // only once something else causes a reflow. A caller adding many pieces can thus ask for one
   // layout at the end.
   if (reformat)
   {
      mCursorPosition = 0;
      mSelectionActive = false;
      mDirty = true;
      scrollToTop();
   }
}

const char* GuiMLTextCtrl::getText()
{
   const U32 n = mTextBuffer.length();
   if (n == 0)
      return "";
   // Comes to 3n + 1: at most three UTF-8 bytes for each UTF-16 unit plus the terminator. Ten
   // units get 31 bytes. A surrogate pair needs four bytes for two units, so it fits as well.
   const U32 size = 3 * (n + 1) - 2;
   char* buffer = Con::allocReturnBuffer(size);
   mTextBuffer.copyToUTF8(reinterpret_cast<UTF8*>(buffer), size);
   return buffer;
}

bool GuiMLTextCtrl::setCursorPosition(S32 index)
{
   const S32 count = S32(mTextBuffer.length());
   // The result tells whether the index had to be treated as an end position: with 5 units, -1
   // goes to 0 and 5 stays at 5, both giving true, while 4 gives false.
   if (index < 0)
   {
      mCursorPosition = 0;
      return true;
   }
   if (index >= count)
   {
      mCursorPosition = U32(count);
      return true;
   }
   mCursorPosition = U32(index);
   return false;
}

void GuiMLTextCtrl::playDeniedSound()
{
   if (mDeniedSound)
      guiPlaySound(mDeniedSound);
}

void GuiMLTextCtrl::insertText(const char* text, U32 length, U32 index)
{
   char* copy = new char[length + 1];
   std::memcpy(copy, text, length);
   copy[length] = 0;
   StringBuffer incoming(copy);
   delete[] copy;
   U32 count = incoming.length();
   const U32 stored = mTextBuffer.length();
   // One unit of the limit is set aside. With mMaxChars 10, 6 units stored and 5 coming in, 12 is
   // over the limit, room is 10 - 7 = 3 and only the first 3 units go in.
   if (mMaxChars > 0 && count + stored + 1 > U32(mMaxChars))
   {
      const S32 room = mMaxChars - S32(stored + 1);
      count = room > 0 ? U32(room) : 0;
   }
   if (count == 0)
   {
      // The sound is for input refused outright; input that was merely shortened goes in without
      // it.
      if (incoming.length() > 0)
         playDeniedSound();
      return;
   }
   if (index > stored)
      index = stored;
   mTextBuffer.insert(index, incoming.getUTF16(), count);
   // A cursor at the insertion point moves behind the new text, as typing needs.
   if (mCursorPosition >= index)
      mCursorPosition += count;
   mDirty = true;
}

void GuiMLTextCtrl::eraseText(U32 start, U32 end)
{
   const U32 stored = mTextBuffer.length();
   end = getMin(end, stored);
   if (start >= end)
      return;
   mTextBuffer.cut(start, end - start);
   // The range excludes end. Erasing 3 to 7 moves a cursor at 5 to 3, one at 9 to 5, and leaves
   // one at 3 alone.
   if (mCursorPosition > start && mCursorPosition < end)
      mCursorPosition = start;
   else if (mCursorPosition >= end)
      mCursorPosition -= end - start;
   mDirty = true;
}

void GuiMLTextCtrl::deleteSelection()
{
   if (!mSelectionActive)
      return;
   mSelectionActive = false;
   const U32 start = mSelectionStart;
   // mSelectionEnd is the last selected unit, while eraseText wants the one after it, hence the 1.
   eraseText(start, mSelectionEnd + 1);
   mCursorPosition = getMin(start, mTextBuffer.length());
}

void GuiMLTextCtrl::copyRange(U32 start, U32 end)
{
   const U32 stored = mTextBuffer.length();
   end = getMin(end, stored);
   if (start >= end)
      return;
   char* text = unitsToUTF8(mTextBuffer.getUTF16() + start, end - start);
   Platform::writeClipboardText(text);
   delete[] text;
}

//------------------------------------------------------------------------------
// Layout

void GuiMLTextCtrl::emitTextRun(U32 start, U32 len)
{
   // With no width between the margins nothing could ever be placed, so the text is left out of
   // the layout.
   if (mCurLMargin >= mCurRMargin)
      return;
   MLTextRun* run = allocLayout<MLTextRun>();
   run->textStart = start;
   run->len = len;
   // Freezes the style: the next change through writableStyle must make a copy now that this run
   // refers to it.
   mCurStyle->used = true;
   run->style = mCurStyle;
   run->link = mCurLink;
   GFont* font = mCurStyle->font->fontRes;
   run->baseline = font->getBaseline();
   run->descent = font->getDescent();
   *mEmitRunsTail = run;
   mEmitRunsTail = &run->next;
}

// Moves queued runs into one gap of the current line and returns whether it took any. When
// wrapping, it splits the run that overflows and closes the line. When clipping, it takes every
// queued run, cutting or emptying those that do not fit, so nothing is left for a next line. The
// queue mEmitRuns always starts with the first run not yet placed.
bool GuiMLTextCtrl::fitRuns(S32 spanWidth)
{
   const UTF16* text = mTextBuffer.getUTF16();
   const bool clipMode = mCurClipX != 0;
   S32 used = 0;
   bool clipHit = false;
   bool anyClipped = false;
   bool lineEnds = false;
   MLTextRun* fitted = nullptr;
   MLTextRun** fittedTail = &fitted;
   MLTextRun* lastWhole = nullptr;
   U32 fittedCount = 0;

   // Removing the last queued run must also point the tail back at the head, or the next
   // emitTextRun would append to a run that has already left the queue.
   auto takeRun = [&](MLTextRun* run)
   {
      mEmitRuns = run->next;
      if (!mEmitRuns)
         mEmitRunsTail = &mEmitRuns;
      run->next = nullptr;
      *fittedTail = run;
      fittedTail = &run->next;
      fittedCount++;
      used += run->width;
   };

   while (mEmitRuns && !lineEnds)
   {
      MLTextRun* run = mEmitRuns;
      GFont* font = run->style->font->fontRes;
      const UTF16* runText = text + run->textStart;
      const U32 room = U32(getMax(spanWidth - used, 0));
      if (!clipMode)
      {
         const U32 n = font->findBreakIndex(runText, run->len, room, true);
         if (n == 0)
            break;
         // A cut that is not after a space would split a word. If this gap already holds a run,
         // the whole run waits for the next gap; as the first run it is cut, because waiting might
         // bring no wider place.
         if (n < run->len && runText[n - 1] != ' ' && fittedCount > 0)
            break;
         run->width = S32(font->measureUTF16Precise(runText, n));
         if (n < run->len)
         {
            // The rest goes on after this span, on the next line.
            MLTextRun* rest = allocLayout<MLTextRun>();
            *rest = *run;
            rest->textStart = run->textStart + n;
            rest->len = run->len - n;
            run->len = n;
            run->next = rest;
            // If the split run was the last one queued, the tail must move on to the remainder, so
            // that later runs are linked behind it.
            if (mEmitRunsTail == &run->next)
               mEmitRunsTail = &rest->next;
            lineEnds = true;
         }
         takeRun(run);
         continue;
      }

      const U32 n = font->findBreakIndex(runText, run->len, room, false);
      if (n == 0)
      {
         // Emptied: it still ends where its text ended, so the line's text range covers it.
         run->textStart += run->len;
         run->len = 0;
         run->width = 0;
         clipHit = true;
      }
      else if (n == run->len)
      {
         run->width = S32(font->measureUTF16Precise(runText, n));
         lastWhole = run;
      }
      else
      {
         // The run is cut again, this time leaving room for the ellipsis. In a span of 100 with 40
         // used and dots 12 wide, the text gets at most 48.
         const S32 dots = S32(font->measureUTF16Precise(Ellipsis, 3));
         const S32 left = spanWidth - used - dots;
         const U32 k = left > 0 ? font->findBreakIndex(runText, run->len, U32(left), false) : 0;
         if (k == 0)
         {
            run->textStart += run->len;
            run->len = 0;
            run->width = 0;
            clipHit = true;
         }
         else
         {
            run->len = k;
            run->isClipped = true;
            // The cut run claims all that is left of the span, so later runs find a room of 0.
            run->width = spanWidth - used;
            anyClipped = true;
         }
      }
      takeRun(run);
   }

   // Here a later run was emptied but no ellipsis was set, so the last run that fitted has to
   // carry it. With a span of 100, 95 used, that run 30 wide and dots of 12: before is 65, its
   // text may take 23 and its width becomes 35.
   if (clipHit && !anyClipped && lastWhole)
   {
      // Leave room for the ellipsis after the last whole run.
      GFont* font = lastWhole->style->font->fontRes;
      const S32 dots = S32(font->measureUTF16Precise(Ellipsis, 3));
      const S32 before = used - lastWhole->width;
      const S32 left = spanWidth - before - dots;
      const U32 k = left > 0 ? font->findBreakIndex(text + lastWhole->textStart, lastWhole->len, U32(left), false) : 0;
      lastWhole->len = k;
      lastWhole->isClipped = k > 0;
      lastWhole->width = k > 0 ? spanWidth - before : 0;
      used = before + lastWhole->width;
   }

   if (!fitted)
      return false;
   // Justification works on this gap, not on the full line, so text beside a float is aligned
   // within the space that is left. With a span of 200 and 140 used, right moves by 60 and centre
   // by 30.
   const S32 slack = spanWidth - used;
   if (mCurJustify == 1)
      mCurX += slack;
   else if (mCurJustify == 2)
      mCurX += slack / 2;
   for (MLTextRun* run = fitted; run; run = run->next)
   {
      run->x = mCurX;
      mCurX += run->width;
   }
   *mLineRunsTail = fitted;
   mLineRunsTail = fittedTail;
   // The position passed hardly matters here: the line has runs, so finishLine takes its end from
   // the last of them.
   if (lineEnds)
      finishLine(mScanPos);
   return true;
}

// Places all queued runs, going from gap to gap along the floats and from line to line. The floats
// in mBlockList are met from left to right with the sentinel at the control's right edge as the
// last. With a float at 0 of width 80 in a control 300 wide, mCurX first jumps to 80, then the
// sentinel ends a gap of 220.
void GuiMLTextCtrl::emitPendingRuns()
{
   S32 idlePasses = 0;
   while (mEmitRuns)
   {
      bool placed = false;
      const bool floatBeside = mBlockList != &mSentinelBlock;
      for (MLFloatBlock* block = mBlockList; block && mEmitRuns; block = block->nextBlocker)
      {
         if (mCurX >= block->x && mCurX < block->x + block->width)
         {
            mCurX = block->x + block->width;
            continue;
         }
         if (mCurX >= block->x)
            continue;
         S32 end = getMin(block->x, mCurRMargin);
         if (mCurClipX)
            end = getMin(end, mCurClipX);
         if (end > mCurX)
         {
            const S32 yBefore = mCurY;
            placed |= fitRuns(end - mCurX);
            // A fitting that ended the line starts the walk again on the new line.
            if (mCurY != yBefore)
               break;
         }
         if (mEmitRuns)
            mCurX = block->x + block->width;
      }
      if (!mEmitRuns)
         break;
      // Beside a float the text can still move down to where the line is wider, so such passes do
      // not count. The first idle pass may have begun in the middle of a line; finishLine then
      // gives the next one a fresh start.
      if (!placed && !floatBeside && ++idlePasses >= 2)
      {
         // Nothing fits even on an empty line: the runs are dropped.
         mEmitRuns = nullptr;
         mEmitRunsTail = &mEmitRuns;
         break;
      }
      // When fitRuns has just closed the line itself, the new line is still empty and closing it
      // again would insert a blank one.
      if (!placed || mCurX > mCurLMargin || mLineRuns)
         finishLine(mEmitRuns->textStart);
   }
}

void GuiMLTextCtrl::finishLine(U32 textPos)
{
   // A clip lasts to the end of its line at most.
   mCurClipX = 0;
   MLLine* line = allocLayout<MLLine>();
   line->y = mCurY;
   line->divStyle = mCurDiv;
   line->runs = mLineRuns;
   // An empty line is as high as the current font, so blank lines keep their space.
   if (!mLineRuns)
      line->height = mCurStyle && mCurStyle->font ? S32(mCurStyle->font->fontRes->getHeight()) : 0;
   else
   {
      U32 maxBaseline = 0, maxDescent = 0;
      MLTextRun* last = mLineRuns;
      for (MLTextRun* run = mLineRuns; run; run = run->next)
      {
         maxBaseline = getMax(maxBaseline, run->baseline);
         maxDescent = getMax(maxDescent, run->descent);
         last = run;
      }
      // Runs share one baseline. With baselines 12 and 20 and descents 4 and 5 the line is 25
      // high, and the first run sits 8 pixels below the line's top.
      line->height = S32(maxBaseline + maxDescent);
      for (MLTextRun* run = mLineRuns; run; run = run->next)
         run->y = line->y + S32(maxBaseline) - S32(run->baseline);
      textPos = last->textStart + last->len;
   }
   // A line never ends before the text still waiting to be placed.
   if (mEmitRuns && !mLineRuns)
      textPos = getMin(textPos, mEmitRuns->textStart);
   // Each line starts where the previous one ended, markup included, so the lines cover the text
   // without gaps and lineOfIndex can rely on their ends. Without this limit an early position
   // would make the unsigned length wrap around.
   textPos = getMax(textPos, mLineStart);
   line->textStart = mLineStart;
   line->len = textPos - mLineStart;
   mLineStart = textPos;

   MLLine** tail = &mLineList;
   while (*tail)
      tail = &(*tail)->next;
   *tail = line;
   mLineRuns = nullptr;
   mLineRunsTail = &mLineRuns;

   mCurX = mCurLMargin;
   mCurTabStop = 0;
   // A line of no height (a font without glyph heights) still moves down,
   // so floats are always passed.
   mCurY += getMax(line->height, 1);
   // Floats whose bottom has been reached stop narrowing the text. They leave only this list;
   // mFloatBlocks keeps them for drawing through its own link. The sentinel is never removed, as
   // the walks need it for the right edge.
   for (MLFloatBlock** link = &mBlockList; *link != &mSentinelBlock;)
   {
      if ((*link)->y + (*link)->height <= mCurY)
         *link = (*link)->nextBlocker;
      else
         link = &(*link)->nextBlocker;
   }
   mMaxY = getMax(mMaxY, mCurY);
}

void GuiMLTextCtrl::finishLinesPastFloats(U32 textPos)
{
   // Each finishLine moves down by at least one pixel, so every float is passed in the end.
   while (mBlockList != &mSentinelBlock)
      finishLine(textPos);
}

void GuiMLTextCtrl::placeBitmap(MLBitmapRef* bitmap, U32 textPos)
{
   TextureEntry* entry = bitmap->bitmapHandle.getEntry();
   if (!entry || mCurLMargin >= mCurRMargin)
      return;
   const S32 w = S32(entry->bitmapWidth);
   const S32 h = S32(entry->bitmapHeight);
   // No line could ever hold it, so it is left out instead of being searched for without end.
   if (w > mCurRMargin - mCurLMargin)
      return;
   for (;;)
   {
      S32 x = mCurX;
      // Takes the first gap that is wide enough and links the float in front of the block that
      // ends the gap, which keeps the list sorted from left to right.
      for (MLFloatBlock** link = &mBlockList; *link; link = &(*link)->nextBlocker)
      {
         MLFloatBlock* block = *link;
         const S32 gapEnd = getMin(block->x, mCurRMargin);
         if (gapEnd - x >= w)
         {
            MLFloatBlock* placed = allocLayout<MLFloatBlock>();
            // In a gap from 100 to 300, a bitmap 50 wide goes to 100 when left justified, 250 when
            // right and 175 when centred.
            placed->x = mCurJustify == 1 ? gapEnd - w : mCurJustify == 2 ? x + (gapEnd - x - w) / 2 : x;
            placed->y = mCurY;
            placed->width = w;
            placed->height = h;
            placed->bitmap = bitmap;
            placed->nextBlocker = block;
            *link = placed;
            MLFloatBlock** drawTail = &mFloatBlocks;
            while (*drawTail)
               drawTail = &(*drawTail)->next;
            *drawTail = placed;
            // A float may reach below the last line of text; the control's final height has to
            // cover it.
            mMaxY = getMax(mMaxY, mCurY + h);
            return;
         }
         x = getMax(x, block->x + block->width);
      }
      if (mBlockList == &mSentinelBlock && mCurX <= mCurLMargin && !mLineRuns)
         return; // an empty line without floats has no wider gap to offer
      finishLine(textPos);
   }
}

bool GuiMLTextCtrl::applyTag()
{
   using namespace mlMarkup;
   const UTF16* text = mTextBuffer.getUTF16();
   const U32 length = mTextBuffer.length();
   const U32 tagPos = mScanPos;
   const Tag tag = parse(text, length, tagPos);
   // On false the caller lays the "<" out as ordinary text.
   if (tag.kind == TagNone)
      return false;

   const S32 width = mExtent.x;
   auto colorOf = [&tag]() { return ColorI(tag.color[0], tag.color[1], tag.color[2], tag.color[3]); };
   // Tags that change where text may go place the queued runs first, because those were queued
   // under the old margins, justification or clip. Font, colour and link tags need no such step:
   // each run holds pointers to its own style and link.
   switch (tag.kind)
   {
   case TagBreak:
      emitPendingRuns();
      finishLine(tagPos);
      mCurDiv = 0;
      break;
   case TagFont:
      if (MLFontRef* font = allocFont(text + tag.text.start, tag.text.len, U32(tag.numbers[0])))
         writableStyle()->font = font;
      break;
   case TagLineTag:
   {
      bool duplicate = false;
      // The first tag with an id wins. Its y is the top of the line being built when the tag is
      // read.
      for (MLLineTag* t = mLineTags; t; t = t->next)
         duplicate |= t->id == U32(tag.numbers[0]);
      if (duplicate)
         Con::printWarning("GuiMLTextCtrl - can't add duplicate line tags!");
      else
      {
         MLLineTag* lineTag = allocLayout<MLLineTag>();
         lineTag->id = U32(tag.numbers[0]);
         lineTag->y = mCurY;
         lineTag->next = mLineTags;
         mLineTags = lineTag;
      }
      break;
   }
   case TagColor:
      writableStyle()->color = colorOf();
      break;
   case TagShadowColor:
      writableStyle()->shadowColor = colorOf();
      break;
   case TagLinkColor:
      writableStyle()->linkColor = colorOf();
      break;
   case TagLinkColorHL:
      writableStyle()->linkColorHL = colorOf();
      break;
   case TagShadow:
      writableStyle()->shadowOffset.set(tag.numbers[0], tag.numbers[1]);
      break;
   case TagBitmap:
   case TagBitmapBreak:
      // A plain bitmap leaves the queued runs waiting, so text before the tag can flow around it.
      // The break form places that text first and starts below all floats.
      if (tag.kind == TagBitmapBreak)
      {
         emitPendingRuns();
         finishLinesPastFloats(tagPos);
      }
      if (MLBitmapRef* bitmap = allocBitmap(text + tag.text.start, tag.text.len))
         placeBitmap(bitmap, tagPos);
      break;
   case TagStylePush:
   {
      MLStyle* copy = allocLayout<MLStyle>();
      *copy = *mCurStyle;
      copy->used = false;
      // The outer style stays as it was behind the copy, and a pop returns to it. Popping the base
      // style does nothing.
      copy->next = mCurStyle;
      mCurStyle = copy;
      break;
   }
   case TagStylePop:
      if (mCurStyle->next)
         mCurStyle = mCurStyle->next;
      break;
   case TagStyleBreak:
      emitPendingRuns();
      finishLinesPastFloats(tagPos);
      break;
   case TagJustLeft:
   case TagJustRight:
   case TagJustCenter:
      emitPendingRuns();
      mCurJustify = tag.kind == TagJustLeft ? 0 : tag.kind == TagJustRight ? 1 : 2;
      break;
   case TagLink:
   {
      MLLink* link = allocLayout<MLLink>();
      // The target is kept as a position in mTextBuffer and turned into a string only on a click.
      // A target starting with "gamelink", in any case, is drawn without an underline.
      link->textStart = tag.text.start;
      link->len = tag.text.len;
      link->isGameLink = tag.text.len >= 8 && unitsEqualNoCase(text + tag.text.start, "gamelink", 8);
      mCurLink = link;
      break;
   }
   case TagLinkEnd:
      mCurLink = nullptr;
      break;
   case TagLMargin:
   case TagLMarginPct:
   {
      emitPendingRuns();
      const S32 n = getMax(tag.numbers[0], 0);
      // Percentages are multiplied in 64 bits so that a large number cannot overflow. 25 percent
      // of a width of 400 gives 100.
      S32 margin = tag.kind == TagLMarginPct ? S32(S64(width) * n / 100) : n;
      margin = getMax(getMin(margin, width - 1), 0);
      // The pen moves if it stood at the old margin or would be left of the new one; text already
      // on the line keeps its place.
      if (mCurX == mCurLMargin || mCurX < margin)
         mCurX = margin;
      mCurLMargin = margin;
      break;
   }
   case TagRMargin:
   case TagRMarginPct:
   {
      emitPendingRuns();
      const S32 n = getMax(tag.numbers[0], 0);
      // The right margin is a position counted from the left edge: 75 percent of 400 puts it at
      // 300.
      S32 margin = tag.kind == TagRMarginPct ? S32(S64(width) * n / 100) : n;
      mCurRMargin = getMax(getMin(margin, width), 0);
      if (mCurClipX > mCurRMargin)
         mCurClipX = mCurRMargin;
      break;
   }
   case TagClip:
      emitPendingRuns();
      // Stored as an absolute x, which is why the queued runs must be placed before mCurX is read.
      // 0 means no clipping.
      mCurClipX = tag.numbers[0] > 0 ? getMin(mCurX + tag.numbers[0], mCurRMargin) : 0;
      break;
   case TagClipEnd:
      emitPendingRuns();
      mCurClipX = 0;
      break;
   case TagDiv:
      // Read when a line is closed, so it applies to that whole line, text before the tag
      // included. Wrapped lines keep it; a newline or break tag sets it back to 0.
      mCurDiv = tag.numbers[0];
      break;
   case TagTabStops:
   {
      // Counted first so the array can be taken from the store in one piece. An earlier array just
      // stays there until the store is emptied.
      const U32 count = countTabStops(text, tag.text);
      mTabStops = static_cast<S32*>(mLayoutStore.alloc(count * sizeof(S32)));
      mTabStopCount = S32(readTabStops(text, tag.text, mTabStops, count));
      break;
   }
   default:
      return false;
   }
   mScanPos = tag.end;
   return true;
}

void GuiMLTextCtrl::reflow()
{
   freeLayout();
   // Must follow freeLayout, which raises the flag. Clearing it here and not at the end means that
   // a change made by the calls at the bottom, script included, still leads to another reflow.
   mDirty = false;
   mScanPos = 0;
   mLineStart = 0;
   // Fonts the new layout does not name again are let go at its end, so that
   // replacing the text does not keep every font an earlier text named.
   for (MLFontRef* font = mFontCache; font; font = font->next)
      font->used = false;
   if (!mProfile)
   {
      releaseUnusedFonts();
      return;
   }

   MLFontRef* baseFont = nullptr;
   if (mProfile->fontType && mProfile->fontType[0] && mProfile->fontSize > 0)
   {
      StringBuffer face(mProfile->fontType);
      baseFont = allocFont(face.getUTF16(), face.length(), U32(mProfile->fontSize));
   }
   // Without a base font there is no style to lay text out with, so the layout stays empty and the
   // bounds are left alone.
   if (!baseFont)
   {
      releaseUnusedFonts();
      return;
   }
   mCurStyle = allocLayout<MLStyle>();
   mCurStyle->font = baseFont;
   mCurStyle->color = mProfile->fontColor();
   mCurStyle->shadowColor = mProfile->fontColor();
   mCurStyle->linkColor = mProfile->fontColors[GuiControlProfile::ColorUser0];
   mCurStyle->linkColorHL = mProfile->fontColors[GuiControlProfile::ColorUser1];
   mCurStyle->shadowOffset.set(0, 0);

   mCurLMargin = 0;
   mCurRMargin = mExtent.x;
   mCurJustify = 0;
   mCurDiv = 0;
   mCurY = 0;
   mCurX = 0;
   mCurClipX = 0;
   mMaxY = 0;
   mCurTabStop = 0;
   mSentinelBlock = MLFloatBlock();
   // The sentinel stands at the control's edge and has no width. The right margin can change
   // within the text and is applied apart from it.
   mSentinelBlock.x = mExtent.x;
   mSentinelBlock.height = 0x7FFFFF;
   mBlockList = &mSentinelBlock;

   const UTF16* text = mTextBuffer.getUTF16();
   const U32 length = mTextBuffer.length();
   while (mScanPos < length)
   {
      const UTF16 c = text[mScanPos];
      if (c == '\n')
      {
         emitPendingRuns();
         finishLine(mScanPos);
         mCurDiv = 0;
         mScanPos++;
         continue;
      }
      if (c == '\t')
      {
         emitPendingRuns();
         // Each tab uses up one stop but never moves left. With stops at 50 and 120 and the pen at
         // 70, the first tab stays at 70 and the second goes to 120; further tabs on that line do
         // nothing.
         if (mCurTabStop < mTabStopCount)
            mCurX = getMax(mCurX, mTabStops[mCurTabStop++]);
         mScanPos++;
         continue;
      }
      if (c == '<' && applyTag())
         continue;
      // The first character is taken untested. That lets a "<" refused by applyTag start a run and
      // makes sure the scan moves on.
      const U32 start = mScanPos++;
      while (mScanPos < length && text[mScanPos] != '\t' && text[mScanPos] != '<' && text[mScanPos] != '\n')
         mScanPos++;
      emitTextRun(start, mScanPos - start);
   }
   emitPendingRuns();
   // The last line is closed even when nothing is on it, so empty text still has one line for the
   // cursor to stand on.
   finishLine(length);
   mCurTabStop = 0;
   // Only now is it known which fonts the text names; each allocFont call above has marked its
   // font.
   releaseUnusedFonts();

   setBounds(mPosition, Point2I(mExtent.x, mMaxY));
   char w[16], h[16];
   std::snprintf(w, sizeof(w), "%d", mExtent.x);
   std::snprintf(h, sizeof(h), "%d", mMaxY);
   // Script hears of the new size after the bounds are set, so it can already read them from the
   // control.
   Con::executeMethodArgs(this, 3, "onResize", w, h);
   revealCursor();
}

void GuiMLTextCtrl::forceReflow()
{
   // Asleep the control holds no layout or fonts, and onWake asks for a reflow anyway.
   if (!mAwake)
   {
      Con::printError("GuiMLTextCtrl::forceReflow can only be called on visible controls.");
      return;
   }
   reflow();
}

//------------------------------------------------------------------------------
// Drawing

void GuiMLTextCtrl::drawRun(MLTextRun* run, const MLLine* line, Point2I offset)
{
   if (run->len == 0)
      return;
   GFont* font = run->style->font->fontRes;
   const UTF16* text = mTextBuffer.getUTF16() + run->textStart;
   const ColorI* table = mAllowColorChars ? mProfile->fontColors : nullptr;
   const U32 runEnd = run->textStart + run->len;

   // Up to three segments: before, inside and after the selection (end inclusive).
   U32 bounds[4] = {run->textStart, run->textStart, runEnd, runEnd};
   if (mSelectionActive && mSelectionStart < runEnd && mSelectionEnd + 1 > run->textStart)
   {
      // For a run from 10 to 20 and units 12 to 14 selected, the bounds become 10, 12, 15 and 20.
      // With no overlap the whole run falls into the first segment and the others are empty.
      bounds[1] = getMax(mSelectionStart, run->textStart);
      bounds[2] = getMin(mSelectionEnd + 1, runEnd);
   }
   else
      bounds[1] = bounds[2] = runEnd;

   for (U32 seg = 0; seg < 3; seg++)
   {
      const U32 a = bounds[seg], b = bounds[seg + 1];
      if (b <= a)
         continue;
      // Measured from the start of the run each time, so that the segments join where undivided
      // text would stand.
      const S32 before = S32(font->measureUTF16(text, a - run->textStart));
      const Point2I at(offset.x + run->x + before, offset.y + run->y);
      const U32 count = b - a;
      ColorI used;
      if (seg == 1)
      {
         const S32 w = S32(font->measureUTF16(text + (a - run->textStart), count));
         // The highlight takes the line's height, not the run's, so it stays even across fonts of
         // different size. Selected text ignores shadow, link colour and fading.
         dgl::fillRect(RectI(at.x, offset.y + line->y, w + 1, line->height + 1), mProfile->fillColorHL);
         used = mProfile->fontColorHL();
         dgl::setModulationColor(used);
         dgl::drawTextUTF16(font, at, text + (a - run->textStart), count, table, 9);
      }
      else
      {
         auto faded = [this](ColorI c)
         {
            // Scales the style's own alpha, so 200 at an mAlpha of 0.5 becomes 100. The clamp
            // keeps the result within a byte.
            c.alpha = U8(F32(c.alpha) * mathClampF(mAlpha, 0.0f, 1.0f));
            return c;
         };
         if (run->style->shadowOffset.x || run->style->shadowOffset.y)
         {
            dgl::setModulationColor(faded(run->style->shadowColor));
            dgl::drawTextUTF16(font, at + run->style->shadowOffset, text + (a - run->textStart), count, table, 9);
         }
         if (run->link)
            used = run->link->mouseDown ? run->style->linkColorHL : run->style->linkColor;
         else
            used = run->style->color;
         used = faded(used);
         dgl::setModulationColor(used);
         dgl::drawTextUTF16(font, at, text + (a - run->textStart), count, table, 9);
      }
      // Empty segments were skipped above, so just one segment ends at runEnd and the ellipsis is
      // drawn once, in that segment's colour.
      if (run->isClipped && b == runEnd)
      {
         const S32 w = S32(font->measureUTF16(text + (a - run->textStart), count));
         dgl::drawTextUTF16(font, Point2I(at.x + w, at.y), Ellipsis, 3, table, 9);
      }
      if (run->link && !run->link->isGameLink)
      {
         const S32 endX = offset.x + run->x + S32(font->measureUTF16Precise(text, b - run->textStart));
         const S32 y = offset.y + run->y + S32(run->baseline) + 2;
         dgl::strokeLine(at.x, y, endX, y, used);
      }
   }
}

void GuiMLTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   if (!mProfile)
      return;
   // Bitmaps come first, so line bands and text are painted over them.
   for (MLFloatBlock* block = mFloatBlocks; block; block = block->next)
   {
      const RectI r(offset.x + block->x, offset.y + block->y, block->width, block->height);
      if (!r.overlaps(updateRect))
         continue;
      dgl::resetModulationColor();
      dgl::blitAt(block->bitmap->bitmapHandle, r.point);
   }
   for (MLLine* line = mLineList; line; line = line->next)
   {
      const RectI r(offset.x, offset.y + line->y, mExtent.x, line->height);
      if (!r.overlaps(updateRect))
         continue;
      if (line->divStyle)
         dgl::fillRect(r, mProfile->fillColorHL);
      for (MLTextRun* run = line->runs; run; run = run->next)
         drawRun(run, line, offset);
   }
   dgl::resetModulationColor();
}

//------------------------------------------------------------------------------
// Positions

GuiMLTextCtrl::MLLine* GuiMLTextCtrl::lineOfIndex(U32 pos)
{
   MLLine* line = mLineList;
   // An index on the border of two lines belongs to the earlier one. In "ab" newline "cd" the
   // lines cover 0 to 2 and 2 to 5: index 2 gives the first line, 3 the second. Anything past the
   // end gives the last line.
   for (; line; line = line->next)
      if (line->textStart + line->len >= pos || !line->next)
         return line;
   return nullptr;
}

U32 GuiMLTextCtrl::textIndexAt(const Point2I& pt)
{
   // The answer comes from the layout, so a stale one is rebuilt first. Callers holding a run or
   // link pointer lose it when that happens.
   if (mDirty)
      reflow();
   const U32 count = mTextBuffer.length();
   for (MLLine* line = mLineList; line; line = line->next)
   {
      if (pt.y < line->y)
         return line->textStart;
      if (pt.y >= line->y + line->height)
         continue;
      for (MLTextRun* run = line->runs; run; run = run->next)
      {
         // In the space before a run the answer is the run's start, which skips the markup in
         // front of it. Behind the last run it is the end of the line.
         if (pt.x < run->x)
            return run->textStart;
         if (pt.x < run->x + run->width)
         {
            GFont* font = run->style->font->fontRes;
            return run->textStart +
                   font->findBreakIndex(mTextBuffer.getUTF16() + run->textStart, run->len, U32(pt.x - run->x), false);
         }
      }
      return line->textStart + line->len;
   }
   // Below all lines the last unit is meant: 10 units give 9.
   return count > 0 ? count - 1 : 0;
}

void GuiMLTextCtrl::getCursorGeometry(Point2I& top, Point2I& bottom, ColorI& color)
{
   color = mProfile ? mProfile->cursorColor : ColorI(0, 0, 0, 255);
   // Uses the layout as it stands without a reflow, which lets reflow itself call this through
   // revealCursor.
   MLLine* line = lineOfIndex(mCursorPosition);
   if (!line)
   {
      top.set(0, 0);
      bottom.set(0, mProfile && mProfile->getFont() ? S32(mProfile->getFont()->getHeight()) : 0);
      return;
   }
   S32 x = 0;
   bool found = false;
   for (MLTextRun* run = line->runs; run && !found; run = run->next)
   {
      // The cursor stands in markup or a tab before this run, so it is shown at the run's left
      // edge in the profile's colour. Past every run it ends up at the right edge of the last one.
      if (run->textStart > mCursorPosition)
      {
         x = run->x;
         found = true;
      }
      else if (mCursorPosition < run->textStart + run->len)
      {
         GFont* font = run->style->font->fontRes;
         x = run->x +
             S32(font->measureUTF16(mTextBuffer.getUTF16() + run->textStart, mCursorPosition - run->textStart));
         color = run->style->color;
         found = true;
      }
      else
         x = run->x + run->width;
   }
   top.set(x, line->y);
   bottom.set(x, line->y + line->height);
}

void GuiMLTextCtrl::scrollParentToRect(const RectI& rect)
{
   // Without a scroll parent all the scroll calls do nothing.
   if (GuiScrollParent* scroll = GuiScrollParent::of(this))
      scroll->scrollRectVisible(rect);
}

void GuiMLTextCtrl::revealCursor()
{
   Point2I top, bottom;
   ColorI color;
   getCursorGeometry(top, bottom, color);
   scrollParentToRect(RectI(top.x, top.y, 1, bottom.y - top.y));
}

void GuiMLTextCtrl::scrollToTag(U32 id)
{
   if (!GuiScrollParent::of(this))
      return;
   // Searches the tags of the last layout only. After a text change, a reflow has to come first
   // for new tags to be found.
   for (MLLineTag* tag = mLineTags; tag; tag = tag->next)
      if (tag->id == id)
      {
         scrollParentToRect(RectI(0, tag->y, 1, 1));
         return;
      }
   Con::printWarning("GuiMLTextCtrl::scrollToTag - tag id %d not found!", S32(id));
}

void GuiMLTextCtrl::scrollToTop() { scrollParentToRect(RectI(0, 0, 0, 0)); }

void GuiMLTextCtrl::scrollToBottom() { scrollParentToRect(RectI(0, mPosition.y + mExtent.y, 1, 1)); }

bool GuiMLTextCtrl::runUnder(const Point2I& pt, MLTextRun*& found)
{
   for (MLLine* line = mLineList; line; line = line->next)
   {
      if (pt.y < line->y || pt.y >= line->y + line->height)
         continue;
      // Gaps between runs, such as those left by tabs or floats, count as no run, and found then
      // stays untouched.
      for (MLTextRun* run = line->runs; run; run = run->next)
         if (pt.x >= run->x && pt.x < run->x + run->width)
         {
            found = run;
            return true;
         }
   }
   return false;
}

//------------------------------------------------------------------------------
// Input

void GuiMLTextCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   // Done before runUnder, because a reflow started later by textIndexAt would free the run and
   // link found here.
   if (mDirty)
      reflow();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   MLTextRun* run = nullptr;
   if (runUnder(local, run) && !mLinksDisabled)
   {
      mouseLock();
      mActiveLink = run->link;
      if (mActiveLink)
         mActiveLink->mouseDown = true;
   }
   setFirstResponder();
   mouseLock();
   mSelectionActive = false;
   mMouseDownPosition = getMin(textIndexAt(local), mTextBuffer.length());
   mMouseDownPoint = event.mousePoint;
}

void GuiMLTextCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mActiveLink)
   {
      MLTextRun* run = nullptr;
      // The link shows as pressed only while the pointer is over a run of that same link; a press
      // that began on a link never selects text.
      mActiveLink->mouseDown = runUnder(local, run) && run->link == mActiveLink;
      return;
   }
   const U32 pos = getMin(textIndexAt(local), mTextBuffer.length());
   if (pos == mMouseDownPosition)
      mSelectionActive = false;
   else
   {
      mSelectionActive = true;
      mSelectionStart = getMin(pos, mMouseDownPosition);
      // The end is inclusive. A press at 4 dragged to 9 selects 4 to 8, and dragged to 2 it
      // selects 2 to 3.
      mSelectionEnd = getMax(pos, mMouseDownPosition) - 1;
   }
   mCursorPosition = pos;
   mDirty = true;
}

void GuiMLTextCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !isMouseLocked())
      return;
   mouseUnlock();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   MLTextRun* run = nullptr;
   if (mActiveLink && mActiveLink->mouseDown && runUnder(local, run) && run->link == mActiveLink)
   {
      mActiveLink->mouseDown = false;
      // The target is copied and mActiveLink cleared before script runs, since onURL may set new
      // text and a reflow would free the link.
      char* url = unitsToUTF8(mTextBuffer.getUTF16() + mActiveLink->textStart, mActiveLink->len);
      mActiveLink = nullptr;
      Con::executeMethodArgs(this, 2, "onURL", url);
      delete[] url;
      return;
   }
   const Point2I d = event.mousePoint - mMouseDownPoint;
   // Less than 3 pixels of movement counts as a click: (2, 2) gives 8 and clears the selection,
   // (3, 0) gives 9 and leaves it.
   if (d.x * d.x + d.y * d.y < 9)
   {
      mSelectionActive = false;
      mCursorPosition = getMin(textIndexAt(local), mTextBuffer.length());
   }
}

bool GuiMLTextCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (event.keyCode == KEY_C && (event.modifier & SI_CTRL))
   {
      if (mSelectionActive)
         copyRange(mSelectionStart, mSelectionEnd + 1);
      // The key is used up even without a selection, so it does not reach the parent.
      return true;
   }
   return Parent::onKeyDown(event);
}

//------------------------------------------------------------------------------
// Stripping the markup

UTF8* GuiMLTextCtrl::stripControlChars(const UTF8* input)
{
   using namespace mlMarkup;
   StringBuffer source(input);
   const UTF16* text = source.getUTF16();
   const U32 length = source.length();
   constexpr U32 MaxResult = 63;
   UTF16 result[MaxResult + 1];
   U32 out = 0;
   // Stops at 63 units, which leaves room for the terminator. Dropped tags and control characters
   // do not count towards that.
   for (U32 pos = 0; pos < length && out < MaxResult;)
   {
      const UTF16 c = text[pos];
      // Newlines and tabs are below 32 too, so the result is a single line.
      if (c < 32)
      {
         pos++;
         continue;
      }
      if (c == '<')
      {
         const Tag tag = parse(text, length, pos);
         bool drop = false;
         // The kinds listed first stay in the result as plain text, as do colour tags with an
         // alpha part. For these only the "<" is copied here and the rest follows unit by unit.
         switch (tag.kind)
         {
         case TagNone:
         case TagBreak:
         case TagShadowColor:
         case TagLinkColor:
         case TagLinkColorHL:
         case TagShadow:
         case TagBitmapBreak:
            break;
         case TagColor:
            drop = !tag.colorHasAlpha;
            break;
         default:
            drop = true;
         }
         if (drop)
         {
            pos = tag.end;
            continue;
         }
      }
      result[out++] = c;
      pos++;
   }
   result[out] = 0;
   StringBuffer stripped(result);
   // The caller owns the copy and frees it with delete[].
   return stripped.createCopyUTF8();
}

//------------------------------------------------------------------------------
// Script

ConsoleMethod(GuiMLTextCtrl, setText, void, 3, 3, "(string text) Replaces the text.")
{
   object->setText(argv[2], U32(std::strlen(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, getText, const char*, 2, 2, "() The text, markup included.") { return object->getText(); }

ConsoleMethod(GuiMLTextCtrl, addText, void, 4, 4, "(string text, bool reformat) Appends text.")
{
   // The flag decides whether the new text is laid out soon or only stored; see addText.
   object->addText(argv[2], U32(std::strlen(argv[2])), platformAtob(argv[3]));
}

ConsoleMethod(GuiMLTextCtrl, setCursorPosition, bool, 3, 3,
              "(int index) Moves the cursor; true when the index was not inside the text.")
{
   return object->setCursorPosition(platformAtoi(argv[2]));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTag, void, 3, 3, "(int id) Scrolls the line of a tag into view.")
{
   object->scrollToTag(U32(platformAtoi(argv[2])));
}

ConsoleMethod(GuiMLTextCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top.") { object->scrollToTop(); }

ConsoleMethod(GuiMLTextCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom.") { object->scrollToBottom(); }

ConsoleMethod(GuiMLTextCtrl, forceReflow, void, 2, 2, "() Lays the text out now.") { object->forceReflow(); }

ConsoleMethod(GuiMLTextCtrl, setAlpha, void, 3, 3, "(float alpha) Fades the text.")
{
   object->setAlpha(F32(platformAtof(argv[2])));
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2, "(string text) The text without its markup tags.")
{
   UTF8* stripped = GuiMLTextCtrl::stripControlChars(argv[1]);
   // Copied to the console's return buffer first, because the stripped text is deleted before
   // script reads the result.
   const char* result = Con::copyToReturnBuffer(stripped);
   delete[] stripped;
   return result;
}
