// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/first E2ECITY && bash E2EDIR/tools/copy-city.sh OUT/second E2ECITY && mkdir -p OUT/new && CITYTOOL create OUT/new/new.sqlite --crs EPSG:32632 >/dev/null
// e2e-check: test "$(sed -n 1p OUT/titles.txt)" = "Data Table: Buildings ($(sqlite3 OUT/first/city.sqlite 'SELECT count(*) FROM Buildings'))"
// e2e-check: test "$(sed -n 2p OUT/titles.txt)" = "Data Table: Buildings ($(sqlite3 OUT/second/city.sqlite 'SELECT count(*) FROM Buildings'))"
// e2e-check: test "$(sed -n 3p OUT/titles.txt)" = "Data Table: Buildings (empty)"
// e2e-check: test "$(convert OUT/second.png -crop 100%x60%+0+40 -colorspace gray -format '%[fx:standard_deviation>0.05]' info:)" = 1
// The data table left shown when a model closes shows the next model's
// features of the layer it showed: the user turned it to the buildings of
// the first model, opened the second, and the
// table lists the second model's buildings, not an empty grid. A new model
// without buildings says so in the table's title.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the first model opens", application.openModel(out + "/first/city.sqlite"));
win.action_Window_Data_Table.trigger();
app.Sleep(0.5);
var dock = win.findChild("DataTableDock");
var field = win.findChild("QuickSearch");
field.text = "Name = 'Building 200'";
field.returnPressed();
app.Sleep(0.5);
var titles = [dock.windowTitle];
app.ActiveSelectionSet.Clear();

check("the second model opens", application.openModel(out + "/second/city.sqlite"));
app.Sleep(1);
var table = win.findChild("DataTableView");
check("the data table stays shown", dock.visible && table != null && table.visible);
titles.push(dock.windowTitle);
check("the table's picture is taken", win.saveWidgetPicture(table, out + "/second.png"));
win.saveWidgetPicture(win, out + "/window.png");

check("the new model opens", application.openModel(out + "/new/new.sqlite"));
app.Sleep(1);
titles.push(dock.windowTitle);
file.WriteFile(out + "/titles.txt", titles.join("\n") + "\n");
report();
app.Exit();
