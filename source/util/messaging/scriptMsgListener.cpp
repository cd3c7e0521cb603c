// Script message listeners and forwarders.
#include "util/messaging/scriptMsgListener.h"

#include "console/console.h"
#include "platform/platform.h"
#include "util/messaging/message.h"

IMPLEMENT_CONOBJECT(ScriptMsgListener);
IMPLEMENT_CONOBJECT(MessageForwarder);

ScriptMsgListener::ScriptMsgListener() : Parent(LinkClassField | LinkSuperclassField) {}

bool ScriptMsgListener::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Message::linkAndAnnounce(this);
   return true;
}

void ScriptMsgListener::onRemove()
{
   Message::announceAndUnlink(this);
   Parent::onRemove();
   // A deleted listener hears nothing more, even while its memory waits for
   // the native code that ran the delete's callback to return.
   leaveAllQueues();
}

// A listener that left the object manager has no script side to call.

bool ScriptMsgListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   if (!getNamespace())
      return false;
   return platformAtob(Con::executeMethodArgs(this, 4, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   if (!getNamespace())
      return false;
   char id[16];
   platformSprintf(id, sizeof(id), "%u", message->getId());
   return platformAtob(Con::executeMethodArgs(this, 3, "onMessageObjectReceived", queue, id));
}

// The list changes before the script runs: the script may delete the
// listener, and its destructor then leaves exactly the queues it is on.
void ScriptMsgListener::onAddToQueue(StringTableEntry queue)
{
   IMessageListener::onAddToQueue(queue);
   if (getNamespace())
      Con::executeMethodArgs(this, 2, "onAddToQueue", queue);
}

void ScriptMsgListener::onRemoveFromQueue(StringTableEntry queue)
{
   IMessageListener::onRemoveFromQueue(queue);
   if (getNamespace())
      Con::executeMethodArgs(this, 2, "onRemoveFromQueue", queue);
}

//------------------------------------------------------------------------------

MessageForwarder::MessageForwarder() : mToQueue(StringTable_insert("", true)), mForwarding(false) {}

void MessageForwarder::declareFields()
{
   Parent::declareFields();
   addField("toQueue", TypeCaseString, Offset(mToQueue, MessageForwarder), 1, nullptr, "Queue to forward to");
}

bool MessageForwarder::beginForwarding()
{
   if (!mToQueue || !*mToQueue)
      return false;
   if (mForwarding)
   {
      Con::printError("MessageForwarder - %s: a message came back to queue '%s' through a loop of forwarders; it is "
                      "not forwarded again.",
                      getIdText(), mToQueue);
      return false;
   }
   mForwarding = true;
   return true;
}

bool MessageForwarder::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   if (beginForwarding())
   {
      SimObjectPtr<SimObject> alive(this);
      Dispatcher::dispatchMessage(mToQueue, event, data);
      if (alive.isNull())
         return true;
      mForwarding = false;
   }
   return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   if (beginForwarding())
   {
      SimObjectPtr<SimObject> alive(this);
      SimObjectPtr<SimObject> held(message);
      Dispatcher::dispatchMessageObject(mToQueue, message);
      if (alive.isNull() || held.isNull())
         return true;
      mForwarding = false;
   }
   return Parent::onMessageObjectReceived(queue, message);
}
