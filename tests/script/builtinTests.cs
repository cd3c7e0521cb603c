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
// Zip/Write makes 5000 members, which the registry's own test covers; from
// script the quicker zip tests show the zip code runs through the registry.
unitTest_runTests("zip/r");
unitTest_runTests("ZIP/MISC");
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

check(strstr(%text, "-- Running zip/r tests|-- Testing: Zip/Read|") >= 0, "zip read run");
check(strstr(%text, "-- Running ZIP/MISC tests|-- Testing: Zip/Misc|") >= 0, "zip misc run");
check(strstr(%text, "** Failed") == -1, "no failures: " @ %text);
check(strstr(%text, "-- 1 test run (with 2 sub-tests)|-- No reported failures|") >= 0, "vector summary");
check(strstr(%text, "-- 0 tests run (with 0 sub-tests)|") >= 0, "empty run");
check(strstr(%text, "-- Testing: Component/MoreAdvancedComponent|") >= 0, "component tests ran");
check(strstr(%text, "-- 4 tests run") >= 0, "four component tests");
// The most recently registered test runs first.
%order = "Components/Composition Components/BehaviorComponent Components/SimpleComponent Component/MoreAdvancedComponent";
for (%i = 1; %i < getWordCount(%order); %i++)
   check(strstr(%text, "-- Testing: " @ getWord(%order, %i - 1) @ "|") < strstr(%text, "-- Testing: " @ getWord(%order, %i) @ "|"),
         "component test order");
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
