#pragma once
// The single-line text entry field: typing in insert or overwrite mode, a
// cursor and a selection driven by keys and mouse, one level of undo, the
// clipboard, a history of entered lines, numbers-only entry, a password mask,
// a length limit, and script hooks for changes, Return, Escape, Tab
// completion, focus changes and validation. Positions count UTF-16 units.
#include <vector>

#include "core/stringBuffer.h"
#include "gui/guiTextCtrl.h"

class GuiTextEditCtrl : public GuiTextCtrl
{
 public:
   typedef GuiTextCtrl Parent;

   StringBuffer mTextBuffer;
   StringTableEntry mValidateCommand; ///< validate
   StringTableEntry mEscapeCommand;   ///< escapeCommand
   SimObject* mDeniedSound;           ///< deniedSound
   S32 mNumFramesElapsed;
   U32 mTimeLastCursorFlipped;
   bool mCursorOn;
   bool mInsertOn;
   S32 mMouseDragStart;
   Point2I mTextOffset;
   bool mTextOffsetReset;
   bool mDragHit;
   bool mTabComplete; ///< tabComplete
   S32 mScrollDir;
   StringBuffer mUndoText;
   S32 mUndoBlockStart;
   S32 mUndoBlockEnd;
   S32 mUndoCursorPos;
   S32 mBlockStart;
   S32 mBlockEnd;
   S32 mCursorPos;
   bool mHistoryDirty;
   S32 mHistoryLast;
   S32 mHistoryIndex;
   S32 mHistorySize;               ///< historySize
   bool mPasswordText;             ///< password
   StringTableEntry mPasswordMask; ///< passwordMask
   bool mSinkAllKeyEvents;         ///< sinkAllKeyEvents
   std::vector<std::vector<UTF16>> mHistoryBuf;

   /// Awake text edit controls; the window's input method is on while there is one.
   static U32 smNumAwake;

   enum Constants : U32
   {
      /// Characters one history entry holds.
      MaxHistoryChars = 1023,
   };

   GuiTextEditCtrl();

   bool onAdd() override;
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
   void setFirstResponder() override;
   using Parent::setFirstResponder;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void setText(const char* text) override;
   using Parent::setTextID;

   // Added operations, in their slot order.
   virtual void setTextUTF16(const UTF16* text);
   virtual void drawText(const RectI& drawRect, bool isFocused);

   /// The edited text as UTF-8 (valid until the next change).
   const char* getEditText() const { return mTextBuffer.getUTF8(); }
   S32 getCursorPos() const { return mCursorPos; }
   void setCursorPos(S32 pos);
   void selectAllText();
   void forceValidateText();
   S32 getSelectionStart() const { return mBlockStart; }
   S32 getSelectionEnd() const { return mBlockEnd; }
   bool isInsertMode() const { return mInsertOn; }
   /// The history entries, oldest first.
   std::vector<std::string> historyEntries() const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiTextEditCtrl);

 protected:
   /// The character under a canvas point: -1 left of the control, -2 right of it.
   S32 charAt(const Point2I& canvasPoint);
   /// Runs Command and updates the variable after an edit; false when the
   /// command deleted the control.
   bool notifyChange();
   void playDeniedSound();
   S32 textLength() const { return S32(mTextBuffer.length()); }

 private:
   bool hasSelection() const;
   void clearSelection() { mBlockStart = mBlockEnd = 0; }
   /// Deletes the selected characters and puts the cursor where they began.
   void deleteSelection();
   void saveUndo();
   void undo();
   void saveHistory(bool resetBrowse);
   void showHistoryEntry(S32 index);
   void copyOrCut(bool cut);
   void paste();
   /// The keys typed with Ctrl, and the letters that stand for other keys.
   bool handleCtrlKey(const GuiInputEvent& event);
   /// Every key but Backspace, Shift and Ctrl combinations: moves, history,
   /// Return, Escape, Delete, Insert and Tab.
   bool handlePlainKey(const GuiInputEvent& event);
   bool handleShiftKey(const GuiInputEvent& event);
   bool enterCharacter(const GuiInputEvent& event);
   /// The UTF-16 units drawn for the text: the text, or the mask once per character.
   StringBuffer shownText() const;
   void runValidate();
};
