#pragma once
// The game's connection class: the game's fields in the connect request and
// accept, the script's say on who may join, events, tagged strings and
// ghosting switched on once connected, and a script callback for every notice.
#include <optional>
#include <string>

#include "net/netConnection.h"

class GameConnection : public NetConnection
{
 public:
   typedef NetConnection Parent;

   static constexpr const char* GameString = "Corvid Engine Demo";
   static constexpr U32 CurrentProtocolVersion = 12;
   static constexpr U32 MinRequiredProtocolVersion = 12;
   static constexpr U32 MaxConnectArgs = 16;

   char mDisconnectReason[256] = {};
   U32 mConnectArgc = 0;
   std::string mConnectArgv[MaxConnectArgs];
   std::optional<std::string> mJoinPassword;
   /// What this end sends as its own versions (tests send others).
   U32 mSendProtocolVersion = CurrentProtocolVersion;
   U32 mSendMinProtocolVersion = MinRequiredProtocolVersion;

   GameConnection();

   bool canRemoteCreate() override { return true; }
   void onRemove() override;

   void setDisconnectReason(const char* reason);
   void setJoinPassword(const char* password) { mJoinPassword = password; }
   void setConnectArgs(U32 argc, const char** argv);

   void writeConnectRequest(BitStream* stream) override;
   bool readConnectRequest(BitStream* stream, const char** errorString) override;
   void writeConnectAccept(BitStream* stream) override;
   bool readConnectAccept(BitStream* stream, const char** errorString) override;

   void onConnectionEstablished(bool isInitiator) override;
   void onTimedOut() override;
   void onConnectTimedOut() override;
   void onDisconnect(const char* reason) override;
   void onConnectionRejected(const char* reason) override;
   void onStartupError(const char* reason) override;
   void onConnectionError(const char* errorString) override;

   void writePayload(BitStream* stream, PacketNotify* notify) override;
   void readPayload(BitStream* stream) override;

   bool requestMissingFiles() override;
   void onConnectionMessage(U32 message, U32 sequence, U32 ghostCount) override;

   /// The client's connection to its server, or null.
   static GameConnection* getConnectionToServer();

   DECLARE_CONOBJECT(GameConnection);

 private:
   /// Set once the handshake finished: a refused request is no client to drop.
   bool mEstablished = false;
   /// The reason of a rejected connect request, kept for the reject datagram.
   char mRejectReason[256] = {};
   /// Runs the script method with the connection's id and then the texts.
   const char* callScript(const char* method, U32 argc, const char* const* argv);
};
