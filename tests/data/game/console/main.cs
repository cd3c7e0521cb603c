// Turns on the text console; the test types lines into it.
enableWinConsole(true);
function typed(%text)
{
   echo("typed " @ %text);
}
