// e2e-before: E2EDIR/tools/failing-calls.sh OUT
// e2e-before: CITYTOOL create OUT/cli.sqlite --crs EPSG:32632 >/dev/null && CITYTOOL import OUT/cli.sqlite OUT/src/half.tif >/dev/null && { CITYTOOL generate OUT/cli.sqlite >OUT/cli-generate.txt 2>&1 || true; }
// e2e-check: grep -F "tiles could not be made and are left empty (the first: Coordinate transformation failed)" OUT/cli-generate.txt
// e2e-check: grep -F "tiles could not be made and are left empty (the first: Coordinate transformation failed)" OUT/generate.txt
// e2e-before: for t in xdg-open google-chrome firefox mozilla opera; do if command -v $t >/dev/null; then touch OUT/opener; fi; done; if [ -n "${BROWSER:-}${DEFAULT_BROWSER:-}" ]; then touch OUT/opener; fi
// e2e-timeout: 180
// A user's script meets calls that fail, across the API: each tells why,
// in the way its kind of call does (API.md, "When a call fails"): a thrown
// error with the cause, or an empty result with the cause in app.LastError;
// app.LastError holds the cause either way. The generation of a model
// stretched over half the earth by a raster says what plenvia-city says.
include("lib/check.js");
var out = args[0];
var src = out + "/src/";
var config = new vlmr.NewModelConfig();
config.Name = "Fails";
config.CoordSysWkt = "EPSG:32632";
var doc = app.NewDocument(config, out + "/fails.sqlite");
check("the model opens as the document", doc != null);
var model = app.ActiveModel;
function providerOf(name) {
    return app.GetDataProviders(name.substring(name.lastIndexOf(".")))[0];
}
var near = providerOf("near.gpkg").FileConnect(model, src + "near.gpkg");
check("the buildings connect", near.length == 1);
near[0].TargetClassName = "Buildings";
check("the buildings import", near[0].Import() !== undefined);
var db = app.ActiveModelDb;
var buildings = db.Table("Buildings");
var write = buildings.GetWriteRow();
var selection = app.ActiveSelectionSet;
var win = application.mainWindow();
selection.AddAllFeatures(model.Db.GetClassID("Buildings"));
var selectedBuildings = selection.GetFeatureSet(model.Db.GetClassID("Buildings"), false).QueryCount();

// [what, "throws" or "result", the call, the cause that must be told]. A
// "result" call must give an empty result (null, undefined, false, an
// empty array or text).
var calls = [
    ["a model without its configuration", "throws", function() { return app.NewModel(null, out + "/x"); },
     "wrong argument type in call to NewCityModel"],
    ["an exit status no process ends with", "throws", function() { return app.Exit(300); },
     "the status 300 is not one a process can end with"],
    ["a theme that is none", "throws", function() { return app.Themes.AddTheme(null); },
     "wrong argument type in call to AddTheme"],
    ["a model that is not there", "result", function() { return app.OpenModel(out + "/nothing"); },
     "OpenModel: the model " + out + "/nothing.sqlite cannot be opened"],
    ["a model in a folder that is not there", "result",
     function() { return app.NewModel(config, out + "/missing/new.sqlite"); },
     "NewModel: no model was made at " + out + "/missing/new.sqlite"],
    ["a model where the open one is", "result", function() { return app.NewModel(config, out + "/fails.sqlite"); },
     "NewModel: no model was made at " + out + "/fails.sqlite: a model is open at " + out +
     "/fails.sqlite already; a new model needs a new file"],
    ["a model where one is", "result", function() { return app.NewModel(config, out + "/cli.sqlite"); },
     "NewModel: no model was made at " + out + "/cli.sqlite: Model database already exists at the given location"],
    ["a document of a model that is not there", "result",
     function() { return app.OpenDocument(out + "/nothing.sqlite"); },
     "OpenDocument: the model " + out + "/nothing.sqlite cannot be opened"],
    ["a data source that is not there", "result", function() { return vexa.OpenDb(out + "/nothing.gpkg"); },
     "vexa.OpenDb: no data source can be opened at " + out + "/nothing.gpkg"],
    ["a table the model lacks", "result", function() { return db.Table("Castles"); },
     "has no table \"Castles\""],
    ["a feature set of no class", "result", function() { return model.Db.CreateFeatureSet(999); },
     "CreateFeatureSet: the model has no class of id 999"],
    ["a GeoPackage that is not there", "result",
     function() { return providerOf("missing.gpkg").FileConnect(model, src + "missing.gpkg"); }, "no such file"],
    ["an OBJ of lines", "result",
     function() { return providerOf("lines.obj").FileConnect(model, src + "lines.obj")[0].Import(); },
     "it holds no triangle: its faces are 2 lines or points"],
    ["a snapshot into a folder that is not there", "throws",
     function() { return app.CreateSnapshot(out + "/missing/shot.png", 100, 100); },
     "The snapshot " + out + "/missing/shot.png was not written: the folder " + out + "/missing does not exist"],
    ["a snapshot of no size", "throws", function() { return app.CreateSnapshot(out + "/shot.png", 0, 100); },
     "the size 0 x 100 is not one of 1 to 4096 pixels a side"],
    ["a snapshot without an extension", "throws", function() { return app.CreateSnapshot(out + "/shot", 100, 100); },
     "its name has no extension, which names the format"],
    ["a text into a number column", "throws", function() { write.RoofHeight = "tall"; },
     "cannot write \"tall\" into the number column RoofHeight of Buildings"],
    ["a name that is no column", "throws", function() { write.RoofHeigth = 12; },
     "Buildings has no column \"RoofHeigth\": 12 is not written"],
    ["a write into a query's row", "throws",
     function() { buildings.StartQuery(); var row = buildings.Next(); buildings.EndQuery(); row.Name = "x"; },
     "a row read from Buildings cannot be written"],
    ["a row of an id that is taken", "throws", function() {
        buildings.StartQuery(); var id = buildings.Next().FeatId; buildings.EndQuery();
        write.Invalidate(); write.FeatId = id; return buildings.Insert(write);
    }, "table Buildings: the row was not inserted: SQLite statement failed: UNIQUE constraint failed"],
    ["a count of a filter that names no column", "throws",
     function() { return buildings.QueryRowCount("NoSuchColumn = 1"); },
     "table Buildings: the rows cannot be counted: The class 'Buildings' has no property 'NoSuchColumn'"],
    ["a selection of a class by a filter that names no column of it", "throws",
     function() { selection.CombineFilter(vlmr.Enums.Set, "NoSuchColumn = 1", model.Db.GetClassID("Buildings")); },
     "CombineFilter: the filter selects nothing of its class: Buildings: property not found: NoSuchColumn"],
    ["a feature set's filter that names no column of its class", "throws", function() {
        selection.GetFeatureSet(model.Db.GetClassID("Buildings"), true).CombineFilter(vlmr.Enums.Add, "Heigth > 3");
    }, "CombineFilter: the filter selects nothing of its class: Buildings: property not found: Heigth"],
    ["a test for rows of a filter that names no column", "throws",
     function() { return buildings.QueryIsEmpty("NoSuchColumn = 1"); },
     "table Buildings: the query cannot be run: The class 'Buildings' has no property 'NoSuchColumn'"],
    ["an extent of a filter that names no column", "throws",
     function() { return buildings.QueryExtent("NoSuchHeight > 1"); },
     "table Buildings: the query cannot be run: The class 'Buildings' has no property 'NoSuchHeight'"],
    ["an export into a folder that is not there", "throws",
     function() { return model.ExportModel(out + "/missing/export.ybx", selection); },
     "ExportModel: " + out + "/missing/export.ybx was not written"],
    ["a configuration that is not stored", "throws", function() { return near[0].Read(99999); },
     "Read: no configuration 99999 in the model"],
    ["a storyboard file that is none", "throws", function() { return app.Reelcast.LoadSequence(src + "broken.xml", true); },
     "LoadSequence: the storyboard file " + src + "broken.xml cannot be read"],
    ["a reprojection into no system", "result",
     function() { return new Geometry(new vlmr.Vec2d(500000, 5500000)).Reproject("EPSG:32632", "nothing"); },
     "Reproject: no transform from \"EPSG:32632\" to \"nothing\""],
    ["a reprojection of a point that has no place in the target system", "result",
     function() { return new Geometry(new vlmr.Vec2d(1e9, 2)).Reproject("EPSG:32632", "EPSG:4326"); },
     "Reproject: this geometry (1 points) cannot be carried from \"EPSG:32632\" to \"EPSG:4326\""],
    ["a longitude and latitude that are none into the model's system", "result",
     function() { return app.ReprojectPointLL84ToDb(new vlmr.Vec2d(500, 500)); },
     "ReprojectPointLL84ToDb: the point (500, 500) has no place in the model's system"],
    ["a point given as two numbers", "throws", function() { return app.ReprojectPointLL84ToDb(500, 500); },
     "wrong argument type in call to ReprojectPointLL84ToDb"],
    ["a box given as no box", "throws", function() { return app.ReprojectBBoxDbToLL84(null); },
     "wrong argument type in call to ReprojectBBoxDbToLL84"],
    ["a box of no place on the earth into the model's system", "result",
     function() { return app.ReprojectBBoxLL84ToDb(new vlmr.BBox2d(400, 400, 500, 500)); },
     "ReprojectBBoxLL84ToDb: the box (400, 400) - (500, 500) has no place in the model's system"],
    ["a file removed that is not there", "result", function() { return file.RemoveFile(out + "/nothing.txt"); },
     "file.RemoveFile: " + out + "/nothing.txt: no such file"],
    ["a file read that is not there", "result", function() { return file.ReadFile(out + "/nothing.txt"); },
     "file.ReadFile: " + out + "/nothing.txt: it cannot be read"],
    ["a file written into a folder that is not there", "result",
     function() { return file.WriteFile(out + "/missing/f.txt", "x"); },
     "file.WriteFile: " + out + "/missing/f.txt: it cannot be opened for writing"],
    ["entries of a folder that is not there", "result",
     function() { var found = []; file.MatchingEntries(found, out + "/nothing", "*"); return found; },
     "file.MatchingEntries: " + out + "/nothing: no such folder"],
    ["a form that is none", "result", function() { return ui.LoadForm(src + "form.ui"); },
     "ui.LoadForm: " + src + "form.ui holds no form"],
    ["a script file that is not there", "throws", function() { include(out + "/nothing.js"); },
     "could not include the JS file: " + out + "/nothing.js (no such file)"],
    ["a picture into a folder that is not there", "throws",
     function() { return win.saveWidgetPicture(win, out + "/missing/window.png"); },
     "saveWidgetPicture: the picture of AtelioMainWindow was not written to " + out +
     "/missing/window.png: the folder " + out + "/missing does not exist"],
    ["a picture where a folder is", "throws", function() { return win.saveWidgetPicture(win, src + "taken.png"); },
     "saveWidgetPicture: the picture of AtelioMainWindow was not written to " + src +
     "taken.png: cannot be written: a folder has its name"],
    ["a picture of a widget that is not there", "throws",
     function() { return win.saveWidgetPicture(win.findChild("NoSuchDock"), out + "/dock.png"); },
     "wrong argument type in call to saveWidgetPicture: null is no widget"],
    ["a picture of what is no widget", "throws",
     function() { return win.saveWidgetPicture(app, out + "/app.png"); }, "is no widget"],
    ["a picture without an extension", "throws", function() { return win.saveWidgetPicture(win, out + "/window"); },
     "/window: its name has no extension, which names the format (one of "],
    ["a picture in a format Qt cannot write", "throws",
     function() { return win.saveWidgetPicture(win, out + "/window.gif"); }, "there is no image format \"gif\""],
    ["files given as a text", "throws",
     function() { return providerOf("near.gpkg").FilesConnect(model, src + "near.gpkg"); },
     "wrong argument type in call to FilesConnect"],
    ["a command that is none, named without arguments", "result",
     function() { return application.ExecuteCommand("Command.No.Such"); }, "There is no command Command.No.Such"],
    ["a command that is none", "result", function() { return application.ExecuteCommand("Command.No.Such", {}); },
     "There is no command Command.No.Such"],
    ["a model the window cannot open", "result", function() { return application.openModel(out + "/nothing.sqlite"); },
     "openModel: the model " + out + "/nothing.sqlite cannot be opened"],
    ["a command that cannot run now", "result",
     function() { return application.ExecuteCommand("Command.Edit.Redo", {}); },
     "The command Command.Edit.Redo cannot run now"],
    ["an address that is none", "result", function() { return app.OpenUrl(""); },
     "OpenUrl: \"\" was not opened: \"\" is no address"],
    ["a local file that is not there", "result",
     function() { return app.OpenUrl("file://" + out + "/nothing.pdf"); },
     "was not opened: no such file: " + out + "/nothing.pdf"],
];
// Where no program opens addresses (no xdg-open, no browser Qt would
// start), an address says so; elsewhere it would open a browser.
if (!file.FileExists(out + "/opener"))
    calls.push(["an address without a program to open it", "result",
                function() { return app.OpenUrl("https://example.org/city"); },
                "OpenUrl: \"https://example.org/city\" was not opened: no program opens addresses on this " +
                "system: xdg-open is not installed"]);

function empty(value) {
    return value === null || value === undefined || value === false || value === "" ||
        (value instanceof Array && value.length == 0);
}
for (var i = 0; i < calls.length; ++i) {
    var what = calls[i][0], how = calls[i][1], call = calls[i][2], cause = calls[i][3];
    var result, thrown = null;
    try {
        result = call();
    } catch (e) {
        thrown = String(e.message !== undefined ? e.message : e);
    }
    var told = how == "throws" ? thrown : app.LastError;
    print(what + ": " + (thrown !== null ? "threw " + thrown : "gave " + result + ", LastError " + app.LastError));
    if (how == "throws")
        check(what + " throws", thrown !== null);
    else
        check(what + " gives an empty result and throws nothing", thrown === null && empty(result));
    check(what + " says why (" + cause + ")", told !== null && told.indexOf(cause) >= 0);
    check(what + ": app.LastError holds the cause", app.LastError.indexOf(cause) >= 0);
}

// A call of the result kind that works empties app.LastError.
check("a model that opens", app.OpenModel(out + "/fails.sqlite") !== null);
check("app.LastError is empty after it", app.LastError === "");
// So does a command that runs.
check("a command that fails", application.ExecuteCommand("Command.No.Such", {}) === false && app.LastError !== "");
check("a command that runs", application.ExecuteCommand("Command.View.Statusbar", {"checked": true}) === true);
check("app.LastError is empty after the command", app.LastError === "");
// The refused filters left the selection as it was.
check("the refused filters left the selection as it was (" + selectedBuildings + " buildings)", selectedBuildings > 0 &&
      selection.GetFeatureSet(model.Db.GetClassID("Buildings"), false).QueryCount() == selectedBuildings);
// The rows kept nothing of the refused writes.
check("the refused text left the row's height alone", write.RoofHeight !== "tall");

// A raster over half the earth stretches the model over it: its tiles
// cannot be made, and the generation says so, as plenvia-city does.
var half = providerOf("half.tif").FileConnect(model, src + "half.tif");
check("the raster imports", half.length == 1 && half[0].Import() !== undefined);
var generation = null;
try {
    app.GenerateTileCache(true);
} catch (e) {
    generation = String(e.message);
}
print("GenerateTileCache: " + generation);
check("a generation that cannot make the tiles throws", generation !== null);
check("it names the tiles and the first cause",
      generation !== null && generation.indexOf("GenerateTileCache: ") == 0 &&
          generation.indexOf("tiles could not be made and are left empty (the first: Coordinate transformation " +
                             "failed)") > 0);
check("app.LastError holds it", generation !== null && app.LastError == generation);
file.WriteFile(out + "/generate.txt", String(generation) + "\n");
// A picture that can be written is, and says so.
check("a picture of the window is written", win.saveWidgetPicture(win, out + "/window.png") === true);
check("it is there", file.FileExists(out + "/window.png"));

report();
app.Exit();
