// The socket layer over the socket library stand-in. Readiness notices come to
// one notification procedure, which turns them into platform events for the
// game object.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/journal.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "platformWin32/winapi/sockets.h"

using namespace winapi;

namespace
{
// Carries UDP datagrams and TCP streams between the sockets and the game object. Net::process
// polls for readiness notices, which reach notificationProc and leave it as receive, accept and
// state events, and then drains the UDP socket itself. Outgoing connections by name wait in the
// gNet.lookups list until their lookup notice arrives. Many stream functions also go through the
// journal, which replaces real sockets during playback, so recording and playback must read and
// write the same values in the same order.
constexpr U32 SocketNotice = 0x0400;     // the window message for socket readiness
constexpr U32 LookupNotice = 0x0400 + 1; // the window message for a finished name lookup
// Leaves out the terminator, so host buffers have one byte more.
constexpr S32 MaxTextAddress = 255;

// The lookup writes its answer into address while it runs, so the node must stay in place until
// the notice has come or the request is cancelled.
struct PendingLookup
{
   U32 address = 0; ///< written by the lookup, network order
   std::uintptr_t handle = 0;
   SOCKET socket = INVALID_SOCKET;
   U16 port = 0; ///< host order
   PendingLookup* next = nullptr;
};

struct NetState
{
   PendingLookup* lookups = nullptr;
   // Compared with the sender's port in process to recognise our own broadcasts.
   S32 portNumber = 0;
   bool started = false;
   SOCKET udpSocket = INVALID_SOCKET;
   SOCKET ipxSocket = INVALID_SOCKET; // never opened: IPX addresses are text forms only
};
NetState gNet;

// Reads the error of the latest socket call, so it has to be called before any other socket
// function runs.
Net::Error lastError() { return WSAGetLastError() == WSAEWOULDBLOCK ? Net::WouldBlock : Net::UnknownError; }

// Copying the bytes keeps network order, so netNum[0] is the first number of the dotted form. The
// port stays in host order.
void toNetworkAddress(U32 addr, U16 port, NetworkAddress* out)
{
   std::memset(out, 0, sizeof(*out));
   out->type = NetworkAddress::IPAddress;
   std::memcpy(out->netNum, &addr, 4);
   out->port = port;
}

U32 ipOf(const NetworkAddress* address)
{
   U32 addr;
   std::memcpy(&addr, address->netNum, 4);
   return addr;
}

bool startsWithNoCase(const char* text, const char* prefix)
{
   return platformStrnicmp(text, prefix, platformStrlen(prefix)) == 0;
}

/// Splits "host[:port]" after an optional "ip:" prefix. False when too long.
bool splitHostPort(const char* text, char* host, U16* port)
{
   if (startsWithNoCase(text, "ip:"))
      text += 3;
   if (platformStrlen(text) > U32(MaxTextAddress))
      return false;
   platformStrcpy(host, text);
   *port = Net::DefaultPort;
   if (char* colon = platformStrchr(host, ':'))
   {
      *colon = 0;
      *port = U16(platformAtoi(colon + 1));
   }
   return true;
}

// Reads once per notice and posts only real data; a result of 0 or an error produces no event, as
// closing has its own notice.
void postReceived(SOCKET s)
{
   static ConnectedReceiveEvent event;
   S32 n = winapi::recv(s, event.data, MaxPacketDataSize);
   if (n > 0 && Game)
   {
      event.tag = U32(s);
      event.size = U16(n + 8);
      Game->postEvent(event);
   }
}

void postState(SOCKET s, U32 state)
{
   static SocketStateEvent event;
   event.state = state;
   event.tag = U32(s);
   if (Game)
      Game->postEvent(event);
}

// The low half of lParam is the event and the high half the error. For 0x274D0010 that is
// FD_CONNECT with error 10061, connection refused, so ConnectFailed is posted.
void notificationProc(U32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
   const U32 event = U32(lParam) & 0xFFFF;
   const U32 error = (U32(lParam) >> 16) & 0xFFFF;
   if (message == SocketNotice)
   {
      const SOCKET s = SOCKET(wParam);
      switch (event)
      {
      case FD_READ:
         postReceived(s);
         break;
      case FD_ACCEPT:
      {
         U32 addr = 0;
         U16 port = 0;
         SOCKET c = winapi::accept(s, &addr, &port);
         if (c == INVALID_SOCKET)
            break;
         // The listening socket asked for FD_ACCEPT alone, so the new connection is given its own
         // set of notices, before the game hears of it.
         setNonBlocking(c, true);
         WSAAsyncSelect(c, SocketNotice, FD_READ | FD_CONNECT | FD_CLOSE);
         static SocketAcceptEvent accepted;
         accepted.portTag = U32(s);
         accepted.connectionTag = U32(c);
         toNetworkAddress(addr, port, &accepted.address);
         if (Game)
            Game->postEvent(accepted);
         break;
      }
      case FD_CONNECT:
         postState(s, error == 0 ? SocketStateEvent::Connected : SocketStateEvent::ConnectFailed);
         break;
      case FD_CLOSE:
      {
         // Whatever the peer sent before closing still arrives first.
         static ConnectedReceiveEvent rest;
         S32 n;
         while ((n = winapi::recv(s, rest.data, MaxPacketDataSize)) > 0)
         {
            rest.tag = U32(s);
            rest.size = U16(n + 8);
            if (Game)
               Game->postEvent(rest);
         }
         // Posted after the loop, so the game sees the last data while it still counts the
         // connection as open.
         postState(s, SocketStateEvent::Disconnected);
         break;
      }
      default:
         break;
      }
      return;
   }
   if (message != LookupNotice)
      return;

   // Walking by the address of the link lets the first node and a later one be removed in the same
   // way. A handle that is not in the list belongs to no waiting connection, and its notice is
   // ignored.
   PendingLookup** link = &gNet.lookups;
   while (*link && (*link)->handle != wParam)
      link = &(*link)->next;
   PendingLookup* lookup = *link;
   if (!lookup)
      return;
   *link = lookup->next;
   if (error)
   {
      // The game is told before the socket is closed, while the tag still names it.
      postState(lookup->socket, SocketStateEvent::DNSFailed);
      closesocket(lookup->socket);
   }
   else
   {
      // Notices are requested before connecting, so the outcome of the connect is reported.
      WSAAsyncSelect(lookup->socket, SocketNotice, FD_READ | FD_CONNECT | FD_CLOSE);
      // A non-blocking connect normally fails with WSAEWOULDBLOCK, which means it is under way.
      // Connected or ConnectFailed then follows with the FD_CONNECT notice.
      if (winapi::connect(lookup->socket, lookup->address, lookup->port) == 0 || WSAGetLastError() == WSAEWOULDBLOCK)
         postState(lookup->socket, SocketStateEvent::DNSResolved);
      else
      {
         // As after a failed connect notice, the socket's owner closes it.
         Con::printMessage("Connect error: %d", WSAGetLastError());
         postState(lookup->socket, SocketStateEvent::ConnectFailed);
      }
   }
   delete lookup;
}

/// A value of the socket layer that a journal keeps: written while one is
/// recorded, and while one is played back read from it in place of the
/// system's answer (live is then not called). A short journal gives fallback.
template <typename Live> U32 journaledValue(Live live, U32 fallback)
{
   if (Journal::isPlaying())
   {
      U32 value;
      return Journal::readU32(value) ? value : fallback;
   }
   const U32 value = U32(live());
   // Written after the live call, so the journal holds the answer the caller really got.
   if (Journal::isRecording())
      Journal::writeU32(value);
   return value;
}

/// The address a listening socket binds to, announced on the console the same
/// way whether the bind is real or played back from a journal.
U32 announcedBindAddress()
{
   const char* bindAddress = Con::getVariable("$Pref::Net::BindAddress");
   U32 addr = 0; // any address
   if (!bindAddress[0])
      Con::printMessage("Binding server port to default IP");
   else if ((addr = winapi::inet_addr(bindAddress)) != INADDR_NONE)
      Con::printMessage("Binding server port to %s", bindAddress);
   else
   {
      Con::printWarning("inet_addr() failed for %s while binding!", bindAddress);
      // inet_addr left its failure value of all ones in addr; zero makes a mistyped preference
      // bind to any address instead.
      addr = 0;
   }
   return addr;
}

Net::Error bindSocket(SOCKET socket, U16 port)
{
   const U32 addr = announcedBindAddress();
   return winapi::bind(socket, addr, port) == SOCKET_ERROR ? lastError() : Net::NoError;
}
} // namespace

namespace Net
{
bool startUp()
{
   // Installed before the library starts, so it is in place for the first notice.
   setSocketNotifyProc(notificationProc);
   gNet.started = WSAStartup();
   return gNet.started;
}

// Lookups are cancelled and sockets closed while the library is still running; WSACleanup comes
// last. Each node is unlinked before it is deleted, so the loop reads no freed memory.
void shutdown()
{
   while (PendingLookup* lookup = gNet.lookups)
   {
      gNet.lookups = lookup->next;
      WSACancelAsyncRequest(lookup->handle);
      closesocket(lookup->socket);
      delete lookup;
   }
   setSocketNotifyProc(nullptr);
   closePort();
   if (gNet.started)
      WSACleanup();
   gNet.started = false;
}

bool openPort(S32 port)
{
   closePort();
   gNet.udpSocket = openSocket(false);
   // From here the first error is kept and the later steps are skipped. On failure the socket is
   // closed and the handle reset, so udpSocket alone tells whether the port is open.
   Error error = gNet.udpSocket == INVALID_SOCKET ? lastError() : NoError;
   if (error == NoError)
      error = bindSocket(gNet.udpSocket, U16(port));
   if (error == NoError && setBufferSizes(gNet.udpSocket, 32768) == SOCKET_ERROR)
      error = lastError();
   if (error == NoError && setBroadcast(gNet.udpSocket, true) == SOCKET_ERROR)
      error = lastError();
   // process reads until there is nothing left, which on a blocking socket would stall the main
   // loop.
   if (error == NoError)
      error = setBlockingMode(gNet.udpSocket, false);
   if (error != NoError)
   {
      if (gNet.udpSocket != INVALID_SOCKET)
         closesocket(gNet.udpSocket);
      gNet.udpSocket = INVALID_SOCKET;
      Con::printMessage("Unable to initialize UDP - error %d", S32(error));
   }
   else
      Con::printMessage("UDP initialized on port %d", port);
   gNet.portNumber = port;
   return gNet.udpSocket != INVALID_SOCKET;
}

void closePort()
{
   if (gNet.udpSocket != INVALID_SOCKET)
      closesocket(gNet.udpSocket);
   if (gNet.ipxSocket != INVALID_SOCKET)
      closesocket(gNet.ipxSocket);
   // Resetting the handles makes a second call harmless; openPort and shutdown call this without
   // checking first.
   gNet.udpSocket = gNet.ipxSocket = INVALID_SOCKET;
}

Error sendTo(const NetworkAddress* address, const U8* data, S32 size)
{
   // Playback reports success without sending, so nothing leaves the machine.
   if (Journal::isPlaying())
      return NoError;
   // An IPX address picks a socket that is not opened, so it ends in NotASocket.
   SOCKET s = address->type == NetworkAddress::IPAddress ? gNet.udpSocket : gNet.ipxSocket;
   if (s == INVALID_SOCKET)
      return NotASocket;
   if (winapi::sendto(s, data, size, ipOf(address), address->port) == SOCKET_ERROR)
      return lastError();
   return NoError;
}

void process()
{
   // Notices are polled even without a UDP port, as stream connections depend on them.
   pollSocketNotifications();
   if (gNet.udpSocket == INVALID_SOCKET)
      return;
   static DatagramEvent event;
   for (;;)
   {
      U32 addr = 0;
      U16 port = 0;
      S32 n = winapi::recvfrom(gNet.udpSocket, event.data, MaxPacketDataSize, &addr, &port);
      // The usual way out is WSAEWOULDBLOCK once the queue is empty, but any other error also ends
      // this pass.
      if (n == SOCKET_ERROR)
         break;
      toNetworkAddress(addr, port, &event.sourceAddress);
      // Our own broadcasts come back from loopback on our own port.
      const U8* from = event.sourceAddress.netNum;
      if (from[0] == 127 && from[1] == 0 && from[2] == 0 && from[3] == 1 && S32(port) == gNet.portNumber)
         continue;
      // An empty datagram is skipped without ending the loop, as more may be waiting behind it.
      if (n == 0)
         continue;
      event.size = U16(n + 20);
      if (Game)
         Game->postEvent(event);
   }
}

// Accepts "ipx:" addresses, and otherwise "broadcast", a dotted address or a host name, each with
// an optional port. Unlike openConnectTo, it resolves a name within the call.
bool textToAddress(const char* text, NetworkAddress* address)
{
   std::memset(address, 0, sizeof(*address));
   if (startsWithNoCase(text, "ipx:"))
   {
      address->type = NetworkAddress::IPXAddress;
      // All ones is the broadcast address; it stands unless explicit numbers replace it below.
      std::memset(address->netNum, 0xFF, 4);
      std::memset(address->nodeNum, 0xFF, 6);
      address->port = DefaultPort;
      const char* rest = text + 4;
      if (platformStricmp(rest, "broadcast") == 0)
         return true;
      if (startsWithNoCase(rest, "broadcast:"))
      {
         // Skips the ten characters of "broadcast:".
         address->port = U16(platformAtoi(rest + 10));
         return true;
      }
      U32 v[10];
      S32 port = 0;
      // Reads four network bytes, six node bytes and perhaps a port, so 10 or 11 fields count as
      // success. "ipx:00000001:0123456789AB:28000" gives network 00 00 00 01, node 01 23 45 67 89
      // AB and port 28000.
      S32 count = std::sscanf(rest, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x:%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                              &v[6], &v[7], &v[8], &v[9], &port);
      if (count != 10 && count != 11)
         return false;
      for (S32 i = 0; i < 4; i++)
         address->netNum[i] = U8(v[i]);
      for (S32 i = 0; i < 6; i++)
         address->nodeNum[i] = U8(v[4 + i]);
      if (count == 11)
         address->port = U16(port);
      return true;
   }

   char host[MaxTextAddress + 1];
   U16 port;
   if (!splitHostPort(text, host, &port))
      return false;
   U32 addr;
   // Tested by name first, because the broadcast address has the same value as inet_addr's failure
   // result.
   if (platformStricmp(host, "broadcast") == 0)
      addr = 0xFFFFFFFFu;
   else if ((addr = winapi::inet_addr(host)) == INADDR_NONE && !winapi::gethostbyname(host, &addr))
      return false;
   toNetworkAddress(addr, port, address);
   return true;
}

// The buffer must have room for 256 bytes. textToAddress reads the result back, since it ignores
// case in the prefixes and in "Broadcast".
void addressToText(const NetworkAddress* address, char* buffer)
{
   const U8* n = address->netNum;
   if (address->type == NetworkAddress::IPXAddress)
   {
      const U8* node = address->nodeNum;
      std::snprintf(buffer, 256, "IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d", n[0], n[1], n[2], n[3], node[0],
                    node[1], node[2], node[3], node[4], node[5], address->port);
   }
   else if (n[0] == 255 && n[1] == 255 && n[2] == 255 && n[3] == 255)
      std::snprintf(buffer, 256, "IP:Broadcast:%d", address->port);
   else
      std::snprintf(buffer, 256, "IP:%d.%d.%d.%d:%d", n[0], n[1], n[2], n[3], address->port);
}

bool addressesEqual(const NetworkAddress* a, const NetworkAddress* b)
{
   if (a->type != b->type || std::memcmp(a->netNum, b->netNum, 4) != 0 || a->port != b->port)
      return false;
   // The node number has a meaning for IPX alone, so IP addresses are equal without it.
   return a->type != NetworkAddress::IPXAddress || std::memcmp(a->nodeNum, b->nodeNum, 6) == 0;
}

// Playback returns the recorded socket number without opening anything, so later events carrying
// that number as their tag still match. A short journal gives -1.
S32 openListenPort(U16 port)
{
   U32 value;
   if (Journal::isPlaying())
      return Journal::readU32(value) ? S32(value) : -1;
   SOCKET s = openSocket(true);
   if (s != INVALID_SOCKET)
   {
      bindSocket(s, port);
      winapi::listen(s, 4);
      winapi::setNonBlocking(s, true);
      if (WSAAsyncSelect(s, SocketNotice, FD_ACCEPT) == SOCKET_ERROR)
         Con::printMessage("Connect error: %d", WSAGetLastError());
   }
   // Recorded even when the socket could not be opened, so playback finds one value for each call.
   if (Journal::isRecording())
      Journal::writeU32(U32(s));
   return s;
}

// Returns before the connection exists: a valid socket means the attempt has started, and the
// result follows as state events with the socket as their tag.
S32 openConnectTo(const char* text)
{
   if (startsWithNoCase(text, "ipx:"))
      return -1;
   char host[MaxTextAddress + 1];
   U16 port;
   if (!splitHostPort(text, host, &port) || platformStricmp(host, "broadcast") == 0)
      return -1;
   U32 value;
   // The text is checked before the journal is used, so a refused address takes up no journal
   // entry in recording or in playback.
   if (Journal::isPlaying())
      return Journal::readU32(value) ? S32(value) : -1;

   SOCKET s = openSocket(true);
   if (s != INVALID_SOCKET)
   {
      winapi::setNonBlocking(s, true);
      U32 addr = winapi::inet_addr(host);
      if (addr != INADDR_NONE)
      {
         // Requested before the connect, as for a connection that had to wait for its lookup.
         WSAAsyncSelect(s, SocketNotice, FD_READ | FD_CONNECT | FD_CLOSE);
         if (winapi::connect(s, addr, port) == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK)
         {
            Con::printMessage("Connect error: %d", WSAGetLastError());
            closesocket(s);
            s = INVALID_SOCKET;
         }
      }
      else
      {
         // Not a numeric address, so the connect waits for the name. The node lives on the heap
         // because the answer is written into it after this function has returned.
         PendingLookup* lookup = new PendingLookup;
         lookup->socket = s;
         lookup->port = port;
         lookup->handle = WSAAsyncGetHostByName(LookupNotice, host, &lookup->address);
         // Zero means the lookup could not be started and no notice will come, so node and socket
         // are released here.
         if (!lookup->handle)
         {
            delete lookup;
            closesocket(s);
            s = INVALID_SOCKET;
         }
         else
         {
            lookup->next = gNet.lookups;
            gNet.lookups = lookup;
         }
      }
   }
   if (Journal::isRecording())
      Journal::writeU32(U32(s));
   return s;
}

void closeConnectTo(S32 socket)
{
   if (Journal::isPlaying())
      return;
   // A connection still waiting for its name is taken off the list and its request cancelled, or
   // the notice would later connect a closed socket. Returning at once also keeps the loop from
   // stepping through the deleted node.
   for (PendingLookup** link = &gNet.lookups; *link; link = &(*link)->next)
      if ((*link)->socket == socket)
      {
         PendingLookup* lookup = *link;
         *link = lookup->next;
         WSACancelAsyncRequest(lookup->handle);
         closesocket(socket);
         delete lookup;
         return;
      }
   closesocket(socket);
}

Error sendToStream(S32 socket, const U8* data, S32 size)
{
   U32 value;
   if (Journal::isPlaying())
      return Journal::readU32(value) ? Error(value) : UnknownError;
   // The journal keeps the outcome but not the data, as playback sends nothing.
   Error result = winapi::send(socket, data, size) == SOCKET_ERROR ? lastError() : NoError;
   if (Journal::isRecording())
      Journal::writeU32(U32(result));
   return result;
}

// The remote consoles poll their sockets through the functions below, so each
// of them goes through the journal too: a recorded session then replays with
// nobody connected, and playback never touches a real socket.

S32 openStreamSocket()
{
   return S32(journaledValue([] { return openSocket(true); }, U32(-1)));
}

Error bindToPort(S32 socket, U16 port)
{
   if (Journal::isPlaying())
   {
      // Called for its console lines only. journaledValue would skip the live call during
      // playback, and those lines with it.
      announcedBindAddress();
      U32 value;
      return Journal::readU32(value) ? Error(value) : UnknownError;
   }
   return Error(journaledValue([&] { return bindSocket(socket, port); }, U32(UnknownError)));
}

void listenOn(S32 socket, S32 backlog)
{
   if (!Journal::isPlaying())
      winapi::listen(socket, backlog);
}

S32 acceptConnection(S32 socket, NetworkAddress* address)
{
   U32 addr = 0;
   U16 port = 0;
   // During playback the lambda does not run, so addr and port stay zero until the recorded values
   // are read below.
   const S32 c = S32(journaledValue([&] { return winapi::accept(socket, &addr, &port); }, U32(-1)));
   if (c != -1)
   {
      // Address and port follow in the journal only after a successful accept. They are recorded
      // even when the caller passes no address, so the layout depends on the result alone. The
      // repeated case of nobody connecting costs one value.
      addr = journaledValue([&] { return addr; }, 0);
      port = U16(journaledValue([&] { return U32(port); }, 0));
   }
   if (c != -1 && address)
      toNetworkAddress(addr, port, address);
   return c;
}

Error setBlockingMode(S32 socket, bool blocking)
{
   if (Journal::isPlaying())
      return NoError;
   // The system call takes the opposite flag: non-blocking instead of blocking.
   return winapi::setNonBlocking(socket, !blocking) == SOCKET_ERROR ? lastError() : NoError;
}

Error releaseSocket(S32 socket)
{
   // Checked ahead of the journal, so -1 gives the same error live and in playback.
   if (socket == -1)
      return NotASocket;
   if (Journal::isPlaying())
      return NoError;
   return closesocket(socket) == SOCKET_ERROR ? lastError() : NoError;
}

// The journal layout is the error, the count and then that many bytes. Receiving five bytes writes
// the error, 5 and the data; a failed receive writes its error and -1 with no bytes after it. Both
// branches must keep this order.
Error receiveStream(S32 socket, U8* buffer, S32 size, S32* received)
{
   if (Journal::isPlaying())
   {
      // The recorded count is checked against the buffer before any byte is read.
      U32 error, count;
      if (!Journal::readU32(error) || !Journal::readU32(count))
      {
         *received = -1;
         return UnknownError;
      }
      *received = S32(count);
      // A count of 0 or -1 has no bytes behind it, so the buffer is left alone.
      if (S32(count) > 0)
      {
         if (S32(count) > size)
         {
            Con::printError(
                "Journal: a recorded receive of %u bytes does not fit its %d-byte buffer; playback stopped.", count,
                size);
            // The recorded bytes are still unread, so the next value would be taken from the
            // middle of them; playback cannot go on from here.
            Journal::endPlayback();
            *received = -1;
            return UnknownError;
         }
         if (!Journal::read(count, buffer))
         {
            *received = -1;
            return UnknownError;
         }
      }
      return Error(error);
   }
   const S32 n = winapi::recv(socket, buffer, size);
   *received = n;
   const Error error = n == SOCKET_ERROR ? lastError() : NoError;
   if (Journal::isRecording())
   {
      Journal::writeU32(U32(error));
      Journal::writeU32(U32(n));
      if (n > 0)
         Journal::write(U32(n), buffer);
   }
   return error;
}
} // namespace Net
