// The game's main loop runs the audio update: sounds that have played give
// their sources back. The device of this run offers 5 sources.
setScriptHashing(false);

function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("shellAudio: " @ %what);
}

check(OpenALInitDriver(), "driver");
datablock AudioDescription(Loud) { volume = 1; };
datablock AudioDescription(Half) { volume = 0.5; };
datablock AudioProfile(BlipSound) { filename = "blip.wav"; description = Loud; };
datablock AudioProfile(HalfTone) { filename = "tone.wav"; description = Half; };

for (%i = 0; %i < 5; %i++)
   $blip[%i] = alxPlay(BlipSound);
check(alxIsPlaying($blip[4]), "a fifth source");
check(alxPlay(BlipSound) == 0, "no sixth source");
check(alxCreateSource(HalfTone) == 0, "no source for a quieter sound");

function afterUpdates()
{
   // The blips have ended and the updates since gave their sources back.
   check(!alxIsPlaying($blip[0]), "blips ended");
   $half = alxPlay(HalfTone);
   check($half != 0 && alxIsPlaying($half), "a source came free");
   schedule(600, 0, finish);
}

function finish()
{
   OpenALShutdownDriver();
   quit();
}

schedule(400, 0, afterUpdates);
