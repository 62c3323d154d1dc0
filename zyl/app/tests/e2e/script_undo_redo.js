// e2e-then: E2ECITY
// e2e-check: test "$(sqlite3 -readonly OUT/undo/Undo.sqlite 'SELECT count(*) FROM Buildings')" = "$(cat OUT/left.txt)"
// e2e-check: test "$(sqlite3 -readonly OUT/undo/Undo.sqlite "SELECT count(*) FROM Buildings WHERE FeatId = $(cat OUT/deleted.txt)")" = 0
// e2e-check: test "$(git -C OUT/undo/Undo.files/git show --stat --format=%s HEAD | head -1)" = "Commit imported data."
// A script deletes a building and takes the delete back and does it again
// by the names of the Edit menu's commands, as the menu does; a command
// that has nothing to do answers false. Document.Modified says whether the
// model holds edits that no version of it holds: not after the import that
// made a version, yes after the delete, still after its Undo (taking an
// edit back is an edit too), and not once the next import made a version
// of them. The model file holds what the last step left.
include("lib/check.js");
var out = args[0];
var demo = args[1];
include("lib/demo_model.js");
var doc = demoModelWithBuildings(out + "/undo", "Undo", demo);
check("the model is made with its buildings", doc != null);
var buildings = app.ActiveModelDb.Table("Buildings");
var count = buildings.QueryRowCount();
check("the import made a version of everything: nothing is modified", doc.Modified === false);
check("nothing to undo: Undo answers false", application.ExecuteCommand("Command.Edit.Undo", {}) === false);
check("nothing to redo: Redo answers false", application.ExecuteCommand("Command.Edit.Redo", {}) === false);

var classId = app.ActiveModelDb.TableIndex("Buildings");
var first = 1;
doc.ActiveSelectionSet.CombineFeature(0, classId, first);
check("Edit > Delete by its name", application.ExecuteCommand("Command.Edit.Delete", {}) === true);
check("the building is deleted", buildings.QueryRowCount() == count - 1);
check("the delete is an edit no version holds", doc.Modified === true);

check("Edit > Undo by its name", application.ExecuteCommand("Command.Edit.Undo", {}) === true);
check("Undo brings the building back", buildings.QueryRowCount() == count);
check("an edit taken back still is one", doc.Modified === true);
check("nothing more to undo", application.ExecuteCommand("Command.Edit.Undo", {}) === false);
check("Edit > Redo by its name", application.ExecuteCommand("Command.Edit.Redo", {}) === true);
check("Redo deletes it again", buildings.QueryRowCount() == count - 1);

// The next import makes a version of the delete too.
var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, file.FolderName(demo) + "/data/city.gpkg");
var imported = null;
for (var i = 0; i < configs.length; ++i) {
    if (configs[i].Name != "water")
        continue;
    configs[i].TargetClassName = "WaterCovers";
    configs[i].Save();
    imported = configs[i].Import();
}
check("the water is imported", imported != null && imported.InsertedFeatureCount > 0);
check("after the import's version nothing is modified", doc.Modified === false);
check("the building stays deleted", buildings.QueryRowCount() == count - 1);
file.WriteFile(out + "/left.txt", String(count - 1) + "\n");
file.WriteFile(out + "/deleted.txt", String(first) + "\n");
report();
