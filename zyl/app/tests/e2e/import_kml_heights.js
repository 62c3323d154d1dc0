// e2e-before: E2EDIR/tools/kml-heights.sh OUT CITYTOOL
// e2e-check: test "$(grep -c ' inserted ' OUT/cli.txt)" = 2 && test "$(grep -c -i 'error' OUT/cli.txt)" = 0
// e2e-check: got=$(sqlite3 -separator ' ' OUT/city.sqlite "SELECT Name, quote(ElevationOffset), length(Geometry) FROM PipeConnectors ORDER BY Name" | tr '\n' ';'); echo "stored: $got"; test "$got" = "absolute NULL 29;clampToGround NULL 21;default NULL 21;relativeToGround 10.0 21;"
// A user imports KML placemarks (manholes) as pipe connectors over a DEM:
// the one whose altitudeMode is absolute keeps its height (a 3D point of
// 29 bytes), those clamped to the ground, by the file or by KML's default,
// lie on the model's terrain (2D points of 21 bytes, drawn at its heights),
// and the one relative to the ground stands its 10 m above it (an
// elevation offset), not 90 m under the terrain at the height its
// coordinates give. The window opens the model and lists the four.
include("lib/check.js");
var folder = args[0];
check("the model opens", application.openModel(folder + "/city.sqlite"));
report();
app.Exit();
