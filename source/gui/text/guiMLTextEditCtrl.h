#pragma once
// Markup text the user types into: the text, markup included, is edited in
// place and laid out again after each change. Draws a cursor while focused,
// moves it by character, line, Home and End, and cuts, copies and pastes
// through the system clipboard. Links do not react to the mouse here.
#include "gui/text/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
 public:
   typedef GuiMLTextCtrl Parent;

   StringTableEntry mEscapeCommand; ///< escapeCommand

   GuiMLTextEditCtrl();

   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   using Parent::setBounds;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   static void declareFields();
   DECLARE_CONOBJECT(GuiMLTextEditCtrl);

 private:
   /// Home, End, Left, Up, Right and Down; false for other keys.
   bool moveCursor(U8 keyCode);
   void insertCharacter(UTF16 character);
};
