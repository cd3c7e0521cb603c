#pragma once
// The script debugger's source view: one script file as a list of lines with
// markers for the lines that can hold a breakpoint, the breakpoints and the
// line where execution stopped. Clicks in the marker margin ask script to set
// or clear breakpoints; text can be selected and searched, and the variable
// under the mouse cursor is reported for watching.
#include <string>
#include <vector>

#include "gui/core/guiArrayCtrl.h"

class DbgFileView : public GuiArrayCtrl
{
 public:
   typedef GuiArrayCtrl Parent;

   /// The longest watch word and search text kept, without the terminator.
   static constexpr S32 MaxWord = 255;
   /// How many characters of a line the point-to-character search measures.
   static constexpr S32 MaxMeasured = 512;
   /// Line text starts this far right of a cell's left edge.
   static constexpr S32 TextMargin = 44;
   /// Clicks up to this x toggle breakpoints.
   static constexpr S32 MarkerMargin = 12;

   struct FileLine
   {
      bool breakPosition = false;
      bool breakpoint = false;
      std::string text;
   };

   std::vector<FileLine> mFileView;
   StringTableEntry mFileName;
   StringTableEntry mPCFileName;
   S32 mPCCurrentLine;
   bool mbMouseDragging;
   S32 mMouseDownChar;
   S32 mBlockStart;
   S32 mBlockEnd;
   char mMouseOverVariable[MaxWord + 1];
   S32 mMouseOverVarStart;
   S32 mMouseOverVarEnd;
   char mFindString[MaxWord + 1];
   S32 mFindLineNumber;

   DbgFileView();

   bool onWake() override;
   void onPreRender() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   bool openFile(const char* fileName);
   /// The stopped line's file and number joined by a tab.
   const char* getCurrentLine() const;
   void setCurrentLine(S32 lineNumber, bool setCurrentLine);
   void clearBreakPositions();
   void setBreakPosition(S32 lineNumber);
   void addBreakPoint(S32 lineNumber);
   void removeBreakPoint(S32 lineNumber);
   bool findString(const char* text);
   /// Index of the character under x (from the text column), -1 beyond the text.
   S32 findMouseOverChar(const char* text, S32 x) const;
   /// The variable name ($ or %) around the character, or false.
   bool findMouseOverVariable();

   DECLARE_CONOBJECT(DbgFileView);

 private:
   void adjustCellSize();
   void scrollToLine(S32 lineNumber);
   S32 textWidth(const char* text, S32 count) const;
};
