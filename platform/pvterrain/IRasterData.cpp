#include "IRasterData.h"

#include "GDALRasterData.h"

#include "StringConvert.h"

namespace zyl {

IRasterData::~IRasterData() = default;

std::shared_ptr<IRasterData> IRasterData::Open(const std::wstring& path)
{
    return GDALRasterData::OpenDataset(W2A_SLOW(path));
}

} // namespace zyl
