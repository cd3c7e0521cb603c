// The plain append s = s @ "ab", 20,000 times, in a while loop.
%s = "";
%i = 0;
while (%i < 20000)
{
   %s = %s @ "ab";
   %i = %i + 1;
}
echo("c_concat_naive " @ strlen(%s));
