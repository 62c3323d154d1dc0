// e2e-before: E2EDIR/tools/rasters-by-content.sh OUT CITYTOOL
// e2e-check: test "$(grep -c ' inserted ' OUT/cli.txt)" = 3 && test "$(grep -c '1 compared, 0 changed' OUT/cli.txt)" = 3
// e2e-check: grep -q 'dem.bil into TerrainSurfaces: 1 inserted' OUT/bil.txt
// e2e-check: test "$(grep -c -i 'error' OUT/cli.txt)" = 0
// e2e-check: for m in cli fe bil; do gdalinfo -mm OUT/$m.files/Rasters/Surfaces/*/0_0.tif | grep -q 'Min/Max=100.000,104.000' || exit 1; done
// e2e-check: for m in cli fe; do test "$(sqlite3 OUT/$m.sqlite "SELECT (SELECT count(*) FROM TerrainSurfaces) || ' ' || (SELECT count(*) FROM TerrainTextures) || ' ' || (SELECT group_concat(Name || '=' || RoofHeight) FROM Buildings)")" = "1 1 Hall=9.0" || exit 1; done
// e2e-check: test "$(sqlite3 OUT/fe.sqlite 'SELECT minx, maxx, miny, maxy FROM vexa_rtree_TerrainTextures')" = "$(sqlite3 OUT/cli.sqlite 'SELECT minx, maxx, miny, maxy FROM vexa_rtree_TerrainTextures')"
// e2e-check: gdalinfo OUT/src/dem.tif | grep -q 'Upper Left  (  500000.000, 5200100.000)' && gdalinfo OUT/src/dem.tif | grep -q 'Lower Right (  500100.000, 5200000.000)' && for m in cli fe bil; do test "$(sqlite3 OUT/$m.sqlite 'SELECT minx, maxx, miny, maxy FROM vexa_rtree_TerrainSurfaces')" = "500000.0|500100.0|5200000.0|5200100.0" || { echo "$m"; exit 1; }; done
// A user drops rasters whose names do not say they are rasters on the main
// window, as GDAL's tools make them: a raster VRT, a GeoPackage of image
// tiles, and beside them a vector VRT. Each is read by what it holds (the
// rasters into the terrain, the building into the buildings), as
// plenvia-city reads them (twice: the second run finds them as they were),
// and an ESRI .bil grid too. A script that connects the raster VRT through
// the provider of its extension is told which provider reads it. The
// terrain's footprint is the grid's own, as gdalinfo gives its corners
// (its tile is padded to an even number of cells, which holds no heights).
include("lib/check.js");
include("lib/drop.js");
var folder = args[0];
var src = folder + "/src/";
var win = application.mainWindow();
check("the model opens", application.openModel(folder + "/fe.sqlite"));
var seen = answerDropDialogs(win);
var stored = win.dropFiles([src + "dem.vrt", src + "ortho.gpkg", src + "roofs.vrt"]);
check("each dropped file became a data source (" + stored + ")", stored == 3);
check("the new data sources came up for configuration once", seen.reviews == 1);
// A script that takes the providers of the file's extension gets the
// vector files' one for ".vrt": it says which provider reads the raster.
var byExtension = app.GetDataProviders(".vrt")[0];
check("the first provider of .vrt gives nothing for the raster VRT",
      byExtension.FileConnect(app.ActiveModel, src + "dem.vrt").length == 0);
check("and names the one that reads it: " + app.LastError,
      app.LastError.indexOf("cannot import " + src + "dem.vrt through Vector Files (" + byExtension.Name +
                            "): Raster reads it") >= 0);
report();
app.Exit();
