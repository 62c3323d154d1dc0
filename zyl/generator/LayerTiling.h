#pragma once

#include <string>

#include "BBox.h"
#include "pvgenerator_export.h"

namespace zyl {

// The tiling of a city layer as its "Tile" column keeps it:
// "<root tile size> <min x> <min y> <max x> <max y>", numbers written
// without the locale (shortest round-trip form) and separated by blanks.
class PVGENERATOR_EXPORT LayerTiling {
public:
    static std::wstring Format(double rootTileSize, const BBox<2, double>& extent);
    // Throws std::runtime_error for a text that is no tiling (unreadable
    // numbers, a root tile size that is not positive, an inverted extent).
    static void Parse(const std::wstring& text, double& rootTileSize, BBox<2, double>& extent);

private:
    LayerTiling() = delete;
};

} // namespace zyl
