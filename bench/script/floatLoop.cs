// Ten million float additions into a local variable.
%sum = 0;
for (%i = 0; %i < 10000000; %i++)
   %sum = %sum + 0.5;
echo("checksum " @ %sum);
