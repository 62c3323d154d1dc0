// e2e-env: PLENVIA_DEMO=scene
// e2e-check: XVFB PROGRAM --frames 5 --screenshot OUT/oracle.png >/dev/null 2>&1
// e2e-check: g() { convert "$1" -fx '(g>0.42 && g<0.56 && r>0.33 && r<0.47 && b>0.28 && b<0.42) ? 1 : 0' -format '%[fx:mean]' info:; }; a=$(g OUT/scene.png); b=$(g OUT/oracle.png); w=$(g OUT/window.png); echo "ground: scene $a, its own frame $b, window $w"; python3 -c "import sys; a, b, w = map(float, sys.argv[1:]); sys.exit(0 if b > 0.15 and abs(a - b) < 0.05 and w > 0.1 else 1)" "$a" "$b" "$w"
// A picture of the window while the demonstration scene is shown (a
// script's saveWidgetPicture of the whole window and of the scene's
// widget) shows the scene as its window draws it: its green ground covers
// as much of the picture as of the frame the scene's window saves itself
// (plenvia --frames 5 --screenshot), not the empty place a grab of the
// widget holds.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
var scene = win.findChild("DemonstrationScene");
app.Sleep(1);
check("the demonstration scene is shown", scene != null && scene.visible);
check("the window is pictured", win.saveWidgetPicture(win, out + "/window.png"));
if (scene != null)
    check("the scene is pictured", win.saveWidgetPicture(scene, out + "/scene.png"));
report();
app.Exit();
