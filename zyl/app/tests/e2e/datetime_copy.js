// e2e-then: E2ECITY
// e2e-timeout: 180
// e2e-check: d=$(sqlite3 -readonly OUT/Dated/Dated.sqlite 'SELECT DateOfImport FROM DataSources LIMIT 1'); test "$(date -u -d "${d%.*}" +%s)000" = "$(cat OUT/read.txt)"
// e2e-check: d=$(sqlite3 -readonly OUT/Dated/Dated.sqlite 'SELECT DateOfImport FROM DataSources LIMIT 1'); c=$(sqlite3 -readonly OUT/Dated/Dated.sqlite 'SELECT CreationDate FROM Buildings WHERE CreationDate IS NOT NULL LIMIT 1'); test "$(date -u -d "${d%.*}" +%s)" = "$(date -u -d "$c" +%s)"
// A script reads a date-time with a time of day (the import's date of a
// data source) and copies it into another row's date-time column: it reads
// as a Date at that moment (checked against sqlite3 and date), and the copy
// keeps the moment, time of day and all, instead of writing null over it.
include("lib/check.js");
var out = args[0];
var demo = args[1];
include("lib/demo_model.js");
var doc = demoModelWithBuildings(out + "/Dated", "Dated", demo);
check("the model is made with its buildings", doc != null);

var db = app.ActiveModelDb;
var sources = db.Table("DataSources");
sources.StartQuery();
var source = sources.Next();
var when = source ? source.DateOfImport : null;
sources.EndQuery();
check("the date of import reads as a Date", when instanceof Date && !isNaN(when.getTime()));
if (when instanceof Date)
    file.WriteFile(out + "/read.txt", String(when.getTime()), false);

// Copy it into a building's creation date.
var buildings = db.Table("Buildings");
buildings.StartQuery();
var first = buildings.Next();
var id = first ? first.FeatId : -1;
buildings.EndQuery();
var write = buildings.GetWriteRow();
write.Invalidate();
write.CreationDate = when;
check("the copy is written", buildings.UpdateFeature(write, id));
var copied = buildings.QueryFeature(id);
check("the copy reads as the same moment", copied != null && copied.CreationDate instanceof Date &&
      copied.CreationDate.getTime() == when.getTime());
buildings.EndQuery();
check("the document closes", app.CloseDocument(doc));
report();
