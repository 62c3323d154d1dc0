// e2e-timeout: 60
// e2e-then: -script print("LAST GROUP RAN")
// A script asks the run to stay open after the last group: the run goes on,
// the handlers it connected keep working (the application's idle ticks
// reach it well after the last group), and it ends when the script calls
// app.Exit() from there. Dialogs wait for the user again once the groups
// are done.
include("lib/check.js");
check("dialogs are off while the groups run", application.useDialogsEnabled === false);
app.StayOpen();
var ticks = 0;
application.Idle.connect(function() {
    ++ticks;
    if (ticks < 4)
        return;
    check("dialogs wait for the user after the groups", application.useDialogsEnabled === true);
    report();
    app.Exit();
});
