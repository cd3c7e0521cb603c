/*
 * Ties the game shell to the net interface: the hooks set here forward incoming packets, sending
 * and timeout checks to GNet, and bit streams send through Net::sendTo. Datagrams outside a
 * connection go on to ServerQuery.
 */
#include "net/demoNetInterface.h"

#include "core/bitStream.h"
#include "platform/gameHooks.h"
#include "net/serverQuery.h"
#include "platform/platformNet.h"

namespace
{
S32 sendDatagram(const NetworkAddress* address, const U8* data, U32 size)
{
   return S32(Net::sendTo(address, data, S32(size)));
}

/// Built during static initialisation, before any start-up code runs.
DemoNetInterface gDemoNetInterface;
} // namespace

DemoNetInterface::DemoNetInterface()
{
   BitStream::setPacketSender(sendDatagram);
   GameHooks::Net& hooks = GameHooks::net();
   hooks.processPacket = [](const DatagramEvent& event)
   {
      // GNet is looked up at each call, so the hook does nothing while no interface is set.
      if (GNet)
         GNet->processPacket(event);
   };
   hooks.sendServerPackets = []
   {
      if (GNet)
         GNet->sendServerPackets();
   };
   hooks.sendClientPackets = []
   {
      if (GNet)
         GNet->sendClientPackets();
   };
   hooks.checkConnectionTimeouts = []
   {
      if (GNet)
         GNet->runTimeoutPass();
   };
   hooks.openPort = Net::openPort;
}

DemoNetInterface::~DemoNetInterface()
{
   GameHooks::Net& hooks = GameHooks::net();
   // Resets the whole hook table, so the shell no longer calls into an interface that is gone.
   hooks = GameHooks::Net{};
}

void DemoNetInterface::onInfoPacket(const NetworkAddress* address, U8 packetType, BitStream* stream)
{
   ServerQuery::handleInfoPacket(address, packetType, stream);
}
