// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: test "$(cat OUT/caption.txt)" = "$(sqlite3 OUT/city/city.sqlite "SELECT 'Buildings (' || count(*) || ')' FROM Buildings WHERE Name = 'Building 42'")"
// e2e-check: test "$(cat OUT/used.txt)" = "$(sqlite3 OUT/city/city.sqlite "SELECT position FROM vexa_pvdata_classes WHERE name = 'Buildings'")"
// e2e-check: test "$(cat OUT/selected.txt)" = "$(sqlite3 OUT/city/city.sqlite "SELECT FeatId FROM Buildings WHERE Name = 'Building 42'")"
// e2e-check: test "$(cat OUT/all-caption.txt)" = "$(sqlite3 OUT/city/city.sqlite "SELECT 'Multiple Classes (' || ((SELECT count(*) FROM Buildings WHERE NOT Name IS NULL) + (SELECT count(*) FROM Transportation WHERE NOT Name IS NULL) + (SELECT count(*) FROM WaterCovers WHERE NOT Name IS NULL)) || ')'")"
// A user types a filter into the quick search and presses Return: the
// selection holds building 42 alone, and everywhere it is read (the
// Properties panel's heading, a script's SelectionSet) it names the one
// class that holds it, not every class the filter was tried on. A filter
// that matches features of several classes names them all.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
win.action_Window_Inspector.trigger();
app.Sleep(0.3);
var panel = win.findChild("CityObjectPropertyDialogClass");
check("the Properties panel opens", panel != null && panel.visible);
var caption = panel.findChild("nameLabel");
var field = win.findChild("QuickSearch");
check("the quick search is on the toolbar", field != null);

function search(text) {
    field.text = text;
    field.returnPressed();
    // The panel shows the selection once its short delay has run.
    app.Sleep(1.0);
}

search("Name = 'Building 42'");
var selection = app.ActiveSelectionSet;
var used = selection.UsedClassIDs;
check("one class takes part in the selection", used.length == 1);
check("one feature is selected", selection.QueryCount() == 1);
var ids = [];
selection.GetFeatureSet(used[0], false).QueryFeatureIDs(ids);
file.WriteFile(out + "/caption.txt", caption.text + "\n");
file.WriteFile(out + "/used.txt", used.join(",") + "\n");
file.WriteFile(out + "/selected.txt", ids.join(",") + "\n");
check("the Properties heading names the building's class", caption.text == "Buildings (1)");

// Every feature with a name: buildings, roads and the river.
search("NOT Name NULL");
file.WriteFile(out + "/all-caption.txt", caption.text + "\n");
check("several classes take part", app.ActiveSelectionSet.UsedClassIDs.length == 3);
report();
app.Exit();
