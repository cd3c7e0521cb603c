// The built-in unit tests from script, their report captured by a
// ConsoleLogger and read back from the preferences folder.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("builtinTests: " @ %what);
}
setCompanyAndProduct("", "PLX Script Test");
// The component tests exec a plain script file.
setScriptHashing(false);

check(isFunction("unitTest_runTests"), "unitTest_runTests");
%log = new ConsoleLogger(UnitLog, "logs/builtinTests.log", false);
check(isObject(%log), "logger made");
check(!%log.attach(), "already attached");
unitTest_runTests("zip/");
unitTest_runTests("Types/Vector");
unitTest_runTests("Nothing/");
unitTest_runTests("Component");
warn("a warning for the log");
check(%log.detach(), "detach");
echo("not in the log");

%path = findFirstFile("*logs/builtinTests.log");
check(%path !$= "", "log file written below the preferences folder");
%file = new FileObject();
check(%file.openForRead(%path), "log file opened");
%text = "";
while (!%file.isEOF())
   %text = %text @ %file.readLine() @ "|";
%file.close();
%file.delete();

check(strstr(%text, "-- Running zip/ tests|") >= 0, "zip run started");
check(strstr(%text, "-- Testing: Zip/Write|") < strstr(%text, "-- Testing: Zip/Read|"), "zip order");
check(strstr(%text, "-- Testing: Zip/Read|") < strstr(%text, "-- Testing: Zip/Misc|"), "zip order");
check(strstr(%text, "** Failed") == -1, "no failures: " @ %text);
check(strstr(%text, "-- 1 test run (with 2 sub-tests)|-- No reported failures|") >= 0, "vector summary");
check(strstr(%text, "-- 0 tests run (with 0 sub-tests)|") >= 0, "empty run");
check(strstr(%text, "-- Testing: Component/MoreAdvancedComponent|") >= 0, "component tests ran");
check(strstr(%text, "-- 4 tests run") >= 0, "four component tests");
check(strstr(%text, "a warning for the log|") >= 0, "warning logged");
check(strstr(%text, "not in the log") == -1, "detached logger writes nothing");

// A logger for errors only.
%errors = new ConsoleLogger(ErrorLog, "logs/errors.log");
%errors.level = "error";
echo("plain");
error("bad thing");
%errors.delete();
%file = new FileObject();
check(%file.openForRead(findFirstFile("*logs/errors.log")), "error log");
check(%file.readLine() $= "bad thing" && %file.isEOF(), "only the error");
%file.delete();
quit();
