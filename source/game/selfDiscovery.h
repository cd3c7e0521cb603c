#pragma once
// A group of scene objects that make up one discoverable part of a level.
// When the player finds it, a fader smoother drives its members' alpha, blend
// colour and scale about a layer node; at the end they can be mounted to that
// node. Every setting is a dynamic field of the group or of its members.
#include "Z2D/objects/z2dSceneObjectGroup.h"

class z2dSceneObject;

class SelfDiscovery : public z2dSceneObjectGroup
{
 public:
   typedef z2dSceneObjectGroup Parent;

   void setActive(bool active);
   void setAlphaValue(F32 alpha, bool texturedOnly);
   void setBlendValue(F32 value);
   void setScaleValue(F32 value);
   void mountToLayerNode();
   /// One fade step, driven by the fader's first value.
   void fadeStep();

   DECLARE_CONOBJECT(SelfDiscovery);

 private:
   /// Calls fn on every scene object among the members.
   template <class Fn> void forEachMember(Fn fn);
   const char* field(const char* name);
};
