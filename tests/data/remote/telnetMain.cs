// Opens the remote console on the port given as the last argument and waits
// for the client to end the run with quit().
// Long enough that a busy machine still answers a retry within it.
$Pref::Telnet::RetryDelay = 2000;
$Pref::Telnet::LoginTimeout = 1000;
$Con::Prompt = "% ";
telnetSetParameters($Game::argv[$Game::argc - 1], "secret", "watch");
