// The form: its single content child, the optional menu bar, dragging by the
// header, the shortened caption and the header's look.
#include "gui/containers/guiFormCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/iTickable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiContainerSupport.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/platform.h"

// Draws a captioned box around one content child and lets the user drag it by its header. onWake
// measures the header into mThumbSize, the size shared by the hit test, the caption fit and the
// drawing. A press records the pointer and the bounds, and each drag works from that record
// through setBounds, which refits the caption and then calls the script's onResize. With HasMenu
// set, onAdd makes a menu bar that counts as a second direct child; further controls are passed to
// the form's parent.
IMPLEMENT_CONOBJECT(GuiFormCtrl);

namespace
{
// The header's size comes from images 0 and 1, its bar from images 2 to 4.
constexpr S32 kBarRight = 4;

/// Start of the UTF-8 character before byte `end`.
size_t previousCharacter(const char* text, size_t end)
{
   // UTF-8 continuation bytes look like 10xxxxxx, so the walk back stops at the first byte of
   // another form. For the bytes 61 C3 A9 and end 3 it passes A9 and returns 1, where the two-byte
   // character starts. With end 0 it returns 0.
   size_t i = end;
   while (i > 0)
   {
      i--;
      if ((U8(text[i]) & 0xC0) != 0x80)
         break;
   }
   return i;
}
} // namespace

// The 20 by 20 header size serves until onWake measures the real one.
GuiFormCtrl::GuiFormCtrl()
    : mCaption(StringTable_insert("[none]", true)), mContentLibrary(StringTable_insert("")),
      mContent(StringTable_insert("")), mCanMove(false), mHasMenu(false), mUseSmallCaption(false),
      mSmallCaption(StringTable_insert("")), mThumbSize(20, 20), mMouseMovingWin(false), mMouseDownPosition(0, 0),
      mMouseOver(false), mDepressed(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
   mIsContainer = true;
}

// Lets go of the font for a form destroyed while it still holds the one taken in onWake.
GuiFormCtrl::~GuiFormCtrl() { mFont.unlock(); }

void GuiFormCtrl::declareFields()
{
   addField("Caption", TypeString, Offset(mCaption, GuiFormCtrl));
   addField("ContentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
   addField("Content", TypeString, Offset(mContent, GuiFormCtrl));
   addField("Movable", TypeBool, Offset(mCanMove, GuiFormCtrl));
   addField("HasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl));
   Parent::declareFields();
}

//------------------------------------------------------------------------------
// Life cycle and children

void GuiFormCtrl::createMenuBar()
{
   GuiControl* menu = dynamic_cast<GuiControl*>(AbstractClassRep::createByClassName("GuiMenuBar"));
   if (!menu)
   {
      Con::printError("GuiFormCtrl::onAdd - no GuiMenuBar class to make the form's menu bar with.");
      return;
   }
   menu->setRegisteredField("profile", "GuiFormMenuBarProfile");
   menu->setRegisteredField("horizSizing", "right");
   menu->setRegisteredField("vertSizing", "bottom");
   menu->setRegisteredField("extent", "16 16");
   menu->setRegisteredField("minExtent", "16 16");
   menu->setRegisteredField("position", "0 0");
   menu->setRegisteredField("class", "FormMenuBarClass");
   if (!menu->addToSim())
   {
      delete menu;
      return;
   }
   if (ITickable* tickable = dynamic_cast<ITickable*>(menu))
      tickable->setProcessTicks(true);
   mMenuBar = menu;
   // addObject clears the bar's save flag, so the bar is not written with the form; onAdd makes it
   // again from HasMenu.
   addObject(menu);
}

bool GuiFormCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mHasMenu && mMenuBar.isNull())
      createMenuBar();
   return true;
}

void GuiFormCtrl::addObject(SimObject* object)
{
   // The menu bar takes one of the two places. A control already in this group passes the test
   // below, so adding it again is not refused. Objects that are not controls are never turned
   // away, yet they count in size().
   const U32 allowed = mHasMenu ? 2 : 1;
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   if (size() >= allowed && control && control->group != this)
   {
      Con::printWarning("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      guiContainer::passToParent(control, getParentControl());
      return;
   }
   // The content is made again from the form's own fields, so only nested
   // forms are written with it.
   if (control)
      control->setCanSave(dynamic_cast<GuiFormCtrl*>(control) != nullptr);
   Parent::addObject(object);
}

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The font comes first because headerSize takes it as an input.
   if (mProfile)
      mFont = mProfile->font;
   mThumbSize = guiContainer::headerSize(mProfile, mFont);
   return true;
}

void GuiFormCtrl::onSleep()
{
   Parent::onSleep();
   mFont.unlock();
}

void GuiFormCtrl::fitCaption()
{
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   if (!font || mProfile->bitmapArrayRects.size() <= U32(kBarRight))
   {
      mUseSmallCaption = false;
      return;
   }
   // The room is the same width onRender gives the caption. An extent of 200 with a right image of
   // 10 and a header size of 20 leaves 170: a caption 170 wide is drawn whole, while a shortened
   // one must stay below 170.
   const S32 room = mExtent.x - guiContainer::image(mProfile, kBarRight).extent.x - mThumbSize.x;
   const char* caption = mCaption ? mCaption : "";
   mUseSmallCaption = S32(font->measureText(caption)) > room;
   if (!mUseSmallCaption)
      return;
   // The longest prefix that fits with "..." after it, cut between characters.
   std::string shortened = "...";
   size_t length = platformStrlen(caption);
   for (;;)
   {
      const std::string candidate = std::string(caption, length) + "...";
      // The test on length ends the loop when not even the dots fit; the caption is then "..."
      // alone.
      if (S32(font->measureText(candidate.c_str())) < room || length == 0)
      {
         shortened = candidate;
         break;
      }
      length = previousCharacter(caption, length);
   }
   mSmallCaption = StringTable_insert(shortened.c_str(), true);
}

void GuiFormCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Script run by a child's resize may delete the form.
   SimObjectPtr<GuiFormCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   if (self.isNull() || !mAwake || !mProfile || mProfile->bitmapArrayRects.empty())
      return;
   // Comes after the parent's call because the room depends on the new mExtent. onResize goes
   // last, since its script may delete the form and nothing here touches members afterwards.
   fitCaption();
   Con::executeMethodArgs(this, 1, "onResize");
}

//------------------------------------------------------------------------------
// Mouse

bool GuiFormCtrl::inHeader(const GuiInputEvent& event) const
{
   // Both ranges exclude their far end: a form 100 wide with a header 20 high answers for x 0 to
   // 99 and y 0 to 19.
   const Point2I local = globalToLocalCoord(event.mousePoint);
   return local.x >= 0 && local.x < mExtent.x && local.y >= 0 && local.y < mThumbSize.y;
}

void GuiFormCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (inHeader(event))
   {
      mouseLock();
      mMouseMovingWin = mCanMove;
      mDepressed = true;
      setUpdate();
   }
   else
      mMouseMovingWin = false;
   // Recorded on each press, as the fixed starting point for the drags that follow.
   mOrigBounds = getBounds();
   mMouseDownPosition = event.mousePoint;
   if (mMouseMovingWin)
      return;
   // A press that does not start a move goes on to the child under it, including one on the header
   // of a form that is not movable. The test against this keeps the form from calling itself
   // without end.
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint), -1);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseDragged(const GuiInputEvent& event)
{
   GuiControl* parent = getParentControl();
   if (!getCanvas() || !mMouseMovingWin || !parent)
      return;
   // Works from the whole distance since the press, not from the last event, so limiting one step
   // does not shift later ones. Bounds at (50, 40), a press at (60, 45) and a pointer now at (75,
   // 50) ask for (65, 45).
   const Point2I position = guiContainer::clampedMove(mOrigBounds.point, event.mousePoint - mMouseDownPosition, mExtent,
                                                      parent->getExtent());
   // Must run before setBounds, while the form still has its old bounds.
   guiContainer::markOldArea(this);
   setBounds(position, mExtent);
}

void GuiFormCtrl::onMouseUp(const GuiInputEvent&)
{
   if (!mActive)
      return;
   mouseUnlock();
   setUpdate();
}

void GuiFormCtrl::onMouseMove(const GuiInputEvent& event)
{
   guiContainer::headerPointer(this, inHeader(event), mMouseOver, mDepressed);
}

void GuiFormCtrl::onMouseEnter(const GuiInputEvent&)
{
   setUpdate();
   // Entering counts as being over the header wherever the pointer is; the next onMouseMove passes
   // the real hit test.
   guiContainer::headerPointer(this, true, mMouseOver, mDepressed);
}

void GuiFormCtrl::onMouseLeave(const GuiInputEvent&)
{
   setUpdate();
   guiContainer::headerPointer(this, false, mMouseOver, mDepressed);
}

//------------------------------------------------------------------------------
// Rendering

void GuiFormCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The content area is what the header leaves: a form of 200 by 150 with a header 20 high gets
   // 200 by 130, starting 20 down.
   const RectI content(offset.x, offset.y + mThumbSize.y, mExtent.x, mExtent.y - mThumbSize.y);
   if (mProfile)
   {
      if (mProfile->opaque)
         dgl::fillRect(content, mProfile->fillColor);
      if (mProfile->border != 0)
         drawProfileBorder(content, mProfile);
   }

   // Shown when there is no content child; a content child covers it.
   if (size() <= 1)
   {
      dgl::setModulationColor(ColorI(0, 0, 0, 255));
      renderJustifiedText(content.point, content.extent, "[none]");
   }

   if (mProfile && mProfile->bitmapArrayRects.size() > U32(kBarRight))
   {
      // With a menu bar the header bar starts to the right of it, one header size in; otherwise it
      // starts just inside the border.
      const S32 start = offset.x + (mMenuBar.isNull() ? mProfile->borderThickness + 1 : mThumbSize.x);
      guiContainer::drawHeaderBar(mProfile, start, offset.x + mExtent.x, offset.y + mThumbSize.y / 2);
      const S32 rightEnd = guiContainer::image(mProfile, kBarRight).extent.x;
      dgl::setModulationColor(mMouseOver ? mProfile->fontColorHL() : mProfile->fontColor());
      renderJustifiedText(Point2I(offset.x + mThumbSize.x, offset.y),
                          Point2I(mExtent.x - rightEnd - mThumbSize.x, mThumbSize.y), shownCaption());
   }

   // Children are drawn last so that they cover the background and the "[none]" text.
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiFormCtrl, getMenuID, S32, 2, 2, "() The id of the form's menu bar, 0 without one.")
{
   return object->getMenuID();
}

ConsoleMethod(GuiFormCtrl, setCaption, void, 3, 3, "(caption) Sets the header text.") { object->setCaption(argv[2]); }
