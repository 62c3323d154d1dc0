// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: test "$(compare -metric RMSE OUT/before.png OUT/regenerated.png null: 2>&1 | sed 's/.*(\(.*\)).*/\1/' | awk '{ print ($1 < 0.03) }')" = 1
// e2e-check: b() { convert "$1" -fx '((r>0.62 && g>0.58 && b>0.5 && r-b<0.18) || (r>0.35 && g<0.78*r && g>0.5*r && b<0.7*r && b>0.35*r)) ? 1 : 0' -format '%[fx:mean*100000]' info: | cut -d. -f1; }; deleted=$(b OUT/deleted.png); undone=$(b OUT/undone.png); all=$(b OUT/before.png); echo "buildings: all $all, deleted $deleted, right after the undo $undone"; test "$undone" -ge $((deleted * 95 / 100)) && test "$deleted" -lt $((all * 97 / 100))
// A user makes the demonstration city's tiles again with View > Regenerate
// (F5): the camera stays where it was, and a picture taken right after
// shows the city as before. Then 59 buildings spread over the town are
// deleted and the delete undone: a picture taken right after Edit > Undo
// shows the tiles as they were (without the buildings, until their new
// tiles are in), never a town without buildings.
include("lib/check.js");
include("lib/tiles.js");
var out = args[0];
var win = application.mainWindow();
check("the model opens", application.openModel(out + "/city/city.sqlite"));
app.Sleep(3);
app.CreateSnapshot(out + "/before.png", 480, 360);
win.action_View_Generate.trigger();
app.CreateSnapshot(out + "/regenerated.png", 480, 360);

var model = out + "/city/city.sqlite";
check("the regenerated tiles are all made", tilesMade(model));
var db = app.ActiveModelDb;
var buildings = db.Table("Buildings");
var count = buildings.QueryRowCount();
var selection = app.ActiveSelectionSet;
var classId = db.TableIndex("Buildings");
for (var i = 1; i <= 59; ++i)
    selection.CombineFeature(vlmr.Enums.Add, classId, i * 4);
check("59 buildings are selected", selection.QueryCount() == 59);
win.action_Edit_Delete.trigger();
check("they are deleted", buildings.QueryRowCount() == count - 59);
check("their tiles are made again", tilesMade(model));
app.CreateSnapshot(out + "/deleted.png", 480, 360);
win["Command.Edit.Undo"].trigger();
app.CreateSnapshot(out + "/undone.png", 480, 360);
check("the undo brings them back", buildings.QueryRowCount() == count);
check("and their tiles", tilesMade(model));
app.CreateSnapshot(out + "/back.png", 480, 360);
report();
app.Exit();
