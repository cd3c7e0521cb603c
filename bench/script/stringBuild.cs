// A text built from 200,000 appended pieces.
%text = "";
for (%i = 0; %i < 200000; %i++)
   %text = %text @ (%i % 10);
echo("checksum " @ benchChecksum(%text));
