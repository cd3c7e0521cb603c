// The check box: drawing, and the three-state cycle when the inactive state is used.
#include "gui/guiCheckBoxCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/dgl.h"
#include "platform/platform.h"

// Draws a check box from the profile's image array and handles its clicks, either as the plain
// button base does or as a cycle through three states. With mUseInactiveState off, the mouse and
// action handlers hand over to Parent. With it on, a press locks the mouse and sets mDepressed,
// the release runs onAction, and that steps the pair mActive and mStateOn. Scripts read the state
// as text from getScriptValue and write it through setStateValue.
IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);

GuiCheckBoxCtrl::GuiCheckBoxCtrl() : mUseInactiveState(false), mIndent(0)
{
   mExtent.set(140, 30);
   mButtonType = ButtonTypeCheck;
   mStateOn = false;
}

void GuiCheckBoxCtrl::declareFields()
{
   Parent::declareFields();
   addField("useInactiveState", TypeBool, Offset(mUseInactiveState, GuiCheckBoxCtrl));
}

bool GuiCheckBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mProfile->constructBitmapArray();
   return true;
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const ColorI fontColor =
       !mActive ? mProfile->fontColorNA() : (mMouseOver ? mProfile->fontColorHL() : mProfile->fontColor());
   dgl::resetModulationColor();

   S32 xOffset = 0;
   const Vector<RectI>& rects = mProfile->bitmapArrayRects;
   if (rects.size() >= 4)
   {
      // A box that is not active shows image 2. Otherwise on adds 1 and pressed adds 2, so on and
      // pressed gives 3, which is why four images are required above.
      S32 index = 2;
      if (mActive)
         index = (mStateOn ? 1 : 0) + (mDepressed ? 2 : 0);
      const S32 y = (mExtent.y - rects[0].extent.y) / 2;
      dgl::blitSubRectAt(mProfile->textureHandle, Point2I(offset.x + mIndent, offset.y + y), rects[U32(index)]);
      xOffset = rects[0].extent.x + mIndent + 2;
   }

   if (mButtonText && mButtonText[0])
   {
      dgl::setModulationColor(fontColor);
      // The caption gives up a square of the control's height whatever image was drawn: a 140 by
      // 30 box leaves it 110 pixels.
      renderJustifiedText(Point2I(offset.x + xOffset, offset.y), Point2I(mExtent.x - mExtent.y, mExtent.y),
                          mButtonText);
   }
   renderChildControls(offset, updateRect);
}

const char* GuiCheckBoxCtrl::getScriptValue()
{
   if (mUseInactiveState && !mActive)
      return "-1";
   return mStateOn ? "1" : "0";
}

void GuiCheckBoxCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mUseInactiveState)
   {
      Parent::onMouseDown(event);
      return;
   }
   // An inactive box still takes the click that makes it active again.
   if (mProfile && mProfile->canKeyFocus)
      setFirstResponder();
   if (mProfile)
      playSound(mProfile->soundButtonDown);
   mouseLock();
   mDepressed = true;
   setUpdate();
}

void GuiCheckBoxCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mUseInactiveState)
   {
      Parent::onMouseUp(event);
      return;
   }
   mouseUnlock();
   setUpdate();
   if (mDepressed)
   {
      // The action can run script that deletes this box, so the weak pointer is tested before
      // mDepressed is written.
      SimObjectPtr<GuiCheckBoxCtrl> self(this);
      onAction();
      if (!self)
         return;
   }
   mDepressed = false;
}

void GuiCheckBoxCtrl::onAction()
{
   if (!mUseInactiveState)
   {
      Parent::onAction();
      return;
   }
   if (mButtonType == ButtonTypeCheck)
   {
      // inactive -> on -> off -> inactive
      if (!mActive)
      {
         setActive(true);
         mStateOn = true;
      }
      else if (mStateOn)
         mStateOn = false;
      else
         setActive(false);
      // Off and inactive both store "0" here; getScriptValue tells them apart with "-1".
      if (mConsoleVariable && mConsoleVariable[0])
         Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
      if (mConsoleCommand && mConsoleCommand[0])
      {
         SimObjectPtr<GuiCheckBoxCtrl> self(this);
         Con::evaluate(mConsoleCommand);
         if (!self)
            return;
      }
   }
   setUpdate();
   callIfDefined("onClick");
}

void GuiCheckBoxCtrl::setStateValue(S32 value)
{
   if (!mUseInactiveState)
   {
      setStateOn(value != 0);
      return;
   }
   if (value < 0)
   {
      setActive(false);
      setStateOn(false); // inactive now: changes nothing
   }
   else
   {
      setActive(true);
      setStateOn(value > 0);
   }
}

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3,
              "(int state) Sets the state; -1 is inactive with useInactiveState.")
{
   S32 value;
   // The words are tried before the number, since "true" is not a number platformAtoi could read
   // as 1.
   if (!platformStricmp(argv[2], "true"))
      value = 1;
   else if (!platformStricmp(argv[2], "false"))
      value = 0;
   else
      value = platformAtoi(argv[2]);
   object->setStateValue(value);
}
