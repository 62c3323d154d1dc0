/*
 * Gives tile sources read-only defaults: a source that does not override these methods reports
 * itself as not writable, drops whatever it is asked to save with just a warning, and offers no
 * partial level-of-detail data.
 */
#include "ITileSource.h"

#include "Log.h"
#include "TileData.h"

namespace zyl {

void ITileSource::initialize(const Grafo::Devices::AVirtualDevice&, const std::shared_ptr<const EffectManager>&) {}

bool ITileSource::isWritable() const
{
    return false;
}

void ITileSource::saveTileTexture(const TileCoords&, const std::wstring&, const std::shared_ptr<const IImage>&)
{
    ZYL_LOG_WARN(L"saveTileTexture() must not be called for non-writable TileSources");
}

void ITileSource::saveTileData(const TileCoords&, const std::shared_ptr<TileData>&)
{
    ZYL_LOG_WARN(L"saveTileData() must not be called for non-writable TileSources");
}

std::shared_ptr<TileData> ITileSource::createPartialLODData(const TileCoords&) const
{
    return {};
}

} // namespace zyl
