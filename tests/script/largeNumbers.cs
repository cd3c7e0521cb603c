// Integers past 2^24 (object ids, sound handles) survive being stored in a
// variable and compared, whichever way they reached it.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("largeNumbers: " @ %what);
}

// A negated literal goes through the float stack.
$neg = -1610612735;
check($neg == -1610612735, "negated literal in a global");
check($neg != -1610612734, "neighbour of a negated literal");
check(($neg | 0) == -1610612735, "integer value of a negated literal");

function locals()
{
   %neg = -1610612735;
   check(%neg == -1610612735, "negated literal in a local");
   %big = 1610612735;
   check(%big == 1610612735 && %big > 1610612734 && %big < 1610612736, "integer in a local");
   // Native functions hand integers over as "%d" text.
   %a = getWord("-1610612735 -1610612734", 0);
   %b = getWord("-1610612735 -1610612734", 1);
   check(%a != %b && %a < %b, "two handles one apart");
   check(%a == -1610612735, "number from text");
   %sum = %big + 1;
   check(%sum == 1610612736 && %sum != 1610612735, "float sum of a large integer");
}
locals();

// Texts keep their formats.
check($neg $= "-1.61061e+09", "text of a float variable: " @ $neg);
%i = 999999;
%i++;
check(%i $= "1e+06", "text after an increment: " @ %i);
$half = 0.5;
$half = $half + 0.25;
check($half $= "0.75", "text of a fraction: " @ $half);

quit();
