// e2e-then: E2ECITY
// e2e-before: E2EDIR/tools/older-model.sh OUT CITYTOOL "$(dirname E2ECITY)/data"
// e2e-check: for c in BufferWidth BankWidth; do test "$(sqlite3 OUT/older.sqlite "SELECT count(*) FROM pragma_table_info('WaterCovers') WHERE name = '$c'")" = 1; done
// e2e-check: test "$(sqlite3 OUT/older.sqlite "SELECT count(*) FROM pragma_table_info('Buildings') WHERE name = 'RoofSlope'")" = 1
// e2e-check: sqlite3 OUT/older.sqlite "SELECT 'B', FeatId, Name, RoofHeight, ExternalID FROM Buildings WHERE Name IS NOT 'Sloped house' ORDER BY FeatId; SELECT 'W', FeatId, Name FROM WaterCovers WHERE Name IS NOT 'Wide pond' ORDER BY FeatId; SELECT 'T', FeatId, Name FROM Transportation ORDER BY FeatId" | cmp - OUT/rows-before.txt
// e2e-check: test "$(sqlite3 OUT/older.sqlite "SELECT BufferWidth || ' ' || BankWidth FROM WaterCovers WHERE Name = 'Wide pond'")" = "12.5 4.0"
// e2e-check: test "$(sqlite3 OUT/older.sqlite "SELECT RoofSlope FROM Buildings WHERE Name = 'Sloped house'")" = "35.0"
// e2e-check: CITYTOOL versions OUT/older.sqlite >OUT/versions.txt && test "$(grep -c 'Apply database schema modification' OUT/versions.txt)" = 1
// e2e-check: grep -A1 'Apply database schema modification' OUT/versions.txt | tail -1 | grep -q 'Commit imported data' && test "$(grep -B1 'Apply database schema modification' OUT/versions.txt | head -1 | grep -c 'Source: water_widths')" = 0
// e2e-check: tail -1 OUT/older.files/styles/Facade.xml | grep -q 'user own change' && git -C OUT/older.files/git show master:styles/Facade.xml | tail -1 | grep -q 'user own change'
// A model made before the schema template grew the water areas' buffer
// and bank widths and the buildings' roof slope opens in the program: its
// tables get the columns in one version, every row kept as it was, and an
// import of sources with those attributes stores their values. A style
// catalogue changed since the model's last version keeps the change.
include("lib/check.js");
var out = args[0];
check("the older model opens", application.openModel(out + "/older.sqlite"));
var db = app.ActiveModelDb;
var water = db.Table("WaterCovers"), buildings = db.Table("Buildings");
var before = {water: water.QueryRowCount(), buildings: buildings.QueryRowCount()};
var sources = [
    {file: out + "/src/water_widths.geojson", target: "WaterCovers"},
    {file: out + "/src/sloped_buildings.geojson", target: "Buildings"}
];
for (var s = 0; s < sources.length; ++s) {
    var configs = app.GetDataProviders(".geojson")[0].FileConnect(app.ActiveModel, sources[s].file);
    check(sources[s].file + " connects", configs.length == 1);
    if (configs.length != 1)
        continue;
    configs[0].TargetClassName = sources[s].target;
    configs[0].Save();
    var result = configs[0].Import();
    check(sources[s].file + " is imported", result != null && result.InsertedFeatureCount == 1);
}
check("one water area more", water.QueryRowCount() == before.water + 1);
check("one building more", buildings.QueryRowCount() == before.buildings + 1);
report();
app.Exit();
