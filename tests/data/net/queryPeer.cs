// Server browsing between processes on loopback. Arguments after the script's
// name: the role, the game port, the master's port, the LAN query port (for
// "stale", also the favourite server's port).
$Scripts::ignoreDSOs = true;
setScriptHashing(false);
for (%i = 0; %i < $Game::argc; %i++)
   if (strstr($Game::argv[%i], "queryPeer") >= 0)
      $Test::at = %i + 1;
$Test::role = $Game::argv[$Test::at];
$Test::port = $Game::argv[$Test::at + 1];
$Test::masterPort = $Game::argv[$Test::at + 2];
$Test::lanPort = $Game::argv[$Test::at + 3];

function report(%what) { echo("@" @ %what); }
schedule(40000, 0, quit);
$Pref::Master0 = "2:IP:127.0.0.1:" @ $Test::masterPort;
$pref::Net::RegionMask = 2;

// Server
function onServerInfoQuery() { return "In the lobby"; }

// Client
function onClearGameTypes() { report("clear game types"); }
function onAddGameType(%name) { report("game type " @ %name); }
function onClearMissionTypes() { report("clear mission types"); }
function onAddMissionType(%name) { report("mission type " @ %name); }

function onServerQueryStatus(%status, %message, %fraction)
{
   if (%status !$= "done")
      return;
   report("done " @ %message);
   if ($Test::role $= "types")
   {
      quit();
      return;
   }
   if ($Test::role $= "stale" && $Test::step == 1)
   {
      reportServers();
      quit();
      return;
   }
   reportServers();
   if (setServerInfo(getServerCount()))
      report("set past the end");
   $Test::step++;
   %steps = $Test::role $= "stale" ? "staleStep" : "step";
   schedule(100, 0, %steps @ $Test::step);
}

function reportServers()
{
   for (%i = 0; %i < getServerCount(); %i++)
      if (setServerInfo(%i))
         report("server " @ $ServerInfo::Name @ "|" @ $ServerInfo::GameType @ "|" @ $ServerInfo::MissionType @ "|" @
                $ServerInfo::MissionName @ "|" @ $ServerInfo::PlayerCount @ "/" @ $ServerInfo::MaxPlayers @ "|" @
                $ServerInfo::State @ "|" @ $ServerInfo::Info @ "|" @ $ServerInfo::Password @ "|" @ $ServerInfo::Version);
}

// Flags, game type, mission type, min and max players, max bots, region, max ping, min CPU, filter flags.
function step0() { queryMasterServer(0, "race", "Any", 0, 16, 4, 2, 0, 0, 0x80); }
function step1() { queryMasterServer(0, "Deathmatch", "Any", 0, 16, 4, 2, 0, 0, 0); }
function step2() { queryMasterServer(0, "Any", "Any", 0, 16, 4, 2, 0, 0, 2); }
function step3() { queryLanServers($Test::lanPort, 0, "Deathmatch", "Nothing", 0, 16, 4, 2, 0, 0, 2); }
function step4() { quit(); }
function staleStep1() { queryLanServers($Test::lanPort, 0, "Any", "Any", 0, 16, 4, 2, 0, 0, 0); }

switch$ ($Test::role)
{
case "server":
   $Pref::Server::Name = "A Test Server With A Long Name";
   $Pref::Server::Password = "pw";
   $Pref::Server::MaxPlayers = 8;
   $Pref::Server::Info = "Welcome";
   $Server::GameType = "Race";
   $Server::MissionType = "Sprint";
   $Server::MissionName = "levels/first.mis";
   $Server::PlayerCount = 3;
   $Server::GuidList = "11\t22";
   setNetPort($Test::port);
   allowConnections(true);
   startHeartbeat();
   report("serving");
case "client":
   setNetPort($Test::port);
   step0();
case "types":
   // Answers pings too, so that a peer can tell when its datagrams were handled.
   // The first master is named by a host name that never resolves.
   $Pref::Master0 = "2:IP:master.example.test:28002";
   $Pref::Master1 = "2:IP:127.0.0.1:" @ $Test::masterPort;
   setNetPort($Test::port);
   allowConnections(true);
   queryMasterServer(0, "Any", "Any", 0, 16, 4, 2, 0, 0, 0);
case "stale":
   // A master query, then a LAN query that pings one favourite.
   setNetPort($Test::port);
   $pref::Client::ServerFavoriteCount = 1;
   $Pref::Client::ServerFavorite0 = "Favourite\tIP:127.0.0.1:" @ $Test::lanPort;
   queryMasterServer(0, "Any", "Any", 0, 16, 4, 2, 0, 0, 0);
}
