// Socket library over BSD sockets, with readiness found by poll().
#include "platformWin32/winapi/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace winapi
{
namespace
{
// Kept per thread like errno. A successful call leaves the old value in place, so it means
// something only right after a failure.
thread_local S32 tLastError = 0;

// A connect under way (EINPROGRESS, EALREADY) maps to the same code as a call that would block, so
// callers test one code for "not finished yet".
S32 mapErrno(int e)
{
   switch (e)
   {
   case EAGAIN:
#if EWOULDBLOCK != EAGAIN
   case EWOULDBLOCK:
#endif
   case EINPROGRESS:
   case EALREADY:
      return WSAEWOULDBLOCK;
   case EBADF:
   case ENOTSOCK:
      return WSAENOTSOCK;
   case EINTR:
      return WSAEINTR;
   case EACCES:
      return WSAEACCES;
   case EINVAL:
      return WSAEINVAL;
   case EADDRINUSE:
      return WSAEADDRINUSE;
   case ENETUNREACH:
      return WSAENETUNREACH;
   case ECONNABORTED:
      return WSAECONNABORTED;
   case ECONNRESET:
   case EPIPE:
      return WSAECONNRESET;
   case ENOTCONN:
      return WSAENOTCONN;
   case ETIMEDOUT:
      return WSAETIMEDOUT;
   case ECONNREFUSED:
      return WSAECONNREFUSED;
   default:
      return 10000 + e;
   }
}

// Reads errno, so it must run before any other call that could change it. The -1 it returns equals
// INVALID_SOCKET too, which lets openSocket and accept return it directly.
S32 fail()
{
   tLastError = mapErrno(errno);
   return SOCKET_ERROR;
}

// The address is already in network order and is stored as it is; only the port is swapped.
sockaddr_in makeAddress(U32 addr, U16 port)
{
   sockaddr_in a;
   std::memset(&a, 0, sizeof(a));
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = addr;
   a.sin_port = htons(port);
   return a;
}

struct Selection
{
   U32 message;
   U32 events;
   bool connecting; ///< a connect is under way: the next writable state is its notice
};

// Shared by the lookup thread, which fills it, and the polling side, which reads it. The other
// fields count only once done has been seen true under the lock.
struct Lookup
{
   std::mutex lock;
   bool done = false;
   bool found = false;
   U32 address = 0;
};

struct PendingLookup
{
   U32 message;
   // Belongs to the caller and must stay valid until the notice arrives or the lookup is
   // cancelled. It is written during polling, not by the lookup thread.
   U32* result;
   std::shared_ptr<Lookup> lookup;
};

SocketNotifyProc gNotifyProc = nullptr;
// No lock guards these maps, so the calls that select, connect, close, look up, cancel and poll
// belong on one thread. The lookup thread touches only its Lookup.
std::map<SOCKET, Selection> gSelections;
std::map<std::uintptr_t, PendingLookup> gLookups;
// Starts at 1 because 0 tells the caller that no lookup was started.
std::uintptr_t gNextLookup = 1;

bool firstIPv4(const char* name, U32* addr)
{
   addrinfo hints;
   std::memset(&hints, 0, sizeof(hints));
   hints.ai_family = AF_INET;
   addrinfo* list = nullptr;
   if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
      return false;
   *addr = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
   freeaddrinfo(list);
   return true;
}

// Packs the event into the low 16 bits and the error into the high 16: FD_CONNECT (0x10) with
// WSAECONNREFUSED (10061, 0x274D) gives 0x274D0010. Without a procedure the notice is dropped.
void notify(U32 message, std::uintptr_t wParam, U32 event, S32 error)
{
   if (gNotifyProc)
      gNotifyProc(message, wParam, std::intptr_t((event & 0xFFFF) | (U32(error & 0xFFFF) << 16)));
}
} // namespace

bool WSAStartup() { return true; }

// Forgets registrations but closes no socket. A lookup thread still running holds its own share of
// its Lookup, so it can finish without harm and its answer is dropped.
void WSACleanup()
{
   gSelections.clear();
   gLookups.clear();
}

S32 WSAGetLastError() { return tLastError; }

SOCKET openSocket(bool stream)
{
   // SOCK_CLOEXEC keeps the socket from being inherited by programs this one starts.
   int s = ::socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
   if (s < 0)
      return fail();
   if (stream)
   {
      // A port closed a moment ago (a restarted listener) must bind again at once.
      int one = 1;
      ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
   }
   return s;
}

S32 closesocket(SOCKET s)
{
   // The system reuses descriptor numbers, so a registration left behind would pass to the next
   // socket that gets this number.
   gSelections.erase(s);
   if (s < 0)
   {
      tLastError = WSAENOTSOCK;
      return SOCKET_ERROR;
   }
   return ::close(s) == 0 ? 0 : fail();
}

S32 bind(SOCKET s, U32 addr, U16 port)
{
   sockaddr_in a = makeAddress(addr, port);
   return ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 ? 0 : fail();
}

S32 listen(SOCKET s, S32 backlog) { return ::listen(s, backlog) == 0 ? 0 : fail(); }

// The new socket has no registration and does not take over the listener's non-blocking mode; the
// caller sets up both.
SOCKET accept(SOCKET s, U32* addr, U16* port)
{
   sockaddr_in a;
   socklen_t len = sizeof(a);
   int c = ::accept4(s, reinterpret_cast<sockaddr*>(&a), &len, SOCK_CLOEXEC);
   if (c < 0)
      return fail();
   if (addr)
      *addr = a.sin_addr.s_addr;
   if (port)
      *port = ntohs(a.sin_port);
   return c;
}

S32 connect(SOCKET s, U32 addr, U16 port)
{
   sockaddr_in a = makeAddress(addr, port);
   int r = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
   // Saved at once because the map lookup comes before fail() reads errno.
   const int err = errno;
   auto it = gSelections.find(s);
   // An immediate success is marked too, so the connect notice comes from the next poll in either
   // case. This works only if WSAAsyncSelect asked for FD_CONNECT before the connect.
   if (it != gSelections.end() && (it->second.events & FD_CONNECT) && (r == 0 || err == EINPROGRESS))
      it->second.connecting = true;
   if (r == 0)
      return 0;
   errno = err;
   return fail();
}

// May send less than asked; the return value is the count taken. A negative size counts as 0.
S32 send(SOCKET s, const void* data, S32 size)
{
   // A dropped peer must not end the program through SIGPIPE.
   ssize_t n = ::send(s, data, size_t(size < 0 ? 0 : size), MSG_NOSIGNAL);
   return n < 0 ? fail() : S32(n);
}

S32 recv(SOCKET s, void* buffer, S32 size)
{
   ssize_t n = ::recv(s, buffer, size_t(size < 0 ? 0 : size), 0);
   return n < 0 ? fail() : S32(n);
}

S32 sendto(SOCKET s, const void* data, S32 size, U32 addr, U16 port)
{
   sockaddr_in a = makeAddress(addr, port);
   ssize_t n = ::sendto(s, data, size_t(size < 0 ? 0 : size), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof(a));
   return n < 0 ? fail() : S32(n);
}

S32 recvfrom(SOCKET s, void* buffer, S32 size, U32* addr, U16* port)
{
   sockaddr_in a;
   // Leaves address and port as 0 when the system fills in no sender, as can happen on a connected
   // stream.
   std::memset(&a, 0, sizeof(a));
   socklen_t len = sizeof(a);
   ssize_t n = ::recvfrom(s, buffer, size_t(size < 0 ? 0 : size), 0, reinterpret_cast<sockaddr*>(&a), &len);
   if (n < 0)
      return fail();
   if (addr)
      *addr = a.sin_addr.s_addr;
   if (port)
      *port = ntohs(a.sin_port);
   return S32(n);
}

S32 setNonBlocking(SOCKET s, bool nonBlocking)
{
   // The flags are read first so that changing O_NONBLOCK keeps the others.
   int flags = ::fcntl(s, F_GETFL, 0);
   if (flags < 0)
      return fail();
   flags = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
   return ::fcntl(s, F_SETFL, flags) == 0 ? 0 : fail();
}

S32 setBufferSizes(SOCKET s, S32 bytes)
{
   int size = bytes;
   if (::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0 ||
       ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) != 0)
      return fail();
   return 0;
}

S32 setBroadcast(SOCKET s, bool on)
{
   int value = on ? 1 : 0;
   return ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)) == 0 ? 0 : fail();
}

U32 inet_addr(const char* text)
{
   in_addr a;
   // inet_pton takes only the full four-part form, so "10.1" is refused.
   if (!text || ::inet_pton(AF_INET, text, &a) != 1)
      return INADDR_NONE;
   return a.s_addr;
}

bool gethostbyname(const char* name, U32* addr)
{
   if (!name || !name[0])
      return false;
   if (!firstIPv4(name, addr))
   {
      tLastError = WSAHOST_NOT_FOUND;
      return false;
   }
   return true;
}

void setSocketNotifyProc(SocketNotifyProc proc) { gNotifyProc = proc; }

// A repeated call replaces message and events and clears connecting, so calling it during a
// connect loses the connect notice.
S32 WSAAsyncSelect(SOCKET s, U32 message, U32 events)
{
   if (s < 0)
   {
      tLastError = WSAENOTSOCK;
      return SOCKET_ERROR;
   }
   if (events == 0)
      gSelections.erase(s);
   else
      gSelections[s] = Selection{message, events, false};
   return 0;
}

std::uintptr_t WSAAsyncGetHostByName(U32 message, const char* name, U32* result)
{
   if (!name || !result)
      return 0;
   auto lookup = std::make_shared<Lookup>();
   // The thread gets its own copy of the name, as the caller's text may be gone before it runs.
   std::string host(name);
   try
   {
      std::thread(
          [lookup, host]()
          {
             U32 addr = 0;
             // The slow lookup runs before the lock is taken, so polling never waits for it. An
             // empty name is reported as not found through the notice.
             const bool found = !host.empty() && firstIPv4(host.c_str(), &addr);
             std::lock_guard<std::mutex> guard(lookup->lock);
             lookup->found = found;
             lookup->address = addr;
             lookup->done = true;
          })
          .detach();
   }
   catch (...)
   {
      return 0;
   }
   const std::uintptr_t handle = gNextLookup++;
   gLookups[handle] = PendingLookup{message, result, lookup};
   return handle;
}

S32 WSACancelAsyncRequest(std::uintptr_t handle)
{
   // The lookup thread finishes on its own; its answer is simply never delivered.
   if (gLookups.erase(handle) == 0)
   {
      tLastError = WSAEINVAL;
      return SOCKET_ERROR;
   }
   return 0;
}

void pollSocketNotifications()
{
   // Finished lookups first: their notices may start connects polled below.
   std::vector<std::uintptr_t> finished;
   // Handles are collected first because a notice may start or cancel lookups, which would change
   // the map during the loop.
   for (auto& [handle, pending] : gLookups)
   {
      std::lock_guard<std::mutex> guard(pending.lookup->lock);
      if (pending.lookup->done)
         finished.push_back(handle);
   }
   for (std::uintptr_t handle : finished)
   {
      auto it = gLookups.find(handle);
      // An earlier notice in this pass may have cancelled this lookup.
      if (it == gLookups.end())
         continue;
      // Copied and erased before the notice, so the handle is already spent when the procedure
      // runs. The result is written first, ready for it to read.
      PendingLookup pending = it->second;
      gLookups.erase(it);
      if (pending.lookup->found)
         *pending.result = pending.lookup->address;
      notify(pending.message, handle, 0, pending.lookup->found ? 0 : WSAHOST_NOT_FOUND);
   }

   if (gSelections.empty())
      return;
   std::vector<pollfd> fds;
   fds.reserve(gSelections.size());
   for (const auto& [s, sel] : gSelections)
   {
      short want = 0;
      // An unfinished connect is watched only for becoming writable; input matters once it is
      // through.
      if (sel.connecting)
         want |= POLLOUT;
      else if (sel.events & (FD_READ | FD_ACCEPT | FD_CLOSE))
         want |= POLLIN;
      fds.push_back(pollfd{s, want, 0});
   }
   if (::poll(fds.data(), nfds_t(fds.size()), 0) <= 0)
      return;

   for (const pollfd& p : fds)
   {
      if (!p.revents)
         continue;
      // A notice handled earlier in this pass may have closed or re-registered the socket.
      auto it = gSelections.find(p.fd);
      if (it == gSelections.end())
         continue;
      Selection& sel = it->second;
      // Copied because the procedure may close the socket, after which sel refers to an erased
      // entry. Nothing below uses sel after a notice.
      const U32 message = sel.message;
      if (sel.connecting)
      {
         // SO_ERROR holds the outcome of the connect, 0 for success, and reading it clears it. A
         // failed connect also ends the registration.
         int err = 0;
         socklen_t len = sizeof(err);
         ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &len);
         sel.connecting = false;
         if (err)
            gSelections.erase(it);
         notify(message, std::uintptr_t(p.fd), FD_CONNECT, err ? mapErrno(err) : 0);
         continue;
      }
      // Repeats on each poll until the waiting connection is accepted.
      if (sel.events & FD_ACCEPT)
      {
         notify(message, std::uintptr_t(p.fd), FD_ACCEPT, 0);
         continue;
      }
      char probe;
      // Peeking leaves the byte for the real read, and MSG_DONTWAIT keeps a blocking socket from
      // stalling the poll. Unread data is reported again each pass, and on a stream the end shows
      // only after the data is read.
      ssize_t n = ::recv(p.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n > 0)
      {
         if (sel.events & FD_READ)
            notify(message, std::uintptr_t(p.fd), FD_READ, 0);
      }
      else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
      {
         // The close notice comes once; the socket stays open until its owner closes it.
         const U32 events = sel.events;
         // Erased before the notice, so a registration made by the procedure survives. events was
         // copied because sel refers to this entry.
         gSelections.erase(it);
         if (events & FD_CLOSE)
            notify(message, std::uintptr_t(p.fd), FD_CLOSE, n == 0 ? 0 : mapErrno(errno));
      }
   }
}
} // namespace winapi
