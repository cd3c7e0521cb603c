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

function dbgCount(%r)
{
   %r = %r + 1;
   return %r;
}

function dbgStep(%r)
{
   %r = dbgCount(%r);
   %r = %r + 1;
   %r = %r + 1;
   echo("step:" @ %r);
   return %r;
}

function dbgTag()
{
   $Dbg::tag = 'tagged';
   return $Dbg::tag;
}
