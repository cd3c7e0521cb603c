// The game side of networking from script: every function and method name,
// tagged strings, the ban list written and read back, the server list's
// bounds, and remote commands both ways over an in-process game connection.
setCompanyAndProduct("", "PLX Net Game Names");
$Scripts::ignoreDSOs = true;
setScriptHashing(false);

function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("netGameNames: " @ %what);
}

%functions = "addTaggedString removeTaggedString getTaggedString buildTaggedString commandToServer " @
             "commandToClient queryMasterServer queryLanServers querySingleServer cancelServerQuery " @
             "stopServerQuery getServerCount setServerInfo startHeartbeat stopHeartbeat purgeResources";
for (%i = 0; %i < getWordCount(%functions); %i++)
   check(isFunction(getWord(%functions, %i)), "function " @ getWord(%functions, %i));

%probe = new GameConnection();
%methods = "setJoinPassword setConnectArgs activateGhosting resetGhosting delete getServerConnection connect connectLocal";
for (%i = 0; %i < getWordCount(%methods); %i++)
   check(%probe.isMethod(getWord(%methods, %i)), "GameConnection." @ getWord(%methods, %i));
check(%probe.getServerConnection() == -1, "no server connection yet");
%probe.delete();

// Tagged strings.
%tag = addTaggedString("Hello %1, you have %2");
check(getSubStr(%tag, 0, 1) $= "\x01", "a tag starts with byte 1");
check(getTaggedString(%tag) $= "Hello %1, you have %2", "getTaggedString");
check(buildTaggedString(%tag, "Ann", 3) $= "Hello Ann, you have 3", "buildTaggedString");
check(buildTaggedString(%tag, "Ann") $= "Hello Ann, you have ", "buildTaggedString stops at a missing argument");
removeTaggedString(%tag);
check(getTaggedString(%tag) $= "", "removed");

// Ban list: written as script and read back.
BanList::add(1001, "IP:10.0.0.5:28000", -1);
BanList::addAbsolute(1002, "IP:10.0.0.6:28000", 0);
// An address is only text, even when it looks like script.
BanList::add(1003, "local\"); $Test::injected = 1; (\"", -1);
check(BanList::isBanned(1001, ""), "banned");
BanList::export("bans.cs");
BanList::removeBan(1001);
BanList::removeBan(1002);
BanList::removeBan(1003);
check(!BanList::isBanned(1001, "") && !BanList::isBanned(1003, ""), "bans lifted");
exec("bans.cs");
check(BanList::isBanned(1001, "") && BanList::isBanned(1002, ""), "bans read back");
check(BanList::isBanned(1003, "") && $Test::injected $= "", "an address cannot run script");
BanList::removeBan(1003);
BanList::removeBan(1001);
BanList::removeBan(1002);

// The server list is empty; its end is out of range.
check(getServerCount() == 0 && !setServerInfo(0) && !setServerInfo(-1), "empty server list");
commandToServer('NoServer'); // nothing to send on: no error, no crash

// Remote commands over an in-process connection.
function serverCmdHello(%client, %greeting, %number, %empty, %last)
{
   $Test::server = %client SPC detag(%greeting) @ "|" @ %number @ "|" @ %empty @ "|" @ %last;
   commandToClient(%client, 'Reply', 'Got %1 from %2', %number, "you");
   commandToClient(%client, "not a tag");
}
function clientCmdReply(%text, %number, %who)
{
   $Test::client = detag(%text) @ "|" @ %number @ "|" @ %who;
}
function GameConnection::onConnect(%this) { $Test::connected = %this; }

%client = new GameConnection();
check(%client.connectLocal() $= "", "local connect");
check(%client.getServerConnection() == %client.getId(), "the client is the server connection");
commandToServer('Hello', 'Hi there', -40000, "", "end", "", "");

function finish()
{
   check($Test::connected !$= "", "server end connected");
   check($Test::server $= ($Test::connected SPC "Hi there|-40000||end"), "serverCmd got " @ $Test::server @ " on " @ $Test::connected);
   check($Test::client $= "Got -40000 from you|-40000|you", "clientCmd got " @ $Test::client);
   quit();
}
schedule(1500, 0, finish);
