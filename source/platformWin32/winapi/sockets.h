#pragma once
// Stand-in for the Windows socket library over BSD sockets. Readiness notices
// that Windows would send to a hidden window are found by polling here and
// handed to one notification procedure with the same messages and arguments.
#include <cstdint>

#include "platform/types.h"

namespace winapi
{
typedef S32 SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr S32 SOCKET_ERROR = -1;
constexpr U32 INADDR_NONE = 0xFFFFFFFFu;

// Error codes as the socket library reports them.
enum : S32
{
   WSAEINTR = 10004,
   WSAEBADF = 10009,
   WSAEACCES = 10013,
   WSAEINVAL = 10022,
   WSAEWOULDBLOCK = 10035,
   WSAENOTSOCK = 10038,
   WSAEADDRINUSE = 10048,
   WSAENETUNREACH = 10051,
   WSAECONNABORTED = 10053,
   WSAECONNRESET = 10054,
   WSAENOTCONN = 10057,
   WSAETIMEDOUT = 10060,
   WSAECONNREFUSED = 10061,
   WSAHOST_NOT_FOUND = 11001
};

// Notice kinds for WSAAsyncSelect, in the low half of a notice's second argument.
enum : U32
{
   FD_READ = 0x01,
   FD_WRITE = 0x02,
   FD_ACCEPT = 0x08,
   FD_CONNECT = 0x10,
   FD_CLOSE = 0x20
};

/// Notification procedure: (message, first argument, second argument), as a
/// window procedure would receive them.
typedef void (*SocketNotifyProc)(U32 message, std::uintptr_t wParam, std::intptr_t lParam);

bool WSAStartup();
void WSACleanup();
/// The error of the calling thread's last failed socket call, as a socket-library code.
S32 WSAGetLastError();

SOCKET openSocket(bool stream);
S32 closesocket(SOCKET s);
/// addr is an IPv4 address in network order, port in host order.
S32 bind(SOCKET s, U32 addr, U16 port);
S32 listen(SOCKET s, S32 backlog);
/// addr receives the peer in network order, port in host order.
SOCKET accept(SOCKET s, U32* addr, U16* port);
S32 connect(SOCKET s, U32 addr, U16 port);
S32 send(SOCKET s, const void* data, S32 size);
S32 recv(SOCKET s, void* buffer, S32 size);
S32 sendto(SOCKET s, const void* data, S32 size, U32 addr, U16 port);
S32 recvfrom(SOCKET s, void* buffer, S32 size, U32* addr, U16* port);
S32 setNonBlocking(SOCKET s, bool nonBlocking);
S32 setBufferSizes(SOCKET s, S32 bytes);
S32 setBroadcast(SOCKET s, bool on);
/// Dotted text to an address in network order; INADDR_NONE when not dotted.
U32 inet_addr(const char* text);
/// Blocking name lookup: the first IPv4 address in network order.
bool gethostbyname(const char* name, U32* addr);

/// Installs the procedure that receives every notice.
void setSocketNotifyProc(SocketNotifyProc proc);
/// Asks for notices (FD_ bits) on a socket with the given message; 0 events stops them.
S32 WSAAsyncSelect(SOCKET s, U32 message, U32 events);
/// Starts a name lookup off the main thread. When done, the notification
/// procedure gets message with the handle and, in the high half of the second
/// argument, an error (0 on success); the first address is written to *result.
/// 0 when the lookup could not start.
std::uintptr_t WSAAsyncGetHostByName(U32 message, const char* name, U32* result);
/// Cancels a lookup: its notice never arrives and *result is not written.
S32 WSACancelAsyncRequest(std::uintptr_t handle);
/// Finds ready sockets and finished lookups and delivers their notices; never waits.
void pollSocketNotifications();
} // namespace winapi
