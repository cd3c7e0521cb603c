// The shape reader's preferences are bound to the engine's own settings.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("shapePrefs: " @ %what);
}
setCompanyAndProduct("", "PLX Script Test");

check($pref::TS::skipLoadDLs $= "0", "skipLoadDLs starts at 0");
check($pref::TS::UseTriangles $= "0", "UseTriangles starts off");
$pref::TS::skipLoadDLs = 2;
$pref::TS::UseTriangles = true;
check($pref::TS::skipLoadDLs $= "2", "skipLoadDLs set");
check($pref::TS::UseTriangles $= "1", "UseTriangles set");
$pref::TS::skipLoadDLs = 0;
$pref::TS::UseTriangles = false;
quit();
