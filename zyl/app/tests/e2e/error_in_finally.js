// e2e-timeout: 60
// e2e-status: 4
// e2e-expect-error: the job failed half-way
// e2e-stderr: error_in_finally.js:15: Error: the job failed half-way
// e2e-stderr:     work() at
// e2e-check: grep -q "JavaScript error: .*error_in_finally.js:15: Error: the job failed half-way" "$(find OUT/.. -name plenvia.log)"
// A job wraps its work in try { ... } finally { app.Exit(); }: an error in
// the work still ends the run with the status of a failed script (not the
// 0 of the exit), and names the file and line of the error with the
// script's stack on standard error and in the log.
include("lib/check.js");
check("args holds the output folder", args.length == 1);
report();
function work() {
    throw new Error("the job failed half-way");
}
try {
    work();
} finally {
    app.Exit();
}
