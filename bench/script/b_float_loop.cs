// Ten million float additions into a local, with a loop counter. The sum is
// printed as an integer ("| 0"): as a float it would print as 5e+06.
%s = 0.0;
%i = 0;
while (%i < 10000000)
{
   %s = %s + 0.5;
   %i = %i + 1;
}
echo("b_float_loop " @ (%s | 0));
