#pragma once
// Line-oriented TCP sockets for script. The platform layer owns the sockets and
// reports their traffic as events; the game shell hands those events to the
// object that holds the socket.
#include <string>

#include "platform/event.h"
#include "sim/simObject.h"

class TCPObject : public SimObject
{
 public:
   typedef SimObject Parent;

   enum State : U32
   {
      Disconnected = 0,
      DNSResolved = 1,
      Connected = 2,
      Listening = 3
   };

   /// An incomplete line grows no further than this: a peer that never ends
   /// its line gets it delivered in pieces of this size instead of eating memory.
   static constexpr U32 MaxLineLength = 1u << 20;

   S32 mTag = -1;
   TCPObject* mNext = nullptr;
   U32 mState = Disconnected;

   TCPObject();
   ~TCPObject() override;

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;

   void connect(const char* address);
   void listen(U16 port);
   void send(const U8* data, U32 size);
   void disconnect();

   /// Consumes one line (or all of the data when it ends without one) and
   /// returns how many bytes it took.
   virtual U32 onReceive(const U8* data, U32 size);
   virtual void onLine(const char* line);
   virtual void onConnectionRequest(const NetworkAddress* address, S32 tag);
   virtual void onDNSResolved();
   virtual void onDNSFailed();
   virtual void onConnected();
   virtual void onConnectFailed();
   virtual void onDisconnect();

   /// Feeds all of the bytes to onReceive, one line at a time.
   void processReceived(const U8* data, U32 size);

   static TCPObject* find(S32 tag);

   // The shell's handlers of the platform's socket events.
   static void processConnectedReceiveEvent(const ConnectedReceiveEvent* event);
   static void processSocketAcceptEvent(const SocketAcceptEvent* event);
   static void processSocketStateEvent(const SocketStateEvent* event);

   DECLARE_CONOBJECT(TCPObject);

 protected:
   /// The incomplete line held until the rest arrives.
   std::string mLine;
   bool mHolding = false;

   /// Hands a finished line to onLine without its trailing carriage return.
   void deliverLine(std::string line);
   /// Delivers and forgets a held incomplete line.
   void flushHeldLine();

 private:
   void addToTable(S32 tag);
   void removeFromTable();
   /// Lets go of the socket without closing it (the platform already did).
   void forgetSocket();
};
