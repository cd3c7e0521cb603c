// Files a script writes land in the preferences folder, which is made as
// needed, and read back by the names they were written under, in the same run.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("scriptWrites: " @ %what);
}

setScriptHashing(false);
// A product whose preferences folder does not exist yet: a fresh install.
setCompanyAndProduct("PLX Tests", "Fresh Install");
check(!isFile("fs.bin") && !isFile("keys.cs"), "nothing written yet");

// A stream object writes into missing folders and reads back by the same name.
%out = new FileStreamObject();
check(%out.open("saves/fs.bin", "write"), "stream opened for writing on a fresh install");
%out.writeLine("first line");
%out.close();
check(%out.open("saves/fs.bin", "read"), "stream opened for reading by the written name");
check(%out.readLine() $= "first line", "stream read back");
%out.close();
%out.delete();
check(isFile("saves/fs.bin"), "isFile sees the stream's file");

// Exported variables execute back at once.
$pref::scriptWrites::value = "kept";
export("$pref::scriptWrites::*", "settings/prefs.cs");
$pref::scriptWrites::value = "";
check(isFile("settings/prefs.cs"), "isFile sees the export");
check(exec("settings/prefs.cs"), "exec of the export");
check($pref::scriptWrites::value $= "kept", "exported value restored");
%in = new FileObject();
check(%in.openForRead("settings/prefs.cs"), "a file object reads the export");
check(strstr(%in.readLine(), "$pref::scriptWrites::value") == 0, "export line read");
%in.delete();

// Key bindings save under a plain name and execute back.
new ActionMap(WritesMap);
WritesMap.bind(keyboard, "space", jumpCommand);
WritesMap.save("keys.cs");
WritesMap.delete();
check(isFile("keys.cs"), "isFile sees the saved bindings");
check(exec("keys.cs") && isObject(WritesMap), "saved bindings execute back");
check(WritesMap.getCommand(keyboard, "space") $= "jumpCommand", "binding restored");

// The profiler's dump lands in the preferences folder too, once the loop pass ends.
profilerEnable(true);
profilerDumpToFile("profile/dump.txt");
function finish()
{
   check(isFile("profile/dump.txt"), "profiler dump written");
   quit();
}
schedule(100, 0, finish);
