// Two game processes on loopback: a server and a client. Arguments after the
// script's name: the role, the server's port, the client's own port, and for
// the client the join password. Callbacks are echoed as @ lines.
$Scripts::ignoreDSOs = true;
setScriptHashing(false);
for (%i = 0; %i < $Game::argc; %i++)
   if (strstr($Game::argv[%i], "gamePeer") >= 0)
      $Test::at = %i + 1;
$Test::role = $Game::argv[$Test::at];
$Test::serverPort = $Game::argv[$Test::at + 1];
$Test::ownPort = $Game::argv[$Test::at + 2];
$Test::password = $Game::argv[$Test::at + 3];

function report(%what) { echo("@" @ %what); }
schedule(30000, 0, quit);

//------------------------------------------------------------------------------
// Server

function GameConnection::onConnectRequest(%this, %address, %name)
{
   report("request " @ %name);
   if (BanList::isBanned(%name, %address))
      return "You are banned.";
   return "";
}

function GameConnection::onConnect(%this, %name)
{
   report("connect " @ %name);
   %this.playerName = %name;
   %this.activateGhosting();
   commandToClient(%this, 'Msg', 'Hello %1', "World");
}

function GameConnection::onDrop(%this, %reason) { report("drop " @ %reason); }

function serverCmdPing(%client, %number, %tag, %empty, %word)
{
   report("serverCmdPing " @ %number @ "|" @ getTaggedString(%tag) @ "|" @ %empty @ "|" @ %word);
   commandToClient(%client, 'Pong', %number + 1, 'Score of %1', "Bob", "");
}

function serverCmdMoved(%client, %seen)
{
   report("serverCmdMoved " @ %seen);
   BanList::add(%client.playerName, %client.getAddress(), 60);
   %client.delete("Kicked and banned.");
}

// The ghosted object's text changes while clients watch.
function moveMarker(%step)
{
   Marker.setMessage("position " @ %step);
   if (%step < 60)
      schedule(100, 0, moveMarker, %step + 1);
}

//------------------------------------------------------------------------------
// Client

function GameConnection::onConnectionAccepted(%this) { report("accepted"); }
function GameConnection::onConnectRequestRejected(%this, %reason)
{
   report("rejected " @ %reason);
   $Test::rejections++;
   if ($Test::rejections == 1)
      join($Test::password);
   else
      quit();
}
function GameConnection::onConnectionDropped(%this, %reason)
{
   report("dropped " @ %reason);
   // Banned now: the next try is refused.
   schedule(200, 0, join, $Test::password);
}

function clientCmdMsg(%text, %word)
{
   report("clientCmdMsg " @ detag(%text) @ "|" @ %word);
   commandToServer('Ping', 41, 'pingTag', "", "last");
}

function clientCmdPong(%number, %text, %word, %none)
{
   report("clientCmdPong " @ %number @ "|" @ detag(%text) @ "|" @ %word @ "|" @ %none);
   watchMarker(0);
}

// The ghost prints every position it gets; after a while the client reports back.
function watchMarker(%tries) { schedule(1500, 0, commandToServer, 'Moved', "seen"); }

function join(%password)
{
   %connection = new GameConnection();
   %connection.setConnectArgs("Bob");
   %connection.setJoinPassword(%password);
   %connection.connect("127.0.0.1:" @ $Test::serverPort);
}

switch$ ($Test::role)
{
case "server":
   $Pref::Server::Password = "open sesame";
   setNetPort($Test::serverPort);
   allowConnections(true);
   new SimpleNetObject(Marker);
   moveMarker(0);
   report("serving");
case "client":
   setNetPort($Test::ownPort);
   // The first try uses a wrong password.
   join("open");
}
