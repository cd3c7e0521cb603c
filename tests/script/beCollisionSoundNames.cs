// The collision sound behaviour's script interface.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("beCollisionSoundNames: " @ %what);
}

new BePlayCollisionSoundTemplate(BePlayCollisionSound);
check(BePlayCollisionSound.isMethod("createInstance"), "createInstance");
%sound = BePlayCollisionSound.createInstance();
check(%sound.getClassName() $= "BePlayCollisionSoundInstance", "an instance");
check(%sound.audioProfile $= "" && %sound.minSoundSpeed == 40 && %sound.volume == 1 && !%sound.keepOrder,
   "field defaults");
new ScriptObject(Knock);
%sound.audioProfile = "Knock Missing";
check(%sound.audioProfile $= "Knock Missing", "the profile text is kept");
quit();
