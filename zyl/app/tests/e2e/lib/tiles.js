// Shared by the end-to-end scripts (include("lib/tiles.js")): waiting for
// the window to make a model's tiles.

// Waits until every tile of the model at modelPath (its ".sqlite" file) is
// made, which the tile cache's "complete.stamp" says, at most seconds (120
// unless given); true when they are. A generation just asked for first gets
// half a second to take the stamp away.
function tilesMade(modelPath, seconds) {
    var stamp = modelPath.replace(/\.sqlite$/, ".files/TileCache/complete.stamp");
    var tries = 2 * (seconds || 120);
    app.Sleep(0.5);
    for (var w = 0; w < tries && !file.FileExists(stamp); ++w)
        app.Sleep(0.5);
    return file.FileExists(stamp);
}

// Writes a snapshot of the active view into path once the view has settled:
// the tiles it streams in after an open or a change have arrived, which two
// snapshots a second apart that are the same say, at most seconds (30
// unless given). Throws as app.CreateSnapshot does.
function settledSnapshot(path, width, height, seconds) {
    var previous = null;
    for (var w = 0; w < (seconds || 30); ++w) {
        app.CreateSnapshot(path, width, height);
        var picture = file.ReadFile(path);
        if (picture != null && picture === previous)
            return;
        previous = picture;
        app.Sleep(1);
    }
}
