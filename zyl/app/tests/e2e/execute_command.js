// e2e-then: E2ECITY
// e2e-timeout: 180
// e2e-check: test "$(sqlite3 -readonly OUT/copies/Copy.sqlite 'SELECT Name FROM City')" = "Copy"
// e2e-check: test "$(sqlite3 -readonly OUT/copies/Copy.sqlite 'SELECT COUNT(*) FROM Buildings')" = "$(sqlite3 -readonly OUT/Source/Source.sqlite 'SELECT COUNT(*) FROM Buildings')"
// e2e-check: test "$(sqlite3 -readonly OUT/posted/Posted.sqlite 'SELECT Name FROM City')" = "Posted"
// A script runs the program's named commands with their arguments, as
// menus do without them: "Command.File.SaveAs" with a folder and a name
// writes the copy there (no dialog), now or posted for later.
include("lib/check.js");
var out = args[0];
var demo = args[1];
include("lib/demo_model.js");
var doc = demoModelWithBuildings(out + "/Source", "Source", demo);
check("the model is made with its buildings", doc != null);
var done = application.ExecuteCommand("Command.File.SaveAs",
                                      {"File.SaveAs.DataURI": out + "/copies", "File.SaveAs.Name": "Copy"});
check("Save As with its arguments succeeds", done === true);
check("the copy is there", file.FileExists(out + "/copies/Copy.sqlite"));
check("an unknown command fails", application.ExecuteCommand("Command.No.Such", {"x": 1}) === false);

check("a posted command is accepted", application.PostExecuteCommand("Command.File.SaveAs",
      {"File.SaveAs.DataURI": out + "/posted", "File.SaveAs.Name": "Posted"}) === true);
app.Sleep(1);
for (var w = 0; w < 60 && !file.FileExists(out + "/posted/Posted.sqlite"); ++w)
    app.Sleep(0.5);
check("the posted copy is there once the event loop ran it", file.FileExists(out + "/posted/Posted.sqlite"));
report();
