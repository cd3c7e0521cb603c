/*
 * The script function msg posts an event whose text crosses through pack and unpack and is printed
 * at the receiving end by process. The networked object keeps a fixed 256-byte text: setMessage
 * changes it and marks it dirty, writeUpdate sends it whole, and readUpdate copies it into the
 * ghost and prints it. An event owns its heap text, which is freed by the destructor or when
 * unpack replaces it; a null text is sent as an empty string.
 */
#include "net/netTest.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "platform/platform.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent);
IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);

SimpleMessageEvent::SimpleMessageEvent(const char* message)
{
   mGuaranteeType = GuaranteedOrdered;
   if (message)
      msg = platformStrdup(message);
}

SimpleMessageEvent::~SimpleMessageEvent() { platformFree(msg); }

void SimpleMessageEvent::pack(NetConnection*, BitStream* stream) { stream->writeString(msg ? msg : ""); }

void SimpleMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   char buffer[256];
   stream->readString(buffer);
   platformFree(msg);
   // The buffer is a local, so the event keeps its own copy for process to print.
   msg = platformStrdup(buffer);
}

void SimpleMessageEvent::process(NetConnection*) { Con::printMessage("RMSG %d  %s", mSourceId, msg ? msg : ""); }

ConsoleFunction(msg, void, 3, 3, "(connection, text) Sends the text to the other end, which prints it.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::lookupObject(argv[1]));
   if (connection)
      connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}

namespace
{
/// Copies the text into the buffer, cut to fit.
template <size_t N> void copyText(char (&buffer)[N], const char* text)
{
   // strnlen looks at no more than N - 1 characters, so a 300-character text is cut to 255 and the
   // last byte stays free for the terminator.
   const size_t length = strnlen(text, N - 1);
   std::memcpy(buffer, text, length);
   buffer[length] = 0;
}
} // namespace

SimpleNetObject::SimpleNetObject()
{
   mNetFlags |= ScopeAlways | Ghostable;
   std::strcpy(message, "Hello World!");
}

void SimpleNetObject::setMessage(const char* text)
{
   copyText(message, text);
   markDirty(MessageMask);
}

U32 SimpleNetObject::writeUpdate(NetConnection*, U32, BitStream* stream)
{
   stream->writeString(message);
   return 0;
}

void SimpleNetObject::readUpdate(NetConnection*, BitStream* stream)
{
   // An update cut short keeps the old text; the connection drops the packet.
   char text[256];
   stream->readString(text);
   if (!stream->isValid())
      return;
   copyText(message, text);
   Con::printMessage("Got message: %s", message);
}

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(text) Sets the text that every ghost mirrors.")
{
   object->setMessage(argv[2]);
}
