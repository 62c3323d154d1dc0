// Shared by the end-to-end scripts (include("lib/storyboard.js")): a
// storyboard file with one story "E2E" of one sequence of half-second
// shots, each looking from its eye at one point on the ground.

// Writes the storyboard to path: the sequence is named name, its shots
// (named A, B, ...) look from each [x, y, z] of eyes at the ground point
// centre ([x, y]).
function writeStoryboardSequence(path, name, centre, eyes) {
    function p(tag, x, y, z) { return '<' + tag + ' x="' + x + '" y="' + y + '" z="' + z + '"/>'; }
    var shots = "";
    for (var i = 0; i < eyes.length; ++i) {
        shots += '<shot name="' + String.fromCharCode(65 + i) + '" type="9" duration="0.5" targetcamerapos="0"' +
            ' inoutdistance="0" lookatcoi="0" waitingtime="0" speedControl="0" speed="0" viewtransition="0"><camera>' +
            p("eye", eyes[i][0], eyes[i][1], eyes[i][2]) + p("center", centre[0], centre[1], 0) + p("up", 0, 0, 1) +
            '</camera><leftright angle="0" distance="0"/><updown angle="0" distance="0"/>' +
            '<transition type="2" duration="0"/></shot>';
    }
    file.WriteFile(path, '<?xml version="1.0"?>\n<reelcast><storyboard><story name="E2E">' +
        '<sequence name="' + name + '" type="0">' + shots + '</sequence></story></storyboard></reelcast>\n', false);
}
