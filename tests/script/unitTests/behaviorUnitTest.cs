// The script side of the built-in behaviour tests: instances of the test
// template run in its namespace and must reach both methods.
function aTestTemplate::test(%this)
{
   return %this.unitTestField $= "foo";
}

function aTestTemplate::parent_test(%this)
{
   return %this.getTemplateName() $= "aTestTemplate";
}
