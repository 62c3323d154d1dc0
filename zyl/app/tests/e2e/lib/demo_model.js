// Shared by the end-to-end scripts (include("lib/demo_model.js")): a new
// model document in the demonstration city's system and extent, with the
// buildings of the demonstration GeoPackage imported.

// The document made at path (a folder, or a ".sqlite" file) and named name,
// or null; demo is the demonstration city's model file.
function demoModelWithBuildings(path, name, demo) {
    var template = app.OpenModel(demo);
    if (!template)
        return null;
    var config = new vlmr.NewModelConfig();
    config.Name = name;
    config.CoordSysWkt = template.CoordSysWkt;
    config.Extent = template.Extent;
    var doc = app.NewDocument(config, path);
    if (!doc)
        return null;
    var providers = app.GetDataProviders(".gpkg");
    var data = file.FolderName(demo) + "/data/city.gpkg";
    var configs = providers.length ? providers[0].FileConnect(app.ActiveModel, data) : [];
    var imported = null;
    for (var i = 0; i < configs.length; ++i) {
        if (configs[i].Name != "buildings")
            continue;
        configs[i].TargetClassName = "Buildings";
        configs[i].Save();
        imported = configs[i].Import();
    }
    return imported != null && imported.InsertedFeatureCount > 0 ? doc : null;
}
