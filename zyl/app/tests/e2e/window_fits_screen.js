// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: read x y w h shown < OUT/window.txt && test $((y + h)) -le 1024 && test "$shown" = 4
// e2e-check: mkdir -p OUT/laptop && env HOME=OUT/../home XDG_CONFIG_HOME=OUT/../config XDG_DATA_HOME=OUT/../data timeout 120 XVFB -s "-screen 0 1280x768x24" PROGRAM -script E2EDIR/window_fits_screen.js OUT/laptop OUT/city/city.sqlite >/dev/null 2>&1 && read x y w h shown < OUT/laptop/window.txt && test $((y + h)) -le 768 && test "$shown" = 4 || { cat OUT/laptop/window.txt; exit 1; }
// e2e-check: mkdir -p OUT/again && env HOME=OUT/../home XDG_CONFIG_HOME=OUT/../config XDG_DATA_HOME=OUT/../data timeout 120 XVFB -s "-screen 0 1280x768x24" PROGRAM -script E2EDIR/window_fits_screen.js OUT/again OUT/city/city.sqlite again >/dev/null 2>&1 && read x y w h shown < OUT/again/window.txt && test $((y + h)) -le 768 || { cat OUT/again/window.txt; exit 1; }
// With the Model Explorer, the Properties, the Proposals and the Data Table
// shown together the window stays inside its screen, on a 1280 by 1024
// screen and on a laptop's 1280 by 768 one (the run again, from a check):
// the docks share the room of their area (as tabs where they cannot stand
// one above the other) instead of growing the window past the screen's
// bottom with its status bar. Each of the four panels stays open. The
// next start on the laptop (a third run, "again") restores the window
// inside the screen too.
include("lib/check.js");
var out = args[0];
var model = args.length > 1 ? args[1] : out + "/city/city.sqlite";
var win = application.mainWindow();
check("the model opens", application.openModel(model));
var actions = ["action_Window_Model_Explorer", "action_Window_Inspector", "action_Window_Proposal",
               "action_Window_Data_Table"];
var again = args.length > 2 && args[2] == "again";
actions.forEach(function(name) {
    if (again)
        return;
    if (!win[name].checked)
        win[name].trigger();
    app.Sleep(0.3);
});
var field = win.findChild("QuickSearch");
field.text = "Name = 'Building 200'";
field.returnPressed();
app.Sleep(1);
var shown = actions.filter(function(name) { return win[name].checked; }).length;
check("the window's picture is taken", win.saveWidgetPicture(win, out + "/window.png"));
file.WriteFile(out + "/window.txt", [win.x, win.y, win.width, win.height, shown].join(" ") + "\n");
report();
app.Exit();
