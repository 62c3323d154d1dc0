#pragma once

#include <cstddef>
#include <cstdint>

#include "TileID.h"

namespace zyl {

// The hash of a tile for hashed containers (the priority queues of the
// caches): 3 level + 5 row + 7 column in 32-bit arithmetic (wrapping),
// widened, plus 11 (layer mod 65535) with the remainder keeping the layer's
// sign. Neighbouring tiles of one layer spread; equal tiles hash equally.
struct TileIDHash {
    static uint64_t Hash(const TileID& tile)
    {
        const uint32_t mixed =
            3u * uint32_t(tile.coords.level) + 5u * uint32_t(tile.coords.row) + 7u * uint32_t(tile.coords.column);
        return uint64_t(int64_t(int32_t(mixed)) + 11 * (tile.layer % 65535));
    }
    size_t operator()(const TileID& tile) const { return size_t(Hash(tile)); }
};

} // namespace zyl
