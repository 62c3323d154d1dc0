// e2e-timeout: 60
// e2e-status: 7
// e2e-then: -script print("LATER GROUP RAN")
// A job ends with a status of its own: app.Exit(7) asks for it, the groups
// after it still run (the exit is carried out after the last group), and
// the process ends with 7. A status a process cannot have is an error the
// script can catch, and changes nothing.
include("lib/check.js");
function caught(f) {
    try { f(); return "no error"; } catch (e) { return String(e); }
}
check("a status above 255 is refused", caught(function() { app.Exit(256); }).indexOf("0 to 255") >= 0);
check("a negative status is refused", caught(function() { app.Exit(-1); }).indexOf("0 to 255") >= 0);
app.Exit(report() ? 7 : 1);
