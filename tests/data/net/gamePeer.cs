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

// Scene objects move with their own velocities; every tick the server puts
// each one's position, with the tick's number, into the text of a ghosted
// object and tells its clients the tick's number by command.
function startMovers()
{
   new z2dSceneGraph(World);
   for (%i = 0; %i < 3; %i++)
   {
      %mover = new z2dSceneObject() { scenegraph = World; };
      %mover.setPosition(0 SPC %i * 10);
      %mover.setLinearVelocity(5 * (%i + 1) SPC 0);
      $Test::mover[%i] = %mover;
      $Test::marker[%i] = new SimpleNetObject();
   }
   moveTick(0);
}

function moveTick(%tick)
{
   %watched = ClientGroup.getCount() > 0;
   for (%i = 0; %i < 3; %i++)
   {
      %x = $Test::mover[%i].getPositionX();
      $Test::marker[%i].setMessage("mover " @ %i @ " tick " @ %tick @ " x " @ %x);
      if (%watched)
         report("pos " @ %i @ " " @ %tick @ " " @ %x);
   }
   for (%c = 0; %c < ClientGroup.getCount(); %c++)
      commandToClient(ClientGroup.getObject(%c), 'Tick', %tick);
   schedule(32, 0, moveTick, %tick + 1);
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

// The server's tick, as its commands tell it; every ghost update the client
// prints after this line must be at least as new.
function clientCmdTick(%tick) { report("at " @ %tick); }

// The ghosts print every position they get; after a while the client reports back.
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
   startMovers();
   report("serving");
case "client":
   setNetPort($Test::ownPort);
   // The first try uses a wrong password.
   join("open");
}
