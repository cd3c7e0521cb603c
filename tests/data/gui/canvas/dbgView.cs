// a view fixture
function f(%a)
{
	$foo::bar = %a;
   return $foo::bar + foo;
}
find me, find me again
last find
