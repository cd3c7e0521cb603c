// Bit streams carry packets from the network: every read, driven by any
// bytes, must stay inside the buffer and leave the stream usable.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/bitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 2)
      return 0;
   // The first bytes choose the reads; the rest is the packet.
   size_t script = getMin<size_t>(data[0] % 32 + 1, size - 1);
   const uint8_t* ops = data + 1;
   std::vector<uint8_t> packet(data + 1 + script, data + size);
   BitStream stream(packet.empty() ? nullptr : packet.data(), S32(packet.size()));
   char stringBuffer[256] = {};
   if (ops[0] & 1)
      stream.setStringBuffer(stringBuffer);
   char text[256];
   Point3F vector;
   for (size_t i = 0; i < script; i++)
   {
      U8 op = ops[i];
      switch (op % 9)
      {
      case 0:
         stream.readInt(op / 9 % 34);
         break;
      case 1:
         stream.getFlag();
         break;
      case 2:
         stream.readCompressedU32();
         break;
      case 3:
         stream.readString(text);
         if (std::strlen(text) > 255)
            __builtin_trap();
         break;
      case 4:
         stream.getUnitFloat(op / 9 % 33);
         stream.getSignedUnitFloat(op / 9 % 33);
         break;
      case 5:
         stream.getUnitVector(vector, op / 9 % 20);
         break;
      case 6:
         stream.readClassId(op / 9 % 4, op / 36 % 5);
         break;
      case 7:
      {
         U8 bytes[64];
         stream.read(op / 9 % 64, bytes);
         break;
      }
      case 8:
         stream.setCurPos(U32(op) * 3 % (packet.size() * 8 + 1));
         break;
      }
      if (stream.getCurPos() > stream.getReadLimit())
         __builtin_trap();
   }
   return 0;
}
