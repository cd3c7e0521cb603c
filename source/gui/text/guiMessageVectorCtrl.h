#pragma once
// A chat-style view of a message vector: each line wrapped to the control's
// width with indented continuation rows, colour escapes changing the colour,
// and URLs of the configured schemes drawn underlined and clickable. It grows
// with its rows and keeps its scroll control at the bottom when it was there.
#include <vector>

#include "gui/guiControl.h"
#include "gui/text/messageVector.h"

class GuiMessageVectorCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   static constexpr U32 MaxAllowedMatches = 16;

   /// A part of a row: plain text or part of one URL (byte range, end inclusive).
   struct MessageElement
   {
      S32 specialIndex; ///< -1 for plain text
      S32 start;
      S32 end;
   };
   struct MessageWrapping
   {
      std::vector<std::pair<S32, S32>> rows; ///< (start, end) per row
   };
   struct MessageSpecial
   {
      S32 matchIndex;
      S32 start;
      S32 end;
   };
   struct MessageElements
   {
      S32 firstRow;
      std::vector<std::vector<MessageElement>> rows;
   };

   MessageVector* mMessageVector;
   S32 mLineSpacingPixels;                              ///< lineSpacing
   S32 mLineContinuationIndent;                         ///< lineContinuedIndex
   StringTableEntry mAllowedMatches[MaxAllowedMatches]; ///< allowedMatches
   ColorI mSpecialColor;                                ///< matchColor
   S32 mMaxColorIndex;                                  ///< maxColorIndex
   bool mMouseDown;
   S32 mMouseSpecialLine;
   S32 mMouseSpecialRef;
   std::vector<MessageWrapping> mLineWrappings;
   std::vector<std::vector<MessageSpecial>> mSpecialMarkers;
   std::vector<MessageElements> mLineElements;

   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;

   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;

   // Added operations, in their slot order.
   virtual void onLineAdded(U32 index);
   virtual void onLineRemoved(U32 index);
   virtual void onVectorClosing();

   bool attach(MessageVector* vector);
   void detach();
   bool isAttached() const { return mMessageVector != nullptr; }
   /// (line, special) under a point in local coordinates; -1 for nothing.
   void findSpecialFromCoord(const Point2I& point, S32* line, S32* special);
   S32 rowHeight() const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiMessageVectorCtrl);

 private:
   static void spectatorCallback(void* spectator, MessageVector::MessageCode message, U32 argument);
   void findSpecials(const char* text, std::vector<MessageSpecial>& specials) const;
   void wrapLine(const char* text, MessageWrapping& wrapping) const;
   void buildElements(const MessageWrapping& wrapping, const std::vector<MessageSpecial>& specials,
                      MessageElements& elements) const;
   void recomputeRowsAndSize();
};
