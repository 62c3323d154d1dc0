// e2e-then: E2ECITY
// e2e-check: test "$(sqlite3 OUT/edits/Edits.sqlite 'SELECT count(*) FROM Buildings')" = "$(cat OUT/left.txt)"
// e2e-check: test "$(sqlite3 OUT/edits/Edits.sqlite "SELECT count(*) FROM Buildings WHERE FeatId = $(cat OUT/deleted.txt)")" = 0
// e2e-check: test "$(sqlite3 OUT/edits/Edits.sqlite "SELECT count(*) FROM pragma_table_info('Trees') WHERE name IN ('ModelScaleX', 'ModelScaleY', 'ModelScaleZ', 'ModelRotateZ')")" = 4
// e2e-check: test "$(sqlite3 OUT/edits/Edits.sqlite 'SELECT Sketch FROM City')" = 2D
// A user deletes a building of a new model with Edit > Delete, takes it
// back with Edit > Undo and deletes it again with Edit > Redo: the menu
// names what each undoes and redoes, and the model file holds what the
// last step left. A new model is made from the shipped template: its
// features carry the 3D model's scales and turn, and its sketches show.
include("lib/check.js");
var out = args[0];
var demo = args[1];
var data = file.FolderName(demo) + "/data/city.gpkg";
var win = application.mainWindow();

var template = app.OpenModel(demo);
var config = new vlmr.NewModelConfig();
config.Name = "Edits";
config.CoordSysWkt = template.CoordSysWkt;
config.Extent = template.Extent;
var doc = app.NewDocument(config, out + "/edits");
check("the model is made", doc != null);
var configs = app.GetDataProviders(".gpkg")[0].FileConnect(app.ActiveModel, data);
for (var i = 0; i < configs.length; ++i) {
    if (configs[i].Name != "buildings")
        continue;
    configs[i].TargetClassName = "Buildings";
    configs[i].Save();
    configs[i].Import();
}
app.GenerateTileCache(true);
var uri = doc.Uri;
app.CloseDocument(doc);
doc = app.OpenDocument(uri.substring(0, uri.length - 7));
check("the model opens again", doc != null);
var buildings = app.ActiveModelDb.Table("Buildings");
var count = buildings.QueryRowCount();
check("buildings were imported", count > 1);

var undo = win["Command.Edit.Undo"], redo = win["Command.Edit.Redo"];
check("Edit > Undo and Edit > Redo are there", undo != null && redo != null);
app.Sleep(0.5);
check("nothing to undo in a model just opened", !undo.enabled);

var classId = app.ActiveModelDb.TableIndex("Buildings");
var first = 1;
doc.ActiveSelectionSet.CombineFeature(0, classId, first);
win.action_Edit_Delete.trigger();
app.Sleep(0.5);
check("Edit > Delete deletes the selected building", buildings.QueryRowCount() == count - 1);
check("Edit > Undo names the delete", undo.enabled && undo.text == "Undo Delete Features");
undo.trigger();
app.Sleep(0.5);
check("Edit > Undo brings it back", buildings.QueryRowCount() == count);
check("Edit > Redo names the delete", redo.enabled && redo.text == "Redo Delete Features");
check("nothing left to undo", !undo.enabled);
redo.trigger();
app.Sleep(0.5);
check("Edit > Redo deletes it again", buildings.QueryRowCount() == count - 1);
file.WriteFile(out + "/left.txt", String(count - 1) + "\n");
file.WriteFile(out + "/deleted.txt", String(first) + "\n");
report();
app.Exit();
