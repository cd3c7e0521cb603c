// Random bytes to the packet reader of a connected client connection that
// receives ghosts: once as a whole datagram through the protocol, and once
// straight into the data packet reader (events, rates, ghosts). Seeds: the
// first packets and the data parts of a ghosting pair, written by fuzzSeedWriter.
#include <cstdint>
#include <cstring>
#include <vector>

#include "netFuzzSetup.h"

IMPLEMENT_CONOBJECT(FuzzConnection);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   netFuzzSetup();
   if (size < 1 || size > MaxPacketDataSize)
      return 0;

   FuzzConnection* connection = new FuzzConnection;
   if (!connection->addToSim())
   {
      delete connection;
      return 0;
   }
   NetworkAddress peer{};
   peer.netNum[0] = 10;
   peer.port = 1;
   connection->setNetAddress(&peer);
   connection->setNetworkConnection(true);
   connection->onConnectionEstablished(true);
   connection->linkEstablished();

   std::vector<U8> bytes(data, data + size);
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      connection->receiveRawPacket(stream);
   }
   NetConnection::clearLastError();
   std::memcpy(bytes.data(), data, size);
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      connection->readDataPacket(&stream);
   }
   NetConnection::clearLastError();
   connection->deleteFromSim();
   return 0;
}
