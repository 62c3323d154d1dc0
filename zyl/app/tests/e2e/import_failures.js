// e2e-before: E2EDIR/tools/import-failures.sh OUT CITYTOOL
// e2e-check: E2EDIR/tools/same-messages.sh OUT/messages.txt OUT/cli.sqlite CITYTOOL
// A user's script imports sources that cannot be imported as they are: a
// shapefile without ".prj", 3D models that are not there, a file that is no
// database, a GeoPackage that is not there, one 6,000 km outside the model's
// area, and a configuration sent to a class the model lacks. Each call that
// fails gives an empty or undefined result with app.LastError naming the
// file and the cause (the same text plenvia-city prints for it); the far
// source imports with the warning plenvia-city gives; a palette raster, a
// rotated raster and an OBJ of one planar face import or say why.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
check("the model opens", application.openModel(folder + "/model.sqlite"));
var model = app.ActiveModel;
var told = [];
function provider(name) {
    var providers = app.GetDataProviders(name.substring(name.lastIndexOf(".")));
    return providers.length ? providers[0] : null;
}
// Connects and imports one file; returns what it was told.
function importFile(name) {
    var p = provider(name);
    if (p == null)
        return "no provider";
    var configs = p.FileConnect(model, src + name);
    if (configs.length == 0)
        return app.LastError;
    var result = configs[0].Import();
    if (result === undefined)
        return app.LastError;
    return result.Warnings.length ? result.Warnings[0] : "";
}

var failing = [
    ["noprj.shp", "has no coordinate system"],
    ["missing.obj", "no such file"],
    ["missing.dae", "no such file"],
    ["b.sqlite", "not a database"],
    ["missing.gpkg", "no such file"],
];
for (var i = 0; i < failing.length; ++i) {
    var name = failing[i][0];
    var text = name == "noprj.shp" ? (function() {
        // The shapefile's layer names no class: the script chooses one.
        var configs = provider(name).FileConnect(model, src + name);
        if (configs.length == 0)
            return app.LastError;
        configs[0].TargetClassName = "Buildings";
        return configs[0].Import() === undefined ? app.LastError : "";
    })() : importFile(name);
    print(name + ": " + text);
    check(name + " says which file", text.indexOf(src + name) >= 0);
    check(name + " says why (" + failing[i][1] + ")", text.indexOf(failing[i][1]) >= 0);
    told.push(src + name + "\t" + text + (name == "noprj.shp" ? "\t--class Buildings" : ""));
}

// Far away: imported, with the warning.
var far = importFile("far.gpkg");
print("far.gpkg: " + far);
check("the far source is imported with the warning naming it",
      far.indexOf(src + "far.gpkg") >= 0 && far.indexOf("km outside the model's extent") > 0);
told.push(src + "far.gpkg\t" + far);

// A class the model lacks: never complete, and the import says so.
var configs = provider("near.gpkg").FileConnect(model, src + "near.gpkg");
check("the near source connects", configs.length == 1);
if (configs.length == 1) {
    check("it is complete as connected", configs[0].IsComplete);
    check("it imports", configs[0].Import() !== undefined);
    configs[0].TargetClassName = "Castles";
    check("a class the model lacks is not complete, also once imported", !configs[0].IsComplete);
    check("its import is refused", configs[0].Import() === undefined);
    check("the refusal names the class and the file: " + app.LastError,
          app.LastError.indexOf("\"Castles\"") >= 0 && app.LastError.indexOf(src + "near.gpkg") >= 0);
}

// Rasters and a model that import, or say why.
var others = ["palette.tif", "rotated.tif", "flat.obj"];
for (var j = 0; j < others.length; ++j) {
    var p = provider(others[j]);
    var made = p.FileConnect(model, src + others[j]);
    var result = made.length ? made[0].Import() : undefined;
    var why = result === undefined ? app.LastError : "";
    print(others[j] + ": " + (result === undefined ? "not imported: " + why : result.InsertedFeatureCount + " inserted"));
    check(others[j] + " imports or says why naming the file",
          result !== undefined || why.indexOf(src + others[j]) >= 0);
}

file.WriteFile(folder + "/messages.txt", told.join("\n") + "\n");
report();
app.Exit();
