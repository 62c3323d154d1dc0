// e2e-then: -script E2EDIR/groups/second_group.js OUT
// e2e-expect-error: first group stops here
// e2e-never-printed: SECOND GROUP RAN
// A command-line group that ends in an uncaught exception stops the groups
// after it (the second group's marker is never printed) and its text goes
// to standard error; the start-up goes on and the run ends by the exit
// asked for before the exception.
var passed = 0, failed = 0;
function check(what, ok) {
    if (ok) { passed++; } else { failed++; print("FAILED: " + what); }
}
check("args holds the output folder", args.length == 1);
print(passed + " passed, " + failed + " failed");
if (failed == 0)
    print("E2E PASS");
app.Exit();
throw new Error("first group stops here");
