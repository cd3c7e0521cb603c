// Opens the remote debugger on the port given as the last argument and waits
// for the client to end the run with quit().
$Pref::Debugger::RetryDelay = 300;
// Run from the text: no compiled file lands in the fixture folder.
$Scripts::ignoreDSOs = true;
setScriptHashing(false);
exec("debugTarget.cs");
dbgSetParameters($Game::argv[$Game::argc - 1], "dbgpass");
