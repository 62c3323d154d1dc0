// e2e-before: mkdir -p OUT/src && printf 'ncols 4\nnrows 4\nxllcorner 500000\nyllcorner 5000000\ncellsize 25\n100 101 102 -3.4028234663852886e+38\n100 101 102 103\n-3.4028234663852886e+38 101 102 103\n100 101 102 103\n' > OUT/src/dem.asc && gdal_translate -q -ot Float32 -a_srs EPSG:32632 OUT/src/dem.asc OUT/src/dem.tif && ! gdalinfo OUT/src/dem.tif | grep -q NoData
// e2e-before: CITYTOOL create OUT/cli.sqlite --crs EPSG:32632 >/dev/null 2>&1 && CITYTOOL import OUT/cli.sqlite OUT/src/dem.tif >OUT/cli.txt 2>&1
// e2e-check: for m in cli script; do gdalinfo -mm OUT/$m.files/Rasters/Surfaces/*/0_0.tif | grep -q 'Min/Max=100.000,103.000' || { echo "$m"; exit 1; }; done
// e2e-timeout: 120
// A user imports a float DEM that names no no-data value but holds the
// float type's lowest value (-3.4e38) in its empty cells, as ArcGIS writes
// them: those cells are no ground (the model's tiles of the terrain hold
// 100 to 103 m, as gdalinfo reads them), through a script and through
// plenvia-city alike.
include("lib/check.js");
var out = args[0];
var config = new vlmr.NewModelConfig();
config.Name = "Extremes";
config.CoordSysWkt = "EPSG:32632";
check("the model opens as the document", app.NewDocument(config, out + "/script.sqlite") != null);
var configs = app.GetDataProviders(".tif")[0].FileConnect(app.ActiveModel, out + "/src/dem.tif");
check("the DEM connects: " + app.LastError, configs.length == 1);
if (configs.length == 1)
    check("and imports: " + app.LastError, configs[0].Import() !== undefined);
report();
