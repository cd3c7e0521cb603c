/*
 * Checks a raw event record before it is used: the size is matched against the type first, and
 * only a record that passes has its contents looked at.
 */
#include "platform/event.h"

namespace PlatformEvent
{
bool isWellFormed(const PlatformEventHeader& header)
{
   const U32 size = header.size;
   if (size < sizeof(PlatformEventHeader) || size > MaxPlatformEventSize)
      return false;

   switch (header.type)
   {
   case InputEventType:
      return size == sizeof(InputEvent);
   case MouseMotionEventType:
      return size == sizeof(MouseMotionEvent);
   case DatagramEventType:
      // The lower bound is strict: header and address alone take 20 bytes, so an empty datagram is
      // rejected.
      return size > 20 && size <= sizeof(DatagramEvent);
   case TimeEventType:
      return size == sizeof(TimeEvent);
   case QuitRequestEventType:
      return size == sizeof(QuitRequestEvent);
   case ConsoleLineEventType:
      // At least 5 bytes, so the last byte, which isValidRecord() tests, lies in the text and not
      // in the header.
      return size > 4 && size <= sizeof(ConsoleLineEvent);
   case ConnectedReceiveEventType:
      return size > 8 && size <= sizeof(ConnectedReceiveEvent);
   case SocketAcceptEventType:
      return size == sizeof(SocketAcceptEvent);
   case SocketStateEventType:
      return size == sizeof(SocketStateEvent);
   default:
      return false;
   }
}

bool isValidRecord(const PlatformEventHeader* record)
{
   if (!isWellFormed(*record))
      return false;
   // Handlers read the console line as a C string.
   if (record->type == ConsoleLineEventType)
      return reinterpret_cast<const char*>(record)[record->size - 1] == 0;
   return true;
}
} // namespace PlatformEvent
