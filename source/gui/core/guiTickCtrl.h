#pragma once
// A control that also takes part in the fixed 16 ms tick processing. It does
// nothing on a tick itself; animated controls derive from it and override the
// tick operations. Script can switch the ticking on and off.
#include "core/iTickable.h"
#include "gui/guiControl.h"

class GuiTickCtrl : public GuiControl, public virtual ITickable
{
 public:
   typedef GuiControl Parent;

   GuiTickCtrl() = default;

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   DECLARE_CONOBJECT(GuiTickCtrl);
};
