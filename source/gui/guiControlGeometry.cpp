// GuiControl geometry: bounds and their sizing rules, hit testing and the
// conversion between local and canvas coordinates.
#include <cmath>

#include "gui/guiControl.h"

#include "gui/guiCanvas.h"

void GuiControl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   const Point2I actualExtent(getMax(newExtent.x, mMinExtent.x) - mSizeMargin.x, getMax(newExtent.y, mMinExtent.y));

   if (actualExtent == mExtent)
   {
      mPosition = newPosition;
      return;
   }

   setUpdate();
   // Children follow before this control's own extent changes, so that they
   // see the old and the new size. Script run by a child's resize may delete
   // this control: nothing touches it then.
   SimObjectPtr<GuiControl> self(this);
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      if (!child.isNull() && child->group == this)
         child->parentResized(mExtent, actualExtent);
      if (self.isNull())
         return;
   }

   mPosition = newPosition;
   mExtent = actualExtent;

   if (GuiControl* parent = getParentControl())
   {
      parent->childResized(this);
      if (self.isNull())
         return;
   }
   setUpdate();
}

void GuiControl::setPosition(const Point2I& newPosition) { setBounds(newPosition, mExtent); }

void GuiControl::setExtent(const Point2I& newExtent) { setBounds(mPosition, newExtent); }

void GuiControl::setBounds(const RectI& newBounds) { setBounds(newBounds.point, newBounds.extent); }

void GuiControl::setLeft(S32 newLeft) { setBounds(Point2I(newLeft, mPosition.y), mExtent); }

void GuiControl::setTop(S32 newTop) { setBounds(Point2I(mPosition.x, newTop), mExtent); }

void GuiControl::setWidth(S32 newWidth) { setBounds(mPosition, Point2I(newWidth, mExtent.y)); }

void GuiControl::setHeight(S32 newHeight) { setBounds(mPosition, Point2I(mExtent.x, newHeight)); }

namespace
{
/// One axis of the sizing rules. `rule` uses the horizontal numbering; the
/// vertical rules have the same values (bottom, height, top, center, relative).
void resizeAxis(S32 rule, S32 oldParent, S32 newParent, bool positionAbsolute, bool extentsAbsolute, S32& pos, S32& ext)
{
   const S32 delta = newParent - oldParent;
   switch (rule)
   {
   case horizResizeWidth:
      ext += delta;
      break;
   case horizResizeLeft:
      pos += delta;
      break;
   case horizResizeCenter:
      // An arithmetic shift: a child wider than its parent rounds toward minus infinity.
      pos = (newParent - ext) >> 1;
      break;
   case horizResizeRelative:
      if (oldParent != 0)
      {
         const S32 newLeft = newParent * pos / oldParent;
         const S32 newRight = (pos + ext) * newParent / oldParent;
         if (positionAbsolute)
            ext = newRight - pos;
         else if (extentsAbsolute)
            pos = newLeft;
         else
         {
            pos = newLeft;
            ext = newRight - newLeft;
         }
      }
      break;
   default:
      break;
   }
}
} // namespace

void GuiControl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Point2I newPosition = mPosition;
   Point2I newExtent = mExtent;
   resizeAxis(mHorizSizing, oldParentExtent.x, newParentExtent.x, mPositionAbsolute, mExtentsAbsolute, newPosition.x,
              newExtent.x);
   resizeAxis(mVertSizing, oldParentExtent.y, newParentExtent.y, mPositionAbsolute, mExtentsAbsolute, newPosition.y,
              newExtent.y);
   setBounds(newPosition, newExtent);
}

bool GuiControl::pointInControl(const Point2I& parentCoordPoint)
{
   const Point2I local = parentCoordPoint - mPosition;
   return local.x >= 0 && local.x < mExtent.x && local.y >= 0 && local.y < mExtent.y;
}

GuiControl* GuiControl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(U32(i)));
      if (!child)
         continue;
      if (initialLayer >= 0 && child->mLayer > initialLayer)
         continue;
      if (!child->mVisible && !child->mAlwaysUseMouseEvents)
         continue;
      if (!child->pointInControl(pt))
         continue;
      GuiControl* hit = child->findHitControl(pt - child->mPosition, -1);
      // A control whose profile is not modal lets the mouse through to what
      // lies beneath it.
      if (hit->mProfile && hit->mProfile->modal)
         return hit;
   }
   return this;
}

Point2I GuiControl::localToGlobalCoord(const Point2I& src) const
{
   Point2I result = src;
   for (const GuiControl* control = this; control; control = control->getParentControl())
      result += control->mPosition;
   return result;
}

Point2I GuiControl::globalToLocalCoord(const Point2I& src) const
{
   Point2I result = src;
   for (const GuiControl* control = this; control; control = control->getParentControl())
      result -= control->mPosition;
   return result;
}

bool GuiControl::cursorInControl()
{
   if (!smCanvas)
      return false;
   const Point2I cursor = smCanvas->getCursorPos();
   const Point2I topLeft = localToGlobalCoord(Point2I(0, 0));
   const Point2I bottomRight = topLeft + mExtent;
   return cursor.x >= topLeft.x && cursor.x < bottomRight.x && cursor.y >= topLeft.y && cursor.y < bottomRight.y;
}

RectI GuiControl::rotatedBounds(const RectI& rect, F32 degrees)
{
   const S32 hw = rect.extent.x / 2;
   const S32 hh = rect.extent.y / 2;
   // Unrotated, the general case below gives this without the trigonometry:
   // every child of every control goes through here on every frame.
   if (degrees == 0.0f && hw >= 0 && hh >= 0)
      return RectI(rect.point, Point2I(2 * hw, 2 * hh));
   const Point2I centre(rect.point.x + hw, rect.point.y + hh);
   const F32 radians = degrees / 180.0f * 3.1415927f;
   const F32 c = std::cos(radians);
   const F32 s = std::sin(radians);
   const Point2I corners[4] = {Point2I(-hw, -hh), Point2I(hw, -hh), Point2I(hw, hh), Point2I(-hw, hh)};

   Point2I lo = centre;
   Point2I hi = centre;
   for (const Point2I& corner : corners)
   {
      const S32 x = S32(std::floor(F32(corner.x) * c - F32(corner.y) * s + 0.5f));
      const S32 y = S32(std::floor(F32(corner.x) * s + F32(corner.y) * c + 0.5f));
      const Point2I p(centre.x + x, centre.y + y);
      lo.x = getMin(lo.x, p.x);
      lo.y = getMin(lo.y, p.y);
      hi.x = getMax(hi.x, p.x);
      hi.y = getMax(hi.y, p.y);
   }
   return RectI(lo, hi - lo);
}
