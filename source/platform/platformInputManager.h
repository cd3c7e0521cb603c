#pragma once
// Input devices beside the window's keyboard and mouse (game controllers),
// kept as script objects under one input manager. Both bases are console
// classes of their own, so their do-nothing forms below can be made by script.
#include "sim/simObject.h"
#include "sim/simSet.h"

class InputDevice : public SimObject
{
 public:
   typedef SimObject Parent;
   /// Reads the device and posts its changes as input events.
   virtual bool process() { return false; }
   DECLARE_CONOBJECT(InputDevice);
};

class InputManager : public SimGroup
{
 public:
   typedef SimGroup Parent;
   virtual bool enable() { return false; }
   virtual void disable() {}
   virtual void process() {}
   DECLARE_CONOBJECT(InputManager);
};
