/*
 * Forwards each raster query to the raster that getDecorated() returns. The calls go through that
 * virtual method and not through m_decorated, so a subclass that overrides it redirects all of
 * them at once. The raster it returns must not be null, because each forwarding method
 * dereferences it straight away.
 */
#include "DecoratedRasterData.h"

#include "SRSCoordSys.h"

namespace zyl {

// Shares ownership, so the wrapped raster lives at least as long as its decorator.
DecoratedRasterData::DecoratedRasterData(std::shared_ptr<IRasterData> decorated) : m_decorated(std::move(decorated)) {}

DecoratedRasterData::~DecoratedRasterData() = default;

std::shared_ptr<IRasterData> DecoratedRasterData::getDecorated() const
{
    return m_decorated;
}

Vec<2, int64_t> DecoratedRasterData::getSize() const
{
    return getDecorated()->getSize();
}

uint64_t DecoratedRasterData::getBandCount() const
{
    return getDecorated()->getBandCount();
}

std::wstring DecoratedRasterData::getBandDescription(uint64_t band) const
{
    return getDecorated()->getBandDescription(band);
}

uint64_t DecoratedRasterData::getBandBits(uint64_t band) const
{
    return getDecorated()->getBandBits(band);
}

bool DecoratedRasterData::isGeoReferenced() const
{
    return getDecorated()->isGeoReferenced();
}

Mat3d DecoratedRasterData::getCellOrientation() const
{
    return getDecorated()->getCellOrientation();
}

int32_t DecoratedRasterData::getSourceCount() const
{
    return getDecorated()->getSourceCount();
}

// The cell box and band numbers go on unchanged, so they must be in the terms of the wrapped
// raster; a subclass that presents other cells or bands has to translate them first.
IImagePtr DecoratedRasterData::read(const RasterCellBox& cells, IImage::Format format,
                                    const IDataArray<const uint64_t>& bands, const IDataArray<const float>& noData,
                                    const Color4B& colorMask, const IImagePtr& target) const
{
    return getDecorated()->read(cells, format, bands, noData, colorMask, target);
}

int32_t DecoratedRasterData::getBlockWidth() const
{
    return getDecorated()->getBlockWidth();
}

int32_t DecoratedRasterData::getBlockHeight() const
{
    return getDecorated()->getBlockHeight();
}

std::shared_ptr<SRSCoordSys> DecoratedRasterData::getCoordinateSystem() const
{
    return getDecorated()->getCoordinateSystem();
}

} // namespace zyl
