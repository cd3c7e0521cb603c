#pragma once
// The server browser: master-server list requests, LAN broadcasts, pings and
// detail queries with filters on the client side; answers to pings and
// queries and heartbeats to the masters on the server side. Everything
// travels as connectionless info datagrams.
#include <optional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/types.h"

class BitStream;

namespace ServerQuery
{
enum PacketType : U8
{
   MasterServerGameTypesResponse = 4,
   MasterServerListRequest = 6,
   MasterServerListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22
};

enum QueryFlags : U8
{
   OnlineQuery = 0, ///< bit 0 clear: servers answer
   OfflineQuery = 1,
   NoStringCompress = 2
};

enum FilterFlags : U8
{
   Dedicated = BIT(0),
   NotPassworded = BIT(1),
   CurrentVersion = BIT(7)
};

enum StatusBits : U32
{
   StatusDedicated = BIT(0),
   StatusPassworded = BIT(1),
   StatusQuerying = BIT(28),
   StatusUpdating = BIT(29),
   StatusResponded = BIT(30),
   StatusTimedOut = BIT(31)
};

constexpr U32 ProtocolVersion = 12;
constexpr U32 MinProtocolVersion = 12;
constexpr U32 BuildVersion = 1430;

struct ServerInfo
{
   U8 numPlayers = 0;
   U8 maxPlayers = 0;
   U8 numBots = 0;
   std::optional<std::string> name, gameType, missionName, missionType, statusString, infoString;
   NetworkAddress address = {};
   U32 version = 0;
   U32 ping = 0;
   U32 cpuSpeed = 0;
   bool isFavorite = false;
   U32 status = 0;
};

/// Handles one info datagram (type below 23) from the address.
void handleInfoPacket(const NetworkAddress* address, U8 type, BitStream* stream);

const std::vector<ServerInfo>& serverList();
bool isActive();

/// Replies one address may get per second; more are dropped, so that nobody
/// can aim a flood of replies at a forged sender.
constexpr U32 RepliesPerSecond = 8;
} // namespace ServerQuery
