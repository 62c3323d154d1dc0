/*
 * Chooses the reader for a path: heights try TiffHeightRaster first, and its empty result is no
 * failure but hands the same UTF-8 name on to GDAL.
 */
#include "IRasterData.h"

#include "GDALRasterData.h"
#include "TiffHeightRaster.h"

#include "StringConvert.h"

namespace zyl {

IRasterData::~IRasterData() = default;

std::shared_ptr<IRasterData> IRasterData::Open(const std::wstring& path)
{
    return GDALRasterData::OpenDataset(W2A_SLOW(path));
}

std::shared_ptr<IRasterData> IRasterData::OpenHeights(const std::wstring& path)
{
    const std::string name = W2A_SLOW(path);
    if (std::shared_ptr<TiffHeightRaster> grid = TiffHeightRaster::Open(name))
        return grid;
    return GDALRasterData::OpenDataset(name);
}

} // namespace zyl
