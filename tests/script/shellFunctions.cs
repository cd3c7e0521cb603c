// The game shell's script functions and variables, seen from script.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("shellFunctions: " @ %what);
}

check(getVersionNumber() == 1430, "version number");
check(getVersionString() $= "Corvid Forge 1.1.5 (RNX 1.4.2)", "version string");
check(getCompileTimeString() !$= "", "compile time");
check(getTickMs() == 16 && !isDebugBuild() && getBuildString() $= "Release", "build facts");
check($currentVersion $= "1.23" && $currentVersionAppend $= "", "current version");
check($MROk == 1 && $MRCancel == 2 && $MRRetry == 3 && $MRDontSave == 4, "message box results");
check($Video::texResidentPercentage == -1 && $Video::textureCacheMisses == -1, "texture figures");
check(isObject(GlobalActionMap) && ActiveActionMapSet.getObject(0) == GlobalActionMap.getId(), "global action map");
// Port 0 lets the system pick a free one, on the bind address when one is set.
$Pref::Net::BindAddress = "127.0.0.1";
check(setNetPort(0), "UDP port opens");
$Pref::Net::BindAddress = "";

// Only a scale above 0 is taken.
setTimeScale(2.5);
check($timeScale == 2.5, "time scale");
setTimeScale(0);
setTimeScale(-1);
check($timeScale == 2.5, "time scale kept");
setTimeScale(1);

setCompanyAndProduct("", "PLX Script Test");
check($Game::CompanyName $= "" && $Game::ProductName $= "PLX Script Test", "product names");

$start = getSimTime();
$realStart = getRealTime();
function later()
{
   check(getSimTime() >= $start + 100, "simulation time advanced");
   check(getRealTime() - $realStart >= 100, "real time advanced");
   check($Sim::Time > 0, "virtual time mirrored in $Sim::Time");
   check(getFrameCount() == 0, "no canvas, no frames");
   quit();
}
schedule(100, 0, later);
