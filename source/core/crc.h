#pragma once
// CRC-32 (reflected, polynomial 0xEDB88320). Neither the start value nor the
// result is inverted here: callers pass 0xFFFFFFFF or a running value.
#include "platform/types.h"

class Stream;

U32 calculateCRC(const void* data, U32 length, U32 crc = 0xFFFFFFFFu);
/// CRC of a whole stream, read from position 0; the position is left at 0.
U32 calculateStreamCRC(Stream& stream, U32 crc = 0xFFFFFFFFu);
