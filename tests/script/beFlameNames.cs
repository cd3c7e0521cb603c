// The flame behaviours' script interface.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("beFlameNames: " @ %what);
}

new BeFlameableTemplate(BeFlameable);
new BeFlameControllerTemplate(BeFlameController);
new z2dSceneGraph(World);
%flameable = BeFlameable.createInstance();
check(%flameable.getClassName() $= "BeFlameableInstance", "a flameable");
check(%flameable.isMethod("addFlamesToController") && %flameable.isMethod("removeFlamesFromController"),
   "flameable methods");
check(%flameable.allFlames $= "" && %flameable.controller $= "", "flameable defaults");
%controller = BeFlameController.createInstance();
check(%controller.getClassName() $= "BeFlameControllerInstance", "a controller");
%names = "onUpdateTick20 addFlame removeFlame";
for (%i = 0; %i < getWordCount(%names); %i++)
   check(%controller.isMethod(getWord(%names, %i)), "controller method " @ getWord(%names, %i));

%controller.visibleFlames = new SimSet();
%flame = new Flame() { scenegraph = World; };
%controller.addFlame(%flame);
check(%controller.visibleFlames.getCount() == 1, "a flame added");
%controller.addFlame(NoSuchFlame);
%controller.removeFlame(%flame);
check(%controller.visibleFlames.getCount() == 0, "a flame removed");
%flameable.addFlamesToController();
%flameable.removeFlamesFromController();
%controller.onUpdateTick20();
quit();
