// What every game behaviour shares: instance creation, look-ups of sibling
// behaviours and objects, the tick rates, and the calls into the scripts.
#include "game/behaviors/gameBehavior.h"

#include "Z2D/objects/z2dSceneObject.h"
#include "core/iTickable.h"
#include "game/eventSet.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// The protected object fields read a reference through the plain-pointer type.
static_assert(sizeof(SimObjectRef) == sizeof(SimObject*), "a reference is one pointer");

namespace GameBehavior
{
F32 scriptTickRate() { return ITickable::getScriptTickRate(); }

const char* tickEventName(bool use32msTick) { return use32msTick ? "onUpdateTick32ms" : "onUpdateTick15"; }

// Use the same flag here as for tickEventName, or velocities won't match the ticks that set them:
// closing a gap of 2 units in one 32 ms tick takes 2 * 31.25 = 62.5 units per second.
F32 tickRate(bool use32msTick) { return use32msTick ? Tick32msRate : scriptTickRate(); }

bool readBool(const char* text) { return text && platformAtob(text); }

// A null text, as from a field that isn't there, gives 0 without reaching the parser; readBool and
// readInt treat null in the same way.
F32 readFloat(const char* text) { return text ? platformAtof(text) : 0.0f; }

S32 readInt(const char* text) { return text ? platformAtoi(text) : 0; }

SimObject* lookupObject(const char* text) { return text && text[0] ? Sim::lookupObject(text) : nullptr; }

// Compares by interned name, so the text is first turned into its string table entry. An object
// that isn't a scene object, a null name or a string table that doesn't exist yet all leave the
// entry null.
BehaviorInstance* findBehavior(SimObject* object, const char* templateName)
{
   z2dSceneObject* owner = dynamic_cast<z2dSceneObject*>(object);
   // A name never interned is no template's name: look it up, do not add it.
   StringTableEntry name = owner && templateName && _StringTable ? _StringTable->lookup(templateName) : nullptr;
   // A non-null name also proves that owner is non-null, because the lookup above runs only with
   // an owner.
   return name ? owner->findBehavior(name) : nullptr;
}

bool hasBehavior(SimObject* object, const char* templateName) { return findBehavior(object, templateName) != nullptr; }

// The hub object may not exist, so callers must test the result each time, as they must for
// player.
MirnCamera* camera() { return gScriptGlobals ? gScriptGlobals->getCamera() : nullptr; }

MirnPlayer* player() { return gScriptGlobals ? gScriptGlobals->getPlayer() : nullptr; }

// Null and removed objects differ here: null still makes the call, with "0" as the id, while a
// removed object suppresses it.
void playGameEventSound(SimObject* object, const char* soundName)
{
   if (object && object->isRemoved())
      return;
   Con::executeFunctionArgs(3, "playGameEventSound", object ? object->getIdText() : "0", soundName);
}

void playDistanceEventSound(SimObject* object, const char* soundName, const char* parameter)
{
   if (object && object->isRemoved())
      return;
   Con::executeFunctionArgs(4, "playDistanceEventSound", object ? object->getIdText() : "0", soundName, parameter);
}

BehaviorInstance* addDependentBehavior(SimObject* owner, const char* templateName)
{
   // A deleted owner (by an earlier script of the caller) takes no behaviour.
   if (!owner || owner->isRemoved())
      return nullptr;
   // The script answers with text naming the new instance. An empty answer, an unknown name or an
   // object that isn't a behaviour instance gives null.
   return dynamic_cast<BehaviorInstance*>(
       lookupObject(Con::executeMethodArgs(owner, 2, "addDependentBehavior", templateName)));
}

void copyBehaviorFields(const char* templateName, SimObject* source, SimObject* target)
{
   // Either object may be null and is then passed as "0"; one that has been removed stops the
   // copy.
   if ((source && source->isRemoved()) || (target && target->isRemoved()))
      return;
   // Both ids are copied out: the console's id text is one shared buffer.
   const std::string sourceId = source ? source->getIdText() : "0";
   const std::string targetId = target ? target->getIdText() : "0";
   Con::executeFunctionArgs(4, "copyBehaviorFields", templateName, sourceId.c_str(), targetId.c_str());
}

void setBehaviorCollisionCallback(BehaviorInstance* instance, bool on)
{
   // Unlike the sound calls, a null instance makes no call, as there is no object to run the
   // method on.
   if (instance && !instance->isRemoved())
      Con::executeMethodArgs(instance, 2, "setBehaviorCollisionCallback", on ? "1" : "0");
}

void setBehaviorCollisionReceiveCallback(BehaviorInstance* instance, bool on)
{
   if (instance && !instance->isRemoved())
      Con::executeMethodArgs(instance, 2, "setBehaviorCollisionReceiveCallback", on ? "1" : "0");
}

// Returns the new instance's id, or 0 when the object is no template or no instance came back. The
// object itself must not be null, since the error text reads its id.
S32 createInstanceMethod(SimObject* object, const char* className)
{
   BehaviorTemplate* self = dynamic_cast<BehaviorTemplate*>(object);
   if (!self)
   {
      Con::printError("%s::createInstance - %s is not a behavior template.", className, object->getIdText());
      return 0;
   }
   BehaviorInstance* instance = self->createInstance();
   return instance ? S32(instance->getId()) : 0;
}

// The caller does the cast and passes its outcome, as the instance class is known only there. The
// object must not be null, because a failed check prints its id.
SimObject* checkInstance(SimObject* object, bool isInstance, const char* className, const char* method)
{
   if (isInstance)
      return object;
   Con::printError("%s::%s - %s is not an instance of this behavior.", className, method, object->getIdText());
   return nullptr;
}
} // namespace GameBehavior

// Null when there is no owner or it isn't a scene object, so callers test it before use.
z2dSceneObject* GameBehaviorInstance::getOwner() const { return dynamic_cast<z2dSceneObject*>(getBehaviorOwner()); }

void GameBehaviorInstance::subscribe(const char* eventNames) { GameEvents::subscribeObjectToEvents(this, eventNames); }

void GameBehaviorInstance::unsubscribe(const char* eventNames)
{
   GameEvents::unsubscribeObjectFromEvents(this, eventNames);
}

// A name that finds nothing clears the reference, even if it pointed at an object before.
void GameBehaviorInstance::collectNamedRef(SimObjectRef& ref, StringTableEntry name)
{
   ref = GameBehavior::lookupObject(name);
}

void GameBehaviorInstance::deleteOwned(SimObjectRef& ref)
{
   if (SimObject* object = ref.get())
   {
      // Cleared before the deletion, so that code run by deleteFromSim finds the reference empty
      // and can't start a second deletion through it. Calling this again on an empty reference
      // does nothing.
      ref = nullptr;
      object->deleteFromSim();
   }
}
