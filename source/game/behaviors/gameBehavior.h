#pragma once
// The game's behaviours: each is a template class that only makes instances
// and an instance class that carries the state and the native code. This
// header gives the pair its class records and `createInstance`, a base for
// the instance classes, the kinds of object reference their fields use, the
// methods macro for their script namespace, and the calls every behaviour
// makes into the owner, its sibling behaviours and the game's scripts.
#include <type_traits>

#include "Z2D/base/z2dVector.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "game/gameFields.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"
#include "sim/simObject.h"

class z2dSceneObject;
class MirnCamera;
class MirnPlayer;

namespace GameBehavior
{
/// Ticks per second of the behaviours that tick every 32 ms.
constexpr F32 Tick32msRate = 31.25f;

/// Script ticks per second (0 until the scripts set a tick duration).
F32 scriptTickRate();
/// "onUpdateTick32ms" or "onUpdateTick15", by the behaviour's choice of tick.
const char* tickEventName(bool use32msTick);
/// 31.25 or `scriptTickRate`, by the behaviour's choice of tick.
F32 tickRate(bool use32msTick);

/// "true" in any case or a non-zero number.
bool readBool(const char* text);
/// 0 for a text that is no number.
F32 readFloat(const char* text);
S32 readInt(const char* text);
// Vectors from "x y" texts: vector2FromWords (Z2D/z2dStringWords.h).

// Fields of objects by name: GameFields::text (game/gameFields.h).
/// The object of a name or id; null for none (also for a null or empty text).
SimObject* lookupObject(const char* text);

/// The first behaviour of a scene object made from the template of that name
/// (the template object's name, any case); null when none or not a scene object.
BehaviorInstance* findBehavior(SimObject* object, const char* templateName);
bool hasBehavior(SimObject* object, const char* templateName);

/// The game's camera and player, through the hub object; null while missing.
MirnCamera* camera();
MirnPlayer* player();

// Calls into the game's scripts. A missing function is reported by the
// console; a missing method is skipped. A call about an object that a script
// has deleted meanwhile (an earlier callback of the caller) is not made.
void playGameEventSound(SimObject* object, const char* soundName);
void playDistanceEventSound(SimObject* object, const char* soundName, const char* parameter);
/// The owner's script adds a behaviour of the template; the new instance or null.
BehaviorInstance* addDependentBehavior(SimObject* owner, const char* templateName);
void copyBehaviorFields(const char* templateName, SimObject* source, SimObject* target);
void setBehaviorCollisionCallback(BehaviorInstance* instance, bool on);
void setBehaviorCollisionReceiveCallback(BehaviorInstance* instance, bool on);

/// The body of every template's script method `createInstance`.
S32 createInstanceMethod(SimObject* object, const char* className);

/// An object that one of the behaviour's methods was called on, when it is an
/// instance of the class; otherwise null, after an error naming the method.
/// Behaviour methods sit in the template class's namespace, where the
/// template object reaches them too.
SimObject* checkInstance(SimObject* object, bool isInstance, const char* className, const char* method);

/// What a method that could not run returns.
template <class T> T noResult()
{
   if constexpr (std::is_void_v<T>)
      return;
   else if constexpr (std::is_pointer_v<T>)
      return "";
   else
      return T();
}
} // namespace GameBehavior

/// Base of the game's instance classes: the owner as a scene object,
/// subscriptions to named events, and the field kinds of object references.
class GameBehaviorInstance : public BehaviorInstance
{
 public:
   typedef BehaviorInstance Parent;

   explicit GameBehaviorInstance(BehaviorTemplate* fromTemplate = nullptr) : BehaviorInstance(fromTemplate) {}

   /// The owner when it is a scene object (it always is in the game); else null.
   z2dSceneObject* getOwner() const;

   /// Words of the list separated by blanks.
   void subscribe(const char* eventNames);
   void unsubscribe(const char* eventNames);

 protected:
   // Field kinds. A plain pointer is addField with TypeSimObjectPtr and a
   // SimObject* member; a held reference is addField with
   // TypeRealSimObjectPtr and a SimObjectRef member. These two declare a
   // TypeSimObjectPtr field over a SimObjectRef member, set through a hook
   // that looks the text up as a name or id (none when not found), so the
   // reference is cleared when its object goes.

   /// A protected object field over a reference (also used for objects the
   /// instance owns, so deleting them first leaves nothing dangling).
   template <class C, SimObjectRef C::*Ref> static void addRefField(const char* fieldName, U32 offset)
   {
      addAccessorField(fieldName, TypeSimObjectPtr, offset, &setRef<C, Ref>, &ConsoleObject::defaultProtectedGetFn);
   }
   /// As addRefField, also keeping the interned text so that
   /// `collectObjectsInBehavior` can look the name up again later.
   template <class C, SimObjectRef C::*Ref, StringTableEntry C::*Name>
   static void addNamedRefField(const char* fieldName, U32 offset)
   {
      addAccessorField(fieldName, TypeSimObjectPtr, offset, &setNamedRef<C, Ref, Name>,
                       &ConsoleObject::defaultProtectedGetFn);
   }
   /// Points a named reference at the object its name finds now.
   static void collectNamedRef(SimObjectRef& ref, StringTableEntry name);

   /// Deletes an object the instance owns (when it still exists).
   static void deleteOwned(SimObjectRef& ref);

 private:
   // The hook stores through the reference itself and returns false: the
   // console's own store would write the pointer past the reference's
   // bookkeeping.
   template <class C, SimObjectRef C::*Ref> static bool setRef(void* object, const char* data)
   {
      static_cast<C*>(static_cast<SimObject*>(object))->*Ref = GameBehavior::lookupObject(data);
      return false;
   }
   template <class C, SimObjectRef C::*Ref, StringTableEntry C::*Name>
   static bool setNamedRef(void* object, const char* data)
   {
      C* self = static_cast<C*>(static_cast<SimObject*>(object));
      self->*Name = StringTable_insert(data ? data : "");
      self->*Ref = GameBehavior::lookupObject(data);
      return false;
   }
};

/// The template class of a behaviour: it only makes instances of
/// name##Instance. Place in the behaviour's header after the instance class.
#define DECLARE_GAME_BEHAVIOR_TEMPLATE(name)                                                                           \
   class name##Template : public BehaviorTemplate                                                                      \
   {                                                                                                                   \
    public:                                                                                                            \
      typedef BehaviorTemplate Parent;                                                                                 \
      ~name##Template() override = default;                                                                            \
      BehaviorInstance* createInstance() override;                                                                     \
      DECLARE_CONOBJECT(name##Template);                                                                               \
   }

/// Class records of the pair, the template's `createInstance` and its script
/// method. Place once in the behaviour's .cpp.
#define IMPLEMENT_GAME_BEHAVIOR(name)                                                                                  \
   IMPLEMENT_CONOBJECT(name##Template);                                                                                \
   IMPLEMENT_CONOBJECT(name##Instance);                                                                                \
   BehaviorInstance* name##Template::createInstance() { return registerInstance(new name##Instance(this)); }           \
   static S32 gbci_##name(SimObject* object, S32, const char**)                                                        \
   {                                                                                                                   \
      return GameBehavior::createInstanceMethod(object, #name "Template");                                             \
   }                                                                                                                   \
   static ConsoleRegistration gbcr_##name(#name "Template", "createInstance", gbci_##name, "", 2, 2)

/// A script method of a behaviour: registered in name##Template's namespace,
/// run with the instance as `object` (an empty usage text, as all of them).
/// Called on anything else (the template object), it reports an error and
/// returns nothing.
#define GameBehaviorMethod(name, method, returnType, minArgs, maxArgs)                                                 \
   static returnType gbm_##name##_##method(name##Instance*, S32, const char**);                                        \
   static returnType gbmc_##name##_##method(SimObject* object, S32 argc, const char** argv)                            \
   {                                                                                                                   \
      name##Instance* self = dynamic_cast<name##Instance*>(object);                                                    \
      if (!GameBehavior::checkInstance(object, self != nullptr, #name "Template", #method))                            \
         return GameBehavior::noResult<returnType>();                                                                  \
      return gbm_##name##_##method(self, argc, argv);                                                                  \
   }                                                                                                                   \
   static ConsoleRegistration gbmr_##name##_##method(#name "Template", #method, gbmc_##name##_##method, "", minArgs,   \
                                                     maxArgs);                                                         \
   static returnType gbm_##name##_##method([[maybe_unused]] name##Instance* object, [[maybe_unused]] S32 argc,         \
                                           [[maybe_unused]] const char** argv)
