// Shared by the end-to-end scripts (include("lib/check.js")): checks that
// count what passed and name each one that failed, and the summary that
// scripts/e2e.sh reads ("E2E PASS" once no check failed).
var passed = 0, failed = 0;
function check(what, ok) {
    if (ok) { passed++; } else { failed++; print("FAILED: " + what); }
}

// Prints how many checks passed and failed, and "E2E PASS" when none
// failed; true then.
function report() {
    print(passed + " passed, " + failed + " failed");
    if (failed == 0)
        print("E2E PASS");
    return failed == 0;
}
