// e2e-then: E2ECITY
// e2e-timeout: 120
// e2e-check: test "$(ogrinfo -ro -al -q OUT/generalized.geojson | grep -c 'LINESTRING (0 0,5 5,10 0)')" = 1
// e2e-check: ogrinfo -ro -al -q OUT/tessellated.geojson | grep -q "LINESTRING"
// A script works with 2D geometry from GeoJSON, as most GIS data comes: a
// line of three points generalised within 1 keeps its apex, a square keeps
// its corners, and tessellation adds the points between (no missing z makes
// the results NaN). A road read from the model tessellates too. The results
// are written as GeoJSON for GDAL to read back.
include("lib/check.js");
var out = args[0];
var demo = args[1];
function points(json) {
    var c = json.coordinates, n = 0;
    if (json.type == "LineString")
        return c.length;
    for (var i = 0; i < c.length; ++i)
        n += c[i].length;
    return n;
}
function allFinite(json) {
    return JSON.stringify(json).indexOf("null") < 0 && JSON.stringify(json).indexOf("NaN") < 0;
}
function writeFeature(path, geometry) {
    file.WriteFile(path, JSON.stringify({type: "FeatureCollection", features: [
        {type: "Feature", properties: {}, geometry: geometry}]}), false);
}

var apex = new Geometry({type: "LineString", coordinates: [[0, 0], [5, 5], [10, 0]]});
check("the line is 2D", !apex.Is3d);
var generalized = apex.Generalize(1);
check("Generalize gives a geometry", generalized != null);
var g = generalized ? generalized.ToGeoJSON() : null;
check("the apex stays", g != null && points(g) == 3 && allFinite(g));
if (g)
    writeFeature(out + "/generalized.geojson", g);

var square = new Geometry({type: "Polygon", coordinates: [[[0, 0], [10, 0], [10, 10], [0, 10], [0, 0]]]});
var kept = square.Generalize(0.5);
var k = kept ? kept.ToGeoJSON() : null;
check("the square keeps its corners", k != null && points(k) == 5 && allFinite(k) && kept.Area2d == 100);

var tessellated = apex.Tessellate(1);
var t = tessellated ? tessellated.ToGeoJSON() : null;
check("Tessellate gives a geometry", t != null);
check("points come between", t != null && points(t) > 3 && allFinite(t));
check("the length stays", tessellated != null && Math.abs(tessellated.Length2d - apex.Length2d) < 1e-9);

// A road of the model.
var db = vexa.OpenDb(demo);
var roads = db ? db.Table("Transportation") : null;
check("the model has roads", roads != null && roads.QueryRowCount() > 0);
var road = null;
if (roads) {
    roads.StartQuery();
    var row = roads.Next();
    road = row ? row.Geometry : null;
    roads.EndQuery();
}
check("a road's geometry is read", road != null && !road.IsEmpty);
var pieces = road ? road.Tessellate(2) : null;
check("the road tessellates", pieces != null && !pieces.IsEmpty);
var p = pieces ? pieces.ToGeoJSON() : null;
check("into finite points, more of them", p != null && allFinite(p) && points(p) >= points(road.ToGeoJSON()));
if (p)
    writeFeature(out + "/tessellated.geojson", p);
report();
