#pragma once
// A groove that separates parts of a tool GUI, vertical or horizontal, the
// horizontal one optionally with a caption.
#include "gui/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum SeparatorType : S32
   {
      Vertical = 0,
      Horizontal = 1
   };

   StringTableEntry mText; ///< Caption
   S32 mSeparatorType;     ///< Type
   S32 mMargin;            ///< BorderMargin
   bool mInvisible;        ///< Invisible
   S32 mTextLeftMargin;    ///< LeftMargin

   GuiSeparatorCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;

   /// The two-pixel groove: a dark line beside a light one.
   static void drawGroove(const RectI& bounds, const GuiControlProfile* profile);

   static void declareFields();
   DECLARE_CONOBJECT(GuiSeparatorCtrl);
};
