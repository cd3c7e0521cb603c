/*
 * Turns the first value of a smoother, looked up through the group's fader field, into blend
 * colour, scale and alpha for the scene objects in the group. Each call of fadeStep is one step
 * and pulls the smoother forward itself. Members are told apart by the behaviors they carry, and
 * the size, place and colour to scale from are text fields on each member. Settings are read again
 * at every use, so a script's change counts from the next step. Once the smoother has finished,
 * the group leaves the frame event and may mount its members to the layer node.
 */
#include "game/selfDiscovery.h"

#include <string>
#include <vector>

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "game/eventSet.h"
#include "game/gameFields.h"
#include "game/smoother.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

IMPLEMENT_CONOBJECT(SelfDiscovery);

namespace
{
/// Fade value above which the first fade style switches the members' collisions off.
constexpr F32 DeactivateAt = 0.55f;

bool hasBehavior(z2dSceneObject* object, const char* name)
{
   return object->findBehavior(StringTable_insert(name)) != nullptr;
}

} // namespace

template <class Fn> void SelfDiscovery::forEachMember(Fn fn)
{
   // A copy: what a member's script does must not upset the walk.
   std::vector<SimObjectRef> members;
   for (U32 i = 0; i < size(); i++)
      members.emplace_back(at(i));
   // The held references go null for members deleted during the walk, and the cast then skips them
   // like any member that is not a scene object.
   for (SimObjectRef& member : members)
      if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(member.get()))
         fn(object);
}

const char* SelfDiscovery::field(const char* name) { return GameFields::text(this, name); }

void SelfDiscovery::setActive(bool active)
{
   forEachMember([&](z2dSceneObject* member) { member->setCollisionSuppress(!active); });
}

void SelfDiscovery::setAlphaValue(F32 alpha, bool texturedOnly)
{
   forEachMember(
       [&](z2dSceneObject* member)
       {
          // Ripped edges take the square of the alpha, so 0.5 gives them 0.25 and they fade ahead
          // of the rest. They change even with texturedOnly set, while BeTexture members keep
          // their colour in every case.
          ColorF colour = member->getBlendColour();
          if (hasBehavior(member, "BeRippedEdge"))
             colour.alpha = alpha * alpha;
          else if (!hasBehavior(member, "BeTexture") && !texturedOnly)
             colour.alpha = alpha;
          else
             return;
          member->setBlendColour(colour);
       });
}

void SelfDiscovery::setBlendValue(F32 value)
{
   forEachMember(
       [&](z2dSceneObject* member)
       {
          if (hasBehavior(member, "BeTexture"))
             return;
          const std::string original = GameFields::text(member, "sdcOriginalBlending");
          const F32 r = platformAtof(stringWordAt(original.c_str(), 0));
          const F32 g = platformAtof(stringWordAt(original.c_str(), 1));
          const F32 b = platformAtof(stringWordAt(original.c_str(), 2));
          // The stored colour is scaled, not the current one, so repeated steps do not add up:
          // "0.8 0.6 0.4" at 0.5 gives 0.4 0.3 0.2. Alpha goes back to 1 here, so setAlphaValue
          // has to run afterwards.
          member->setBlendColour(ColorF(r * value, g * value, b * value, 1.0f));
       });
}

void SelfDiscovery::setScaleValue(F32 value)
{
   // The share of the node's position to add grows from 0 at value 1 to 1 at the end factor. With
   // an end factor of 0.5 and a value of 0.75 it is 0.25 / 0.5 = 0.5; a node at x 100 then moves a
   // member stored at x 40 to 30 + 50 = 80.
   const F32 e = platformAtof(field("endScalingFactor"));
   // At an end factor of 1 the members never leave their stored places: no offset.
   const F32 k = e != 1.0f ? (1.0f - value) / (1.0f - e) : 0.0f;
   z2dSceneObject* node = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(field("layerNode")));
   if (!node)
      return;
   const z2dVector o = node->getPosition() * k;
   forEachMember(
       [&](z2dSceneObject* member)
       {
          // A member without a stored size or place keeps its own.
          const std::string size = GameFields::text(member, "sdcOriginalSize");
          const std::string position = GameFields::text(member, "sdcOriginalPosition");
          if (!size.empty())
             member->setSize(vector2FromWords(size.c_str(), 0) * value);
          if (!position.empty())
             member->setPosition(vector2FromWords(position.c_str(), 0) * value + o);
       });
}

void SelfDiscovery::mountToLayerNode()
{
   const std::string node = field("layerNode");
   // The members' scripts may take members out of the group, add some or
   // delete it: each member of the start still in it at its turn is mounted.
   simWalkSet(
       this, *this,
       [&](SimObject* object)
       {
          z2dSceneObject* member = dynamic_cast<z2dSceneObject*>(object);
          if (!member || hasBehavior(member, "BeMountWithOffset"))
             return;
          // The script method's answer is taken as the name or id of the new behavior. The mother
          // field must be set before calculateOffset, and that must run before mountWithOffset.
          const std::string name = Con::executeMethodArgs(member, 2, "addDependentBehavior", "BeMountWithOffset");
          SimObject* behavior = Sim::lookupObject(name.c_str());
          if (!behavior || member->isRemoved())
             return;
          behavior->setFieldText(StringTable_insert("mother"), nullptr, node.c_str());
          Con::executeMethodArgs(behavior, 1, "calculateOffset");
          // The call before may have removed either object, so both are asked again.
          if (!behavior->isRemoved() && !member->isRemoved())
             Con::executeMethodArgs(behavior, 1, "mountWithOffset");
       });
}

void SelfDiscovery::fadeStep()
{
   Smoother* fader = dynamic_cast<Smoother*>(Sim::lookupObject(field("fader")));
   if (!fader)
      return;
   // The last values are still applied below in the step that finds the run over, because the
   // finished flag is tested at the end.
   fader->updateValues();
   const F32 f = fader->getValue(0);
   const bool bonus = platformAtob(field("isBonusLevel"));
   const S32 step = platformAtoi(field("fadeStep"));
   F32 d = f;
   bool styled = false;
   if (step != 0)
   {
      // The isDeactivated field makes this happen once, not on each step above the limit.
      if (step == 1 && !platformAtob(field("isDeactivated")) && f > DeactivateAt)
      {
         setFieldText(StringTable_insert("isDeactivated"), nullptr, "1");
         setActive(false);
      }
      if (!bonus)
      {
         setBlendValue(f * platformAtof(field("betweenBlending")) + platformAtof(field("startBlending")));
         setScaleValue(f * platformAtof(field("betweenScalingFactor")) + platformAtof(field("startScalingFactor")));
         styled = true;
      }
      d = 1.0f - f;
   }
   // With blend and scale applied, alpha is left to the ripped edges. Otherwise plain members fade
   // too: by f at step 0, by 1 - f at other steps.
   setAlphaValue(d, styled);
   if (fader->isFinished())
   {
      GameEvents::unsubscribeObjectFromEvent(this, "onUpdateFrame");
      if (platformAtob(field("mountToLayerNode")) && !bonus)
         mountToLayerNode();
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(SelfDiscovery, setActive, void, 3, 3, "(active) Members take part in collisions or not.")
{
   object->setActive(platformAtob(argv[2]));
}

ConsoleMethod(SelfDiscovery, setAlphaValue, void, 3, 4, "(alpha[, texturedOnly])")
{
   object->setAlphaValue(platformAtof(argv[2]), argc > 3 && platformAtob(argv[3]));
}

ConsoleMethod(SelfDiscovery, setBlendValue, void, 3, 3, "(value)") { object->setBlendValue(platformAtof(argv[2])); }

ConsoleMethod(SelfDiscovery, setScaleValue, void, 3, 3, "(value)") { object->setScaleValue(platformAtof(argv[2])); }

ConsoleMethod(SelfDiscovery, mountToLayerNode, void, 2, 2, "()") { object->mountToLayerNode(); }

ConsoleMethod(SelfDiscovery, setFadeValue, void, 2, 2, "() One fade step.") { object->fadeStep(); }

ConsoleMethod(SelfDiscovery, onUpdateFrame, void, 2, 2, "() One fade step.") { object->fadeStep(); }
