// The button base: states, input handling and the click.
#include "gui/guiButtonBaseCtrl.h"

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "gui/guiCanvas.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"

// Turns mouse, key and accelerator input into one click path. A press sets mDepressed, and a
// release while it is still set runs onAction, which updates the on state, calls the script's
// onClick and then hands over to the parent. Radio buttons agree through messages that carry their
// group number. A console variable, when named, is read on waking and written by a toggle click or
// setScriptValue. Script run by a click may delete the button, so code that goes on after onAction
// first checks a SimObjectPtr.
IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace
{
const EnumTable::Enums buttonTypeEnums[] = {
    {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
    {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
    {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};

// Any modifier bit rules the key out, so Shift+Return does not count.
bool isPlainActionKey(const GuiInputEvent& event)
{
   return (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0;
}
} // namespace

// The 3 must match the number of rows in buttonTypeEnums; a new button type needs a row there and
// a higher count here.
const EnumTable gButtonTypeTable(3, buttonTypeEnums);

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
    : mButtonText(_StringTable->insert("Button", true)), mButtonTextID(_StringTable->insert("")), mDepressed(false),
      mMouseOver(false), mStateOn(false), mButtonType(ButtonTypePush), mRadioGroup(-1), mUseMouseEvents(false)
{
   mActive = true;
}

void GuiButtonBaseCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("GuiButtonBaseCtrl");
   addField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl));
   addField("textID", TypeString, Offset(mButtonTextID, GuiButtonBaseCtrl));
   addField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl));
   addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &gButtonTypeTable);
   addField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl));
   endFieldGroup("GuiButtonBaseCtrl");
}

void GuiButtonBaseCtrl::callIfDefined(const char* method)
{
   if (isMethod(method))
      Con::executeMethodArgs(this, 1, method);
}

void GuiButtonBaseCtrl::playSound(SimObject* profile)
{
   // Play and forget: the audio layer releases the sound when it has played.
   AudioProfile* sound = dynamic_cast<AudioProfile*>(profile);
   // The cast gives null for an unset profile and for an object of another type alike, and both
   // simply stay silent.
   if (!sound)
      return;
   const AUDIOHANDLE handle = alxCreateProfileSource(sound);
   if (handle)
      alxPlayHandle(handle);
}

bool GuiButtonBaseCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The console variable overrides whatever state the button had before it went to sleep.
   if (mConsoleVariable && mConsoleVariable[0])
      mStateOn = Con::getBoolVariable(mConsoleVariable, false);
   if (mButtonTextID && mButtonTextID[0])
      setTextID(mButtonTextID);
   return true;
}

void GuiButtonBaseCtrl::setText(const char* text) { mButtonText = _StringTable->insert(text ? text : "", true); }

S32 GuiButtonBaseCtrl::setTextID(const char* id)
{
   // -1 serves both as the default and as the mark for "unset", so a variable that really holds -1
   // is treated as missing too. In that case the caption and the stored name stay as they were.
   const S32 n = Con::getIntVariable(id, -1);
   if (n == -1)
      return -1;
   mButtonTextID = _StringTable->insert(id);
   setTextID(n);
   return n;
}

void GuiButtonBaseCtrl::setTextID(S32 id)
{
   // An id without a string leaves the old caption in place.
   if (const UTF8* str = getLocalizedString(id))
      setText(str);
}

void GuiButtonBaseCtrl::setStateOn(bool on)
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
      mStateOn = on;
   else if (mButtonType == ButtonTypeRadio)
   {
      // The message goes out before the assignment. onMessage sets a member's state by whether it
      // is the sender, so assigning last lets a false value stand for this button.
      messageSiblings(mRadioGroup);
      mStateOn = on;
   }
   setUpdate();
}

const char* GuiButtonBaseCtrl::getScriptValue() { return mStateOn ? "1" : "0"; }

void GuiButtonBaseCtrl::setScriptValue(const char* value)
{
   // Taken over whatever the button type and even when inactive, and no message goes to a radio
   // group, unlike in setStateOn.
   mStateOn = platformAtob(value);
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
   setUpdate();
}

void GuiButtonBaseCtrl::onAction()
{
   if (!mActive)
      return;
   if (mButtonType == ButtonTypeCheck)
   {
      // State and variable are settled before onClick runs, so the callback already reads the new
      // values.
      mStateOn = !mStateOn;
      if (mConsoleVariable && mConsoleVariable[0])
         Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
   }
   else if (mButtonType == ButtonTypeRadio)
   {
      mStateOn = true;
      messageSiblings(mRadioGroup);
   }
   setUpdate();
   // A script callback may delete the button; nothing of it is touched afterwards.
   SimObjectPtr<GuiButtonBaseCtrl> self(this);
   callIfDefined("onClick");
   if (self)
      Parent::onAction();
}

void GuiButtonBaseCtrl::onMessage(GuiControl* sender, S32 msg)
{
   Parent::onMessage(sender, msg);
   // The message number is the radio group. When a button of group 2 is clicked, the other radio
   // buttons that receive the 2 and belong to group 2 turn off, while one of group 3 ignores it.
   if (mRadioGroup == msg && mButtonType == ButtonTypeRadio)
   {
      setUpdate();
      mStateOn = (sender == this);
   }
}

void GuiButtonBaseCtrl::onMouseDown(const GuiInputEvent&)
{
   if (!mActive)
      return;
   if (mProfile && mProfile->canKeyFocus)
      setFirstResponder();
   if (mProfile)
      playSound(mProfile->soundButtonDown);
   // The lock keeps mouse events coming here after the pointer has left the button, which is what
   // lets a press be cancelled by releasing outside.
   mouseLock();
   mDepressed = true;
   setUpdate();
}

void GuiButtonBaseCtrl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   // Unlocked before the click, so that script run by onAction, such as one opening a dialog, does
   // not find the mouse still held by this button.
   mouseUnlock();
   setUpdate();
   if (mDepressed)
   {
      SimObjectPtr<GuiButtonBaseCtrl> self(this);
      onAction();
      if (!self)
         return;
   }
   mDepressed = false;
   Parent::onMouseUp(event);
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiInputEvent&)
{
   setUpdate();
   if (mUseMouseEvents)
      callIfDefined("onMouseEnter");
   // Locked means the pointer has come back with the button still held, so the button looks
   // pressed again and a release will click. No hover sound is played in this case.
   if (isMouseLocked())
   {
      mDepressed = true;
      mMouseOver = true;
   }
   else if (mActive)
   {
      if (mProfile)
         playSound(mProfile->soundButtonOver);
      mMouseOver = true;
   }
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiInputEvent&)
{
   setUpdate();
   if (mUseMouseEvents)
      callIfDefined("onMouseLeave");
   // Leaving during a press clears mDepressed, so onMouseUp outside the button runs no action.
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   callIfDefined("onRightClick");
   Parent::onRightMouseUp(event);
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiInputEvent& event)
{
   // Reporting the key as handled stops the canvas from trying Tab or the accelerators while an
   // inactive button has the focus.
   if (!mActive)
      return true;
   if (isPlainActionKey(event) && mProfile)
      playSound(mProfile->soundButtonDown);
   return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiInputEvent& event)
{
   if (!mActive)
      return true;
   if (mDepressed && isPlainActionKey(event))
   {
      onAction();
      return true;
   }
   return Parent::onKeyUp(event);
}

void GuiButtonBaseCtrl::acceleratorKeyPress(U32)
{
   if (!mActive)
      return;
   mDepressed = true;
   if (mProfile && mProfile->tab)
      setFirstResponder();
}

void GuiButtonBaseCtrl::acceleratorKeyRelease(U32)
{
   if (!mActive)
      return;
   if (mDepressed)
   {
      // Cleared before the click, so the handler already sees the button released; in onMouseUp it
      // is still depressed at that point.
      mDepressed = false;
      SimObjectPtr<GuiButtonBaseCtrl> self(this);
      onAction();
      if (!self)
         return;
   }
   setUpdate();
}

// Goes straight to onAction, without the press state or the sound; an inactive button ignores it.
ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() Clicks the button.") { object->onAction(); }

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) Sets the caption.") { object->setText(argv[2]); }

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3, "(string id) Caption from the language table.")
{
   // The text picks the overload that takes a variable name, so script passes the name of the
   // variable holding the id, not the number itself.
   object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2, "() The caption.") { return object->getText(); }

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3, "(bool on) Sets the on state.")
{
   object->setStateOn(platformAtob(argv[2]));
}
