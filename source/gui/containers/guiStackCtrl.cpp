// The stack control's layout.
#include "gui/containers/guiStackCtrl.h"

#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiContainerSupport.h"

// Keeps child controls in a row or column by rewriting their bounds whenever one is added,
// removed, reordered or resized, and when the stack itself is resized or wakes. All these events
// end in updateStack, which picks the axis, runs stackForward or stackBackward, and after a
// forward pass may resize the stack to the total. Moving the children and resizing the stack can
// raise the same events again, so mResizing marks a running layout and nested calls return at
// once. Script run along the way can delete the stack or a child, hence the tracked pointers
// tested after setBounds.
IMPLEMENT_CONOBJECT(GuiStackControl);

namespace
{
const EnumTable::Enums stackingTypeEnums[] = {
    {GuiStackControl::stackingTypeVert, "Vertical"},
    {GuiStackControl::stackingTypeHoriz, "Horizontal"},
    {GuiStackControl::stackingTypeDyn, "Dynamic"},
};
// The table gets a bare array and a count, so a row added above needs the count raised too.
const EnumTable gStackingTypeTable(3, stackingTypeEnums);

const EnumTable::Enums horizStackingEnums[] = {
    {GuiStackControl::horizStackLeft, "Left to Right"},
    {GuiStackControl::horizStackRight, "Right to Left"},
};
const EnumTable gHorizStackingTable(2, horizStackingEnums);

const EnumTable::Enums vertStackingEnums[] = {
    {GuiStackControl::vertStackTop, "Top to Bottom"},
    {GuiStackControl::vertStackBottom, "Bottom to Top"},
};
const EnumTable gVertStackingTable(2, vertStackingEnums);

S32 along(const Point2I& p, bool vertical) { return vertical ? p.y : p.x; }
// Puts the axis back into a point: make(35, 0, true) is (0, 35) and make(35, 0, false) is (35, 0),
// which lets one loop serve both directions.
Point2I make(S32 alongValue, S32 acrossValue, bool vertical)
{
   return vertical ? Point2I(acrossValue, alongValue) : Point2I(alongValue, acrossValue);
}
} // namespace

GuiStackControl::GuiStackControl()
    : mStackingType(stackingTypeVert), mStackHorizSizing(horizStackLeft), mStackVertSizing(vertStackTop), mPadding(0),
      mResizing(false)
{
   mMinExtent.set(24, 24);
   mIsContainer = true;
}

GuiStackControl::~GuiStackControl() = default;

void GuiStackControl::declareFields()
{
   beginFieldGroup("Stacking");
   addField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), 1, &gStackingTypeTable);
   addField("HorizStacking", TypeEnum, Offset(mStackHorizSizing, GuiStackControl), 1, &gHorizStackingTable);
   addField("VertStacking", TypeEnum, Offset(mStackVertSizing, GuiStackControl), 1, &gVertStackingTable);
   addField("Padding", TypeS32, Offset(mPadding, GuiStackControl));
   endFieldGroup("Stacking");
   Parent::declareFields();
}

void GuiStackControl::updateStack()
{
   if (mResizing)
      return;
   mResizing = true;
   // Script run by a child's resize may delete the stack.
   SimObjectPtr<GuiStackControl> self(this);
   // A dynamic stack follows its longer side. With equal sides neither flag is set and the
   // children keep their bounds.
   const bool horizontal =
       mStackingType == stackingTypeHoriz || (mStackingType == stackingTypeDyn && mExtent.x > mExtent.y);
   const bool vertical = !horizontal && (mStackingType == stackingTypeVert ||
                                         (mStackingType == stackingTypeDyn && mExtent.y > mExtent.x));
   if (horizontal)
   {
      // Stacking backward measures from the current far edge, so it yields no total and leaves the
      // stack's size alone.
      if (mStackHorizSizing == horizStackRight)
         stackBackward(false);
      else
      {
         // A horizontal stack only grows.
         const S32 total = stackForward(false);
         if (!self.isNull() && total > mExtent.x)
            setBounds(mPosition, Point2I(total, mExtent.y));
      }
   }
   else if (vertical)
   {
      if (mStackVertSizing == vertStackBottom)
         stackBackward(true);
      else
      {
         const S32 total = stackForward(true);
         if (self.isNull())
            return;
         // Children 30 and 40 high with a padding of 5 total 80, so a stack 100 high shrinks to 80
         // and one 50 high grows to 80. Without visible children the total is 0 and the height
         // falls to mMinExtent.y.
         if (total > mExtent.y)
            setBounds(mPosition, Point2I(mExtent.x, total));
         else if (total < mExtent.y)
            setBounds(mPosition, Point2I(mExtent.x, getMax(total, mMinExtent.y)));
      }
   }
   if (!self.isNull())
      mResizing = false;
}

S32 GuiStackControl::stackForward(bool vertical)
{
   SimObjectPtr<GuiStackControl> self(this);
   S32 pos = 0;
   const S32 across = vertical ? mExtent.x : mExtent.y;
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      // Skips children that script deleted or moved to another parent during the loop; hidden ones
      // take no space.
      if (child.isNull() || child->group != this || !child->isVisible())
         continue;
      child->setBounds(make(pos, 0, vertical), make(along(child->getExtent(), vertical), across, vertical));
      if (self.isNull())
         return pos;
      // The length is read again because the child may not have ended up with the length it was
      // given.
      if (!child.isNull())
         pos += along(child->getExtent(), vertical) + mPadding;
   }
   return pos;
}

void GuiStackControl::stackBackward(bool vertical)
{
   SimObjectPtr<GuiStackControl> self(this);
   // The first child sits at the far edge, each next one before it.
   S32 pos = along(mExtent, vertical);
   const S32 across = vertical ? mExtent.x : mExtent.y;
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      if (child.isNull() || child->group != this || !child->isVisible())
         continue;
      const S32 length = along(child->getExtent(), vertical);
      // In a stack 100 long with a padding of 5, children 30 and 40 long land at 70 and 25. If
      // they do not fit, pos drops below 0 and later children start before the stack's own edge.
      pos -= length;
      child->setBounds(make(pos, 0, vertical), make(length, across, vertical));
      if (self.isNull())
         return;
      pos -= mPadding;
   }
}

void GuiStackControl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // No size margin and no parentResized for the children: the stack places them.
   if (guiContainer::setOwnBounds(this, newPosition, newExtent))
      updateStack();
}

bool GuiStackControl::reOrder(SimObject* object, SimObject* target)
{
   const bool changed = Parent::reOrder(object, target);
   if (changed)
      updateStack();
   return changed;
}

void GuiStackControl::addObject(SimObject* object)
{
   // The parent class goes first so that the layout already finds the new child.
   Parent::addObject(object);
   updateStack();
}

void GuiStackControl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   updateStack();
}

void GuiStackControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   updateStack();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   updateStack();
   return true;
}

// Lets script ask for a layout after a change that none of the overrides above reacts to, such as
// a new Padding.
ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "() Lays the children out again.") { object->updateStack(); }
