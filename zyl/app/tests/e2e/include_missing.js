// e2e-timeout: 60
// e2e-status: 4
// e2e-expect-error: could not include the JS file
// e2e-stderr: could not include the JS file: E2EDIR/helpers/no such helper.js (no such file)
// e2e-stderr: include_missing.js:20: Error
// e2e-never-printed: AFTER THE INCLUDE
// A script includes a helper that is not there: the error names the file
// it looked for (relative to the script's folder, blanks and all) and why,
// a script can catch it, and uncaught it ends the run with the status of a
// failed script.
include("lib/check.js");
var message = "";
try {
    include("helpers/no such helper.js");
} catch (e) {
    message = e.message;
}
check("the caught error names the file", message.indexOf("helpers/no such helper.js (no such file)") >= 0);
report();
include("helpers/no such helper.js");
print("AFTER THE INCLUDE");
