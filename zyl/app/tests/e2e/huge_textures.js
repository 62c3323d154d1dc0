// e2e-timeout: 120
// e2e-before: bash E2EDIR/huge_textures.sh OUT CITYTOOL
// e2e-check: grep -q 'Cannot read the texture of a 3D model: .*/huge.png: it has 20000 x 20000 pixels, more than the 67108864 (8192 x 8192) a picture may have; it is left out' OUT/import-huge.txt && grep -q '1 inserted' OUT/import-huge.txt
// e2e-check: grep -q '^Generated ' OUT/generate.txt
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'Cannot read image file: Image too large: .*/small.png.jpg: it has 20000 x 20000 pixels' "$log"
// e2e-check: test "$(convert OUT/view.png -fx 'b > r + 0.2 && b > g' -format '%[fx:mean*w*h>500]' info:)" = 1
// A user imports a 3D model whose texture is a 1 MB PNG of 20000 x 20000
// pixels (1.6 GB decoded), one whose texture is longer than any texture's
// side (16384 x 2048), and opens a model whose texture in its Resources is
// such a PNG under a ".jpg" name. The import (under a limit of address
// space) says why the huge texture is left out and places the box without
// it; generate makes the tiles; the window shows the three boxes, the long
// texture scaled down to a side the graphics device takes (the blue box),
// names the refused picture in its log and stays within a few hundred MB.
include("lib/check.js");
include("lib/memory.js");
var out = args[0];
var start = new Date().getTime();
check("the model opens", application.openModel(out + "/m/city.sqlite"));
check("it has its view", application.activeView() != null);
app.CreateSnapshot(out + "/view.png", 640, 480);
check("the view is drawn", file.FileExists(out + "/view.png"));
var seconds = (new Date().getTime() - start) / 1000;
check("it opened and drew in " + seconds + " s", seconds < 30);
var peak = peakMegabytes();
print("peak memory: " + Math.round(peak) + " MB");
check("the program stays below 1 GB (" + Math.round(peak) + " MB)", peak > 0 && peak < 1024);
report();
app.Exit();
