// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: test "$(sed -n 1p OUT/titles.txt)" = "Data Table: Buildings ($(sqlite3 OUT/city/city.sqlite 'SELECT count(*) FROM Buildings'))"
// e2e-check: test "$(sed -n 2p OUT/titles.txt)" = "Data Table: Roads ($(sqlite3 OUT/city/city.sqlite 'SELECT count(*) FROM Transportation'))"
// e2e-check: for p in searched picked road; do test "$(convert OUT/$p.png -fx '(b>0.6 && b<0.8 && r>0.3 && r<0.5 && g>0.45 && g<0.65) ? 1 : 0' -format '%[fx:mean>0.01]' info:)" = 1 || exit 1; done
// e2e-check: test "$(convert OUT/cleared.png -fx '(b>0.6 && b<0.8 && r>0.3 && r<0.5 && g>0.45 && g<0.65) ? 1 : 0' -format '%[fx:mean<0.001]' info:)" = 1
// The data table follows the selection made elsewhere: a quick search for a
// building far down the table turns the empty table to the buildings,
// highlights its row and scrolls to it; a building picked by a script (as a
// tool picks it in the view) moves the highlight; a road turns the table to
// the roads; an empty selection leaves no row highlighted. The table's
// highlight never changes the selection it follows.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
var db = app.ActiveModelDb;
win.action_Window_Data_Table.trigger();
app.Sleep(0.5);
var dock = win.findChild("DataTableDock");
var table = win.findChild("DataTableView");
check("the data table opens", dock != null && table != null && table.visible);
var field = win.findChild("QuickSearch");
var titles = [];
function picture(name) {
    app.Sleep(0.5);
    check("the table's picture " + name + " is taken", win.saveWidgetPicture(table, out + "/" + name + ".png"));
}

field.text = "Name = 'Building 200'";
field.returnPressed();
picture("searched");
titles.push(dock.windowTitle);
var selection = app.ActiveSelectionSet;
check("the search selects one building", selection.QueryCount() == 1);

// Picked in the view: the selection of another building.
selection.CombineFeature(0, db.TableIndex("Buildings"), 7);
picture("picked");
check("the table's highlight keeps the selection", selection.QueryCount() == 1 &&
      selection.QueryContains(db.TableIndex("Buildings"), 7));

selection.CombineFeature(0, db.TableIndex("Transportation"), 2);
picture("road");
titles.push(dock.windowTitle);

selection.Clear();
picture("cleared");
file.WriteFile(out + "/titles.txt", titles.join("\n") + "\n");
report();
app.Exit();
