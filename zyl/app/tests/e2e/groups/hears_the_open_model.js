// The second group of late_engine_signals.js: made while the model is open,
// it connects to the application's relayed signals and changes the
// selection through the window's menu.
include("../lib/check.js");
var win = application.mainWindow();
var heard = { will: 0, changed: 0 };
app.SelectionWillChange.connect(function(classID) { heard.will++; });
app.SelectionChanged.connect(function(classID) { heard.changed++; });
check("a document is open", app.ActiveDocument() != null);
app.Sleep(0.5);
check("Select All is offered", win.action_Edit_Select_All.enabled);
win.action_Edit_Select_All.trigger();
app.Sleep(0.5);
check("something is selected", !app.ActiveSelectionSet.QueryIsEmpty());
win.action_Edit_Unselect_All.trigger();
app.Sleep(0.5);
print("heard " + heard.will + " SelectionWillChange and " + heard.changed + " SelectionChanged");
check("SelectionWillChange is heard", heard.will >= 1);
check("SelectionChanged is heard for both changes", heard.changed >= 2);
report();
