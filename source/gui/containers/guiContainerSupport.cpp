// Pieces shared by the container controls.
#include "gui/containers/guiContainerSupport.h"

#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiCanvas.h"
#include "platform/platformInput.h"
#include "sim/simBase.h"

namespace guiContainer
{
// Helpers without state of their own that work on the control or profile passed in. The cursor and
// tab helpers also use statics of GuiControl, so their effect is shared by all controls. The
// header helpers read the profile's image array, which bitmapImageCount builds, so a count has to
// be taken before image or drawHeaderBar is used. setOwnBounds can run script through the parent,
// and its result tells the caller whether the control may still be touched.
GuiControl* firstChildControl(const GuiControl* control)
{
   for (SimObject* object : *control)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object))
         return child;
   return nullptr;
}

S32 bitmapImageCount(GuiControlProfile* profile) { return profile ? profile->constructBitmapArray() : 0; }

void showCursorShape(S32 shape)
{
   if (shape == -1)
   {
      // Popping only when a shape is recorded keeps pushes and pops paired, so a repeated -1
      // leaves the platform's stack alone.
      if (GuiControl::smCursorChanged != -1)
      {
         Input::popCursorShape();
         GuiControl::smCursorChanged = -1;
      }
      return;
   }
   if (GuiControl::smCursorChanged == shape)
      return;
   // At most one shape from here is on the stack: going from shape 3 to shape 5 pops 3 before
   // pushing 5.
   if (GuiControl::smCursorChanged != -1)
      Input::popCursorShape();
   Input::pushCursorShape(shape);
   GuiControl::smCursorChanged = shape;
}

GuiControl* findTabableWithin(GuiControl* self, GuiControl* current, bool firstCall, bool forward)
{
   // Only the outermost call clears this static. The nested searches below pass false, so what one
   // child leaves in it is still there for the next child.
   if (firstCall)
      GuiControl::smPrevResponder = nullptr;
   if (!self->controlIsChild(current))
      return nullptr;
   for (U32 i = 0; i < self->size(); i++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(self->at(i));
      if (!child)
         continue;
      GuiControl* found = forward ? child->findNextTabable(current, false) : child->findPrevTabable(current, false);
      if (found)
      {
         self->mFirstResponder = found;
         return found;
      }
   }
   // No child had a stop beyond the current one, so the search starts over from the other end.
   // With no tab stop at all this is null, and so is the first responder.
   GuiControl* wrapped = forward ? self->findFirstTabable() : self->findLastTabable(true);
   self->mFirstResponder = wrapped;
   return wrapped;
}

Point2I clampedMove(const Point2I& origin, const Point2I& delta, const Point2I& extent, const Point2I& parentExtent)
{
   Point2I position = origin + delta;
   // The lower bound is applied last, so a control larger than its parent lands at 0: extent 120
   // in a parent of 100 gives a limit of -20, then 0. An extent of 30 moved to 90 stops at 70.
   position.x = getMax(getMin(position.x, parentExtent.x - extent.x), 0);
   position.y = getMax(getMin(position.y, parentExtent.y - extent.y), 0);
   return position;
}

void markOldArea(GuiControl* control)
{
   GuiCanvas* canvas = GuiControl::getCanvas();
   if (!canvas)
      return;
   GuiControl* parent = control->getParentControl();
   // A position is relative to the parent, so the parent does the conversion. Without a parent it
   // is used as it stands.
   const Point2I oldPosition = parent ? parent->localToGlobalCoord(control->getPosition()) : control->getPosition();
   canvas->addUpdateRegion(oldPosition, control->getExtent());
}

bool setOwnBounds(GuiControl* control, const Point2I& position, const Point2I& extent)
{
   // Marks the area being left. The call at the end marks the new one, and both are needed for a
   // full redraw.
   control->setUpdate();
   control->mPosition = position;
   control->mExtent.set(getMax(extent.x, control->mMinExtent.x), getMax(extent.y, control->mMinExtent.y));
   if (GuiControl* parent = control->getParentControl())
   {
      // The parent's reaction may delete the control, so nothing of it is touched after that call
      // until this pointer has been checked.
      SimObjectPtr<GuiControl> alive(control);
      parent->childResized(control);
      if (alive.isNull())
         return false;
   }
   control->setUpdate();
   return true;
}

Point2I headerSize(GuiControlProfile* profile, GFont* font)
{
   const S32 images = bitmapImageCount(profile);
   if (images == 0)
      return Point2I(20, 20);
   Point2I size = image(profile, 0).extent;
   if (images > 1)
   {
      const Point2I& other = image(profile, 1).extent;
      // Each axis is taken separately: images of 16 x 12 and 14 x 18 give 16 x 18. The font below
      // can only raise the height.
      size.set(getMax(size.x, other.x), getMax(size.y, other.y));
   }
   if (font)
      size.y = getMax(size.y, S32(font->getHeight()));
   return size;
}

void drawHeaderBar(GuiControlProfile* profile, S32 left, S32 right, S32 centreY)
{
   // Needs at least five images in the array, as the indices are not checked.
   const RectI& leftEnd = image(profile, 2);
   const RectI& middle = image(profile, 3);
   const RectI& rightEnd = image(profile, 4);
   const S32 y = centreY - middle.extent.y / 2;
   const S32 spanStart = left + leftEnd.extent.x;
   const S32 spanEnd = right - rightEnd.extent.x;
   dgl::resetModulationColor();
   dgl::blitSubRectAt(profile->textureHandle, Point2I(left, y), leftEnd);
   // With left 0, right 100 and ends 8 wide, the middle fills 8 to 92. When the ends meet or
   // overlap, there is no span and the middle is left out.
   if (spanEnd > spanStart)
      dgl::blitStretchSubRect(profile->textureHandle, RectI(spanStart, y, spanEnd - spanStart, middle.extent.y),
                              RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
   dgl::blitSubRectAt(profile->textureHandle, Point2I(spanEnd, y), rightEnd);
}

void headerPointer(GuiControl* control, bool over, bool& mouseOver, bool& depressed)
{
   mouseOver = over;
   // Without the mouse lock the pressed state stays as the caller set it, so merely passing over
   // the header does not press it.
   if (control->isMouseLocked())
      depressed = over;
}

void passToParent(GuiControl* control, GuiControl* newParent)
{
   if (newParent)
   {
      newParent->addObject(control);
      return;
   }
   SimGroup* guiGroup = nullptr;
   // If the group cannot be found, the control stays where it is.
   if (Sim::findObjectAsGroup("GuiGroup", guiGroup) && guiGroup)
      guiGroup->addObject(control);
}
} // namespace guiContainer
