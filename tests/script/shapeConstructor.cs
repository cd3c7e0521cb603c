// Shape constructor datablocks made by script: sequence files with and
// without aliases are imported when the datablock is made; a missing sequence
// file fails the datablock; a second constructor of the same shape is fine.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("shapeConstructor: " @ %what);
}
setCompanyAndProduct("", "PLX Script Test");

$dir = $Game::argv4 @ "/shapes";
addResPath($dir);

datablock TSShapeConstructor(KeysWalk)
{
   baseShape = $dir @ "/keys.dts";
   sequence0 = $dir @ "/walk.dsq";
   sequence1 = $dir @ "/walk_v21.dsq  stroll";
   sequence2 = $dir @ "/walk_v16.dsq\tamble";
};
check(isObject(KeysWalk), "a constructor with three sequence files");
check(KeysWalk.getClassName() $= "TSShapeConstructor", "class name");
check(KeysWalk.sequence0 $= ($dir @ "/walk.dsq"), "sequence0 keeps its path");
check(KeysWalk.sequence1 $= ($dir @ "/walk_v21.dsq  stroll"), "sequence1 keeps its alias");
check(KeysWalk.sequence126 $= "", "the last sequence field exists and is empty");
check(KeysWalk.getId() >= 3 && KeysWalk.getId() <= 1026, "a datablock id");

datablock TSShapeConstructor(KeysAgain)
{
   baseShape = $dir @ "/keys.dts";
   sequence0 = $dir @ "/walk.dsq";
};
check(isObject(KeysAgain), "a second constructor of the same shape");

datablock TSShapeConstructor(TwinsMissing)
{
   baseShape = $dir @ "/twins.dts";
   sequence0 = $dir @ "/nothere.dsq";
   sequence1 = $dir @ "/dup.dsq";
};
check(!isObject(TwinsMissing), "a missing sequence file fails the constructor");

datablock TSShapeConstructor(KeysBroken)
{
   baseShape = $dir @ "/base40.dts";
   sequence0 = $dir @ "/missing.dsq";
};
check(!isObject(KeysBroken), "a sequence file naming a node the shape lacks fails the constructor");

datablock TSShapeConstructor(NoShape)
{
   baseShape = $dir @ "/nothere.dts";
};
check(!isObject(NoShape), "a missing base shape fails the constructor");
quit();
