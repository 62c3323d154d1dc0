// e2e-before: E2EDIR/tools/image-edges.sh OUT CITYTOOL
// e2e-check: test "$(grep -c ' inserted ' OUT/cli.txt)" = 3 && test "$(grep -c -i 'error' OUT/cli.txt)" = 0
// e2e-check: for m in city image; do f=$(sqlite3 -separator ' ' OUT/$m.sqlite 'SELECT minx, maxx, miny, maxy FROM vexa_rtree_TerrainTextures'); echo "$m: footprint $f, gdalinfo $(cat OUT/corners.txt)"; python3 -c "import sys; a = list(map(float, sys.argv[1].split())); b = list(map(float, sys.argv[2].split())); sys.exit(0 if len(a) == 4 and all(abs(p - q) < 1e-6 for p, q in zip(a, b)) else 1)" "$f" "$(cat OUT/corners.txt)" || exit 1; done
// e2e-check: XVFB CITYTOOL snapshot OUT/city.sqlite --out OUT/top.png --camera 500250,5200250,900,500250,5200250,100 --size 800x600 >/dev/null 2>&1
// e2e-check: low() { convert OUT/top.png -crop "$1" +repage -format '%[fx:minima.intensity]' info:; }; e=$(low 40x1+600+300); s=$(low 200x8+300+408); i=$(low 20x1+560+300); a=$(low 520x340+185+175); echo "darkest east of the image $e, south of it $s, inside it $i, on the whole ground $a"; python3 -c "import sys; sys.exit(0 if min(map(float, sys.argv[1:])) > 0.1 else 1)" "$e" "$s" "$i" "$a"
// A user imports an orthophoto of 21 x 11 pixels (GDAL's tools make such
// sizes: no multiple of 4) over a flat DEM and looks at it from straight
// above (plenvia-city's snapshot, where the image ends at pixel 590 on the
// east and at row 400 on the south, 0.905 pixels a metre): beside its east
// and south edges lies the plain ground, not a black strip of the cells
// its texture tile was padded with, and nothing on the ground is black
// (no dark fringe round the image either: its darkest colour is 40, 80,
// 60); its footprint is the image's own, as gdalinfo gives its corners.
// So is the extent of a model that holds the image alone, as the window
// gives it.
include("lib/check.js");
var folder = args[0];
var corners = file.ReadFile(folder + "/corners.txt").split(/\s+/).map(Number);
check("the model opens", application.openModel(folder + "/image.sqlite"));
var e = app.ActiveModel.Extent;
check("the model's extent " + e.ToString() + " is the image's " + corners.slice(0, 4).join(" "),
      Math.abs(e.Min.X - corners[0]) < 1e-6 && Math.abs(e.Max.X - corners[1]) < 1e-6 &&
          Math.abs(e.Min.Y - corners[2]) < 1e-6 && Math.abs(e.Max.Y - corners[3]) < 1e-6);
report();
app.Exit();
