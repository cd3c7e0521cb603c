// The rollout: heights, collapse and expand (instant and animated), the
// header click and the rollout's look.
#include "gui/containers/guiRolloutCtrl.h"

#include <cmath>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiContainerSupport.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/platform.h"

// Changes its own height between a header alone and a header with its first child below.
// calculateHeights measures both states into mHeader and mExpanded; the instant methods apply one
// of them through setBounds, while animateTo sets a target that processTick approaches by writing
// mExtent.y. The measuring runs again when children or bounds change, because collapse and expand
// read the two rectangles as they stand. After an animation mIsExpanded changes on the last tick,
// and rendering takes the frame and the child's visibility from it.
IMPLEMENT_CONOBJECT(GuiRolloutCtrl);

namespace
{
// Heights without a bitmap array.
constexpr S32 kPlainHeader = 20;
constexpr S32 kPlainFrame = 20;
} // namespace

GuiRolloutCtrl::GuiRolloutCtrl()
    : mCaption(StringTable_insert("")), mMargin(2, 2), mDefaultHeight(40), mCanCollapse(true),
      mHeader(0, 0, 200, kPlainHeader), mExpanded(0, 0, 200, 60), mIsExpanded(true), mIsAnimating(false),
      mCollapsing(false), mEndsCollapsed(false), mAnimateDestHeight(40), mAnimateStep(1), mHasTexture(false),
      mBitmapBounds(nullptr)
{
   mPosition.set(0, 0);
   mExtent.set(200, 20);
   mIsContainer = true;
   mCanSave = false;
   setProcessTicks(true);
}

void GuiRolloutCtrl::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, Offset(mCaption, GuiRolloutCtrl));
   addField("Margin", TypePoint2I, Offset(mMargin, GuiRolloutCtrl));
   addField("DefaultHeight", TypeS32, Offset(mDefaultHeight, GuiRolloutCtrl));
   // The offset is that of mIsExpanded, which has the opposite sense, so reads and writes go
   // through two accessors that invert it.
   addAccessorField("Collapsed", TypeBool, Offset(mIsExpanded, GuiRolloutCtrl), &setCollapsedField, &getCollapsedField);
   addField("ClickCollapse", TypeBool, Offset(mCanCollapse, GuiRolloutCtrl));
}

bool GuiRolloutCtrl::setCollapsedField(void* object, const char* data)
{
   GuiRolloutCtrl* rollout = static_cast<GuiRolloutCtrl*>(object);
   if (platformAtob(data))
      rollout->instantCollapse();
   else
      rollout->instantExpand();
   return false;
}

const char* GuiRolloutCtrl::getCollapsedField(void* object, const char*)
{
   return static_cast<GuiRolloutCtrl*>(object)->mIsExpanded ? "0" : "1";
}

//------------------------------------------------------------------------------
// Life cycle

void GuiRolloutCtrl::readTexture()
{
   mHasTexture = guiContainer::bitmapImageCount(mProfile) > 0;
   mBitmapBounds = mHasTexture ? &mProfile->bitmapArrayRects : nullptr;
}

bool GuiRolloutCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Textures come first, since the heights are taken from the image sizes.
   readTexture();
   calculateHeights();
   return true;
}

bool GuiRolloutCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The profile's bitmap is loaded once an awake control refers to it, so
   // the array is read again here, not only when the rollout was added.
   readTexture();
   // sizeToContents would open a collapsed rollout and cut a running animation short, so both are
   // left alone.
   if (mIsExpanded && !mIsAnimating)
      sizeToContents();
   return true;
}

void GuiRolloutCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   // A rollout collapsed before its child arrives (a GUI file sets Collapsed
   // before it adds the children) stays collapsed.
   if (mIsExpanded)
      sizeToContents();
   else
      calculateHeights();
}

void GuiRolloutCtrl::removeObject(SimObject* object)
{
   Parent::removeObject(object);
   calculateHeights();
}

void GuiRolloutCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // Measures without calling setBounds, which itself resizes the child and could otherwise come
   // back here without end.
   calculateHeights();
}

//------------------------------------------------------------------------------
// Heights and bounds

void GuiRolloutCtrl::calculateHeights()
{
   // Without images, a child 100 high and a margin of 2 give a header of 20 and an expanded height
   // of 20 + 100 + 4 = 124. With no child and the default height it is 20 + 40 = 60.
   S32 headerHeight = kPlainHeader;
   S32 frameHeight = kPlainFrame;
   if (mHasTexture && mBitmapBounds && S32(mBitmapBounds->size()) >= RequiredImages)
   {
      headerHeight = (*mBitmapBounds)[1].extent.y;
      // Image 3 begins the frame's top row and image 9 its bottom row, so the frame adds the
      // height of both edges to the content.
      frameHeight = (*mBitmapBounds)[3].extent.y + (*mBitmapBounds)[9].extent.y;
   }
   mHeader.set(0, 0, mExtent.x, headerHeight);
   GuiControl* child = guiContainer::firstChildControl(this);
   const S32 contentHeight = child ? child->getHeight() + 2 * mMargin.y : mDefaultHeight;
   mExpanded.set(0, 0, mExtent.x, frameHeight + contentHeight);
}

void GuiRolloutCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Script run by a child's resize may delete the rollout.
   SimObjectPtr<GuiRolloutCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   if (self.isNull())
      return;
   calculateHeights();
   if (GuiControl* child = guiContainer::firstChildControl(this))
   {
      // The child keeps its own height: the rollout's height follows the child.
      mChildRect.set(mMargin.x, mHeader.extent.y + mMargin.y, mExtent.x - 2 * mMargin.x, child->getHeight());
      child->setBounds(mChildRect);
   }
}

void GuiRolloutCtrl::instantCollapse()
{
   // The state is settled before setBounds, which may run script that deletes the rollout. No
   // callback is made here; onCollapsed comes from processTick.
   mAnimateDestHeight = mHeader.extent.y;
   mIsAnimating = false;
   mIsExpanded = false;
   setBounds(mPosition + mHeader.point, mHeader.extent);
}

void GuiRolloutCtrl::instantExpand()
{
   mAnimateDestHeight = mExpanded.extent.y;
   mIsAnimating = false;
   mIsExpanded = true;
   setBounds(mPosition + mExpanded.point, mExpanded.extent);
}

void GuiRolloutCtrl::sizeToContents()
{
   calculateHeights();
   // An empty rollout closes instead of opening to mDefaultHeight.
   if (empty())
      instantCollapse();
   else
      instantExpand();
}

//------------------------------------------------------------------------------
// Animation

void GuiRolloutCtrl::animateTo(S32 height)
{
   // A request made during an animation is dropped, not queued.
   if (mIsAnimating)
      return;
   if (mExtent.y == height)
   {
      mIsExpanded = true;
      return;
   }
   mAnimateDestHeight = height;
   mCollapsing = mExtent.y > height;
   mEndsCollapsed = height < mExpanded.extent.y;
   // Half the distance, rounded down: from 124 to 20 the step is 52, the ticks give 72 and then
   // 20, and the third one finds the target reached and finishes.
   mAnimateStep = S32(std::floor(F32(std::abs(mExtent.y - height)) * 0.5f));
   mIsAnimating = true;
}

void GuiRolloutCtrl::interpolateTick(F32) {}
void GuiRolloutCtrl::advanceTime(F32) {}

void GuiRolloutCtrl::processTick()
{
   if (!mIsAnimating)
      return;
   // A distance of 1 halves to 0, and without this the height would never move.
   if (mAnimateStep == 0)
      mAnimateStep = 1;

   bool finished = false;
   if (mCollapsing)
   {
      // A step that would pass the target is cut to land on it, and then the animation ends in
      // this same tick.
      if (mExtent.y - mAnimateStep < mAnimateDestHeight || mExtent.y < mAnimateDestHeight)
         mExtent.y = mAnimateDestHeight;
      if (mExtent.y == mAnimateDestHeight)
         finished = true;
      else
         mExtent.y -= mAnimateStep;
   }
   else
   {
      if (mExtent.y + mAnimateStep > mAnimateDestHeight || mExtent.y > mAnimateDestHeight)
         mExtent.y = mAnimateDestHeight;
      if (mExtent.y == mAnimateDestHeight)
         finished = true;
      else
         mExtent.y += mAnimateStep;
   }

   // Script may delete the rollout from its callback.
   SimObjectPtr<GuiRolloutCtrl> self(this);
   if (finished)
   {
      // Both flags change before the callback, so script sees the new state and can start another
      // animation from it. The heights are measured again afterwards because script may have
      // changed the child.
      mIsAnimating = false;
      mIsExpanded = !mEndsCollapsed;
      Con::executeMethodArgs(this, 1, mEndsCollapsed ? "onCollapsed" : "onExpanded");
      if (self.isNull())
         return;
      calculateHeights();
   }

   if (GuiControl* parent = getParentControl())
   {
      // The height was written straight to mExtent, so the parent has to be told on each tick of
      // the animation, the last one included.
      parent->childResized(this);
      if (self.isNull())
         return;
      // mPosition is relative to the parent, which lies inside the scroll control as its content,
      // so it fits the coordinates of scrollRectVisible.
      if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(parent->getParentControl()))
         scroll->scrollRectVisible(mPosition.x, mPosition.y, mExtent.x, mExtent.y);
   }
}

//------------------------------------------------------------------------------
// Mouse

void GuiRolloutCtrl::onMouseDown(const GuiInputEvent&) { mouseLock(); }

void GuiRolloutCtrl::onMouseUp(const GuiInputEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The lock taken in onMouseDown shows that the press began here, so it must be tested before
   // mouseUnlock.
   if (mCanCollapse && mHeader.containsPoint(local) && !mIsAnimating && isMouseLocked())
   {
      if (mIsExpanded)
         animateTo(mHeader.extent.y);
      else
         animateTo(mExpanded.extent.y);
   }
   mouseUnlock();
}

//------------------------------------------------------------------------------
// Rendering

void GuiRolloutCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Without its images the rollout draws nothing, its child included.
   if (!mProfile || !mProfile->getFont() || !mHasTexture || !mBitmapBounds ||
       S32(mBitmapBounds->size()) < RequiredImages)
      return;

   const RectI bounds(offset, mExtent);
   // During an animation mIsExpanded still holds the old state, so an opening rollout is drawn as
   // a bar until its last tick and a closing one as a frame.
   if (mIsExpanded)
      drawNinePieceBitmapAt(bounds, 3, mProfile);
   else
      drawThreePieceBitmap(bounds, 1, mProfile);

   ColorI savedModulation;
   dgl::getModulationColor(savedModulation);
   dgl::setModulationColor(mProfile->fontColor());
   renderJustifiedText(offset + mHeader.point + mProfile->textOffset, mHeader.extent, mCaption);
   dgl::setModulationColor(savedModulation);

   // Compared first so that setVisible runs on a change, not on every frame.
   if (GuiControl* child = guiContainer::firstChildControl(this))
      if (child->isVisible() != mIsExpanded)
         child->setVisible(mIsExpanded);
   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiRolloutCtrl, isExpanded, bool, 2, 2, "() True while expanded.") { return object->isExpanded(); }

ConsoleMethod(GuiRolloutCtrl, collapse, void, 2, 2, "() Rolls up to the header.") { object->collapse(); }

ConsoleMethod(GuiRolloutCtrl, expand, void, 2, 2, "() Rolls out to the full height.") { object->expand(); }

ConsoleMethod(GuiRolloutCtrl, instantCollapse, void, 2, 2, "() Collapses at once.") { object->instantCollapse(); }

ConsoleMethod(GuiRolloutCtrl, instantExpand, void, 2, 2, "() Expands at once.") { object->instantExpand(); }

ConsoleMethod(GuiRolloutCtrl, sizeToContents, void, 2, 2, "() Fits the height to the child.")
{
   object->sizeToContents();
}
