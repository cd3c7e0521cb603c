#pragma once
// What a control inside a scroll control asks of it: to scroll a rectangle of
// the content into view, and the size of the view the content is shown in.
// The scroll control implements this; its children find it through their
// parent, so they need not know the scroll control's class.
#include "gui/guiControl.h"

class GuiScrollParent
{
 public:
   /// Scrolls the least amount that shows the rectangle, given in the
   /// coordinates of the scrolled content.
   virtual void scrollRectVisible(const RectI& rect) = 0;
   /// The size of the area inside the borders and bars that shows the content.
   virtual Point2I getContentExtent() = 0;

   /// The parent of a control when that parent is a scroll control, else null.
   static GuiScrollParent* of(const GuiControl* control)
   {
      return control ? dynamic_cast<GuiScrollParent*>(control->getParentControl()) : nullptr;
   }

 protected:
   ~GuiScrollParent() = default;
};
