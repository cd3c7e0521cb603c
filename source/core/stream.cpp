/*
 * Builds typed values, counted strings, text lines and colours out of the raw read and write that
 * a concrete stream supplies. Both string readers fetch the length first and then share
 * readCounted, which limits the transfer to what bytesLeft reports and ends the text with a zero.
 * The raw calls may set the status, so a helper with a status of its own sets it after them.
 */
#include "core/stream.h"

#include "core/stringTable.h"
#include "math/mColor.h"
#include "platform/platform.h"

// Typed reads and writes move sizeof(value) bytes straight from memory, so another width would
// change the stored layout.
static_assert(sizeof(F32) == 4 && sizeof(U16) == 2 && sizeof(U32) == 4, "stream widths are fixed");

const char* Stream::getStatusString(Status status)
{
   switch (status)
   {
   case StreamOk:
      return "StreamOk";
   case StreamIOError:
      return "StreamIOError";
   case StreamEOS:
      return "StreamEOS";
   case StreamIllegalCall:
      return "StreamIllegalCall";
   case StreamClosed:
      return "StreamClosed";
   case StreamUnknownError:
      return "StreamUnknownError";
   }
   return "Invalid Stream::Status";
}

bool Stream::read(bool* value)
{
   // Starts at 0 so that a read delivering nothing yields false; any non-zero byte counts as true.
   U8 byte = 0;
   bool ok = read(U32(1), &byte);
   *value = byte != 0;
   return ok;
}

bool Stream::write(bool value)
{
   U8 byte = value ? 1 : 0;
   return write(U32(1), &byte);
}

U32 Stream::bytesLeft()
{
   if (!hasCapability(StreamPosition))
      return U32_MAX;
   U32 size = getStreamSize();
   U32 position = getPosition();
   return position < size ? size - position : 0;
}

void Stream::readCounted(U32 length, char* destination)
{
   // A stored length is never trusted beyond what the stream holds: a short
   // or corrupt stream gives the bytes that are there and StreamEOS.
   U32 left = bytesLeft();
   // Length 20 with 5 bytes left takes 5 and puts the zero at destination[5]; a full read needs
   // room for length + 1 bytes.
   U32 take = length <= left ? length : left;
   platformMemset(destination, 0, take);
   if (take)
      read(take, destination);
   if (take < length)
      setStatus(StreamEOS);
   destination[take] = 0;
}

void Stream::readString(char destination[256])
{
   U8 length = 0;
   if (!read(&length))
   {
      destination[0] = 0;
      return;
   }
   readCounted(length, destination);
}

void Stream::writeString(const char* text, S32 maxLength)
{
   if (maxLength > 255)
      maxLength = 255;
   // A negative maximum would turn huge in the U32 comparison below; as 0 it writes just the
   // length byte.
   if (maxLength < 0)
      maxLength = 0;
   U32 length = text ? platformStrlen(text) : 0;
   if (length > U32(maxLength))
      length = U32(maxLength);
   write(U8(length));
   if (length)
      write(length, text);
}

StringTableEntry Stream::readSTString(bool caseSensitive)
{
   char buffer[256];
   readString(buffer);
   return _StringTable->insert(buffer, caseSensitive);
}

void Stream::readLongString(U32 maxLength, char* destination)
{
   U32 length = 0;
   if (!read(&length))
      return;
   if (length > maxLength)
   {
      // The length is already consumed here but the characters are not, so the stream stands at
      // the start of the text.
      setStatus(StreamIOError);
      return;
   }
   readCounted(length, destination);
}

void Stream::writeLongString(U32 maxLength, const char* text)
{
   U32 length = text ? platformStrlen(text) : 0;
   if (length > maxLength)
      length = maxLength;
   write(length);
   if (length)
      write(length, text);
}

void Stream::readLine(U8* destination, U32 size)
{
   if (!size)
      return;
   const bool positioned = hasCapability(StreamPosition);
   U32 count = 0;
   for (;;)
   {
      U8 c = 0;
      U32 before = positioned ? getPosition() : 0;
      if (!read(U32(1), &c))
         break;
      // A file stream reports its end by a read that succeeds without
      // delivering anything: the position then stays where it was.
      if (getStatus() != StreamOk && positioned && getPosition() == before)
         break;
      if (c == '\n')
         break;
      if (c == '\r')
         continue;
      // Tested after the character is read: with size 4, "abcd\n" gives "abc", the 'd' is gone,
      // and the next call returns an empty line.
      if (count == size - 1)
         break; // the character for the last slot is lost
      destination[count++] = c;
   }
   destination[count] = 0;
}

void Stream::writeLine(const U8* text)
{
   const char* chars = reinterpret_cast<const char*>(text);
   U32 length = platformStrlen(chars);
   if (length)
      write(length, chars);
   write(U32(2), "\r\n");
}

bool Stream::writeColorI(const ColorI& color)
{
   // All four results go into variables first; chaining the calls with || would stop at the first
   // success and skip the remaining channels.
   bool r = write(color.red);
   bool g = write(color.green);
   bool b = write(color.blue);
   bool a = write(color.alpha);
   return r || g || b || a;
}

bool Stream::readColorI(ColorI* color)
{
   bool r = read(&color->red);
   bool g = read(&color->green);
   bool b = read(&color->blue);
   bool a = read(&color->alpha);
   return r || g || b || a;
}

bool Stream::writeColorF(const ColorF& color) { return writeColorI(color.toColorI()); }

bool Stream::readColorF(ColorF* color)
{
   ColorI c;
   bool ok = readColorI(&c);
   *color = c.toColorF();
   return ok;
}

bool Stream::copyFrom(Stream* source)
{
   U8 buffer[1024];
   U32 size = source->getStreamSize();
   U32 position = source->getPosition();
   U32 remaining = position < size ? size - position : 0;
   while (source->getStatus() != StreamEOS && remaining > 0)
   {
      // Limits the last piece to what is left: 2500 bytes go as 1024, 1024 and 452.
      U32 piece = getMin<U32>(remaining, sizeof(buffer));
      if (!source->read(piece, buffer))
         return false;
      if (!write(piece, buffer))
         return false;
      remaining -= piece;
   }
   return true;
}
