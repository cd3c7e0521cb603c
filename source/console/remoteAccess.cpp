/*
 * Opens the listening socket for remote sessions and keeps a table of peers that must wait before
 * another login. Both table methods take the time from remoteClockMs, so stored deadlines and
 * later checks use one clock.
 */
#include "console/remoteAccess.h"

#include <cstring>

#include "platform/journal.h"
#include "platform/platform.h"
#include "platform/platformNet.h"

namespace
{
// Only the four bytes of netNum form the key, so peers that share them share one entry.
U32 keyOf(const NetworkAddress& peer)
{
   U32 key;
   std::memcpy(&key, peer.netNum, 4);
   return key;
}
} // namespace

S32 openRemoteListenSocket(S32 port)
{
   if (port == -1 || port == 0)
      return -1;
   const S32 socket = Net::openStreamSocket();
   if (socket != -1)
   {
      Net::bindToPort(socket, U16(port));
      Net::listenOn(socket, 4);
      Net::setBlockingMode(socket, false);
   }
   return socket;
}

U32 remoteClockMs()
{
   U32 now = Platform::realTimeMs();
   Journal::syncU32(now);
   return now;
}

bool LoginLockout::isLockedOut(const NetworkAddress& peer)
{
   const U32 now = remoteClockMs();
   // Compared as a signed difference, so the tick counter's wrap does no harm.
   for (auto it = mUntil.begin(); it != mUntil.end();)
      it = S32(now - it->second) >= 0 ? mUntil.erase(it) : std::next(it);
   return mUntil.count(keyOf(peer)) != 0;
}

void LoginLockout::lock(const NetworkAddress& peer, S32 delayMs)
{
   if (delayMs <= 0)
      return;
   if (mUntil.size() >= MaxPeers)
      mUntil.erase(mUntil.begin());
   // Locking a peer again replaces its deadline.
   mUntil[keyOf(peer)] = remoteClockMs() + U32(delayMs);
}
