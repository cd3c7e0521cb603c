// The trigger: recording the objects it touches each tick, the comparison
// with the previous tick that produces its script events, its stream block
// and its script methods.
#include "Z2D/z2dTrigger.h"

#include "Z2D/z2dSceneObjectDatablock.h"
#include "Z2D/z2dScriptArgs.h"
#include "Z2D/z2dStreamChain.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

// Keeps two contact sets and turns the difference between them into script events. preIntegrate
// empties the current set and the event lists, onCollision records each touching object once, and
// onUpdate sorts the changes since the previous set into the lists, fires them and swaps the sets.
// That order matters: a collision arriving after onUpdate lands in the set the next preIntegrate
// clears. The three flags choose which events are built, and they are also the state that is
// copied, streamed and offered to script.
IMPLEMENT_CONOBJECT(z2dTrigger);

// The table is a function-local static, so it is built on the first call and shared by all later
// ones.
z2dStreamBlockTable<z2dTrigger>& z2dTrigger::getStreamTable()
{
   static z2dStreamBlockTable<z2dTrigger> table("z2dTrigger", "2DTR", 3, {{3, 0, nullptr, nullptr}});
   return table;
}

namespace
{
bool loadVersion3(z2dTrigger* trigger, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   // All three bytes are read before a flag is set, so a stream that ends early leaves the
   // trigger's flags as they were.
   U8 flags[3] = {};
   for (U8& flag : flags)
      if (!stream.read(&flag))
         return false;
   trigger->setEnterCallback(flags[0] != 0);
   trigger->setStayCallback(flags[1] != 0);
   trigger->setLeaveCallback(flags[2] != 0);
   return true;
}

// Writes one byte per flag in the order enter, stay, leave, which loadVersion3 depends on. The
// chain stops at the first failed write.
bool saveVersion3(z2dTrigger* trigger, Stream& stream, U32, U32)
{
   return stream.write(U8(trigger->getEnterCallback())) && stream.write(U8(trigger->getStayCallback())) &&
          stream.write(U8(trigger->getLeaveCallback()));
}

z2dStreamHandlerRegistration<z2dTrigger> gTriggerVersion3(3, &loadVersion3, &saveVersion3);
} // namespace

z2dTrigger::z2dTrigger()
    : mLastSerialiseKey(Z2DStream::UnwrittenKey), mEnterCallback(true), mStayCallback(false), mLeaveCallback(true),
      mCurrentSet(0)
{
   // The default datablock gets the same values as the initialisers above, as text. Change both
   // together, or the defaults will disagree.
   if (z2dSceneObjectDatablock* block = z2dSceneObjectDatablock::getDefault())
   {
      block->setFieldText(StringTable_insert("EnterCallback"), nullptr, "1");
      block->setFieldText(StringTable_insert("StayCallback"), nullptr, "0");
      block->setFieldText(StringTable_insert("LeaveCallback"), nullptr, "1");
   }
}

void z2dTrigger::declareFields()
{
   addField("EnterCallback", TypeBool, Offset(mEnterCallback, z2dTrigger));
   addField("StayCallback", TypeBool, Offset(mStayCallback, z2dTrigger));
   addField("LeaveCallback", TypeBool, Offset(mLeaveCallback, z2dTrigger));
   Parent::declareFields();
}

bool z2dTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Collisions still reach both objects' onCollision; the response skips them.
   setTrigger(true);
   return true;
}

void z2dTrigger::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   // The contact sets and the serialise key are left out: they describe this trigger's own touches
   // and saves, not its settings.
   if (z2dTrigger* trigger = dynamic_cast<z2dTrigger*>(target))
   {
      trigger->mEnterCallback = mEnterCallback;
      trigger->mStayCallback = mStayCallback;
      trigger->mLeaveCallback = mLeaveCallback;
   }
}

// Compares ids and never follows the stored pointer, so an entry whose object has since been
// deleted can still be tested.
bool z2dTrigger::contains(const ContactSet& set, SimObjectId id)
{
   for (const Contact& contact : set)
      if (contact.id == id)
         return true;
   return false;
}

void z2dTrigger::onCollision(z2dCollisionStatus* status)
{
   PROFILE_SCOPE(Z2D_z2dTrigger_onCollision);
   if (!status)
      return;
   // The trigger can be on either side of the collision, so the other object is whichever side is
   // not this one.
   z2dSceneObject* other = status->destinationObject == this ? status->sourceObject : status->destinationObject;
   if (!other || other == this)
      return;
   ContactSet& current = mSets[mCurrentSet];
   // Several collisions with one object in a tick leave a single entry, and so at most one event
   // of each kind.
   if (!contains(current, other->getId()))
      current.push_back({other->getId(), other});
}

void z2dTrigger::preIntegrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   // Only the current set is emptied; the other still holds the last tick's contacts, which
   // onUpdate needs for its comparison.
   if (mEnterCallback || mStayCallback || mLeaveCallback)
   {
      mSets[mCurrentSet].clear();
      mEnterList.clear();
      mStayList.clear();
      mLeaveList.clear();
   }
   else
   {
      // With all events off there is nothing to compare, so both sets start afresh.
      mSets[0].clear();
      mSets[1].clear();
      mCurrentSet = 0;
   }
}

bool z2dTrigger::fire(const char* event, const ContactSet& list)
{
   // The script may delete the trigger inside a callback. The watch notices this, and the loop
   // ends before this object is touched again.
   const z2dObjectWatch self(this);
   for (const Contact& contact : list)
   {
      char idText[16];
      platformSprintf(idText, sizeof(idText), "%d", S32(contact.id));
      Con::executeMethodArgs(this, 2, event, idText);
      if (!self.alive())
         return false;
   }
   return true;
}

void z2dTrigger::onUpdate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   {
      PROFILE_SCOPE(Z2D_z2dTrigger_checkCollisions);
      const ContactSet& current = mSets[mCurrentSet];
      const ContactSet& previous = mSets[1 - mCurrentSet];
      // With previous {5, 7} and current {7, 9}, 7 goes to the stay list, 5 to the leave list and
      // 9 to the enter list. An empty current set needs no lookups: the whole previous set has
      // left.
      if (!current.empty())
      {
         for (const Contact& contact : previous)
         {
            if (contains(current, contact.id))
            {
               if (mStayCallback)
                  mStayList.push_back(contact);
            }
            else if (mLeaveCallback)
               mLeaveList.push_back(contact);
         }
         if (mEnterCallback)
            for (const Contact& contact : current)
               if (previous.empty() || !contains(previous, contact.id))
                  mEnterList.push_back(contact);
      }
      else if (mLeaveCallback)
         for (const Contact& contact : previous)
            mLeaveList.push_back(contact);

      // Each list is copied before firing: a callback may change the flags
      // or delete the trigger.
      if (mEnterCallback && !mEnterList.empty())
      {
         PROFILE_SCOPE(Z2D_z2dTrigger_onEnterCallback);
         if (!fire("onEnter", ContactSet(mEnterList)))
            return;
      }
      // The flag is tested again because an onEnter callback may have switched it off since the
      // list was built.
      if (mStayCallback && !mStayList.empty())
      {
         PROFILE_SCOPE(Z2D_z2dTrigger_onStayCallback);
         if (!fire("onStay", ContactSet(mStayList)))
            return;
      }
      if (mLeaveCallback && !mLeaveList.empty())
      {
         PROFILE_SCOPE(Z2D_z2dTrigger_onLeaveCallback);
         if (!fire("onLeave", ContactSet(mLeaveList)))
            return;
      }
      // The set just filled becomes the previous one for the next tick. The early returns above
      // skip this, since the trigger no longer exists there.
      mCurrentSet = 1 - mCurrentSet;
   }
   Parent::onUpdate(sceneTime, elapsed, stats);
}

bool z2dTrigger::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dTrigger, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dTrigger::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dTrigger, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dTrigger, setEnterCallback, void, 2, 3, "([on]) Switches the onEnter event (on when omitted).")
{
   // Index 2 is the first script argument; the method name and the object come before it.
   object->setEnterCallback(Z2DScript::flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dTrigger, setStayCallback, void, 2, 3, "([on]) Switches the onStay event (on when omitted).")
{
   object->setStayCallback(Z2DScript::flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dTrigger, setLeaveCallback, void, 2, 3, "([on]) Switches the onLeave event (on when omitted).")
{
   object->setLeaveCallback(Z2DScript::flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dTrigger, getEnterCallback, bool, 2, 2, "() Whether onEnter events are produced.")
{
   return object->getEnterCallback();
}

ConsoleMethod(z2dTrigger, getStayCallback, bool, 2, 2, "() Whether onStay events are produced.")
{
   return object->getStayCallback();
}

ConsoleMethod(z2dTrigger, getLeaveCallback, bool, 2, 2, "() Whether onLeave events are produced.")
{
   return object->getLeaveCallback();
}
