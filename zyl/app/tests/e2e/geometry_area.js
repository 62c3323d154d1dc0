// e2e-before: mkdir -p OUT/src && printf 'id,WKT\n1,"POLYGON((500000 5000000,500050 5000000,500050 5000050,500000 5000050,500000 5000000),(500010 5000010,500020 5000010,500020 5000020,500010 5000020,500010 5000010))"\n' > OUT/src/square.csv && ogr2ogr -f "ESRI Shapefile" OUT/src/square.shp OUT/src/square.csv -a_srs EPSG:32632 -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -nlt POLYGON
// e2e-timeout: 120
// A script measures a building imported from a shapefile (whose writer
// turns outer rings clockwise): its area is the square's less its
// courtyard, not a negative number; so is the area of its buffer. A buffer
// by a distance that is no number gives null with the cause, and the
// script goes on.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "Areas";
config.CoordSysWkt = "EPSG:32632";
check("the model opens as the document", app.NewDocument(config, out + "/areas.sqlite") != null);
var model = app.ActiveModel;
var configs = app.GetDataProviders(".shp")[0].FileConnect(model, out + "/src/square.shp");
check("the shapefile connects", configs.length == 1);
configs[0].TargetClassName = "Buildings";
check("it imports", configs[0].Import() !== undefined);
var table = app.ActiveModelDb.Table("Buildings");
table.StartQuery();
var row = table.Next();
var footprint = row ? row.Geometry : null;
table.EndQuery();
check("the building is read", footprint != null && !footprint.IsEmpty);
if (footprint) {
    print("area: " + footprint.Area2d);
    check("its area is the square's less the courtyard", footprint.Area2d == 2400);
    var wider = footprint.Buffer2d(1);
    check("its buffer is larger", wider != null && wider.Area2d > 2400);
    check("a buffer by NaN is null", footprint.Buffer2d(NaN) === null);
    check("with the cause: " + app.LastError, app.LastError.indexOf("Buffer2d: no buffer of nan") == 0);
    check("a buffer by Infinity is null", footprint.Buffer2d(Infinity) === null);
}
report();
