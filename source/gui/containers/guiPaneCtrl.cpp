// The pane: collapsing to its header and back, the header's mouse handling
// and the header's look.
#include "gui/containers/guiPaneCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiContainerSupport.h"
#include "platform/platform.h"

// Switches a captioned pane between its full size and its header alone when the header is clicked.
// A press in the header sets mDepressed, and a release there calls setCollapsed, which swaps the
// height between the header and the saved mExpandedExtent by way of setBounds. setBounds reads
// mCollapsed to decide whether to lay out the child, so the flag has to change before that call.
// The header size is taken on wake, and layout, hit tests and drawing all rest on it.
IMPLEMENT_CONOBJECT(GuiPaneControl);

namespace
{
// Bitmap array indices (the bar is images 2 to 4).
constexpr S32 kToggleCollapsed = 0;
constexpr S32 kToggleExpanded = 1;
} // namespace

GuiPaneControl::GuiPaneControl()
    : mCaption(StringTable_insert("A Pane", true)), mCaptionID(StringTable_insert("")), mCollapsable(true),
      mBarBehindText(true), mCollapsed(false), mExpandedExtent(10, 10), mThumbSize(20, 20), mMouseOver(false),
      mDepressed(false)
{
   mMinExtent.set(10, 10);
   mActive = true;
   mIsContainer = true;
}

GuiPaneControl::~GuiPaneControl() { mFont.unlock(); }

void GuiPaneControl::declareFields()
{
   Parent::declareFields();
   addField("caption", TypeString, Offset(mCaption, GuiPaneControl));
   addField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl));
   addField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl));
   addField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl));
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->font;
   // A caption ID that resolves replaces the plain caption; an unknown one leaves it as it was.
   if (mCaptionID && mCaptionID[0])
      setCaptionID(mCaptionID);
   // Needs the font fetched just before. Until the first wake the header measures the
   // constructor's 20 by 20.
   mThumbSize = guiContainer::headerSize(mProfile, mFont);
   return true;
}

void GuiPaneControl::onSleep()
{
   Parent::onSleep();
   mFont.unlock();
}

void GuiPaneControl::setCaptionID(const char* name)
{
   // -1 doubles as the not-found mark, so a variable that is missing or holds -1 changes neither
   // mCaptionID nor mCaption.
   const S32 id = Con::getIntVariable(name, -1);
   if (id == -1)
      return;
   mCaptionID = StringTable_insert(name);
   setCaptionID(id);
}

void GuiPaneControl::setCaptionID(S32 id)
{
   if (const UTF8* text = getLocalizedString(id))
      mCaption = StringTable_insert(text, true);
}

//------------------------------------------------------------------------------
// Collapsing and bounds

void GuiPaneControl::setCollapsed(bool collapse)
{
   GuiControl* child = guiContainer::firstChildControl(this);
   if (!child || !mCollapsable || collapse == mCollapsed)
      return;
   // Script run by the resize may delete the child or the pane.
   SimObjectPtr<GuiPaneControl> self(this);
   SimObjectPtr<GuiControl> content(child);
   if (collapse)
   {
      // Saved before the shrink: a 200 by 150 pane with a header 20 high keeps (200, 150) here and
      // becomes 200 by 20. The flag is set before setBounds so that the child is not resized to a
      // height of 0.
      mExpandedExtent = mExtent;
      mCollapsed = true;
      setBounds(mPosition, Point2I(mExtent.x, mThumbSize.y));
   }
   else
   {
      mCollapsed = false;
      setBounds(mPosition, mExpandedExtent);
   }
   // The child may also have moved to another parent during the resize, and then its visibility is
   // left alone.
   if (!self.isNull() && !content.isNull() && content->group == this)
      content->setVisible(!collapse);
}

void GuiPaneControl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!guiContainer::setOwnBounds(this, newPosition, newExtent))
      return;
   // Only the width is tracked, so a pane of 200 by 150 that is widened to 260 while collapsed
   // reopens at 260 by 150.
   mExpandedExtent.x = mExtent.x;
   if (mCollapsed)
      return;
   if (GuiControl* child = guiContainer::firstChildControl(this))
      child->setBounds(Point2I(0, mThumbSize.y), Point2I(newExtent.x, newExtent.y - mThumbSize.y));
}

//------------------------------------------------------------------------------
// Mouse

bool GuiPaneControl::inHeader(const GuiInputEvent& event) const
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   return local.x >= 0 && local.x < mExtent.x && local.y >= 0 && local.y < mThumbSize.y;
}

void GuiPaneControl::onMouseDown(const GuiInputEvent& event)
{
   if (!mCollapsable || !inHeader(event))
      return;
   mouseLock();
   mDepressed = true;
   setUpdate();
}

void GuiPaneControl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !mCollapsable)
      return;
   mouseUnlock();
   setUpdate();
   // Read before mDepressed is cleared; press and release must both fall in the header.
   const bool toggle = inHeader(event) && mDepressed;
   // A press elsewhere must not find the header still pressed.
   mDepressed = false;
   // Comes last because script run by the resize may delete the pane, so no member may be touched
   // after it.
   if (toggle)
      setCollapsed(!mCollapsed);
}

void GuiPaneControl::onMouseMove(const GuiInputEvent& event)
{
   guiContainer::headerPointer(this, inHeader(event), mMouseOver, mDepressed);
}

void GuiPaneControl::onMouseEnter(const GuiInputEvent&)
{
   setUpdate();
   guiContainer::headerPointer(this, true, mMouseOver, mDepressed);
}

void GuiPaneControl::onMouseLeave(const GuiInputEvent&)
{
   setUpdate();
   guiContainer::headerPointer(this, false, mMouseOver, mDepressed);
}

//------------------------------------------------------------------------------
// Rendering

void GuiPaneControl::onRender(Point2I offset, const RectI& updateRect)
{
   // A count of 0 without a profile keeps both image branches from reading a null pointer.
   const S32 images = mProfile ? S32(mProfile->bitmapArrayRects.size()) : 0;
   if (images >= 2 && mCollapsable)
   {
      dgl::resetModulationColor();
      dgl::blitSubRectAt(mProfile->textureHandle, offset,
                         guiContainer::image(mProfile, mCollapsed ? kToggleCollapsed : kToggleExpanded));
   }

   const Point2I captionAt(offset.x + mThumbSize.x, offset.y);
   auto drawCaption = [&]() -> S32
   {
      if (mFont.isNull() || !mProfile)
         return 0;
      dgl::setModulationColor(mMouseOver ? mProfile->fontColorHL() : mProfile->fontColor());
      return S32(dgl::drawText(mFont, captionAt, mCaption, mProfile->fontColors));
   };

   S32 captionAdvance = 0;
   // Drawn first, the caption pushes the bar along: with offset 0, a toggle 20 wide and an advance
   // of 60, the bar begins at 80. Drawn after the bar, it lies over one that begins at 20.
   if (!mBarBehindText)
      captionAdvance = drawCaption();

   if (images >= 5)
      guiContainer::drawHeaderBar(mProfile, offset.x + mThumbSize.x + captionAdvance, offset.x + mExtent.x,
                                  offset.y + mThumbSize.y / 2);

   if (mBarBehindText)
      drawCaption();

   if (!mCollapsed)
      renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiPaneControl, setCollapsed, void, 3, 3, "(bool) Collapses the pane to its header or restores it.")
{
   object->setCollapsed(platformAtob(argv[2]));
}
