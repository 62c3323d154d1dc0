// e2e-before: mkdir -p OUT/m && CITYTOOL create OUT/m/m.sqlite --crs EPSG:32632 >/dev/null && mkfifo OUT/pipe OUT/pipe.tif
// e2e-check: test "$(sqlite3 OUT/m/m.sqlite "SELECT count(*) FROM DataSources")" = 0
// e2e-timeout: 120
// A user drags a named pipe from the file manager over the window of an
// open model: the window neither looks into it (reading it would wait for
// a writer, and the window with it) nor takes it; one whose name says
// raster is taken, and the drop says it is no file to read. The model
// stays as it was.
include("lib/check.js");
include("lib/drop.js");
var folder = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(folder + "/m/m.sqlite"));
var seen = answerDropDialogs(win);
var start = Date.now();
check("a pipe whose name does not tell is refused", win.dropFiles([folder + "/pipe"]) == -1);
check("a pipe named as a raster gives no data source", win.dropFiles([folder + "/pipe.tif"]) == 0);
print("the drops took " + (Date.now() - start) + " ms");
check("the drops are answered at once", Date.now() - start < 20000);
check("nothing was offered for configuration", seen.reviews == 0);
report();
app.Exit();
