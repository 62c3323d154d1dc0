// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: test "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=width,height,nb_read_frames -of csv=p=0 OUT/still.avi)" = "160,120,5"
// e2e-check: cd OUT && ffmpeg -v error -i still.avi -frames:v 3 frame%d.png && first=$(compare -metric AE frame1.png frame2.png null: 2>&1) ; next=$(compare -metric AE frame2.png frame3.png null: 2>&1) ; echo "frame 1 to 2: $first pixels, frame 2 to 3: $next" ; test "$first" -le $((3 * next + 200))
// The session's first recording of a still shot: its first frame is drawn
// as the others are (only the water moves from frame to frame), although
// the window settles its layout while the recording runs.
include("lib/check.js");
var out = args[0];
check("the model opens", application.openModel(out + "/city/city.sqlite"));
var e = app.ActiveModel.Extent;
var cx = (e.Min.X + e.Max.X) / 2, cy = (e.Min.Y + e.Max.Y) / 2;
include("lib/storyboard.js");
writeStoryboardSequence(out + "/still.xml", "Still", [cx, cy], [[cx, cy - 400, 300]]);
var reel = app.Reelcast;
check("the storyboard loads", reel.LoadSequence(out + "/still.xml", true));
reel.RecordUncompressedSequence("Still", out + "/still.avi", 10, 160, 120);
check("the video is written", file.FileExists(out + "/still.avi"));
report();
app.Exit();
