#pragma once

namespace zyl {

// Small value types shared by the tile caches, the request manager and the
// level-of-detail control.
struct BasicStructs {
    // What the runtime knows about a tile's existence in its tile source.
    enum TileState {
        Exists = 0,
        NotExists = 1,
        // Not loaded yet: the request manager asks the loader to find out.
        Unknown = 2,
    };
};

} // namespace zyl
