// e2e-before: E2EDIR/tools/turned-rasters.sh OUT CITYTOOL
// e2e-check: test "$(grep -c ' inserted ' OUT/cli.txt)" = 3 && test "$(grep -c -i 'error' OUT/cli.txt)" = 0
// e2e-check: E2EDIR/tools/turned-rasters-check.sh OUT XVFB CITYTOOL
// A user imports an orthophoto and a DEM whose grids are turned by 30
// degrees (a scanned map's or a drone's geotransform) through
// plenvia-city: the image is drawn turned, where GDAL draws the file, and
// not stretched over its bounding box; the DEM's heights lie on gdalwarp's
// north-up grid of it, without height beside the turned grid; their
// footprints are gdalwarp's extents (tools/turned-rasters-check.sh). The
// window gives the extent of the model holding the DEM alone as gdalwarp's.
include("lib/check.js");
var folder = args[0];
var corners = file.ReadFile(folder + "/corners-dem.txt").split(/\s+/).map(Number);
check("the model opens", application.openModel(folder + "/dem.sqlite"));
var e = app.ActiveModel.Extent;
check("the model's extent " + e.ToString() + " is gdalwarp's " + corners.slice(0, 4).join(" "),
      Math.abs(e.Min.X - corners[0]) < 1e-6 && Math.abs(e.Max.X - corners[1]) < 1e-6 &&
          Math.abs(e.Min.Y - corners[2]) < 1e-6 && Math.abs(e.Max.Y - corners[3]) < 1e-6);
report();
app.Exit();
