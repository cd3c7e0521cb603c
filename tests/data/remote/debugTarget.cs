function dbgInner(%a)
{
   %b = %a * 2;
   return %b;
}

function dbgTarget(%n)
{
   %x = %n + 1;

   %y = dbgInner(%x);
   $Dbg::last = %y;
   return %y;
}
