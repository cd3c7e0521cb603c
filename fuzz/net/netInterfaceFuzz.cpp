// Random datagrams to the net interface, from a stranger and from the address
// of an established client. A leading flag byte can wrap the rest in a connect
// request with a valid challenge digest, so that the class name and connect
// data readers behind the digest check are reached too. Seeds: datagrams of a
// handshake and connect data, written by fuzzSeedWriter.
#include <cstdint>
#include <cstring>

#include "netFuzzSetup.h"

IMPLEMENT_CONOBJECT(FuzzConnection);

namespace
{
NetworkAddress address(U8 last)
{
   NetworkAddress a{};
   a.type = NetworkAddress::IPAddress;
   a.netNum[0] = 10;
   a.netNum[3] = last;
   a.port = U16(20000 + last);
   return a;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   netFuzzSetup();
   if (size < 1 || size > MaxPacketDataSize - 64)
      return 0;
   const U8 mode = data[0];
   data++;
   size--;

   DatagramEvent event;
   event.sourceAddress = address(U8(1 + (mode & 3)));
   U32 length = 0;
   if (mode & 0x80)
   {
      BitStream stream(event.data, S32(MaxPacketDataSize));
      const U32 sequence = mode & 0x40 ? 7 : 9;
      stream.write(U8(NetInterface::ConnectRequest));
      stream.write(sequence);
      U32 digest[4];
      GNet->computeDigest(&event.sourceAddress, sequence, digest);
      for (U32 word : digest)
         stream.write(word);
      if (mode & 0x20)
         stream.writeString(FuzzConnection::getStaticClassRep()->getClassName());
      // The rest goes on at the bit where the reader goes on, so that a
      // connection's own connect data reads as it was written.
      if (size)
         stream.putBits(S32(size * 8), data);
      length = stream.getPosition();
   }
   else
   {
      std::memcpy(event.data, data, size);
      length = U32(size);
   }
   if (length == 0)
      return 0;
   event.size = U16(length + 20);
   GNet->processPacket(event);
   NetConnection::clearLastError();

   // Keep the object count bounded: drop what a run of inputs connected.
   static int runs = 0;
   if (++runs % 64 == 0)
      while (NetConnection* connection = NetConnection::getConnectionList())
         connection->deleteFromSim();
   return 0;
}
