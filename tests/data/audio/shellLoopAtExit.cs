// A looping sound still plays when the game quits, and no script shuts the
// audio layer down: the shell's own shut-down has to.
setScriptHashing(false);

function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("shellLoopAtExit: " @ %what);
}

check(OpenALInitDriver(), "driver");
datablock AudioDescription(LoopingLoud) { volume = 1; isLooping = true; };
datablock AudioProfile(LoopingTone) { filename = "tone.wav"; description = LoopingLoud; };
$loop = alxPlay(LoopingTone);
check($loop != 0 && alxIsPlaying($loop), "the loop plays");
schedule(300, 0, quit);
