#pragma once

// The extensions of elevation grids, which become terrain surfaces only
// (never textures). Internal; the table itself is the raster provider's.

#include "RasterDataProvider.h"

#include <string>

namespace zyl {
namespace api {

// Compared character for character: pass the extension in lower case with
// its dot.
inline bool IsGridExtension(const std::wstring& extension)
{
    return RasterDataProvider::IsGridExtension(extension.c_str());
}

} // namespace api
} // namespace zyl
