// Script TCP sockets: a socket table keyed by the platform's socket tag, line
// splitting of received bytes, and the script callbacks of each socket notice.
#include "net/tcpObject.h"

#include <cstdlib>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "sim/simBase.h"

namespace
{
// Sockets are found by tag: the platform's events carry only a tag, and the static handlers below
// use find to turn it into an object. Objects sharing a bucket are chained through mNext, newest
// first. A tag of -1 means no socket and is never linked into a chain.
constexpr U32 TableSize = 256;
TCPObject* gTable[TableSize] = {};

// The unsigned cast keeps the index within the table even for a negative tag. Tags 3 and 259 both
// land in bucket 3, so find must still compare the full tag.
U32 bucketOf(S32 tag) { return U32(tag) % TableSize; }
} // namespace

IMPLEMENT_CONOBJECT(TCPObject);

TCPObject::TCPObject() = default;

TCPObject::~TCPObject()
{
   if (mTag != -1)
      disconnect();
}

TCPObject* TCPObject::find(S32 tag)
{
   for (TCPObject* walk = gTable[bucketOf(tag)]; walk; walk = walk->mNext)
      if (walk->mTag == tag)
         return walk;
   return nullptr;
}

// Any earlier link is undone first, because an object has just one mNext and can sit in only one
// chain.
void TCPObject::addToTable(S32 tag)
{
   removeFromTable();
   mTag = tag;
   if (tag == -1)
      return;
   TCPObject*& head = gTable[bucketOf(tag)];
   mNext = head;
   head = this;
}

void TCPObject::removeFromTable()
{
   if (mTag == -1)
      return;
   // Walking the links rather than the objects lets the bucket head and a middle entry be unhooked
   // the same way.
   for (TCPObject** link = &gTable[bucketOf(mTag)]; *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
   mNext = nullptr;
}

// Drops the tag without closing the socket; closing is left to the caller. The unlinking must come
// first, since it needs mTag to find the bucket.
void TCPObject::forgetSocket()
{
   removeFromTable();
   mTag = -1;
}

// Only records the tag; onAdd does the linking. If the object is destroyed before that, the
// destructor still closes the adopted socket.
bool TCPObject::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc == 1)
   {
      // Adopting a socket that onConnectRequest announced.
      mTag = platformAtoi(argv[0]);
      return true;
   }
   return false;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (mTag != -1)
   {
      // The object is not in any chain yet, so mTag is reset before addToTable, whose removal step
      // then has nothing to do.
      const S32 tag = mTag;
      mTag = -1;
      addToTable(tag);
      mState = Connected;
   }
   if (SimObject* group = Sim::lookupObject("TCPGroup"))
      if (SimSet* set = dynamic_cast<SimSet*>(group))
         set->addObject(this);
   return true;
}

void TCPObject::onRemove()
{
   if (mTag != -1)
      disconnect();
   Parent::onRemove();
}

void TCPObject::connect(const char* address)
{
   if (mTag != -1)
      disconnect();
   const S32 tag = Net::openConnectTo(address);
   if (tag == -1)
   {
      // No socket means no state event will ever come: tell script now.
      onConnectFailed();
      return;
   }
   addToTable(tag);
}

void TCPObject::listen(U16 port)
{
   if (mTag != -1)
      disconnect();
   mState = Listening;
   const S32 tag = Net::openListenPort(port);
   if (tag != -1)
      addToTable(tag);
}

void TCPObject::send(const U8* data, U32 size)
{
   if (mTag != -1 && size)
      Net::sendToStream(mTag, data, S32(size));
}

// Closes silently: script gets no onDisconnect from here. Calling it without a socket does
// nothing.
void TCPObject::disconnect()
{
   if (mTag == -1)
      return;
   // The tag is saved because forgetSocket resets it to -1 before the close needs it.
   const S32 tag = mTag;
   forgetSocket();
   Net::closeConnectTo(tag);
   mState = Disconnected;
}

//------------------------------------------------------------------------------
// Receiving

void TCPObject::deliverLine(std::string line)
{
   if (!line.empty() && line.back() == '\r')
      line.pop_back();
   onLine(line.c_str());
}

// The held text is moved out and the flag cleared before script runs, as the callback may delete
// this object. Nothing here touches a member after deliverLine.
void TCPObject::flushHeldLine()
{
   if (!mHolding)
      return;
   std::string line;
   line.swap(mLine);
   mHolding = false;
   deliverLine(std::move(line));
}

// Consumes at most one line and returns the bytes used, terminator included. A newline or a zero
// byte ends a line. With "ab\ncd" the first call delivers "ab" and returns 3, the second holds
// "cd" and returns 2; a later "e\n" completes "cde". A carriage return held from one block is
// still stripped when its newline opens the next.
U32 TCPObject::onReceive(const U8* data, U32 size)
{
   U32 end = 0;
   while (end < size && data[end] != '\n' && data[end] != 0)
      end++;
   const bool atEnd = end == size;
   if (atEnd || mHolding)
   {
      mLine.append(reinterpret_cast<const char*>(data), end);
      mHolding = true;
      if (atEnd)
      {
         // Limits how much an unterminated line can pile up: at MaxLineLength the held text goes
         // to script as a line of its own, and the rest follows as another.
         if (mLine.size() >= MaxLineLength)
            flushHeldLine();
         return size;
      }
      flushHeldLine();
   }
   else
      deliverLine(std::string(reinterpret_cast<const char*>(data), end));
   return end + 1;
}

void TCPObject::processReceived(const U8* data, U32 size)
{
   // Script may delete the object from any callback.
   SimObjectPtr<TCPObject> self(this);
   while (size && !self.isNull())
   {
      const U32 used = onReceive(data, size);
      // Zero would loop forever, and more than size would wrap the unsigned subtraction below.
      if (used == 0 || used > size)
         break;
      data += used;
      size -= used;
   }
}

//------------------------------------------------------------------------------
// Callbacks

void TCPObject::onLine(const char* line) { Con::executeMethodArgs(this, 2, "onLine", line); }

// Script receives the tag as text and can pass it as the single argument of a new object, which
// processArguments parses back.
void TCPObject::onConnectionRequest(const NetworkAddress* address, S32 tag)
{
   char addressText[256];
   Net::addressToText(address, addressText);
   char tagText[16];
   platformSprintf(tagText, sizeof(tagText), "%d", tag);
   Con::executeMethodArgs(this, 3, "onConnectRequest", addressText, tagText);
}

void TCPObject::onDNSResolved()
{
   mState = DNSResolved;
   Con::executeMethodArgs(this, 1, "onDNSResolved");
}

void TCPObject::onDNSFailed()
{
   mState = Disconnected;
   Con::executeMethodArgs(this, 1, "onDNSFailed");
}

void TCPObject::onConnected()
{
   mState = Connected;
   Con::executeMethodArgs(this, 1, "onConnected");
}

void TCPObject::onConnectFailed()
{
   mState = Disconnected;
   Con::executeMethodArgs(this, 1, "onConnectFailed");
}

// A last line that came without a terminator is delivered before script hears of the disconnect.
// That onLine call may delete the object, hence the check.
void TCPObject::onDisconnect()
{
   mState = Disconnected;
   SimObjectPtr<TCPObject> self(this);
   flushHeldLine();
   if (!self.isNull())
      Con::executeMethodArgs(this, 1, "onDisconnect");
}

//------------------------------------------------------------------------------
// Shell handlers

void TCPObject::processConnectedReceiveEvent(const ConnectedReceiveEvent* event)
{
   TCPObject* object = find(S32(event->tag));
   if (!object)
   {
      Con::printMessage("Got bad connected receive event.");
      return;
   }
   if (event->dataSize() == 0)
      return;
   object->processReceived(event->data, event->dataSize());
}

void TCPObject::processSocketAcceptEvent(const SocketAcceptEvent* event)
{
   TCPObject* listener = find(S32(event->portTag));
   if (!listener)
   {
      // Nobody will ever adopt it.
      Net::closeConnectTo(S32(event->connectionTag));
      return;
   }
   listener->onConnectionRequest(&event->address, S32(event->connectionTag));
}

void TCPObject::processSocketStateEvent(const SocketStateEvent* event)
{
   TCPObject* object = find(S32(event->tag));
   if (!object)
      return;
   switch (event->state)
   {
   case SocketStateEvent::DNSResolved:
      object->onDNSResolved();
      break;
   case SocketStateEvent::DNSFailed:
      // The platform closed the socket of a failed lookup itself.
      object->forgetSocket();
      object->onDNSFailed();
      break;
   case SocketStateEvent::Connected:
      object->onConnected();
      break;
   case SocketStateEvent::ConnectFailed:
      // Closing comes before the callback so that script may call connect again from inside it; in
      // the reverse order the new socket would be the one closed.
      object->disconnect();
      object->onConnectFailed();
      break;
   case SocketStateEvent::Disconnected:
      // disconnect leaves the held text alone, so onDisconnect can still flush it.
      object->disconnect();
      object->onDisconnect();
      break;
   default:
      break;
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(TCPObject, connect, void, 3, 3, "(address) Opens a connection; the outcome arrives as callbacks.")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, listen, void, 3, 3, "(port) Listens for connections on the port.")
{
   object->listen(U16(platformAtoi(argv[2])));
}

ConsoleMethod(TCPObject, send, void, 3, 0, "(text, ...) Sends the texts one after another, nothing added.")
{
   // Arguments start at index 2. Each text is sent separately without its terminating zero, empty
   // ones are skipped by send, and script must supply its own line endings.
   for (S32 i = 2; i < argc; i++)
      object->send(reinterpret_cast<const U8*>(argv[i]), platformStrlen(argv[i]));
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "() Closes the socket.") { object->disconnect(); }
