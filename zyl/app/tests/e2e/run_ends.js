// e2e-timeout: 60
// e2e-never-printed: STILL RUNNING AFTER THE LAST GROUP
// e2e-check: PROGRAM --help > OUT/help.txt && grep -q "^Exit statuses:" OUT/help.txt && grep -qE "^  4 +a script failed" OUT/help.txt && grep -q "app.StayOpen()" OUT/help.txt
// e2e-check: PROGRAM --no-such-option 2> OUT/usage.txt; test $? -eq 64 && grep -q "^usage: plenvia" OUT/usage.txt
// e2e-check: for i in 1 2 3 4 5 6; do env HOME=OUT/../home XDG_CONFIG_HOME=OUT/../config XDG_DATA_HOME=OUT/../data timeout 60 XVFB PROGRAM --model OUT/none.sqlite -script 1 2> OUT/none$i.txt; s=$?; test $s -eq 5 && grep -q "no model at" OUT/none$i.txt || { echo "run $i: status $s"; cat OUT/none$i.txt; exit 1; }; done
// A user's job runs a script that does its work and returns without calling
// app.Exit(): the run ends by itself with status 0 once the last group has
// run, and the application's idle ticks never reach the script's handler.
// "plenvia --help" prints the usage with the exit statuses on standard
// output and ends with 0; a wrong option ends with the usage and status 64.
// A model that cannot be shown ends the run with status 5 every time, also
// while the graphics driver is still loading on its own thread (the exit
// met it there: a crash or a hang).
include("lib/check.js");
check("args holds the output folder", args.length == 1);
check("app offers StayOpen and Exit with a status", typeof app.StayOpen == "function" && typeof app.Exit == "function");
application.Idle.connect(function() { print("STILL RUNNING AFTER THE LAST GROUP"); });
report();
