#pragma once
// The game's net interface: the one process-wide instance, which the game
// shell reaches through its net hooks.
#include "net/netInterface.h"

class DemoNetInterface : public NetInterface
{
 public:
   DemoNetInterface();
   ~DemoNetInterface() override;

   /// Datagrams that belong to no connection: server queries and their answers.
   void onInfoPacket(const NetworkAddress* address, U8 packetType, BitStream* stream) override;
};
