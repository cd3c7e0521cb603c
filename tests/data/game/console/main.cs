// Turns on the text console; the test types lines into it.
enableWinConsole(true);
echo("tab\there");
function typed(%text)
{
   echo("typed " @ %text);
}
