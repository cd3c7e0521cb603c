// Script TCP and HTTP sockets on loopback, and the remote console and
// debugger they talk to. A listener (CbTcpListen) adopts each connection as
// CbTcpServer; the callbacks delete the socket object itself, the other end,
// the listener or TCPGroup, which holds them all.

function cbTcpAct(%this, %callback)
{
   %name = %this.getName();
   $cbTcp::seen = trim($cbTcp::seen SPC %name @ "." @ %callback);
   if ($cbTcp::act[%name, %callback] !$= "")
      call($cbTcp::act[%name, %callback], %this);
}

function cbTcpCount(%what) { return cbCountWord($cbTcp::seen, %what); }

function cbTcpSaw(%what) { return cbTcpCount(%what) > 0; }

function cbTcpOnConnectRequest(%this, %address, %tag)
{
   new TCPObject(CbTcpServer, %tag);
   cbTcpAct(%this, "onConnectRequest");
}
function cbTcpOnConnected(%this)
{
   %this.send($cbTcp::send[%this.getName()]);
   cbTcpAct(%this, "onConnected");
}
function cbTcpOnLine(%this, %line)
{
   $cbTcp::lines[%this.getName()] = trim($cbTcp::lines[%this.getName()] SPC %line);
   cbTcpAct(%this, "onLine");
}

// A socket object's callbacks live in the namespace of its name.
for (%i = 0; %i < getWordCount("CbTcpListen CbTcpServer CbTcpClient CbTcpResolving CbTcpRefused CbHttpClient"); %i++)
{
   %name = getWord("CbTcpListen CbTcpServer CbTcpClient CbTcpResolving CbTcpRefused CbHttpClient", %i);
   eval("function " @ %name @ "::onConnectRequest(%this, %address, %tag) { cbTcpOnConnectRequest(%this, %address, %tag); }" @
        "function " @ %name @ "::onDNSResolved(%this) { cbTcpAct(%this, \"onDNSResolved\"); }" @
        "function " @ %name @ "::onConnected(%this) { cbTcpOnConnected(%this); }" @
        "function " @ %name @ "::onConnectFailed(%this) { cbTcpAct(%this, \"onConnectFailed\"); }" @
        "function " @ %name @ "::onLine(%this, %line) { cbTcpOnLine(%this, %line); }" @
        "function " @ %name @ "::onDisconnect(%this) { cbTcpAct(%this, \"onDisconnect\"); }");
}

// What the callbacks do.
function cbTcpDeleteSelf(%this) { %this.delete(); }
function cbTcpDeleteClientAndListener()
{
   if (isObject(CbTcpClient))
      CbTcpClient.delete();
   if (isObject(CbTcpListen))
      CbTcpListen.delete();
}
function cbTcpDeleteGroup() { TCPGroup.delete(); }
function cbTcpDisconnectClient() { CbTcpClient.disconnect(); }
function cbTcpAnswerHttp(%this)
{
   // Once the request's host line is in: a body of three lines in two chunks.
   if (strstr($cbTcp::lines[CbTcpServer], "Host:") >= 0 && !$cbTcp::answered)
   {
      $cbTcp::answered = true;
      %this.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\none\ntwo\n\r\n6\r\nthree\n\r\n0\r\n\r\n");
   }
}

/// A loopback port of the row's own and its acts, by object name and
/// callback, as pairs of words "name.callback function".
function cbTcpStart(%acts)
{
   deleteVariables("$cbTcp::act*");
   deleteVariables("$cbTcp::lines*");
   deleteVariables("$cbTcp::send*");
   $cbTcp::seen = "";
   $cbTcp::answered = false;
   for (%i = 0; %i + 1 < getWordCount(%acts); %i += 2)
   {
      %what = getWord(%acts, %i);
      %dot = strstr(%what, ".");
      $cbTcp::act[getSubStr(%what, 0, %dot), getSubStr(%what, %dot + 1, 100)] = getWord(%acts, %i + 1);
   }
   $cb::doomed = "CbTcpListen CbTcpServer CbTcpClient CbTcpResolving CbTcpRefused CbHttpClient";
   $cbTcp::port = 30000 + getRandom(0, 20000);
}

/// A listener on the row's port.
function cbTcpListen()
{
   new TCPObject(CbTcpListen);
   CbTcpListen.listen($cbTcp::port);
}

/// A client of the row's listener that sends the text once connected.
function cbTcpClient(%name, %text)
{
   $cbTcp::send[%name] = %text;
   new TCPObject(%name);
   %name.connect("127.0.0.1:" @ $cbTcp::port);
}

/// Passes the row's result on after putting TCPGroup back, deleting every
/// socket object of the row (a listener may have adopted several under one
/// name) and closing the remote console's and debugger's ports.
function cbTcpDone(%ok)
{
   deleteVariables("$cbTcp::act*");
   for (%i = 0; %i < getWordCount($cb::doomed); %i++)
      while (isObject(getWord($cb::doomed, %i)))
         getWord($cb::doomed, %i).delete();
   telnetSetParameters(-1, "", "");
   dbgDisconnect();
   dbgSetParameters(-1, "");
   if (!isObject(TCPGroup))
      new SimGroup(TCPGroup);
   return %ok;
}

cbRow("tcp", "a listener deleting itself in onConnectRequest, its new socket deleting the client and listener in onLine",
   "cbTcpStart(\"CbTcpListen.onConnectRequest cbTcpDeleteSelf CbTcpServer.onLine cbTcpDeleteClientAndListener\"); cbTcpListen();" @
      "cbTcpClient(CbTcpClient, \"one\\ntwo\\n\");",
   "cbTcpDone(!isObject(CbTcpListen) && !isObject(CbTcpClient) && getWord($cbTcp::lines[CbTcpServer], 0) $= \"one\")",
   "cbTcpSaw(\"CbTcpServer.onDisconnect\")");
cbRow("tcp", "a socket deleting itself in onLine with more lines in the same data",
   "cbTcpStart(\"CbTcpServer.onLine cbTcpDeleteSelf\"); cbTcpListen(); cbTcpClient(CbTcpClient, \"one\\ntwo\\nthree\\n\");",
   "cbTcpDone(!isObject(CbTcpServer) && cbTcpCount(\"CbTcpServer.onLine\") == 1)",
   "cbTcpSaw(\"CbTcpServer.onLine\") && cbTcpSaw(\"CbTcpClient.onDisconnect\")");
cbRow("tcp", "clients deleting themselves in onDNSResolved, onConnected and onConnectFailed",
   "cbTcpStart(\"CbTcpResolving.onDNSResolved cbTcpDeleteSelf CbTcpClient.onConnected cbTcpDeleteSelf " @
      "CbTcpRefused.onConnectFailed cbTcpDeleteSelf\"); cbTcpListen();" @
      "cbTcpClient(CbTcpClient, \"\"); new TCPObject(CbTcpResolving);" @
      "CbTcpResolving.connect(\"localhost:\" @ $cbTcp::port); new TCPObject(CbTcpRefused);" @
      "CbTcpRefused.connect(\"127.0.0.1:\" @ ($cbTcp::port + 1));",
   "cbTcpDone(!isObject(CbTcpResolving) && !isObject(CbTcpClient) && !isObject(CbTcpRefused) && " @
      "!cbTcpSaw(\"CbTcpResolving.onConnected\") && !cbTcpSaw(\"CbTcpClient.onDisconnect\"))",
   "cbTcpSaw(\"CbTcpResolving.onDNSResolved\") && cbTcpSaw(\"CbTcpClient.onConnected\") && " @
      "cbTcpSaw(\"CbTcpRefused.onConnectFailed\")");
cbRow("tcp", "a socket deleting itself in the onLine of the unfinished line its disconnect delivers",
   "cbTcpStart(\"CbTcpServer.onLine cbTcpDeleteSelf CbTcpClient.onConnected cbTcpDisconnectClient\"); cbTcpListen();" @
      "cbTcpClient(CbTcpClient, \"unfinished\");",
   "cbTcpDone(!isObject(CbTcpServer) && $cbTcp::lines[CbTcpServer] $= \"unfinished\" && " @
      "!cbTcpSaw(\"CbTcpServer.onDisconnect\"))",
   "cbTcpSaw(\"CbTcpServer.onLine\")");
cbRow("tcp", "a socket deleting its group (TCPGroup) in onLine",
   "cbTcpStart(\"CbTcpServer.onLine cbTcpDeleteGroup\"); cbTcpListen(); cbTcpClient(CbTcpClient, \"one\\ntwo\\n\");",
   "cbTcpDone(!isObject(CbTcpServer) && !isObject(CbTcpClient) && !isObject(CbTcpListen) && " @
      "cbTcpCount(\"CbTcpServer.onLine\") == 1)",
   "cbTcpSaw(\"CbTcpServer.onLine\")");
cbRow("tcp", "an HTTP object deleting itself in onLine inside a chunk, more body to come",
   "cbTcpStart(\"CbTcpServer.onLine cbTcpAnswerHttp CbHttpClient.onLine cbTcpDeleteSelf\"); cbTcpListen();" @
      "new HTTPObject(CbHttpClient); CbHttpClient.get(\"127.0.0.1:\" @ $cbTcp::port, \"/x\");",
   "cbTcpDone(!isObject(CbHttpClient) && $cbTcp::lines[CbHttpClient] $= \"one\")",
   "cbTcpSaw(\"CbHttpClient.onLine\") && cbTcpSaw(\"CbTcpServer.onDisconnect\")");

// The remote console runs a line as the next console event; the debugger
// evaluates at once.
cbRow("tcp", "a remote console line deleting the socket that sent it",
   "cbTcpStart(\"\"); telnetSetParameters($cbTcp::port, \"cbpass\", \"\");" @
      "cbTcpClient(CbTcpClient, \"cbpass\\r\\nCbTcpClient.delete();\\r\\n\");",
   "cbTcpDone(!isObject(CbTcpClient))",
   "!isObject(CbTcpClient)");
cbRow("tcp", "a debugger expression deleting the socket that sent it",
   "cbTcpStart(\"\"); dbgSetParameters($cbTcp::port, \"cbpass\");" @
      "cbTcpClient(CbTcpClient, \"cbpass\\r\\nEVAL cb 0 CbTcpClient.delete()\\r\\n\");",
   "cbTcpDone(!isObject(CbTcpClient))",
   "!isObject(CbTcpClient)");
