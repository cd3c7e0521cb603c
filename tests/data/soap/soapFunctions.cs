// Calls the game's web-service functions as a game script would and prints
// each result as "R|<name>|<value>" (new lines as \n) for the test to check.
// Arguments: endpoint, time-out in seconds, and "all" or "short".
setCompanyAndProduct("", "PLX Soap Test");
$pref::Soap::endpoint = $Game::argv2;
$pref::Soap::timeout = $Game::argv3;

function report(%name, %value)
{
   echo("R|" @ %name @ "|" @ strreplace(%value, "\n", "\\n"));
}

if ($Game::argv4 $= "short")
{
   report("online", isSoapOnline());
   report("ghost missing", sendGhost("c", "ghosts/none.gst", "n", "l", "lv", 1, "s", 1, 1, 0, 0, "os"));
   report("ghost relative", sendGhost("c", "../mine.gst", "n", "l", "lv", 1, "s", 1, 1, 0, 0, "os"));
   report("rank", getRank("lvl", 12.3, 1.5, 1));
   report("scores", getHighscores("bob", "de", "time", 10, "o", 1.5, 0));
   quit();
   return;
}

report("online", isSoapOnline());
report("version", getCurrentVersion(1, 1.5, "Zoë", "linux"));
report("version demo 2", getCurrentVersion(2, 1.5, "", ""));
report("version demo yes", getCurrentVersion("yes", 1.5, "", ""));
report("url", getUpdateURL(0, 2.25, "steam"));
report("news", getNews(1, 1.5, "web", 7));
report("news id not a number", getNews(0, 1.5, "web", "abc"));
report("score", sendHighscore("ctrl", "Zoë <&>", "de", "level 1", 12.5, "1 2 3", 4, 1.5, 1));
report("ghost", sendGhost("ctrl", "ghosts/mine.gst", "n", "l", "lv", 3.5, "s", 2, 1.25, 0, 1, "linux"));
report("ghost missing", sendGhost("ctrl", "ghosts/none.gst", "n", "l", "lv", 3.5, "s", 2, 1.25, 0, 1, "linux"));
report("rank", getRank("lvl", 12.3, 1.5, 1));
report("scores", getHighscores("bob", "de", "time", 10, "o", 1.5, 0));
report("scores fault", getHighscores("fault", "a", "b", 0, "c", 1, 0));
report("scores fault no detail", getHighscores("fault-nodetail", "a", "b", 0, "c", 1, 0));
report("competitors", getCompetitors(61.5, "top", 1.5, 1));
report("get ghost 300", getGhost(300, 1.5, 0));
report("get ghost 0", getGhost(0, 1.5, 0));
report("get ghost fault", getGhost(-1, 1.5, 0));
quit();
