#pragma once
// Script objects on message queues: a listener whose callbacks are script
// methods, and a forwarder that passes everything on to another queue.
#include "sim/simObject.h"
#include "util/messaging/dispatcher.h"

class ScriptMsgListener : public SimObject, public virtual Dispatcher::IMessageListener
{
 public:
   typedef SimObject Parent;

   ScriptMsgListener();

   bool onAdd() override;
   void onRemove() override;

   /// The script method's answer read as a boolean: a missing method stops the dispatch.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;
   void onAddToQueue(StringTableEntry queue) override;
   void onRemoveFromQueue(StringTableEntry queue) override;

   DECLARE_CONOBJECT(ScriptMsgListener);
};

class MessageForwarder : public ScriptMsgListener
{
 public:
   typedef ScriptMsgListener Parent;

   MessageForwarder();

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

   static void declareFields();
   DECLARE_CONOBJECT(MessageForwarder);

 protected:
   StringTableEntry mToQueue;

 private:
   /// Set while this forwarder passes a message on: a message that comes back
   /// to it meanwhile went round a loop of forwarders.
   bool mForwarding;
   bool beginForwarding();
};
