// The mask behaviour's script interface: its template makes instances, its
// methods reach the instance, and misuse only warns.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("beMaskNames: " @ %what);
}

new BeMaskTemplate(BeMask);
new z2dSceneGraph(World);
%owner = new z2dStaticSprite() { scenegraph = World; };
%mask = BeMask.createInstance();
check(%mask.getClassName() $= "BeMaskInstance", "an instance of the mask");
check(%owner.addBehavior(%mask), "the mask attached");
%names = "switchOn switchOff applyProtoObject onLevelLoadFinished10 link cloneTexture collectObjectsInBehavior";
for (%i = 0; %i < getWordCount(%names); %i++)
   check(%mask.isMethod(getWord(%names, %i)), "method " @ getWord(%names, %i));
check(%mask.layer $= "main" && %mask.parallaxScrollTexture && %mask.dontCollide && %mask.setParallaxSize
   && !%mask.usePositive && %mask.textureObject $= "", "field defaults");

// With nothing to work on, each method does nothing or warns.
%mask.switchOff();
check(!%owner.isEnabled(), "switched off");
%mask.switchOn(1);
check(%owner.isEnabled(), "switched on, the extra argument ignored");
%mask.link();
%mask.cloneTexture();
%mask.cloneTexture(true);
%mask.applyProtoObject();
%mask.collectObjectsInBehavior();
%mask.onLevelLoadFinished10();
check(BeMask.createInstance() > 0, "the template still makes instances");
quit();
