// e2e-before: bash E2EDIR/tools/cloned-city.sh OUT E2ECITY
// e2e-before: printf '%s' '{"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32632"}},"features":[{"type":"Feature","properties":{"name":"new"},"geometry":{"type":"Point","coordinates":[500500,5500500]}}]}' >OUT/trees.geojson
// e2e-check: test "$(git -C OUT/clone/city.files/git log --format=%s | tail -1)" = "Commit the model as it came, without its earlier versions."
// e2e-check: test "$(git -C OUT/clone/city.files/git log --format=%s | wc -l)" = 2
// e2e-check: cd OUT/clone && test "$(cat city.files/git/exploded/Buildings/* | grep -c '^\[[0-9]')" = "$(sqlite3 city.sqlite 'SELECT count(*) FROM Buildings')"
// e2e-check: cd OUT/clone && test "$(cat city.files/git/exploded/Transportation/* | grep -c '^\[[0-9]')" = "$(sqlite3 city.sqlite 'SELECT count(*) FROM Transportation')"
// e2e-check: cd OUT/clone && test "$(cat city.files/git/exploded/Trees/* | grep -c '^\[[0-9]')" = "$(sqlite3 city.sqlite 'SELECT count(*) FROM Trees')"
// A user receives the demonstration city by a clone of a colleague's
// repository, which holds the model's database and files folder but not
// the model's own versions (git leaves an embedded repository out). The
// model opens; its first version holds every feature the model holds
// (the buildings and roads of its feature files, counted against the
// database), and an import then is a version of its own.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the received model opens", application.openModel(out + "/clone/city.sqlite"));
win.action_Window_Proposal.trigger();
check("the Proposals panel opens", win.ProposalDock != null && win.ProposalDock.visible);
var configs = app.GetDataProviders(".geojson")[0].FileConnect(app.ActiveModel, out + "/trees.geojson");
check("the trees connect (" + app.LastError + ")", configs.length == 1);
if (configs.length == 1) {
    configs[0].TargetClassName = "Trees";
    var result = configs[0].Import();
    check("the trees are imported (" + app.LastError + ")", result !== undefined && result.InsertedFeatureCount == 1);
}
report();
app.Exit();
