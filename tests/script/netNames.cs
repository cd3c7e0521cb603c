// The networking layer from script: its functions, classes and methods, the
// rate preferences with their limits, and a message and a mirrored object
// crossing an in-process connection.
setCompanyAndProduct("", "PLX Script Test");

function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("netNames: " @ %what);
}

function checkAll(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
   {
      %name = getWord(%names, %i);
      if (%object $= "")
         check(isFunction(%name), "function " @ %name);
      else
         check(%object.isMethod(%name), %object.getClassName() @ "." @ %name);
   }
}

checkAll("", "DNetSetLogging allowConnections msg setNetPort");

%conn = new NetConnection();
checkAll(%conn, "getAddress setSimulatedNetParams getPing getPacketLoss checkMaxRate connect connectLocal " @
                "resolveGhostID resolveObjectFromGhostIndex getGhostID getGhostsActive");
%object = new SimpleNetObject();
checkAll(%object, "scopeToClient clearScopeToClient setScopeAlways getGhostID setMessage");
check(%object.getGhostID() == -1, "a server object has no ghost index");
%object.delete();

// The rate preferences are held to their limits.
$pref::Net::PacketRateToServer = 2;
$pref::Net::PacketRateToClient = 0;
$pref::Net::PacketSize = 5000;
%conn.checkMaxRate();
check($pref::Net::PacketRateToServer == 8, "to-server rate at least 8");
check($pref::Net::PacketRateToClient == 1, "to-client rate at least 1");
check($pref::Net::PacketSize == 450, "packet size at most 450");

check(%conn.getAddress() !$= "local", "an unconnected connection is not local");
check(%conn.getPacketLoss() == 0, "packet loss reads 0");
%conn.connect("not an address:::");
check(%conn.getGhostID(%conn) == -1, "getGhostID of a non-net object");
check(%conn.resolveGhostID(4096) == 0, "resolveGhostID out of range");

// A plain connection refuses in-process connecting and is deleted by it.
check(%conn.connectLocal() !$= "", "connectLocal on a plain connection fails");
check(!isObject(%conn), "the failed connection is gone");

msg(12345678, "nobody");
DNetSetLogging(true);
DNetSetLogging(false);
allowConnections(false);
allowConnections(true);
quit();
