// e2e-before: E2EDIR/tools/import-table.sh OUT CITYTOOL
// e2e-check: E2EDIR/tools/compare-models.sh OUT/cli.sqlite OUT/fe.sqlite
// A user who automates imports connects a table of files (a shapefile, a
// GeoPackage with two layers, GeoJSON, an elevation raster, LandXML, an OBJ
// model with its ".pos" file, an exchange file) through the script API's
// providers and imports each configuration: the model then holds, row by
// row, what plenvia-city imports from the same files.
include("lib/check.js");
var folder = args[0];
var src = folder + "/src/";
check("the model opens", application.openModel(folder + "/fe.sqlite"));
var model = app.ActiveModel;
var files = ["roads.shp", "city.gpkg", "trees.geojson", "dem.tif", "ground.xml", "tower.obj", "pipes.pvx"];
// A file's extension may have several providers (".xml": rasters and
// LandXML); the script takes the one it means.
var wanted = { "ground.xml": "LandXML" };
for (var i = 0; i < files.length; ++i) {
    var name = files[i];
    var providers = app.GetDataProviders(name.substring(name.lastIndexOf(".")));
    var provider = providers[0];
    for (var p = 0; p < providers.length; ++p)
        if (providers[p].Name == wanted[name])
            provider = providers[p];
    check(name + " has a provider", provider != null);
    if (provider == null)
        continue;
    var configs = provider.FileConnect(model, src + name);
    check(name + " gives configurations (" + app.LastError + ")", configs.length > 0 && app.LastError == "");
    for (var c = 0; c < configs.length; ++c) {
        var result = configs[c].Import();
        check("the import of " + name + " (" + configs[c].Name + ") works: " + app.LastError, result !== undefined);
        if (result !== undefined)
            print(name + " (" + configs[c].Name + ") into " + configs[c].TargetClassName + ": " +
                  result.InsertedFeatureCount + " inserted");
    }
}
report();
app.Exit();
