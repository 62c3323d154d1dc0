// e2e-then: -script E2EDIR/groups/second_group.js OUT
// e2e-expect-error: first group stops here
// e2e-never-printed: SECOND GROUP RAN
// e2e-status: 4
// e2e-stderr: failing_group.js:14: Error: first group stops here
// A command-line group that ends in an uncaught exception stops the groups
// after it (the second group's marker is never printed) and its file, line
// and text go to standard error; the run ends with the status of a failed
// script, although the script asked for an exit before the exception.
include("lib/check.js");
check("args holds the output folder", args.length == 1);
report();
app.Exit();
throw new Error("first group stops here");
