// Every statement and expression form of the script language, for checking
// that code generation sizes each form exactly as it emits it.
/// A documented function.
/// @param %a first
function plain(%a, %b, %c)
{
   /// inside
   %x = %a + %b - %c * 2 / 3 % 4;
   %y = (%a & 1) | (%b ^ 2) << 3 >> 1;
   %z = !%a && ~%b || -%c;
   %s = "a" @ "b" NL "c" TAB "d" SPC 'tag' $= "x" !$= "y";
   %t = %a == 1 || %a != 2 || %a < 3 || %a > 4 || %a <= 5 || %a >= 6;
   %u = %a ? %b : %c ? 1.5 : "str";
   %arr[%i, %j] = %arr[%i - 1, %j] + 1;
   %arr[1] = "text";
   %arr[2] = 2;
   %x += 1; %x -= 2; %x *= 3; %x /= 4; %x %= 5; %x &= 6; %x ^= 7; %x |= 8; %x <<= 1; %x >>= 2;
   %x++; %x--; %arr[3]++; %arr[4] += 2;
   %obj.field = 1;
   %obj.field[1, 2] = "v";
   %obj.count++;
   %obj.list[0] += 3;
   %obj.pos = { 1, 2, 3 };
   %v = %obj.field + %obj.field[1] @ %obj.other;
   %w = %group->child.x + %group-->(deep).y;
   %m = %obj.method(1, "two", 3.0);
   %p = Parent::plain(%a);
   %q = Ns::func();
   %r = *%a;
   %n = 0x1F + 1e3 + true - false + -0.5;
   %k = break;
   if (%a) return; else if (%b) return %b; else { %c = 1; }
   while (%i < 10) { if (%i == 5) break; %i++; continue; }
   do { %i--; } while (%i > 0)
   for (%i = 0; %i < 3; %i++) echo(%i);
   for (;;) break;
   for (; %i; ) { }
   switch (%a) { case 1 or 2: echo(1); break; case 3: echo(3); default: echo(0); }
   switch$ (%s) { case "a": echo("a"); case "b" or "c": echo("bc"); }
   return %x;
}

function Space::method(%this)
{
   return %this.getId();
}

package Pack
{
   function plain() { return "packed"; }
   function Space::method(%this) { Parent::method(%this); }
};

datablock DataClass(MyData : ParentData)
{
   field = 1;
   list[0] = "a";
   datablock = 3;
};

new SimGroup(Group)
{
   new SimObject(Child : Parent, 1, 2)
   {
      x = 1;
      y[1, 2] = "q";
   };
   new ("Sim" @ "Set")([InternalName]);
};
%o = new ScriptObject() { class = "Foo"; };
%m = newmsg Message(Name : Super) { text = "hi"; };
newmsg Message();
$global::var = 1;
$global::arr[1] = plain(1, 2, 3);
1234.getName();
break.x = 2;
while (1) { break; }
