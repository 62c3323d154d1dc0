// e2e-before: E2EDIR/tools/import-table.sh OUT CITYTOOL
// e2e-check: E2EDIR/tools/compare-models.sh OUT/cli.sqlite OUT/fe.sqlite
// A user drops a table of files from the file manager on the main window
// (a shapefile, a GeoPackage with two layers, GeoJSON, an elevation raster,
// LandXML, an OBJ model with its ".pos" file, an exchange file): the files
// are connected in the background, the two layers of the GeoPackage are
// offered for choosing, the new data sources come up for configuration, and
// "Close && Refresh" imports them. The model then holds, row by row, what
// plenvia-city imports from the same files.
include("lib/check.js");
include("lib/drop.js");
var folder = args[0];
var src = folder + "/src/";
var win = application.mainWindow();
check("the model opens", application.openModel(folder + "/fe.sqlite"));
var seen = answerDropDialogs(win);
var files = ["roads.shp", "city.gpkg", "trees.geojson", "dem.tif", "ground.xml", "tower.obj", "pipes.pvx"];
var paths = [];
for (var i = 0; i < files.length; ++i)
    paths.push(src + files[i]);
var stored = win.dropFiles(paths);
print("data sources from the dropped files: " + stored);
check("every layer of every file became a data source", stored == 8);
check("the GeoPackage's two layers were offered for choosing once", seen.choices == 1);
check("the new data sources came up for configuration once", seen.reviews == 1);
report();
app.Exit();
