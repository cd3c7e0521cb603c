#pragma once
// Net events: small message objects that one end of a connection posts and
// the other end rebuilds and runs. Each class picks a delivery guarantee; the
// connection packs queued events into its data packets and uses the packet
// notifies to resend, release and order them.
#include "console/consoleObject.h"
#include "platform/types.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
 public:
   typedef ConsoleObject Parent;

   enum GuaranteeType
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2
   };

   /// Which end may send an event class (the class record's event direction).
   enum NetEventDirection
   {
      DirAny = 0,
      DirServerToClient = 1,
      DirClientToServer = 2
   };

   S32 mRefCount = 0;
   S32 mGuaranteeType = GuaranteedOrdered;
   /// On the receiving end, the id of the connection the event arrived on.
   S32 mSourceId = -1;

   NetEvent() = default;
   ~NetEvent() override = default;
   NetEvent(const NetEvent&) = delete;
   NetEvent& operator=(const NetEvent&) = delete;

   void incRef() { mRefCount++; }
   /// Destroys the event when the last reference goes.
   void decRef()
   {
      if (--mRefCount <= 0)
         delete this;
   }

   /// Writes the event for the peer; the same as pack unless a class says otherwise.
   virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   virtual void process(NetConnection* connection) = 0;
   /// The event went into a data packet.
   virtual void onSent(NetConnection*) {}
   /// The packet that carried the event arrived, or (unguaranteed events only) was lost.
   virtual void onDelivered(NetConnection*, bool /*arrived*/) {}
};

/// One queued or in-flight event.
struct NetEventNote
{
   NetEvent* mEvent;
   /// Ordered-stream sequence; -1 for events outside it.
   S32 mSeqCount;
   NetEventNote* mNextEvent;

   static NetEventNote* alloc();
   static void release(NetEventNote* note);
};

/// The ghosting and download control messages.
class ConnectionMessageEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;

   U32 sequence = 0;
   U32 message = 0;
   U32 ghostCount = 0;

   ConnectionMessageEvent(U32 message = 0, U32 sequence = 0, U32 ghostCount = 0);
   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override { pack(connection, stream); }
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   DECLARE_CONOBJECT(ConnectionMessageEvent);
};

/// Registers a net event class with its event direction.
#define IMPLEMENT_CO_NETEVENT_DIR(className, direction) IMPLEMENT_CLASS_RECORD(className, 1, 2, direction)
#define IMPLEMENT_CO_CLIENTEVENT_V1(className) IMPLEMENT_CO_NETEVENT_DIR(className, NetEvent::DirClientToServer)
#define IMPLEMENT_CO_SERVEREVENT_V1(className) IMPLEMENT_CO_NETEVENT_DIR(className, NetEvent::DirServerToClient)

/// The class record with that network class id in a group and type; null when
/// the id names none. Lets a receiver check a peer's class before creating it.
AbstractClassRep* findNetClassRep(U32 group, U32 type, S32 classId);
