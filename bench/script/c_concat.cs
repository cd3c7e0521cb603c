// A text built from 200,000 appended pieces "ab". The language builds text
// with "@" only, so this is the plain append, s = s @ piece.
%s = "";
for (%i = 0; %i < 200000; %i++)
   %s = %s @ "ab";
echo("c_concat " @ strlen(%s));
