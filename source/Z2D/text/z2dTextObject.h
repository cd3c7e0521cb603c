#pragma once
// A scene object that shows Unicode text inside its rectangle, sized in world
// units: a line is lineHeight units high, so the text scales with the object
// and the camera. It keeps one face at several pixel sizes and draws with the
// size nearest the on-screen height of a line; it lays the characters out
// itself (word wrap, four alignments, spacing), fits itself to its text on
// request and carries an edit cursor with a selection.
#include <vector>

#include "Z2D/objects/z2dSceneObject.h"
#include "core/resManager.h"
#include "core/stringBuffer.h"
#include "dgl/gFont.h"

class z2dTextObject : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   enum TextAlign : S32
   {
      AlignLeft = 0,
      AlignCenter,
      AlignRight,
      AlignJustify
   };

   struct FontEntry
   {
      Resource<GFont> font;
      S32 size;
   };

   /// A character cell relative to the object's centre, y growing downwards.
   struct LayoutEntry
   {
      F32 x;
      F32 y;
      F32 width;
      F32 height;
   };

   z2dTextObject();
   ~z2dTextObject() override;

   void copyStateTo(SimObject* target) override;
   void setSize(const z2dVector& size) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;

   virtual bool setFont(const char* face);
   virtual void setText(const StringBuffer& text);
   virtual void setTextUTF8(const char* text);
   virtual void insertAtCursor(const UTF16* text);
   virtual void renderLines(const FontEntry& font);
   virtual void renderCursor(const FontEntry& font);

   bool addFontSize(S32 size);
   void removeFontSize(S32 size);
   void removeAllFontSizes() { mFonts.clear(); }
   bool addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight);
   void setWordWrap(bool wrap);
   void setLineHeight(F32 height);
   void setAspectRatio(F32 ratio);
   /// The entry nearest a pixel size; the list must not be empty.
   const FontEntry& getFontForSize(S32 size) const;
   /// World units per font pixel.
   Point2F getScale(const FontEntry& font) const;
   /// The layout entry with the render position added.
   LayoutEntry getCharacterPosition(S32 index);
   void fitToText();

   // Editing.
   void setCursor(S32 a, S32 b);
   void deleteSelection();
   void deleteBackward();
   void deleteForward();
   S32 getCharacterAtPoint(const z2dVector& worldPoint);
   void setCursorFromPoint(F32 x, F32 y) { setCursor(getCharacterAtPoint(z2dVector(x, y)), -1); }
   void fitHeightToText();
   RectF getTextBounds();
   S32 getLineOfCharacter(S32 index);
   S32 getLineStart(S32 line);
   S32 getLineCount();

   const StringBuffer& getText() const { return mText; }
   StringTableEntry getFontName() const { return mFontName; }
   const std::vector<FontEntry>& getFonts() const { return mFonts; }
   S32 getCursor() const { return mCursor; }
   S32 getSelectionEnd() const { return mSelectionEnd; }
   bool getCursorVisible() const { return mCursorVisible; }
   void setCursorVisible(bool visible) { mCursorVisible = visible; }
   const ColorF& getCursorColour() const { return mCursorColor; }
   bool getWordWrap() const { return mWordWrap; }
   bool getAutoSize() const { return mAutoSize; }
   F32 getLineHeight() const { return mLineHeight; }
   F32 getAspectRatio() const { return mAspectRatio; }
   bool isLayoutDirty() const { return mLayoutDirty != 0; }

   static void declareFields();
   DECLARE_CONOBJECT(z2dTextObject);

 private:
   void calculateLayout();
   void alignLine(S32 start, S32 end);
   /// Width in font pixels of the word behind index i (up to the next break).
   F32 measureNextWord(S32 i);
   F32 advanceOf(UTF16 c);
   /// The tab advance in font pixels: three spaces.
   F32 tabAdvance();

   U8 mLayoutDirty;
   bool mWordWrap;
   bool mHideOverflow;
   S32 mTextAlign;
   F32 mLineHeight;
   F32 mAspectRatio;
   F32 mLineSpacing;
   F32 mCharacterSpacing;
   std::vector<FontEntry> mFonts;
   StringBuffer mText;
   Vector<LayoutEntry> mLayout;
   StringTableEntry mFontName;
   S32 mCursor;
   S32 mSelectionEnd;
   U8 mCursorVisible;
   ColorF mCursorColor;
   F32 mBlinkTimer;
   bool mAutoSize;
   /// Storage the text and font-size fields point at; their accessors read
   /// the real state.
   StringTableEntry mTextField;
   Vector<F32> mFontSizesField;
};

namespace Z2DTextNames
{
extern const EnumTable textAlignTable;
}
