#pragma once

// The extensions of elevation grids, which become terrain surfaces only
// (never textures). Internal; the raster provider lists the same ones.

#include <string>

namespace zyl {
namespace api {

// Compared character for character: pass the extension in lower case with
// its dot.
inline bool IsGridExtension(const std::wstring& extension)
{
    static const wchar_t* const grids[] = {L".adf", L".asc", L".bt",  L".ddf", L".dem", L".dt0",
                                           L".dt1", L".dt2", L".grd", L".hgt", L".xml"};
    for (const wchar_t* grid : grids) {
        if (extension == grid)
            return true;
    }
    return false;
}

} // namespace api
} // namespace zyl
