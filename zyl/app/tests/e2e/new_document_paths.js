// e2e-timeout: 120
// e2e-check: test -f OUT/Named.sqlite && test -f "OUT/a folder/Plain.sqlite" && test -f OUT/other.sqlite
// e2e-check: test ! -e OUT/Named.sqlite.sqlite && test ! -e "OUT/a folder.sqlite" && test ! -d OUT/other.sqlite
// e2e-check: test "$(sqlite3 -readonly OUT/other.sqlite 'SELECT Name FROM City')" = "Mismatched"
// A script makes model documents as app.NewModel makes models: a path
// ending in ".sqlite" is the model file itself (whatever the model is
// named), any other path the folder that gets the model, named after it;
// never a folder named like a model file.
include("lib/check.js");
var out = args[0];
function config(name) {
    var c = new vlmr.NewModelConfig();
    c.Name = name;
    c.CoordSysWkt = "UTM84-32N";
    c.Extent = new vlmr.BBox2d(690000, 5330000, 691000, 5331000);
    return c;
}
var cases = [
    {name: "Named", path: out + "/Named.sqlite", uri: out + "/Named.sqlite"},
    {name: "Plain", path: out + "/a folder", uri: out + "/a folder/Plain.sqlite"},
    {name: "Mismatched", path: out + "/other.sqlite", uri: out + "/other.sqlite"},
];
for (var i = 0; i < cases.length; ++i) {
    var c = cases[i];
    var doc = app.NewDocument(config(c.name), c.path);
    check(c.name + ": the document is made", doc != null);
    check(c.name + ": at " + c.uri + " (" + (doc ? doc.Uri : "none") + ")", doc != null && doc.Uri == c.uri);
    check(c.name + ": named " + c.name, doc != null && doc.Name == c.name);
    if (doc)
        check(c.name + ": closes", app.CloseDocument(doc));
}
report();
