#pragma once
// Text written in a small markup language: fonts, colours, shadows, links,
// bitmaps the text flows around, margins, justification, tab stops, clipped
// runs and tags to scroll to. The text is laid out into lines whose height
// follows the tallest font on each line; the control makes itself as tall as
// its content and usually sits in a scroll control, which it asks to scroll.
// The reader selects with the mouse, copies with Ctrl+C and clicks links.
#include "core/blockAllocator.h"
#include "core/resManager.h"
#include "core/stringBuffer.h"
#include "dgl/gTexManager.h"
#include "gui/guiControl.h"

class GFont;

class GuiMLTextCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   /// Size of the blocks of the layout and resource stores.
   static constexpr U32 StoreBlockSize = 16376;

   /// A font named by the text. Unlike the other records it lives on the heap,
   /// so that a font the text no longer names can be let go on its own.
   struct MLFontRef
   {
      char* faceName;
      U32 faceNameLen;
      U32 size;
      Resource<GFont> fontRes;
      MLFontRef* next;
      bool used; ///< named by the layout of the last reflow
   };
   struct MLBitmapRef
   {
      char* bitmapName;
      U32 bitmapNameLen;
      TextureRef bitmapHandle;
      MLBitmapRef* next;
   };
   struct MLLink
   {
      bool mouseDown;
      U32 textStart;
      U32 len;
      bool isGameLink;
   };
   struct MLStyle
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkColorHL;
      Point2I shadowOffset;
      MLFontRef* font;
      bool used;
      MLStyle* next; ///< the style "spop>" returns to
   };
   struct MLTextRun
   {
      U32 textStart;
      U32 len;
      S32 x, y, width;
      U32 baseline, descent;
      MLStyle* style;
      bool isClipped;
      MLLink* link;
      MLTextRun* next;
   };
   struct MLLine
   {
      S32 y, height;
      S32 divStyle;
      U32 textStart, len;
      MLTextRun* runs;
      MLLine* next;
   };
   struct MLLineTag
   {
      U32 id;
      S32 y;
      MLLineTag* next;
   };
   struct MLFloatBlock
   {
      S32 x, y, width, height;
      MLFloatBlock* nextBlocker; ///< the float chain, ordered left to right
      MLBitmapRef* bitmap;
      MLFloatBlock* next; ///< placement order, for drawing
   };

   // Members, in their declared order.
   bool mLinksDisabled;
   S32* mTabStops;
   S32 mTabStopCount;
   S32 mCurTabStop;
   F32 mAlpha;
   BlockAllocator mLayoutStore;
   BlockAllocator mResourceStore;
   MLLine* mLineList;
   MLBitmapRef* mBitmapCache;
   MLFloatBlock* mFloatBlocks;
   MLFontRef* mFontCache;
   MLLineTag* mLineTags;
   bool mDirty;

   // Layout state of the reflow in progress.
   MLStyle* mCurStyle;
   S32 mCurLMargin;
   S32 mCurRMargin;
   S32 mCurJustify;
   S32 mCurDiv;
   S32 mCurY;
   S32 mCurClipX; ///< 0: no clip limit
   MLTextRun* mLineRuns;
   MLTextRun** mLineRunsTail;
   MLTextRun* mEmitRuns;
   MLTextRun** mEmitRunsTail;
   MLFloatBlock mSentinelBlock;
   MLFloatBlock* mBlockList;
   U32 mScanPos;
   S32 mCurX;
   S32 mMaxY;
   MLLink* mCurLink;
   U32 mLineStart;

   MLLink* mActiveLink;
   U32 mCursorPosition;
   StringBuffer mTextBuffer;
   S32 mMaxChars;                 ///< maxChars
   StringTableEntry mInitialText; ///< text
   bool mSelectionActive;
   U32 mSelectionStart;
   U32 mSelectionEnd; ///< inclusive
   S32 mVertMoveAnchor;
   bool mVertMoveAnchorValid;
   U32 mMouseDownPosition;
   Point2I mMouseDownPoint;
   S32 mLineSpacingPixels;  ///< lineSpacing
   bool mAllowColorChars;   ///< allowColorChars
   SimObject* mDeniedSound; ///< deniedSound

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;

   bool onAdd() override;
   void postInspectApply() override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   // Added operation.
   virtual void reflow();

   void setText(const char* text, U32 length);
   void addText(const char* text, U32 length, bool reformat);
   /// The text as UTF-8 in a script return buffer ("" when empty).
   const char* getText();
   /// Clamps the cursor into the text; true when the index was not strictly inside.
   bool setCursorPosition(S32 index);
   void insertText(const char* text, U32 length, U32 index);
   void eraseText(U32 start, U32 end);
   void copyRange(U32 start, U32 end);
   U32 textIndexAt(const Point2I& localPoint);
   void getCursorGeometry(Point2I& top, Point2I& bottom, ColorI& color);
   void revealCursor();
   void scrollToTag(U32 id);
   void scrollToTop();
   void scrollToBottom();
   void forceReflow();
   void setAlpha(F32 alpha) { mAlpha = alpha; }

   U32 getCharCount() const { return mTextBuffer.length(); }
   U32 getCursorPosition() const { return mCursorPosition; }
   bool isSelectionActive() const { return mSelectionActive; }
   const StringBuffer& getTextBuffer() const { return mTextBuffer; }
   /// The line holding text index pos: the first whose end is at or after it, else the last.
   MLLine* lineOfIndex(U32 pos);

   /// The text without the markup tags listed for it, at most 63 characters.
   static UTF8* stripControlChars(const UTF8* text);

   static void declareFields();
   DECLARE_CONOBJECT(GuiMLTextCtrl);

 protected:
   /// Deletes the selection (start to end inclusive) and puts the cursor at its start.
   void deleteSelection();
   void playDeniedSound();

 private:
   template <class T> T* allocLayout();
   void freeLayout();
   void freeResources();
   MLFontRef* allocFont(const UTF16* face, U32 faceLen, U32 size);
   /// Lets go of the fonts the last reflow did not name; a font nobody else
   /// holds is freed at once.
   void releaseUnusedFonts();
   static void releaseFont(MLFontRef* font);
   MLBitmapRef* allocBitmap(const UTF16* name, U32 nameLen);
   /// The current style, copied first when a run already uses it.
   MLStyle* writableStyle();

   void emitTextRun(U32 start, U32 len);
   void emitPendingRuns();
   /// Fits pending runs into w pixels at the current x; whether any was placed.
   bool fitRuns(S32 width);
   void finishLine(U32 textPos);
   void finishLinesPastFloats(U32 textPos);
   void placeBitmap(MLBitmapRef* bitmap, U32 textPos);
   /// Reads one tag at mScanPos; false leaves the '<' as text.
   bool applyTag();

   void drawRun(MLTextRun* run, const MLLine* line, Point2I offset);
   void scrollParentToRect(const RectI& rect);
   bool runUnder(const Point2I& localPoint, MLTextRun*& run);
};
