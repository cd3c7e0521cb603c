// The editor ruler's drawing.
#include "gui/editor/guiRulerCtrl.h"

#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"

// Draws a white strip with black tick marks, measured in the coordinates of a scrolled view. Each
// render looks up the scroll control by name, shifts pixels by its content position and asks
// tickStart where each tick begins.
IMPLEMENT_CONOBJECT(GuiEditorRuler);

GuiEditorRuler::GuiEditorRuler() : mRefCtrl(StringTable_insert("")) {}

void GuiEditorRuler::declareFields()
{
   Parent::declareFields();
   addField("refCtrl", TypeString, Offset(mRefCtrl, GuiEditorRuler));
}

// Asks for a redraw before each frame, since nothing here reports that the referenced view has
// scrolled.
void GuiEditorRuler::onPreRender() { setUpdate(); }

S32 GuiEditorRuler::tickStart(S32 c)
{
   // Remainders truncate toward zero, so negative coordinates tick alike.
   if (c % 10 != 0)
      return -1;
   // Must precede the test for 20, which multiples of 100 also pass.
   if (c % 100 == 0)
      return 1;
   if (c % 20 == 0)
      return 4;
   return 6;
}

Point2I GuiEditorRuler::scrollPosition() const
{
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::lookupObject(mRefCtrl));
   return scroll ? scroll->mChildPos : Point2I(0, 0);
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
   dgl::fillRect(updateRect, ColorI(255, 255, 255));
   const Point2I s = scrollPosition();
   const ColorI black(0, 0, 0);
   if (mExtent.x > mExtent.y)
   {
      for (S32 x = 0; x < mExtent.x; x++)
      {
         // With the content at -30, pixel 0 is coordinate 30 and gets a short tick from 6.
         const S32 start = tickStart(x - s.x);
         if (start >= 0)
            dgl::strokeLine(offset.x + x, offset.y + start, offset.x + x, offset.y + 10, black);
      }
   }
   else if (mExtent.y != 0)
   {
      for (S32 y = 0; y < mExtent.y; y++)
      {
         const S32 start = tickStart(y - s.y);
         if (start >= 0)
            dgl::strokeLine(offset.x + start, offset.y + y, offset.x + 10, offset.y + y, black);
      }
   }
}
