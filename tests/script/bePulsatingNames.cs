// The pulsating behaviours' script interface.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("bePulsatingNames: " @ %what);
}

new BePulsatorTemplate(BePulsator);
new BePulsatingObjectTemplate(BePulsatingObject);
new z2dSceneGraph(World);
%pulsator = BePulsator.createInstance();
check(%pulsator.getClassName() $= "BePulsatorInstance", "a pulsator");
%names = "onUpdateTick10 pause resume";
for (%i = 0; %i < getWordCount(%names); %i++)
   check(%pulsator.isMethod(getWord(%names, %i)), "pulsator method " @ getWord(%names, %i));
check(%pulsator.smoother $= "" && %pulsator.objectsCount == 0 && !%pulsator.loop4ever, "pulsator defaults");
%object = BePulsatingObject.createInstance();
check(%object.getClassName() $= "BePulsatingObjectInstance", "a pulsating object");
%names = "collectObjectsInBehavior onPulse stopPulsating switchOn switchOff";
for (%i = 0; %i < getWordCount(%names); %i++)
   check(%object.isMethod(getWord(%names, %i)), "pulsating method " @ getWord(%names, %i));
check(%object.whichSide == -1 && %object.useLinkPoint == 0 && %object.pulsator $= "", "pulsating defaults");

// Without an owner, a smoother or a pulsator the methods do nothing.
%pulsator.pause();
%pulsator.resume();
%pulsator.onUpdateTick10();
%object.onPulse(0.5, 0.5);
%object.stopPulsating();
%object.stopPulsating(true);
%object.switchOn();
%object.switchOff();
%object.collectObjectsInBehavior();
%smoother = new Smoother();
%pulsator.smoother = %smoother;
%pulsator.delete();
check(!isObject(%smoother), "the smoother goes with the pulsator");
quit();
