// Constants and identifiers first met in places where code generation writes
// operands in another order than it meets them (loop tests, right-hand
// operands, call arguments, slots, objects): the compiled tables keep the
// order of first meeting.
do { %q = 7.25 + 8.5; } while (%q < 3.75)
while (%r > 11.5) { %r -= 12.25; if (%r == 13.5) break; continue; }
for (%i = 21.5; %i < 22.5; %i += 23.5) { %z = %i * 24.5 - 25.5 / 26.5; }
%v = newFunc1(31.5, newIdent1, "s1" @ 32.5).newField1[33.5, newIdent2];
%w = (41.5 + 42.5) * (43.5 - -44.5);
%obj.newField2[51.5] += 52.5;
%obj.newField3 = 53.5 SPC 54;
%u = %a ? 61.5 : 62.5;
%k[71.5] = 72.5;
%k[73.5] += 74.5;
%z = "abc" + 1;
%y = %arr["x" + 1, 2.5 * 3] + 2;
new ScriptObject(obj1 : parentObj1, 81.5) { f1 = 82.5; f2[83.5] = "84"; new ScriptObject(child1 : parentObj2) { g = 85.5; }; };
function newNs::fn(%argA, %argB) { do { %argA--; } while (%argA > 91.5) return %argB @ 92.5; }
switch (%sw + 101.5) { case 102.5 or 103.5: echo(104.5); default: echo(105.5); }
switch$ (%sw @ "x") { case "a1" or "b1": echo("c1"); }
break; continue;
function inner() { break; while (%t) { if (%u) break; else continue; } }
%n = !1.5 + !%s + ~3 + -4.5;
/// doc one
function docd(%a)
{
   /// doc two
   %m = 1e40 * -1e40 + 0x7FFFFFFF + 4294967296;
   %t = true; %f = false; %x = "12abc" * 2; %y = "false" + 1; %z = "true" - 1;
   %s = 'tagged' @ 'tagged' NL "plain";
   return %a.method(%a.field[1, 2, 3], Parent::docd(5)) $= "x" !$= "y";
}
$g = MyConst + MyConst2 * 2;
$h = MyConst3 @ "x";
%k = 1 << 2 >> 3 | 4 & 5 ^ 6 % 7;
%l = 1 && 2 || 3.5 && "s";
