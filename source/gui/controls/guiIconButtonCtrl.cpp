// The icon and toolbox buttons: their images and their drawing.
#include "gui/controls/guiIconButtonCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/platform.h"

// Two kinds of button share one way of handling images: a field holds the interned file name, and
// the texture behind it is held while the control is awake. The setters all go through
// assignImage, which stores the name at once but touches the texture only on an awake control.
// Waking runs the same setters on the stored names, and sleeping releases the textures. Drawing
// then builds up a face or background, the image and the caption from the pressed, on, hover and
// active flags inherited from the base button.
IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);
IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

namespace
{
const EnumTable::Enums iconLocationEnums[] = {
    {GuiIconButtonCtrl::IconLocLeft, "Left"},
    {GuiIconButtonCtrl::IconLocRight, "Right"},
    {GuiIconButtonCtrl::IconLocNone, "None"},
};
// The count has to match the rows above, so a new location needs both a row and a higher count;
// the same goes for the text table below.
const EnumTable gIconLocationTable(3, iconLocationEnums);

const EnumTable::Enums textLocationEnums[] = {
    {GuiIconButtonCtrl::TextLocNone, "None"},   {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
    {GuiIconButtonCtrl::TextLocRight, "Right"}, {GuiIconButtonCtrl::TextLocTop, "Top"},
    {GuiIconButtonCtrl::TextLocLeft, "Left"},   {GuiIconButtonCtrl::TextLocCenter, "Center"},
};
const EnumTable gTextLocationTable(6, textLocationEnums);

/// Loads or releases a button image; the field keeps the name even while the
/// control sleeps, and the image loads on wake.
void assignImage(GuiControl* control, StringTableEntry& field, TextureRef& texture, const char* name)
{
   // The field keeps the interned string and not the caller's pointer, so a name built in a
   // temporary buffer will do. Null is stored as the empty name, which means no image.
   field = StringTable_insert(name ? name : "");
   if (!control->isAwake())
      return;
   // Releasing on an empty name makes the old picture go away when the name is cleared on an awake
   // control.
   if (field[0])
      texture.load(field, TexBitmap, true);
   else
      texture.release();
   control->setUpdate();
}

// Gives 0 by 0 when no texture is loaded, so onRender can ask for the size before it knows whether
// there is an icon.
Point2I imageSize(const TextureRef& texture)
{
   const TextureEntry* entry = texture.getEntry();
   return entry ? Point2I(S32(entry->bitmapWidth), S32(entry->bitmapHeight)) : Point2I(0, 0);
}
} // namespace

//------------------------------------------------------------------------------
// Icon button

GuiIconButtonCtrl::GuiIconButtonCtrl()
    : mBitmapName(StringTable_insert("")), mIconLocation(IconLocLeft), mTextLocation(TextLocLeft), mTextMargin(4),
      mButtonMargin(4, 4), mFitBitmapToButton(false)
{
   mExtent.set(140, 30);
}

void GuiIconButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl));
   addField("iconBitmap", TypeFilename, Offset(mBitmapName, GuiIconButtonCtrl));
   addField("iconLocation", TypeEnum, Offset(mIconLocation, GuiIconButtonCtrl), 1, &gIconLocationTable);
   addField("sizeIconToButton", TypeBool, Offset(mFitBitmapToButton, GuiIconButtonCtrl));
   addField("textLocation", TypeEnum, Offset(mTextLocation, GuiIconButtonCtrl), 1, &gTextLocationTable);
   addField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl));
}

void GuiIconButtonCtrl::setBitmap(const char* name) { assignImage(this, mBitmapName, mTextureNormal, name); }

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking makes the button active, whatever state it was left in.
   setActive(true);
   // Has to come after Parent::onWake, since assignImage only stores the name while the control is
   // not awake.
   setBitmap(mBitmapName);
   if (mProfile)
      mProfile->constructBitmapArray();
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   mTextureNormal.release();
   GuiControl::onSleep();
}

void GuiIconButtonCtrl::postInspectApply()
{
   GuiControl::postInspectApply();
   // An extent of 0 by 0 asks for a size taken from the icon: a 32 by 32 image gives a button of
   // 36 by 36. Without a loaded texture the extent stays at zero.
   if (mExtent == Point2I(0, 0) && !mTextureNormal.isNull())
      mExtent = imageSize(mTextureNormal) + Point2I(4, 4);
}

void GuiIconButtonCtrl::drawFace(const RectI& rect, S32 set)
{
   if (mProfile->border == -2)
      drawNinePieceBitmap(rect, set, mProfile);
   else
      drawThreePieceBitmap(rect, set, mProfile);
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   const RectI rect(offset, mExtent);
   const ColorI textColor = mActive ? mProfile->fontColor() : mProfile->fontColorNA();
   const bool hasBitmapArray = !mProfile->bitmapArrayRects.empty();

   // Pressed or on is tested first, so a button that is on keeps face 3 under the mouse and even
   // when inactive. The other faces are 1 for idle, 2 for hover and 4 for inactive; a profile
   // without bitmap pieces gets bevels or a plain filled box instead.
   if (mDepressed || mStateOn)
   {
      if (hasBitmapArray)
         drawFace(rect, 3);
      else
         drawLoweredBevel(rect, mProfile);
   }
   else if (mMouseOver && mActive)
   {
      if (hasBitmapArray)
         drawFace(rect, 2);
      else
         drawRaisedBevel(rect, mProfile);
   }
   else if (!hasBitmapArray)
   {
      dgl::fillRect(rect, mProfile->fillColorNA);
      dgl::strokeRect(rect, mProfile->borderColorNA);
   }
   else
      drawFace(rect, mActive ? 1 : 4);

   const bool iconShown = !mTextureNormal.isNull() && mIconLocation != IconLocNone;
   const Point2I iconSize = imageSize(mTextureNormal);
   if (iconShown)
   {
      // Drops any tint set by earlier drawing, which would otherwise colour the icon.
      dgl::resetModulationColor();
      // Stretching overrides the left or right placement: a 140 by 30 button with margins of 4
      // gives an icon of 132 by 22 at 4, 4. Unstretched, a 20 by 20 icon sits at 4, 4 on the left
      // or at 116, 6 on the right.
      if (mFitBitmapToButton)
         dgl::blitStretch(mTextureNormal, RectI(offset + mButtonMargin, mExtent - mButtonMargin * 2));
      else if (mIconLocation == IconLocLeft)
         dgl::blitAt(mTextureNormal, offset + mButtonMargin);
      else
         dgl::blitAt(mTextureNormal, offset + mExtent - mButtonMargin - iconSize);
   }

   GFont* font = mProfile->getFont();
   if (font && (mTextLocation == TextLocRight || mTextLocation == TextLocCenter))
   {
      const S32 textWidth = S32(font->measureText(mButtonText));
      // May be negative: a button lower than its font still centres the caption.
      const S32 y = (mExtent.y - S32(font->getHeight())) / 2;
      // Take a 140 wide button, a 20 wide icon, margins of 4 and a 60 wide caption. TextLocRight
      // starts the caption at 4 + 20 + 4 = 28, and TextLocCenter at 20 + (140 - 20 - 60) / 2 = 50;
      // with no icon shown they give 4 and 40. The test is on iconShown because IconLocNone can
      // hide a texture that is loaded and has a size.
      S32 x;
      if (mTextLocation == TextLocRight)
         x = mTextMargin + (iconShown ? iconSize.x + mButtonMargin.x : 0);
      else
         x = iconShown ? iconSize.x + (mExtent.x - iconSize.x - textWidth) / 2 : (mExtent.x - textWidth) / 2;
      dgl::setModulationColor(textColor);
      dgl::drawText(font, offset + Point2I(x, y), mButtonText, mProfile->fontColors);
   }

   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiIconButtonCtrl, setBitmap, void, 3, 3, "(string name) Sets the icon image.")
{
   // The buffer lasts only for this call, which is enough because the field ends up with the
   // interned string.
   char path[512];
   object->setBitmap(Platform::makeAbsolutePath(argv[2], path, sizeof(path)));
}

//------------------------------------------------------------------------------
// Toolbox button

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
    : mNormalBitmapName(StringTable_insert("")),
      mLoweredBitmapName(StringTable_insert("sceneeditor/client/images/buttondown")),
      mHoverBitmapName(StringTable_insert("sceneeditor/client/images/buttonup"))
{
   // The normal image alone starts without a name, so a new button shows its caption until one is
   // set.
   mMinExtent.set(16, 16);
   mExtent.set(48, 48);
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
}

void GuiToolboxButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("normalBitmap", TypeFilename, Offset(mNormalBitmapName, GuiToolboxButtonCtrl));
   addField("loweredBitmap", TypeFilename, Offset(mLoweredBitmapName, GuiToolboxButtonCtrl));
   addField("hoverBitmap", TypeFilename, Offset(mHoverBitmapName, GuiToolboxButtonCtrl));
}

void GuiToolboxButtonCtrl::setImage(StringTableEntry& field, TextureRef& texture, const char* name)
{
   assignImage(this, field, texture, name);
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name) { setImage(mNormalBitmapName, mTextureNormal, name); }
void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name) { setImage(mLoweredBitmapName, mTextureLowered, name); }
void GuiToolboxButtonCtrl::setHoverBitmap(const char* name) { setImage(mHoverBitmapName, mTextureHover, name); }

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setNormalBitmap(mNormalBitmapName);
   setLoweredBitmap(mLoweredBitmapName);
   setHoverBitmap(mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   mTextureNormal.release();
   mTextureLowered.release();
   mTextureHover.release();
   GuiControl::onSleep();
}

void GuiToolboxButtonCtrl::postInspectApply()
{
   GuiControl::postInspectApply();
   // Takes the bare image size, without the extra 4 pixels the icon button adds.
   if (mExtent == Point2I(0, 0) && !mTextureNormal.isNull())
      mExtent = imageSize(mTextureNormal);
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI rect(offset, mExtent);
   if (mActive)
   {
      // The background follows the state and is stretched over the whole button. Lowered is chosen
      // before hover, so a tool that is on does not change as the mouse passes; an inactive button
      // gets no background.
      const TextureRef* back = nullptr;
      if (mDepressed || mStateOn)
         back = &mTextureLowered;
      else if (mMouseOver)
         back = &mTextureHover;
      if (back && !back->isNull())
      {
         dgl::resetModulationColor();
         dgl::blitStretch(*back, rect);
      }
   }

   if (!mTextureNormal.isNull())
   {
      // The normal image keeps its own size and is centred: 32 by 32 in a 48 by 48 button lands at
      // 8, 8. One of 64 by 64 starts at -8, -8, outside the button's corner.
      const Point2I size = imageSize(mTextureNormal);
      dgl::resetModulationColor();
      dgl::blitAt(mTextureNormal,
                  Point2I(offset.x + mExtent.x / 2 - size.x / 2, offset.y + mExtent.y / 2 - size.y / 2));
      renderChildControls(offset, updateRect);
      return;
   }

   // The caption stands in for a missing normal image. It is the first step here that needs a
   // profile, so the images draw without one.
   if (!mProfile)
      return;
   Point2I textPos = offset + mProfile->textOffset;
   // The caption shifts only while the button is held down; a button that is merely on leaves it
   // in place.
   if (mDepressed)
      textPos += Point2I(1, 1);
   dgl::setModulationColor(mProfile->fontColor());
   renderJustifiedText(textPos, mExtent, mButtonText);
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3, "(string name) Sets the normal image.")
{
   // The name is passed on as given, unlike the icon button's setBitmap, which makes it absolute
   // first.
   object->setNormalBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3, "(string name) Sets the pressed image.")
{
   object->setLoweredBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3, "(string name) Sets the hover image.")
{
   object->setHoverBitmap(argv[2]);
}
