// Script TCP and HTTP sockets driven by a loopback peer. Arguments: the mode,
// then what it needs; the test harness adds the port last. Every callback is
// echoed as one tagged line the peer test reads back from the output.
$Scripts::ignoreDSOs = true;
setScriptHashing(false);
$Test::port = $Game::argv[$Game::argc - 1];
// The arguments after the script's own name.
for (%i = 0; %i < $Game::argc; %i++)
   if (strstr($Game::argv[%i], "tcpPeer") >= 0)
      $Test::at = %i + 1;
$Test::mode = $Game::argv[$Test::at];

function report(%what) { echo("@" @ %what); }

// Ends the run even when the peer never answers.
schedule(20000, 0, quit);

function Peer::onConnected(%this) { report("connected"); if ($Test::send !$= "") %this.send($Test::send, " two", "\n"); }
function Peer::onConnectFailed(%this) { report("connectFailed"); quit(); }
function Peer::onDNSResolved(%this) { report("resolved"); }
function Peer::onDNSFailed(%this) { report("dnsFailed"); quit(); }
function Peer::onLine(%this, %line) { report("line[" @ %line @ "]"); }
function Peer::onDisconnect(%this) { report("disconnect"); quit(); }

function Listener::onConnectRequest(%this, %address, %tag)
{
   report("request " @ getSubStr(%address, 0, 12));
   new TCPObject(Peer, %tag);
   Peer.send("welcome\r\n");
}

switch$ ($Test::mode)
{
case "client":
   $Test::send = "one";
   new TCPObject(Peer);
   Peer.connect("127.0.0.1:" @ $Test::port);
case "listen":
   new TCPObject(Listener);
   Listener.listen($Test::port);
   report("listening");
case "refused":
   new TCPObject(Peer);
   Peer.connect("127.0.0.1:" @ $Test::port);
case "get":
   new HTTPObject(Peer);
   if ($Game::argc - $Test::at > 3)
      Peer.get("127.0.0.1:" @ $Test::port, $Game::argv[$Test::at + 1], $Game::argv[$Test::at + 2]);
   else
      Peer.get("127.0.0.1:" @ $Test::port, $Game::argv[$Test::at + 1]);
case "names":
   // Every script name of the two classes exists.
   %t = new TCPObject();
   %h = new HTTPObject();
   %names = "connect listen send disconnect";
   for (%i = 0; %i < getWordCount(%names); %i++)
      if (!%t.isMethod(getWord(%names, %i)))
         report("missing TCPObject::" @ getWord(%names, %i));
   %names = "get post connect send disconnect";
   for (%i = 0; %i < getWordCount(%names); %i++)
      if (!%h.isMethod(getWord(%names, %i)))
         report("missing HTTPObject::" @ getWord(%names, %i));
   if (%t.getGroup() != TCPGroup.getId() || %h.getGroup() != TCPGroup.getId())
      report("not in TCPGroup");
   %bad = new TCPObject(Extra, 1, 2);
   if (isObject(%bad))
      report("created with two arguments");
   report("names done");
   quit();
}
