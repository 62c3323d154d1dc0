// e2e-then: E2ECITY
// e2e-timeout: 120
// A user's script and an import's mapping script call JSON.stringify on
// values that the engine's own function worked on for minutes, past every
// limit of the run: an object a million levels deep, and an array that
// holds another twice, forty times over (2^40 values to write). The script
// gets a RangeError at once; the mapping script is stopped by its time
// limit, and the import fails saying so. Ordinary values are written as
// before.
include("lib/check.js");
function seconds(since) {
    return (Date.now() - since) / 1000;
}

var start = Date.now();
var deep = {};
for (var i = 0; i < 1000000; ++i)
    deep = {a: deep};
var error = "";
try {
    JSON.stringify(deep);
} catch (e) {
    error = String(e);
}
check("a million levels are refused with a RangeError (" + error + ")",
      error == "RangeError: JSON.stringify: the value is nested deeper than 1000 levels");
check("at once (" + seconds(start) + " s)", seconds(start) < 20);
check("ordinary values are written as before",
      JSON.stringify({id: 7, name: "Town \"Hall\"", tags: ["a", null], at: new Date(0)}, null, 1) ==
          '{\n "id": 7,\n "name": "Town \\"Hall\\"",\n "tags": [\n  "a",\n  null\n ],\n "at": "1970-01-01T00:00:00.000Z"\n}');

// The mapping script of an import of the demonstration buildings.
var template = app.OpenModel(args[1]);
var config = new vlmr.NewModelConfig();
config.Name = "Mapped";
config.CoordSysWkt = template.CoordSysWkt;
config.Extent = template.Extent;
check("a new model", app.NewDocument(config, args[0] + "/mapped.sqlite") != null);
var providers = app.GetDataProviders(".gpkg");
var configs = providers[0].FileConnect(app.ActiveModel, file.FolderName(args[1]) + "/data/city.gpkg");
var buildings = null;
for (var c = 0; c < configs.length; ++c)
    if (configs[c].Name == "buildings")
        buildings = configs[c];
check("the buildings are offered", buildings != null);
buildings.TargetClassName = "Buildings";
buildings.ImportScript = "function Process(src, trg) { var a = []; for (var i = 0; i < 40; ++i) a = [a, a]; " +
                         "return JSON.stringify(a) != ''; }";
buildings.Save();
start = Date.now();
var result = buildings.Import();
print("import: " + app.LastError + " (" + seconds(start) + " s)");
check("the import fails", result === undefined);
check("saying the mapping script was stopped by its time (" + app.LastError + ")",
      app.LastError.indexOf("stopped after running for") >= 0);
check("within its limit and a little (" + seconds(start) + " s)", seconds(start) < 40);
check("nothing was imported", app.ActiveModelDb.Table("Buildings").QueryRowCount("") == 0);
report();
