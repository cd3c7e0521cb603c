// One million calls of a script method with one numeric argument, on a
// ScriptObject whose class namespace holds the method. The total is kept an
// integer ("| 0") so that it counts past a million exactly.
function Counter::add(%this, %v)
{
   %this.total = (%this.total + %v) | 0;
}

%obj = new ScriptObject() {
   class = "Counter";
   total = 0;
};
%i = 0;
while (%i < 1000000)
{
   %obj.add(%i % 10);
   %i = %i + 1;
}
echo("e_method " @ %obj.total);
%obj.delete();
