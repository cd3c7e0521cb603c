#pragma once
// Input devices beside the window's keyboard and mouse (game controllers),
// kept as script objects under one input manager.
#include "sim/simObject.h"
#include "sim/simSet.h"

class InputDevice : public SimObject
{
 public:
   typedef SimObject Parent;
   /// Reads the device and posts its changes as input events.
   virtual bool process() = 0;
};

class InputManager : public SimGroup
{
 public:
   typedef SimGroup Parent;
   virtual bool enable() = 0;
   virtual void disable() = 0;
   virtual void process() = 0;
};
