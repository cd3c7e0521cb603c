// Game connections: an in-process pair made by connectLocal, remote commands
// both ways and ghosting over it. The callbacks delete the connection, its
// group (the client's own group CbNetSide, ClientGroup) or the other end.
// A game connection's own delete() waits until the packet in hand is done;
// deleting a group takes its connections down at once.
$cbNet::callbacks = "onConnectRequest onConnect onConnectionAccepted onDrop onGhostAlwaysStarted " @
                    "onGhostAlwaysObjectReceived onGhostAlwaysObjectsReceived serverCmdCbNet clientCmdCbNet";

/// Notes the callback and runs the function the row gave it, if any.
function cbNetAct(%callback, %this)
{
   $cbNet::seen = trim($cbNet::seen SPC %callback);
   if ($cbNet::act[%callback] !$= "")
      call($cbNet::act[%callback], %this);
}

function cbNetCount(%callback) { return cbCountWord($cbNet::seen, %callback); }

function cbNetSaw(%callback) { return cbNetCount(%callback) > 0; }

function GameConnection::onConnectRequest(%this, %address) { cbNetAct("onConnectRequest", %this); return ""; }
function GameConnection::onConnect(%this) { cbNetAct("onConnect", %this); }
function GameConnection::onConnectionAccepted(%this) { cbNetAct("onConnectionAccepted", %this); }
function GameConnection::onDrop(%this, %reason) { cbNetAct("onDrop", %this); }
function GameConnection::onGhostAlwaysObjectsReceived(%this) { cbNetAct("onGhostAlwaysObjectsReceived", %this); }
function onGhostAlwaysStarted(%count) { cbNetAct("onGhostAlwaysStarted", ""); }
function onGhostAlwaysObjectReceived() { cbNetAct("onGhostAlwaysObjectReceived", ""); }
function serverCmdCbNet(%client, %n) { cbNetAct("serverCmdCbNet", %client); }
function clientCmdCbNet(%n) { cbNetAct("clientCmdCbNet", ""); }

// What the callbacks do.
function cbNetDeleteSelf(%this)
{
   // At once, as its group goes.
   new SimGroup(CbNetHolder);
   CbNetHolder.add(%this);
   CbNetHolder.delete();
}
function cbNetKick(%this) { %this.delete("kicked"); }
function cbNetDeleteClient() { CbNetSide.delete(); }
function cbNetDeleteClientGroup() { ClientGroup.delete(); }
function cbNetDeleteBoth()
{
   CbNetSide.delete();
   ClientGroup.delete();
}
function cbNetLateGhost(%this)
{
   // A command and a new ghost leave in the server end's next packet.
   commandToClient(%this, 'CbNet', 1);
   new SimpleNetObject(CbNetLate);
}
function cbNetDeleteClientCounting()
{
   $cbNet::updates = $Stats::netGhostUpdates;
   CbNetSide.delete();
}

/// A client in a group of its own connects at once to an in-process server
/// end; each callback named gets the function after it.
function cbNetStart(%callback, %act, %callback2, %act2)
{
   for (%i = 0; %i < getWordCount($cbNet::callbacks); %i++)
      $cbNet::act[getWord($cbNet::callbacks, %i)] = "";
   $cbNet::seen = "";
   $cbNet::act[%callback] = %act;
   if (%callback2 !$= "")
      $cbNet::act[%callback2] = %act2;
   $cb::doomed = "CbNetSide CbNetThing CbNetLate";
   new SimGroup(CbNetSide) { new GameConnection(CbNetClient); };
   $cbNet::made = CbNetClient.connectLocal();
}

/// Passes the row's result on after putting ClientGroup back and taking the
/// server ends that are left down.
function cbNetDone(%ok)
{
   for (%i = 0; %i < getWordCount($cbNet::callbacks); %i++)
      $cbNet::act[getWord($cbNet::callbacks, %i)] = "";
   if (!isObject(ClientGroup))
      new SimGroup(ClientGroup);
   %bin = new SimGroup();
   while (ClientGroup.getCount() > 0)
      %bin.add(ClientGroup.getObject(0));
   %bin.delete();
   return %ok;
}

// Connecting.
cbRow("net", "a server end deleting itself in onConnectRequest",
   "cbNetStart(onConnectRequest, cbNetDeleteSelf);",
   "cbNetDone(strlen($cbNet::made) > 0 && !isObject(CbNetClient) && ClientGroup.getCount() == 0 && " @
      "!cbNetSaw(onConnect) && !cbNetSaw(onConnectionAccepted))");
cbRow("net", "a server end deleting the client in onConnectRequest",
   "cbNetStart(onConnectRequest, cbNetDeleteClient);",
   "cbNetDone(strlen($cbNet::made) > 0 && !isObject(CbNetClient) && ClientGroup.getCount() == 0 && " @
      "!cbNetSaw(onConnect) && !cbNetSaw(onConnectionAccepted))");
cbRow("net", "a client deleting itself in onConnectionAccepted",
   "cbNetStart(onConnectionAccepted, cbNetDeleteSelf);",
   "cbNetDone($cbNet::made $= \"\" && !isObject(CbNetClient) && cbNetSaw(onConnect))");
cbRow("net", "a server end deleting the group it joined (ClientGroup) in onConnect",
   "cbNetStart(onConnect, cbNetDeleteClientGroup);",
   "cbNetDone($cbNet::made $= \"\" && cbNetSaw(onDrop) && !isObject(LocalClientConnection))");
cbRow("net", "a server end deleting the client in onConnect",
   "cbNetStart(onConnect, cbNetDeleteClient);",
   "cbNetDone($cbNet::made $= \"\" && !isObject(CbNetClient))");

// Remote commands: two in one packet.
cbRow("net", "a serverCmd deleting its client's group, a second command in the same packet",
   "cbNetStart(serverCmdCbNet, cbNetDeleteClientGroup); commandToServer('CbNet', 1); commandToServer('CbNet', 2);",
   "cbNetDone(cbNetCount(serverCmdCbNet) == 1 && cbNetSaw(onDrop))",
   "cbNetSaw(serverCmdCbNet)");
cbRow("net", "a serverCmd kicking its client, a second command in the same packet",
   "cbNetStart(serverCmdCbNet, cbNetKick); commandToServer('CbNet', 1); commandToServer('CbNet', 2);",
   "cbNetDone(cbNetCount(serverCmdCbNet) == 2 && cbNetCount(onDrop) == 1)",
   "cbNetSaw(onDrop)");
cbRow("net", "a clientCmd deleting the client, a new ghost in the same packet",
   "cbNetStart(onGhostAlwaysObjectsReceived, cbNetLateGhost, clientCmdCbNet, cbNetDeleteClientCounting);" @
      "LocalClientConnection.activateGhosting();",
   "cbNetDone(!isObject(CbNetClient) && $Stats::netGhostUpdates == $cbNet::updates)",
   "cbNetSaw(clientCmdCbNet)");

// Ghosting's start-up phase.
cbRow("net", "a client deleted with its group in onGhostAlwaysStarted",
   "cbNetStart(onGhostAlwaysStarted, cbNetDeleteClient); new SimpleNetObject(CbNetThing);" @
      "LocalClientConnection.activateGhosting();",
   "cbNetDone(!isObject(CbNetClient) && !cbNetSaw(onGhostAlwaysObjectReceived))",
   "cbNetSaw(onGhostAlwaysStarted)");
cbRow("net", "a client deleted with its group in onGhostAlwaysObjectReceived",
   "cbNetStart(onGhostAlwaysObjectReceived, cbNetDeleteClient); new SimpleNetObject(CbNetThing);" @
      "new SimpleNetObject(CbNetLate); LocalClientConnection.activateGhosting();",
   "cbNetDone(!isObject(CbNetClient) && cbNetCount(onGhostAlwaysObjectReceived) == 1)",
   "cbNetSaw(onGhostAlwaysObjectReceived)");
cbRow("net", "a server end deleting its group (ClientGroup) in onGhostAlwaysObjectsReceived",
   "cbNetStart(onGhostAlwaysObjectsReceived, cbNetDeleteClientGroup); new SimpleNetObject(CbNetThing);" @
      "LocalClientConnection.activateGhosting();",
   "cbNetDone(cbNetSaw(onDrop) && !isObject(LocalClientConnection))",
   "cbNetSaw(onGhostAlwaysObjectsReceived)");

// Leaving.
cbRow("net", "a server end deleting the client and its own group in onDrop",
   "cbNetStart(onDrop, cbNetDeleteBoth); LocalClientConnection.delete();",
   "cbNetDone(!isObject(CbNetClient) && cbNetCount(onDrop) == 1)",
   "cbNetSaw(onDrop)");
