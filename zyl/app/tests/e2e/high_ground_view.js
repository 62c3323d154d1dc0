// e2e-before: mkdir -p OUT/high && gdal_create -q -of GTiff -outsize 50 50 -bands 1 -ot Float32 -burn 2000 -a_srs EPSG:32632 -a_ullr 500000 5000100 500100 5000000 OUT/high/dem.tif
// e2e-before: CITYTOOL create OUT/high/m.sqlite --crs EPSG:32632 && CITYTOOL import OUT/high/m.sqlite OUT/high/dem.tif && CITYTOOL generate OUT/high/m.sqlite
// e2e-then: OUT/high/m.sqlite
// e2e-timeout: 180
// e2e-check: test "$(convert OUT/view.png -format '%[fx:p{160,120}.r > p{160,120}.b + 0.05]' info:)" = 1
// e2e-check: test "$(convert OUT/view.png -format '%[fx:p{160,5}.b > p{160,5}.r]' info:)" = 1
// A user opens a small model whose ground lies 2000 m above the sea (a
// 100 m DEM): the main window's 3D view shows its ground in the middle,
// with the sky above it, not the sky alone from below the ground.
include("lib/check.js");
var out = args[0];
var model = args[1];
check("the model opens", application.openModel(model));
app.Sleep(3);
app.CreateSnapshot(out + "/view.png", 320, 240);
check("the view is written", file.FileExists(out + "/view.png"));
report();
app.Exit();
