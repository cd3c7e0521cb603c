// Two million field reads and writes on one script object.
%obj = new ScriptObject(BenchFieldObject);
%obj.count = 0;
for (%i = 0; %i < 1000000; %i++)
   %obj.count = %obj.count + 1;
echo("checksum " @ %obj.count);
%obj.delete();
