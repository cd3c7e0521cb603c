// The scroll control: layout of the view and bars, scrolling, thumb drags,
// auto-repeat, wheel and keys, and the bars drawn from the profile's images.
#include "gui/containers/guiScrollCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiContainerSupport.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "platform/platformTimer.h"

// Shows a window onto its first child and scrolls by moving the children's positions. computeSizes
// does the whole layout: it finds the view, decides which bars appear, pulls the child into range,
// then places the bar parts and the thumbs. It runs on wake, on a resize and when a child is added
// or resized. Arrows, pages, wheel and keys become a ScrollRegion for scrollByRegion, while a
// thumb drag computes an offset for scrollTo, which clamps it and keeps mScrollOffset, mChildPos
// and the children in step.
IMPLEMENT_CONOBJECT(GuiScrollCtrl);

namespace
{
const EnumTable::Enums scrollBarEnums[] = {
    {GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn"},
    {GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff"},
    {GuiScrollCtrl::ScrollBarDynamic, "dynamic"},
};
// The count must match the number of entries.
const EnumTable gScrollBarTable(3, scrollBarEnums);

// Bar images: per region its normal, pressed and disabled look, and the thumb
// pieces (normal; the pressed look is the next image).
struct BarImages
{
   // Each field holds the index of the normal look, with the others right after it: the vertical
   // down arrow is 3, pressed 4, disabled 5. The horizontal images repeat the same order 18
   // further on.
   S32 startArrow, endArrow; ///< up/left and down/right arrow, three looks each
   S32 thumbStart, thumbMiddle, thumbEnd;
   S32 track; ///< normal, pressed, disabled
};
constexpr BarImages kVerticalImages = {0, 3, 6, 9, 12, 15};
constexpr BarImages kHorizontalImages = {18, 21, 24, 27, 30, 33};
constexpr S32 kCornerImage = 36;

// Auto-repeat: the first repeat comes after this, then every interval.
constexpr U32 kRepeatDelayMs = 500;
constexpr S32 kArrowRepeatMs = 20;
constexpr S32 kPageRepeatMs = 200;

/// a * b / c in 64 bits, truncating; 0 when c is not positive (a bar too small
/// to have a track).
S32 mulDivOrZero(S64 a, S64 b, S64 c) { return c > 0 ? S32(a * b / c) : 0; }

/// x and y of a point, or its axes swapped, so one routine serves both bars.
S32 along(const Point2I& p, bool vertical) { return vertical ? p.y : p.x; }
S32 across(const Point2I& p, bool vertical) { return vertical ? p.x : p.y; }
// Puts back together what along and across took apart: along 5 and across 9 make (9, 5) for a
// vertical bar and (5, 9) for a horizontal one.
Point2I make(S32 alongValue, S32 acrossValue, bool vertical)
{
   return vertical ? Point2I(acrossValue, alongValue) : Point2I(alongValue, acrossValue);
}
} // namespace

GuiScrollCtrl::GuiScrollCtrl()
    : mWillFirstRespond(true), mForceHScrollBar(ScrollBarAlwaysOn), mForceVScrollBar(ScrollBarAlwaysOn),
      mUseConstantHeightThumb(false), mChildMargin(0, 0), mBitmapBounds(nullptr), mScrollBarThickness(16),
      mScrollBarArrowBtnLength(16), mScrollBarDragTolerance(130), mHBarEnabled(false), mVBarEnabled(false),
      mHasHScrollBar(false), mHasVScrollBar(false), mContentPos(0, 0), mContentExt(0, 0), mChildPos(0, 0),
      mChildExt(0, 0), mScrollOffset(0, 0), mDragAnchor(0, 0), mThumbMouseDelta(0), mLastUpdated(0), mHThumbSize(0),
      mHThumbPos(0), mVThumbSize(0), mVThumbPos(0), mMinThumbSize(16), mDepressed(false), mCurHitRegion(None)
{
   mExtent.set(200, 200);
   mIsContainer = true;
}

GuiScrollCtrl::~GuiScrollCtrl() { mTextureHandle.release(); }

void GuiScrollCtrl::declareFields()
{
   Parent::declareFields();
   addField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
   addField("hScrollBar", TypeEnum, Offset(mForceHScrollBar, GuiScrollCtrl), 1, &gScrollBarTable);
   addField("vScrollBar", TypeEnum, Offset(mForceVScrollBar, GuiScrollCtrl), 1, &gScrollBarTable);
   addField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
   addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl));
}

S32 GuiScrollCtrl::borderThickness() const { return mProfile ? mProfile->borderThickness : 1; }

//------------------------------------------------------------------------------
// Life cycle and layout triggers

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mTextureHandle = mProfile ? mProfile->textureHandle : TextureRef();
   guiContainer::bitmapImageCount(mProfile);
   mBitmapBounds = mProfile ? &mProfile->bitmapArrayRects : nullptr;
   if (hasBarImages())
   {
      // The smallest thumb holds its two ends and one middle piece. The vertical images set the
      // measures for both bars, so pieces of 4, 8 and 4 pixels make a minimum of 16 on either
      // axis.
      mMinThumbSize = barImage(6).extent.y + barImage(9).extent.y + barImage(12).extent.y;
      mScrollBarThickness = barImage(15).extent.x;
      mScrollBarArrowBtnLength = barImage(0).extent.y;
   }
   computeSizes();
   return true;
}

void GuiScrollCtrl::onSleep()
{
   Parent::onSleep();
   mTextureHandle.release();
   mBitmapBounds = nullptr;
}

void GuiScrollCtrl::addObject(SimObject* object)
{
   Parent::addObject(object);
   computeSizes();
}

void GuiScrollCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Script run by a child's resize may delete the scroll control.
   SimObjectPtr<GuiScrollCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   if (!self.isNull())
      computeSizes();
}

void GuiScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   computeSizes();
}

//------------------------------------------------------------------------------
// Layout

bool GuiScrollCtrl::calcChildExtents()
{
   // The first child alone counts as the content and sets the scroll range; other children are
   // merely moved along with it.
   GuiControl* child = guiContainer::firstChildControl(this);
   if (!child)
      return false;
   mChildPos = child->getPosition();
   mChildExt = child->getExtent();
   return true;
}

void GuiScrollCtrl::computeSizes()
{
   const S32 b = borderThickness();
   const S32 T = mScrollBarThickness;
   // With a 200 by 200 control, a border of 1, no margin and a bar thickness of 16, the view
   // starts at (1, 1) and measures 198 by 198, or 182 by 182 once both bars have taken their
   // strips.
   mContentPos = mChildMargin + Point2I(b, b);
   mContentExt = mExtent - mChildMargin * 2 - Point2I(2 * b, 2 * b);

   mHasVScrollBar = mForceVScrollBar == ScrollBarAlwaysOn;
   mHasHScrollBar = mForceHScrollBar == ScrollBarAlwaysOn;
   mHBarEnabled = false;
   mVBarEnabled = false;
   setUpdate();

   if (calcChildExtents())
   {
      // Bars that are always on take their strip first, so the dynamic tests compare the child
      // with the room really left.
      if (mHasVScrollBar)
         mContentExt.x -= T;
      if (mHasHScrollBar)
         mContentExt.y -= T;

      // Showing one bar narrows the view on the other axis, which may call
      // for the other bar, which in turn may call for the first.
      if (mChildExt.x > mContentExt.x && mForceHScrollBar == ScrollBarDynamic)
      {
         mHasHScrollBar = true;
         mContentExt.y -= T;
      }
      if (mChildExt.y > mContentExt.y && mForceVScrollBar == ScrollBarDynamic)
      {
         mHasVScrollBar = true;
         mContentExt.x -= T;
         // A child of 190 by 300 in a 198 by 198 view fits across at first; the vertical bar cuts
         // the width to 182, and now the horizontal bar is needed as well.
         if (mChildExt.x > mContentExt.x && !mHasHScrollBar && mForceHScrollBar == ScrollBarDynamic)
         {
            mHasHScrollBar = true;
            mContentExt.y -= T;
         }
      }

      // Pull the child back into view: no gap at its top-left, and no gap at
      // its bottom-right unless the child is smaller than the view.
      Point2I delta(0, 0);
      for (bool vertical : {false, true})
      {
         const S32 viewStart = along(mContentPos, vertical);
         const S32 childStart = along(mChildPos, vertical);
         const S32 viewEnd = viewStart + along(mContentExt, vertical);
         const S32 childEnd = childStart + along(mChildExt, vertical);
         // For a view from 1 to 183, a child from -99 to 151 leaves a gap of 32 and moves by
         // min(100, 32) = 32. A shorter one from -50 to 50 moves by min(51, 133) = 51, which puts
         // its start at the view's start.
         S32 d = 0;
         if (childStart > viewStart)
            d = viewStart - childStart;
         else if (viewEnd > childEnd)
            d = getMin(viewStart - childStart, viewEnd - childEnd);
         (vertical ? delta.y : delta.x) = d;
      }
      if (delta.x != 0 || delta.y != 0)
      {
         // Positions are written directly, since going through the children's setBounds could
         // report back to childResized and restart this layout.
         for (SimObject* object : *this)
            static_cast<GuiControl*>(object)->mPosition += delta;
         mChildPos += delta;
      }

      // Enabled means that there is something to scroll, which is separate from the bar being
      // shown: with a bar set to alwaysOff, wheel and keys still scroll.
      mHBarEnabled = mChildExt.x > mContentExt.x;
      mVBarEnabled = mChildExt.y > mContentExt.y;
      mScrollOffset = mContentPos - mChildPos;
   }

   calcScrollRects();
   calcThumbs();
}

// Places the parts of the shown bars in local coordinates. The rectangles of a hidden bar keep
// their old values, so hit tests and drawing check mHasHScrollBar and mHasVScrollBar first.
void GuiScrollCtrl::calcScrollRects()
{
   const S32 b = borderThickness();
   const S32 T = mScrollBarThickness;
   const S32 A = mScrollBarArrowBtnLength;
   const Point2I& E = mExtent;

   if (mHasHScrollBar)
   {
      // For a 200 by 200 control with both bars, a border of 1 and bar sizes of 16, this gives y
      // 182, arrows at x 1 and 167, and a track from 17 to 167.
      const S32 y = E.y - T - b - 1;
      mLeftArrowRect.set(b, y, A, T);
      mRightArrowRect.set(E.x - A - (mHasVScrollBar ? T : 0) - b, y, A, T);
      const S32 trackStart = mLeftArrowRect.point.x + mLeftArrowRect.extent.x;
      mHTrackRect.set(trackStart, y, mRightArrowRect.point.x - trackStart, T);
   }
   if (mHasVScrollBar)
   {
      const S32 x = E.x - T - b;
      mUpArrowRect.set(x, b, T, A);
      // The extra pixel matches the one in the horizontal bar's y: this arrow starts at 200 - 16 -
      // 17 - 1 = 166 and ends at 182, where that bar begins.
      mDownArrowRect.set(x, E.y - A - (mHasHScrollBar ? T + 1 : 0) - b, T, A);
      const S32 trackStart = mUpArrowRect.point.y + mUpArrowRect.extent.y;
      mVTrackRect.set(x, trackStart, T, mDownArrowRect.point.y - trackStart);
   }
}

// The thumb takes the same share of the track as the view takes of the child, and its position is
// the scrolled share of the travel left over. A track of 149 from 17, a view of 182 and a child of
// 364 give a size of 74; scrolled by 91 it sits at 17 + 75 * 91 / 182 = 54.
void GuiScrollCtrl::calcThumbs()
{
   if (mHBarEnabled)
   {
      const S32 length = mHTrackRect.extent.x;
      mHThumbSize = mUseConstantHeightThumb ? mMinThumbSize
                                            : getMax(mMinThumbSize, mulDivOrZero(length, mContentExt.x, mChildExt.x));
      mHThumbPos =
          mHTrackRect.point.x + mulDivOrZero(length - mHThumbSize, mScrollOffset.x, mChildExt.x - mContentExt.x);
   }
   if (mVBarEnabled)
   {
      const S32 length = mVTrackRect.extent.y;
      mVThumbSize = mUseConstantHeightThumb ? mMinThumbSize
                                            : getMax(mMinThumbSize, mulDivOrZero(length, mContentExt.y, mChildExt.y));
      mVThumbPos =
          mVTrackRect.point.y + mulDivOrZero(length - mVThumbSize, mScrollOffset.y, mChildExt.y - mContentExt.y);
   }
}

//------------------------------------------------------------------------------
// Scrolling

void GuiScrollCtrl::scrollTo(S32 x, S32 y)
{
   if (empty())
      return;
   setUpdate();
   // Upper limit first, then 0: content narrower than the view stays at 0.
   x = getMax(getMin(x, mChildExt.x - mContentExt.x), 0);
   y = getMax(getMin(y, mChildExt.y - mContentExt.y), 0);
   const Point2I delta(x - mScrollOffset.x, y - mScrollOffset.y);
   mScrollOffset += delta;
   // Children move against the offset, so mScrollOffset stays equal to mContentPos - mChildPos.
   mChildPos -= delta;
   for (SimObject* object : *this)
      static_cast<GuiControl*>(object)->mPosition -= delta;
   calcThumbs();
}

void GuiScrollCtrl::scrollByRegion(ScrollRegion region)
{
   setUpdate();
   GuiControl* child = guiContainer::firstChildControl(this);
   if (!child)
      return;
   U32 rowHeight = 0, columnWidth = 0;
   child->getScrollLineSizes(&rowHeight, &columnWidth);
   // Made signed so that -row and -column are negative steps instead of wrapping round.
   const S32 row = S32(rowHeight), column = S32(columnWidth);
   // A page keeps one row of the old view in sight: a view of 182 with rows of 30 moves by 152. A
   // row as high as the view or higher would give 0 or less, so the step becomes 1.
   const S32 pageHeight = row < mContentExt.y ? mContentExt.y - row : 1;
   const S32 pageWidth = column < mContentExt.x ? mContentExt.x - column : 1;

   // A region on an axis that cannot scroll does nothing, and neither do the thumbs or None, so
   // callers may pass whatever findHitRegion returned.
   if (mVBarEnabled)
   {
      switch (region)
      {
      case UpArrow:
         scrollDelta(0, -row);
         return;
      case DownArrow:
         scrollDelta(0, row);
         return;
      case UpPage:
         scrollDelta(0, -pageHeight);
         return;
      case DownPage:
         scrollDelta(0, pageHeight);
         return;
      default:
         break;
      }
   }
   if (mHBarEnabled)
   {
      switch (region)
      {
      case LeftArrow:
         scrollDelta(-column, 0);
         return;
      case RightArrow:
         scrollDelta(column, 0);
         return;
      case LeftPage:
         scrollDelta(-pageWidth, 0);
         return;
      case RightPage:
         scrollDelta(pageWidth, 0);
         return;
      default:
         break;
      }
   }
}

void GuiScrollCtrl::scrollRectVisible(S32 x, S32 y, S32 w, S32 h)
{
   // Cut to the view so that an oversized rectangle lines up at its top-left: from offset 0 with a
   // view of 182, y 150 and height 300 scroll down by 150, not by 268.
   w = getMin(w, mContentExt.x);
   h = getMin(h, mContentExt.y);
   S32 dx = 0, dy = 0;
   if (x < mScrollOffset.x)
      dx = x - mScrollOffset.x;
   else if (x + w > mScrollOffset.x + mContentExt.x)
      dx = (x + w) - (mScrollOffset.x + mContentExt.x);
   if (y < mScrollOffset.y)
      dy = y - mScrollOffset.y;
   else if (y + h > mScrollOffset.y + mContentExt.y)
      dy = (y + h) - (mScrollOffset.y + mContentExt.y);
   if (dx != 0 || dy != 0)
      scrollDelta(dx, dy);
}

GuiScrollCtrl::ScrollRegion GuiScrollCtrl::findHitRegion(const Point2I& p)
{
   // Both flags are needed: a shown bar without overflow does not react, and a hidden one has no
   // current rectangles.
   if (mVBarEnabled && mHasVScrollBar)
   {
      if (mUpArrowRect.containsPoint(p))
         return UpArrow;
      if (mDownArrowRect.containsPoint(p))
         return DownArrow;
      if (mVTrackRect.containsPoint(p))
      {
         // With the thumb at 54 and a size of 74, a press at 53 pages up, 54 to 127 grab the thumb
         // and 128 pages down.
         if (p.y < mVThumbPos)
            return UpPage;
         if (p.y < mVThumbPos + mVThumbSize)
            return VertThumb;
         return DownPage;
      }
   }
   if (mHBarEnabled && mHasHScrollBar)
   {
      if (mLeftArrowRect.containsPoint(p))
         return LeftArrow;
      if (mRightArrowRect.containsPoint(p))
         return RightArrow;
      if (mHTrackRect.containsPoint(p))
      {
         if (p.x < mHThumbPos)
            return LeftPage;
         if (p.x < mHThumbPos + mHThumbSize)
            return HorizThumb;
         return RightPage;
      }
   }
   return None;
}

//------------------------------------------------------------------------------
// Mouse and keys

GuiControl* GuiScrollCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   // Points on the border and the bars belong to this control even where the child lies beneath
   // them. With a width of 200, a border of 1 and a thickness of 16 the limit is x 183, the
   // vertical bar's left edge.
   const S32 b = borderThickness();
   const S32 right = mExtent.x - b - (mHasVScrollBar ? mScrollBarThickness : 0);
   const S32 bottom = mExtent.y - b - (mHasHScrollBar ? mScrollBarThickness : 0);
   if (pt.x < b || pt.y < b || pt.x >= right || pt.y >= bottom)
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

void GuiScrollCtrl::onMouseDown(const GuiInputEvent& event)
{
   mouseLock();
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mCurHitRegion = findHitRegion(local);
   mDepressed = true;
   // Set into the future, so the elapsed time in onPreRender is negative during the delay. Pressed
   // at 1000, the stamp is 1500, and an arrow first repeats once the clock has passed 1520.
   mLastUpdated = Platform::virtualTimeMs() + kRepeatDelayMs;
   scrollByRegion(mCurHitRegion);
   if (mCurHitRegion == VertThumb)
   {
      mDragAnchor = mScrollOffset;
      // How far into the thumb the press was; keeping it stops the thumb's start from jumping to
      // the pointer.
      mThumbMouseDelta = local.y - mVThumbPos;
   }
   else if (mCurHitRegion == HorizThumb)
   {
      mDragAnchor = mScrollOffset;
      mThumbMouseDelta = local.x - mHThumbPos;
   }
}

void GuiScrollCtrl::dragThumb(const Point2I& local, bool vertical)
{
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const S32 tolerance = mScrollBarDragTolerance;
   const bool nearTrack = local.x >= track.point.x - tolerance &&
                          local.x <= track.point.x + track.extent.x + tolerance &&
                          local.y >= track.point.y - tolerance && local.y <= track.point.y + track.extent.y + tolerance;
   if (!nearTrack)
   {
      // Far from the bar: the content goes back to where the drag began.
      scrollTo(mDragAnchor.x, mDragAnchor.y);
      return;
   }
   const S32 thumbPos = vertical ? mVThumbPos : mHThumbPos;
   const S32 thumbSize = vertical ? mVThumbSize : mHThumbSize;
   // Where the thumb's start should go: grabbed 6 pixels in and dragged to 80, that is 74.
   const S32 t = along(local, vertical) - mThumbMouseDelta;
   if (t == thumbPos)
      return;
   const S32 range = along(mChildExt, vertical) - along(mContentExt, vertical);
   // The reverse of calcThumbs: with a range of 182, a track of 149 from 17 and a thumb of 74, a
   // start of 74 gives 182 * 57 / 75 = 138. Values beyond the ends are clamped by scrollTo, and
   // the other axis stays at its anchor.
   const S32 offset = mulDivOrZero(range, t - along(track.point, vertical), along(track.extent, vertical) - thumbSize);
   if (vertical)
      scrollTo(mDragAnchor.x, offset);
   else
      scrollTo(offset, mDragAnchor.y);
}

void GuiScrollCtrl::onMouseDragged(const GuiInputEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   setUpdate();
   // Away from the thumbs a drag only starts or stops the repeat: it pauses while the pointer is
   // off the pressed part and resumes when it returns.
   if (mCurHitRegion == VertThumb)
      dragThumb(local, true);
   else if (mCurHitRegion == HorizThumb)
      dragThumb(local, false);
   else
      mDepressed = findHitRegion(local) == mCurHitRegion;
}

void GuiScrollCtrl::onMouseUp(const GuiInputEvent& event)
{
   mouseUnlock();
   setUpdate();
   mCurHitRegion = None;
   mDepressed = false;
   Parent::onMouseUp(event);
}

void GuiScrollCtrl::onPreRender()
{
   Parent::onPreRender();
   // Relies on the order of ScrollRegion: arrows up to RightArrow, pages up to RightPage, then the
   // values that do not repeat.
   if (!mDepressed || mCurHitRegion > RightPage)
      return;
   const S32 interval = mCurHitRegion <= RightArrow ? kArrowRepeatMs : kPageRepeatMs;
   const U32 now = Platform::virtualTimeMs();
   // The signed difference makes a future stamp negative and also survives the 32-bit clock
   // wrapping round.
   const S32 elapsed = S32(now - mLastUpdated);
   if (elapsed > 0 && elapsed > interval)
   {
      // Taken from the clock rather than advanced by the interval, so a slow frame causes one step
      // and no burst of overdue ones.
      mLastUpdated = now;
      scrollByRegion(mCurHitRegion);
   }
}

bool GuiScrollCtrl::moveOverChildren(const GuiInputEvent& event)
{
   // A child's mouse-move script may delete any control here, this one included.
   SimObjectPtr<GuiScrollCtrl> self(this);
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      // An earlier child's script may have deleted this one or moved it elsewhere, so each is
      // checked when its turn comes.
      if (!child.isNull() && child->group == this)
         child->onMouseMove(event);
      if (self.isNull())
         return false;
   }
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   if (!mAwake || !mVisible)
      return false;
   const Point2I previous = mChildPos;
   scrollByRegion((event.modifier & SI_CTRL) ? UpPage : UpArrow);
   // The content may have slid under a resting pointer, so the children are told. If this control
   // is gone afterwards, the event still counts as handled and no member is read.
   if (!moveOverChildren(event))
      return true;
   // Already at the end: the parent scrolls instead, so nested views scroll outward.
   GuiControl* parent = getParentControl();
   if (parent && previous == mChildPos)
      return parent->onMouseWheelUp(event);
   return true;
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (!mAwake || !mVisible)
      return false;
   const Point2I previous = mChildPos;
   scrollByRegion((event.modifier & SI_CTRL) ? DownPage : DownArrow);
   if (!moveOverChildren(event))
      return true;
   GuiControl* parent = getParentControl();
   // No movement means that the end was reached or that this axis has nothing to scroll.
   if (parent && previous == mChildPos)
      return parent->onMouseWheelDown(event);
   return true;
}

bool GuiScrollCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mWillFirstRespond)
      return Parent::onKeyDown(event);
   ScrollRegion region = None;
   switch (event.keyCode)
   {
   case KEY_PAGE_DOWN:
      region = DownPage;
      break;
   case KEY_PAGE_UP:
      region = UpPage;
      break;
   case KEY_LEFT:
      region = LeftArrow;
      break;
   case KEY_UP:
      region = UpArrow;
      break;
   case KEY_RIGHT:
      region = RightArrow;
      break;
   case KEY_DOWN:
      region = DownArrow;
      break;
   default:
      return Parent::onKeyDown(event);
   }
   scrollByRegion(region);
   // Unlike the wheel, a key is consumed even when nothing moved.
   return true;
}

//------------------------------------------------------------------------------
// Rendering

void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   if (mProfile)
   {
      if (mProfile->opaque)
         dgl::fillRect(bounds, mProfile->fillColor);
      if (mProfile->border != 0)
         drawProfileBorder(bounds, mProfile);
   }
   if (mHasVScrollBar)
      drawVScrollBar(offset);
   if (mHasHScrollBar)
      drawHScrollBar(offset);
   if (mHasVScrollBar && mHasHScrollBar)
      drawScrollCorner(offset);

   // Children are limited to the view and the update area, so content scrolled past the edge does
   // not paint over the bars drawn before it.
   RectI clip(offset + mContentPos, mContentExt);
   if (clip.intersectWith(updateRect))
      renderChildControls(offset, clip);
}

void GuiScrollCtrl::drawVScrollBar(const Point2I& offset) { drawBar(offset, true); }

void GuiScrollCtrl::drawHScrollBar(const Point2I& offset) { drawBar(offset, false); }

void GuiScrollCtrl::drawScrollCorner(const Point2I& offset)
{
   const Point2I at(offset.x + mRightArrowRect.point.x + mRightArrowRect.extent.x, offset.y + mRightArrowRect.point.y);
   if (!hasBarImages())
   {
      if (mProfile)
         dgl::fillRect(RectI(at, Point2I(mScrollBarThickness, mScrollBarThickness)), mProfile->fillColorNA);
      return;
   }
   dgl::resetModulationColor();
   dgl::blitSubRectAt(mTextureHandle, at, barImage(kCornerImage));
}

void GuiScrollCtrl::drawBar(const Point2I& offset, bool vertical)
{
   if (!hasBarImages())
   {
      drawFlatBar(offset, vertical);
      return;
   }
   const BarImages& images = vertical ? kVerticalImages : kHorizontalImages;
   const bool enabled = vertical ? mVBarEnabled : mHBarEnabled;
   const RectI& startArrow = vertical ? mUpArrowRect : mLeftArrowRect;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const RectI& endArrow = vertical ? mDownArrowRect : mRightArrowRect;
   const S32 thumbPos = vertical ? mVThumbPos : mHThumbPos;
   const S32 thumbSize = vertical ? mVThumbSize : mHThumbSize;
   const ScrollRegion startArrowRegion = vertical ? UpArrow : LeftArrow;
   const ScrollRegion endArrowRegion = vertical ? DownArrow : RightArrow;
   const ScrollRegion startPage = vertical ? UpPage : LeftPage;
   const ScrollRegion endPage = vertical ? DownPage : RightPage;
   const ScrollRegion thumb = vertical ? VertThumb : HorizThumb;
   const S32 base = along(offset, vertical);
   const S32 acrossAt = across(offset, vertical) + across(startArrow.point, vertical);

   auto look = [&](S32 first, ScrollRegion region)
   { return !enabled ? first + 2 : (regionHeld(region) ? first + 1 : first); };
   auto blit = [&](S32 index, S32 at)
   { dgl::blitSubRectAt(mTextureHandle, make(at, acrossAt, vertical), barImage(index)); };
   // A piece stretched along the bar from `from` to `to`, keeping its own thickness.
   auto stretch = [&](S32 index, S32 from, S32 to)
   {
      // A thumb at the start of the track leaves no room before it, so an empty or negative span
      // is skipped.
      if (to <= from)
         return;
      const RectI& src = barImage(index);
      dgl::blitStretchSubRect(
          mTextureHandle,
          RectI(make(from, acrossAt, vertical), make(to - from, across(src.extent, vertical), vertical)), src);
   };

   dgl::resetModulationColor();
   // pos runs along the bar as the pieces are drawn: arrow, track before the thumb, thumb, track
   // after it, arrow. On a bar that is not enabled the track is one piece between the arrows.
   S32 pos = base + along(startArrow.point, vertical);
   blit(look(images.startArrow, startArrowRegion), pos);
   pos += mScrollBarArrowBtnLength;

   S32 end = enabled ? base + thumbPos : base + along(endArrow.point, vertical);
   stretch(look(images.track, startPage), pos, end);
   pos = end;

   if (enabled)
   {
      // The pressed look lasts for the whole drag, wherever the pointer is, since mCurHitRegion
      // stays set until the release.
      const S32 pressed = mCurHitRegion == thumb ? 1 : 0;
      const RectI& endCap = barImage(images.thumbEnd + pressed);
      blit(images.thumbStart + pressed, pos);
      pos += along(barImage(images.thumbStart + pressed).extent, vertical);
      // The end cap is set back from the thumb's end: a thumb at 54 of size 74 with ends of 4 has
      // its middle from 58 to 124 and its cap from 124 to 128.
      end = base + thumbPos + thumbSize - along(endCap.extent, vertical);
      stretch(images.thumbMiddle + pressed, pos, end);
      pos = end;
      blit(images.thumbEnd + pressed, pos);
      pos += along(endCap.extent, vertical);

      end = base + along(track.point, vertical) + along(track.extent, vertical) - 1;
      stretch(regionHeld(endPage) ? images.track + 1 : images.track, pos, end);
      pos = end;
   }
   // With a working bar this puts the end arrow one pixel before its hit area.
   blit(look(images.endArrow, endArrowRegion), pos);
}

void GuiScrollCtrl::drawFlatBar(const Point2I& offset, bool vertical)
{
   // The colors here all come from the profile, so without one nothing is drawn.
   if (!mProfile)
      return;
   const bool enabled = vertical ? mVBarEnabled : mHBarEnabled;
   const RectI& startArrow = vertical ? mUpArrowRect : mLeftArrowRect;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const RectI& endArrow = vertical ? mDownArrowRect : mRightArrowRect;
   auto box = [&](const RectI& local, bool held)
   {
      const RectI r(offset + local.point, local.extent);
      drawFilledBorder(r, mProfile->borderColor, held ? mProfile->fillColorSEL : mProfile->fillColor);
   };
   // The track goes down first because the thumb is drawn over it.
   dgl::fillRect(RectI(offset + track.point, track.extent), mProfile->fillColorNA);
   box(startArrow, regionHeld(vertical ? UpArrow : LeftArrow));
   box(endArrow, regionHeld(vertical ? DownArrow : RightArrow));
   if (!enabled)
      return;
   const RectI thumbRect = vertical ? RectI(track.point.x, mVThumbPos, track.extent.x, mVThumbSize)
                                    : RectI(mHThumbPos, track.point.y, mHThumbSize, track.extent.y);
   const RectI r(offset + thumbRect.point, thumbRect.extent);
   const bool held = mCurHitRegion == (vertical ? VertThumb : HorizThumb);
   drawFilledBorder(r, mProfile->borderColor, held ? mProfile->fillColorSEL : mProfile->fillColorHL);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2, "() Scrolls to the top-left.") { object->scrollTo(0, 0); }

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2, "() Scrolls to the bottom; the horizontal position goes to 0.")
{
   // scrollTo cuts this largest S32 to the end of the content: a child of 364 in a view of 182
   // stops at 182.
   object->scrollTo(0, 0x7fffffff);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4, "(x, y) Scrolls to the position.")
{
   object->scrollTo(platformAtoi(argv[2]), platformAtoi(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2, "() How far the content is scrolled right.")
{
   return object->getScrollPosition().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2, "() How far the content is scrolled down.")
{
   return object->getScrollPosition().y;
}
