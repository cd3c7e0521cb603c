// Recursive calls with one numeric argument and a numeric result: fib(27)
// makes 635,621 calls of fib.
function fib(%n)
{
   if (%n < 2)
      return %n;
   return fib(%n - 1) + fib(%n - 2);
}

echo("a_fib " @ fib(27));
