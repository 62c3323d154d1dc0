// e2e-before: E2EDIR/tools/turned-rasters.sh OUT CITYTOOL
// e2e-check: test "$(grep -c ' inserted ' OUT/cli.txt)" = 3 && test "$(grep -c -i 'error' OUT/cli.txt)" = 0
// e2e-check: E2EDIR/tools/turned-rasters-check.sh OUT XVFB CITYTOOL
// A user imports an orthophoto and a DEM whose grids are turned by 30
// degrees (a scanned map's or a drone's geotransform) through
// plenvia-city: the image is drawn turned, where GDAL draws the file, and
// not stretched over its bounding box, its footprint gdalwarp's extent;
// the DEM keeps its turned grid and heights, its footprint the box of its
// corners (tools/turned-rasters-check.sh). The window gives the extent of
// the model holding the DEM alone as that box.
include("lib/check.js");
var folder = args[0];
var corners = file.ReadFile(folder + "/corners-dem.txt").split(/\s+/).map(Number);
check("the model opens", application.openModel(folder + "/dem.sqlite"));
var e = app.ActiveModel.Extent;
// Up to the rounding of the 32-bit floats a spatial index keeps.
function near(a, b)
{
    return Math.abs(a - b) <= 2.5e-7 * Math.max(1, Math.abs(b));
}
check("the model's extent " + e.ToString() + " is the turned DEM's box " + corners.slice(0, 4).join(" "),
      near(e.Min.X, corners[0]) && near(e.Max.X, corners[1]) && near(e.Min.Y, corners[2]) && near(e.Max.Y, corners[3]));
report();
app.Exit();
