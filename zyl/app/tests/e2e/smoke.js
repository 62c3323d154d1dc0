// The program runs a command-line script: the global "args" holds the
// output folder, "print" reaches the log, the application answers, and
// app.Exit() called before the event loop ends the run once the loop starts.
include("lib/check.js");
check("args is an array of one", args instanceof Array && args.length == 1);
check("args[0] is the output folder", typeof args[0] == "string" && args[0].length > 0);
check("the application is named", application.name == "Plenvia 2012");
check("the version has four numbers", application.version.split(".").length == 4);
check("dialogs are off in a script run", application.useDialogsEnabled === false);
check("no testsuite without the testing menu", typeof testsuite == "undefined");
check("app is there", typeof app == "object" && typeof app.Exit == "function");
report();
app.Exit();
