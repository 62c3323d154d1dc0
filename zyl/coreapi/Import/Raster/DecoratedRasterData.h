#pragma once

#include "pvcoreapi_export.h"

#include "IRasterData.h"

#include <memory>

namespace zyl {

// A raster that presents another one: every operation is forwarded to the
// raster getDecorated returns. Subclasses override what they change. The
// raster import wraps the opened source this way, so that the raster
// library's own functions see the corrected raster; source files never
// change. Decorators stack.
//
// Threads: a decorator changes no state of its own after construction, so
// it is as safe for concurrent reads as the raster it wraps.
class PVCOREAPI_EXPORT DecoratedRasterData : public IRasterData {
public:
    explicit DecoratedRasterData(std::shared_ptr<IRasterData> decorated);
    ~DecoratedRasterData() override;

    Vec<2, int64_t> getSize() const override;
    uint64_t getBandCount() const override;
    std::wstring getBandDescription(uint64_t band) const override;
    uint64_t getBandBits(uint64_t band) const override;
    bool isGeoReferenced() const override;
    Mat3d getCellOrientation() const override;
    int32_t getSourceCount() const override;
    IImagePtr read(const RasterCellBox& cells, IImage::Format format, const IDataArray<const uint64_t>& bands,
                   const IDataArray<const float>& noData, const Color4B& colorMask,
                   const IImagePtr& target) const override;
    int32_t getBlockWidth() const override;
    int32_t getBlockHeight() const override;
    std::shared_ptr<SRSCoordSys> getCoordinateSystem() const override;

    virtual std::shared_ptr<IRasterData> getDecorated() const;

private:
    const std::shared_ptr<IRasterData> m_decorated;
};

} // namespace zyl
