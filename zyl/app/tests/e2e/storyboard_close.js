// e2e-before: bash E2EDIR/tools/copy-city.sh OUT/city E2ECITY
// e2e-check: grep -q '<sequence name="Harbour tour"' OUT/city/city.files/Reelcast.xml
// e2e-check: grep -q '<shot name="Quay"' OUT/city/city.files/Reelcast.xml
// e2e-check: test "$(grep -c '<sequence ' OUT/city/city.files/Reelcast.xml)" = 1
// A user builds a storyboard over a model and closes the model without
// saving: the storyboard is kept in the model, and is there when the model
// opens again.
include("lib/check.js");
var out = args[0];
var model = out + "/city/city.sqlite";
check("the model opens", application.openModel(model));
var e = app.ActiveModel.Extent;
var cx = (e.Min.X + e.Max.X) / 2, cy = (e.Min.Y + e.Max.Y) / 2;
function p(tag, px, py, pz) { return '<' + tag + ' x="' + px + '" y="' + py + '" z="' + pz + '"/>'; }
file.WriteFile(out + "/tour.xml", '<?xml version="1.0"?>\n<reelcast><storyboard><story name="E2E">' +
    '<sequence name="Harbour tour" type="0"><shot name="Quay" type="9" duration="0.5" targetcamerapos="0"' +
    ' inoutdistance="0" lookatcoi="0" waitingtime="0" speedControl="0" speed="0" viewtransition="0"><camera>' +
    p("eye", cx, cy - 400, 300) + p("center", cx, cy, 0) + p("up", 0, 0, 1) +
    '</camera><leftright angle="0" distance="0"/><updown angle="0" distance="0"/>' +
    '<transition type="2" duration="0"/></shot></sequence></story></storyboard></reelcast>\n');
check("the storyboard is made", app.Reelcast.LoadSequence(out + "/tour.xml", true));
check("one sequence", app.Reelcast.SequenceCount == 1);

check("the model closes", app.CloseDocument(app.ActiveDocument()));
check("no document", application.documentCount() == 0);

check("the model opens again", application.openModel(model));
check("its storyboard is there", app.Reelcast.Sequences.join() == "Harbour tour");
report();
app.Exit();
