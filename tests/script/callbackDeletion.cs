// Script callbacks that delete their own object, its owner or parent, or
// what it is joining, for every kind of callback the engine makes. Each row
// runs from a scheduled call inside the game's loop, waits for what it
// starts, then checks what is left; a crash, a freed object used or a leak
// ends the program with an error (the sanitizer build checks the memory).
//
// Rows come from the files in callbackDeletion/, one per subsystem:
//   cbRow(%group, %what, %script, %check, %waitFor)
// %script runs first; %waitFor (an expression, "" for none) is polled once a
// pass until it holds; then %check (an expression) must hold. Each row
// finishes with cbCleanup(), which deletes what the row's script listed in
// $cb::doomed (words of object names or ids).
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("callbackDeletion: " @ %what);
}

$cbRows = 0;
function cbRow(%group, %what, %script, %check, %waitFor)
{
   $cbGroup[$cbRows] = %group;
   $cbWhat[$cbRows] = %what;
   $cbScript[$cbRows] = %script;
   $cbCheck[$cbRows] = %check;
   $cbWaitFor[$cbRows] = %waitFor;
   $cbRows++;
}

function cbHolds(%expression)
{
   if (%expression $= "")
      return true;
   $cbResult = false;
   eval("$cbResult = (" @ %expression @ ");");
   return $cbResult;
}

/// How many words of %list are %word.
function cbCountWord(%list, %word)
{
   %count = 0;
   for (%i = 0; %i < getWordCount(%list); %i++)
      if (getWord(%list, %i) $= %word)
         %count++;
   return %count;
}

function cbCleanup()
{
   for (%i = 0; %i < getWordCount($cb::doomed); %i++)
   {
      %object = getWord($cb::doomed, %i);
      if (isObject(%object))
         %object.delete();
   }
   $cb::doomed = "";
}

function cbStart(%row)
{
   if (%row >= $cbRows)
   {
      echo("callbackDeletion: " @ $cbRows @ " rows passed");
      quit();
      return;
   }
   $cbRow = %row;
   $cbTrace = $cbGroup[%row] @ ": " @ $cbWhat[%row];
   echo("callbackDeletion row " @ %row @ ": " @ $cbTrace);
   $cbStartTime = getRealTime();
   eval($cbScript[%row]);
   // The row's callbacks may run in later passes (ticks, drawing, sockets).
   schedule(1, 0, cbPoll, %row, 0);
}

function cbPoll(%row, %passes)
{
   if (!cbHolds($cbWaitFor[%row]))
   {
      // Generous: only a row that never gets there ends here.
      check(getRealTime() - $cbStartTime < 60000, $cbTrace @ ": waited a minute for " @ $cbWaitFor[%row]);
      schedule(1, 0, cbPoll, %row, %passes);
      return;
   }
   // A few more passes, so that what the callbacks left behind is drawn and ticked.
   if (%passes < 3)
   {
      schedule(1, 0, cbPoll, %row, %passes + 1);
      return;
   }
   check(cbHolds($cbCheck[%row]), $cbTrace @ ": " @ $cbCheck[%row]);
   cbCleanup();
   schedule(1, 0, cbStart, %row + 1);
}

setScriptHashing(false);
// The row files run from their text: no compiled files beside them.
$Scripts::ignoreDSOs = true;
$cbData = $Game::argv4;
for (%file = findFirstFile("callbackDeletion/*.cs"); %file !$= ""; %file = findNextFile("callbackDeletion/*.cs"))
   $cbFiles = $cbFiles SPC %file;
$cbFiles = trim($cbFiles);
for (%i = 0; %i < getWordCount($cbFiles); %i++)
   exec(getWord($cbFiles, %i));
check($cbRows > 0, "no rows");
schedule(1, 0, cbStart, 0);
