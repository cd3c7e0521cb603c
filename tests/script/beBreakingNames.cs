// The breaking behaviours' script interface: each template makes instances
// with their field defaults.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("beBreakingNames: " @ %what);
}

new BeBreakIntoPiecesTemplate(BeBreakIntoPieces);
new BeFragOnCollisionTemplate(BeFragOnCollision);
new BeReactiveBreakingTemplate(BeReactiveBreaking);
%pieces = BeBreakIntoPieces.createInstance();
check(%pieces.getClassName() $= "BeBreakIntoPiecesInstance", "break into pieces");
check(%pieces.numberOfPieces == 2 && %pieces.breakSpeed == 50, "break into pieces defaults");
%frag = BeFragOnCollision.createInstance();
check(%frag.getClassName() $= "BeFragOnCollisionInstance" && %frag.effect $= "", "frag on collision");
%reactive = BeReactiveBreaking.createInstance();
check(%reactive.getClassName() $= "BeReactiveBreakingInstance", "reactive breaking");
check(%reactive.criticalWeight == 1.5 && %reactive.criticalSpeed == 100 && %reactive.beginShakeFactor == 0.2
   && %reactive.timeToShake == 1 && %reactive.shakeOffset == 2 && !%reactive.playerMustStandOn
   && %reactive.autoPlay && %reactive.criticalMix == 0 && %reactive.shaker $= "", "reactive defaults");
%shaker = new ScriptObject();
%reactive.shaker = %shaker;
check(%reactive.shaker $= %shaker.getId(), "the shaker is held");
%reactive.delete();
check(!isObject(%shaker), "the shaker goes with the instance");
check(BeBreakIntoPieces.isMethod("createInstance") && BeFragOnCollision.isMethod("createInstance")
   && BeReactiveBreaking.isMethod("createInstance"), "createInstance");
quit();
