// One million method calls with one numeric argument.
function BenchCounter::add(%this, %amount)
{
   return %amount + 1;
}

%obj = new ScriptObject(BenchCounter);
%total = 0;
for (%i = 0; %i < 1000000; %i++)
   %total = %total + %obj.add(%i & 7);
echo("checksum " @ %total);
%obj.delete();
