// The debugger's source view beside the remote debugger: the client plays the
// debugger's front end and drives the view through CEVAL and EVAL, as the
// front end's script does with what the debugger reports.
$Pref::Debugger::RetryDelay = 300;
$Scripts::ignoreDSOs = true;
setScriptHashing(false);
exec("debugTarget.cs");
new DbgFileView(View);
function View::onSetBreakPoint(%this, %line) { echo("view asks to set " @ %line); }
dbgSetParameters($Game::argv[$Game::argc - 1], "dbgpass");
