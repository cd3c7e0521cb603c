// The server browser and the server's answers to it. Client: master list
// requests, the LAN broadcast, pings, detail queries, filters and progress
// callbacks, paced by sim events that belong to one query number each.
// Server: answers to pings and queries (rate-limited per address) and the
// heartbeats to the master servers.
#include "net/serverQuery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "platform/platform.h"
#include "platform/platformCPU.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"
#include "net/netInterface.h"
#include "sim/simBase.h"

using namespace ServerQuery;

namespace
{
constexpr U32 MasterRetryMs = 2000;
constexpr U32 PacketRetryMs = 1000;
constexpr U32 PingRetryMs = 800;
// A silent server is pinged at about 0, 800, 1600 and 2400 ms and given up at 3200 ms; detail
// queries and missing list packets use the same count.
constexpr U32 PingTries = 4;
// A silent master is asked at about 0, 2000 and 4000 ms and given up at 6000 ms.
constexpr U32 MasterTries = 3;
constexpr U32 PingsAtOnce = 10;
constexpr U32 QueriesAtOnce = 2;
constexpr U32 HeartbeatMs = 120000;
constexpr U32 MaxServerNameLength = 24;

struct MasterInfo
{
   NetworkAddress address;
   // Nonzero; compared for equality with the region preference, not as a bit mask.
   U32 region;
};

struct Ping
{
   NetworkAddress address;
   U32 session;
   U32 key;
   // When the last packet went out; 0 means none has, so the next pass sends at once.
   U32 time;
   U32 tryCount;
   bool broadcast;
};

// A list packet announced by the first one but not yet received.
struct PacketStatus
{
   U8 index;
   U32 key;
   U32 time;
   U32 tryCount;
};

struct Filter
{
   bool master = false;
   std::string gameType = "Any";
   std::string missionType = "Any";
   U8 queryFlags = 0;
   U8 minPlayers = 0;
   U8 maxPlayers = 255;
   U8 maxBots = 255;
   U32 regionMask = 0xFFFFFFFFu;
   U32 maxPing = 0;
   U8 filterFlags = 0;
   U16 minCPU = 0;
};

// All state of the browser and the heartbeat, kept in one instance. session and active decide
// whether a timer that fires still has work; beginQuery resets the query part and leaves the
// filter and the heartbeat alone.
struct QueryState
{
   bool active = false;
   // Kept to 16 bits by beginQuery, because it forms the upper half of the keys that nextKey
   // makes.
   U32 session = 0;
   bool gotFirstListPacket = false;
   U16 requestKey = 0;
   Filter filter;
   /// The masters of the running master query, looked up when it started; a
   /// LAN query has none. Datagrams are checked against them, never looked up.
   std::vector<MasterInfo> masters;
   // Index into masters, -1 for none; an erase from masters must be followed by a new pick.
   S32 currentMaster = -1;
   U32 masterKey = 0;
   U32 masterLastSend = 0;
   U32 masterTries = 0;
   std::vector<PacketStatus> missingPackets;
   std::vector<Ping> pings;
   std::vector<Ping> queries;
   // Addresses already settled in this query: a later list does not ping them again, and a late
   // ping answer is dropped once their ping entry is gone.
   std::vector<NetworkAddress> finished;
   std::vector<ServerInfo> servers;
   U32 pingsStarted = 0;
   U32 serversPassed = 0;
   U32 heartbeatRun = 0;
   /// The masters of the heartbeat run, looked up when it started.
   std::vector<MasterInfo> heartbeatMasters;
};

QueryState& state()
{
   static QueryState s;
   return s;
}

bool sameAddress(const NetworkAddress& a, const NetworkAddress& b) { return Net::addressesEqual(&a, &b); }

std::string addressText(const NetworkAddress& address)
{
   char text[256];
   Net::addressToText(&address, text);
   return text;
}

U32 now() { return Platform::virtualTimeMs(); }

// The session in the upper 16 bits, a wrapping counter in the lower: session 3 and request 5 give
// 0x00030005. An answer repeats the key, so its session can be read back with key >> 16.
U32 nextKey()
{
   QueryState& s = state();
   s.requestKey++;
   return (s.session << 16) | s.requestKey;
}

// Runs script at once, which may cancel the query or begin another before this returns; callers
// that go on afterwards must check session and active again or leave that to the next timer.
void status(const char* what, const char* message, const char* fraction)
{
   Con::executeFunctionArgs(4, "onServerQueryStatus", what, message, fraction);
}

void statusFraction(const char* what, const char* message, F32 fraction)
{
   char text[32];
   platformSprintf(text, sizeof(text), "%g", fraction);
   status(what, message, text);
}

ServerInfo* findServer(const NetworkAddress& address)
{
   for (ServerInfo& server : state().servers)
      if (sameAddress(server.address, address))
         return &server;
   return nullptr;
}

// The reference points into the vector and holds only until the list next grows or shrinks.
ServerInfo& findOrCreateServer(const NetworkAddress& address)
{
   if (ServerInfo* found = findServer(address))
      return *found;
   ServerInfo info;
   info.address = address;
   state().servers.push_back(info);
   return state().servers.back();
}

void removeServer(const NetworkAddress& address)
{
   std::vector<ServerInfo>& list = state().servers;
   list.erase(
       std::remove_if(list.begin(), list.end(), [&](const ServerInfo& s) { return sameAddress(s.address, address); }),
       list.end());
}

bool isFinished(const NetworkAddress& address)
{
   for (const NetworkAddress& done : state().finished)
      if (sameAddress(done, address))
         return true;
   return false;
}

void addFinished(const NetworkAddress& address)
{
   if (!isFinished(address))
      state().finished.push_back(address);
}

Ping* findPing(std::vector<Ping>& list, const NetworkAddress& address)
{
   for (Ping& ping : list)
      if (sameAddress(ping.address, address))
         return &ping;
   return nullptr;
}

void removePing(std::vector<Ping>& list, const NetworkAddress& address)
{
   list.erase(std::remove_if(list.begin(), list.end(), [&](const Ping& p) { return sameAddress(p.address, address); }),
              list.end());
}

// Adds the address only if it is not already waiting, so a duplicate in the lists neither pings
// twice nor raises pingsStarted. tries is the number of sends, and time 0 makes the first one due
// at once.
void pushPing(const NetworkAddress& address, U32 tries, bool broadcast = false)
{
   QueryState& s = state();
   if (findPing(s.pings, address))
      return;
   s.pings.push_back(Ping{address, s.session, 0, 0, tries, broadcast});
   s.pingsStarted++;
}

//------------------------------------------------------------------------------
// Packets

BitStream* beginPacket(U8 type, U8 flags, U32 key)
{
   // The header is what handleInfoPacket reads back: type, flags, key, six bytes in all.
   // sendPacketStream names no stream, so a packet must be filled and sent before the next one is
   // begun.
   BitStream* stream = BitStream::acquirePacketStream();
   stream->write(type);
   stream->write(flags);
   stream->write(key);
   return stream;
}

void writeShortString(BitStream* stream, const char* text)
{
   const U32 length = U32(std::strlen(text)) % 256;
   stream->write(U8(length));
   stream->write(length, text);
}

// A 16-bit length and then the characters; text past 65535 characters is cut so that the length
// fits.
void writeLongString(BitStream* stream, const char* text)
{
   const U32 length = std::min<U32>(U32(std::strlen(text)), 0xFFFF);
   stream->write(U16(length));
   stream->write(length, text);
}

void writeText(BitStream* stream, U8 flags, const char* text)
{
   if (flags & NoStringCompress)
      writeShortString(stream, text);
   else
      stream->writeString(text);
}

// The readers give "" and leave the stream invalid when a text runs past the
// datagram's end; callers check the stream before using anything they read.
std::string readShortString(BitStream* stream)
{
   U8 length = 0;
   char text[256];
   if (!stream->read(&length) || !stream->read(length, text))
      return std::string();
   return std::string(text, length);
}

std::string readLongString(BitStream* stream)
{
   U16 length = 0;
   if (!stream->read(&length))
      return std::string();
   // Checked before allocating, so a length that the datagram cannot hold builds no string and
   // marks the stream as failed for the caller.
   if (S32(length) > stream->bytesLeftToRead())
   {
      stream->setError();
      return std::string();
   }
   std::string text(length, '\0');
   stream->read(length, text.data());
   return text;
}

std::string readText(BitStream* stream, U8 flags)
{
   if (flags & NoStringCompress)
      return readShortString(stream);
   char text[256];
   stream->readString(text);
   return text;
}

//------------------------------------------------------------------------------
// Master servers

/// The masters named by the preferences. A host name costs a blocking look-up:
/// only starting a query or a heartbeat run reads them, never a datagram.
std::vector<MasterInfo> readMasterServers()
{
   // Reads Pref::Master0 to Pref::Master9, each in the form region:address, split at the first
   // colon. Empty entries are passed over; one without a colon, with region 0 or with an address
   // that does not parse is reported and skipped. The result may be empty.
   std::vector<MasterInfo> masters;
   for (U32 i = 0; i < 10; i++)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "Pref::Master%d", i);
      const char* entry = Con::getVariable(name);
      if (!entry[0])
         continue;
      const char* colon = std::strchr(entry, ':');
      const U32 region = colon ? U32(platformAtoi(entry)) : 0;
      MasterInfo master = {};
      if (!colon || region == 0 || !Net::textToAddress(colon + 1, &master.address))
      {
         Con::printError("Bad master server address: %s", entry);
         continue;
      }
      master.region = region;
      masters.push_back(master);
   }
   if (masters.empty())
      Con::printError("No master servers found");
   return masters;
}

/// Whether the datagram's sender, address and port, is one of the masters.
bool sentByMaster(const std::vector<MasterInfo>& masters, const NetworkAddress& sender)
{
   return std::any_of(masters.begin(), masters.end(),
                      [&](const MasterInfo& master) { return sameAddress(master.address, sender); });
}

/// Whether the sender is one of the masters already looked up, by the query or
/// the heartbeat run: by address and port, or by IPv4 address alone.
bool isKnownMaster(const NetworkAddress& sender, bool withPort)
{
   const QueryState& s = state();
   for (const std::vector<MasterInfo>* masters : {&s.masters, &s.heartbeatMasters})
      for (const MasterInfo& master : *masters)
         if (withPort ? sameAddress(master.address, sender) : std::memcmp(master.address.netNum, sender.netNum, 4) == 0)
            return true;
   return false;
}

// Sets currentMaster, and returns false only when no master is left. The search starts at an index
// taken from the sim time and wraps round: with three masters and time 1000 the order is 1, 2, 0.
// The first one in the preferred region wins, else the one at the start.
bool pickMasterServer()
{
   QueryState& s = state();
   if (s.masters.empty())
   {
      s.currentMaster = -1;
      return false;
   }
   const U32 start = U32(Sim::currentTime()) % U32(s.masters.size());
   const U32 region = U32(Con::getIntVariable("$pref::Net::RegionMask"));
   for (U32 i = 0; i < s.masters.size(); i++)
   {
      const U32 index = (start + i) % U32(s.masters.size());
      if (s.masters[index].region == region)
      {
         s.currentMaster = S32(index);
         Con::printMessage("Found master server %s in same region.", addressText(s.masters[index].address).c_str());
         return true;
      }
   }
   s.currentMaster = S32(start);
   Con::printMessage("No master servers found in this region, trying %s.",
                     addressText(s.masters[start].address).c_str());
   return true;
}

// Index 255 with the filter asks for the whole list; a packet's own index without it asks for that
// one packet again. The filter fields are then sent as zeros or empty texts, which keeps the
// layout the same.
void sendListRequest(const NetworkAddress& to, U32 key, U8 index, bool withFilter)
{
   const Filter& f = state().filter;
   BitStream* stream = beginPacket(MasterServerListRequest, f.queryFlags, key);
   stream->write(index);
   writeShortString(stream, withFilter ? f.gameType.c_str() : "");
   writeShortString(stream, withFilter ? f.missionType.c_str() : "");
   stream->write(withFilter ? f.minPlayers : U8(0));
   stream->write(withFilter ? f.maxPlayers : U8(0));
   stream->write(withFilter ? f.regionMask : 0u);
   stream->write(withFilter && (f.filterFlags & CurrentVersion) ? BuildVersion : 0u);
   stream->write(withFilter ? f.filterFlags : U8(0));
   stream->write(withFilter ? f.maxBots : U8(0));
   stream->write(withFilter ? f.minCPU : U16(0));
   stream->write(U8(0)); // no buddies
   BitStream::sendPacketStream(&to);
}

//------------------------------------------------------------------------------
// Timers: each belongs to one query (or heartbeat run) and does nothing later.

class QueryTimer : public SimEvent
{
 public:
   void (*mRun)(U32);
   U32 mSession;
   QueryTimer(void (*run)(U32), U32 session) : mRun(run), mSession(session) {}
   void process(SimObject*) override { mRun(mSession); }
};

// No timer is ever taken back: the function it runs compares the number with the current session
// or heartbeat run and returns if it is old.
void postTimer(void (*run)(U32), U32 session, U32 delayMs)
{
   Sim::queueEvent(Sim::getRootGroup(), new QueryTimer(run, session), Sim::currentTime() + delayMs);
}

void processPings(U32 session);

// Posting a timer rather than calling processPings keeps its script callbacks out of the caller.
void startPinging() { postTimer(processPings, state().session, 1); }

// Repeats every millisecond of sim time until the first list packet comes, the masters run out or
// the query ends. A master that has used up its tries is removed and another is picked.
void processMasterQuery(U32 session)
{
   QueryState& s = state();
   if (session != s.session || !s.active || s.gotFirstListPacket || s.currentMaster < 0)
      return;
   const U32 time = now();
   // masterLastSend 0 means send at once, for a new query and after a switch of masters.
   if (s.masterLastSend == 0 || time - s.masterLastSend >= MasterRetryMs)
   {
      const NetworkAddress master = s.masters[U32(s.currentMaster)].address;
      if (s.masterTries > 0)
      {
         s.masterTries--;
         // A new key for each request: until a list has come, an answer to an earlier request no
         // longer matches.
         s.masterKey = nextKey();
         // Never stores 0, which would read as not yet sent and repeat the request on the next
         // pass.
         s.masterLastSend = time ? time : 1;
         Con::printMessage("Requesting the server list from master server %s (%d tries left)...",
                           addressText(master).c_str(), S32(s.masterTries));
         // The first request leaves two tries, so script hears of a retry only from the second on.
         if (s.masterTries < 2)
         {
            status("update", "Retrying the master server...", "0");
            // Its script may have canceled this query or begun another.
            if (session != s.session || !s.active)
               return;
         }
         sendListRequest(master, s.masterKey, 255, true);
      }
      else
      {
         Con::printMessage("Server list request to %s timed out.", addressText(master).c_str());
         // Erasing shifts the later indices, so currentMaster is stale until pickMasterServer sets
         // it. A list arriving late from the removed master is refused too, since
         // handleListResponse checks the sender against this vector.
         s.masters.erase(s.masters.begin() + s.currentMaster);
         if (!pickMasterServer())
         {
            Con::printError("There are no more master servers to try!");
            status("done", "No master servers found.", "0");
            s.active = false;
            return;
         }
         s.masterTries = MasterTries;
         s.masterLastSend = 0;
         status("update", "Switching master servers...", "0");
         if (session != s.session || !s.active)
            return;
      }
   }
   postTimer(processMasterQuery, session, 1);
}

// Runs every 30 ms after the first list packet and asks again for each one missing for 1000 ms.
// Pinging starts when none is missing, whether the packets arrived or were given up, so a lost
// packet delays the pings but does not stop them. With four tries, one that never comes is given
// up after about five seconds.
void processMissingPackets(U32 session)
{
   QueryState& s = state();
   if (session != s.session || !s.active)
      return;
   const U32 time = now();
   for (std::size_t i = 0; i < s.missingPackets.size();)
   {
      PacketStatus& packet = s.missingPackets[i];
      if (time - packet.time >= PacketRetryMs)
      {
         if (packet.tryCount > 0)
         {
            packet.tryCount--;
            packet.key = nextKey();
            packet.time = time;
            Con::printMessage("Rerequesting server list packet #%d...", S32(packet.index) + 1);
            if (s.currentMaster >= 0)
               sendListRequest(s.masters[U32(s.currentMaster)].address, packet.key, packet.index, false);
         }
         else
         {
            Con::printMessage("Server list packet #%d timed out.", S32(packet.index) + 1);
            s.missingPackets.erase(s.missingPackets.begin() + std::ptrdiff_t(i));
            continue;
         }
      }
      i++;
   }
   if (s.missingPackets.empty())
      startPinging();
   else
      postTimer(processMissingPackets, session, 30);
}

// Sends the bare header. Key and time are stored in the entry, because the answer is matched by
// the key and the ping is measured from the time; so the entry must be the one in the list, not a
// copy.
void sendPingOrQuery(U8 type, Ping& entry)
{
   entry.key = nextKey();
   entry.time = now();
   beginPacket(type, state().filter.queryFlags, entry.key);
   BitStream::sendPacketStream(&entry.address);
}

// One pass of pinging and querying, repeated each millisecond until nothing is left. Detail
// queries start only when the ping list is empty. An entry leaves its list through an answer in
// handlePingResponse or handleInfoResponse, or here when its tries are used up.
void processPings(U32 session)
{
   QueryState& s = state();
   if (session != s.session || !s.active)
      return;
   const U32 time = now();

   // i advances only past entries that stay. After an erase the next entry moves into the same
   // place, so the window of ten fills up again within the same pass.
   for (std::size_t i = 0; i < s.pings.size() && i < PingsAtOnce;)
   {
      Ping& ping = s.pings[i];
      if (ping.time != 0 && time - ping.time < PingRetryMs)
      {
         i++;
         continue;
      }
      if (ping.tryCount > 0)
      {
         ping.tryCount--;
         const std::string text = addressText(ping.address);
         if (ping.broadcast)
            Con::printMessage("LAN server ping: %s...", text.c_str());
         else
            Con::printMessage("Pinging Server %s (%d)...", text.c_str(), S32(ping.tryCount));
         sendPingOrQuery(GamePingRequest, ping);
         i++;
         continue;
      }
      // For the LAN broadcast this is the end of the 800 ms in which it keeps the query open;
      // servers that answered have entries of their own.
      if (!ping.broadcast)
      {
         Con::printMessage("Ping to server %s timed out.", addressText(ping.address).c_str());
         if (ServerInfo* server = findServer(ping.address))
            server->status = StatusTimedOut;
         addFinished(ping.address);
      }
      s.pings.erase(s.pings.begin() + std::ptrdiff_t(i));
   }

   if (s.pings.empty())
      for (std::size_t i = 0; i < s.queries.size() && i < QueriesAtOnce;)
      {
         Ping& query = s.queries[i];
         ServerInfo* server = findServer(query.address);
         if (!server)
         {
            s.queries.erase(s.queries.begin() + std::ptrdiff_t(i));
            continue;
         }
         if (query.time != 0 && time - query.time < PingRetryMs)
         {
            i++;
            continue;
         }
         if (query.tryCount > 0)
         {
            query.tryCount--;
            Con::printMessage("Querying Server %s (%d)...", addressText(query.address).c_str(), S32(query.tryCount));
            // Added to the status, so that StatusUpdating survives until the answer and the
            // filters stay off for a refresh.
            server->status |= StatusQuerying;
            sendPingOrQuery(GameInfoRequest, query);
            i++;
            continue;
         }
         Con::printMessage("Query to server %s timed out.", addressText(query.address).c_str());
         server->status = StatusTimedOut;
         s.queries.erase(s.queries.begin() + std::ptrdiff_t(i));
      }

   // A master query still waiting for its first list is not over, even with both lists empty; this
   // pass can run then when script refreshes a single server.
   if (s.pings.empty() && s.queries.empty() && !(s.filter.master && !s.gotFirstListPacket))
   {
      const U32 count = U32(s.servers.size());
      char text[64];
      if (count == 0)
         platformStrcpy(text, "No servers found.");
      else if (count == 1)
         platformStrcpy(text, "One server found.");
      else
         platformSprintf(text, sizeof(text), "%d servers found.", S32(count));
      // Cleared before the callback, so that a query begun by script from it stays active.
      s.active = false;
      status("done", text, "1");
      return;
   }

   char text[64];
   if (!s.pings.empty())
   {
      if (s.pings.size() == 1 && s.pings[0].broadcast)
         platformStrcpy(text, "Waiting for lan servers...");
      else
         platformSprintf(text, sizeof(text), "Pinging servers: %d left...", S32(s.pings.size()));
      // Pinging fills the first half of the progress: with 20 started and 5 left the fraction is
      // 15 / 40 = 0.375. The max avoids a division by zero.
      const F32 started = F32(std::max<U32>(s.pingsStarted, 1));
      statusFraction("ping", text, (started - F32(s.pings.size())) / (2.0f * started));
   }
   else if (!s.queries.empty())
   {
      platformSprintf(text, sizeof(text), "Querying servers: %d left...", S32(s.queries.size()));
      // Querying fills the second half: with 8 passed and 2 left it is 0.5 + 6 / 16 = 0.875.
      const F32 passed = F32(s.serversPassed);
      statusFraction("query", text, passed > 0 ? 0.5f + (passed - F32(s.queries.size())) / (2.0f * passed) : 0.5f);
   }
   postTimer(processPings, session, 1);
}

// Empties the server list too, so indices that script held before are void. The new session number
// makes ping answers and timers of the previous query count for nothing. The filter is not
// touched; startQueryWithFilter sets it.
void beginQuery()
{
   QueryState& s = state();
   s.active = true;
   s.session = (s.session + 1) & 0xFFFF;
   s.gotFirstListPacket = false;
   s.missingPackets.clear();
   s.pings.clear();
   s.queries.clear();
   s.finished.clear();
   s.servers.clear();
   s.pingsStarted = 0;
   s.serversPassed = 0;
   // The previous query's masters and keys no longer count: their late lists are dropped.
   s.masters.clear();
   s.currentMaster = -1;
   s.masterKey = 0;
   s.masterLastSend = 0;
   s.masterTries = 0;
}

//------------------------------------------------------------------------------
// Answers a client gets

bool applyingFilters(const ServerInfo* server)
{
   // A LAN query is not filtered, and a server being refreshed stays in the list even when it no
   // longer fits. A null server counts as not being refreshed.
   return state().filter.master && !(server && (server->status & StatusUpdating));
}

// Moves a server from the ping list to the query list, or drops it. An answer from a pinged
// address must carry the key of the latest ping; an address not in the list is given an entry
// unless it is finished. An incompatible server that is already listed stays there as timed out,
// while a filtered one is removed.
void handlePingResponse(const NetworkAddress& address, U8 flags, U32 key, BitStream* stream)
{
   QueryState& s = state();
   if (!s.active || (key >> 16) != s.session)
      return;
   // Read whole first: a datagram cut short changes nothing, not even the ping list.
   const std::string version = readText(stream, flags);
   U32 protocol = 0, minProtocol = 0, build = 0;
   stream->read(&protocol);
   stream->read(&minProtocol);
   stream->read(&build);
   const std::string name = readText(stream, flags);
   if (!stream->isValid())
      return;

   Ping* ping = findPing(s.pings, address);
   U32 sentAt = ping ? ping->time : 0;
   if (!ping)
   {
      if (isFinished(address))
         return;
      // A LAN server answering the broadcast.
      for (const Ping& p : s.pings)
         if (p.broadcast && p.key == key)
            sentAt = p.time;
      pushPing(address, PingTries);
      // Looked up again, since pushPing returns nothing and may have moved the vector.
      ping = findPing(s.pings, address);
      if (!ping)
         return;
      // For an answer to the broadcast, the ping is measured from the time the broadcast went out.
      ping->time = sentAt;
   }
   else if (ping->key != key)
      return;

   const std::string addressString = addressText(address);
   ServerInfo* known = findServer(address);

   bool failed = true;
   if (version != "VER1")
      Con::printMessage("Server %s is a different version.", addressString.c_str());
   else if (protocol < MinProtocolVersion)
      Con::printMessage("Protocol for server %s does not meet minimum protocol.", addressString.c_str());
   else if (minProtocol > ProtocolVersion)
      Con::printMessage("You do not meet the minimum protocol for server %s.", addressString.c_str());
   else
      failed = false;
   if (failed)
   {
      if (known)
         known->status = StatusTimedOut;
      removePing(s.pings, address);
      addFinished(address);
      return;
   }

   const U32 pingMs = now() - sentAt;
   if (applyingFilters(known))
   {
      bool filtered = false;
      // With maxPing 200, 200 ms passes and 201 ms does not; 0 switches the test off.
      if (s.filter.maxPing && pingMs > s.filter.maxPing)
      {
         Con::printMessage("Server %s filtered out by maximum ping.", addressString.c_str());
         filtered = true;
      }
      else if ((s.filter.filterFlags & CurrentVersion) && build != BuildVersion)
      {
         Con::printMessage("Server %s filtered out by version number.", addressString.c_str());
         filtered = true;
      }
      if (filtered)
      {
         removeServer(address);
         removePing(s.pings, address);
         addFinished(address);
         return;
      }
   }

   ServerInfo& server = findOrCreateServer(address);
   server.ping = pingMs;
   server.version = build;
   // A favorite keeps the name from the preferences, and a refreshed server the one it had.
   if (!server.name)
      server.name = name.substr(0, MaxServerNameLength);
   addFinished(address);
   removePing(s.pings, address);
   if (!findPing(s.queries, address))
   {
      // Time 0 makes the query due in the first pass that finds the ping list empty.
      s.queries.push_back(Ping{address, s.session, 0, 0, PingTries, false});
      s.serversPassed++;
   }
}

// Fills in the details of a queried server. The key must be that of the latest query, so an answer
// to an earlier try is ignored. A server that fails a filter is removed at once, and the fields
// after that test are not stored.
void handleInfoResponse(const NetworkAddress& address, U8 flags, U32 key, BitStream* stream)
{
   QueryState& s = state();
   Ping* query = findPing(s.queries, address);
   if (!query || query->key != key)
      return;
   const std::string gameType = readText(stream, flags);
   const std::string missionType = readText(stream, flags);
   std::string missionName = readText(stream, flags);
   U8 statusByte = 0, players = 0, maxPlayers = 0, bots = 0;
   U16 cpu = 0;
   stream->read(&statusByte);
   stream->read(&players);
   stream->read(&maxPlayers);
   stream->read(&bots);
   stream->read(&cpu);
   const std::string info = readText(stream, flags);
   // Hides the function state() for the rest of this body; s was fetched before.
   const std::string state = readLongString(stream);
   // A datagram cut short is dropped: the query stays and is sent again.
   if (!stream->isValid())
      return;
   removePing(s.queries, address);
   ServerInfo* server = findServer(address);
   if (!server)
      return;
   const std::string addressString = addressText(address);
   // This and refreshing are taken before status is overwritten below, which would lose
   // StatusUpdating.
   const bool filter = applyingFilters(server);
   const bool refreshing = (server->status & StatusUpdating) != 0;

   // After this the server pointer is dead, so each use returns at once. Some formats take fewer
   // texts than are passed; the extra arguments are ignored.
   auto dropped = [&](const char* format, const char* a = nullptr, const char* b = nullptr)
   {
      Con::printMessage(format, addressString.c_str(), a, b);
      removeServer(address);
   };

   if (!server->gameType || *server->gameType != gameType)
      server->gameType = gameType;
   if (filter && platformStricmp(s.filter.gameType.c_str(), "Any") != 0 &&
       platformStricmp(s.filter.gameType.c_str(), gameType.c_str()) != 0)
      return dropped("Server %s filtered out by rules set. (%s:%s)", s.filter.gameType.c_str(), gameType.c_str());
   if (!server->missionType || *server->missionType != missionType)
      server->missionType = missionType;
   if (filter && platformStricmp(s.filter.missionType.c_str(), "Any") != 0 &&
       platformStricmp(s.filter.missionType.c_str(), missionType.c_str()) != 0)
      return dropped("Server %s filtered out by mission type. (%s:%s)", s.filter.missionType.c_str(),
                     missionType.c_str());

   // The name is cut at the first ".mis", so "caves.mis" becomes "caves".
   const std::string::size_type mis = missionName.find(".mis");
   if (mis != std::string::npos)
      missionName.resize(mis);
   if (!server->missionName || *server->missionName != missionName)
      server->missionName = missionName;

   // Replaces the querying and updating marks with what the server reports. StatusResponded is
   // added after the flag filters; cancelServerQuery leaves entries that have it as they are.
   server->status = statusByte;
   if (filter && (s.filter.filterFlags & Dedicated) && !(statusByte & StatusDedicated))
      return dropped("Server %s filtered out by dedicated flag.");
   if (filter && (s.filter.filterFlags & NotPassworded) && (statusByte & StatusPassworded))
      return dropped("Server %s filtered out by no-password flag.");
   server->status |= StatusResponded;

   server->numPlayers = players;
   server->maxPlayers = maxPlayers;
   server->numBots = bots;
   server->cpuSpeed = cpu;
   // The limits themselves pass: with 2 to 8, both 2 and 8 players are kept.
   if (filter && (players < s.filter.minPlayers || players > s.filter.maxPlayers))
      return dropped("Server %s filtered out by player count.");
   if (filter && bots > s.filter.maxBots)
      return dropped("Server %s filtered out by maximum bot count.");
   if (filter && cpu < s.filter.minCPU)
      return dropped("Server %s filtered out by minimum CPU speed.");

   // Kept from the first answer; only a refresh replaces it.
   if (!server->infoString || (refreshing && *server->infoString != info))
      server->infoString = info;
   if (!server->statusString || (refreshing && *server->statusString != state))
      server->statusString = state;
}

// Takes one packet of the master's list. Before the first packet only the latest master key
// counts; afterwards the keys of the missing packets do too. The first packet to arrive, whatever
// its index, tells how many there are, and the others are recorded as missing. Each packet's
// addresses are queued at once, but pinging starts when none is missing.
void handleListResponse(const NetworkAddress& address, U32 key, BitStream* stream)
{
   QueryState& s = state();
   // Only a master of this query sends lists: from anyone else they would fill the ping list.
   if (!s.active || !sentByMaster(s.masters, address))
      return;
   bool matched = s.masterKey == key && !s.gotFirstListPacket;
   for (std::size_t i = 0; !matched && i < s.missingPackets.size(); i++)
      matched = s.missingPackets[i].key == key;
   if (!matched && !(s.gotFirstListPacket && s.masterKey == key))
      return;

   U8 index = 0, count = 0;
   U16 serverCount = 0;
   stream->read(&index);
   stream->read(&count);
   stream->read(&serverCount);
   std::vector<NetworkAddress> listed;
   // The loop ends at the first failed read, so a count larger than the datagram holds does not
   // run on.
   for (U32 i = 0; i < serverCount && stream->isValid(); i++)
   {
      NetworkAddress server = {};
      server.type = NetworkAddress::IPAddress;
      stream->read(4, server.netNum);
      stream->read(&server.port);
      listed.push_back(server);
   }
   // A packet cut short is dropped whole; it is asked for again like a lost one.
   if (!stream->isValid())
      return;
   for (const NetworkAddress& server : listed)
      if (!isFinished(server))
         pushPing(server, PingTries);
   Con::printMessage("Received server list packet %d of %d from the master server (%d servers).", S32(index) + 1,
                     S32(count), S32(listed.size()));

   if (!s.gotFirstListPacket)
   {
      s.gotFirstListPacket = true;
      // With count 3 and index 1 this records packets 0 and 2. They share the key of the first
      // answer until they are asked for again.
      for (U32 i = 0; i < count; i++)
         if (i != index)
            s.missingPackets.push_back(PacketStatus{U8(i), key, now(), PingTries});
      // The master that answered becomes the current one, so the resends go to it.
      for (U32 m = 0; m < s.masters.size(); m++)
         if (sameAddress(s.masters[m].address, address))
            s.currentMaster = S32(m);
      if (s.missingPackets.empty())
         startPinging();
      else
         postTimer(processMissingPackets, s.session, 30);
      return;
   }
   // Nothing is posted here: the timer of processMissingPackets is still running and sees the
   // shorter list on its next pass.
   s.missingPackets.erase(std::remove_if(s.missingPackets.begin(), s.missingPackets.end(),
                                         [&](const PacketStatus& p) { return p.index == index; }),
                          s.missingPackets.end());
}

/// A count and that many short strings.
std::vector<std::string> readShortStrings(BitStream* stream)
{
   U8 count = 0;
   stream->read(&count);
   std::vector<std::string> names;
   for (U32 i = 0; i < count && stream->isValid(); i++)
      names.push_back(readShortString(stream));
   return names;
}

void handleGameTypes(BitStream* stream)
{
   // Both lists are read whole before script hears of either: a list cut short is dropped.
   const std::vector<std::string> gameTypes = readShortStrings(stream);
   const std::vector<std::string> missionTypes = readShortStrings(stream);
   if (!stream->isValid())
   {
      Con::printError("Dropped a game type list from the master server that runs past its datagram.");
      return;
   }
   Con::printMessage("Received game type list from the master server.");
   Con::executeFunctionArgs(1, "onClearGameTypes");
   for (const std::string& name : gameTypes)
      Con::executeFunctionArgs(2, "onAddGameType", name.c_str());
   Con::executeFunctionArgs(1, "onClearMissionTypes");
   for (const std::string& name : missionTypes)
      Con::executeFunctionArgs(2, "onAddMissionType", name.c_str());
}

//------------------------------------------------------------------------------
// Answers a server gives

/// Replies per address in the current second.
bool replyAllowed(const NetworkAddress& address)
{
   struct Window
   {
      U32 start;
      U32 count;
   };
   // Keyed by the address text. A window lasts one second from its first request, and the next
   // request after that starts a new one. Refused requests are counted too, but do not lengthen
   // it.
   static std::map<std::string, Window> windows;
   const U32 time = Platform::realTimeMs();
   if (windows.size() > 1024)
      for (auto it = windows.begin(); it != windows.end();)
         it = time - it->second.start >= 1000 ? windows.erase(it) : std::next(it);
   Window& window = windows[addressText(address)];
   // A new map entry is zero-filled, so count 0 marks a window that has not started.
   if (window.count == 0 || time - window.start >= 1000)
   {
      window.start = time;
      window.count = 0;
   }
   return ++window.count <= RepliesPerSecond;
}

// Flags and key go back as they came: the key lets the asker match the answer to its request, and
// the flags tell it how the texts were written. A single-player game stays silent, and a request
// marked OfflineQuery gets no answer.
void answerPing(const NetworkAddress& address, U8 flags, U32 key)
{
   if (platformStricmp(Con::getVariable("Server::ServerType"), "SinglePlayer") == 0 || (flags & OfflineQuery))
      return;
   if (!replyAllowed(address))
      return;
   BitStream* stream = beginPacket(GamePingResponse, flags, key);
   writeText(stream, flags, "VER1");
   stream->write(ProtocolVersion);
   stream->write(MinProtocolVersion);
   stream->write(BuildVersion);
   std::string name = Con::getVariable("Pref::Server::Name");
   name.resize(std::min<std::size_t>(name.size(), MaxServerNameLength));
   writeText(stream, flags, name.c_str());
   BitStream::sendPacketStream(&address);
}

// The fields go out in the order that handleInfoResponse reads them; one added here must be added
// there too.
void answerInfo(const NetworkAddress& address, U8 flags, U32 key)
{
   if ((flags & OfflineQuery) || !replyAllowed(address))
      return;
   // The script's text first: evaluating it may reuse the packet stream.
   const std::string state = Con::evaluate("onServerInfoQuery();");
   BitStream* stream = beginPacket(GameInfoResponse, flags, key);
   writeText(stream, flags, Con::getVariable("Server::GameType"));
   writeText(stream, flags, Con::getVariable("Server::MissionType"));
   writeText(stream, flags, Con::getVariable("Server::MissionName"));
   U8 statusByte = 0;
   if (Con::getBoolVariable("Server::Dedicated"))
      statusByte |= StatusDedicated;
   if (Con::getVariable("Pref::Server::Password")[0])
      statusByte |= StatusPassworded;
   stream->write(statusByte);
   stream->write(U8(Con::getIntVariable("Server::PlayerCount")));
   stream->write(U8(Con::getIntVariable("Pref::Server::MaxPlayers")));
   stream->write(U8(Con::getIntVariable("Server::BotCount")));
   stream->write(U16(Processor::info().mhz));
   writeText(stream, flags, Con::getVariable("Pref::Server::Info"));
   writeLongString(stream, state.c_str());
   BitStream::sendPacketStream(&address);
}

// Unlike the other answers, this one writes its texts as short strings whatever the flags say.
void answerMasterInfo(const NetworkAddress& address, U8 flags, U32 key)
{
   Con::printMessage("Received info request from %s [%s].",
                     isKnownMaster(address, false) ? "a master server" : "a machine", addressText(address).c_str());
   if (!replyAllowed(address))
      return;
   const std::string guids = Con::getVariable("Server::GuidList");
   // One byte carries the count, and the loop below uses the same low eight bits, so the number of
   // ids written matches the count sent.
   const U32 players = U32(Con::getIntVariable("Server::PlayerCount")) & 0xFF;
   BitStream* stream = beginPacket(GameMasterInfoResponse, flags, key);
   writeShortString(stream, Con::getVariable("Server::GameType"));
   writeShortString(stream, Con::getVariable("Server::MissionType"));
   stream->write(U8(Con::getIntVariable("Pref::Server::MaxPlayers")));
   stream->write(U32(Con::getIntVariable("Pref::Server::RegionMask")));
   stream->write(BuildVersion);
   U8 statusByte = 0;
   if (Con::getBoolVariable("Server::Dedicated"))
      statusByte |= StatusDedicated;
   if (Con::getVariable("Pref::Server::Password")[0])
      statusByte |= StatusPassworded;
   stream->write(statusByte);
   stream->write(U8(Con::getIntVariable("Server::BotCount")));
   stream->write(U32(Processor::info().mhz));
   stream->write(U8(players));
   // The ids come from a tab-separated list, with 0 for an empty or absent field, so the packet
   // holds one per player. With four players, the list 11, tab, tab, 13 gives 11, 0, 13, 0.
   std::string::size_type start = 0;
   for (U32 i = 0; i < players; i++)
   {
      U32 guid = 0;
      if (start <= guids.size())
      {
         std::string::size_type tab = guids.find('\t', start);
         if (tab == std::string::npos)
            tab = guids.size();
         if (tab > start)
            guid = U32(platformAtoi(guids.substr(start, tab - start).c_str()));
         start = tab + 1;
      }
      stream->write(guid);
   }
   BitStream::sendPacketStream(&address);
}

// The first call comes directly from startHeartbeat, the later ones by timer every 120 seconds. A
// heartbeat is the bare header with flags and key 0. With no masters the timer goes on without
// sending.
void sendHeartbeat(U32 run)
{
   QueryState& s = state();
   if (run != s.heartbeatRun)
      return;
   for (const MasterInfo& master : s.heartbeatMasters)
   {
      Con::printMessage("Sending heartbeat to master server [%s]", addressText(master.address).c_str());
      beginPacket(GameHeartbeat, 0, 0);
      BitStream::sendPacketStream(&master.address);
   }
   postTimer(sendHeartbeat, run, HeartbeatMs);
}

// Reads the arguments of both script functions. argv[0] is the function name and the LAN form has
// a port in front, so minPlayers is argv[4] for a master query and argv[5] for a LAN query. For
// LAN the flags and types stay at their defaults.
void startQueryWithFilter(bool master, S32 argc, const char** argv)
{
   (void)argc;
   Filter& f = state().filter;
   f = Filter();
   f.master = master;
   // Master: flags, game type, mission type; LAN: port first, the rest unused.
   const char** rest = argv + 4;
   if (master)
   {
      f.queryFlags = U8(platformAtoi(argv[1]));
      f.gameType = argv[2];
      f.missionType = argv[3];
   }
   else
      rest = argv + 5;
   f.minPlayers = U8(platformAtoi(rest[0]));
   f.maxPlayers = U8(platformAtoi(rest[1]));
   f.maxBots = U8(platformAtoi(rest[2]));
   f.regionMask = U32(platformAtoi(rest[3]));
   f.maxPing = U32(platformAtoi(rest[4]));
   f.minCPU = U16(platformAtoi(rest[5]));
   f.filterFlags = U8(platformAtoi(rest[6]));
}

// Each favorite is a name, a tab and an address. It enters the server list before it has answered
// and is pinged directly, so it is listed even when the broadcast does not reach it. An entry
// without a tab or with an address that does not parse is passed over.
void addFavorites()
{
   S32 count = Con::getIntVariable("$pref::Client::ServerFavoriteCount");
   if (count < 0)
   {
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
      count = 0;
   }
   for (S32 i = 0; i < count; i++)
   {
      char name[48];
      platformSprintf(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
      const std::string entry = Con::getVariable(name);
      const std::string::size_type tab = entry.find('\t');
      if (tab == std::string::npos)
         continue;
      NetworkAddress address = {};
      if (!Net::textToAddress(entry.substr(tab + 1).c_str(), &address))
         continue;
      ServerInfo& server = findOrCreateServer(address);
      server.name = entry.substr(0, std::min<std::size_t>(tab, MaxServerNameLength));
      server.isFavorite = true;
      pushPing(address, PingTries);
   }
}
} // namespace

//------------------------------------------------------------------------------

const std::vector<ServerInfo>& ServerQuery::serverList() { return state().servers; }
bool ServerQuery::isActive() { return state().active; }

// Reads the header again from the start of the stream and hands the rest to one handler. Requests
// are answered only while this process accepts connections; answers are handled in either case,
// after a check of their key or sender. Other types are ignored.
void ServerQuery::handleInfoPacket(const NetworkAddress* address, U8 type, BitStream* stream)
{
   U8 readType = 0, flags = 0;
   U32 key = 0;
   stream->setPosition(0);
   stream->read(&readType);
   stream->read(&flags);
   stream->read(&key);
   if (!stream->isValid())
      return;
   const bool serving = GNet && GNet->doesAllowConnections();
   switch (type)
   {
   case MasterServerGameTypesResponse:
      // A stranger's list is dropped unremarked.
      if (isKnownMaster(*address, true))
         handleGameTypes(stream);
      break;
   case MasterServerListResponse:
      handleListResponse(*address, key, stream);
      break;
   case GameMasterInfoRequest:
      if (serving)
         answerMasterInfo(*address, flags, key);
      break;
   case GamePingRequest:
      if (serving)
         answerPing(*address, flags, key);
      break;
   case GamePingResponse:
      handlePingResponse(*address, flags, key, stream);
      break;
   case GameInfoRequest:
      if (serving)
         answerInfo(*address, flags, key);
      break;
   case GameInfoResponse:
      handleInfoResponse(*address, flags, key, stream);
      break;
   default:
      break;
   }
}

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(queryMasterServer, void, 11, 11,
                "(flags, gameType, missionType, minPlayers, maxPlayers, maxBots, regionMask, maxPing, minCPU, "
                "filterFlags) Asks the master servers for game servers.")
{
   beginQuery();
   status("start", "Querying master server", "0");
   startQueryWithFilter(true, argc, argv);
   QueryState& s = state();
   s.masters = readMasterServers();
   s.masterTries = MasterTries;
   s.masterLastSend = 0;
   if (!pickMasterServer())
   {
      Con::printError("No master servers found!");
      return;
   }
   postTimer(processMasterQuery, s.session, 1);
}

ConsoleFunction(queryLanServers, void, 12, 12,
                "(port, flags, gameType, missionType, minPlayers, maxPlayers, maxBots, regionMask, maxPing, minCPU, "
                "filterFlags) Looks for game servers on the local network.")
{
   beginQuery();
   // Must follow beginQuery, which would clear the list entries and pings that the favorites add.
   addFavorites();
   status("start", "Querying LAN servers", "0");
   startQueryWithFilter(false, argc, argv);
   char text[64];
   platformSprintf(text, sizeof(text), "IP:BROADCAST:%d", platformAtoi(argv[1]));
   NetworkAddress broadcast = {};
   // A single try: the broadcast goes out once and waits 800 ms. If the address does not parse,
   // only the favorites are pinged.
   if (Net::textToAddress(text, &broadcast))
      pushPing(broadcast, 1, true);
   startPinging();
}

// Works inside the present list, session and filter instead of beginning a new query.
ConsoleFunction(querySingleServer, void, 3, 3, "(address, flags) Refreshes one server.")
{
   NetworkAddress address = {};
   if (!Net::textToAddress(argv[1], &address))
      return;
   QueryState& s = state();
   s.active = true;
   s.filter.queryFlags = U8(platformAtoi(argv[2]));
   // StatusUpdating turns the filters off for this server and lets the answer replace its info and
   // status texts.
   if (ServerInfo* server = findServer(address))
      server->status = StatusUpdating;
   s.finished.erase(std::remove_if(s.finished.begin(), s.finished.end(),
                                   [&](const NetworkAddress& a) { return sameAddress(a, address); }),
                    s.finished.end());
   status("start", "Refreshing server...", "0");
   pushPing(address, PingTries);
   startPinging();
}

// Listed servers still waiting without an answer are marked as timed out, and the list itself
// stays. Timers are left to fire and stop at the active flag; no status callback is made here.
ConsoleFunction(cancelServerQuery, void, 1, 1, "() Cancels the query.")
{
   QueryState& s = state();
   if (!s.active)
      return;
   Con::printMessage("Server query canceled.");
   s.missingPackets.clear();
   for (std::vector<Ping>* list : {&s.pings, &s.queries})
      for (const Ping& ping : *list)
         if (ServerInfo* server = findServer(ping.address))
            if (!(server->status & StatusResponded))
               server->status = StatusTimedOut;
   s.pings.clear();
   s.queries.clear();
   s.active = false;
}

// Servers still waiting for a ping are given up: their addresses count as finished, so late ping
// answers are dropped, and the next pass goes on to the detail queries. With no ping waiting it
// cancels the whole query instead, detail queries included.
ConsoleFunction(stopServerQuery, void, 1, 1, "() Stops pinging; detail queries go on.")
{
   QueryState& s = state();
   if (!s.active)
      return;
   s.missingPackets.clear();
   if (s.pings.empty())
   {
      Con::evaluate("cancelServerQuery();");
      return;
   }
   for (const Ping& ping : s.pings)
      addFinished(ping.address);
   s.pings.clear();
}

ConsoleFunction(getServerCount, S32, 1, 1, "() Entries in the server list.") { return S32(state().servers.size()); }

// Returns false and leaves the variables untouched for an index outside the list. An index holds
// only until the list next changes, as when a filtered server is removed.
ConsoleFunction(setServerInfo, bool, 2, 2, "(index) Copies a server list entry into the ServerInfo variables.")
{
   const S32 index = platformAtoi(argv[1]);
   const std::vector<ServerInfo>& list = state().servers;
   if (index < 0 || index >= S32(list.size()))
      return false;
   const ServerInfo& info = list[std::size_t(index)];
   Con::setIntVariable("ServerInfo::Status", S32(info.status));
   Con::setVariable("ServerInfo::Address", addressText(info.address).c_str());
   // The texts are optional; one that is not set reads as empty in script.
   Con::setVariable("ServerInfo::Name", info.name.value_or("").c_str());
   Con::setVariable("ServerInfo::GameType", info.gameType.value_or("").c_str());
   Con::setVariable("ServerInfo::MissionName", info.missionName.value_or("").c_str());
   Con::setVariable("ServerInfo::MissionType", info.missionType.value_or("").c_str());
   Con::setVariable("ServerInfo::State", info.statusString.value_or("").c_str());
   Con::setVariable("ServerInfo::Info", info.infoString.value_or("").c_str());
   Con::setIntVariable("ServerInfo::PlayerCount", info.numPlayers);
   Con::setIntVariable("ServerInfo::MaxPlayers", info.maxPlayers);
   Con::setIntVariable("ServerInfo::BotCount", info.numBots);
   Con::setIntVariable("ServerInfo::Version", S32(info.version));
   Con::setIntVariable("ServerInfo::Ping", S32(info.ping));
   Con::setIntVariable("ServerInfo::CPUSpeed", S32(info.cpuSpeed));
   Con::setBoolVariable("ServerInfo::Favorite", info.isFavorite);
   Con::setBoolVariable("ServerInfo::Dedicated", (info.status & StatusDedicated) != 0);
   Con::setBoolVariable("ServerInfo::Password", (info.status & StatusPassworded) != 0);
   return true;
}

// Raising the run number ends the timer chain of an earlier start, so only one sends. The masters
// are read once here; a change to the preferences takes effect at the next start.
ConsoleFunction(startHeartbeat, void, 1, 1, "() Announces this server to the master servers.")
{
   QueryState& s = state();
   s.heartbeatRun++;
   s.heartbeatMasters = readMasterServers();
   sendHeartbeat(s.heartbeatRun);
}

// The timer still pending finds another run number and returns without posting again.
ConsoleFunction(stopHeartbeat, void, 1, 1, "() Ends the heartbeats.") { state().heartbeatRun++; }
