// e2e-then: E2ECITY
// e2e-before: bash E2EDIR/received_model.sh OUT E2ECITY
// e2e-check: cmp OUT/originals/Thematics.xml OUT/damaged/city.files/Thematics.xml.damaged
// e2e-check: cmp OUT/originals/ModelExplorer.xml OUT/damaged/city.files/ModelExplorer.xml.damaged
// e2e-check: cmp OUT/originals/Reelcast.xml OUT/damaged/city.files/Reelcast.xml.damaged
// e2e-check: grep -q '<Thematics version="1.0"' OUT/damaged/city.files/Thematics.xml
// e2e-check: grep -q '<ModelExplorer version="1.0">' OUT/damaged/city.files/ModelExplorer.xml
// e2e-check: test "$(cat OUT/outside/precious.xml)" = "the user's own file"
// e2e-check: test ! -e OUT/outside/made-explorer.xml && test ! -e OUT/outside/made-thumbnail.png
// e2e-check: cd OUT/hostile/city.files && test -L Reelcast.xml.damaged && test -p Thematics.xml.damaged
// e2e-check: cd OUT/hostile/city.files && for f in Reelcast.xml ModelExplorer.xml Thumbnail.png; do test -f $f && test ! -L $f || exit 1; done
// e2e-check: test "$(head -c 4 OUT/hostile/city.files/Thumbnail.png | tail -c 3)" = PNG
// e2e-check: log=$(find OUT/../data -name plenvia.log) && test "$(grep -c 'INFO  Dialog not answered (no user): "Damaged Model File" ' "$log")" = 2
// e2e-check: log=$(find OUT/../data -name plenvia.log) && told=$(awk '/^[0-9]{4}-/ { m = /INFO  Dialog not answered \(no user\): "Damaged Model File" / } m' "$log") && test "$(grep -c 'The file "Thematics.xml" of this model' <<<"$told")" = 2 && test "$(grep -c 'The file "ModelExplorer.xml" of this model' <<<"$told")" = 1 && test "$(grep -c 'The file "Reelcast.xml" of this model' <<<"$told")" = 2
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'CityModelSchema.pvschema: it is a FIFO, not a regular file' "$log"
// e2e-check: log=$(find OUT/../data -name plenvia.log) && test "$(grep -c 'City model database: no schema information' "$log")" = 1
// e2e-check: log=$(find OUT/../data -name plenvia.log) && told=$(awk '/^[0-9]{4}-/ { m = /INFO  Dialog not answered \(no user\): "Damaged Model File" / } m' "$log") && test "$(grep -c 'The file "CityModelSchema.pvschema" of this model' <<<"$told")" = 1
// A user receives a model from someone else and opens it. Its own files
// damaged (themes and explorer settings cut short, a storyboard in a
// coordinate system no one knows) are kept as they were, beside the files
// the program writes anew, and the user is told once, in one message for
// the opening. A model
// whose storyboard is a link to a file of the user's, whose explorer
// settings and thumbnail are dangling links out of it, and whose themes and
// schema description are FIFOs opens at once, and writes nothing outside
// itself: the links are replaced, the FIFOs refused, each said once (the
// schema description is read by every opening of the model's database).
include("lib/check.js");
var out = args[0];
var damaged = out + "/damaged/city.files/";

check("the damaged model opens", application.openModel(out + "/damaged/city.sqlite"));
check("one document", application.documentCount() == 1);
var names = ["Thematics.xml", "ModelExplorer.xml", "Reelcast.xml"];
for (var i = 0; i < names.length; ++i) {
    check(names[i] + " is kept aside", file.FileExists(damaged + names[i] + ".damaged"));
    check(names[i] + " is no longer the damaged file",
          file.ReadFile(damaged + names[i]) != file.ReadFile(damaged + names[i] + ".damaged"));
}
check("the explorer shows the buildings (its defaults)",
      file.ReadFile(damaged + "ModelExplorer.xml").indexOf('className="Buildings"') >= 0);
check("the damaged model is saved", app.SaveAllDocuments());
check("the damaged model closes", app.CloseAllDocuments());
check("no document", application.documentCount() == 0);
check("the storyboard saved is a new file",
      file.ReadFile(damaged + "Reelcast.xml").indexOf("<reelcast") >= 0 &&
      file.ReadFile(damaged + "Reelcast.xml").indexOf("NOSUCH-SYSTEM-99") < 0);

var hostile = out + "/hostile/city.files/";
check("the hostile model opens", application.openModel(out + "/hostile/city.sqlite"));
check("one document again", application.documentCount() == 1);
app.UpdateProjectThumbnail();
check("the thumbnail is made in the model", file.FileSize(hostile + "Thumbnail.png") > 100);
check("the hostile model is saved", app.SaveAllDocuments());
check("the storyboard is saved in the model", file.ReadFile(hostile + "Reelcast.xml").indexOf("<reelcast") >= 0);
check("the hostile model closes", app.CloseAllDocuments());
check("nothing was made outside the model",
      !file.FileExists(out + "/outside/made-explorer.xml") && !file.FileExists(out + "/outside/made-thumbnail.png"));
check("the file the storyboard link named is as it was",
      file.ReadFile(out + "/outside/precious.xml") == "the user's own file\n");

report();
app.Exit();
