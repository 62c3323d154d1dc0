// e2e-before: CITYTOOL create OUT/m.sqlite --crs EPSG:32632 >/dev/null
// e2e-before: printf '%s' '{"type":"FeatureCollection","name":"Buildings","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32632"}},"features":[{"type":"Feature","properties":{"id":"a"},"geometry":{"type":"Polygon","coordinates":[[[500000,5500000],[500020,5500000],[500020,5500020],[500000,5500000]]]}},{"type":"Feature","properties":{"id":"b"},"geometry":{"type":"Polygon","coordinates":[[[500040,5500000],[500060,5500000],[500060,5500020],[500040,5500000]]]}}]}' >OUT/Buildings.geojson
// e2e-before: mkdir -p OUT/m.files/git/exploded && echo 'in the way' >OUT/m.files/git/exploded/Buildings
// e2e-before: CITYTOOL import OUT/m.sqlite OUT/Buildings.geojson 2>OUT/first.txt; test $? = 1 && grep -q 'but their version could not be made' OUT/first.txt
// e2e-before: rm OUT/m.files/git/exploded/Buildings
// e2e-check: test "$(sqlite3 OUT/m.sqlite 'SELECT count(*) FROM DataSources')" = 1
// e2e-check: test "$(sqlite3 OUT/m.sqlite 'SELECT count(*) FROM Buildings')" = 2
// e2e-check: test "$(git -C OUT/m.files/git log --format=%B | grep -c '^Features: 2 inserted')" = 1
// e2e-check: test "$(git -C OUT/m.files/git log --format=%B | grep -c '^Features: 0 inserted, 0 updated, 0 removed')" = 0
// e2e-check: git -C OUT/m.files/git log --format=%s | grep -qx 'Commit the changes made before the import of Buildings.'
// A model whose last import stored its features but could not make their
// version (here a file stood where the version's feature files go, as a
// full disk keeps them from being written): when the user opens it in the
// window, the version is made and the window says so. A script then
// connects the same file twice and imports it each time: the second import
// compares the features of the source the first stored, adds no second
// source and imports nothing again; what the window changed when it opened
// the model (its first layers) gets a version of its own, not the import's.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
var told = [];
win.DialogOpened.connect(function(dialog) {
    told.push(dialog.windowTitle + ": " + dialog.text);
    dialog.accept();
});
check("the model opens", application.openModel(out + "/m.sqlite"));
check("the window says which version was made now (" + told.join(" | ") + ")",
      told.length == 1 && told[0].indexOf("Versions Made Now: ") == 0 &&
      told[0].indexOf("Commit imported data.") > 0 && told[0].indexOf("Source: Buildings (") > 0);

var provider = app.GetDataProviders(".geojson")[0];
var results = [];
for (var run = 0; run < 2; ++run) {
    var configs = provider.FileConnect(app.ActiveModel, out + "/Buildings.geojson");
    check("the file connects (" + app.LastError + ")", configs.length == 1);
    if (configs.length == 1)
        results.push(configs[0].Import());
}
check("both imports ran (" + app.LastError + ")", results.length == 2 && results[0] && results[1]);
if (results.length == 2 && results[0] && results[1]) {
    check("the first finds the two buildings the earlier import stored",
          results[0].InsertedFeatureCount == 0 && results[0].UnchangedFeatureCount == 2);
    check("the second compares them again and imports nothing",
          results[1].InsertedFeatureCount == 0 && results[1].UnchangedFeatureCount == 2 &&
          results[1].UpdatedFeatureCount == 0);
}
report();
app.Exit();
