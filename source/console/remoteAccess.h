#pragma once
// What the remote console and the remote debugger share: their listening
// socket and the peers barred after failed logins.
#include <map>

#include "platform/event.h"
#include "platform/types.h"

/// Opens a non-blocking listening socket on the port (0 and -1 mean none):
/// the socket, or -1.
S32 openRemoteListenSocket(S32 port);

/// The real-time clock of the remote consoles (login time-outs, lock-outs,
/// waits). It goes through the journal, so a recorded session replays with the
/// same decisions however fast the playback runs.
U32 remoteClockMs();

/// Peers that failed to log in, each with the time it may try again. The table
/// is bounded: expired entries go on every look-up and the oldest entry makes
/// room when it is full.
class LoginLockout
{
 public:
   /// True while the peer's delay runs.
   bool isLockedOut(const NetworkAddress& peer);
   /// Bars the peer for delayMs milliseconds; nothing for a delay of 0 or less.
   void lock(const NetworkAddress& peer, S32 delayMs);

 private:
   static constexpr size_t MaxPeers = 4096;
   std::map<U32, U32> mUntil;
};
