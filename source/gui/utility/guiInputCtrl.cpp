// Raw input to script: makes of buttons and keys, and releases of modifier keys.
#include "gui/utility/guiInputCtrl.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "sim/actionMap.h"

// Holds the mouse lock and the first responder role while awake, and passes input on to the script
// method onInputEvent. Presses of buttons, POVs and ordinary keys arrive with "1", releases of
// modifier keys with "0". Other events return false, as do those whose device or key has no name.
IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace
{
bool isModifierKey(U32 code) { return code >= KEY_LCONTROL && code <= KEY_RSHIFT; }
} // namespace

bool GuiInputCtrl::onWake()
{
   // Looked up before the parent wakes, and only when no profile was set.
   if (!mProfile)
      if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::lookupObject("GuiInputCtrlProfile")))
         setProfile(profile);
   if (!Parent::onWake())
      return false;
   mouseLock();
   setFirstResponder();
   return true;
}

void GuiInputCtrl::onSleep()
{
   Parent::onSleep();
   mouseUnlock();
   clearFirstResponder();
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   // A modifier's press fails this test and goes unreported; its release is handled below.
   if (event.action == SI_MAKE && (event.objType == SI_BUTTON || event.objType == SI_POV ||
                                   (event.objType == SI_KEY && !isModifierKey(event.objInst))))
   {
      char device[32];
      if (!ActionMap::getDeviceName(event.deviceType, event.deviceInst, device))
         return false;
      Con::executeMethodArgs(this, 4, "onInputEvent", device, ActionMap::describeInputEvent(event), "1");
      return true;
   }
   if (event.action == SI_BREAK && event.objType == SI_KEY && isModifierKey(event.objInst))
   {
      char key[64];
      if (!ActionMap::getKeyString(event.objInst, key))
         return false;
      Con::executeMethodArgs(this, 4, "onInputEvent", "keyboard", key, "0");
      return true;
   }
   return false;
}
