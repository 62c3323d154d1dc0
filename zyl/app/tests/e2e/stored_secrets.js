// e2e-timeout: 120
// e2e-check: ! grep -rqa -e OdbcSecret42 -e MySqlSecret42 -e UrlSecret42 -e OciSecret42 -e PgSecret42 OUT
// e2e-check: test "$(sqlite3 OUT/m/city.sqlite "SELECT count(*) FROM DataSources WHERE ConnectionString LIKE '%pvdata-hidden%'")" = 5
// e2e-check: sqlite3 OUT/m/city.sqlite "SELECT ConnectionString FROM DataSources" | grep -qx 'MYSQL:city,user=root,password=••pvdata-hidden••,host=db'
// e2e-check: sqlite3 OUT/m/city.sqlite "SELECT ConnectionString FROM DataSources" | grep -qx 'WFS:https://ann:••pvdata-hidden••@example.com/wfs'
// e2e-check: sqlite3 OUT/m/city.sqlite "SELECT Config FROM DataSources" | grep -q 'password=••pvdata-hidden••'
// A user's data sources with a password, in the forms sources take (an
// ODBC string with a braced password, GDAL's MySQL form, a URL with its
// user information, Oracle's user/password@service, libpq's quoted
// value), are stored as a script stores them: the model file holds each
// connection with its password left out, in the same form otherwise, and
// the source read back in the same run still has it.
include("lib/check.js");

var config = new vlmr.NewModelConfig();
config.Name = "Secrets";
config.CoordSysWkt = "EPSG:32632";
config.Extent = new vlmr.BBox2d(500000, 5400000, 501000, 5401000);
var doc = app.NewDocument(config, args[0] + "/m/city.sqlite");
check("the model is made", doc != null);
var model = app.ActiveModel;
var sources = [
    "DRIVER={SQLite3 ODBC Driver};Database=/d/a.db;UID=u;PWD={OdbcSecret42;b}",
    "MYSQL:city,user=root,password=MySqlSecret42,host=db",
    "WFS:https://ann:UrlSecret42@example.com/wfs",
    "OCI:scott/OciSecret42@orcl",
    "PG:dbname=city user=carl password='Pg Secret42'"
];
var ids = [];
for (var i = 0; i < sources.length; ++i) {
    var source = new vlmr.VexaImportConfig(model);
    source.Name = "source " + i;
    source.ConnectionString = sources[i];
    source.TargetClassName = "Buildings";
    if (i == 1)
        source.SrcConfigString = sources[i];
    source.Save();
    check("source " + i + " is stored", source.ID > 0);
    ids.push(source.ID);
}
// In this run the full connection comes back from the process's memory.
var again = new vlmr.VexaImportConfig(model);
again.Read(ids[2]);
check("the source read back keeps its password in this run",
      again.ConnectionString == "WFS:https://ann:UrlSecret42@example.com/wfs");
report();
