/*
 * Declares an event that carries one text and an object that mirrors a 256-byte text to its
 * ghosts. Each pairs a writing method with a reading one, and the two must take the same fields in
 * the same order.
 */
#pragma once
// Two small networked classes with which script checks that events and
// ghosting work end to end.
#include "net/netEvent.h"
#include "net/netObject.h"

class SimpleMessageEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;

   // Owned heap copy, or null when built without a text.
   char* msg = nullptr;

   explicit SimpleMessageEvent(const char* message = nullptr);
   ~SimpleMessageEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override { pack(connection, stream); }
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   DECLARE_CONOBJECT(SimpleMessageEvent);
};

class SimpleNetObject : public NetObject
{
 public:
   typedef NetObject Parent;

   enum
   {
      MessageMask = BIT(1)
   };

   char message[256];

   SimpleNetObject();
   void setMessage(const char* text);
   U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void readUpdate(NetConnection* connection, BitStream* stream) override;

   DECLARE_CONOBJECT(SimpleNetObject);
};
