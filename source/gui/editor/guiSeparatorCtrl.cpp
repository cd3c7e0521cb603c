// The separator control and its groove.
#include "gui/editor/guiSeparatorCtrl.h"

#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiDefaultControlRender.h"

// Draws a two-tone groove as a divider, upright or level, with an optional caption set into the
// level one. Rendering goes from fill and border to groove and caption, then to the children, so
// these lie on top. Script fields supply the caption, direction and margins that onRender turns
// into rectangles for drawGroove.
IMPLEMENT_CONOBJECT(GuiSeparatorCtrl);

namespace
{
const EnumTable::Enums separatorTypeEnums[] = {
    {GuiSeparatorCtrl::Vertical, "Vertical"},
    {GuiSeparatorCtrl::Horizontal, "Horizontal"},
};
// The count must match the rows of the array above, so a new type changes both.
const EnumTable gSeparatorTypeTable(2, separatorTypeEnums);
} // namespace

GuiSeparatorCtrl::GuiSeparatorCtrl()
    : mText(StringTable_insert("")), mSeparatorType(Vertical), mMargin(2), mInvisible(false), mTextLeftMargin(0)
{
   // Tall to suit the default Vertical type: the groove starts at x 6, y 2 and is 31 high.
   mExtent.set(12, 35);
}

void GuiSeparatorCtrl::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, Offset(mText, GuiSeparatorCtrl));
   addField("Type", TypeEnum, Offset(mSeparatorType, GuiSeparatorCtrl), 1, &gSeparatorTypeTable);
   addField("BorderMargin", TypeS32, Offset(mMargin, GuiSeparatorCtrl));
   addField("Invisible", TypeBool, Offset(mInvisible, GuiSeparatorCtrl));
   addField("LeftMargin", TypeS32, Offset(mTextLeftMargin, GuiSeparatorCtrl));
}

void GuiSeparatorCtrl::drawGroove(const RectI& bounds, const GuiControlProfile* profile)
{
   // Callers subtract margins and caption width without checking, so a control too small for them
   // arrives here with a zero or negative size and draws nothing.
   if (bounds.extent.x <= 0 || bounds.extent.y <= 0)
      return;
   const ColorI dark = profile ? profile->bevelColorLL : ColorI(128, 128, 128, 255);
   const ColorI light = profile ? profile->bevelColorHL : ColorI(255, 255, 255, 255);
   // The first pixel row (or column) is the shadow, the second the light.
   if (bounds.extent.x >= bounds.extent.y)
   {
      dgl::fillRect(RectI(bounds.point, Point2I(bounds.extent.x, 1)), dark);
      dgl::fillRect(RectI(bounds.point.x, bounds.point.y + 1, bounds.extent.x, bounds.extent.y - 1), light);
   }
   else
   {
      dgl::fillRect(RectI(bounds.point, Point2I(1, bounds.extent.y)), dark);
      dgl::fillRect(RectI(bounds.point.x + 1, bounds.point.y, bounds.extent.x - 1, bounds.extent.y), light);
   }
}

void GuiSeparatorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The control's own face, without its children: those come last.
   if (mProfile && mProfile->opaque)
      dgl::fillRect(RectI(offset, getExtent()), mProfile->fillColor);
   if (mProfile && mProfile->border != 0)
      drawProfileBorder(RectI(offset, getExtent()), mProfile);
   // Hides only the groove and caption; fill, border and children are still drawn.
   if (!mInvisible)
   {
      GFont* font = mProfile ? mProfile->getFont() : nullptr;
      // A caption needs the Horizontal type and a font; otherwise a plain groove is drawn.
      if (mText && mText[0] && mSeparatorType == Horizontal && font)
      {
         // Centres the groove on the text line: a font height of 16 puts it 7 pixels down.
         const S32 y = offset.y + (S32(font->getHeight()) - 2) / 2;
         S32 x = offset.x + mMargin;
         if (mTextLeftMargin > 0)
         {
            drawGroove(RectI(x, y, mTextLeftMargin, 2), mProfile);
            x += mTextLeftMargin;
         }
         dgl::setModulationColor(mProfile->fontColor());
         x += S32(dgl::drawText(font, Point2I(x, offset.y), mText, mProfile->fontColors));
         // The rest of the groove starts one pixel after the text and runs to the control's right
         // edge, without BorderMargin there. With offset 0, width 200 and x at 60, it starts at 61
         // and is 139 wide.
         drawGroove(RectI(x + 1, y, offset.x + getWidth() - x - 1, 2), mProfile);
      }
      else if (mSeparatorType == Horizontal)
         drawGroove(RectI(offset.x + mMargin, offset.y + getHeight() / 2, getWidth() - 2 * mMargin, 2), mProfile);
      else
         drawGroove(RectI(offset.x + getWidth() / 2, offset.y + mMargin, 2, getHeight() - 2 * mMargin), mProfile);
   }
   renderChildControls(offset, updateRect);
}
