// The auto-scroll control's cycle: start delay, movement, reset delay.
#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiContainerSupport.h"

// Runs a scroll cycle from three values: a flag, a clock and a fractional child position. Adding
// or resizing a child, or resizing the control, goes through resetChild, which places the child
// and sets all three. advanceTime then moves the first child control frame by frame and calls
// resetChild again once the cycle is over. The child's resize can run script, so code that goes on
// afterwards checks first that this control still exists.
IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
    : mStartDelay(3.0f), mResetDelay(5.0f), mChildBorder(10), mScrollSpeed(1.0f), mTickCallback(false),
      mIsScrolling(false), mCurrentTime(0.0f), mCurrentPosition(0.0f)
{
   mIsContainer = true;
   setProcessTicks(true);
}

void GuiAutoScrollCtrl::declareFields()
{
   Parent::declareFields();
   addField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl));
   addField("resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl));
   addField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl));
   addField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl));
   addField("tickCallback", TypeBool, Offset(mTickCallback, GuiAutoScrollCtrl));
}

bool GuiAutoScrollCtrl::resetChild(GuiControl* child)
{
   // Script run by the child's resize may delete the child or this control.
   SimObjectPtr<GuiAutoScrollCtrl> self(this);
   SimObjectPtr<GuiControl> placed(child);
   child->setBounds(Point2I(mChildBorder, mChildBorder), Point2I(mExtent.x - 2 * mChildBorder, child->getHeight()));
   if (self.isNull())
      return false;
   if (placed.isNull())
   {
      mIsScrolling = false;
      return true;
   }
   // Read back from the child, whose resize may have settled on other bounds than those asked for.
   // With a height of 100 and a top of 10, a child 95 high scrolls (105 > 100) and one 90 high
   // does not.
   mCurrentPosition = F32(child->getTop());
   // A child that fits does not scroll.
   mIsScrolling = F32(mExtent.y) < F32(child->getHeight()) + mCurrentPosition;
   mCurrentTime = 0.0f;
   return true;
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
   Parent::onChildAdded(child);
   resetChild(child);
}

void GuiAutoScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   resetChild(child);
}

void GuiAutoScrollCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   SimObjectPtr<GuiAutoScrollCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   if (self.isNull())
      return;
   // An earlier child's resize may have deleted a later one or moved it to another group, so each
   // is checked at its turn.
   for (SimObjectPtr<GuiControl>& child : childControls())
      if (!child.isNull() && child->group == this && !resetChild(child))
         return;
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   mIsScrolling = false;
}

// Empty because the movement happens in advanceTime, which leaves nothing to blend between ticks.
void GuiAutoScrollCtrl::interpolateTick(F32) {}

void GuiAutoScrollCtrl::advanceTime(F32 timeDelta)
{
   if (!mIsScrolling)
      return;
   const F32 t = mCurrentTime + timeDelta;
   if (t < mStartDelay)
   {
      mCurrentTime = t;
      return;
   }
   // The clock is not advanced while the child moves, so it stays just short of the start delay
   // until the child is out.
   GuiControl* child = guiContainer::firstChildControl(this);
   if (!child)
      return;
   if (child->getTop() + child->getHeight() < mExtent.y - mChildBorder)
   {
      // Scrolled out: the reset delay counts from the end of the movement.
      mCurrentTime = t;
      // With the default delays of 3 and 5 seconds the jump back comes once the clock passes 8,
      // about 5 seconds after the movement ended.
      if (mStartDelay + mResetDelay < t)
         resetChild(child);
      return;
   }
   // The fraction is kept here because the child takes whole pixels: at 1 pixel per second a 0.03
   // second frame moves it 0.03, which would be lost if the position were read back from the
   // child.
   mCurrentPosition -= mScrollSpeed * timeDelta;
   child->setPosition(Point2I(child->getLeft(), S32(mCurrentPosition)));
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && isMethod("onTick"))
      Con::executeMethodArgs(this, 1, "onTick");
}
