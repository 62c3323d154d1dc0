// e2e-then: E2ECITY
// e2e-timeout: 120
// A user opens the demonstration city: while its tiles come in, the status
// bar shows "Loading the view: N of M tiles" beside a bar, and the display
// goes once every tile of the view is drawn, within seconds (the view draws
// at full speed while tiles are on their way, also when the window is not
// the active one, as here without a window manager).
include("lib/check.js");
var model = args[1];
var win = application.mainWindow();
var started = new Date().getTime();
check("the model opens", application.openModel(model));
// The display comes with the view's first frame.
var progress = null;
while (progress == null && (new Date().getTime() - started) < 30000) {
    progress = win.statusbar != null ? win.statusbar.TileLoadingProgress : null;
    if (progress == null)
        app.Sleep(0.02);
}
check("the status bar has the loading display", progress != null);
var seen = false, partial = false, done = -1, texts = [];
var pattern = /^Loading the view: (\d+) of (\d+) tiles$/;
while (progress != null && (new Date().getTime() - started) < 60000) {
    app.Sleep(0.05);
    if (progress.visible) {
        seen = true;
        var text = progress.TileLoadingText.text;
        var m = pattern.exec(text);
        if (texts.length < 5 || !m)
            texts.push(text);
        var bar = progress.TileLoadingBar;
        if (m && Number(m[1]) < Number(m[2]) && bar.value == Number(m[1]) && bar.maximum == Number(m[2]))
            partial = true;
    } else if (seen) {
        done = (new Date().getTime() - started) / 1000;
        break;
    }
}
print("loading texts: " + texts.join(" | ") + "; the view was whole after " + done + " s");
check("the loading was shown", seen);
check("it counted the tiles of the view in and wanted, the bar with it", partial);
check("every text reads as a count of tiles", texts.every(function(t) { return pattern.test(t); }));
check("the display went once the view was whole, within 15 s", done > 0 && done < 15);
report();
app.Exit();
