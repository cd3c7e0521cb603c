// Recursive calls with one numeric argument and a numeric result.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}

echo("checksum " @ fib(27));
