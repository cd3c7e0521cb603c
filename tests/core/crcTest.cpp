/*
 * Compares the checksum routine with a known check value and with zlib, both over a whole buffer
 * and carried from piece to piece.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <zlib.h>

#include "core/crc.h"

namespace
{
TEST(Crc, CheckValueOfDigits)
{
   // The routine does not invert: the standard check value 0xCBF43926 comes back inverted.
   EXPECT_EQ(calculateCRC("123456789", 9, 0xFFFFFFFFu), ~0xCBF43926u);
   // With no bytes to process, the start value comes back unchanged.
   EXPECT_EQ(calculateCRC("", 0, 0x12345678u), 0x12345678u);
}

TEST(Crc, AgreesWithZlibInPiecesAndWhole)
{
   std::mt19937 rng(7);
   std::vector<U8> data(100000);
   for (U8& b : data)
      b = U8(rng());
   uLong expected = crc32(0L, data.data(), uInt(data.size()));
   EXPECT_EQ(~calculateCRC(data.data(), U32(data.size()), 0xFFFFFFFFu), U32(expected));

   U32 running = 0xFFFFFFFFu;
   // Each result is the next call's start value; 128 pieces of 777 bytes leave a last one of 544.
   for (size_t at = 0; at < data.size(); at += 777)
      running = calculateCRC(data.data() + at, U32(std::min<size_t>(777, data.size() - at)), running);
   EXPECT_EQ(~running, U32(expected));
}
} // namespace
