// Two million reads and writes of one dynamic field of a ScriptObject. A
// field holds text, and a float becomes text with six significant digits, so
// the sum is kept an integer ("| 0") to count past a million exactly.
%obj = new ScriptObject();
%obj.x = 0;
%i = 0;
while (%i < 2000000)
{
   %obj.x = (%obj.x + 1) | 0;
   %i = %i + 1;
}
echo("d_field " @ %obj.x);
%obj.delete();
