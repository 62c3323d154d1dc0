// e2e-timeout: 60
// e2e-then: -script E2EDIR/groups/broken_syntax.js -script print("GROUP AFTER THE BROKEN ONE RAN")
// e2e-status: 4
// e2e-expect-error: SyntaxError
// e2e-stderr: E2EDIR/groups/broken_syntax.js:3: SyntaxError
// e2e-never-printed: BROKEN SCRIPT RAN
// e2e-never-printed: GROUP AFTER THE BROKEN ONE RAN
// A job's second script does not parse: the run ends at once with the
// status of a failed script, naming the broken file and the line of the
// fault on standard error and in the log; nothing of it runs, and neither
// does the group after it.
include("lib/check.js");
check("args holds the output folder", args.length == 1);
report();
