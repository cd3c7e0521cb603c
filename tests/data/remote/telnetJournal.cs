// Records a remote console session into a journal, or plays one back with
// nobody connected. Arguments: "record" or "play", the journal's name, the port.
$Con::Prompt = "% ";
$Pref::timeManagerProcessInterval = 10;
$Test::mode = $Game::argv[$Game::argc - 3];
$Test::journal = $Game::argv[$Game::argc - 2];
if ($Test::mode $= "record")
   saveJournal($Test::journal);
else
   playJournal($Test::journal, true);
telnetSetParameters($Game::argv[$Game::argc - 1], "secret", "watch");
