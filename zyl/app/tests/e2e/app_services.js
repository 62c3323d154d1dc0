// e2e-then: E2ECITY
// e2e-check: test "$(identify -format '%w %h' OUT/s.png)" = "320 240"
// e2e-check: test "$(identify -format '%[fx:standard_deviation>0.02]' OUT/s.png)" = "1"
// e2e-check: head -1 OUT/points.txt | cs2cs -f %.8f EPSG:32632 OGC:CRS84 | paste - <(tail -1 OUT/points.txt) | awk '{ d1 = $1 - $4; d2 = $2 - $5; exit !(d1 * d1 < 1e-12 && d2 * d2 < 1e-12) }'
// e2e-check: test "$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 OUT/v.avi)" = "$(cat OUT/frames.txt)"
// A script works the application as a user's macro would: it makes a model
// as a document, imports the demonstration data through the GeoPackage
// provider, generates the tiles, takes a snapshot, reprojects points, loads
// a storyboard and records a sequence without a dialog, and closes.
include("lib/check.js");
function caught(f) {
    try { f(); return "no error"; } catch (e) { return String(e); }
}
var out = args[0];
var demo = args[1];
var data = file.FolderName(demo) + "/data/city.gpkg";
check("the demonstration data is there", file.FileExists(data));

// The new model takes the system and extent of the demonstration city.
var template = app.OpenModel(demo);
check("the demonstration model opens without a document", template != null && app.DocumentCount() == 0);
var config = new vlmr.NewModelConfig();
config.Name = "Scripted";
config.CoordSysWkt = template.CoordSysWkt;
config.Extent = template.Extent;

check("no active document at first", app.ActiveDocument() == null);
var doc = app.NewDocument(config, out + "/scripted");
check("the document is made", doc != null);
// A folder path gets the model inside it, named after the model (and no
// folder named like a model file).
check("the model file is in the folder", doc != null && doc.Uri == out + "/scripted/Scripted.sqlite" &&
      file.FileExists(doc.Uri) && !file.FolderExists(out + "/scripted.sqlite"));
check("one document", app.DocumentCount() == 1);
check("found by name, not by path", app.IndexOfDocument(doc.Name) == 0 && app.IndexOfDocument(doc.Uri) == -1);
check("it is the active one", app.ActiveDocument() != null && app.ActiveDocument().Uri == doc.Uri);
check("the active model is its model", app.ActiveModel != null && app.ActiveModel.Name == "Scripted");

var providers = app.GetDataProviders(".gpkg");
check("a GeoPackage provider", providers.length > 0);
var configs = providers[0].FileConnect(app.ActiveModel, data);
check("the GeoPackage gives configurations", configs.length > 0);
var imported = null;
for (var i = 0; i < configs.length; ++i) {
    if (configs[i].Name != "buildings")
        continue;
    configs[i].TargetClassName = "Buildings";
    configs[i].Save();
    imported = configs[i].Import();
}
check("the buildings layer imports", imported != null && imported.InsertedFeatureCount > 0);
var db = app.ActiveModelDb;
check("the model's database", db != null && db.TableCount > 0);
var buildings = db != null ? db.Table("Buildings") : null;
check("the buildings were imported", buildings != null && buildings.QueryRowCount() > 0);

app.GenerateTileCache(true);
var tiles = [];
file.MatchingEntries(tiles, file.FolderName(doc.Uri) + "/Scripted.files/TileCache", "*", 23);
check("the tiles are written", tiles.length > 0);
// The generated model is drawn once its document is opened again (a view
// that was open while the model was generated the first time stays empty).
var uri = doc.Uri;
check("the document closes", app.CloseDocument(doc) && app.DocumentCount() == 0);
check("the closed document is gone for scripts", caught(function() { return doc.Name; }) ==
      "Error: Failed to access the document instance");
var reopened = app.OpenDocument(uri.substring(0, uri.length - 7));
check("it opens again without its suffix", reopened != null && reopened.Uri == uri && reopened.Name == "Scripted");
app.CreateSnapshot(out + "/s.png", 320, 240);
check("the snapshot is written", file.FileExists(out + "/s.png"));

// Longitude/latitude of the model's centre and back.
var e = app.ActiveModel.Extent;
var centre = new vlmr.Vec2d((e.Min.X + e.Max.X) / 2, (e.Min.Y + e.Max.Y) / 2);
var ll = app.ReprojectPointDbToLL84(centre);
check("the centre in degrees", ll != null && ll.X > -180 && ll.X < 180 && ll.Y > -90 && ll.Y < 90);
var back = app.ReprojectPointLL84ToDb(ll);
check("and back to within a millimetre", back != null && Math.abs(back.X - centre.X) < 0.001 && Math.abs(back.Y - centre.Y) < 0.001);
file.WriteFile(out + "/points.txt", centre.X.toFixed(3) + " " + centre.Y.toFixed(3) + "\n" + ll.X.toFixed(8) + " " + ll.Y.toFixed(8) + "\n");
var box = app.ReprojectBBoxDbToLL84(e);
check("the extent in degrees holds the centre", box != null && box.Min.X < ll.X && ll.X < box.Max.X && box.Min.Y < ll.Y && ll.Y < box.Max.Y);
check("a zone for the extent", app.GetBestFittingUTM84ProjectionWkt(box).indexOf("UTM") >= 0);

// A storyboard of two still shots over the centre, recorded at 10 frames a
// second into a file without a dialog.
function shot(name, x, y, z) {
    function p(tag, px, py, pz) { return '<' + tag + ' x="' + px + '" y="' + py + '" z="' + pz + '"/>'; }
    return '<shot name="' + name + '" type="9" duration="0.5" targetcamerapos="0" inoutdistance="0" lookatcoi="0"' +
        ' waitingtime="0" speedControl="0" speed="0" viewtransition="0"><camera>' +
        p("eye", x, y, z) + p("center", centre.X, centre.Y, 0) + p("up", 0, 0, 1) +
        '</camera><leftright angle="0" distance="0"/><updown angle="0" distance="0"/>' +
        '<transition type="2" duration="0"/></shot>';
}
var storyboard = out + "/tour.xml";
file.WriteFile(storyboard, '<?xml version="1.0"?>\n<reelcast><storyboard><story name="E2E">' +
    '<sequence name="Fly" type="0">' + shot("A", centre.X, centre.Y - 400, 300) +
    shot("B", centre.X + 300, centre.Y - 300, 200) + '</sequence></story></storyboard></reelcast>\n');
var reel = app.Reelcast;
check("the storyboard player", reel != null);
check("a missing file is refused", caught(function() { reel.LoadSequence(out + "/none.xml", true); }) ==
      "Error: Failed to find a specified file: " + out + "/none.xml");
check("the storyboard loads", reel.LoadSequence(storyboard, true));
check("one sequence named Fly", reel.SequenceCount == 1 && reel.Sequences.join() == "Fly" && reel.GetSequenceName(0) == "Fly");
check("an unknown sequence is refused", caught(function() { reel.PlaySequence("Nope"); }) ==
      "Error: Failed to find a specified sequence: Nope");
reel.RecordUncompressedSequence(0, out + "/v.avi", 10, 64, 48);
check("the video is written", file.FileExists(out + "/v.avi") && file.FileSize(out + "/v.avi") > 0);
// Two half-second shots at 10 frames a second: frames 0 to 9, at 0 to 0.9 s.
file.WriteFile(out + "/frames.txt", "10\n");
// A recording that fails is an error naming the file.
check("a video into a missing folder is refused, naming it",
      caught(function() { reel.RecordUncompressedSequence(0, out + "/no such/w.avi", 10, 64, 48); }) ==
      "Error: Failed to record the video " + out + "/no such/w.avi: the folder " + out + "/no such does not exist");
check("a video that cannot be made is refused, naming it",
      caught(function() { reel.RecordUncompressedSequence(0, out + "/w.avi", 5000, 64, 48); })
          .indexOf("Error: Failed to record the video " + out + "/w.avi (64 x 48 at 5000 frames per second)") == 0);

// Closing: a kept script document then says its document is gone.
check("every document closes", app.CloseAllDocuments());
check("no document left", app.DocumentCount() == 0 && app.ActiveDocument() == null);
check("the reopened document is gone for scripts too", caught(function() { return reopened.Uri; }) ==
      "Error: Failed to access the document instance");
check("closing it again is refused", caught(function() { app.CloseDocument(doc); }) ==
      "Error: Failed to access the document instance");
check("the document's services need a document", caught(function() { app.GenerateTileCache(); }) ==
      "Error: Failed to access the document instance");

report();
app.Exit();
