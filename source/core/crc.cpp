/*
 * Computes a table-driven CRC-32 one byte at a time; the stream variant feeds 4096-byte pieces
 * through the same running value.
 */
#include "core/crc.h"

#include "core/stream.h"

namespace
{
struct CrcTable
{
   U32 entries[256];
   CrcTable()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 v = i;
         for (U32 bit = 0; bit < 8; bit++)
            v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
         entries[i] = v;
      }
   }
};

const U32* crcTable()
{
   // Built at the first call and shared by later ones.
   static const CrcTable table;
   return table.entries;
}
} // namespace

U32 calculateCRC(const void* data, U32 length, U32 crc)
{
   const U32* table = crcTable();
   const U8* p = static_cast<const U8*>(data);
   // The low byte of crc mixed with the data byte picks the entry. Zero length returns crc
   // unchanged, and pieces can be chained.
   for (U32 i = 0; i < length; i++)
      crc = (crc >> 8) ^ table[(crc ^ p[i]) & 0xFF];
   return crc;
}

U32 calculateStreamCRC(Stream& stream, U32 crc)
{
   U8 buffer[4096];
   stream.setPosition(0);
   U32 remaining = stream.getStreamSize();
   while (remaining > 0)
   {
      U32 piece = getMin<U32>(remaining, sizeof(buffer));
      if (!stream.read(piece, buffer))
         break;
      crc = calculateCRC(buffer, piece, crc);
      remaining -= piece;
   }
   stream.setPosition(0);
   return crc;
}
