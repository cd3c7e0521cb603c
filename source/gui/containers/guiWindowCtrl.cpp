// The window control: its buttons, moving and resizing by the mouse, minimize
// and maximize, the resize cursors, focus travel and the frame's look.
#include "gui/containers/guiWindowCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiContainerSupport.h"
#include "gui/guiCanvas.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"

// Draws a framed window from an array of profile bitmaps and turns mouse presses into moving,
// resizing, closing, minimizing or maximizing. Waking takes the bitmaps and derives the title
// height, resize bands and button rectangles that the mouse and drawing code rely on. A press
// records the starting bounds and sets flags, drags work from those bounds, and the release acts
// on the flags. The normal bounds are kept in mStandardBounds while the window is minimized or
// maximized, and the handlers clear one of these states when they set the other.
IMPLEMENT_CONOBJECT(GuiWindowCtrl);

namespace
{
// Bitmap array indices.
constexpr S32 kClose = 0;
// Button images start three apart. Drawing uses the first image of a group normally and the next
// one while the button is held, so a pressed maximize button shows image 4.
constexpr S32 kMaximize = 3;
// Shared by two buttons: it replaces the maximize image on a maximized window and the minimize
// image on a minimized one.
constexpr S32 kRestore = 6;
constexpr S32 kMinimize = 9;
constexpr S32 kTitleFocused = 12;   ///< left end, right end, middle
constexpr S32 kTitleUnfocused = 15; ///< the same without the focus
constexpr S32 kLeftEdge = 18;
constexpr S32 kRightEdge = 19;
constexpr S32 kBottomLeft = 20;
constexpr S32 kBottomEdge = 21;
constexpr S32 kBottomRight = 22;

// Minimized windows: title bars this wide, in slots this far apart.
constexpr S32 kMinimizedWidth = 98;
// Two pixels more than the minimized width, which leaves a gap between neighbouring title bars.
constexpr S32 kMinimizedSlot = 100;
// Also the number of bits in the U32 mask that minimizeInto uses to mark taken slots, so a larger
// count needs a wider mask.
constexpr S32 kMinimizeSlots = 32;

/// The source rectangle less one pixel at each end along x.
RectI insetX(const RectI& r) { return RectI(r.point.x + 1, r.point.y, r.extent.x - 2, r.extent.y); }
} // namespace

// The button rectangles given here are provisional: positionButtons replaces them on wake, when
// the bitmap sizes are known. An index of -1 means that no minimize slot or tab position has been
// assigned.
GuiWindowCtrl::GuiWindowCtrl()
    : mResizeWidth(true), mResizeHeight(true), mCanMove(true), mCanClose(true), mCanMinimize(true), mCanMaximize(true),
      mMinSize(50, 50), mCloseCommand(StringTable_insert("")), mCloseButtonPressed(false),
      mMinimizeButtonPressed(false), mMaximizeButtonPressed(false), mTitleHeight(20), mResizeRightWidth(10),
      mResizeBottomHeight(10), mMouseMovingWin(false), mMouseResizeWidth(false), mMouseResizeHeight(false),
      mMinimized(false), mMaximized(false), mMouseDownPosition(0, 0), mCloseButton(80, 2, 16, 16),
      mMinimizeButton(44, 2, 16, 16), mMaximizeButton(62, 2, 16, 16), mMinimizeIndex(-1), mTabIndex(-1),
      mBitmapBounds(nullptr)
{
   mExtent.set(100, 200);
   mIsContainer = true;
   mActive = true;
}

GuiWindowCtrl::~GuiWindowCtrl() { mTextureHandle.release(); }

void GuiWindowCtrl::declareFields()
{
   Parent::declareFields();
   // The console reads and writes these members through their offsets, so each type constant has
   // to match the C++ type of its member.
   addField("resizeWidth", TypeBool, Offset(mResizeWidth, GuiWindowCtrl));
   addField("resizeHeight", TypeBool, Offset(mResizeHeight, GuiWindowCtrl));
   addField("canMove", TypeBool, Offset(mCanMove, GuiWindowCtrl));
   addField("canClose", TypeBool, Offset(mCanClose, GuiWindowCtrl));
   addField("canMinimize", TypeBool, Offset(mCanMinimize, GuiWindowCtrl));
   addField("canMaximize", TypeBool, Offset(mCanMaximize, GuiWindowCtrl));
   addField("minSize", TypePoint2I, Offset(mMinSize, GuiWindowCtrl));
   addField("closeCommand", TypeString, Offset(mCloseCommand, GuiWindowCtrl));
}

//------------------------------------------------------------------------------
// Life cycle and layout

bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The handle is held only while the window is awake; onSleep and the failure path below both
   // release it.
   mTextureHandle = mProfile ? mProfile->textureHandle : TextureRef();
   if (guiContainer::bitmapImageCount(mProfile) < RequiredImages)
   {
      // The window cannot be drawn: give back what the wake took.
      mTextureHandle.release();
      Parent::onSleep();
      return false;
   }
   // Borrowed from the profile, not copied, which is why onSleep resets the pointer.
   mBitmapBounds = &mProfile->bitmapArrayRects;
   // The title bar is the close button's height plus 4, and each resize band is half of that: a 16
   // pixel button gives a title of 20 and bands of 10. This must come before positionButtons and
   // any mouse handling.
   mTitleHeight = image(kClose).extent.y + 4;
   mResizeRightWidth = mTitleHeight / 2;
   mResizeBottomHeight = mTitleHeight / 2;
   positionButtons();

   // Only windows that have a first responder get a tab index. It counts the sibling windows
   // before this one that have a responder too, so with children A (responder), B (none) and this
   // window, the index is 1. Later reordering does not change it, which keeps the Ctrl+Tab cycle
   // stable while windows are brought forward.
   mTabIndex = -1;
   GuiControl* parent = getParentControl();
   if (parent && mFirstResponder)
   {
      S32 earlier = 0;
      for (SimObject* object : *parent)
      {
         if (object == this)
            break;
         GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(object);
         if (sibling && sibling->mFirstResponder)
            earlier++;
      }
      mTabIndex = earlier;
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   mTextureHandle.release();
   mBitmapBounds = nullptr;
   Parent::onSleep();
}

// Recomputes the three button rectangles from the current width, so it has to run after each
// change of extent. Nothing happens while the window is asleep or has no images, because the
// button size comes from the close image.
void GuiWindowCtrl::positionButtons()
{
   if (!hasImages() || !mAwake)
      return;
   const S32 w = image(kClose).extent.x, h = image(kClose).extent.y;
   const Point2I& textOffset = mProfile->textOffset;
   S32 x, step;
   // With width 200, a text offset of 4 and 16 pixel buttons, left-justified titles put close at
   // 180, maximize at 162 and minimize at 144. Other justifications start from the left: close at
   // 4, minimize at 22, maximize at 40. Maximize and minimize therefore swap places relative to
   // the direction of the step.
   if (mProfile->justify == GuiControlProfile::LeftJustify)
   {
      // Buttons at the right edge, close outermost.
      x = mExtent.x - textOffset.x - w;
      step = -(w + 2);
   }
   else
   {
      x = textOffset.x;
      step = w + 2;
   }
   const S32 y = textOffset.y;
   mCloseButton.set(x, y, w, h);
   if (step > 0)
   {
      mMinimizeButton.set(x + step, y, w, h);
      mMaximizeButton.set(x + 2 * step, y, w, h);
   }
   else
   {
      mMaximizeButton.set(x + step, y, w, h);
      mMinimizeButton.set(x + 2 * step, y, w, h);
   }
}

void GuiWindowCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Script run by a child's resize may delete the window.
   SimObjectPtr<GuiWindowCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   if (!self.isNull())
      positionButtons();
}

// Reorders the window among its siblings, then gives the focus back to the responder it remembers.
// Both mouse presses and Ctrl+Tab come through here.
void GuiWindowCtrl::selectWindow()
{
   if (GuiControl* parent = getParentControl())
      parent->reOrder(this);
   setFirstResponder(mFirstResponder);
}

// The index is written even when the result is false, and it may be left over from an earlier
// minimize, so callers must test the result before using it. A hidden window reports false and so
// does not hold its slot.
bool GuiWindowCtrl::isMinimized(S32& index) const
{
   index = mMinimizeIndex;
   return mMinimized && mVisible;
}

GuiControl* GuiWindowCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   // A minimized window is only its title bar: nothing inside it is hit.
   if (mMinimized)
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

//------------------------------------------------------------------------------
// Mouse

void GuiWindowCtrl::onMouseDown(const GuiInputEvent& event)
{
   setUpdate();
   // The bounds and pointer position at the press are the fixed base for all drag arithmetic until
   // the release.
   mOrigBounds = getBounds();
   mMouseDownPosition = event.mousePoint;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   selectWindow();

   // Presses in the title bar go to an enabled button first, and anywhere else in the bar starts a
   // move. A disabled button's area therefore acts as plain title bar.
   if (local.y < mTitleHeight)
   {
      if (mCanClose && mCloseButton.containsPoint(local))
         mCloseButtonPressed = true;
      else if (mCanMaximize && mMaximizeButton.containsPoint(local))
         mMaximizeButtonPressed = true;
      else if (mCanMinimize && mMinimizeButton.containsPoint(local))
         mMinimizeButtonPressed = true;
      else
      {
         mMouseMovingWin = mCanMove;
         mMouseResizeWidth = false;
         mMouseResizeHeight = false;
      }
   }
   else
   {
      // Both tests can succeed, so a press in the bottom right corner resizes both ways. With a
      // width of 200 and a band of 10, the right band starts at x = 191.
      mMouseMovingWin = false;
      if (mResizeWidth && local.x > mExtent.x - mResizeRightWidth)
         mMouseResizeWidth = true;
      if (mResizeHeight && local.y > mExtent.y - mResizeBottomHeight)
         mMouseResizeHeight = true;
   }

   // Once the window itself takes the press, the mouse is locked so that the drags and the release
   // come here even when the pointer leaves the window. Otherwise the press is passed to the child
   // under the pointer.
   if (mCloseButtonPressed || mMaximizeButtonPressed || mMinimizeButtonPressed || mMouseMovingWin ||
       mMouseResizeWidth || mMouseResizeHeight)
   {
      mouseLock();
      return;
   }
   GuiControl* hit = findHitControl(local, -1);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiWindowCtrl::onMouseDragged(const GuiInputEvent& event)
{
   GuiControl* parent = getParentControl();
   if (!getCanvas() || !parent)
      return;
   // The offset is measured from the press, not from the previous drag event, so clamping at an
   // edge leaves no accumulated error when the pointer comes back.
   const Point2I delta = event.mousePoint - mMouseDownPosition;
   const Point2I& parentExtent = parent->getExtent();
   Point2I newPosition = mPosition;
   Point2I newExtent = mExtent;

   // A held button neither moves nor resizes the window. It only asks for a redraw, since its
   // pressed look depends on where the pointer is.
   if (mMouseMovingWin)
      newPosition = guiContainer::clampedMove(mOrigBounds.point, delta, mExtent, parentExtent);
   else if (mCloseButtonPressed || mMaximizeButtonPressed || mMinimizeButtonPressed)
   {
      setUpdate();
      return;
   }
   else
   {
      // The minimum is applied last and wins over the parent's size. A 200 wide window dragged by
      // 150 in a 300 wide parent gets min(350, 300) = 300, or more if mMinExtent.x is larger.
      if (mMouseResizeWidth)
         newExtent.x = getMax(getMax(getMin(mOrigBounds.extent.x + delta.x, parentExtent.x), mMinExtent.x), 0);
      if (mMouseResizeHeight)
         newExtent.y = getMax(getMax(getMin(mOrigBounds.extent.y + delta.y, parentExtent.y), mMinExtent.y), 0);
   }

   if (newPosition != mPosition || newExtent != mExtent)
   {
      // Has to run before setBounds, while the window still has its old bounds.
      guiContainer::markOldArea(this);
      setBounds(newPosition, newExtent);
   }
}

// Brings back the saved size and moves the saved position so that the window fits the parent,
// which may have been resized since. With x = 500 and width 200 in a 600 wide parent, x becomes
// 400. A window larger than the parent is placed at 0 and keeps its size.
void GuiWindowCtrl::restoreStandardBounds(const Point2I& parentExtent)
{
   const Point2I position(getMax(0, getMin(mStandardBounds.point.x, parentExtent.x - mStandardBounds.extent.x)),
                          getMax(0, getMin(mStandardBounds.point.y, parentExtent.y - mStandardBounds.extent.y)));
   setBounds(position, mStandardBounds.extent);
}

// Shrinks the window to a title bar in the lowest free slot. It leaves the window unchanged if the
// parent is too small or all the slots are taken.
void GuiWindowCtrl::minimizeInto(GuiControl* parent)
{
   const Point2I& parentExtent = parent->getExtent();
   if (parentExtent.x < kMinimizedSlot || parentExtent.y < mTitleHeight + 3)
      return;

   // Slots taken by the minimized windows among the parent's first children.
   U32 taken = 0;
   for (U32 i = 0; i < parent->size() && i < U32(kMinimizeSlots); i++)
   {
      GuiWindowCtrl* window = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
      S32 slot = -1;
      if (window && window->isMinimized(slot) && slot >= 0 && slot < kMinimizeSlots)
         taken |= 1u << U32(slot);
   }
   // Finds the lowest clear bit: with slots 0, 1 and 3 taken, the mask is 1011 in binary and slot
   // 2 is chosen. The bound is tested first, so the shift never reaches 32.
   S32 slot = 0;
   while (slot < kMinimizeSlots && (taken & (1u << U32(slot))))
      slot++;
   if (slot == kMinimizeSlots)
      return;

   // A maximized window already has its normal bounds saved. Saving again here would replace them
   // with the maximized ones, and restoring would no longer bring back the normal size.
   if (!mMaximized)
      mStandardBounds = getBounds();
   else
      mMaximized = false;

   const S32 columns = getMax(1, parentExtent.x / kMinimizedWidth + 2);
   // Rows stack upwards from the parent's bottom edge. With a height of 600 and a title of 20, the
   // first row is at y = 576 and the second at 554.
   const Point2I position((slot % columns) * kMinimizedSlot + 2,
                          parentExtent.y - (slot / columns + 1) * (mTitleHeight + 2) - 2);
   // The state is set first: the resize runs script, which may delete the window.
   mMinimizeIndex = slot;
   mMinimized = true;
   setBounds(position, Point2I(kMinimizedWidth, mTitleHeight));
}

void GuiWindowCtrl::onMouseUp(const GuiInputEvent& event)
{
   // The flags are copied and cleared before anything acts on them, because the actions below can
   // run script that deletes the window. Clearing them before the parent test also ends the drag
   // for a window without a parent.
   const bool closing = mCloseButtonPressed;
   const bool maximizing = mMaximizeButtonPressed;
   const bool minimizing = mMinimizeButtonPressed;
   mCloseButtonPressed = false;
   mMaximizeButtonPressed = false;
   mMinimizeButtonPressed = false;
   mouseUnlock();
   mMouseMovingWin = false;
   mMouseResizeWidth = false;
   mMouseResizeHeight = false;

   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const Point2I& parentExtent = parent->getExtent();

   // A button counts only if the release is still inside it, so dragging off before letting go
   // cancels the click. The window does not hide or remove itself here: closing is left to the
   // command, and an empty command does nothing.
   if (closing && mCloseButton.containsPoint(local))
   {
      // The command may delete the window: nothing touches it afterwards.
      if (mCloseCommand && mCloseCommand[0])
         Con::evaluate(mCloseCommand, false);
      return;
   }
   if (maximizing && mMaximizeButton.containsPoint(local))
   {
      // Each state is set before the resize, whose script may delete the window.
      if (mMaximized)
      {
         mMaximized = false;
         restoreStandardBounds(parentExtent);
      }
      else
      {
         // A minimized window goes straight to maximized. Its normal bounds were saved when it was
         // minimized, so they must not be overwritten with the title bar's bounds.
         if (!mMinimized)
            mStandardBounds = getBounds();
         else
            mMinimized = false;
         mMaximized = true;
         setBounds(Point2I(0, 0), parentExtent);
      }
      return;
   }
   if (minimizing && mMinimizeButton.containsPoint(local))
   {
      if (mMinimized)
      {
         mMinimized = false;
         restoreStandardBounds(parentExtent);
      }
      else
         minimizeInto(parent);
   }
}

// The two output arguments are left untouched; the cursor is chosen through showCursorShape, with
// -1 when no resize applies.
void GuiWindowCtrl::getCursor(GuiCursor*&, bool&, const GuiInputEvent& lastGuiEvent)
{
   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   // Converted to the parent's coordinates, because the window's own bounds are expressed in them.
   const Point2I pointer = parent->globalToLocalCoord(lastGuiEvent.mousePoint);
   const RectI bounds = getBounds();
   const S32 right = bounds.point.x + bounds.extent.x;
   const S32 bottom = bounds.point.y + bounds.extent.y;
   const bool insideX = pointer.x >= bounds.point.x && pointer.x < right;
   const bool insideY = pointer.y >= bounds.point.y && pointer.y < bottom;
   const bool inRight = insideY && pointer.x >= right - mResizeRightWidth && pointer.x < right;
   const bool inBottom = insideX && pointer.y >= bottom - mResizeBottomHeight && pointer.y < bottom;

   S32 shape = -1;
   // The corner needs both resize flags. If only one direction is allowed, the corner falls
   // through to that direction's arrows.
   if (inRight && inBottom && mResizeWidth && mResizeHeight)
      shape = CursorResizeNWSE;
   else if (inBottom && mResizeHeight)
      shape = CursorResizeHorz; // the north-south arrows (shape 4)
   else if (inRight && mResizeWidth)
      shape = CursorResizeVert; // the west-east arrows (shape 3)
   guiContainer::showCursorShape(shape);
}

//------------------------------------------------------------------------------
// Keys and focus

GuiControl* GuiWindowCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   // The last argument gives the direction of travel: false here for backwards, true in
   // findNextTabable for forwards.
   return guiContainer::findTabableWithin(this, curResponder, firstCall, false);
}

GuiControl* GuiWindowCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   return guiContainer::findTabableWithin(this, curResponder, firstCall, true);
}

bool GuiWindowCtrl::onKeyDown(const GuiInputEvent& event)
{
   // A window that is hidden, inactive or asleep reports the key as handled, so it is not passed
   // on to the parent class.
   if (!mVisible || !mActive || !mAwake)
      return true;
   // Ctrl+Tab looks for the sibling whose tab index is one higher and wraps to index 0. With
   // windows 0, 1 and 2, the last finds no 3 and selects 0. A window with index -1 also goes to 0.
   // When there is no other window to select, the key takes the normal path.
   if (event.keyCode == KEY_TAB && (event.modifier & SI_CTRL))
   {
      GuiControl* parent = getParentControl();
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* firstWindow = nullptr;
      if (parent)
         for (SimObject* object : *parent)
            if (GuiWindowCtrl* window = dynamic_cast<GuiWindowCtrl*>(object))
            {
               if (window->mTabIndex == mTabIndex + 1 && !next)
                  next = window;
               if (window->mTabIndex == 0 && !firstWindow)
                  firstWindow = window;
            }
      if (!next && firstWindow != this)
         next = firstWindow;
      if (next)
      {
         next->selectWindow();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

//------------------------------------------------------------------------------
// Rendering

void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (!font || !hasImages())
   {
      Parent::onRender(offset, updateRect);
      return;
   }

   GuiCanvas* canvas = getCanvas();
   GuiControl* responder = canvas ? canvas->getFirstResponder() : nullptr;
   // The window counts as focused when the responder is inside it, and also when there is no
   // responder at all.
   const bool focused = !responder || controlIsChild(responder);
   const S32 title = focused ? kTitleFocused : kTitleUnfocused;
   const RectI& titleLeft = image(title);
   const RectI& titleRight = image(title + 1);
   const RectI& titleMiddle = image(title + 2);
   const S32 E_x = mExtent.x, E_y = mExtent.y;

   // The area inside the frame: the width less both side edges, and the height less the title and
   // bottom edge. It is filled first so that the frame pieces are drawn over it.
   const RectI content(offset.x + image(kLeftEdge).extent.x, offset.y + titleMiddle.extent.y,
                       E_x - image(kLeftEdge).extent.x - image(kRightEdge).extent.x,
                       E_y - image(kBottomEdge).extent.y - titleMiddle.extent.y);
   dgl::fillRect(content, mProfile->fillColor);

   dgl::resetModulationColor();
   dgl::blitSubRectAt(mTextureHandle, offset, titleLeft);
   dgl::blitSubRectAt(mTextureHandle, Point2I(offset.x + E_x - titleRight.extent.x, offset.y), titleRight);
   // The end pieces keep their size and only the middle stretches to fill the gap. The inset keeps
   // the source's outermost columns out of the stretch.
   dgl::blitStretchSubRect(mTextureHandle,
                           RectI(offset.x + titleLeft.extent.x, offset.y,
                                 E_x - titleLeft.extent.x - titleRight.extent.x, titleMiddle.extent.y),
                           insetX(titleMiddle));

   const RectI& leftEdge = image(kLeftEdge);
   const RectI& rightEdge = image(kRightEdge);
   const RectI& bottomLeft = image(kBottomLeft);
   const RectI& bottomEdge = image(kBottomEdge);
   const RectI& bottomRight = image(kBottomRight);
   // The side edges stretch only between the title's end pieces and the bottom corners, which are
   // drawn at their own size.
   dgl::blitStretchSubRect(mTextureHandle,
                           RectI(offset.x, offset.y + titleLeft.extent.y, leftEdge.extent.x,
                                 E_y - bottomLeft.extent.y - titleLeft.extent.y),
                           leftEdge);
   dgl::blitStretchSubRect(mTextureHandle,
                           RectI(offset.x + E_x - rightEdge.extent.x, offset.y + titleRight.extent.y,
                                 rightEdge.extent.x, E_y - bottomRight.extent.y - titleRight.extent.y),
                           rightEdge);

   dgl::blitSubRectAt(mTextureHandle, Point2I(offset.x, offset.y + E_y - bottomLeft.extent.y), bottomLeft);
   dgl::blitSubRectAt(mTextureHandle,
                      Point2I(offset.x + E_x - bottomRight.extent.x, offset.y + E_y - bottomRight.extent.y),
                      bottomRight);
   dgl::blitStretchSubRect(mTextureHandle,
                           RectI(offset.x + bottomLeft.extent.x, offset.y + E_y - bottomEdge.extent.y,
                                 E_x - bottomLeft.extent.x - bottomRight.extent.x, bottomEdge.extent.y),
                           insetX(bottomEdge));

   if (!mFont.isNull())
   {
      dgl::setModulationColor(mProfile->fontColor());
      const S32 textWidth = S32(mFont->measureText(mText));
      S32 j = 0;
      // A title wider than the content keeps j at 0, so its beginning stays visible. With 192
      // pixels of content and 100 of text, right justification shifts by 92 and centring by 46.
      if (textWidth <= content.extent.x)
      {
         if (mProfile->justify == GuiControlProfile::RightJustify)
            j = content.extent.x - textWidth;
         else if (mProfile->justify == GuiControlProfile::CenterJustify)
            j = (content.extent.x - textWidth) / 2;
      }
      dgl::drawText(mFont, Point2I(offset.x + j + mProfile->textOffset.x, offset.y + mProfile->textOffset.y), mText);
   }

   const Point2I pointer = canvas ? globalToLocalCoord(canvas->getCursorPos()) : Point2I(-1, -1);
   dgl::resetModulationColor();
   auto button = [&](const RectI& rect, S32 normal, bool pressed)
   {
      // The pressed image shows only while the pointer is inside the button, the same test that
      // onMouseUp uses to decide whether the click counts.
      const S32 index = normal + (pressed && rect.containsPoint(pointer) ? 1 : 0);
      dgl::blitSubRectAt(mTextureHandle, offset + rect.point, image(index));
   };
   if (mCanClose)
      button(mCloseButton, kClose, mCloseButtonPressed);
   if (mCanMaximize)
      button(mMaximizeButton, mMaximized ? kRestore : kMaximize, mMaximizeButtonPressed);
   if (mCanMinimize)
      button(mMinimizeButton, mMinimized ? kRestore : kMinimize, mMinimizeButtonPressed);

   // The children keep their own visibility while the window is minimized; they are just not
   // drawn, and findHitControl does not reach them either.
   if (!mMinimized)
      renderChildControls(offset, updateRect);
}
