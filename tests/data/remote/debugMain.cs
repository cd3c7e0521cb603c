// Opens the remote debugger on the port given as the last argument and waits
// for the client to end the run with quit().
// Long enough that a busy machine still answers a retry within it.
$Pref::Debugger::RetryDelay = 2000;
// Run from the text: no compiled file lands in the fixture folder.
$Scripts::ignoreDSOs = true;
setScriptHashing(false);
exec("debugTarget.cs");
dbgSetParameters($Game::argv[$Game::argc - 1], "dbgpass");
