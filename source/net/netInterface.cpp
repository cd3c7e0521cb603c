/*
 * Sorts incoming datagrams into connection data, info packets and handshake messages, and runs the
 * handshake for both ends. A client sends a challenge request, returns the digest it receives in a
 * connect request, and is then accepted or rejected. The server keeps no record of a client until
 * that digest checks out. Every handshake message carries the client's sequence number, which ties
 * replies to one attempt. runTimeoutPass repeats unanswered requests and removes dead connections,
 * and sendPackets drives the regular traffic. Callbacks can delete connections, so the code checks
 * for that before using them again.
 */
#include "net/netInterface.h"

#include <sys/random.h>

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "platform/journal.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"
#include "net/netConnection.h"
#include "net/netObject.h"

NetInterface* GNet = nullptr;

namespace
{
// One application of the MD5 block transform (RFC 1321) to sixteen words.
U32 rotl(U32 x, U32 n) { return (x << n) | (x >> (32 - n)); }

// Updates state in place. The input is exactly one block, so there is no padding or length step,
// and the result differs from the MD5 hash of the same bytes.
void md5Transform(U32 state[4], const U32 in[16])
{
   static const U32 shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
   static const U32 sines[64] = {
       0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
       0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
       0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
       0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
       0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
       0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
       0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
       0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
   U32 a = state[0], b = state[1], c = state[2], d = state[3];
   for (U32 i = 0; i < 64; i++)
   {
      // f mixes three of the state words and g picks the input word, both by a different rule
      // every 16 steps. Steps 16, 32 and 48, for example, start with input words 1, 5 and 0.
      U32 f, g;
      if (i < 16)
      {
         f = (b & c) | (~b & d);
         g = i;
      }
      else if (i < 32)
      {
         f = (d & b) | (~d & c);
         g = (5 * i + 1) & 15;
      }
      else if (i < 48)
      {
         f = b ^ c ^ d;
         g = (3 * i + 5) & 15;
      }
      else
      {
         f = c ^ (b | ~d);
         g = (7 * i) & 15;
      }
      const U32 next = d;
      d = c;
      c = b;
      b = b + rotl(a + f + sines[i] + in[g], shifts[i]);
      a = next;
   }
   // Adding the starting state back keeps the steps from simply being run in reverse to recover
   // the input.
   state[0] += a;
   state[1] += b;
   state[2] += c;
   state[3] += d;
}

/// The linked connections, each cleared when it is deleted: a walk that runs
/// script (which may delete any connection) goes through these.
std::vector<SimObjectPtr<NetConnection>> listConnections()
{
   std::vector<SimObjectPtr<NetConnection>> list;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      list.emplace_back(walk);
   return list;
}

/// Reads a string field of a handshake datagram; false when it ran past the end.
bool readReason(BitStream* stream, char reason[256])
{
   stream->readString(reason);
   return stream->isValid();
}
} // namespace

NetInterface::NetInterface() { GNet = this; }

NetInterface::~NetInterface()
{
   // A newer interface may have taken over GNet, and destroying an older one must not clear it.
   if (GNet == this)
      GNet = nullptr;
}

void NetInterface::onInfoPacket(const NetworkAddress*, U8, BitStream*) {}

void NetInterface::processPacket(const DatagramEvent& event)
{
   const U32 size = event.dataSize();
   // The upper limit protects the fixed-size buffer below, and an empty datagram has no first byte
   // to test.
   if (size == 0 || size > MaxPacketDataSize)
      return;
   U8 buffer[MaxPacketDataSize];
   std::memcpy(buffer, event.data, size);
   BitStream stream(buffer, S32(size));
   const NetworkAddress* address = &event.sourceAddress;

   // The low bit of the first byte marks a data packet, so handshake and info types must be even
   // numbers. Data from an address without a connection is dropped.
   if (buffer[0] & 1)
   {
      if (NetConnection* connection = NetConnection::findConnectionByAddress(address))
         connection->receiveRawPacket(stream);
      return;
   }

   U8 type = 0;
   stream.read(&type);
   if (type < FirstHandshakeType)
   {
      onInfoPacket(address, type, &stream);
      return;
   }
   switch (type)
   {
   case ConnectChallengeRequest:
      handleConnectChallengeRequest(address, &stream);
      break;
   case ConnectChallengeResponse:
      handleConnectChallengeResponse(address, &stream);
      break;
   case ConnectRequest:
      handleConnectRequest(address, &stream);
      break;
   case ConnectReject:
      handleConnectReject(address, &stream);
      break;
   case ConnectAccept:
      handleConnectAccept(address, &stream);
      break;
   case Disconnect:
      handleDisconnect(address, &stream);
      break;
   default:
      break;
   }
}

//------------------------------------------------------------------------------
// Challenge

void NetInterface::makeChallengeWords()
{
   // The words keep connect requests from forged addresses out: they must not
   // be guessable, so they come from the system's random source, not a clock.
   if (Journal::isPlaying())
   {
      // A replay takes the recorded words, so that the digests come out the same as in the
      // recorded run.
      for (U32& word : mChallengeWords)
         Journal::readU32(word);
   }
   else
   {
      size_t filled = 0;
      U8* bytes = reinterpret_cast<U8*>(mChallengeWords);
      while (filled < sizeof(mChallengeWords))
      {
         // getrandom may return fewer bytes than asked for or fail when a signal interrupts it.
         // The loop adds only positive results and asks again for the rest.
         const ssize_t got = getrandom(bytes + filled, sizeof(mChallengeWords) - filled, 0);
         if (got > 0)
            filled += size_t(got);
      }
      if (Journal::isRecording())
         for (U32 word : mChallengeWords)
            Journal::writeU32(word);
   }
   mChallengeWordsReady = true;
}

void NetInterface::computeDigest(const NetworkAddress* address, U32 sequence, U32 digest[4])
{
   // The words are made once and then kept, because a digest sent in a challenge must come out the
   // same when the connect request returns it.
   if (!mChallengeWordsReady)
      makeChallengeWords();
   U32 in[16];
   in[0] = address->type;
   // Packs the four address bytes with the first one highest: 1, 2, 3, 4 becomes 0x01020304.
   in[1] = U32(address->netNum[0]) << 24 | U32(address->netNum[1]) << 16 | U32(address->netNum[2]) << 8 |
           U32(address->netNum[3]);
   in[2] = address->port;
   in[3] = sequence;
   // Four of the sixteen input words are already used, so ChallengeWordCount has to be 12 to fill
   // the block exactly.
   for (U32 i = 0; i < ChallengeWordCount; i++)
      in[4 + i] = mChallengeWords[i];
   digest[0] = 0x67452301;
   digest[1] = 0xefcdab89;
   digest[2] = 0x98badcfe;
   digest[3] = 0x10325476;
   md5Transform(digest, in);
}

//------------------------------------------------------------------------------
// Client side

void NetInterface::beginConnect(NetConnection* connection)
{
   Con::printMessage("Adding a pending connection");
   mPendingConnections.push_back(connection);
   connection->mConnectSendCount = 0;
   const U32 now = Platform::virtualTimeMs();
   // The current time serves as the sequence number, so a later attempt normally has a higher one.
   // handleConnectRequest uses that to tell a new attempt from an old one.
   connection->setHandshakeSequence(now);
   connection->ConnectionProtocol::setConnectSequence(now);
   connection->mConnectionState = NetConnection::AwaitingChallengeResponse;
   connection->setIsConnectionToServer();
   sendConnectChallengeRequest(connection);
}

void NetInterface::removePending(NetConnection* connection)
{
   mPendingConnections.erase(std::remove(mPendingConnections.begin(), mPendingConnections.end(), connection),
                             mPendingConnections.end());
}

NetConnection* NetInterface::findPending(const NetworkAddress* address, U32 sequence)
{
   // Both address and sequence must match, so a late reply to an earlier attempt finds nothing.
   for (NetConnection* connection : mPendingConnections)
      if (Net::addressesEqual(address, connection->getNetAddress()) && connection->getHandshakeSequence() == sequence)
         return connection;
   return nullptr;
}

void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   Con::printMessage("Sending Connect challenge Request");
   BitStream* stream = BitStream::acquirePacketStream();
   stream->write(U8(ConnectChallengeRequest));
   stream->write(connection->getHandshakeSequence());
   BitStream::sendPacketStream(connection->getNetAddress());
   // The count and the time drive the resends in runTimeoutPass.
   connection->mConnectSendCount++;
   connection->mConnectLastSendTime = Platform::virtualTimeMs();
}

void NetInterface::handleConnectChallengeResponse(const NetworkAddress* address, BitStream* stream)
{
   Con::printMessage("Got Connect challenge Response");
   U32 sequence = 0;
   stream->read(&sequence);
   NetConnection* connection = findPending(address, sequence);
   // The state check drops a repeated response once the connect request has gone out.
   if (!connection || connection->mConnectionState != NetConnection::AwaitingChallengeResponse)
      return;
   U32 digest[4];
   for (U32& word : digest)
      stream->read(&word);
   if (!stream->isValid())
      return;
   std::memcpy(connection->mConnectionChallenge, digest, sizeof(digest));
   // The connect request gets its own full set of retries, whatever the challenge stage used up.
   connection->mConnectSendCount = 0;
   connection->mConnectionState = NetConnection::AwaitingConnectResponse;
   Con::printMessage("Sending Connect Request");
   sendConnectRequest(connection);
}

void NetInterface::sendConnectRequest(NetConnection* connection)
{
   BitStream* stream = BitStream::acquirePacketStream();
   // handleConnectRequest reads the fields in this same order, and the class name must come before
   // the part that the connection itself writes, since the server needs it to create the reader.
   stream->write(U8(ConnectRequest));
   stream->write(connection->getHandshakeSequence());
   for (U32 word : connection->mConnectionChallenge)
      stream->write(word);
   stream->writeString(connection->getClassName());
   connection->writeConnectRequest(stream);
   BitStream::sendPacketStream(connection->getNetAddress());
   connection->mConnectSendCount++;
   connection->mConnectLastSendTime = Platform::virtualTimeMs();
}

void NetInterface::handleConnectAccept(const NetworkAddress* address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   NetConnection* connection = findPending(address, sequence);
   if (!connection || connection->mConnectionState != NetConnection::AwaitingConnectResponse)
      return;
   const char* error = nullptr;
   if (!connection->readConnectAccept(stream, &error))
   {
      connection->onStartupError(error ? error : "");
      removePending(connection);
      connection->deleteFromSim();
      return;
   }
   // Taken off the list before the callbacks run, so the retry code no longer sees it even if
   // script deletes it.
   removePending(connection);
   connection->setNetworkConnection(true);
   connection->onConnectionEstablished(true);
   // Its script may have deleted it on hearing the news.
   if (connection->isRemoved())
      return;
   connection->linkEstablished();
   // Replaces the value set in beginConnect with the handshake sequence, which the server also
   // uses for its end.
   connection->ConnectionProtocol::setConnectSequence(sequence);
}

void NetInterface::handleConnectReject(const NetworkAddress* address, BitStream* stream)
{
   U32 sequence = 0;
   stream->read(&sequence);
   NetConnection* connection = findPending(address, sequence);
   if (!connection || (connection->mConnectionState != NetConnection::AwaitingChallengeResponse &&
                       connection->mConnectionState != NetConnection::AwaitingConnectResponse))
      return;
   removePending(connection);
   char reason[256];
   // A damaged reason is replaced by an empty one, and the rejection still counts.
   if (!readReason(stream, reason))
      reason[0] = 0;
   connection->onConnectionRejected(reason);
   connection->deleteFromSim();
}

//------------------------------------------------------------------------------
// Server side

void NetInterface::handleConnectChallengeRequest(const NetworkAddress* address, BitStream* stream)
{
   char text[256];
   Net::addressToText(address, text);
   Con::printMessage("Got Connect challenge Request from %s", text);
   if (!mAllowConnections)
      return;
   U32 sequence = 0;
   stream->read(&sequence);
   if (!stream->isValid())
      return;
   U32 digest[4];
   // Nothing is stored for the sender. The digest can be worked out again from its address and
   // sequence when the connect request arrives.
   computeDigest(address, sequence, digest);

   BitStream* out = BitStream::acquirePacketStream();
   out->write(U8(ConnectChallengeResponse));
   out->write(sequence);
   for (U32 word : digest)
      out->write(word);
   BitStream::sendPacketStream(address);
}

void NetInterface::handleConnectRequest(const NetworkAddress* address, BitStream* stream)
{
   if (!mAllowConnections)
      return;
   Con::printMessage("Got Connect Request");
   U32 sequence = 0;
   stream->read(&sequence);
   if (!stream->isValid())
      return;

   NetConnection* existing = NetConnection::findConnectionByAddress(address);
   if (existing && existing->getHandshakeSequence() == sequence)
   {
      // Our accept was lost: say it again.
      sendConnectAccept(existing);
      return;
   }

   U32 digest[4];
   U32 expected[4];
   for (U32& word : digest)
      stream->read(&word);
   // The digest matches only if the sender got the challenge at this address and sends back the
   // same sequence number.
   computeDigest(address, sequence, expected);
   if (!stream->isValid() || std::memcmp(digest, expected, sizeof(digest)) != 0)
      return;

   // A known address with a different sequence is another attempt. With 5000 connected, 4000 is
   // stale and ignored, while 6000 replaces the old connection. This comes after the digest check,
   // so an unproven request cannot end a running connection.
   if (existing)
   {
      if (sequence < existing->getHandshakeSequence())
         return;
      existing->deleteFromSim();
   }

   // Only a connection class that accepts remote creation is ever made.
   char className[256];
   stream->readString(className);
   if (!stream->isValid())
      return;
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   // The class is checked before anything is created, so a name from the network cannot make an
   // object of some unrelated class.
   if (!rep || !rep->isClass(NetConnection::getStaticClassRep()))
      return;
   ConsoleObject* made = rep->create();
   // canRemoteCreate can only be asked of an instance, so one is made and deleted again if it
   // refuses. It is not in the sim yet, so a plain delete is right.
   NetConnection* connection = dynamic_cast<NetConnection*>(made);
   if (!connection || !connection->canRemoteCreate())
   {
      delete made;
      return;
   }
   if (!connection->addToSim())
   {
      delete connection;
      return;
   }
   // The address and sequence must be set before the request is read, as both the reject and the
   // accept message take them from the connection.
   connection->setNetAddress(address);
   connection->setNetworkConnection(true);
   connection->setHandshakeSequence(sequence);

   const char* error = nullptr;
   if (!connection->readConnectRequest(stream, &error))
   {
      sendConnectReject(connection, error ? error : "");
      connection->deleteFromSim();
      return;
   }
   connection->onConnectionEstablished(false);
   // Deleted by its script in onConnect: it already told the peer.
   if (connection->isRemoved())
      return;
   connection->linkEstablished();
   connection->ConnectionProtocol::setConnectSequence(sequence);
   sendConnectAccept(connection);
}

// Also called when a client repeats its request, so writeConnectAccept can run more than once for
// the same connection.
void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* stream = BitStream::acquirePacketStream();
   stream->write(U8(ConnectAccept));
   stream->write(connection->getHandshakeSequence());
   connection->writeConnectAccept(stream);
   BitStream::sendPacketStream(connection->getNetAddress());
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   // Without a reason nothing is sent, and the client goes on retrying until it gives up.
   if (!reason || !reason[0])
      return;
   BitStream* stream = BitStream::acquirePacketStream();
   stream->write(U8(ConnectReject));
   stream->write(connection->getHandshakeSequence());
   stream->writeString(reason);
   BitStream::sendPacketStream(connection->getNetAddress());
}

//------------------------------------------------------------------------------
// Either side

void NetInterface::sendDisconnect(NetConnection* connection, const char* reason)
{
   // Sent once and not acknowledged; if it is lost, the peer has to notice the silence through its
   // own time-out.
   Con::printMessage("Issuing Disconnect packet.");
   BitStream* stream = BitStream::acquirePacketStream();
   stream->write(U8(Disconnect));
   stream->write(connection->getHandshakeSequence());
   stream->writeString(reason);
   BitStream::sendPacketStream(connection->getNetAddress());
}

void NetInterface::handleDisconnect(const NetworkAddress* address, BitStream* stream)
{
   NetConnection* connection = NetConnection::findConnectionByAddress(address);
   if (!connection)
      return;
   U32 sequence = 0;
   char reason[256];
   stream->read(&sequence);
   // A disconnect left over from an earlier connection at the same address has another sequence
   // number and is ignored.
   if (!readReason(stream, reason) || sequence != connection->getHandshakeSequence())
      return;
   connection->onDisconnect(reason);
   connection->deleteFromSim();
}

void NetInterface::runTimeoutPass()
{
   const U32 now = Platform::virtualTimeMs();
   if (now < mLastTimeoutCheckTime + TimeoutCheckInterval)
      return;

   // Copies: a time-out deletes the connection, which leaves the list, and its
   // script may delete any other.
   std::vector<SimObjectPtr<NetConnection>> pending(mPendingConnections.begin(), mPendingConnections.end());
   for (NetConnection* connection : pending)
   {
      if (!connection)
         continue;
      const U32 state = connection->mConnectionState;
      if ((state != NetConnection::AwaitingChallengeResponse && state != NetConnection::AwaitingConnectResponse) ||
          now <= connection->mConnectLastSendTime + ConnectRetryTime)
         continue;
      // The first send already makes the count 1, so ConnectRetryCount resends follow before the
      // attempt is given up. A limit of 3 allows 4 sends in all.
      if (connection->mConnectSendCount > ConnectRetryCount)
      {
         connection->onConnectTimedOut();
         removePending(connection);
         connection->deleteFromSim();
      }
      else if (state == NetConnection::AwaitingChallengeResponse)
         sendConnectChallengeRequest(connection);
      else
         sendConnectRequest(connection);
   }

   mLastTimeoutCheckTime = now;
   for (NetConnection* walk : listConnections())
      if (walk && walk->isTimedOut(now))
      {
         walk->onTimedOut();
         walk->deleteFromSim();
      }
}

void NetInterface::sendPackets(bool toServer)
{
   NetObject::flushDirtyObjects();
   // A packet delivered in-process runs the other end's script at once.
   for (NetConnection* walk : listConnections())
   {
      if (!walk)
         continue;
      // In-process connections are served even when they are not marked as network connections.
      const bool inProcess = walk->isLocalConnection() || (walk->getTypeFlags() & NetConnection::LocalClientConnection);
      if (walk->isConnectionToServer() == toServer && (inProcess || walk->isNetworkConnection()))
         walk->sendPacketIfDue();
   }
}

// The name tells who is sending: client packets leave through connections that lead to a server.
void NetInterface::sendClientPackets() { sendPackets(true); }

void NetInterface::sendServerPackets() { sendPackets(false); }

// Turning this off blocks both challenge and connect requests, but connections already made carry
// on.
ConsoleFunction(allowConnections, void, 2, 2, "(bool allow) Lets new clients connect, or not.")
{
   if (GNet)
      GNet->setAllowConnections(platformAtob(argv[1]));
}
