// The auto-scroll control's cycle: start delay, movement, reset delay.
#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiContainerSupport.h"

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

void GuiAutoScrollCtrl::resetChild(GuiControl* child)
{
   child->setBounds(Point2I(mChildBorder, mChildBorder), Point2I(mExtent.x - 2 * mChildBorder, child->getHeight()));
   mCurrentPosition = F32(child->getTop());
   // A child that fits does not scroll.
   mIsScrolling = F32(mExtent.y) < F32(child->getHeight()) + mCurrentPosition;
   mCurrentTime = 0.0f;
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
   Parent::setBounds(newPosition, newExtent);
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(i)))
         resetChild(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl* child)
{
   Parent::onChildRemoved(child);
   mIsScrolling = false;
}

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
   GuiControl* child = guiContainer::firstChildControl(this);
   if (!child)
      return;
   if (child->getTop() + child->getHeight() < mExtent.y - mChildBorder)
   {
      // Scrolled out: the reset delay counts from the end of the movement.
      mCurrentTime = t;
      if (mStartDelay + mResetDelay < t)
         resetChild(child);
      return;
   }
   mCurrentPosition -= mScrollSpeed * timeDelta;
   child->setPosition(Point2I(child->getLeft(), S32(mCurrentPosition)));
}

void GuiAutoScrollCtrl::processTick()
{
   if (mTickCallback && isMethod("onTick"))
      Con::executeMethodArgs(this, 1, "onTick");
}
